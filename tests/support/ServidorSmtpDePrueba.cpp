/*
 * Runs a small SMTP server on the loopback and takes apart the messages it receives. The
 * constructor starts a thread that serves one connection at a time, answers its commands as the
 * options say and notes them in a Sesion, which joins the shared list, under a mutex, once the
 * connection is over. The rest works without the server: PartesMime() walks a message down to its
 * leaf parts, and the other functions read headers, attachment names and dates, giving a null or
 * invalid value for a form they do not accept.
 */
#include "support/ServidorSmtpDePrueba.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>

#include <future>

namespace prueba {

namespace {

// Keeps the bare descriptor of a new connection where QTcpServer would make a QTcpSocket of it:
// the server's loop needs it to build a QSslSocket, which can start in clear and turn to TLS
// later.
class Escucha : public QTcpServer
{
public:
    // -1 while no connection waits to be served; the loop sets it back as soon as it takes one.
    qintptr ultimo = -1;

protected:
    void incomingConnection(qintptr descriptor) override { ultimo = descriptor; }
};

// One line from the client ("" when it hung up or went quiet).
QByteArray lineaDe(QSslSocket &s)
{
    // The 10 seconds count for the whole line, not for each read, so a client that sends byte by
    // byte does not extend them.
    QElapsedTimer reloj;
    reloj.start();
    // Asked before the state, so a whole line already received is still returned after the client
    // hung up.
    while (!s.canReadLine()) {
        if (s.state() != QAbstractSocket::ConnectedState || reloj.elapsed() > 10000)
            return QByteArray();
        s.waitForReadyRead(100);
    }
    return s.readLine();
}

// Flushes and waits because the server's thread has no event loop that would send the bytes later.
void responde(QSslSocket &s, const QByteArray &texto)
{
    s.write(texto);
    s.flush();
    s.waitForBytesWritten(5000);
}

// Does the server's half of the handshake, for TLS from the start and for STARTTLS alike. False
// when a file cannot be opened or the handshake does not end within 10 seconds; the caller then
// drops the dialogue.
bool cifra(QSslSocket &s, const ServidorSmtp::Opciones &o)
{
    QFile certificado(o.certificado);
    QFile clave(o.clavePrivada);
    if (!certificado.open(QIODevice::ReadOnly) || !clave.open(QIODevice::ReadOnly))
        return false;
    s.setLocalCertificate(QSslCertificate(certificado.readAll()));
    // Reads the key as RSA, the kind CreaCertificado() makes: another kind needs this changed too.
    s.setPrivateKey(QSslKey(clave.readAll(), QSsl::Rsa));
    s.startServerEncryption();
    return s.waitForEncrypted(10000);
}

} // namespace

// Returns once the thread has tried to listen, so that the port is already set for whoever builds
// the server.
ServidorSmtp::ServidorSmtp(const Opciones &opciones)
    : m_opciones(opciones)
{
    std::promise<void> listo;
    auto espera = listo.get_future();
    m_hilo = std::thread([this, &listo] {
        // Made inside the thread, as Qt ties a socket to the thread that creates it.
        Escucha escucha;
        // Port 0 lets the system choose a free one, read back on the next line.
        escucha.listen(QHostAddress::LocalHost, 0);
        m_puerto = escucha.serverPort();
        listo.set_value();
        // The wait below lasts 100 ms at most, so an idle server soon sees m_fin.
        while (!m_fin) {
            if (!escucha.waitForNewConnection(100) || escucha.ultimo < 0)
                continue;
            const qintptr descriptor = escucha.ultimo;
            escucha.ultimo = -1;
            QSslSocket s;
            s.setSocketDescriptor(descriptor);
            Sesion sesion;
            // With implicit TLS the handshake comes before the greeting. If it fails, greeting and
            // commands are skipped, but the session is still added to the list.
            bool seguir = !m_opciones.tlsImplicito || cifra(s, m_opciones);
            sesion.tls = s.isEncrypted();
            if (seguir)
                responde(s, "220 prueba ESMTP\r\n");
            while (seguir && !m_fin) {
                const QByteArray linea = lineaDe(s).trimmed();
                // Besides a hang-up or a silence, a blank line from the client also ends the
                // dialogue, since the line was trimmed.
                if (linea.isEmpty())
                    break;
                const QList<QByteArray> palabras = linea.split(' ');
                const QByteArray verbo = palabras.value(0).toUpper();
                // An AUTH line may carry the user and password, merely in base64, so stars are
                // noted instead. A response sent on a line of its own is read further down and is
                // not noted at all.
                sesion.comandos << (verbo == "AUTH" ? QStringLiteral("AUTH ***")
                                                    : QString::fromUtf8(linea));
                if (verbo == "EHLO") {
                    // "250-" announces more lines and "250 " closes the reply, so the SIZE line
                    // has to stay last. STARTTLS is offered only while the connection is in clear.
                    QByteArray r = "250-prueba\r\n";
                    if (m_opciones.startTls && !s.isEncrypted())
                        r += "250-STARTTLS\r\n";
                    if (!m_opciones.sinLogin)
                        r += "250-AUTH PLAIN\r\n";
                    r += "250 SIZE 10000000\r\n";
                    responde(s, r);
                } else if (verbo == "HELO") {
                    responde(s, "250 prueba\r\n");
                } else if (verbo == "STARTTLS" && m_opciones.startTls) {
                    // Goes out in clear: the client starts its handshake after reading it.
                    responde(s, "220 Listo\r\n");
                    seguir = cifra(s, m_opciones);
                    sesion.tls = s.isEncrypted();
                } else if (verbo == "AUTH" && !m_opciones.sinLogin) {
                    sesion.login = true;
                    sesion.loginCifrado = s.isEncrypted();
                    // The response may come in the same line ("AUTH PLAIN xxxx", third word) or,
                    // after an empty 334 challenge, in the next one.
                    QByteArray respuesta = palabras.value(2);
                    if (respuesta.isEmpty()) {
                        responde(s, "334 \r\n");
                        respuesta = lineaDe(s).trimmed();
                    }
                    // The decoded response is identity, user and password with a NUL between them:
                    // "\0u\0p" gives "", "u" and "p". The identity is not compared.
                    const QList<QByteArray> partes = QByteArray::fromBase64(respuesta).split('\0');
                    sesion.loginAceptado = partes.size() == 3
                        && partes.at(1) == m_opciones.usuario.toUtf8()
                        && partes.at(2) == m_opciones.clave.toUtf8();
                    responde(s, sesion.loginAceptado ? "235 Adelante\r\n" : "535 Rechazado\r\n");
                } else if (verbo == "MAIL") {
                    responde(s, "250 OK\r\n");
                } else if (verbo == "RCPT") {
                    // "RCPT TO:<x>" leaves "<x>" in d, which is what the session keeps, and "x" in
                    // bare, which is what is looked up among the refused ones.
                    const QString d = QString::fromUtf8(linea.mid(linea.indexOf(':') + 1));
                    QString bare = d;
                    bare.remove(QLatin1Char('<')).remove(QLatin1Char('>'));
                    if (m_opciones.rechazados.contains(bare.trimmed(), Qt::CaseInsensitive)) {
                        responde(s, "550 5.1.1 Destinatario desconocido\r\n");
                    } else {
                        sesion.destinatarios << d;
                        responde(s, "250 OK\r\n");
                    }
                } else if (verbo == "DATA") {
                    responde(s, "354 Adelante\r\n");
                    QByteArray datos;
                    for (;;) {
                        // Not trimmed, unlike the commands: a blank line of the message arrives as
                        // "\r\n" and does not look like a hang-up.
                        const QByteArray l = lineaDe(s);
                        if (l.isEmpty() || l == ".\r\n")
                            break;
                        // The client doubles a dot that starts a line, so that it is not taken for
                        // the end: "..x" is stored as ".x".
                        datos += l.startsWith("..") ? l.mid(1) : l;
                    }
                    sesion.mensajes << datos;
                    responde(s, "250 Guardado\r\n");
                } else if (verbo == "QUIT") {
                    responde(s, "221 Chau\r\n");
                    break;
                } else if (verbo == "RSET" || verbo == "NOOP") {
                    responde(s, "250 OK\r\n");
                } else {
                    responde(s, "502 No\r\n");
                }
            }
            s.disconnectFromHost();
            // The socket may already be unconnected here, with nothing left to wait for.
            if (s.state() != QAbstractSocket::UnconnectedState)
                s.waitForDisconnected(1000);
            // The session is added only now, so sesiones() does not show a connection still in
            // progress.
            std::lock_guard<std::mutex> cerrojo(m_mutex);
            m_sesiones << sesion;
        }
    });
    espera.wait();
}

ServidorSmtp::~ServidorSmtp()
{
    // The thread uses the object's members, so it has to be joined before they go. lineaDe() does
    // not look at m_fin: with a client connected but silent, the join can take up to its 10
    // seconds.
    m_fin = true;
    m_hilo.join();
}

// Gives a copy made under the mutex, as the thread may be adding a session meanwhile.
QList<ServidorSmtp::Sesion> ServidorSmtp::sesiones() const
{
    std::lock_guard<std::mutex> cerrojo(m_mutex);
    return m_sesiones;
}

QByteArray DecodificaQp(QByteArray texto)
{
    // Soft line breaks go first, so that the loop below only meets "=" followed by two hex digits:
    // "a=3D=\r\nb" becomes "a=3Db" and then "a=b".
    texto.replace("=\r\n", "");
    QByteArray r;
    for (int i = 0; i < texto.size(); ++i) {
        // An "=" without two characters after it is copied as it is.
        if (texto.at(i) == '=' && i + 2 < texto.size()) {
            r += char(texto.mid(i + 1, 2).toInt(nullptr, 16));
            i += 2;
        } else {
            r += texto.at(i);
        }
    }
    return r;
}

namespace {

// Headers and body of an entity.
void separa(const QByteArray &entidad, QByteArray &encabezados, QByteArray &cuerpo)
{
    // The first blank line separates the two, with CRLF or, failing that, bare LF line ends.
    // Without one, everything is headers and the body is empty.
    int fin = entidad.indexOf("\r\n\r\n");
    int largo = 4;
    if (fin < 0) {
        fin = entidad.indexOf("\n\n");
        largo = 2;
    }
    encabezados = fin < 0 ? entidad : entidad.left(fin);
    cuerpo = fin < 0 ? QByteArray() : entidad.mid(fin + largo);
    // Unfolded.
    encabezados.replace("\r\n ", " ").replace("\r\n\t", " ");
}

// The name must come in lower case and the headers unfolded, as separa() leaves them. The first
// header of that name wins; empty when there is none.
QByteArray valorDe(const QByteArray &encabezados, const QByteArray &nombre)
{
    for (const QByteArray &l : encabezados.split('\n')) {
        const int dos = l.indexOf(':');
        if (dos > 0 && l.left(dos).trimmed().toLower() == nombre)
            return l.mid(dos + 1).trimmed();
    }
    return QByteArray();
}

// Adds the leaves of an entity to r in the order of the message, calling itself for each part of a
// multipart. The containers are passed by value: each level adds its own type without touching its
// siblings' lists.
void partes(const QByteArray &entidad, QList<QByteArray> contenedores, QList<ParteMime> &r)
{
    QByteArray encabezados, cuerpo;
    separa(entidad, encabezados, cuerpo);
    const QByteArray tipoCompleto = valorDe(encabezados, "content-type");
    const QByteArray tipo = tipoCompleto.split(';').value(0).trimmed().toLower();
    if (tipo.startsWith("multipart/")) {
        const int b = tipoCompleto.toLower().indexOf("boundary=");
        // Found in a lower-case copy but cut from the original, because a boundary is
        // case-sensitive; 9 is the length of "boundary=". From boundary="aB" it takes aB.
        QByteArray limite = tipoCompleto.mid(b + 9).split(';').value(0).trimmed();
        if (limite.startsWith('"'))
            limite = limite.mid(1, limite.size() - 2);
        contenedores << tipo;
        const QList<QByteArray> trozos = cuerpo.split('\n');
        QByteArray actual;
        bool dentro = false;
        for (const QByteArray &linea : trozos) {
            const QByteArray l = linea.trimmed();
            // A delimiter closes the part before it and the plain one opens another. Text before
            // the first delimiter or after the closing one is outside any part and is dropped.
            if (l == "--" + limite || l == "--" + limite + "--") {
                if (dentro)
                    partes(actual, contenedores, r);
                actual.clear();
                dentro = l == "--" + limite;
                continue;
            }
            if (dentro)
                actual += linea + '\n';
        }
        return;
    }
    ParteMime p;
    p.tipo = tipo.isEmpty() ? QByteArray("text/plain") : tipo;
    p.disposicion = valorDe(encabezados, "content-disposition");
    p.contenedores = contenedores;
    const QByteArray codificacion = valorDe(encabezados, "content-transfer-encoding").toLower();
    QByteArray c = cuerpo;
    // The line break before a delimiter belongs to the delimiter, so just one is removed:
    // "x\r\n\r\n" keeps "x\r\n".
    if (c.endsWith('\n'))
        c.chop(1);
    if (c.endsWith('\r'))
        c.chop(1);
    if (codificacion == "base64")
        p.cuerpo = QByteArray::fromBase64(c);
    else if (codificacion == "quoted-printable")
        p.cuerpo = DecodificaQp(c);
    else
        p.cuerpo = c;
    r << p;
}

} // namespace

// A message without multipart gives a single part; a multipart one gives its leaves, with the
// container types listed in each instead of as parts of their own.
QList<ParteMime> PartesMime(const QByteArray &mensaje)
{
    QList<ParteMime> r;
    partes(mensaje, {}, r);
    return r;
}

namespace {

// The parameters of a header value ("attachment; filename=\"a b\""), by
// lower-case name, quotes and their escapes removed.
QMap<QByteArray, QByteArray> parametrosMime(const QByteArray &valor)
{
    QMap<QByteArray, QByteArray> r;
    QList<QByteArray> trozos { QByteArray() };
    bool comillas = false;
    for (int i = 0; i < valor.size(); ++i) {
        const char c = valor.at(i);
        // Inside quotes a backslash makes the next character plain text, so an escaped quote does
        // not close them.
        if (comillas && c == '\\' && i + 1 < valor.size()) {
            trozos.last() += valor.at(++i);
            continue;
        }
        if (c == '"') {
            comillas = !comillas;
            continue;
        }
        // Only a semicolon outside quotes separates: attachment; filename="a;b" gives "attachment"
        // and " filename=a;b".
        if (c == ';' && !comillas) {
            trozos << QByteArray();
            continue;
        }
        trozos.last() += c;
    }
    for (const QByteArray &t : std::as_const(trozos)) {
        const int igual = t.indexOf('=');
        // Pieces without a name before "=", such as the leading "attachment", are left out.
        if (igual > 0)
            r.insert(t.left(igual).trimmed().toLower(), t.mid(igual + 1).trimmed());
    }
    return r;
}

// RFC 2047 words in UTF-8 (B or Q) decoded; blanks between two words drop.
QString decodificaPalabras(const QByteArray &texto)
{
    // The last group takes the blanks after a word only when another "=?" follows; blanks before
    // ordinary text stay.
    static const QRegularExpression palabra(
        QStringLiteral("=\\?([^?]+)\\?([BbQq])\\?([^?]*)\\?=(\\s+(?==\\?))?"));
    const QString t = QString::fromLatin1(texto);
    // Gathers bytes and converts them at the end, so that a UTF-8 character split between two
    // words comes out whole.
    QByteArray r;
    int desde = 0;
    for (auto m = palabra.globalMatch(t); m.hasNext();) {
        const auto p = m.next();
        if (p.captured(1).compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) != 0)
            return QString();
        r += t.mid(desde, p.capturedStart() - desde).toLatin1();
        const QByteArray datos = p.captured(3).toLatin1();
        // In Q an underscore stands for a blank, and is replaced before decoding so that an
        // encoded one survives: "a_b=5F" gives "a b_".
        if (p.captured(2).compare(QLatin1String("B"), Qt::CaseInsensitive) == 0)
            r += QByteArray::fromBase64(datos);
        else
            r += QByteArray::fromPercentEncoding(QByteArray(datos).replace('_', ' '), '=');
        desde = p.capturedEnd();
    }
    r += t.mid(desde).toLatin1();
    return QString::fromUtf8(r);
}

} // namespace

