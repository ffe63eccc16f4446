#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

namespace prueba {

// An SMTP server on the loopback, in a thread of its own, that records the
// dialogue: plain, with STARTTLS, or TLS from the first byte, with a
// certificate of the test's own; it takes one login and every message.
class ServidorSmtp
{
public:
    struct Opciones
    {
        bool startTls = false; // offers STARTTLS
        bool tlsImplicito = false; // TLS from the first byte
        bool sinLogin = false; // offers no AUTH: a relay that takes mail without one
        QString certificado; // PEM files, for either TLS
        QString clavePrivada;
        QString usuario = QStringLiteral("ana@example.com");
        QString clave = QStringLiteral("secreta");
        QStringList rechazados; // recipients it refuses (550)
    };

    // What one connection did.
    struct Sesion
    {
        QStringList comandos; // each line the client sent, credentials masked
        bool tls = false; // the connection ended encrypted
        bool login = false; // an AUTH command came
        bool loginCifrado = false; // ... on an encrypted connection
        bool loginAceptado = false;
        QStringList destinatarios;
        QList<QByteArray> mensajes; // the DATA of each message
    };

    explicit ServidorSmtp(const Opciones &opciones);
    ~ServidorSmtp();
    ServidorSmtp(const ServidorSmtp &) = delete;
    ServidorSmtp &operator=(const ServidorSmtp &) = delete;

    quint16 puerto() const { return m_puerto; }
    QList<Sesion> sesiones() const;

    // Makes a self-signed certificate for 127.0.0.1 and localhost in
    // `carpeta` with the openssl program; false when it cannot.
    static bool CreaCertificado(const QString &carpeta, QString &certificado, QString &clave);

private:
    void atiende();

    Opciones m_opciones;
    std::atomic<bool> m_fin { false };
    std::atomic<quint16> m_puerto { 0 };
    mutable std::mutex m_mutex;
    QList<Sesion> m_sesiones;
    std::thread m_hilo;
};

// A quoted-printable text decoded (soft line breaks joined).
QByteArray DecodificaQp(QByteArray texto);

// One leaf part of a MIME message read back: its content type (without
// parameters, lower case), the types of the multiparts around it from the
// outside in, and its body decoded (quoted-printable or base64).
struct ParteMime
{
    QByteArray tipo;
    QList<QByteArray> contenedores;
    QByteArray cuerpo;
    QByteArray disposicion; // its Content-Disposition, unfolded
};
// The headers of the message (unfolded, name in lower case) and its leaf
// parts in order.
QList<ParteMime> PartesMime(const QByteArray &mensaje);
QByteArray EncabezadoMime(const QByteArray &mensaje, const QByteArray &nombre);

// The file name of a Content-Disposition as a strict mail reader takes it:
// RFC 2231's "filename*" (whole or in continuations, UTF-8) before RFC
// 2047 words or a plain text in "filename". Null for a header with a byte
// outside ASCII (a name sent as its raw bytes), a charset other than UTF-8,
// or no name.
QString NombreDeArchivoMime(const QByteArray &disposicion);

// A Date header as RFC 5322 writes it: an optional English day name that
// matches the date, the day, the English month's abbreviation, the year,
// hours and minutes (seconds optional) and a numeric zone ("+0100",
// "-0300"). Invalid for anything else, a month or day in another language
// among it.
QDateTime FechaDeCorreo(const QByteArray &valor);

} // namespace prueba
