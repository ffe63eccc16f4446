/*
 * Reads version and size of the program's own database, and keeps a control table in a remote one.
 * The remote side uses the single shared connection ModGlobal::BaseRemota, which conecta drops and
 * opens anew at each call. ConectaBaseRemota finds a server among the configured ones and
 * remembers it in three globals; InsertarControl starts from those, so the search is made only
 * while none is remembered. Failures show as false or as untouched output values, and refused
 * queries go to the error log.
 */
#include "monitor/KovoCloud.h"

#include "monitor/TmrLqdcn.h"
#include "platform/core/ClsUtilidades.h"
#include "platform/database/ClsBaseDatos.h"
#include "platform/database/EscriturasSueltas.h"
#include "platform/llavero/Llavero.h"
#include "session/Ayudantes.h"
#include "session/Configuracion.h"
#include "session/ModGlobal.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>

using namespace tarvisol;

namespace ModGlobal {
// Written together, once a configured server has accepted the connection. An empty ServidorRemoto
// means that none is known yet.
QString ServidorRemoto;
QString BaseDatosRemota;
QString UsuarioRemoto;
} // namespace ModGlobal

namespace KovoCloud {

namespace {
// What the information window and the backup show goes on without the value
// that could not be read, and a control row refused is dropped; the reason
// stays in the error log.
void anotaFallo(db::ClsBaseDatos &base, const QString &rutina)
{
    ModGlobal::AnotaLog(rutina, base.Conexion().Errors.PrimeraDescripcion(
        QStringLiteral("No se pudo leer el dato del servidor.")));
    // Cleared after logging, so that the next failure does not report this one as its first error.
    base.Conexion().Errors.Clear();
}
} // namespace

// The three values are left as they came when there is no connection, the query fails or no row
// comes back, so the caller must set them beforehand.
void ObtenerDatosServidor(QString &version, QString &edicion, QString &maquina)
{
    db::ClsBaseDatos &base = ModGlobal::BaseDatos();
    if (!base.Conectado())
        return;
    const bool sqlite = base.motor() == db::Motor::SQLite;
    db::Recordset rs = base.AbrirRecordset(sqlite
            ? QStringLiteral("SELECT sqlite_version() AS v")
            : QStringLiteral("SELECT current_setting('server_version') AS v"));
    if (!rs.Abierto() || rs.Eof()) {
        // A recordset that did not open is an error and is logged; one without rows is passed over
        // in silence.
        if (!rs.Abierto())
            anotaFallo(base, QStringLiteral("ObtenerDatosServidor"));
        return;
    }
    version = rs.Texto(QStringLiteral("v"));
    edicion = sqlite ? QStringLiteral("SQLite") : QStringLiteral("PostgreSQL");
    maquina = TmrLqdcn::MaquinaDelServidor(base.Servidor, sqlite, ClsInfoSistema::NombreMaquina());
}

void ObtenerTamanioBase(QString &tamanio)
{
    db::ClsBaseDatos &base = ModGlobal::BaseDatos();
    if (!base.Conectado())
        return;
    // -1 stands for no reading, so that a size of 0 would still be shown.
    qint64 bytes = -1;
    if (base.motor() == db::Motor::SQLite) {
        // The pages of the database, those still in its write-ahead log too.
        db::Recordset rs = base.AbrirRecordset(QStringLiteral(
            "SELECT page_count * page_size AS t FROM pragma_page_count(), pragma_page_size()"));
        if (rs.Abierto() && !rs.Eof())
            bytes = rs.Entero(QStringLiteral("t"));
        else if (!rs.Abierto())
            anotaFallo(base, QStringLiteral("ObtenerTamanioBase"));
    } else {
        db::Recordset rs = base.AbrirRecordset(
            QStringLiteral("SELECT pg_database_size(current_database()) AS t"));
        if (rs.Abierto() && !rs.Eof())
            bytes = rs.Entero(QStringLiteral("t"));
        else if (!rs.Abierto())
            anotaFallo(base, QStringLiteral("ObtenerTamanioBase"));
    }
    // Units step by 1024 with one decimal: 384 pages of 4096 bytes are 1572864 bytes, shown as 1.5
    // MB with the locale's decimal sign.
    if (bytes >= 0)
        tamanio = QLocale().formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
}

QString ClaveRemota(const QString &usuario, const QString &servidor)
{
    // When set and not empty, the variable wins over the key ring for whatever user and server is
    // asked.
    const QString env = qEnvironmentVariable("TARVISOL_CLAVE_REMOTA");
    if (!env.isEmpty())
        return env;
    // The entry is named user@server, with the server text as configured, before host and port are
    // separated: " ana" and "srv1 " look up ana@srv1.
    return Llavero::Lee(QStringLiteral("tarvisol"),
        usuario.trimmed() + QLatin1Char('@') + servidor.trimmed());
}

namespace {

bool conecta(const QString &servidor, const QString &baseDeDatos, const QString &usuario,
             const QString &clave)
{
    db::ClsBaseDatos &remota = ModGlobal::BaseRemota();
    // The old connection goes first, even if the names then prove empty, so a failed call does not
    // leave the previous server in use.
    if (remota.Conectado())
        remota.Desconectar();
    if (servidor.trimmed().isEmpty() || baseDeDatos.trimmed().isEmpty())
        return false;
    remota.TipoConexion = ModGlobal::BaseDatos().TipoConexion;
    remota.Servidor = ModGlobal::ObtieneHostServidor(servidor.trimmed());
    remota.Puerto = ModGlobal::ObtienePuertoServidor(servidor.trimmed());
    remota.BaseDeDatos = baseDeDatos.trimmed();
    remota.Usuario = usuario.trimmed();
    remota.Clave = clave;
    remota.Conectar(false, 3, QString(), true, false);
    if (!remota.Conectado())
        return false;
    remota.Conexion().setDefaultDatabase(remota.BaseDeDatos);
    remota.Conexion().setCommandTimeout(360);
    return true;
}

} // namespace

bool ConectaBaseRemota(const QString &servidor, const QString &baseDeDatos,
                       const QString &usuario, const QString &clave)
{
    // A server given by the caller is the only one tried, and the remembered globals are not
    // changed.
    if (!servidor.trimmed().isEmpty())
        return conecta(servidor, baseDeDatos, usuario, clave);
    static const char *const juegos[2][3] = { { "grServer", "grdbname", "gruser" },
        { "grServer1", "grdbname1", "gruser1" } };
    // The sets are tried in order: one without a server is skipped, one that does not connect
    // gives way to the next. Each gets the password of its own user and server.
    for (const auto &juego : juegos) {
        const QString s = ModGlobal::CfgJX(QLatin1String(juego[0])).trimmed();
        const QString b = ModGlobal::CfgJX(QLatin1String(juego[1])).trimmed();
        const QString u = ModGlobal::CfgJX(QLatin1String(juego[2])).trimmed();
        if (s.isEmpty())
            continue;
        if (conecta(s, b, u, ClaveRemota(u, s))) {
            ModGlobal::ServidorRemoto = s;
            ModGlobal::BaseDatosRemota = b;
            ModGlobal::UsuarioRemoto = u;
            return true;
        }
    }
    return false;
}

bool InsertarControl(int &idControl, const QString &tipo, const QString &mensaje)
{
    // Without a remembered server the password stays empty, because ConectaBaseRemota then looks
    // one up for each configured set.
    const bool conocida = !ModGlobal::ServidorRemoto.isEmpty();
    if (!ConectaBaseRemota(ModGlobal::ServidorRemoto, ModGlobal::BaseDatosRemota,
            ModGlobal::UsuarioRemoto,
            conocida ? ClaveRemota(ModGlobal::UsuarioRemoto, ModGlobal::ServidorRemoto)
                     : QString()))
        return false;
    db::ClsBaseDatos &remota = ModGlobal::BaseRemota();
    const QString tabla = QLatin1String(TablaControl);
    const QString crea = QStringLiteral(
        "CREATE TABLE MV_CONTROL (ID {ID}, TIPO {TEXTO(1)}, IDCLIENTE {TEXTO(15)}, "
        "NOMBREPC {TEXTO(150)}, USUARIO {TEXTO(150)}, BASEDATOS {TEXTO(150)}, "
        "NROERROR {ENTERO}, MENSAJEERROR {TEXTO(255)}, SERVIDORSQL {TEXTO(150)}, "
        "PROCESO {TEXTO(150)}, SECUENCIA {ENTERO}, IDCONTROL {ENTERO}, FECHAHORA {FECHA})");
    // The table is made on first use. TablaControl serves only this check, while the CREATE and
    // the INSERT spell out MV_CONTROL, so a new name must be changed in all three.
    if (!db::EnTransaccionPropia(remota, [&] {
            return remota.ExisteTabla(tabla) || remota.Ejecutar(remota.AdaptarDDL(crea));
        })) {
        anotaFallo(remota, QStringLiteral("InsertarControl"));
        return false;
    }
    // A row without the company's code, because it could not be read, would
    // count under nobody: it is not sent (the read told why).
    bool leida = false;
    // leida tells a code that is empty from one that could not be read; only the second stops the
    // row.
    const QString cliente
        = ModGlobal::CfgJX(QStringLiteral("FTP_CODIGOCTA"), nullptr, &leida).trimmed().left(15);
    if (!leida) {
        ModGlobal::AnotaLog(QStringLiteral("InsertarControl"),
            QStringLiteral("No se envía la fila de control: no se pudo leer FTP_CODIGOCTA"));
        return false;
    }
    db::ClsBaseDatos &base = ModGlobal::BaseDatos();
    QVariant id;
    // A row that brings back no id counts as refused. Texts are cut to the widths declared in the
    // CREATE above, such as 255 for the message.
    const bool enviada = db::EnTransaccionPropia(remota, [&] {
        id = remota.InsertarDevolviendoId(
            QStringLiteral("INSERT INTO MV_CONTROL (TIPO, IDCLIENTE, NOMBREPC, USUARIO, BASEDATOS, "
                           "NROERROR, MENSAJEERROR, SERVIDORSQL, PROCESO, SECUENCIA, IDCONTROL, "
                           "FECHAHORA) VALUES (?, ?, ?, ?, ?, 0, ?, ?, ?, 0, ?, ?)"),
            { tipo.left(1), cliente, ClsInfoSistema::NombreMaquina().left(150),
                base.Usuario.left(150), base.BaseDeDatos.left(150), mensaje.left(255),
                base.Servidor.left(150), ModGlobal::NombreEjecutable().left(150), idControl,
                QDateTime::currentDateTime() });
        return id.isValid() && !id.isNull();
    });
    if (!enviada) {
        // A row the reached remote database refuses is dropped; the reason
        // stays in the error log.
        anotaFallo(remota, QStringLiteral("InsertarControl"));
        return false;
    }
    // The first row of a series goes out with IDCONTROL 0 and its new id is handed to the caller:
    // if that is 41, the following calls pass 41 and their rows point to it. A value other than 0
    // is left alone.
    if (idControl == 0)
        idControl = id.toInt();
    return true;
}

} // namespace KovoCloud
