#include "platform/correo/ClienteSmtp.h"
#include "support/BibliotecasCargadas.h"
#include "support/OtroEscritorio.h"
#include "support/ServidorSmtpDePrueba.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

using namespace tarvisol::correo;
using prueba::ServidorSmtp;

// Qt Test keeps table cells in QVariant, so both enums must be registered as metatypes before
// addColumn and QFETCH can carry them.
Q_DECLARE_METATYPE(Seguridad)
Q_DECLARE_METATYPE(FalloEnvio)

// The SMTP send over a loopback server: the protection each account gets,
// logins that never travel in the clear, the MIME message and the failures.
class TstClienteSmtp : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void seguridadPara_data();
    void seguridadPara();
    void proteccion_data();
    void proteccion();
    void mensaje();
    void enCadaEscritorio_data();
    void enCadaEscritorio();
    void nombresDeArchivo_data();
    void nombresDeArchivo();
    void sinServidor();
    void sinDestinatario();
    void encabezados_data();
    void encabezados();
    void direcciones_data();
    void direcciones();
    void textoDeHtml();

private:
    // Holds the certificate files for the whole run and is deleted with the test object. The tests
    // take their paths from here, so it cannot be a local of initTestCase.
    QTemporaryDir m_dir;
    // Path of the server's certificate. The tests also hand it to the client as its CA file, which
    // is what makes the connection to the fake server verify.
    QString m_certificado;
    QString m_clave;
};

// Qt Test calls this slot before the others, so the libcurl check below sees the process before
// any Envia. sinServidor checks the other half, that the library is loaded after a send was tried.
void TstClienteSmtp::initTestCase()
{
    QVERIFY2(ServidorSmtp::CreaCertificado(m_dir.path(), m_certificado, m_clave),
        "no se pudo crear el certificado con openssl");
    // The transport is loaded with the first message sent.
    QVERIFY(!prueba::BibliotecaCargada("libcurl"));
}

// The port matters when ssl is on: 465 gives TLS from the first byte, while 25 and 587 give
// STARTTLS. Without ssl the login decides: with one, STARTTLS is still required; without one, it
// is used if the server offers it.
void TstClienteSmtp::seguridadPara_data()
{
    QTest::addColumn<bool>("ssl");
    QTest::addColumn<int>("puerto");
    QTest::addColumn<bool>("login");
    QTest::addColumn<Seguridad>("esperada");
    QTest::newRow("ssl en 465: TLS desde el inicio") << true << 465 << true << Seguridad::TlsImplicito;
    QTest::newRow("ssl en 25: STARTTLS") << true << 25 << true << Seguridad::StartTls;
    QTest::newRow("ssl en 587 sin login") << true << 587 << false << Seguridad::StartTls;
    QTest::newRow("sin ssl con login: STARTTLS exigido") << false << 25 << true << Seguridad::StartTls;
    QTest::newRow("sin ssl ni login: STARTTLS si hay") << false << 25 << false
                                                       << Seguridad::StartTlsSiHay;
}

void TstClienteSmtp::seguridadPara()
{
    QFETCH(bool, ssl);
    QFETCH(int, puerto);
    QFETCH(bool, login);
    QFETCH(Seguridad, esperada);
    QCOMPARE(SeguridadPara(ssl, puerto, login), esperada);
}

