#include "session/BaseEstadistica.h"

#include "platform/core/ClsArchivoIni.h"
#include "platform/core/ClsUtilidades.h"
#include "platform/database/ClsBaseDatos.h"
#include "platform/widgets/Avisos.h"
#include "session/Configuracion.h"
#include "session/ModGlobal.h"
#include "session/Stuff3.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>

using namespace tarvisol;

namespace ModGlobal {

namespace {

constexpr const char *NombrePorDefecto = "jxestadistica";
constexpr const char *LoginEstadistica = "tarvisol_estadistica";
constexpr const char *ClavePorDefecto = "RV_MOLINOSVERDE";
constexpr const char *ArchivoEsquema = "completojxe.sql";
// Serialises the laying out of a new statistics database between
// workstations that start at the same moment.
constexpr qint64 CerrojoEsquemaEstadistica = 7420514;
constexpr int EsperaCerrojoEstadistica = 120;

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

bool existeBase(const QString &nombre)
{
    if (!esPostgres())
        return QFileInfo::exists(archivoEstadistica(nombre));
    db::ClsBaseDatos &principal = BaseDatos();
    const bool existe = !principal
                             .AbrirRecordset(QStringLiteral("SELECT 1 FROM pg_database "
                                                            "WHERE datname = ?"),
                                             { nombre.toLower() })
                             .Eof();
    principal.Conexion().Errors.Clear();
    return existe;
}

// True when the server has the login `login`.
bool existeRol(db::ClsBaseDatos &s, const QString &login)
{
    const db::Recordset rs = s.AbrirRecordset(
        QStringLiteral("SELECT 1 FROM pg_roles WHERE rolname = ?"), { login.toLower() });
    s.Conexion().Errors.Clear();
    return !rs.Eof();
}

// True when the session's login may create roles.
bool puedeCrearRoles(db::ClsBaseDatos &s)
{
    const db::Recordset rs = s.AbrirRecordset(
        QStringLiteral("SELECT CASE WHEN rolcreaterole OR rolsuper THEN 1 ELSE 0 END "
                       "FROM pg_roles WHERE rolname = current_user"));
    s.Conexion().Errors.Clear();
    return !rs.Eof() && rs.Valor(0).toInt() != 0;
}

// True unless the server says that the session's login may not create databases.
bool puedeCrearBases(db::ClsBaseDatos &s)
{
    const db::Recordset rs = s.AbrirRecordset(
        QStringLiteral("SELECT CASE WHEN rolcreatedb OR rolsuper THEN 1 ELSE 0 END "
                       "FROM pg_roles WHERE rolname = current_user"));
    s.Conexion().Errors.Clear();
    return rs.Eof() || rs.Valor(0).toInt() != 0;
}

// The statistics login's rights: connect to the database and read and write
// its tables, nothing on the server. Given by the database's owner.
void concedeDerechos(const QString &nombre, const QString &login)
{
    db::ClsBaseDatos &principal = BaseDatos();
    principal.Ejecutar(QStringLiteral("GRANT CONNECT, TEMPORARY ON DATABASE %1 TO %2")
                           .arg(nombre, login));
    principal.Conexion().Errors.Clear();

    db::ClsBaseDatos propietario;
    configura(propietario, nombre, principal.Usuario, principal.Clave);
    if (!propietario.Conectar(false, 3, QString(), true, false))
        return;
    const QString sentencias[] = {
        QStringLiteral("GRANT USAGE ON SCHEMA public TO %1"),
        QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA public TO %1"),
        QStringLiteral("GRANT USAGE, SELECT ON ALL SEQUENCES IN SCHEMA public TO %1"),
        QStringLiteral("ALTER DEFAULT PRIVILEGES IN SCHEMA public "
                       "GRANT SELECT, INSERT, UPDATE, DELETE ON TABLES TO %1"),
        QStringLiteral("ALTER DEFAULT PRIVILEGES IN SCHEMA public "
                       "GRANT USAGE, SELECT ON SEQUENCES TO %1"),
    };
    for (const QString &s : sentencias) {
        propietario.Ejecutar(s.arg(login));
        propietario.Conexion().Errors.Clear();
    }
}

// The statistics database's own configuration table, which its schema
// script makes: without it (a first start cut short) the database is
// incomplete.
bool esquemaCompleto(db::ClsBaseDatos &s)
{
    const bool completo = s.ExisteTabla(QStringLiteral("TA_CONFIGURACION"));
    s.Conexion().Errors.Clear();
    return completo;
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
    if (!propietario.Conectar(false, 3, QString(), true, false))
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

} // namespace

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
    return QLatin1String(ClavePorDefecto);
}

void CreaUsuarioBase(QString &baseDeDatos, QString &login, QString &clave,
                     db::ClsBaseDatos *&sesion)
{
    if (!sesion)
        sesion = &BaseDatos();
    db::ClsBaseDatos &principal = BaseDatos();
    if (!principal.Conectado())
        return;
    // Names go into DDL, which takes no bound values: only plain identifiers.
    if (!db::ClsBaseDatos::EsIdentificador(baseDeDatos)
        || !db::ClsBaseDatos::EsIdentificador(login))
        return;

    const bool creada = !existeBase(baseDeDatos)
        && CreaBaseEstadistica(principal.Servidor, baseDeDatos, login, clave)
        && existeBase(baseDeDatos);
    if (!esPostgres())
        return; // the embedded database has no logins

    // A login of its own that may only work in the statistics database.
    // The server is asked first, so that no statement fails on every start
    // (the server logs failed statements), and the password travels hashed
    // by the client library, never in the clear.
    const bool existe = existeRol(*sesion, login);
    // An existing login keeps its rights unless the database is new.
    bool conDerechos = existe && creada;
    if (!existe && puedeCrearRoles(*sesion)) {
        const QString cifrada = sesion->ClaveCifrada(clave, login.toLower());
        if (!cifrada.isEmpty()) {
            sesion->Ejecutar(QStringLiteral("CREATE ROLE %1 LOGIN NOSUPERUSER NOCREATEDB "
                                            "NOCREATEROLE PASSWORD ")
                                 .arg(login)
                             + sesion->ValorSQL(cifrada));
            // Another workstation may have made it a moment before.
            const long numero = sesion->Conexion().Errors.Count() > 0
                ? sesion->Conexion().Errors.Item(0).NativeError
                : 0;
            conDerechos = numero == 0
                || ((numero == db::NativeError::ObjetoExiste
                     || numero == db::NativeError::ClaveDuplicada)
                    && creada);
            sesion->Conexion().Errors.Clear();
        }
    }
    // Without the right to create roles the program works in the statistics
    // database with its own login.
    if (conDerechos && existeBase(baseDeDatos))
        concedeDerechos(baseDeDatos, login);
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
        principal.Conexion().Errors.Clear();
        principal.Ejecutar(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0").arg(nombre));
        if (principal.Conexion().Errors.Count() > 0) {
            const db::ErrorConexion e = principal.Conexion().Errors.Item(0);
            principal.Conexion().Errors.Clear();
            const bool yaEsta = e.NativeError == db::NativeError::ObjetoExiste
                || e.NativeError == db::NativeError::ClaveDuplicada || existeBase(nombre);
            if (!yaEsta) {
                MsgBox(QStringLiteral("No se pudo crear la base de estadísticas \"") + nombre
                           + QStringLiteral("\": ") + e.Description
                           + QStringLiteral("\r\nEl programa sigue sin estadísticas."),
                       vb::vbExclamation, tituloAplicacion());
                return false;
            }
        }
    }

    // The program's own login owns the new database and lays out its tables.
    db::ClsBaseDatos &estadistica = BaseEstadistica();
    estadistica.Desconectar();
    configura(estadistica, nombre, principal.Usuario, principal.Clave);
    if (!estadistica.Conectar(false, 3, QString(), false, true))
        return false;
    estadistica.Conexion().setDefaultDatabase(nombre);

    aplicaEsquema(estadistica, esquema);
    return true;
}

void ConectaBaseEstadistica()
{
    TiempoEspera = 360;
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

    // Opening a missing SQLite file would make an empty database.
    if (esPostgres() || existeBase(nombre)) {
        estadistica.Desconectar();
        // A login the server does not have is not tried (a failed log-in on
        // every start fills the server's log).
        if (!esPostgres() || existeRol(BaseDatos(), login)) {
            configura(estadistica, nombre, login, clave);
            estadistica.Conectar(false, 3, QString(), true, false);
        }
        if (!estadistica.Conectado() && esPostgres()) {
            // Without a statistics login (the program's login may not create
            // roles) the program's own login, which owns the database, is used.
            configura(estadistica, nombre, BaseDatos().Usuario, BaseDatos().Clave);
            estadistica.Conectar(false, 3, QString(), true, false);
        }
    }

    // A database left without its tables (a first start cut short) is
    // finished now instead of failing on every start.
    if (estadistica.Conectado() && !esquemaCompleto(estadistica)) {
        if (esPostgres()) {
            completaEsquema(nombre, login);
        } else {
            aplicaEsquema(estadistica, rutaEsquema());
        }
    }

    if (estadistica.Conectado()) {
        estadistica.Conexion().setDefaultDatabase(nombre);
        qint16 segundos = 360;
        if (leeTiempoEspera(CfgJX(QStringLiteral("TimeOut")), segundos)) {
            TiempoEspera = segundos;
            if (TiempoEspera == 0)
                GrabaCfgJX(QStringLiteral("TimeOut"), 0, QString(), false,
                           QStringLiteral("BaseDeDatos"), true);
        }
        estadistica.Conexion().Errors.Clear();
    }
    if (TiempoEspera == 0)
        TiempoEspera = 360;
}

} // namespace ModGlobal
