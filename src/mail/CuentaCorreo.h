#pragma once

#include "platform/correo/ClienteSmtp.h"

#include <QString>

#include <functional>

// The sender account of the send window: the session user's row of
// ta_usuarios, else the configuration keys; and its password, from the
// environment, the stored account or this workstation's keyring.
namespace tarvisol::correo {

struct CuentaRemitente
{
    QString tipoServidor; // "Hotmail", "Gmail", "Otro"
    QString usuarioCorreo; // the sender address, also the SMTP user
    QString claveCorreo; // held in memory only
    QString nombreRemitente;
    QString servidorOtro;
    QString puertoSmtp;
};

// The port a user row's server kind fixes: "OTRO" and Hotmail (blanks
// trimmed) "25", Gmail "465", any other kind none. Only Hotmail's kind is
// trimmed before the comparison, as the stored kinds have always been read.
QString PuertoDelTipo(const QString &tipoServidor);

// Where the password of a loaded account came from.
enum class OrigenClave {
    Ninguno, // found nowhere
    Entorno, // TARVISOL_CLAVE_CORREO
    Usuario, // the user's row of ta_usuarios
    Configuracion, // the company-wide key "email_password"
    Llavero, // this workstation's keyring
};

// The keyring of one workstation, for the account "servidor|direccion".
struct LlaveroCorreo
{
    std::function<QString(const QString &servidor, const QString &direccion)> lee;
    std::function<bool(const QString &servidor, const QString &direccion, const QString &clave)>
        graba;
};
// The desktop's keyring (service "tarvisol-correo").
LlaveroCorreo LlaveroDelEscritorio();

// Loads the account of `usuarioSesion`: the row's values (and the port its
// kind fixes), each value still blank taken from its configuration key
// ("email_server", "email_usuario", "email_password", "email_nombre",
// "eMail_OtroServer", "email_puerto"; a missing key gives one blank).
// The password is, in order, TARVISOL_CLAVE_CORREO, the one stored in the
// row or the key (left where it is: every user and workstation of the
// company reads it there; a copy goes into this workstation's keyring, so
// that it still works once the company blanks the stored one), or the
// keyring's. A row whose password could not be read (its error dialog
// answered other than Retry) takes the keyring's: never the key's, and the
// keyring is not written. `origen` receives where it came from.
CuentaRemitente CargarCuentaCorreo(const QString &usuarioSesion, OrigenClave *origen = nullptr,
    const LlaveroCorreo &llavero = LlaveroDelEscritorio());

// The SMTP account of a loaded sender: host and encryption by its kind.
CuentaSmtp CuentaDeEnvio(const CuentaRemitente &cuenta);

} // namespace tarvisol::correo