// Server kind x protection x login: the login goes encrypted, or the send is
// refused before any login.
void TstClienteSmtp::proteccion_data()
{
    // With this column and the next both false, the server speaks plain text and offers no
    // encryption at all.
    QTest::addColumn<bool>("servidorStartTls");
    QTest::addColumn<bool>("servidorImplicito");
    QTest::addColumn<Seguridad>("seguridad");
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<QString>("clave");
    QTest::addColumn<bool>("confiable"); // the test's certificate is trusted
    QTest::addColumn<FalloEnvio>("fallo");
    QTest::addColumn<bool>("conexion"); // the server saw a connection
    QTest::addColumn<bool>("tls");
    const QString u = QStringLiteral("ana@example.com");
    const QString c = QStringLiteral("secreta");
    QTest::newRow("TLS desde el inicio, login") << false << true << Seguridad::TlsImplicito << u
                                                << c << true << FalloEnvio::Ninguno << true << true;
    QTest::newRow("STARTTLS ofrecido, login") << true << false << Seguridad::StartTls << u << c
                                              << true << FalloEnvio::Ninguno << true << true;
    // The client has to connect to learn that STARTTLS is missing, so the server sees a session,
    // but one without TLS and without a login.
    QTest::newRow("STARTTLS exigido y no ofrecido") << false << false << Seguridad::StartTls << u
                                                    << c << true << FalloEnvio::SinCifrado << true
                                                    << false;
    // The handshake succeeds and the login is then turned down, so tls is true although the send
    // fails.
    QTest::newRow("clave equivocada") << true << false << Seguridad::StartTls << u
                                      << QStringLiteral("otra") << true
                                      << FalloEnvio::Autenticacion << true << true;
    // The client gives up during the handshake: the server saw a connection, yet it never became
    // an encrypted one.
    QTest::newRow("certificado no confiable") << true << false << Seguridad::StartTls << u << c
                                              << false << FalloEnvio::Certificado << true << false;
    // Optional STARTTLS is not enough for an account with a login, since the server might not
    // offer it. The refusal comes from the account's settings alone, before a socket is opened.
    QTest::newRow("login sin cifrado: rechazado sin conectar")
        << false << false << Seguridad::StartTlsSiHay << u << c << true << FalloEnvio::SinCifrado
        << false << false;
    // This server does offer STARTTLS, which shows that the refusal depends on the protection
    // chosen and not on what the server could do.
    QTest::newRow("login con cifrado ninguno: rechazado sin conectar")
        << true << false << Seguridad::Ninguna << u << c << true << FalloEnvio::SinCifrado << false
        << false;
    QTest::newRow("sin login, servidor sin STARTTLS: en claro")
        << false << false << Seguridad::StartTlsSiHay << QString() << QString() << true
        << FalloEnvio::Ninguno << true << false;
    // The same account settings as in the row before; only the server's offer differs, and the
    // session must now be encrypted.
    QTest::newRow("sin login, STARTTLS ofrecido: cifrado")
        << true << false << Seguridad::StartTlsSiHay << QString() << QString() << true
        << FalloEnvio::Ninguno << true << true;
}

// Starts a server of the row's kind, sends one message and compares both sides: the failure Envia
// reports and the session the server recorded.
void TstClienteSmtp::proteccion()
{
    QFETCH(bool, servidorStartTls);
    QFETCH(bool, servidorImplicito);
    QFETCH(Seguridad, seguridad);
    QFETCH(QString, usuario);
    QFETCH(QString, clave);
    QFETCH(bool, confiable);
    QFETCH(FalloEnvio, fallo);
    QFETCH(bool, conexion);
    QFETCH(bool, tls);
    ServidorSmtp::Opciones o;
    o.startTls = servidorStartTls;
    o.tlsImplicito = servidorImplicito;
    o.certificado = m_certificado;
    o.clavePrivada = m_clave;
    ServidorSmtp servidor(o);

    CuentaSmtp cuenta;
    cuenta.servidor = QStringLiteral("127.0.0.1");
    cuenta.puerto = servidor.puerto();
    cuenta.seguridad = seguridad;
    cuenta.usuario = usuario;
    cuenta.clave = clave;
    // For an untrusted certificate the client gets an empty CA file. It is created just below so
    // that the path exists and the failure comes from trust, not from a file that cannot be found.
    cuenta.certificadosCA = confiable ? m_certificado : m_dir.filePath(QStringLiteral("nada.pem"));
    if (!confiable) {
        QFile vacio(cuenta.certificadosCA);
        QVERIFY(vacio.open(QIODevice::WriteOnly));
    }
    MensajeCorreo m;
    m.de = QStringLiteral("Ana<ana@example.com>");
    m.para = QStringLiteral("juan@example.com");
    m.asunto = QStringLiteral("Prueba");
    m.html = QStringLiteral("<p>Hola</p>");
    const ResultadoEnvio r = Envia(cuenta, m);
    QVERIFY2(r.fallo == fallo, qPrintable(r.descripcion));
    // The server may list its session a little after Envia returns, so the count is polled for up
    // to 60 seconds instead of being read once.
    QTRY_COMPARE_WITH_TIMEOUT(servidor.sesiones().size(), conexion ? 1 : 0, 60000);
    // Without a connection there is no session, and first() on an empty list is not allowed.
    if (!conexion)
        return;
    const ServidorSmtp::Sesion s = servidor.sesiones().first();
    QCOMPARE(s.tls, tls);
    // A login only ever on an encrypted connection.
    QVERIFY(!s.login || s.loginCifrado);
    // The session counts a login that was tried, even if it failed: the wrong password row has a
    // user and TLS, so true is expected. The untrusted certificate row has a user but no TLS, so
    // false is expected.
    QCOMPARE(s.login, !usuario.isEmpty() && tls);
    // A failed send must leave no message on the server, not even a partial one.
    QCOMPARE(s.mensajes.size(), r.ok() ? 1 : 0);
    for (const QString &linea : s.comandos)
        QVERIFY2(!linea.contains(QStringLiteral("secreta")), qPrintable(linea));
}

