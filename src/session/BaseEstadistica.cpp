#include "session/BaseEstadistica.h"

#include "platform/core/ClsArchivoIni.h"
#include "platform/core/ClsUtilidades.h"
#include "platform/core/ErrObject.h"
#include "platform/database/ClsBaseDatos.h"
#include "platform/database/EscriturasSueltas.h"
#include "platform/database/ObjetosAjenos.h"
#include "platform/database/SesionAparte.h"
#include "platform/widgets/Avisos.h"
#include "session/Configuracion.h"
#include "session/DerechosGrupo.h"
#include "session/ModGlobal.h"
#include "session/Stuff3.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringList>
#include <cmath>

using namespace tarvisol;

namespace ModGlobal {

namespace {

constexpr const char *NombrePorDefecto = "jxestadistica";
constexpr const char *LoginEstadistica = "tarvisol_estadistica";
// The statistics database's description once its owner has seen that no
// login may create objects in its schema "public": a database's own schema
// cannot be read from another database, its description can (a start that
// finds the rest in place reads it on the main session instead of logging
// in as the owner).
constexpr const char *MarcaEsquemaCerrado = "Tarvisol: esquema public cerrado";
// The password every installation's statistics login had before each got its
// own: tried only to replace it, never kept.
constexpr const char *ClaveDeFabrica = "RV_MOLINOSVERDE";
// Set in the INI file once the statistics login refused that password, so
// that later starts do not fail a log-in on the server again.
constexpr const char *MarcaSinClaveDeFabrica = "ClaveEstadisticaRevisada";
constexpr int LargoClaveNueva = 24;
constexpr const char *ArchivoEsquema = "completojxe.sql";
// Serialises the laying out of a new statistics database between
// workstations that start at the same moment.
constexpr qint64 CerrojoEsquemaEstadistica = 7420514;
// The least command time-out "TimeOut" may set. The statistics login may
// write the key, and every workstation's next session takes it: a few
// seconds would cut short the program's ordinary work everywhere.
constexpr qint16 TiempoEsperaMinimo = 30;
constexpr int EsperaCerrojoEstadistica = 120;

// What the start told the user when it left the statistics database
// unused; empty while it uses it, or never opened it.
QString g_sinUso;

bool esPostgres() { return BaseDatos().motor() == db::Motor::PostgreSQL; }

QString tituloAplicacion()
{
    const QString t = QCoreApplication::applicationName();
    return t.isEmpty() ? QStringLiteral("Tarvisol") : t;
}

// The SQLite file of the statistics database: beside the main one.
QString archivoEstadistica(const QString &nombre)
{
    const QString principal = BaseDatos().RutaArchivo();
    const QString carpeta = principal.isEmpty() ? db::ClsBaseDatos::CarpetaDatos()
                                                : QFileInfo(principal).absolutePath();
    return QDir(carpeta).filePath(nombre + QStringLiteral(".db"));
}

// Points `s` at the statistics database on the main session's server.
void configura(db::ClsBaseDatos &s, const QString &nombre, const QString &usuario,
               const QString &clave)
{
    db::ClsBaseDatos &principal = BaseDatos();
    s.TipoConexion = principal.TipoConexion;
    s.Servidor = principal.Servidor;
    s.Puerto = principal.Puerto;
    s.BaseDeDatos = principal.motor() == db::Motor::SQLite ? archivoEstadistica(nombre) : nombre;
    s.Usuario = usuario;
    s.Clave = clave;
}

// This workstation has found that the statistics login no longer takes the
// built-in password, and does not try it again.
bool claveDeFabricaRevisada()
{
    return !ArchivoIni()
                .LeeValor(QLatin1String(ArchivoIniPrograma), QStringLiteral("BaseDeDatos"),
                    QLatin1String(MarcaSinClaveDeFabrica))
                .trimmed()
                .isEmpty();
}

// Whether the statistics database is there. A read of the server that
// failed proves neither: false, and `fallo` gets the server's reason.
bool existeBase(const QString &nombre, QString *fallo = nullptr)
{
    if (!esPostgres())
        return QFileInfo::exists(archivoEstadistica(nombre));
    db::ClsBaseDatos &principal = BaseDatos();
    const bool existe = !principal
                             .AbrirRecordset(QStringLiteral("SELECT 1 FROM pg_database "
                                                            "WHERE datname = ?"),
                                             { nombre.toLower() })
                             .Eof();
    if (fallo && principal.Conexion().Errors.Count() > 0)
        *fallo = principal.Conexion().Errors.Item(0).Description;
    principal.Conexion().Errors.Clear();
    return existe;
}

bool existeRol(db::ClsBaseDatos &s, const QString &login) { return ExisteRol(s, login.toLower()); }

// True unless the server says that the session's login may not create databases.
bool puedeCrearBases(db::ClsBaseDatos &s)
{
    const db::Recordset rs = s.AbrirRecordset(
        QStringLiteral("SELECT CASE WHEN rolcreatedb OR rolsuper THEN 1 ELSE 0 END "
                       "FROM pg_roles WHERE rolname = current_user"));
    s.Conexion().Errors.Clear();
    return rs.Eof() || rs.Valor(0).toInt() != 0;
}

// The statistics database's own configuration table, which its schema
// script makes: without it (a first start cut short) the database is
// incomplete.
bool esquemaCompleto(db::ClsBaseDatos &s)
{
    const bool completo = s.ExisteTabla(QStringLiteral("TA_CONFIGURACION"));
    // A check that failed counts as a schema to finish (which looks again
    // under its lock), and the log says why.
    if (s.Conexion().Errors.Count() > 0)
        AnotaLog(QStringLiteral("ConectaBaseEstadistica"),
            QStringLiteral("No se pudo comprobar el esquema de la base estad\u00edstica: ")
                + s.Conexion().Errors.Item(0).Description);
    s.Conexion().Errors.Clear();
    return completo;
}

// A session of the statistics database before any other of its statements:
// the owner's login closes its schema public to the other logins, and the
// session looks at what another login left where its statements look (both
// with their functions resolved in pg_catalog alone). False when another
// login may still create objects there or something is there: the session
// is then closed, unused.
bool sinObjetosAjenos(db::ClsBaseDatos &s)
{
    if (CierraEsquemaPublico(s).isEmpty() && ObjetosAjenos(s).isEmpty())
        return true;
    s.Desconectar();
    return false;
}

// The keys of the statistics configuration that the statistics login writes
// itself (the time-out, the monitor's synchronisation switch); the others,
// the backup's destinations among them, only the program's users change.
QString condicionClavesPropias()
{
    return QStringLiteral("(CLAVE = 'TimeOut' OR CLAVE LIKE 'UTILIZA\\_SINCRO\\_AUTO\\_%')");
}

// True when the main session's login owns the database `nombre` (the
// statistics database it made, or instala made for it).
bool esDuenaDeLaBase(const QString &nombre)
{
    db::ClsBaseDatos &principal = BaseDatos();
    const db::Recordset duena = principal.AbrirRecordset(
        QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ? "
                       "AND pg_get_userbyid(datdba) = current_user"),
        { nombre.toLower() });
    principal.Conexion().Errors.Clear();
    return !duena.Eof();
}

// True when the policy is on the statistics configuration table.
bool hayPolitica(db::ClsBaseDatos &s, const QString &politica)
{
    const db::Recordset rs = s.AbrirRecordset(
        QStringLiteral("SELECT 1 FROM pg_policies WHERE tablename = 'ta_configuracion' "
                       "AND policyname = ?"),
        { politica });
    s.Conexion().Errors.Clear();
    return !rs.Eof();
}

// True when the group reads and writes the statistics configuration, as a
// session of the statistics database reads it.
bool grupoTieneSuTabla(db::ClsBaseDatos &s, const QString &grupo)
{
    const db::Recordset rs = s.AbrirRecordset(
        QStringLiteral("SELECT 1 WHERE has_table_privilege(?, 'public.ta_configuracion', "
                       "'SELECT, INSERT, UPDATE, DELETE')"),
        { grupo });
    s.Conexion().Errors.Clear();
    return !rs.Eof();
}

// The rights in the statistics database, given by its owner (the program's
// login that made it) once: nobody but the owner, the program's users (the
// group role) and the statistics login may connect; the program's users
// read and write it all; the statistics login reads the configuration and
// writes only its own keys (row security), never the backup's settings.
void concedeDerechos(const QString &nombre, const QString &login, bool revisar = false)
{
    if (!esDuenaDeLaBase(nombre))
        return;
    db::ClsBaseDatos &principal = BaseDatos();
    const QString grupo = GrupoUsuarios(principal);
    const bool hayGrupo = !grupo.isEmpty();
    const bool hayLogin = existeRol(principal, login);
    // Rights found in place spare the owner's log-in (a second log-in on
    // every start); what only the database itself shows (its schema's
    // rights, the group's table) the statistics session reads once open,
    // and asks again (`revisar`) when it is not in place.
    if (!revisar
        && DerechosEstadisticaEnSuSitio(principal, nombre, hayGrupo ? grupo : QString(),
            hayLogin ? login.toLower() : QString()))
        return;

    db::ClsBaseDatos propietario;
    configura(propietario, nombre, principal.Usuario, principal.Clave);
    if (!propietario.Conectar(false, 3, QString(), true, false))
        return;
    // Nothing is granted where another login may still create objects, nor
    // where another login left something (the statistics session tells the
    // user what): the owner's statements would run it.
    if (!CierraEsquemaPublico(propietario).isEmpty() || !ObjetosAjenos(propietario).isEmpty()) {
        propietario.Desconectar();
        return;
    }
    // Without its tables (a first start cut short) the rights wait for them.
    if (!esquemaCompleto(propietario)) {
        propietario.Desconectar();
        return;
    }
    // Asked first: a start that finds everything in place runs no statement.
    const QString politicaLogin = QStringLiteral("escribe_") + login.toLower();
    const QString politicaGrupo = NombreSinChoques(QStringLiteral("escribe_"), grupo);
    const db::Recordset publico = propietario.AbrirRecordset(
        QStringLiteral("SELECT CASE WHEN has_database_privilege('public', current_database(), "
                       "'CONNECT') THEN 1 ELSE 0 END"));
    propietario.Conexion().Errors.Clear();
    const bool completo = !publico.Eof() && publico.Valor(0).toInt() == 0
        && (!hayGrupo || grupoTieneSuTabla(propietario, grupo))
        && hayPolitica(propietario, QStringLiteral("lee_todos"))
        && (!hayLogin || hayPolitica(propietario, politicaLogin))
        && (!hayGrupo || hayPolitica(propietario, politicaGrupo));
    if (!completo) {
        QStringList sentencias {
            QStringLiteral("REVOKE CONNECT, TEMPORARY ON DATABASE %1 FROM PUBLIC"),
            QStringLiteral("ALTER TABLE TA_CONFIGURACION ENABLE ROW LEVEL SECURITY"),
        };
        if (!hayPolitica(propietario, QStringLiteral("lee_todos")))
            sentencias << QStringLiteral(
                "CREATE POLICY lee_todos ON TA_CONFIGURACION FOR SELECT USING (true)");
        if (hayGrupo) {
            sentencias << QStringLiteral("GRANT CONNECT, TEMPORARY ON DATABASE %1 TO %2")
                       << QStringLiteral("GRANT USAGE ON SCHEMA public TO %2")
                       << QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE "
                                         "ON TA_CONFIGURACION TO %2")
                       << QStringLiteral("GRANT USAGE, SELECT, UPDATE ON ALL SEQUENCES "
                                         "IN SCHEMA public TO %2")
                       << QStringLiteral("ALTER DEFAULT PRIVILEGES IN SCHEMA public "
                                         "GRANT SELECT, INSERT, UPDATE, DELETE ON TABLES TO %2");
            if (!hayPolitica(propietario, politicaGrupo))
                sentencias << QStringLiteral("CREATE POLICY %4 ON TA_CONFIGURACION FOR ALL "
                                             "TO %2 USING (true) WITH CHECK (true)");
        }
        if (hayLogin) {
            // What an older start gave it (every table, the ones to come) goes.
            sentencias << QStringLiteral("ALTER DEFAULT PRIVILEGES IN SCHEMA public "
                                         "REVOKE ALL ON TABLES FROM %3")
                       << QStringLiteral("ALTER DEFAULT PRIVILEGES IN SCHEMA public "
                                         "REVOKE ALL ON SEQUENCES FROM %3")
                       << QStringLiteral("REVOKE ALL ON ALL TABLES IN SCHEMA public FROM %3")
                       << QStringLiteral("REVOKE ALL ON ALL SEQUENCES IN SCHEMA public FROM %3")
                       << QStringLiteral("GRANT CONNECT ON DATABASE %1 TO %3")
                       << QStringLiteral("GRANT USAGE ON SCHEMA public TO %3")
                       << QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE "
                                         "ON TA_CONFIGURACION TO %3");
            if (!hayPolitica(propietario, politicaLogin))
                sentencias << QStringLiteral("CREATE POLICY %5 ON TA_CONFIGURACION FOR ALL TO %3 "
                                             "USING ")
                        + condicionClavesPropias() + QStringLiteral(" WITH CHECK ")
                        + condicionClavesPropias();
        }
        // A statement that failed is logged, and the rights are not marked
        // in place (a mark an earlier pass left goes): the next start runs
        // the pass again.
        QString fallo;
        for (const QString &sql : std::as_const(sentencias)) {
            // Each name in its own place, in one pass (the group's, made from
            // a company's database name, quoted).
            if (!db::EjecutarEnTransaccion(propietario,
                    PoneNombres(sql,
                        { nombre, CitaIdentificador(grupo), login, CitaIdentificador(politicaGrupo),
                            politicaLogin }))
                && fallo.isEmpty())
                fallo = propietario.Conexion().Errors.Count() > 0
                    ? propietario.Conexion().Errors.Item(0).Description
                    : sql;
            propietario.Conexion().Errors.Clear();
        }
        if (!fallo.isEmpty()) {
            AnotaLog(QStringLiteral("ConectaBaseEstadistica"),
                QStringLiteral("No se pudieron dar los derechos de la base de estad\u00edsticas \"")
                    + nombre + QStringLiteral("\": ") + fallo);
            if (!db::EjecutarEnTransaccion(
                    propietario, QStringLiteral("COMMENT ON DATABASE %1 IS NULL").arg(nombre))
                && propietario.Conexion().Errors.Count() > 0)
                AnotaLog(QStringLiteral("ConectaBaseEstadistica"),
                    propietario.Conexion().Errors.Item(0).Description);
            propietario.Conexion().Errors.Clear();
            propietario.Desconectar();
            return;
        }
    }
    db::EjecutarEnTransaccion(propietario,
        QStringLiteral("COMMENT ON DATABASE %1 IS %2")
            .arg(nombre, propietario.ValorSQL(QString::fromLatin1(MarcaEsquemaCerrado))));
    propietario.Conexion().Errors.Clear();
    propietario.Desconectar();
}

