#include "platform/correo/ClienteSmtp.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QRegularExpression>
#include <QUuid>

#include <curl/curl.h>

#include <list>
#include <memory>
#include <mutex>

namespace tarvisol::correo {

namespace {

void iniciaCurl()
{
    static std::once_flag una;
    std::call_once(una, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Lista
{
    Lista() = default;
    Lista(const Lista &) = delete;
    Lista &operator=(const Lista &) = delete;
    curl_slist *lista = nullptr;
    ~Lista() { curl_slist_free_all(lista); }
    void agrega(const QByteArray &linea) { lista = curl_slist_append(lista, linea.constData()); }
};

bool esAscii(const QString &t)
{
    for (const QChar c : t) {
        if (c.unicode() > 126 || (c.unicode() < 32 && c != QLatin1Char('\t')))
            return false;
    }
    return true;
}

QByteArray palabraCodificada(const QString &t)
{
    return "=?UTF-8?B?" + t.toUtf8().toBase64() + "?=";
}

FalloEnvio falloDe(CURLcode codigo)
{
    switch (codigo) {
    case CURLE_OK:
        return FalloEnvio::Ninguno;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_URL_MALFORMAT:
    case CURLE_GOT_NOTHING:
        return FalloEnvio::Conexion;
    case CURLE_LOGIN_DENIED:
        return FalloEnvio::Autenticacion;
    case CURLE_USE_SSL_FAILED:
        return FalloEnvio::SinCifrado;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CONNECT_ERROR:
        return FalloEnvio::Certificado;
    case CURLE_READ_ERROR:
        return FalloEnvio::Archivo;
    default:
        return FalloEnvio::Otro;
    }
}

} // namespace

Seguridad SeguridadPara(bool ssl, int puerto, bool conLogin)
{
    if (ssl)
        return puerto == 465 ? Seguridad::TlsImplicito : Seguridad::StartTls;
    return conLogin ? Seguridad::StartTls : Seguridad::StartTlsSiHay;
}

QString Direccion(const QString &texto)
{
    const int abre = texto.lastIndexOf(QLatin1Char('<'));
    const int cierra = texto.lastIndexOf(QLatin1Char('>'));
    QString d = abre >= 0 && cierra > abre ? texto.mid(abre + 1, cierra - abre - 1) : texto;
    // No blank nor line break belongs to an address (nor gets into a header).
    static const QRegularExpression blancos(QStringLiteral("\\s+"));
    return d.remove(blancos);
}

QStringList Direcciones(const QString &texto)
{
    QStringList r;
    for (const QString &d : texto.split(QRegularExpression(QStringLiteral("[;,]")), Qt::SkipEmptyParts)) {
        if (!d.trimmed().isEmpty())
            r << Direccion(d);
    }
    return r;
}

QByteArray CodificaEncabezado(const QString &texto, bool esDireccion)
{
    const QString t = texto.trimmed();
    if (esDireccion) {
        const int abre = t.lastIndexOf(QLatin1Char('<'));
        if (abre > 0) {
            const QString nombre = t.left(abre).trimmed();
            const QByteArray direccion = "<" + Direccion(t).toUtf8() + ">";
            if (nombre.isEmpty())
                return direccion;
            if (esAscii(nombre))
                return "\"" + nombre.toUtf8().replace('"', "'") + "\" " + direccion;
            return palabraCodificada(nombre) + " " + direccion;
        }
    }
    if (esAscii(t))
        return t.toUtf8();
    return palabraCodificada(t);
}

ResultadoEnvio Envia(const CuentaSmtp &cuenta, const MensajeCorreo &mensaje)
{
    ResultadoEnvio r;
    const QString de = Direccion(mensaje.de);
    const QStringList para = Direcciones(mensaje.para);
    if (de.isEmpty() || para.isEmpty()) {
        r.fallo = FalloEnvio::FaltanDatos;
        r.descripcion = de.isEmpty() ? QStringLiteral("Falta el remitente")
                                     : QStringLiteral("Falta el destinatario");
        return r;
    }
    // Files are read during the send: a missing one is told before anything
    // travels.
    QStringList archivos;
    for (const ImagenRelacionada &i : mensaje.imagenes)
        archivos << i.archivo;
    for (const QString &a : mensaje.adjuntos) {
        if (!a.trimmed().isEmpty())
            archivos << a;
    }
    for (const QString &a : std::as_const(archivos)) {
        if (!QFileInfo(a).isReadable()) {
            r.fallo = FalloEnvio::Archivo;
            r.descripcion = QStringLiteral("No se puede leer el archivo ") + a;
            return r;
        }
    }

    const Seguridad seguridad = cuenta.seguridad;
    const bool cifrada
        = seguridad == Seguridad::TlsImplicito || seguridad == Seguridad::StartTls;
    if (!cuenta.usuario.isEmpty() && !cifrada) {
        r.fallo = FalloEnvio::SinCifrado;
        r.descripcion = QStringLiteral("La cuenta inicia sesión sin cifrar la conexión");
        return r;
    }

    iniciaCurl();
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl) {
        r.fallo = FalloEnvio::Otro;
        r.descripcion = QStringLiteral("No se pudo iniciar el envío");
        return r;
    }
    CURL *c = curl.get();
    const QByteArray url = (seguridad == Seguridad::TlsImplicito ? "smtps://" : "smtp://")
        + cuenta.servidor.trimmed().toUtf8() + ":" + QByteArray::number(cuenta.puerto);
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    if (seguridad == Seguridad::StartTls)
        curl_easy_setopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    else if (seguridad == Seguridad::StartTlsSiHay)
        curl_easy_setopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_TRY));
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    const QByteArray ca = cuenta.certificadosCA.toLocal8Bit();
    if (!ca.isEmpty())
        curl_easy_setopt(c, CURLOPT_CAINFO, ca.constData());
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, long(qMax(1, cuenta.esperaConexion)));
    const QByteArray usuario = cuenta.usuario.toUtf8();
    const QByteArray clave = cuenta.clave.toUtf8();
    if (!usuario.isEmpty()) {
        curl_easy_setopt(c, CURLOPT_USERNAME, usuario.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, clave.constData());
    }
    const QByteArray remitente = "<" + de.toUtf8() + ">";
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, remitente.constData());
    Lista destinatarios;
    for (const QString &d : para)
        destinatarios.agrega("<" + d.toUtf8() + ">");
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, destinatarios.lista);

    Lista encabezados;
    encabezados.agrega("Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toLatin1());
    encabezados.agrega("From: " + CodificaEncabezado(mensaje.de, true));
    encabezados.agrega("To: " + para.join(QStringLiteral(", ")).toUtf8());
    encabezados.agrega("Subject: " + CodificaEncabezado(mensaje.asunto));
    encabezados.agrega("Message-ID: <" + QUuid::createUuid().toByteArray(QUuid::WithoutBraces)
        + "@" + de.section(QLatin1Char('@'), 1).toUtf8() + ">");
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, encabezados.lista);

    // mixed { related { HTML body, pictures by Content-ID }, attachments }
    std::unique_ptr<curl_mime, decltype(&curl_mime_free)> mezcla(curl_mime_init(c), curl_mime_free);
    curl_mime *relacionada = curl_mime_init(c);
    curl_mimepart *cuerpo = curl_mime_addpart(relacionada);
    const QByteArray html = mensaje.html.toUtf8();
    curl_mime_data(cuerpo, html.constData(), size_t(html.size()));
    curl_mime_type(cuerpo, "text/html; charset=utf-8");
    curl_mime_encoder(cuerpo, "quoted-printable");
    const QMimeDatabase tipos;
    std::list<Lista> encabezadosImagen;
    for (const ImagenRelacionada &i : mensaje.imagenes) {
        curl_mimepart *p = curl_mime_addpart(relacionada);
        curl_mime_filedata(p, QFile::encodeName(i.archivo).constData());
        curl_mime_type(p, tipos.mimeTypeForFile(i.archivo).name().toLatin1().constData());
        curl_mime_encoder(p, "base64");
        // Shown in the body, not listed as an attachment, under its name.
        encabezadosImagen.emplace_back();
        encabezadosImagen.back().agrega("Content-ID: <" + Direccion(i.contentId).toUtf8() + ">");
        encabezadosImagen.back().agrega("Content-Disposition: inline; filename=\""
            + Direccion(i.nombre).toUtf8().replace('"', "'") + "\"");
        curl_mime_headers(p, encabezadosImagen.back().lista, 0);
    }
    curl_mimepart *parte = curl_mime_addpart(mezcla.get());
    curl_mime_subparts(parte, relacionada);
    curl_mime_type(parte, "multipart/related");
    for (const QString &a : mensaje.adjuntos) {
        if (a.trimmed().isEmpty())
            continue;
        curl_mimepart *p = curl_mime_addpart(mezcla.get());
        curl_mime_filedata(p, QFile::encodeName(a).constData());
        curl_mime_filename(p, QFileInfo(a).fileName().toUtf8().constData());
        curl_mime_type(p, tipos.mimeTypeForFile(a).name().toLatin1().constData());
        curl_mime_encoder(p, "base64");
    }
    curl_easy_setopt(c, CURLOPT_MIMEPOST, mezcla.get());

    char error[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
    const CURLcode codigo = curl_easy_perform(c);
    r.fallo = falloDe(codigo);
    if (!r.ok())
        r.descripcion = QString::fromUtf8(error[0] ? error : curl_easy_strerror(codigo));
    return r;
}

} // namespace tarvisol::correo