// The message read back: sender, recipients, subject with accents, the HTML
// body with its pictures by Content-ID inside a related part, attachments
// by name.
void TstClienteSmtp::mensaje()
{
    ServidorSmtp::Opciones o;
    o.startTls = true;
    o.certificado = m_certificado;
    o.clavePrivada = m_clave;
    ServidorSmtp servidor(o);
    QTemporaryDir dir;
    const QString logo = dir.filePath(QStringLiteral("logo azul.png"));
    const QString pdf = dir.filePath(QStringLiteral("Orden 7.pdf"));
    for (const QString &f : { logo, pdf }) {
        QFile a(f);
        QVERIFY(a.open(QIODevice::WriteOnly));
        // Each file contains its own full path, so a part read back can be traced to the file it
        // came from.
        a.write("contenido de " + f.toUtf8());
    }
    CuentaSmtp cuenta;
    cuenta.servidor = QStringLiteral("127.0.0.1");
    cuenta.puerto = servidor.puerto();
    cuenta.seguridad = Seguridad::StartTls;
    cuenta.usuario = QStringLiteral("ana@example.com");
    cuenta.clave = QStringLiteral("secreta");
    cuenta.certificadosCA = m_certificado;
    MensajeCorreo m;
    m.de = QStringLiteral("Añil Servicios<ana@example.com>");
    // The list uses semicolons and ends with one. The empty entry after it must not become a third
    // recipient.
    m.para = QStringLiteral("juan@example.com; pedro@example.com;");
    m.asunto = QStringLiteral("Revisión de órdenes");
    m.html = QStringLiteral("<p>Adjunto la órden</p><img src=\"cid:logo_azul.png0\">");
    // The third value is the Content-ID and must equal the text after "cid:" in the HTML, or the
    // reader cannot find the picture. The second is the name shown, which replaces the file's own
    // "logo azul.png".
    m.imagenes << ImagenRelacionada { logo, QStringLiteral("logo_azul.png"),
        QStringLiteral("logo_azul.png0") };
    // The empty name must be skipped: it gives neither an Archivo failure nor a part, which is why
    // four parts are expected below.
    m.adjuntos << pdf << QString();
    const ResultadoEnvio r = Envia(cuenta, m);
    QVERIFY2(r.ok(), qPrintable(r.descripcion));
    QTRY_COMPARE_WITH_TIMEOUT(servidor.sesiones().size(), 1, 60000);
    const ServidorSmtp::Sesion s = servidor.sesiones().first();
    // These are the recipients the server was given in the SMTP dialogue, apart from the To header
    // checked further down.
    QCOMPARE(s.destinatarios, (QStringList { "<juan@example.com>", "<pedro@example.com>" }));
    QCOMPARE(s.mensajes.size(), 1);
    const QByteArray t = s.mensajes.first();
    QVERIFY2(t.contains("Subject: =?UTF-8?B?" + QStringLiteral("Revisión de órdenes").toUtf8().toBase64() + "?="),
        t.constData());
    QVERIFY(t.contains("From: =?UTF-8?B?" + QStringLiteral("Añil Servicios").toUtf8().toBase64()
        + "?= <ana@example.com>"));
    // Whatever separators were typed, the header joins the addresses with commas, as the mail
    // format requires.
    QVERIFY(t.contains("To: <juan@example.com>, <pedro@example.com>"));
    QVERIFY(t.contains("Content-Type: multipart/mixed"));
    QVERIFY(t.contains("Content-Type: multipart/related"));
    // Read back: the plain text beside the HTML, the picture beside the HTML
    // inside the alternative, the attachment apart.
    const QList<prueba::ParteMime> partes = prueba::PartesMime(t);
    // The leaf parts in order: plain text, HTML, picture and PDF. The multipart containers are not
    // counted; they appear in contenedores, from the outermost inwards.
    QCOMPARE(partes.size(), 4);
    QCOMPARE(partes.at(0).tipo, QByteArray("text/plain"));
    QCOMPARE(partes.at(0).contenedores,
        (QList<QByteArray> { "multipart/mixed", "multipart/alternative" }));
    // The plain text is made from the HTML: the tags go, and the picture leaves nothing behind.
    QCOMPARE(QString::fromUtf8(partes.at(0).cuerpo), QStringLiteral("Adjunto la órden"));
    QCOMPARE(partes.at(1).tipo, QByteArray("text/html"));
    QCOMPARE(partes.at(1).contenedores,
        (QList<QByteArray> { "multipart/mixed", "multipart/alternative", "multipart/related" }));
    QCOMPARE(partes.at(2).contenedores, partes.at(1).contenedores);
    QCOMPARE(partes.at(2).cuerpo, "contenido de " + logo.toUtf8());
    QCOMPARE(partes.at(3).tipo, QByteArray("application/pdf"));
    QCOMPARE(partes.at(3).contenedores, QList<QByteArray> { "multipart/mixed" });
    QVERIFY(t.contains("Content-ID: <logo_azul.png0>"));
    QVERIFY(t.contains("filename=\"logo_azul.png\""));
    QVERIFY(t.contains("filename=\"Orden 7.pdf\""));
    // indexOf gives -1 for a missing text, which would pass as "earlier". The contains checks
    // above rule that out for the order checks here.
    QVERIFY(t.indexOf("multipart/related") < t.indexOf("Content-ID:"));
    QVERIFY(t.indexOf("Content-ID:") < t.indexOf("Orden 7.pdf"));
    QVERIFY(prueba::DecodificaQp(t).contains(QStringLiteral("<p>Adjunto la órden</p><img src=\"cid:logo_azul.png0\">").toUtf8()));
    // Base64 is broken into lines, so the line ends are removed before searching. replace changes
    // the array in place, hence the copy.
    QVERIFY(QByteArray(t).replace("\r\n", "").contains(
        QByteArray("contenido de " + pdf.toUtf8()).toBase64()));
}

