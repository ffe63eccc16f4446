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
    int esperaConexion = 30; // seconds to connect
};

// The protection for an account: implicit TLS on port 465 when it asks for
// encryption (`ssl`), STARTTLS on any other port; a login always needs one
// of them, so an account without encryption that logs in requires STARTTLS;
// without either, STARTTLS when the server offers it.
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
    QString para; // one or more addresses, separated by ";" or ","
    QString asunto;
    QString html; // the body
    QList<ImagenRelacionada> imagenes;
    QStringList adjuntos; // files; empty entries are passed over
};

// Why a send failed.
enum class FalloEnvio {
    Ninguno,
    Conexion, // the server could not be reached
    Autenticacion, // the login was refused
    FaltanDatos, // no sender or no recipient
    SinCifrado, // the server offers no encryption and a password would travel
    Certificado, // the server's certificate is not trusted
    Archivo, // an attachment or picture cannot be read
    Otro,
};

struct ResultadoEnvio
{
    FalloEnvio fallo = FalloEnvio::Ninguno;
    QString descripcion; // the transport's own words
    bool ok() const { return fallo == FalloEnvio::Ninguno; }
};

// Sends the message. Blocks until the server has answered. No login (user
// and password) is sent on a connection that may stay plain: such a send is
// refused before connecting (SinCifrado), and so is one to a server without
// STARTTLS when it is required, before the login.
ResultadoEnvio Envia(const CuentaSmtp &cuenta, const MensajeCorreo &mensaje);

// The bare address of "Name<address>" (or of an address alone), without
// blanks or line breaks.
QString Direccion(const QString &texto);
// The addresses of a recipient text, separated by ";" or ",".
QStringList Direcciones(const QString &texto);
// A header value: as it is in plain ASCII, else as an RFC 2047 encoded word
// in UTF-8; a "Name<address>" keeps its address outside the encoding.
QByteArray CodificaEncabezado(const QString &texto, bool esDireccion = false);

} // namespace tarvisol::correo