// Looks for filename*, then the numbered pieces, then plain filename, and the first form present
// decides, even if it turns out unreadable. Null when there is no name or it is not in an accepted
// form.
QString NombreDeArchivoMime(const QByteArray &disposicion)
{
    for (const char c : disposicion) {
        // Through uchar because char may be signed, and bytes above 127 would then compare as
        // negative.
        if (uchar(c) > 126)
            return QString();
    }
    const QMap<QByteArray, QByteArray> p = parametrosMime(disposicion);
    QByteArray extendido;
    bool hay = false;
    if (p.contains("filename*")) {
        extendido = p.value("filename*");
        hay = true;
    } else {
        // Joins filename*0, filename*1 and so on up to the first number missing. A piece without
        // the final asterisk is plain text, so it is percent-encoded here for the single decoding
        // below to give it back unchanged.
        for (int k = 0;; ++k) {
            const QByteArray nombre = "filename*" + QByteArray::number(k);
            if (p.contains(nombre + '*'))
                extendido += p.value(nombre + '*');
            else if (p.contains(nombre))
                extendido += QByteArray(p.value(nombre)).toPercentEncoding();
            else
                break;
            hay = true;
        }
    }
    if (hay) {
        // Charset, language and text, separated by apostrophes: "UTF-8''a%20b" gives "a b".
        const QList<QByteArray> partes = extendido.split('\'');
        if (partes.size() != 3 || partes.at(0).toUpper() != "UTF-8")
            return QString();
        return QString::fromUtf8(QByteArray::fromPercentEncoding(partes.at(2)));
    }
    if (!p.contains("filename"))
        return QString();
    return decodificaPalabras(p.value("filename"));
}