void TstClienteSmtp::enCadaEscritorio_data()
{
    prueba::OtrosEscritorios_data();
}

// Sent from any desktop, the message reads the same in every mail reader:
// the Date in RFC 5322's English names with a numeric zone, file names
// outside ASCII encoded, no byte outside ASCII anywhere; and the same
// headers whatever the desktop's language.
void TstClienteSmtp::enCadaEscritorio()
{
    QFETCH(QString, idioma);
    ServidorSmtp::Opciones o;
    // The account below has no user and protection Ninguna, a pair that may go out in the clear.
    // With a login the same protection is refused, as proteccion shows.
    o.sinLogin = true;
    ServidorSmtp servidor(o);
    QTemporaryDir dir;
    // The first name mixes accents with a dash outside Latin-1. The second has 100 characters,
    // more than a 78 character line can hold, so it has to be split.
    const QStringList nombres { QStringLiteral("Presupuesto año 2026 – señal.pdf"),
        QStringLiteral("Informe del mantenimiento de la caldera del edificio Güemes, "
                       "planta baja y primer piso, año 2026.pdf") };
    QStringList adjuntos;
    // The picture goes last in the list so that takeLast can remove it below, leaving just the two
    // PDF files as attachments.
    for (const QString &n : nombres + QStringList { QStringLiteral("logo.png") }) {
        QFile a(dir.filePath(n));
        QVERIFY(a.open(QIODevice::WriteOnly));
        a.write("contenido de " + n.toUtf8());
        adjuntos << a.fileName();
    }
    CuentaSmtp cuenta;
    cuenta.servidor = QStringLiteral("127.0.0.1");
    cuenta.puerto = servidor.puerto();
    cuenta.seguridad = Seguridad::Ninguna;
    MensajeCorreo m;
    m.de = QStringLiteral("Añil Servicios<ana@example.com>");
    m.para = QStringLiteral("Juan Pérez <juan@example.com>");
    m.asunto = QStringLiteral("Revisión de órdenes de señalización");
    m.html = QStringLiteral("<p>Adjunto la órden</p><img src=\"cid:logo0\">");
    // takeLast shortens adjuntos, so this must run before the list is assigned to m.adjuntos;
    // otherwise the logo would travel as an attachment too.
    m.imagenes << ImagenRelacionada { adjuntos.takeLast(), QStringLiteral("logo_ñandú.png"),
        QStringLiteral("logo0") };
    m.adjuntos = adjuntos;
    const QDateTime antes = QDateTime::currentDateTime();
    const ResultadoEnvio r = Envia(cuenta, m);
    QVERIFY2(r.ok(), qPrintable(r.descripcion));
    QTRY_COMPARE_WITH_TIMEOUT(servidor.sesiones().size(), 1, 60000);
    const QByteArray t = servidor.sesiones().first().mensajes.value(0);
    // char may be signed, and a byte such as 0xC3 would then be negative and pass as below 128.
    // The cast to uchar prevents that.
    for (const char c : t)
        QVERIFY2(uchar(c) < 128, t.constData());
    const QByteArray fecha = prueba::EncabezadoMime(t, "Date");
    const QDateTime enviado = prueba::FechaDeCorreo(fecha);
    QVERIFY2(enviado.isValid(), fecha.constData());
    // secsTo compares instants, so the zone counts: an offset wrong by one hour would give about
    // 3600 seconds, far over the 120 allowed for the send.
    QVERIFY2(qAbs(antes.secsTo(enviado)) < 120, fecha.constData());
    QStringList nombresLeidos;
    for (const prueba::ParteMime &p : prueba::PartesMime(t)) {
        // The text and HTML parts carry no disposition and are skipped. What remains is the
        // picture and then the attachments in the order they were added.
        if (!p.disposicion.isEmpty())
            nombresLeidos << prueba::NombreDeArchivoMime(p.disposicion);
    }
    QCOMPARE(nombresLeidos, QStringList { QStringLiteral("logo_ñandú.png") } + nombres);
    const QDir carpeta(prueba::CarpetaDeEscritura(dir.path()));
    QFile mensaje(carpeta.filePath(QStringLiteral("mensaje.eml")));
    QVERIFY(mensaje.open(QIODevice::WriteOnly));
    mensaje.write(t);
    // Closed here so that the bytes are on disk before the run that compares the two messages
    // opens the file.
    mensaje.close();
    // The run on the other desktop ends once its message is written. If it went on, it would start
    // yet another run in turn.
    if (prueba::EsOtroEscritorio())
        return;

    QTemporaryDir otro;
    QString salida;
    QVERIFY2(prueba::EscribeEnOtroEscritorio(idioma, otro.path(), &salida), qPrintable(salida));
    QFile suyo(QDir(otro.path()).filePath(QStringLiteral("mensaje.eml")));
    QVERIFY(suyo.open(QIODevice::ReadOnly));
    const QByteArray u = suyo.readAll();
    // Date is left out because the two messages are sent at different moments.
    for (const char *e : { "From", "To", "Subject" })
        QCOMPARE(prueba::EncabezadoMime(u, e), prueba::EncabezadoMime(t, e));
    // Collects the dispositions as they were written, undecoded, so the two desktops must agree on
    // the encoding itself and not just on the name it yields.
    const auto disposiciones = [](const QByteArray &mensaje) {
        QByteArrayList r;
        for (const prueba::ParteMime &p : prueba::PartesMime(mensaje))
            r << p.disposicion;
        return r;
    };
    QCOMPARE(disposiciones(u), disposiciones(t));
}

