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
        { "55P03", NativeError::EsperaBloqueo },
        { "25006", NativeError::SoloLectura },
        { "57014", NativeError::TiempoAgotado },
        { "28P01", NativeError::FalloConexion },
        { "28000", NativeError::FalloConexion },
        { "3D000", NativeError::FalloConexion },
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

} // namespace

long TraduceError(Motor motor, const QString &codigoNativo, const QString &mensaje)
{
    if (motor == Motor::SQLite)
        return traduceSQLite(mensaje);
    return traducePostgreSQL(codigoNativo.trimmed(), mensaje);
}

} // namespace tarvisol::db
