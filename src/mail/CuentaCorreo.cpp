#include "mail/CuentaCorreo.h"

#include "mail/EnvioCorreo.h"
#include "platform/database/ClsBaseDatos.h"
#include "session/Configuracion.h"
#include "session/ModGlobal.h"

namespace tarvisol::correo {

namespace {

bool igual(const QString &a, const char *b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// Blanks the stored password. On SQLite the freed bytes are overwritten too,
// so that the old value is not left behind in the database file.
void blanqueaClave(OrigenClave origen, const QString &usuarioSesion)
{
    db::ClsBaseDatos &base = ModGlobal::BaseDatos();
    if (base.motor() == db::Motor::SQLite)
        base.Ejecutar(QStringLiteral("PRAGMA secure_delete = ON"));
    if (origen == OrigenClave::Usuario) {
        base.Ejecutar(QStringLiteral("UPDATE ta_usuarios SET email_Password = '' WHERE nombre = ?"),
            { usuarioSesion });
    } else {
        base.Ejecutar(QStringLiteral("UPDATE ") + ModGlobal::TablaConfiguracion
                + QStringLiteral(" SET VALOR = '' WHERE CLAVE = ?"),
            { QStringLiteral("email_password") });
    }
    base.Errors().Clear();
}

} // namespace

QString PuertoDelTipo(const QString &tipoServidor)
{
    if (igual(tipoServidor, "OTRO"))
        return QStringLiteral("25");
    if (igual(tipoServidor, "Gmail"))
        return QStringLiteral("465");
    if (igual(tipoServidor.trimmed(), "Hotmail"))
        return QStringLiteral("25");
    return QString();
}

CuentaRemitente CargarCuentaCorreo(const QString &usuarioSesion, OrigenClave *movida)
{
    CuentaRemitente c;
    db::ClsBaseDatos &base = ModGlobal::BaseDatos();
    const db::Recordset rs = base.AbrirRecordset(
        QStringLiteral("SELECT eMail_Server, email_usuario, email_Password, Email_Nombre, "
                       "email_ServerOtro FROM ta_usuarios WHERE nombre = ?"),
        { usuarioSesion });
    base.Errors().Clear();
    OrigenClave origen = OrigenClave::Ninguno;
    if (!rs.Eof()) {
        c.tipoServidor = rs.Texto(0);
        c.usuarioCorreo = rs.Texto(1);
        c.claveCorreo = rs.Texto(2);
        c.nombreRemitente = rs.Texto(3);
        c.servidorOtro = rs.Texto(4);
        c.puertoSmtp = PuertoDelTipo(c.tipoServidor);
        if (!c.claveCorreo.trimmed().isEmpty())
            origen = OrigenClave::Usuario;
    }
    struct Valor
    {
        QString *destino;
        const char *clave;
    };
    const Valor valores[] = { { &c.tipoServidor, "email_server" },
        { &c.usuarioCorreo, "email_usuario" }, { &c.claveCorreo, "email_password" },
        { &c.nombreRemitente, "email_nombre" }, { &c.servidorOtro, "eMail_OtroServer" },
        { &c.puertoSmtp, "email_puerto" } };
    for (const Valor &v : valores) {
        if (!v.destino->trimmed().isEmpty())
            continue;
        *v.destino = ModGlobal::Cfg(QLatin1String(v.clave));
        if (v.destino == &c.claveCorreo && !c.claveCorreo.trimmed().isEmpty())
            origen = OrigenClave::Configuracion;
    }

    const QString servidor = CuentaDeEnvio(c).servidor;
    const QString enClaro = origen == OrigenClave::Ninguno ? QString() : c.claveCorreo;
    if (origen != OrigenClave::Ninguno) {
        if (!GuardaClaveCorreo(servidor, c.usuarioCorreo, enClaro)) {
            ModGlobal::AnotaLog(QStringLiteral("CargarCuentaCorreo"),
                QStringLiteral("La contraseña de correo de %1 estaba guardada sin cifrar; se "
                               "quitó de la base y el llavero del escritorio no la tomó: "
                               "ingrésela en el llavero o en TARVISOL_CLAVE_CORREO.")
                    .arg(c.usuarioCorreo.trimmed()));
        }
        blanqueaClave(origen, usuarioSesion);
    }
    if (movida)
        *movida = origen;
    // Without an address there is no login, and no password to look for.
    c.claveCorreo = c.usuarioCorreo.trimmed().isEmpty() ? QString()
                                                        : ClaveCorreo(servidor, c.usuarioCorreo);
    if (c.claveCorreo.isEmpty())
        c.claveCorreo = enClaro;
    return c;
}

CuentaSmtp CuentaDeEnvio(const CuentaRemitente &c)
{
    return CuentaPorTipo(c.tipoServidor, c.servidorOtro, c.puertoSmtp, c.usuarioCorreo.trimmed(),
        c.claveCorreo);
}

} // namespace tarvisol::correo