void TstClienteSmtp::nombresDeArchivo_data()
{
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<bool>("enComillas"); // plain ASCII: the name in quotes, as it is
    QTest::newRow("ascii") << "Orden 7.pdf" << true;
    QTest::newRow("comillas y barra") << "Orden \"7\" \\ A.pdf" << true;
    QTest::newRow("eñe") << "Año.pdf" << false;
    // 12 times 13 characters plus ".pdf" makes 160, so the name cannot fit on one line and must go
    // into numbered pieces.
    QTest::newRow("largo, en continuaciones")
        << QStringLiteral("Señalización ").repeated(12) + QStringLiteral(".pdf") << false;
    // The house lies outside the basic plane: two UTF-16 units and four UTF-8 bytes. Handling the
    // two units apart would spoil the character.
    QTest::newRow("fuera del plano básico") << "Plano 🏠 ñ.pdf" << false;
    // The signs *, ' and % have a meaning of their own in the extended form and must be escaped
    // there, while others such as ! and # may stand as they are.
    QTest::newRow("marcas que un token admite, y las que no")
        << "a!#$&+^`|~.-_ *'%;=ñ.pdf" << false;
    // The name is plain ASCII, but its line break rules out the quoted form. The break is encoded,
    // not dropped, since the name must read back unchanged.
    QTest::newRow("salto de línea: no abre otro encabezado")
        << "Orden\r\nBcc: x@example.com.pdf" << false;
}