// A password of its own for the statistics login that still accepts the
// built-in one, on the session `s` opened with it: the login changes its own
// password (no administrator right needed), hashed by the client library,
// and the new one is kept scrambled in the INI file. The file is written
// first, on disk: a password the server took but no file kept would lock
// every later start out of the login. False when it could not be changed
// (the login keeps the built-in one, and the user is told why).
bool cambiaClaveDeFabrica(db::ClsBaseDatos &s, const QString &login)
{
    static const QLatin1String letras(
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
    QString nueva;
    for (int i = 0; i < LargoClaveNueva; ++i)
        nueva += letras.at(QRandomGenerator::system()->bounded(int(letras.size())));
    const QString cifrada = s.ClaveCifrada(nueva, login.toLower());
    if (cifrada.isEmpty())
        return false;
    const QString archivo = QLatin1String(ArchivoIniPrograma);
    const auto sinClaveNueva = [&](const QString &motivo) {
        const QString texto = QStringLiteral("El login de estadísticas ") + login
            + QStringLiteral(" conserva la clave de fábrica: no se pudo guardar la clave nueva en ")
            + QDir::toNativeSeparators(ClsArchivoIni::RutaDe(archivo)) + QStringLiteral(" (")
            + motivo
            + QStringLiteral("). Este inicio usa el login propio para las estadísticas; el "
                             "próximo vuelve a intentarlo.");
        AnotaLog(QStringLiteral("ConectaBaseEstadistica"), texto);
        MsgBox(texto, vb::vbExclamation, tituloAplicacion());
        return false;
    };
    QString motivo;
    if (!ArchivoIni().GrabaValorAhora(archivo, QStringLiteral("BaseDeDatos"),
            QStringLiteral("ClaveEstadistica"), ClsUtilidades::EncriptaTexto(nueva), &motivo))
        return sinClaveNueva(motivo);
    s.Conexion().Errors.Clear();
    // Its own transaction: a password the server took, its answer lost, is
    // asked after and kept, not given back to the file.
    if (!db::EjecutarEnTransaccion(
            s, QStringLiteral("ALTER ROLE CURRENT_USER PASSWORD ") + s.ValorSQL(cifrada))) {
        const QString razon
            = s.Conexion().Errors.Count() ? s.Conexion().Errors.Item(0).Description : QString();
        s.Conexion().Errors.Clear();
        // The file gives back what the server has.
        ArchivoIni().BorraValor(
            archivo, QStringLiteral("BaseDeDatos"), QStringLiteral("ClaveEstadistica"));
        return sinClaveNueva(QStringLiteral("el servidor no la tomó: ") + razon);
    }
    s.Clave = nueva;
    return true;
}

// Runs the schema script on the statistics database through `s` (a
// session of the database's owner), one workstation at a time.
void aplicaEsquema(db::ClsBaseDatos &s, const QString &esquema)
{
    if (!s.TomaCerrojo(CerrojoEsquemaEstadistica, EsperaCerrojoEstadistica)) {
        s.Conexion().Errors.Clear();
        return;
    }
    // Another workstation may have laid it out while this one waited.
    if (!esquemaCompleto(s)) {
        bool acceso = false;
        stuff3::Ejecutar(esquema, nullptr, QString(), acceso, false, &s);
    }
    s.SueltaCerrojo(CerrojoEsquemaEstadistica);
    s.Conexion().Errors.Clear();
}

QString rutaEsquema()
{
    return ClsUtilidades::AgregaBarra(CarpetaPrograma) + QLatin1String(ArchivoEsquema);
}

// Finishes the schema of a statistics database that exists but lacks its
// tables. The database's owner lays them out; on PostgreSQL that is the
// program's own login, which made the database.
void completaEsquema(const QString &nombre, const QString &login)
{
    const QString esquema = rutaEsquema();
    if (!QFileInfo::exists(esquema))
        return;
    db::ClsBaseDatos &principal = BaseDatos();
    db::ClsBaseDatos propietario;
    configura(propietario, nombre, principal.Usuario, principal.Clave);
    if (!propietario.Conectar(false, 3, QString(), true, false) || !sinObjetosAjenos(propietario))
        return;
    aplicaEsquema(propietario, esquema);
    propietario.Desconectar();
    if (esPostgres())
        concedeDerechos(nombre, login);
}

// The key's leading number as a 16-bit time-out, halves to even; false
// when it does not fit.
bool leeTiempoEspera(const QString &valor, qint16 &segundos)
{
    const double d = std::nearbyint(ClsUtilidades::Val(valor));
    if (d < -32768.0 || d > 32767.0)
        return false;
    segundos = static_cast<qint16>(d);
    return true;
}

// The statistics session closed unused, and the user told why, in the log
// and in a box. Nothing opens it again before the next opening (the
// monitor's backup, say, leaves the database out and says so).
void sigueSinEstadisticas(const QString &texto)
{
    BaseEstadistica().Desconectar();
    g_sinUso = texto;
    AnotaLog(QStringLiteral("ConectaBaseEstadistica"), texto);
    MsgBox(texto, vb::vbExclamation, tituloAplicacion());
}

// The server would not say whether the statistics database is there:
// nothing makes it nor opens it, and the user is told why.
void sinSaberSiHayBase(const QString &nombre, const QString &motivo)
{
    sigueSinEstadisticas(QStringLiteral("No se pudo comprobar si existe la base de "
                                        "estadísticas \"")
        + nombre + QStringLiteral("\" (") + motivo
        + QStringLiteral(").\r\nEl programa sigue sin estadísticas."));
}

// The schema public of the statistics database closed to every login but
// its owner before the open session's check looks at it, as the company's
// is: the session's own login closes it when it owns the database, else the
// owner's login of the main session does (the start of the statistics
// database's owner, in a session of its own). Where another login may still
// create objects there, what it made there later would run in this session:
// the session is closed unused, and the user is told.
void cierraEsquemaEstadistica(const QString &nombre, const QString &login)
{
    db::ClsBaseDatos &estadistica = BaseEstadistica();
    QString loQuitaLaDuena;
    QStringList revocaciones;
    QStringList abierto = CierraEsquemaPublico(estadistica, &loQuitaLaDuena, &revocaciones);
    if (!abierto.isEmpty() && esDuenaDeLaBase(nombre)) {
        concedeDerechos(nombre, login, true);
        abierto = CierraEsquemaPublico(estadistica, &loQuitaLaDuena, &revocaciones);
    }
    if (abierto.isEmpty())
        return;
    sigueSinEstadisticas(QStringLiteral("En el esquema public de la base de estadísticas \"")
        + nombre + QStringLiteral("\" pueden crear objetos, además del dueño de sus tablas: ")
        + abierto.join(QStringLiteral(", "))
        + QStringLiteral(".\r\nLo que crearan allí se ejecutaría en las sesiones del programa "
                         "con los derechos de quien lo usa: sigue sin estadísticas. ")
        + (loQuitaLaDuena.isEmpty()
                ? ConsejoEsquemaAbierto(abierto, revocaciones)
                : QStringLiteral("Pida que se inicie el programa una vez con el login dueño de "
                                 "esa base, ")
                    + loQuitaLaDuena
                    + QStringLiteral(", que al iniciarse les quita ese permiso.")));
}

// What another login left where the open statistics session's statements
// look: the session is then closed unused, and the user is told what it is.
void revisaAjenos(const QString &nombre)
{
    db::ClsBaseDatos &estadistica = BaseEstadistica();
    const QStringList ajenos = ObjetosAjenos(estadistica);
    if (ajenos.isEmpty())
        return;
    sigueSinEstadisticas(QStringLiteral("La base de estadísticas \"") + nombre
        + QStringLiteral("\" tiene objetos de otros logins, que no son del dueño de sus "
                         "tablas ni de una extensión suya o de un superusuario: ")
        + ajenos.join(QStringLiteral("; ")) + QStringLiteral(".\r\n") + ExplicaObjetosAjenos(ajenos)
        + QStringLiteral(": sigue sin estadísticas. Pida al administrador del servidor que los "
                         "revise y los borre (docs/postgresql.md)."));
}

// At the owner's start, whether the group still has the statistics
// table (else the owner's pass runs again); its schema was closed before
// the session's check.
void revisaEstadistica(const QString &nombre, const QString &login)
{
    if (!esDuenaDeLaBase(nombre))
        return;
    const QString grupo = GrupoUsuarios(BaseDatos());
    if (!grupo.isEmpty() && !grupoTieneSuTabla(BaseEstadistica(), grupo))
        concedeDerechos(nombre, login, true);
}

// What follows the statistics session's log-in, on the thread that uses
// it: a database left without its tables (a first start cut short) is
// finished, and TiempoEspera is read from its key.
void terminaEstadistica(const QString &nombre, const QString &login)
{
    db::ClsBaseDatos &estadistica = BaseEstadistica();
    // Before any other statement of the session (each closes the session
    // when the schema stays open to other logins or something is there).
    if (estadistica.Conectado() && esPostgres())
        cierraEsquemaEstadistica(nombre, login);
    if (estadistica.Conectado() && esPostgres())
        revisaAjenos(nombre);
    // A database left without its tables (a first start cut short) is
    // finished now instead of failing on every start.
    if (estadistica.Conectado() && !esquemaCompleto(estadistica)) {
        if (esPostgres()) {
            completaEsquema(nombre, login);
        } else {
            aplicaEsquema(estadistica, rutaEsquema());
        }
    }

    if (estadistica.Conectado() && esPostgres())
        revisaEstadistica(nombre, login);

    if (estadistica.Conectado()) {
        estadistica.Conexion().setDefaultDatabase(nombre);
        qint16 segundos = 360;
        // A key that could not be read (its table held by another session)
        // is neither taken nor written back as "0".
        bool leida = false;
        const QString valor = CfgJX(QStringLiteral("TimeOut"), nullptr, &leida);
        if (leida && leeTiempoEspera(valor, segundos)) {
            if (segundos != 0 && segundos < TiempoEsperaMinimo) {
                AnotaLog(QStringLiteral("ConectaBaseEstadistica"),
                    QStringLiteral("Se ignora TimeOut=%1 de la base de estadísticas: menos de %2 "
                                   "segundos; se usan %3")
                        .arg(valor.trimmed())
                        .arg(TiempoEsperaMinimo)
                        .arg(TiempoEspera));
            } else {
                TiempoEspera = segundos;
            }
            if (segundos == 0)
                GrabaCfgJX(QStringLiteral("TimeOut"), 0, QString(), false,
                           QStringLiteral("BaseDeDatos"), true);
        }
        estadistica.Conexion().Errors.Clear();
    }
    if (TiempoEspera == 0)
        TiempoEspera = 360;
}

} // namespace

