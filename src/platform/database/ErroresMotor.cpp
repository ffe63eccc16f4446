#include "platform/database/ErroresMotor.h"

namespace tarvisol::db {

namespace {

long traduceSQLite(const QString &mensaje)
{
    const QString m = mensaje.toLower();
    // Date columns carry a check named "ck_fecha_<column>" because SQLite keeps
    // dates as text and would otherwise take any text.
    if (m.contains(QLatin1String("check constraint failed: ck_fecharango")))
        return NativeError::FechaFueraDeRango;
    if (m.contains(QLatin1String("check constraint failed: ck_fecha")))
        return NativeError::FechaInvalida;
    if (m.contains(QLatin1String("unique constraint failed"))
        || m.contains(QLatin1String("primary key must be unique"))
        || m.contains(QLatin1String("is not unique")))
        return NativeError::ClaveDuplicada;
    if (m.contains(QLatin1String("foreign key constraint failed"))
        || m.contains(QLatin1String("check constraint failed")))
        return NativeError::Referencia;
    if (m.contains(QLatin1String("not null constraint failed")))
        return NativeError::NuloNoPermitido;
    if (m.contains(QLatin1String("no such table")) || m.contains(QLatin1String("no such view")))
        return NativeError::ObjetoInexistente;
    if (m.contains(QLatin1String("no such column")) || m.contains(QLatin1String("has no column")))
        return NativeError::ColumnaInexistente;
    if (m.contains(QLatin1String("already exists")))
        return NativeError::ObjetoExiste;
    if (m.contains(QLatin1String("syntax error")) || m.contains(QLatin1String("incomplete input"))
        || m.contains(QLatin1String("unrecognized token")))
        return NativeError::Sintaxis;
    if (m.contains(QLatin1String("database is locked")) || m.contains(QLatin1String("is busy")))
        return NativeError::EsperaBloqueo;
    if (m.contains(QLatin1String("database or disk is full")))
        return NativeError::DiscoLleno;
    if (m.contains(QLatin1String("disk image is malformed"))
        || m.contains(QLatin1String("file is not a database"))
        || m.contains(QLatin1String("malformed database schema")))
        return NativeError::BaseDanada;
    if (m.contains(QLatin1String("readonly database")))
        return NativeError::SoloLectura;
    if (m.contains(QLatin1String("interrupted")))
        return NativeError::TiempoAgotado;
    if (m.contains(QLatin1String("unable to open database")))
        return NativeError::FalloConexion;
    return NativeError::Desconocido;
}

long traducePostgreSQL(const QString &sqlState, const QString &mensaje)
{
    struct Par { const char *estado; long numero; };
    static const Par tabla[] = {
        { "23505", NativeError::ClaveDuplicada },
        { "23503", NativeError::Referencia },
        { "23514", NativeError::Referencia },
        { "23502", NativeError::NuloNoPermitido },
        { "42P01", NativeError::ObjetoInexistente },
        { "42703", NativeError::ColumnaInexistente },
        { "42P07", NativeError::ObjetoExiste },
        { "42P04", NativeError::ObjetoExiste }, // database
        { "42710", NativeError::ObjetoExiste },
        { "42723", NativeError::ObjetoExiste },
        { "42601", NativeError::Sintaxis },
        { "22007", NativeError::FechaInvalida },
        { "22008", NativeError::FechaFueraDeRango },
        { "22P02", NativeError::ConversionNumero },
        { "22012", NativeError::DivisionPorCero },
        { "22001", NativeError::TextoTruncado },
        { "40P01", NativeError::Bloqueo },
        { "40001", NativeError::Bloqueo }, // serialization failure
        { "55P03", NativeError::EsperaBloqueo },
        { "25006", NativeError::SoloLectura },
        { "57014", NativeError::TiempoAgotado },
        { "28P01", NativeError::FalloConexion },
        { "28000", NativeError::FalloConexion },
        { "3D000", NativeError::FalloConexion },
        { "53100", NativeError::DiscoLleno },
        { "XX001", NativeError::BaseDanada },
        { "XX002", NativeError::BaseDanada },
    };
    for (const Par &p : tabla) {
        if (sqlState == QLatin1String(p.estado))
            return p.numero;
    }
    // Without a state (connection failures) fall back on the message.
    const QString m = mensaje.toLower();
    if (m.contains(QLatin1String("password")) || m.contains(QLatin1String("connection"))
        || m.contains(QLatin1String("could not connect")))
        return NativeError::FalloConexion;
    return NativeError::Desconocido;
}

bool contieneAlguna(const QString &m, std::initializer_list<const char *> palabras)
{
    for (const char *p : palabras) {
        if (m.contains(QLatin1String(p)))
            return true;
    }
    return false;
}

FallaComun fallaSQLite(const QString &codigo, const QString &mensaje)
{
    const QString m = mensaje.toLower();
    // The primary result code (the low byte of an extended one), when the
    // driver gives it, else the words.
    const int n = codigo.trimmed().toInt() & 0xff;
    if (n == 11 || n == 26
        || contieneAlguna(m, { "disk image is malformed", "file is not a database",
                               "malformed database schema" }))
        return FallaComun::BaseDanada;
    if (n == 13 || m.contains(QLatin1String("database or disk is full")))
        return FallaComun::DiscoLleno;
    if (n == 8 || m.contains(QLatin1String("readonly database")))
        return FallaComun::SoloLectura;
    if (n == 5 || contieneAlguna(m, { "database is locked", "is busy" }))
        return FallaComun::EsperaBloqueo;
    return FallaComun::Ninguna;
}

FallaComun fallaPostgreSQL(const QString &sqlState, const QString &mensaje)
{
    if (!sqlState.isEmpty()) {
        struct Par { const char *estado; FallaComun falla; };
        static const Par tabla[] = {
            { "57P01", FallaComun::ConexionPerdida },   // administrator's shutdown
            { "57P02", FallaComun::ConexionPerdida },   // crash of another server process
            { "08003", FallaComun::ConexionPerdida },
            { "08006", FallaComun::ConexionPerdida },
            { "08007", FallaComun::ConexionPerdida },
            { "57P03", FallaComun::ConexionRechazada }, // starting up or shutting down
            { "08001", FallaComun::ConexionRechazada },
            { "08004", FallaComun::ConexionRechazada },
            { "28P01", FallaComun::Autenticacion },
            { "28000", FallaComun::Autenticacion },
            { "3D000", FallaComun::BaseInexistente },
            { "53100", FallaComun::DiscoLleno },
            { "25006", FallaComun::SoloLectura },
            { "55P03", FallaComun::EsperaBloqueo },
            { "40P01", FallaComun::CruceDePuestos },    // deadlock
            { "40001", FallaComun::CruceDePuestos },    // serialization failure
            { "XX001", FallaComun::BaseDanada },
            { "XX002", FallaComun::BaseDanada },
        };
        for (const Par &p : tabla) {
            if (sqlState == QLatin1String(p.estado))
                return p.falla;
        }
    }
    // A connection that fails before the server answers has no state: the
    // client library's words tell what happened. The log-in and the
    // database name come first: their refusals also begin "connection to
    // server ... failed".
    const QString m = mensaje.toLower();
    if (contieneAlguna(m, { "password authentication failed", "authentication failed",
                            "no pg_hba.conf entry", "password is required",
                            "no password supplied" })
        || (m.contains(QLatin1String("role \"")) && m.contains(QLatin1String("does not exist"))))
        return FallaComun::Autenticacion;
    if (m.contains(QLatin1String("database \"")) && m.contains(QLatin1String("does not exist")))
        return FallaComun::BaseInexistente;
    // The server took the log-in and refused the database (no CONNECT).
    if (m.contains(QLatin1String("permission denied for database")))
        return FallaComun::SinPermisoBase;
    if (contieneAlguna(m, { "server closed the connection unexpectedly", "terminating connection",
                            "no connection to the server", "could not receive data from server",
                            "could not send data to server", "connection to server was lost",
                            "ssl connection has been closed" }))
        return FallaComun::ConexionPerdida;
    if (contieneAlguna(m, { "connection refused", "could not connect", "unable to connect",
                            "could not translate host name", "timeout expired",
                            "no route to host", "network is unreachable",
                            "the database system is starting up",
                            "the database system is shutting down", "is the server running" }))
        return FallaComun::ConexionRechazada;
    if (contieneAlguna(m, { "no space left on device", "could not extend file" }))
        return FallaComun::DiscoLleno;
    if (contieneAlguna(m, { "invalid page in block", "could not read block" }))
        return FallaComun::BaseDanada;
    return FallaComun::Ninguna;
}

} // namespace

FallaComun ClasificaFalla(Motor motor, const QString &codigoNativo, const QString &mensaje)
{
    if (motor == Motor::SQLite)
        return fallaSQLite(codigoNativo, mensaje);
    return fallaPostgreSQL(codigoNativo.trimmed(), mensaje);
}

QString TextoDeFalla(FallaComun falla, Motor motor, const QString &destino)
{
    const bool archivo = motor == Motor::SQLite;
    const QString donde = QStringLiteral(" (") + destino + QLatin1Char(')');
    switch (falla) {
    case FallaComun::Ninguna:
        return QString();
    case FallaComun::ConexionRechazada:
        return QStringLiteral("No se pudo conectar con el servidor de la base de datos") + donde
            + QStringLiteral(": el servidor no responde. Compruebe que el servidor esté en "
                             "marcha y que este equipo llegue a él por la red, y vuelva a "
                             "intentarlo.");
    case FallaComun::ConexionPerdida:
        return QStringLiteral("Se perdió la conexión con el servidor de la base de datos") + donde
            + QStringLiteral(". Compruebe que el servidor esté en marcha y que la red "
                             "funcione, y vuelva a intentarlo.");
    case FallaComun::Autenticacion:
        return QStringLiteral("El servidor de la base de datos no aceptó el usuario o la "
                              "contraseña")
            + donde
            + QStringLiteral(". Revise el usuario y la contraseña con que se inicia el programa "
                             "o consulte al administrador de la base de datos.");
    case FallaComun::BaseInexistente:
        return QStringLiteral("El servidor no tiene la base de datos pedida") + donde
            + QStringLiteral(". Revise el nombre de la base con que se inicia el programa o "
                             "consulte al administrador de la base de datos.");
    case FallaComun::SinPermisoBase:
        return QStringLiteral("El servidor no deja a este usuario conectarse a la base de datos")
            + donde
            + QStringLiteral(": su login no es de los usuarios de esa base. Revise el nombre de la "
                             "base con que se inicia el programa o pida al administrador que le "
                             "dé acceso a ella.");
    case FallaComun::DiscoLleno:
        return archivo
            ? QStringLiteral("El disco de la base de datos está lleno") + donde
                + QStringLiteral(": los cambios no se guardaron. Libere espacio en ese disco "
                                 "y vuelva a intentarlo.")
            : QStringLiteral("El disco del servidor de la base de datos está lleno") + donde
                + QStringLiteral(": los cambios no se guardaron. Avise al administrador del "
                                 "servidor para que libere espacio y vuelva a intentarlo.");
    case FallaComun::SoloLectura:
        return QStringLiteral("La base de datos es de sólo lectura") + donde
            + QStringLiteral(": no se guardará ningún cambio.");
    case FallaComun::EsperaBloqueo:
        return QStringLiteral("La base de datos está ocupada por otro puesto: vuelva a "
                              "intentarlo en unos momentos.");
    case FallaComun::CruceDePuestos:
        return QStringLiteral("Otro puesto estaba modificando los mismos datos en ese momento: "
                              "la operación se deshizo y no se guardó nada. Vuelva a "
                              "intentarlo.");
    case FallaComun::BaseDanada:
        return QStringLiteral("La base de datos está dañada") + donde
            + (archivo ? QStringLiteral(". Haga una copia del archivo y repárelo o recupere "
                                        "una copia de seguridad.")
                       : QStringLiteral(". Avise al administrador del servidor para que la "
                                        "repare o recupere una copia de seguridad."));
    }
    return QString();
}

long NumeroDeFalla(FallaComun falla, long otro)
{
    switch (falla) {
    case FallaComun::ConexionRechazada:
    case FallaComun::ConexionPerdida:
    case FallaComun::Autenticacion:
    case FallaComun::BaseInexistente:
    case FallaComun::SinPermisoBase:
        return NativeError::FalloConexion;
    case FallaComun::DiscoLleno: return NativeError::DiscoLleno;
    case FallaComun::SoloLectura: return NativeError::SoloLectura;
    case FallaComun::EsperaBloqueo: return NativeError::EsperaBloqueo;
    case FallaComun::CruceDePuestos: return NativeError::Bloqueo;
    case FallaComun::BaseDanada: return NativeError::BaseDanada;
    case FallaComun::Ninguna: break;
    }
    return otro;
}

ErrorConexion ErrorDelMotor(Motor motor, const QString &codigoNativo, const QString &mensaje,
                            const QString &destino, bool perdida)
{
    ErrorConexion e;
    e.SqlState = codigoNativo;
    e.TextoMotor = mensaje.trimmed();
    e.NativeError = TraduceError(motor, codigoNativo, mensaje);
    const FallaComun falla = perdida ? FallaComun::ConexionPerdida
                                     : ClasificaFalla(motor, codigoNativo, mensaje);
    e.NativeError = NumeroDeFalla(falla, e.NativeError);
    e.Description = falla == FallaComun::Ninguna ? e.TextoMotor
                                                 : TextoDeFalla(falla, motor, destino);
    return e;
}

bool DuroTodaLaEspera(qint64 ms, int segundos)
{
    return ms >= qint64(qMax(1, segundos)) * 900;
}

long TraduceError(Motor motor, const QString &codigoNativo, const QString &mensaje)
{
    if (motor == Motor::SQLite)
        return traduceSQLite(mensaje);
    return traducePostgreSQL(codigoNativo.trimmed(), mensaje);
}

} // namespace tarvisol::db