// Every file name reaches a strict reader as it is named, in ASCII lines of
// at most 78 characters.
void TstClienteSmtp::nombresDeArchivo()
{
    QFETCH(QString, nombre);
    QFETCH(bool, enComillas);
    const QByteArray d = DisposicionDeArchivo("attachment", nombre);
    QCOMPARE(d.contains("filename*"), !enComillas);
    // Splitting at the line feed leaves the carriage return on folded lines, and it counts towards
    // the 78. Quoted names are exempt from the limit.
    for (const QByteArray &linea : d.split('\n')) {
        QVERIFY2(linea.size() <= 78 || enComillas, d.constData());
        QVERIFY2(!linea.trimmed().startsWith("Bcc"), d.constData());
    }
    // Unfolds the header first, turning each line break and the blank after it into one blank,
    // because the reader expects a single line.
    QCOMPARE(prueba::NombreDeArchivoMime(QByteArray(d).replace("\r\n ", " ")), nombre);
}

// A port nobody listens on: refused at once; no server named: missing data.
void TstClienteSmtp::sinServidor()
{
    // Listening on port 0 makes the system pick a free port. Closing the socket then leaves a
    // number where a connection is refused.
    QTcpServer cerrado;
    QVERIFY(cerrado.listen(QHostAddress::LocalHost, 0));
    const quint16 puerto = cerrado.serverPort();
    cerrado.close();
    CuentaSmtp cuenta;
    cuenta.servidor = QStringLiteral("127.0.0.1");
    cuenta.puerto = puerto;
    MensajeCorreo m;
    m.de = QStringLiteral("ana@example.com");
    m.para = QStringLiteral("juan@example.com");
    QCOMPARE(Envia(cuenta, m).fallo, FalloEnvio::Rechazada);
    QVERIFY(prueba::BibliotecaCargada("libcurl"));
    cuenta.servidor.clear();
    QCOMPARE(Envia(cuenta, m).fallo, FalloEnvio::FaltanDatos);
}

// No sender, no recipient or a missing attachment: nothing is sent.
void TstClienteSmtp::sinDestinatario()
{
    CuentaSmtp cuenta;
    cuenta.servidor = QStringLiteral("127.0.0.1");
    MensajeCorreo m;
    m.de = QStringLiteral("ana@example.com");
    // Separators alone parse as a valid but empty list, so the failure is missing data and not a
    // bad address.
    m.para = QStringLiteral(" ; ");
    QCOMPARE(Envia(cuenta, m).fallo, FalloEnvio::FaltanDatos);
    m.para = QStringLiteral("juan@example.com");
    m.de.clear();
    QCOMPARE(Envia(cuenta, m).fallo, FalloEnvio::FaltanDatos);
    // The sender is restored so that the missing file is the one thing wrong, and the failure can
    // be told apart from FaltanDatos.
    m.de = QStringLiteral("ana@example.com");
    m.adjuntos << QStringLiteral("/no/existe.pdf");
    const ResultadoEnvio r = Envia(cuenta, m);
    QCOMPARE(r.fallo, FalloEnvio::Archivo);
    QVERIFY(r.descripcion.contains(QStringLiteral("/no/existe.pdf")));
}