bool DerechosEstadisticaEnSuSitio(db::ClsBaseDatos &s, const QString &nombre,
    const QString &grupo, const QString &login)
{
    if (s.motor() != db::Motor::PostgreSQL || !s.Conectado())
        return false;
    // What the owner's pass looks for, read from the catalogues every
    // database of the server shares: the database's own rights, and the
    // roles its policies name (a policy depends on each role it is for).
    const QString politica = QStringLiteral(
        " AND EXISTS (SELECT 1 FROM pg_shdepend p JOIN pg_roles r ON r.oid = p.refobjid "
        "WHERE p.dbid = d.oid AND p.classid = 'pg_policy'::regclass AND p.deptype = 'r' "
        "AND r.rolname = ?)");
    QString sql = QStringLiteral("SELECT 1 FROM pg_database d WHERE d.datname = ? "
                                 "AND NOT has_database_privilege('public', d.oid, 'CONNECT') "
                                 "AND shobj_description(d.oid, 'pg_database') = ?");
    QVariantList valores { nombre.toLower(), QLatin1String(MarcaEsquemaCerrado) };
    for (const QString &rol : { grupo, login }) {
        if (rol.isEmpty())
            continue;
        sql += politica;
        valores << rol;
    }
    const db::Recordset rs = s.AbrirRecordset(sql, valores);
    s.Conexion().Errors.Clear();
    return !rs.Eof();
}