// Strict on purpose of its pattern: weekday and seconds may be missing, but the zone must be
// numeric, so "GMT" gives an invalid date, as does a day that does not exist.
QDateTime FechaDeCorreo(const QByteArray &valor)
{
    static const QRegularExpression forma(QStringLiteral(
        "^(?:(Mon|Tue|Wed|Thu|Fri|Sat|Sun), )?(\\d{1,2}) "
        "(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) (\\d{4}) "
        "(\\d{2}):(\\d{2})(?::(\\d{2}))? ([+-])(\\d{2})(\\d{2})$"));
    const auto m = forma.match(QString::fromLatin1(valor.trimmed()));
    if (!m.hasMatch())
        return QDateTime();
    static const QStringList meses { "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug",
        "Sep", "Oct", "Nov", "Dec" };
    static const QStringList dias { "Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun" };
    const QDate fecha(m.captured(4).toInt(), meses.indexOf(m.captured(3)) + 1,
        m.captured(2).toInt());
    // Missing seconds are captured as empty text, which toInt() turns into 0.
    const QTime hora(m.captured(5).toInt(), m.captured(6).toInt(), m.captured(7).toInt());
    if (!fecha.isValid() || !hora.isValid())
        return QDateTime();
    // Qt counts weekdays from Monday as 1, hence the + 1. A weekday that does not match the date
    // makes the whole value invalid.
    if (!m.captured(1).isEmpty() && dias.indexOf(m.captured(1)) + 1 != fecha.dayOfWeek())
        return QDateTime();
    // Seconds east of UTC: "-0330" is (3 * 60 + 30) * 60 * -1 = -12600.
    const int zona = (m.captured(9).toInt() * 60 + m.captured(10).toInt()) * 60
        * (m.captured(8) == QLatin1String("-") ? -1 : 1);
    return QDateTime(fecha, hora, Qt::OffsetFromUTC, zona);
}

// Looks only in the message's own headers, not in those of its parts; the name may come in any
// case.
QByteArray EncabezadoMime(const QByteArray &mensaje, const QByteArray &nombre)
{
    QByteArray encabezados, cuerpo;
    separa(mensaje, encabezados, cuerpo);
    return valorDe(encabezados, nombre.toLower());
}

bool ServidorSmtp::CreaCertificado(const QString &carpeta, QString &certificado, QString &clave)
{
    certificado = QDir(carpeta).filePath(QStringLiteral("servidor.pem"));
    clave = QDir(carpeta).filePath(QStringLiteral("servidor.key"));
    QProcess p;
    p.start(QStringLiteral("openssl"),
        { QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
            QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-keyout"), clave,
            QStringLiteral("-out"), certificado, QStringLiteral("-days"), QStringLiteral("2"),
            QStringLiteral("-subj"), QStringLiteral("/CN=localhost"), QStringLiteral("-addext"),
            QStringLiteral("subjectAltName=IP:127.0.0.1,DNS:localhost") });
    return p.waitForFinished(60000) && p.exitCode() == 0 && QFile::exists(certificado);
}

} // namespace prueba