void TstClienteSmtp::encabezados_data()
{
    QTest::addColumn<QString>("texto");
    // When true, the text is read as a name with an address: the name alone is encoded and the
    // address stays legible.
    QTest::addColumn<bool>("direccion");
    QTest::addColumn<QByteArray>("esperado");
    QTest::newRow("ascii") << "Orden 7" << false << QByteArray("Orden 7");
    QTest::newRow("acentos") << "Ñandú" << false
                             << "=?UTF-8?B?" + QStringLiteral("Ñandú").toUtf8().toBase64() + "?=";
    QTest::newRow("nombre y direccion") << "Ana Pérez<ana@example.com>" << true
                                        << "=?UTF-8?B?" + QStringLiteral("Ana Pérez").toUtf8().toBase64()
            + "?= <ana@example.com>";
    QTest::newRow("nombre con comillas y barra") << "\"Ana \\\"A\\\" \\\\ B\" <ana@example.com>"
                                                 << true
                                                 << QByteArray("\"Ana \\\"A\\\" \\\\ B\" <ana@example.com>");
    // The quotes only protect the comma in the typed text, so they are not part of the name that
    // gets encoded.
    QTest::newRow("nombre con coma") << "\"Pérez, Juan\" <juan@example.com>" << true
                                     << "=?UTF-8?B?" + QStringLiteral("Pérez, Juan").toUtf8().toBase64()
            + "?= <juan@example.com>";
    QTest::newRow("direccion sola") << "ana@example.com" << true << QByteArray("ana@example.com");
    // ASCII text normally passes unchanged, but a line break forces the encoded form, which keeps
    // the break inside the Base64.
    QTest::newRow("salto de linea: no abre otro encabezado")
        << "Hola\r\nBcc: x@example.com" << false
        << "=?UTF-8?B?" + QByteArray("Hola\r\nBcc: x@example.com").toBase64() + "?=";
    // Inside an address the break is removed, joining "exa" and "mple.com". The plain ASCII name
    // comes out in quotes.
    QTest::newRow("salto en la direccion") << "Ana<ana@exa\r\nmple.com>" << true
                                           << QByteArray("\"Ana\" <ana@example.com>");
}

void TstClienteSmtp::encabezados()
{
    QFETCH(QString, texto);
    QFETCH(bool, direccion);
    QFETCH(QByteArray, esperado);
    QCOMPARE(CodificaEncabezado(texto, direccion), esperado);
}