QString MotivoEstadisticaSinUso()
{
    return g_sinUso;
}

void OlvidaEstadisticaSinUso()
{
    g_sinUso.clear();
}

QString NombreBaseEstadistica()
{
    const QString otra = qEnvironmentVariable("TARVISOL_BASE_ESTADISTICA").trimmed();
    return otra.isEmpty() ? QLatin1String(NombrePorDefecto) : otra;
}

QString UsuarioEstadistica()
{
    const QString otro = qEnvironmentVariable("TARVISOL_USUARIO_ESTADISTICA").trimmed();
    return otro.isEmpty() ? QLatin1String(LoginEstadistica) : otro;
}

QString ClaveEstadistica()
{
    const QString entorno = qEnvironmentVariable("TARVISOL_CLAVE_ESTADISTICA");
    if (!entorno.isEmpty())
        return entorno;
    const QString guardada = ArchivoIni().LeeValor(QLatin1String(ArchivoIniPrograma),
                                                   QStringLiteral("BaseDeDatos"),
                                                   QStringLiteral("ClaveEstadistica"));
    if (!guardada.trimmed().isEmpty())
        return ClsUtilidades::DesencriptaTexto(guardada.trimmed());
    return QString();
}

void CreaUsuarioBase(QString &baseDeDatos, QString &login, QString &clave,
                     db::ClsBaseDatos *&sesion)
{
    Q_UNUSED(clave);
    if (!sesion)
        sesion = &BaseDatos();
    db::ClsBaseDatos &principal = BaseDatos();
    if (!principal.Conectado())
        return;
    // Names go into DDL, which takes no bound values: only plain identifiers.
    if (!db::ClsBaseDatos::EsIdentificador(baseDeDatos)
        || !db::ClsBaseDatos::EsIdentificador(login))
        return;

    QString fallo;
    const bool existe = existeBase(baseDeDatos, &fallo);
    if (!fallo.isEmpty())
        return sinSaberSiHayBase(baseDeDatos, fallo);
    if (!existe)
        CreaBaseEstadistica(principal.Servidor, baseDeDatos, login, clave);
    // The embedded database has no logins. On a server the program never
    // makes one (that takes an administrator's right): the administrator's
    // script makes the statistics login and the group of the program's
    // users; the database's owner gives them their rights here.
    if (esPostgres() && existeBase(baseDeDatos, &fallo))
        concedeDerechos(baseDeDatos, login);
    if (!fallo.isEmpty())
        sinSaberSiHayBase(baseDeDatos, fallo);
}

