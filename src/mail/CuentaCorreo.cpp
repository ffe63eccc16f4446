#include "mail/CuentaCorreo.h"

#include "mail/EnvioCorreo.h"
#include "platform/database/ClsBaseDatos.h"
#include "session/Configuracion.h"
#include "session/DerechosGrupo.h"
#include "session/ErrorDeBase.h"
#include "session/ModGlobal.h"

namespace tarvisol::correo {

namespace {

bool igual(const QString &a, const char *b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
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

LlaveroCorreo LlaveroDelEscritorio()
{
    return { [](const QString &servidor, const QString &direccion) {
                return LeeLlaveroCorreo(servidor, direccion);
            },
        [](const QString &servidor, const QString &direccion, const QString &clave) {
            return GuardaClaveCorreo(servidor, direccion, clave);
        } };
}

CuentaRemitente CargarCuentaCorreo(
    const QString &usuarioSesion, OrigenClave *origen, const LlaveroCorreo &llavero)
{
    CuentaRemitente c;
    db::ClsBaseDatos &base = ModGlobal::BaseDatos();
    // The user's row that the database will not give goes to the error
    // dialog: Retry reads again; the other answers take the configuration's
    // account, as for a user without a row. Without a database there is no
    // row to read.
    db::Recordset rs;
    if (base.ConectadoORecuperado()
        && ModGlobal::ReintentaLectura(
            base,
            [&] {
                rs = base.AbrirRecordset(
                    QStringLiteral("SELECT eMail_Server, email_usuario, Email_Nombre, "
                                   "email_ServerOtro FROM ta_usuarios WHERE nombre = ?"),
                    { usuarioSesion });
                return rs.Abierto();
            },
            18, QStringLiteral("CargarCuentaCorreo"))
        != 0)
        rs = db::Recordset();
    base.Errors().Clear();
    OrigenClave guardada = OrigenClave::Ninguno;
    // The user's password that the database will not give goes to the same
    // dialog; unless Retry reads it, no stored password stands in for it
    // (not the company's) nor is copied into the keyring.
    bool claveSinLeer = false;
    if (!rs.Eof()) {
        c.tipoServidor = rs.Texto(0);
        c.usuarioCorreo = rs.Texto(1);
        // Kept from other users' logins: read where the session reads it.
        claveSinLeer = ModGlobal::ReintentaLectura(
                           base,
                           [&] {
                               bool leida = false;
                               c.claveCorreo
                                   = ModGlobal::ClaveCorreoDeUsuario(base, usuarioSesion, &leida);
                               return leida;
                           },
                           18, QStringLiteral("CargarCuentaCorreo"))
            != 0;
        base.Errors().Clear();
        c.nombreRemitente = rs.Texto(2);
        c.servidorOtro = rs.Texto(3);
        c.puertoSmtp = PuertoDelTipo(c.tipoServidor);
        if (!c.claveCorreo.trimmed().isEmpty())
            guardada = OrigenClave::Usuario;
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
        if (!v.destino->trimmed().isEmpty() || (v.destino == &c.claveCorreo && claveSinLeer))
            continue;
        *v.destino = ModGlobal::Cfg(QLatin1String(v.clave));
        if (v.destino == &c.claveCorreo && !c.claveCorreo.trimmed().isEmpty())
            guardada = OrigenClave::Configuracion;
    }

    // Without an address there is no login, and no password to look for.
    const QString direccion = c.usuarioCorreo.trimmed();
    const QString servidor = CuentaDeEnvio(c).servidor;
    const QString guardadaEnClaro = guardada == OrigenClave::Ninguno ? QString() : c.claveCorreo;
    const QString entorno = qEnvironmentVariable("TARVISOL_CLAVE_CORREO");
    OrigenClave de = OrigenClave::Ninguno;
    c.claveCorreo.clear();
    if (direccion.isEmpty()) {
        // nothing to look for
    } else if (!entorno.isEmpty()) {
        c.claveCorreo = entorno;
        de = OrigenClave::Entorno;
    } else if (guardada != OrigenClave::Ninguno) {
        // The stored password stays: it is the one place every workstation
        // reads. This workstation keeps a copy, written only when it changed.
        c.claveCorreo = guardadaEnClaro;
        de = guardada;
        if (llavero.lee && llavero.graba && llavero.lee(servidor, direccion) != guardadaEnClaro)
            llavero.graba(servidor, direccion, guardadaEnClaro);
    } else if (llavero.lee) {
        c.claveCorreo = llavero.lee(servidor, direccion);
        if (!c.claveCorreo.isEmpty())
            de = OrigenClave::Llavero;
    }
    if (origen)
        *origen = de;
    return c;
}

CuentaSmtp CuentaDeEnvio(const CuentaRemitente &c)
{
    return CuentaPorTipo(c.tipoServidor, c.servidorOtro, c.puertoSmtp, c.usuarioCorreo.trimmed(),
        c.claveCorreo);
}

} // namespace tarvisol::correo