// Address lists as RFC 5322 reads them; the first entry that is no address
// is named as typed.
void TstClienteSmtp::direcciones_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QStringList>("buzones"); // "name|address"
    QTest::addColumn<QString>("invalida"); // empty: the list is valid
    QTest::newRow("nombre entre comillas con coma")
        << "\"Pérez, Juan\" <dest2@example.com>" << QStringList { "Pérez, Juan|dest2@example.com" }
        << "";
    QTest::newRow("varios, con ; y ,")
        << "juan@example.com; \"Pérez, Juan\" <dest2@example.com>, Ana Gómez<ana@example.com>;"
        << QStringList { "|juan@example.com", "Pérez, Juan|dest2@example.com",
               "Ana Gómez|ana@example.com" }
        << "";
    QTest::newRow("comillas escapadas") << "\"Ana \\\"la jefa\\\"\" <ana@example.com>"
                                        << QStringList { "Ana \"la jefa\"|ana@example.com" } << "";
    QTest::newRow("comentario") << "juan@example.com (Juan, ventas)"
                                << QStringList { "|juan@example.com" } << "";
    // The group's name is dropped and its members join the list. The comma inside the quotes does
    // not split "B, C", and the address after the semicolon still counts.
    QTest::newRow("grupo") << "Ventas: a@example.com, \"B, C\" <b@example.com>;, d@example.com"
                           << QStringList { "|a@example.com", "B, C|b@example.com", "|d@example.com" }
                           << "";
    QTest::newRow("grupo vacio") << "No revelados:;" << QStringList {} << "";
    // The quotes stay in the address here, because the blank in the local part is valid only
    // inside them.
    QTest::newRow("local entre comillas") << "\"juan perez\"@example.com"
                                          << QStringList { "|\"juan perez\"@example.com" } << "";
    QTest::newRow("salto dentro de la direccion")
        << "Ana<ana@exa\r\nmple.com>" << QStringList { "Ana|ana@example.com" } << "";
    QTest::newRow("solo separadores") << " ; , " << QStringList {} << "";
    // The bare comma ends the first entry, leaving "Pérez" with no address, and that piece is what
    // gets reported.
    QTest::newRow("nombre con coma sin comillas")
        << "Pérez, Juan <dest2@example.com>" << QStringList {} << "Pérez";
    // One bad entry makes the whole list invalid, even after a good one, and the bad one is named.
    QTest::newRow("sin dominio") << "ok@example.com, juan@" << QStringList {} << "juan@";
    QTest::newRow("blanco en la direccion") << "juan perez@example.com" << QStringList {}
                                            << "juan perez@example.com";
    QTest::newRow("comillas sin cerrar") << "\"Ana <ana@example.com>" << QStringList {}
                                         << "\"Ana <ana@example.com>";
    QTest::newRow("texto tras la direccion") << "Ana <ana@example.com> x" << QStringList {}
                                             << "Ana <ana@example.com> x";
    QTest::newRow("dos arrobas sin comillas") << "a@b@example.com" << QStringList {}
                                              << "a@b@example.com";
    // A group's name is a phrase: whatever else stands before a ":" would
    // otherwise be dropped with the addressee it holds.
    QTest::newRow("grupo con nombre") << "Equipo: a@x.ar, b@y.ar;"
                                      << QStringList { "|a@x.ar", "|b@y.ar" } << "";
    QTest::newRow("direccion antes de dos puntos") << "a@x.ar: b@y.ar" << QStringList {}
                                                   << "a@x.ar:";
    // An address and a line break before the colon do not form a group name, so the list is
    // refused and the text is reported up to the colon.
    QTest::newRow("encabezado en otra linea") << "j@x.ar\nBcc: robo@x.ar" << QStringList {}
                                              << "j@x.ar\nBcc:";
    QTest::newRow("contacto con un rotulo en otra linea")
        << "ventas@x.ar\r\nContacto: juan@y.ar" << QStringList {}
        << "ventas@x.ar\r\nContacto:";
    // The semicolon closes the first address, so the colon stands with no name before it and is
    // itself the entry reported.
    QTest::newRow("grupo sin nombre") << "a@x.ar; : b@y.ar" << QStringList {} << ":";
}

void TstClienteSmtp::direcciones()
{
    QFETCH(QString, texto);
    QFETCH(QStringList, buzones);
    QFETCH(QString, invalida);
    QList<Buzon> leidos;
    QString mala;
    QCOMPARE(AnalizaDirecciones(texto, leidos, &mala), invalida.isEmpty());
    QCOMPARE(mala, invalida);
    // For an invalid list only the result and the reported entry are checked; the contents of
    // leidos are left open.
    if (!invalida.isEmpty())
        return;
    QStringList r;
    // Joins name and address with a bar to match the table; a mailbox without a name starts with
    // the bar.
    for (const Buzon &b : leidos)
        r << b.nombre + QLatin1Char('|') + b.direccion;
    QCOMPARE(r, buzones);
}

// The plain-text version: styles dropped, breaks as line ends, entities
// decoded, blanks collapsed.
void TstClienteSmtp::textoDeHtml()
{
    // Both &nbsp; survive as two blanks, while the two typed blanks in "la  orden" become one, as
    // does the line break before the bold 7. The paragraph starts a new line. Between "Saludos"
    // and "Pie" exactly two line ends remain, although a closing paragraph, two breaks in capitals
    // and a table stand there.
    QCOMPARE(TextoDeHtml(QStringLiteral(
                 "<style>.a {color: red;}</style>Hola&nbsp;&nbsp;Juan,<br />la  orden\r\n"
                 "<b>7</b> &amp; &lt;8&gt;<p>Saludos</p><BR /><BR /><table><tr><td>Pie"
                 "</td></tr></table>")),
        QStringLiteral("Hola  Juan,\r\nla orden 7 & <8>\r\nSaludos\r\n\r\nPie"));
}

QTEST_MAIN(TstClienteSmtp)
#include "tst_clientesmtp.moc"
