/*
 * Holds the state of the send window and carries out a send without touching a widget. The
 * opener's variables are set first, Carga then loads the account, and Envia copies the fields into
 * a DatosEnvio, passes it to EnviaATodos and turns the outcome into status lines, a message box
 * and a close flag. The free functions serve the HTML page shown in the window: one lists the
 * pictures that go with the message, the other explains why a page must not be opened.
 */
#include "mail/FormularioEnvio.h"

#include "platform/sistema/ArchivoEntero.h"
#include "platform/widgets/Avisos.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

namespace tarvisol::correo {

void FormularioEnvio::Carga(const QString &usuarioSesion)
{
    CuentaCorreo = CargarCuentaCorreo(usuarioSesion, nullptr, Llavero);
    // The blank element 0 counts in the size: 1 means nobody chosen, 2 one address. Envia relies
    // on this.
    Destinatarios = QStringList { QString() };
}

FormularioEnvio::Disposicion FormularioEnvio::Muestra() const
{
    Disposicion d;
    // EnvioManual wins over MostrarAntes: with both set, the message box shows and the page does
    // not.
    d.navegador = MostrarAntes && !EnvioManual;
    d.mensaje = EnvioManual;
    d.comentario = !EnvioManual;
    return d;
}

void FormularioEnvio::EligeDestinatarios(const QStringList &elegidos)
{
    if (elegidos.isEmpty()) {
        Para.clear();
        return;
    }
    Destinatarios = QStringList { QString() } + elegidos;
    // With several addresses "Para" holds a marker, not an address; EnviaATodos recognises this
    // exact text and then takes the addresses from Destinatarios.
    Para = elegidos.size() == 1 ? elegidos.first() : QStringLiteral("Seleccion Multiple");
}

void FormularioEnvio::AgregaAdjuntos(const QStringList &rutas)
{
    for (const QString &r : rutas)
        Adjunto = Adjunto.isEmpty() ? r : Adjunto + QLatin1Char(';') + r;
}

FormularioEnvio::Resultado FormularioEnvio::Envia(const QStringList &imagenes)
{
    Resultado r;
    if (Para.trimmed().isEmpty()) {
        r.aviso = QStringLiteral("Debe informar la cuenta del destinatario");
        r.tituloAviso = QStringLiteral("Aviso al Operador");
        r.iconoAviso = vb::vbCritical;
        return r;
    }
    // One trailing separator is dropped and the result goes back to Para, so the window shows it
    // too: "ana; " becomes "ana".
    QString para = Para.trimmed();
    if (para.endsWith(QLatin1Char(';'))) {
        para.chop(1);
        Para = para;
    }
    DatosEnvio d;
    d.de = De;
    d.para = Para;
    d.destinatarios = Destinatarios;
    d.asunto = Asunto;
    d.mensaje = Mensaje;
    d.comentario = Comentario;
    d.comentarioArriba = ComentarioArriba;
    d.envioManual = EnvioManual;
    d.adjuntos = Adjunto;
    d.imagenes = imagenes;
    d.nombreRemitente = CuentaCorreo.nombreRemitente.trimmed();
    d.usuarioCorreo = CuentaCorreo.usuarioCorreo.trimmed();
    d.tc = TC;
    d.idComprobante = IdComprobante;
    d.cuenta = Cuenta;

    // A failure stops the round: the user sees why and who was not reached.
    const ResultadoEnvios e = EnviaATodos(CuentaSmtpDe(CuentaCorreo), d, {});
    // Placed before the failure return below, so a round that failed resets it as well.
    EnvioManual = false;
    // The status line tells the last message tried: a round that failed at
    // a later address ends with that failure, not with "sent".
    r.enviados = e.enviados;
    if (!e.enviados.isEmpty() && e.noEnviados.isEmpty())
        r.estados << QStringLiteral("Mensaje enviado!");
    r.noEnviados = e.noEnviados;
    if (!e.noEnviados.isEmpty()) {
        const AvisoFallo a = AvisoDeFallo(e.primerFallo);
        r.aviso = a.texto + QStringLiteral("\r\n\r\nNo se envió a: ")
            + e.noEnviados.join(QStringLiteral(", "));
        r.tituloAviso = a.titulo;
        r.iconoAviso = vb::vbCritical;
        return r;
    }
    r.enviado = true;
    r.cerrar = MostrarAntes || !IdEvento.isEmpty();
    // The box is for a shown window without an event and at most one chosen address (size 2 with
    // the blank). Three chosen addresses give size 4 and no box.
    if (IdEvento.isEmpty() && Destinatarios.size() <= 2 && MostrarAntes) {
        r.aviso = QStringLiteral("Mensaje enviado correctamente");
        r.tituloAviso = QStringLiteral("Estado de envío");
        r.iconoAviso = vb::vbInformation;
    }
    return r;
}

QStringList ImagenesDePagina(const QString &archivoHtml)
{
    // A page that cannot be read (or is no file: a pipe is not waited
    // for) has no pictures to send.
    int error = 0;
    if (archivoHtml.isEmpty())
        return {};
    const QString html = QString::fromUtf8(sistema::LeeArchivo(archivoHtml, &error));
    if (error != 0)
        return {};
    // The three groups are the double-quoted, single-quoted and bare forms of src. One of them
    // matches and the others stay empty, so joining them below yields the source.
    static const QRegularExpression img(
        QStringLiteral("<img\\b[^>]*\\bsrc\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)'|([^\\s>]+))"),
        QRegularExpression::CaseInsensitiveOption);
    const QUrl base = QUrl::fromLocalFile(QFileInfo(archivoHtml).absoluteFilePath());
    QStringList r;
    for (auto it = img.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        const QString src = m.captured(1) + m.captured(2) + m.captured(3);
        // A local file as "file:///path", its name still encoded.
        r << base.resolved(QUrl(src)).toString(QUrl::FullyEncoded);
    }
    return r;
}

QString CausaPaginaNoMostrada(const QString &archivoHtml)
{
    int error = sistema::ErrorSiNoEsArchivo(archivoHtml);
    if (error == 0) {
        // The size is looked at after the kind of file has passed; a page of exactly the limit is
        // still accepted.
        const QFileInfo info(archivoHtml);
        if (info.exists() && info.size() > sistema::LimiteDeLectura)
            error = sistema::ErrorDemasiadoGrande;
    }
    if (error == 0)
        return {};
    return QStringLiteral("No se puede mostrar la página %1: %2.")
        .arg(QDir::toNativeSeparators(archivoHtml), sistema::CausaDeLectura(error));
}

} // namespace tarvisol::correo
