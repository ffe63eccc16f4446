#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Sending one e-mail over SMTP (libcurl): the connection, the login and the
// MIME message, with the failures told apart as the send window reports
// them.
namespace tarvisol::correo {

// How the connection is protected.
enum class Seguridad {
    Ninguna, // plain text: only without a password
    TlsImplicito, // TLS from the first byte (port 465)
    StartTls, // plain, then upgraded by STARTTLS before anything else
    StartTlsSiHay, // upgraded when the server offers it (no password travels)
};

// The account a message leaves from.
struct CuentaSmtp
{
    QString servidor;
    int puerto = 25;
    Seguridad seguridad = Seguridad::StartTlsSiHay;
    QString usuario; // empty: no login
    QString clave; // never logged nor shown
    QString certificadosCA; // a file of trusted authorities; empty: the system's
    int esperaConexion = 10; // seconds to connect and get the server's greeting
    int esperaRespuesta = 60; // seconds the server may stay silent afterwards
};

// The protection for an account: implicit TLS on port 465 when it asks for
// encryption (`ssl`), STARTTLS on any other port; a password always needs
// one of them, so an account without encryption whose login carries a
// password (`conLogin`) requires STARTTLS; without either, STARTTLS when the
// server offers it.
Seguridad SeguridadPara(bool ssl, int puerto, bool conLogin);

// A picture the HTML body shows by "cid:" reference.
struct ImagenRelacionada
{
    QString archivo;
    QString nombre; // the file name the part carries
    QString contentId; // without angle brackets
};

struct MensajeCorreo
{
    QString de; // "Name<address>" or an address
    QString para; // an address list (see AnalizaDirecciones)
    QString asunto;
    QString html; // the body
    QString texto; // its plain-text version; empty: made from the HTML
    QList<ImagenRelacionada> imagenes;
    QStringList adjuntos; // files; empty entries are passed over
};

// Why a send failed.
enum class FalloEnvio {
    Ninguno,
    Conexion, // the server's name was not found
    Rechazada, // the server refused the connection (nothing listens there)
    Tiempo, // the server did not answer in time
    Autenticacion, // the login was refused
    FaltanDatos, // no server, sender or recipient
    DireccionInvalida, // a sender or recipient text that is no address
    SinClave, // the server asks for a login and the account has no password
    SinCifrado, // the server offers no encryption and a password would travel
    Certificado, // the server's certificate is not trusted
    Cifrado, // the encrypted connection could not be set up
    Destinatario, // the server refused a recipient
    Remitente, // the server refused the sender
    Archivo, // an attachment or picture cannot be read
    Otro,
};

// Why a certificate is not trusted.
enum class MotivoCertificado {
    Desconocido,
    Autofirmado,
    EmisorDesconocido,
    Vencido,
    NoVigente,
    OtroNombre, // it names another server
};

struct ResultadoEnvio
{
    FalloEnvio fallo = FalloEnvio::Ninguno;
    QString descripcion; // the transport's own words
    QString servidor; // the server and port tried
    int puerto = 0;
    QString direccion; // the address refused, or the text that is no address
    QString respuesta; // the server's last reply, when it gave one
    MotivoCertificado motivoCertificado = MotivoCertificado::Desconocido;
    bool ok() const { return fallo == FalloEnvio::Ninguno; }
};

// Sends the message. Blocks until the server has answered, at most the
// account's waits. No password is sent on a connection that may stay plain:
// such a send is refused before connecting (SinCifrado), and so is one to a
// server without STARTTLS when it is required, before the login. The user
// logs in when the server offers a login (AUTH); an account without a
// password then logs in with none, and its refusal is SinClave; a server
// that offers no login takes the message without one.
ResultadoEnvio Envia(const CuentaSmtp &cuenta, const MensajeCorreo &mensaje);

// The bare address of "Name<address>" (or of an address alone), without
// blanks or line breaks.
QString Direccion(const QString &texto);

// One mailbox of an address list.
struct Buzon
{
    QString nombre; // the display name, unquoted; may be empty
    QString direccion; // local@domain
};
// Reads an address list as RFC 5322 does: mailboxes separated by "," (or by
// ";", as the program has always joined them), each an address alone or a
// display name (quoted or not) followed by an address in angle brackets;
// comments in parentheses are dropped; a group ("Name: a@x, b@y;") gives its
// members, its name a phrase (no "@", no line break). False at the first
// entry that is no address or no group's name, which `invalida` receives as
// it was typed; line breaks inside an address are dropped.
bool AnalizaDirecciones(const QString &texto, QList<Buzon> &buzones, QString *invalida = nullptr);
// The mailbox as a header writes it: a name in quotes (ASCII) or as encoded
// words (any other text), then the address in angle brackets.
QByteArray CodificaBuzon(const Buzon &buzon);
// A header value: as it is in plain ASCII, else as RFC 2047 encoded words
// in UTF-8; an address ("Name<address>") is written as CodificaBuzon does.
QByteArray CodificaEncabezado(const QString &texto, bool esDireccion = false);
// A part's Content-Disposition value ("attachment", "inline") naming the
// file `nombre`: in quotes when plain ASCII; otherwise as RFC 2231 (UTF-8,
// in continuations on lines of their own when long) beside RFC 2047 words,
// so that "Presupuesto año.pdf" arrives as it is named, the same bytes on
// every desktop.
QByteArray DisposicionDeArchivo(const QByteArray &disposicion, const QString &nombre);
// The plain text of an HTML body: style blocks dropped, line breaks and
// paragraphs as line ends, tags removed, entities decoded, blanks collapsed.
QString TextoDeHtml(const QString &html);

} // namespace tarvisol::correo
