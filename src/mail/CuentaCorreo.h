#pragma once

#include "platform/correo/ClienteSmtp.h"

#include <QString>

// The sender account of the send window: the session user's row of
// ta_usuarios, else the configuration keys; and the password, which is kept
// only in the desktop's keyring (or given by TARVISOL_CLAVE_CORREO).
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

// Where a password stood in clear.
enum class OrigenClave { Ninguno, Usuario, Configuracion };

// Loads the account of `usuarioSesion`: the row's values (and the port its
// kind fixes), each value still blank taken from its configuration key
// ("email_server", "email_usuario", "email_password", "email_nombre",
// "eMail_OtroServer", "email_puerto"; a missing key gives one blank). A
// password found in clear in the row or in "email_password" is moved into
// the keyring and blanked where it stood, even when no keyring takes it (it
// is then used for this window only). The password is then, in order, the
// environment variable's, the keyring's, or the one just moved.
CuentaRemitente CargarCuentaCorreo(const QString &usuarioSesion, OrigenClave *movida = nullptr);

// The SMTP account of a loaded sender: host and encryption by its kind.
CuentaSmtp CuentaDeEnvio(const CuentaRemitente &cuenta);

} // namespace tarvisol::correo
