#pragma once

#include "platform/correo/ClienteSmtp.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

// The send of the e-mail window: the sender account by server kind, the
// HTML body with the comment, the embedded pictures and the footer, one
// message per recipient, the failure messages and the send log.
namespace tarvisol::correo {

// The account by the server kind ("Hotmail", "Gmail", "Otro"; any case): the
// public services' SMTP hosts with encryption, or `servidorOtro` without;
// the port when it is not blank, else the kind's default (25, 465, 25). Any
// other kind has no host.
CuentaSmtp CuentaPorTipo(const QString &tipoServidor, const QString &servidorOtro,
    const QString &puerto, const QString &usuario, const QString &clave);

// The password of the mail account `direccion` on `servidor`: the
// environment variable TARVISOL_CLAVE_CORREO when set, else the desktop's
// keyring (service "tarvisol-correo", account "servidor|direccion"). The
// program writes it to no table or file of its own.
QString ClaveCorreo(const QString &servidor, const QString &direccion);
// The keyring's copy alone.
QString LeeLlaveroCorreo(const QString &servidor, const QString &direccion);
// Keeps the password in the keyring; false when no keyring takes it.
bool GuardaClaveCorreo(const QString &servidor, const QString &direccion, const QString &clave);

// Plain text as an HTML page, each CR turned into "<BR>" (line feeds stay).
// The text is escaped first.
QString TextoAHtml(const QString &texto);
// The comment as HTML: escaped, CR LF as "<br />", a blank as a blank but
// one after another blank or at a line's start as "&nbsp;".
QString ComentarioHtml(const QString &comentario);
// The footer appended to every body.
QString Pie();
// A URL-encoded file name decoded for an attachment's name: "+" as a blank
// with `forzar`, "%XX" as that character ("%25" a percent sign, a "%"
// without two hexadecimal digits kept), "/" as "\", blanks as "_".
QString GetStringFile(const QString &valor, bool forzar);
// The decoded file name after the last "/" of a picture's URL; "" without one.
QString NombreArchivoUrl(const QString &url);

// What the window holds for a send.
struct DatosEnvio
{
    QString de;
    QString para; // one address, or several when `destinatarios` is used
    QStringList destinatarios; // "Seleccion Multiple": one message each
    QString asunto;
    QString mensaje;
    QString comentario;
    bool comentarioArriba = true;
    bool envioManual = false; // the message is plain text typed by the user
    QString adjuntos; // paths separated by ";"
    QStringList imagenes; // sources of the shown page's pictures, in order
    QString nombreRemitente;
    QString usuarioCorreo; // the account's address
    // What the log row carries besides the message.
    QString tc;
    QString idComprobante;
    QString cuenta;
};

// The HTML body: the comment above or below the message (converted from
// plain text in a manual send), three "<BR />" and the footer.
QString CuerpoHtml(const DatosEnvio &datos);
// One recipient's message, built from the window's fields as they are.
MensajeCorreo ArmaMensaje(const DatosEnvio &datos, const QString &para);
// The text the log keeps as the message: the comment, three CR LF, the message.
QString MensajeRegistrado(const DatosEnvio &datos);

// The message box of a failed send: its text and title, naming the server
// and what to check.
struct AvisoFallo
{
    QString texto;
    QString titulo;
};
AvisoFallo AvisoDeFallo(const ResultadoEnvio &resultado);

// The outcome of sending to every recipient.
struct ResultadoEnvios
{
    QStringList enviados;
    QStringList noEnviados; // in order, with the first failure's reason
    ResultadoEnvio primerFallo;
};

// Sends one message to each recipient (the "Para" text, or each of
// `destinatarios` when it holds "Seleccion Multiple"), writing one log row
// per delivered message; `alFallar` is asked after a failure whether to go
// on with the next recipient.
ResultadoEnvios EnviaATodos(const CuentaSmtp &cuenta, const DatosEnvio &datos,
    const std::function<bool(const QString &para, const ResultadoEnvio &)> &alFallar);

// The send log (V_MA_EMAILMOV): one row per delivered message, texts bound
// as typed; "OK" or the failure text as its status, type "E".
bool RegistrarEnvio(const DatosEnvio &datos, const QString &para, bool hayError,
    const QString &textoError, const QString &codigoActivador);
// Marks as answered by `usuario` the log rows of a received message `uidl`;
// an empty UIDL names no message and touches nothing.
bool ActualizaContestado(const QString &usuario, const QString &uidl);

} // namespace tarvisol::correo