bool CreaBaseEstadistica(const QString &servidor, const QString &baseDeDatos,
                         const QString &login, const QString &clave)
{
    const QString esquema = rutaEsquema();
    if (!QFileInfo::exists(esquema)) {
        // Nothing here can take another path: the box says which script is
        // missing and where it is looked for.
        MsgBox(QStringLiteral("No se encuentra el script de la base de estadísticas \"")
                   + QFileInfo(esquema).fileName()
                   + QStringLiteral("\". Se lo busca en la carpeta del programa (")
                   + QDir::toNativeSeparators(QFileInfo(esquema).absolutePath())
                   + QStringLiteral("). Copie el archivo en esa carpeta y vuelva a iniciar el "
                                    "programa; mientras tanto sigue sin estadísticas."),
               vb::vbOKOnly, tituloAplicacion());
        return false;
    }
    const QString nombre = baseDeDatos.trimmed();
    Q_UNUSED(login);
    Q_UNUSED(clave);
    db::ClsBaseDatos &principal = BaseDatos();

    if (esPostgres()) {
        if (!puedeCrearBases(principal)) {
            MsgBox(QStringLiteral("No se pudo crear la base de estadísticas \"") + nombre
                       + QStringLiteral("\" en el servidor ") + servidor
                       + QStringLiteral(": el usuario \"") + principal.Usuario
                       + QStringLiteral("\" no tiene permiso para crear bases de datos "
                                        "(CREATEDB).\r\nEl programa sigue sin estadísticas."),
                   vb::vbExclamation, tituloAplicacion());
            return false;
        }
        // From template0, which nobody connects to, so that workstations
        // starting at the same moment do not refuse each other; the one that
        // comes second finds the database made.
        for (;;) {
            principal.Conexion().Errors.Clear();
            principal.Ejecutar(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0").arg(nombre));
            if (principal.Conexion().Errors.Count() == 0)
                break;
            const db::ErrorConexion e = principal.Conexion().Errors.Item(0);
            principal.Conexion().Errors.Clear();
            if (e.NativeError == db::NativeError::ObjetoExiste
                || e.NativeError == db::NativeError::ClaveDuplicada || existeBase(nombre))
                break;
            // Retry makes it again; Ignore, as Abort, goes on without
            // statistics: nothing connects to a database that was not made.
            ErrObject error;
            error.Number = e.NativeError ? e.NativeError : db::NativeError::Desconocido;
            error.Description = QStringLiteral("No se pudo crear la base de estadísticas \"")
                + nombre + QStringLiteral("\": ") + e.Description
                + QStringLiteral("\r\nSin ella el programa sigue sin estadísticas.");
            error.Detalle = e.TextoMotor;
            if (MuestraError(error) != vb::vbRetry)
                return false;
        }
    }

    // Only the program's logins may connect to it (the rights follow).
    if (esPostgres()) {
        db::EjecutarEnTransaccion(principal,
            QStringLiteral("REVOKE CONNECT, TEMPORARY ON DATABASE %1 FROM PUBLIC").arg(nombre));
        principal.Conexion().Errors.Clear();
    }

    // The program's own login owns the new database and lays out its tables.
    db::ClsBaseDatos &estadistica = BaseEstadistica();
    estadistica.Desconectar();
    configura(estadistica, nombre, principal.Usuario, principal.Clave);
    if (!estadistica.Conectar(false, 3, QString(), false, true) || !sinObjetosAjenos(estadistica))
        return false;
    estadistica.Conexion().setDefaultDatabase(nombre);

    aplicaEsquema(estadistica, esquema);
    return true;
}

void ConectaBaseEstadistica()
{
    TiempoEspera = 360;
    g_sinUso.clear();
    db::ClsBaseDatos &estadistica = BaseEstadistica();
    if (estadistica.Conectado())
        estadistica.Desconectar();
    if (!BaseDatos().Conectado())
        return;

    QString nombre = NombreBaseEstadistica();
    QString login = UsuarioEstadistica();
    QString clave = ClaveEstadistica();
    db::ClsBaseDatos *sesion = nullptr;
    CreaUsuarioBase(nombre, login, clave, sesion);
    // Left without statistics, and told so.
    if (!g_sinUso.isEmpty())
        return;

    // Opening a missing SQLite file would make an empty database; a
    // database the server has not (it could not be made) is not logged in
    // to, nor one it would not say it has.
    QString fallo;
    const bool existe = existeBase(nombre, &fallo);
    if (!fallo.isEmpty())
        sinSaberSiHayBase(nombre, fallo);
    if (existe) {
        estadistica.Desconectar();
        // A login the server does not have is not tried (a failed log-in on
        // every start fills the server's log).
        if (!esPostgres()) {
            configura(estadistica, nombre, login, clave);
            estadistica.Conectar(false, 3, QString(), true, false);
        } else if (existeRol(BaseDatos(), login)) {
            if (!clave.isEmpty()) {
                configura(estadistica, nombre, login, clave);
                estadistica.Conectar(false, 3, QString(), true, false);
            } else if (!claveDeFabricaRevisada()) {
                // No password kept here: a login that still has the built-in
                // one gets one of its own, or is not used.
                configura(estadistica, nombre, login, QLatin1String(ClaveDeFabrica));
                if (!estadistica.Conectar(false, 3, QString(), true, false)) {
                    ArchivoIni().GrabaValor(QLatin1String(ArchivoIniPrograma),
                        QStringLiteral("BaseDeDatos"), QLatin1String(MarcaSinClaveDeFabrica),
                        QStringLiteral("1"));
                } else if (!cambiaClaveDeFabrica(estadistica, login)) {
                    estadistica.Desconectar();
                }
            }
        }
        if (!estadistica.Conectado() && esPostgres()) {
            // Without a statistics login (none made, or its password not kept
            // on this workstation) the program's own login is used.
            configura(estadistica, nombre, BaseDatos().Usuario, BaseDatos().Clave);
            estadistica.Conectar(false, 3, QString(), true, false);
        }
    }

    terminaEstadistica(nombre, login);
}

std::unique_ptr<db::AperturaAparte> ConectaBaseEstadisticaAparte(std::function<void()> listo)
{
    // The embedded database's file opens at once; a server without the
    // statistics database makes it (and may tell the user why it cannot),
    // and a login that may still have the built-in password has it
    // replaced: those openings run here whole.
    db::ClsBaseDatos &principal = BaseDatos();
    const QString nombre = NombreBaseEstadistica();
    const QString login = UsuarioEstadistica();
    const QString clave = ClaveEstadistica();
    const bool conLogin = esPostgres() && principal.Conectado() && existeRol(principal, login);
    const bool claveDeFabrica = conLogin && clave.isEmpty() && !claveDeFabricaRevisada();
    if (!esPostgres() || !principal.Conectado() || claveDeFabrica || !existeBase(nombre)
        || !db::ClsBaseDatos::EsIdentificador(nombre) || !db::ClsBaseDatos::EsIdentificador(login)) {
        ConectaBaseEstadistica();
        if (listo)
            listo();
        return nullptr;
    }
    TiempoEspera = 360;
    g_sinUso.clear();
    db::ClsBaseDatos &estadistica = BaseEstadistica();
    estadistica.Desconectar();
    // Whatever the rights need is read (and, when missing, given) here.
    concedeDerechos(nombre, login);

    // The logins in the order ConectaBaseEstadistica tries them: the
    // statistics login with its kept password, else the program's own.
    struct Intento
    {
        QString usuario;
        QString clave;
    };
    QList<Intento> intentos;
    if (conLogin && !clave.isEmpty())
        intentos << Intento { login, clave };
    intentos << Intento { principal.Usuario, principal.Clave };
    const QString tipo = principal.TipoConexion;
    const QString servidor = principal.Servidor;
    const int puerto = principal.Puerto;
    return std::make_unique<db::AperturaAparte>(
        estadistica,
        [=](db::ClsBaseDatos &s) {
            for (const Intento &i : intentos) {
                s.TipoConexion = tipo;
                s.Servidor = servidor;
                s.Puerto = puerto;
                s.BaseDeDatos = nombre;
                s.Usuario = i.usuario;
                s.Clave = i.clave;
                if (s.Conectar(false, 3, QString(), true, false))
                    break;
            }
        },
        [nombre, login, listo] {
            terminaEstadistica(nombre, login);
            if (listo)
                listo();
        });
}

} // namespace ModGlobal
