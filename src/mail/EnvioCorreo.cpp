/*
 * Composes the messages of a mailing, sends them and records the ones that went out. EnviaATodos
 * works out the recipients and, for each, has ArmaMensaje build a message that goes to Envia with
 * the account; a success is stored by RegistrarEnvio and a failure is put to the caller's
 * callback. CuerpoHtml joins comment, message and footer, and ArmaMensaje draws both the HTML and
 * the plain version from it. CuentaPorTipo and the password functions prepare what the connection
 * needs, and AvisoDeFallo words a failed result for the user.
 */
#include "mail/EnvioCorreo.h"

#include "platform/core/ClsUtilidades.h"
#include "platform/core/ErrObject.h"
#include "platform/database/ClsBaseDatos.h"
#include "platform/database/DesenlaceGuardado.h"
#include "platform/database/EscriturasSueltas.h"
#include "platform/llavero/Llavero.h"
#include "platform/widgets/Avisos.h"
#include "session/Ayudantes.h"
#include "session/ErrorDeBase.h"
#include "session/ModGlobal.h"

#include <QUrl>

namespace tarvisol::correo {

namespace {

// Text in the recipient field that stands for the list in `destinatarios`; EnviaATodos compares it
// without regard to case.
constexpr const char *SeleccionMultiple = "Seleccion Multiple";

// Accepts only the ASCII digits and letters, so the two characters after a "%" are sure to convert
// in base 16.
bool esHexa(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
        || (c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f'));
}

} // namespace

// The type picks the server and a default port. "Gmail" with a blank port gives smtp.gmail.com and
// 465, and "Otro" gives the typed server and 25. An unknown type leaves the server empty and, with
// a blank port, the port at 0; AvisoDeFallo has a text for an account without a server.
CuentaSmtp CuentaPorTipo(const QString &tipoServidor, const QString &servidorOtro,
    const QString &puerto, const QString &usuario, const QString &clave)
{
    CuentaSmtp c;
    c.usuario = usuario;
    c.clave = clave;
    const QString tipo = tipoServidor.trimmed();
    QString porDefecto;
    if (tipo.compare(QLatin1String("Hotmail"), Qt::CaseInsensitive) == 0) {
        c.servidor = QStringLiteral("smtp-mail.outlook.com");
        porDefecto = QStringLiteral("25");
    } else if (tipo.compare(QLatin1String("Gmail"), Qt::CaseInsensitive) == 0) {
        c.servidor = QStringLiteral("smtp.gmail.com");
        porDefecto = QStringLiteral("465");
    } else if (tipo.compare(QLatin1String("Otro"), Qt::CaseInsensitive) == 0) {
        c.servidor = servidorOtro.trimmed();
        porDefecto = QStringLiteral("25");
    }
    // A port that was filled in wins over the default, also for Gmail and Hotmail. Text that is
    // not a number becomes 0 in the conversion below.
    const QString p = puerto.trimmed().isEmpty() ? porDefecto : puerto.trimmed();
    c.puerto = p.toInt();
    const bool ssl = tipo.compare(QLatin1String("Hotmail"), Qt::CaseInsensitive) == 0
        || tipo.compare(QLatin1String("Gmail"), Qt::CaseInsensitive) == 0;
    // The security depends on the final port, so it is worked out last. The third argument is true
    // only when user and password are both present.
    c.seguridad = SeguridadPara(ssl, c.puerto, !usuario.isEmpty() && !clave.isEmpty());
    return c;
}

// The environment variable wins over the keychain, for whatever server and address are asked.
// Unset and empty count the same, and both go on to the keychain.
QString ClaveCorreo(const QString &servidor, const QString &direccion)
{
    const QString entorno = qEnvironmentVariable("TARVISOL_CLAVE_CORREO");
    if (!entorno.isEmpty())
        return entorno;
    return LeeLlaveroCorreo(servidor, direccion);
}

// The entry's key is server, "|" and address, trimmed and in lower case, so " SMTP.Gmail.com" and
// "smtp.gmail.com" find the same password.
QString LeeLlaveroCorreo(const QString &servidor, const QString &direccion)
{
    return tarvisol::Llavero::Lee(QStringLiteral("tarvisol-correo"),
        servidor.trimmed().toLower() + QLatin1Char('|') + direccion.trimmed().toLower());
}

// Must build the key exactly as LeeLlaveroCorreo does, or a stored password would not be found
// again. While the environment variable is set, ClaveCorreo keeps returning that one and not what
// is saved here.
bool GuardaClaveCorreo(const QString &servidor, const QString &direccion, const QString &clave)
{
    return tarvisol::Llavero::Graba(QStringLiteral("tarvisol-correo"),
        servidor.trimmed().toLower() + QLatin1Char('|') + direccion.trimmed().toLower(), clave);
}

// Escaping comes before the breaks are put in; the other way round the <BR> tags would be escaped
// too. Only the carriage return becomes a break: "a\r\nb" gives "a<BR>" followed by the line feed
// and "b", and HTML reads that line feed as a blank.
QString TextoAHtml(const QString &texto)
{
    return QStringLiteral("<HTML><BODY>")
        + texto.toHtmlEscaped().replace(QLatin1Char('\r'), QStringLiteral("<BR>"))
        + QStringLiteral("</BODY></HTML>");
}

QString ComentarioHtml(const QString &comentario)
{
    // A blank stays a blank; only the blanks HTML would fold (a second one in
    // a row, one at the start of a line) become hard ones, so the layout
    // typed survives and the text still wraps.
    QString r;
    // Starts as true so that a blank opening the text counts as one at the start of a line. For "a
    // b" the first blank stays as it is and the second becomes &nbsp;.
    bool trasBlanco = true;
    for (const QChar c : comentario.toHtmlEscaped()) {
        if (c == QLatin1Char(' ')) {
            r += trasBlanco ? QStringLiteral("&nbsp;") : QStringLiteral(" ");
            trasBlanco = true;
        } else {
            r += c;
            trasBlanco = c == QLatin1Char('\n');
        }
    }
    // Line ends are replaced only after the loop, which needs the line feed to know where a line
    // starts. Only the pair of carriage return and line feed becomes a break.
    return r.replace(QStringLiteral("\r\n"), QStringLiteral("<br />"));
}

QString Pie()
{
    return QStringLiteral("<style type=\"text/css\">.style1 {text-align: center;color: #FFFFFF;}"
                          ".style2 {background-color: #C0C0C0;}</style>"
                          "<br /><br /><br /><br /><br /><br />"
                          "<table style=\"width: 100%\" class=\"style2\"><tr>"
                          "<td class=\"style1\"><strong>Tarvisol</strong></td></tr></table>");
}

// Decodes a percent-encoded name and makes it fit for a file: "informe%20mayo.png" gives
// "informe_mayo.png". With `forzar`, a "+" counts as a blank as well.
QString GetStringFile(const QString &valor, bool forzar)
{
    QString t = valor;
    // Done before the decoding, so a real plus written as "%2B" is not taken for a blank.
    if (forzar)
        t.replace(QLatin1Char('+'), QLatin1Char(' '));
    QByteArray bytes;
    for (int i = 0; i < t.size(); ++i) {
        const QChar c = t.at(i);
        // A "%" without two hexadecimal digits after it is kept as an ordinary character, so
        // "100%" passes unchanged; the length test keeps the look ahead inside the text.
        if (c == QLatin1Char('%') && i + 2 < t.size() && esHexa(t.at(i + 1))
            && esHexa(t.at(i + 2))) {
            // Bytes are collected, not characters, because one letter may take several escapes:
            // "%C3%B1" is a single "ñ" in UTF-8.
            bytes += char(t.mid(i + 1, 2).toInt(nullptr, 16));
            i += 2;
            continue;
        }
        bytes += QString(c).toUtf8();
    }
    // The decoded bytes are UTF-8 when they read as such, else Latin-1.
    QString r = QString::fromUtf8(bytes);
    // A replacement character shows that the bytes were not valid UTF-8. "%F1" alone ends up here
    // and reads as "ñ" in Latin-1.
    if (r.contains(QChar::ReplacementCharacter))
        r = QString::fromLatin1(bytes);
    // NombreArchivoUrl cuts the name before it is decoded, so a slash written as "%2F" appears
    // only now and leaves here as a backslash.
    r.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return r.replace(QLatin1Char(' '), QLatin1Char('_'));
}

// Gives an empty name when the address has no slash or ends in one; ArmaMensaje skips such
// pictures.
QString NombreArchivoUrl(const QString &url)
{
    const int barra = url.lastIndexOf(QLatin1Char('/'));
    if (barra < 0)
        return QString();
    return GetStringFile(url.mid(barra + 1), true);
}

QString CuerpoHtml(const DatosEnvio &d)
{
    const QString comentario = ComentarioHtml(d.comentario);
    QString cuerpo;
    // A message typed by hand is plain text and has to be escaped and wrapped as a page. Otherwise
    // `mensaje` is already HTML and goes in as it stands. The comment is escaped in both cases.
    if (d.envioManual) {
        const QString mensaje = TextoAHtml(d.mensaje);
        cuerpo = d.comentarioArriba ? comentario + QStringLiteral("\r\n") + mensaje
                                    : mensaje + QStringLiteral("\r\n") + comentario;
    } else {
        cuerpo = d.comentarioArriba ? comentario + QStringLiteral("<br /><br />") + d.mensaje
                                    : d.mensaje + QStringLiteral("<br /><br />") + comentario;
    }
    return cuerpo + QStringLiteral("<BR /><BR /><BR />") + Pie();
}

MensajeCorreo ArmaMensaje(const DatosEnvio &d, const QString &para)
{
    MensajeCorreo m;
    m.para = para;
    // Without a mail account the sender is the window's own field; with one, the account's address
    // is used, with the sender's name in front when there is one.
    if (d.usuarioCorreo.isEmpty()) {
        m.de = d.de;
    } else if (d.nombreRemitente.trimmed().isEmpty()) {
        m.de = d.usuarioCorreo;
    } else {
        // The name quoted, so that a comma in it does not split the sender.
        QString nombre = d.nombreRemitente.simplified();
        // Backslashes are doubled first; after the quotes, the ones just added would be doubled as
        // well. The name Ventas "Sur" becomes Ventas \"Sur\".
        nombre.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
            .replace(QLatin1Char('"'), QStringLiteral("\\\""));
        m.de = QLatin1Char('"') + nombre + QStringLiteral("\" <") + d.usuarioCorreo
            + QLatin1Char('>');
    }
    m.asunto = d.asunto;
    m.html = CuerpoHtml(d);
    for (int j = 0; j < d.imagenes.size(); ++j) {
        const QString &fuente = d.imagenes.at(j);
        // Only pictures from local files are embedded; a picture with another kind of address
        // keeps its link in the page.
        if (!fuente.startsWith(QLatin1String("file:///"), Qt::CaseInsensitive))
            continue;
        const QString nombre = NombreArchivoUrl(fuente);
        if (nombre.isEmpty())
            continue;
        ImagenRelacionada i;
        // The file is opened by its real path, taken from the untouched address; the cleaned name
        // serves only as a label and may differ from the one on disk.
        i.archivo = QUrl(fuente).toLocalFile();
        i.nombre = nombre;
        // The position in the list keeps apart pictures of the same name from different folders:
        // logo.png at 0 and at 2 become logo.png0 and logo.png2.
        i.contentId = nombre + QString::number(j);
        // The page names the picture by its file; the message by its part.
        m.html.replace(fuente, QStringLiteral("cid:") + i.contentId);
        m.imagenes << i;
    }
    if (!d.adjuntos.isEmpty())
        m.adjuntos = d.adjuntos.split(QLatin1Char(';'));
    // The dispatch puts the event's text both in the comment and in the
    // message, and the HTML body shows the two one after the other; the plain
    // version says it once, as the comment (whose line breaks the body
    // keeps). The message is the comment's text when it reads as it, as a
    // page or as the text it is: read as a page, a "<" or "&" of a plain
    // text is taken for markup.
    DatosEnvio plano = d;
    // Runs of blanks and line breaks are folded on both sides, so two texts that differ only in
    // layout count as the same.
    const QString comentarioPlano = TextoDeHtml(ComentarioHtml(d.comentario)).simplified();
    // With an empty comment the message is left in, since there is no other copy of it to stand
    // for it.
    if (!comentarioPlano.isEmpty()
        && (d.mensaje.simplified() == d.comentario.simplified()
            || TextoDeHtml(d.envioManual ? TextoAHtml(d.mensaje) : d.mensaje).simplified()
                == comentarioPlano))
        plano.mensaje.clear();
    // Built from the reduced copy, so the HTML body keeps both texts and only the plain version
    // drops the repeated one.
    m.texto = TextoDeHtml(CuerpoHtml(plano));
    return m;
}

// The record keeps the texts as typed, without escaping or footer, and puts the comment first
// whatever `comentarioArriba` says.
QString MensajeRegistrado(const DatosEnvio &d)
{
    return d.comentario + QStringLiteral("\r\n\r\n\r\n") + d.mensaje;
}

// Chooses text and title by the kind of failure. The server's reply is added in the cases where it
// helps to explain a refusal, and only when there is one. A new kind without a case of its own
// gets the general text at the end, with the result's description.
AvisoFallo AvisoDeFallo(const ResultadoEnvio &r)
{
    const QString titulo = QStringLiteral("Error al enviar correo");
    const QString servidor = r.servidor.isEmpty() ? QStringLiteral("(sin nombre)") : r.servidor;
    const QString enPuerto = QStringLiteral("%1 (puerto %2)").arg(servidor).arg(r.puerto);
    const QString respuesta = r.respuesta.isEmpty()
        ? QString()
        : QStringLiteral("\r\nRespuesta del servidor: ") + r.respuesta;
    const QString verifiquePuerto = QStringLiteral(
        "Verifique el servidor y el puerto de la cuenta (\"eMail_OtroServer\", "
        "\"email_puerto\"): el puerto 465 cifra desde el inicio; el 587 y el 25 usan STARTTLS.");
    switch (r.fallo) {
    case FalloEnvio::Ninguno:
        return {};
    case FalloEnvio::Conexion:
        // A name that does not resolve: a workstation without network and a
        // mistyped server look the same from here.
        return { QStringLiteral(" No hay conexión a internet. Proceso cancelado.\r\n\r\nNo se "
                                "encontró el servidor de correo %1. Verifique la conexión a "
                                "internet de este equipo y el nombre del servidor de la cuenta "
                                "(\"eMail_OtroServer\").")
                     .arg(servidor),
            titulo };
    case FalloEnvio::Rechazada:
        return { QStringLiteral("El servidor de correo %1 rechazó la conexión: no hay un "
                                "servidor de correo atendiendo en ese puerto.\r\n\r\n")
                         .arg(enPuerto)
                + verifiquePuerto,
            titulo };
    case FalloEnvio::Tiempo:
        return { QStringLiteral("El servidor de correo %1 no respondió a tiempo.\r\n\r\nVerifique "
                                "que el servidor esté en marcha, la conexión a internet y el "
                                "puerto de la cuenta (\"email_puerto\").")
                     .arg(enPuerto),
            titulo };
    // The longer explanation appears only when the server is empty, which is how CuentaPorTipo
    // leaves an unknown type, or "Otro" with a blank server name.
    case FalloEnvio::FaltanDatos:
        return { QStringLiteral("Faltan Datos. Verifique su Configuracion")
                + (r.servidor.isEmpty()
                        ? QStringLiteral("\r\n\r\nLa cuenta de correo no tiene servidor: "
                                         "\"email_server\" debe ser Gmail, Hotmail u Otro, y "
                                         "con Otro, \"eMail_OtroServer\" el nombre del servidor.")
                        : QString()),
            titulo };
    case FalloEnvio::DireccionInvalida:
        return { QStringLiteral("\"%1\" no es una dirección de correo válida.\r\n\r\nVerifique "
                                "el remitente y los destinatarios: cada uno como "
                                "nombre@dominio o Nombre <nombre@dominio>, separados por \";\" "
                                "o \",\"; un nombre con comas va entre comillas.")
                     .arg(r.direccion),
            titulo };
    // Differs from Autenticacion in that no password was found to try, so the text lists the
    // places where one can be entered.
    case FalloEnvio::SinClave:
        return { QStringLiteral("La dirección de correo y/o la contraseña\r\nno son correctas."
                                "\r\n\r\nEl servidor de correo %1 pide iniciar sesión y no se "
                                "encontró la contraseña de la cuenta de correo %2. Ingrésela en "
                                "la configuración (\"email_password\", o en el usuario), en el "
                                "llavero del escritorio (servicio \"tarvisol-correo\") o en la "
                                "variable de entorno TARVISOL_CLAVE_CORREO.")
                         .arg(servidor, r.direccion)
                + respuesta,
            QStringLiteral(" No se envió el correo ") };
    case FalloEnvio::Autenticacion:
        return { QStringLiteral("La dirección de correo y/o la contraseña\r\nno son correctas."
                                "\r\n\r\nEl servidor de correo %1 rechazó el inicio de sesión.")
                         .arg(servidor)
                + respuesta,
            QStringLiteral(" No se envió el correo ") };
    // Here the server does not offer encryption at all; Cifrado, further down, is for an encrypted
    // connection that could not be set up.
    case FalloEnvio::SinCifrado:
        return { QStringLiteral("El servidor de correo %1 no ofrece una conexión cifrada "
                                "(STARTTLS), y la contraseña no se envía sin cifrar.\r\n\r\n")
                         .arg(enPuerto)
                + verifiquePuerto,
            titulo };
    // The reason is worded first and then placed in the sentence. The inner switch has no default,
    // so a new reason needs its own case or the sentence ends without one.
    case FalloEnvio::Certificado: {
        QString motivo;
        switch (r.motivoCertificado) {
        case MotivoCertificado::Autofirmado:
            motivo = QStringLiteral("está firmado por el mismo servidor");
            break;
        case MotivoCertificado::EmisorDesconocido:
            motivo = QStringLiteral("lo firmó una autoridad que este equipo no reconoce");
            break;
        case MotivoCertificado::Vencido:
            motivo = QStringLiteral("está vencido");
            break;
        case MotivoCertificado::NoVigente:
            motivo = QStringLiteral("todavía no es válido; verifique la fecha de este equipo");
            break;
        case MotivoCertificado::OtroNombre:
            motivo = QStringLiteral("corresponde a otro nombre de servidor");
            break;
        case MotivoCertificado::Desconocido:
            motivo = QStringLiteral("no se pudo verificar");
            break;
        }
        return { QStringLiteral("El certificado del servidor de correo %1 no es de confianza: "
                                "%2.\r\n\r\nVerifique el nombre del servidor de la cuenta; si es "
                                "el correcto, su certificado debe estar firmado por una "
                                "autoridad que este equipo reconozca.")
                     .arg(servidor, motivo),
            titulo };
    }
    case FalloEnvio::Cifrado:
        return { QStringLiteral("No se pudo establecer la conexión cifrada con el servidor de "
                                "correo %1.\r\n\r\n")
                         .arg(enPuerto)
                + verifiquePuerto,
            titulo };
    case FalloEnvio::Destinatario:
        return { QStringLiteral("El servidor de correo %1 rechazó el destinatario %2.")
                         .arg(servidor, r.direccion)
                + respuesta + QStringLiteral("\r\n\r\nVerifique la dirección del destinatario."),
            QStringLiteral(" No se envió el correo ") };
    case FalloEnvio::Remitente:
        return { QStringLiteral("El servidor de correo %1 rechazó el remitente %2.")
                         .arg(servidor, r.direccion)
                + respuesta
                + QStringLiteral("\r\n\r\nVerifique que la dirección de la cuenta "
                                 "(\"email_usuario\") sea la que el servidor permite enviar."),
            QStringLiteral(" No se envió el correo ") };
    // The description is the whole text: neither the server nor its reply is mentioned.
    case FalloEnvio::Archivo:
        return { r.descripcion, QStringLiteral(" No se envió el correo. ") };
    default:
        return { QStringLiteral("No se pudo enviar el correo por el servidor %1.").arg(enPuerto)
                + respuesta + QStringLiteral("\r\nDetalle: ") + r.descripcion,
            QStringLiteral(" No se envió el correo. ") };
    }
}

ResultadoEnvios EnviaATodos(const CuentaSmtp &cuenta, const DatosEnvio &datos,
    const std::function<bool(const QString &, const ResultadoEnvio &)> &alFallar)
{
    QStringList destinos;
    QString para = datos.para.trimmed();
    // A multiple selection gives one message per address, and blank entries are dropped; if
    // nothing remains, nothing is sent.
    if (para.compare(QLatin1String(SeleccionMultiple), Qt::CaseInsensitive) == 0) {
        for (const QString &d : datos.destinatarios) {
            if (!d.trimmed().isEmpty())
                destinos << d.trimmed();
        }
    } else {
        if (para.endsWith(QLatin1Char(';')))
            para.chop(1);
        // Outside a multiple selection there is a single message for the whole field: "a;b;" loses
        // its last semicolon and goes out once, to "a;b".
        destinos << para.trimmed();
    }
    ResultadoEnvios r;
    for (int i = 0; i < destinos.size(); ++i) {
        const QString &d = destinos.at(i);
        // The message is composed again for each destination, so it carries only that recipient's
        // entry.
        const ResultadoEnvio e = Envia(cuenta, ArmaMensaje(datos, d));
        if (e.ok()) {
            r.enviados << d;
            // Recorded right after each success, so a later failure does not lose the record. The
            // result is not used: the mail has gone out, and counts as sent even if the record
            // could not be stored.
            RegistrarEnvio(datos, d, false, QString(), QString());
            continue;
        }
        r.noEnviados << d;
        // Only the first failure is kept for the caller; later ones reach just the callback.
        if (r.primerFallo.ok())
            r.primerFallo = e;
        // The callback answers true to go on with the rest. Without a callback the mailing stops
        // at the first failure.
        if (!alFallar || !alFallar(d, e)) {
            // Those not yet tried count as not sent. With three destinations, a failure at the
            // second and a false answer, `enviados` holds the first and `noEnviados` the second
            // and third.
            r.noEnviados << destinos.mid(i + 1);
            break;
        }
    }
    return r;
}

bool RegistrarEnvio(const DatosEnvio &d, const QString &para, bool hayError,
    const QString &textoError, const QString &codigoActivador)
{
    tarvisol::db::ClsBaseDatos &base = ModGlobal::BaseDatos();
    // The window's texts as they stand: an empty one is an empty text, not Null.
    using tarvisol::ClsUtilidades::TextoNoNulo;
    // The order must match the columns of the INSERT below, fourteen of each. The list is made
    // once, outside the retried step, so a second attempt stores the same texts and the same
    // server time. Status is "OK" or the error's text.
    const QVariantList valores { TextoNoNulo(d.de), TextoNoNulo(para), TextoNoNulo(d.asunto),
        TextoNoNulo(MensajeRegistrado(d)), TextoNoNulo(d.adjuntos), TextoNoNulo(codigoActivador),
        ModGlobal::ObtieneFechaServidor(), TextoNoNulo(ModGlobal::UsuarioSesion), TextoNoNulo(d.tc),
        TextoNoNulo(d.idComprobante), hayError ? TextoNoNulo(textoError) : QStringLiteral("OK"),
        TextoNoNulo(d.cuenta), TextoNoNulo(d.usuarioCorreo), QStringLiteral("E") };
    const QString que = QStringLiteral("el registro del correo enviado a ") + para.trimmed();
    // A transaction of its own: a lost answer is asked after, and Retry
    // stores the record again only when the server says it was not kept.
    return ModGlobal::ReintentaGuardado(
               base, que,
               [&] {
                   return tarvisol::db::EjecutarEnTransaccion(base,
                       QStringLiteral("INSERT INTO V_MA_EMAILMOV (De, Para, Asunto, Mensaje, "
                                      "Adjunto, CodigoActivador, FechaHora, Usuario, TC, "
                                      "IdComprobante, Status, Cuenta, CuentaEmail, Tipo) "
                                      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                       valores);
               },
               18, QStringLiteral("RegistrarEnvio"))
        == 0;
}

bool ActualizaContestado(const QString &usuario, const QString &uidl)
{
    // With no identifier there is no received mail to mark, which counts as success; running the
    // update would touch any rows whose UIDL is an empty text.
    if (uidl.isEmpty())
        return true;
    tarvisol::db::ClsBaseDatos &base = ModGlobal::BaseDatos();
    const bool ok = tarvisol::db::EjecutarEnTransaccion(base,
        QStringLiteral("UPDATE V_MA_EMAILMOV SET Status = 'HTML', "
                       "ContestadoPor = ? WHERE UIDL = ?"),
        { usuario.trimmed(), uidl });
    // The name tells the user which change is in doubt. It is given before the errors are cleared
    // below.
    if (!ok)
        tarvisol::db::NombraGuardadoPendiente(
            base, QStringLiteral("la marca de contestado del correo ") + uidl);
    // The errors are cleared on success and on failure alike; the outcome was already taken into
    // `ok`, so the caller learns it from the return value.
    base.Conexion().Errors.Clear();
    return ok;
}

} // namespace tarvisol::correo
