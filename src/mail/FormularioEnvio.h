#pragma once

#include "mail/CuentaCorreo.h"
#include "mail/EnvioCorreo.h"

#include <QString>
#include <QStringList>

#include <functional>

// What the send window holds and does, without its widgets: the opener's
// variables, the fields, the sender account, the chosen recipients and
// attachments, the layout of its two modes and the send with its messages.
namespace tarvisol::correo {

// The recipients' lookup: the customers' addresses by name, keyed by "email".
inline constexpr char SqlDestinatarios[] = "SELECT * FROM vt_e_mail ORDER BY razonsocial";

class FormularioEnvio
{
public:
    // The opener's variables, set before the window loads.
    QString IdEvento;
    bool MostrarAntes = false;
    QString ArchivoWeb;
    QString TC;
    QString IdComprobante;
    QString Cuenta;
    bool EnvioManual = false;

    // The fields.
    QString De;
    QString Para;
    QString Asunto;
    QString Mensaje;
    QString Adjunto; // paths separated by ";"
    QString Comentario;
    bool ComentarioArriba = true;

    // The addresses chosen in the lookup; element 0 is always empty.
    QStringList Destinatarios { QString() };
    CuentaRemitente CuentaCorreo;
    // The workstation's keyring the account's password is kept in.
    LlaveroCorreo Llavero = LlaveroDelEscritorio();

    // The window's load: the sender account and an empty recipient list.
    void Carga(const QString &usuarioSesion);

    // Which parts the mode shows.
    struct Disposicion
    {
        bool navegador = false; // the page of ArchivoWeb
        bool mensaje = false; // the message box
        bool comentario = false; // comment, its label and its position
    };
    Disposicion Muestra() const;

    // The addresses the lookup gave: one shows in "Para", several give
    // "Seleccion Multiple"; none empties "Para" and keeps the former list.
    void EligeDestinatarios(const QStringList &elegidos);
    // Appends the chosen files to the attachments, in order.
    void AgregaAdjuntos(const QStringList &rutas);

    // The outcome of a send, for the window to show.
    struct Resultado
    {
        bool enviado = false; // at least one message went out and nothing failed
        QStringList estados; // status lines
        QString aviso; // a message box: its text, title and icon
        QString tituloAviso;
        int iconoAviso = 0;
        QStringList enviados; // the recipients reached, in order
        QStringList noEnviados;
        bool cerrar = false; // the window closes (shown for confirmation, sent)
    };
    // Sends one message to each recipient from the account; the pictures of
    // the shown page go in by Content-ID. Whatever the outcome, EnvioManual
    // is false afterwards; the recipients not reached are named.
    Resultado Envia(const QStringList &imagenes = {});

    // The account a send leaves from (tests replace the server's trust).
    std::function<CuentaSmtp(const CuentaRemitente &)> CuentaSmtpDe = CuentaDeEnvio;
};

// The sources of the pictures of an HTML page, as absolute URLs ("file:///"
// for the page's own files), in document order.
QStringList ImagenesDePagina(const QString &archivoHtml);

// Why the page at `archivoHtml` is not to be shown, in Spanish ("No se puede
// mostrar la página …: en su lugar hay una tubería (FIFO), no un archivo."),
// looked at before anything opens it: a pipe would keep the window waiting
// for a writer, a device may never end, and a file larger than a reader
// takes would fill the memory. Empty when it may be shown (a regular file,
// or nothing there, which shows an empty page).
QString CausaPaginaNoMostrada(const QString &archivoHtml);

} // namespace tarvisol::correo
