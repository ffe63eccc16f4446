/*
 * Checks the mail sending code in two ways: functions that build text or accounts are compared
 * with tables of expected values, and whole sends go to an SMTP server on the loopback address.
 * The encrypted sends share the certificate and key made once in initTestCase; the server presents
 * them, and the account names the same certificate as its CA unless the case is about distrust.
 * Tests that touch the send log run once per engine row, create the log table before sending and
 * read it back through filasRegistro. After each data row cleanup resets the state held in
 * ModGlobal, so a test sets up whatever session data it needs.
 */
#include "mail/EnvioCorreo.h"
#include "platform/database/ClsBaseDatos.h"
#include "platform/database/Recordset.h"
#include "session/ModGlobal.h"
#include "session/SesionGlobal.h"
#include "support/AvisosGuionados.h"
#include "support/BaseDePrueba.h"
#include "support/GuionDePrueba.h"
#include "support/ServidorSmtpDePrueba.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

using namespace tarvisol::correo;
using prueba::ServidorSmtp;

// QtTest keeps data columns as meta type values and QFETCH reads them back by type, so both enums
// are declared as meta types before addColumn uses them.
Q_DECLARE_METATYPE(Seguridad)
Q_DECLARE_METATYPE(FalloEnvio)

namespace {

// The send log's table, as the upgrade lays it out.
bool creaRegistro()
{
    // The table check runs if the script reported success, and catches a script that ran without
    // leaving the table behind.
    return prueba::GuionDeActualizacion("V_MA_EMAILMOV.sql") && ModGlobal::BaseDatos().ExisteTabla(QStringLiteral("V_MA_EMAILMOV"));
}

// Returns the whole log as one text per row, with the columns joined by bars in SELECT order, so
// that a test compares complete rows at once. ORDER BY ID fixes the row order, which the list
// comparisons depend on.
QStringList filasRegistro()
{
    QStringList r;
    tarvisol::db::Recordset rs = ModGlobal::BaseDatos().AbrirRecordset(QStringLiteral(
        "SELECT De, Para, Asunto, Mensaje, Adjunto, CodigoActivador, Usuario, TC, IdComprobante, "
        "Status, Cuenta, CuentaEmail, Tipo FROM V_MA_EMAILMOV ORDER BY ID"));
    for (; !rs.Eof(); rs.MoveNext()) {
        QStringList f;
        // These names repeat the SELECT list above, in the same order. A column added to one must
        // be added to the other and to the row expected in variosDestinatarios.
        for (const char *c : { "De", "Para", "Asunto", "Mensaje", "Adjunto", "CodigoActivador",
                 "Usuario", "TC", "IdComprobante", "Status", "Cuenta", "CuentaEmail", "Tipo" }) {
            // A Null column shows apart from an empty text.
            const QVariant v = rs.Valor(QLatin1String(c));
            // An empty text leaves nothing between its bars, while a null reads "(nulo)", so a
            // column that turns from empty to null breaks the comparison.
            f << (v.isNull() ? QStringLiteral("(nulo)") : rs.Texto(QLatin1String(c)));
        }
        r << f.join(QLatin1Char('|'));
    }
    return r;
}

// Base data for the sends. The recipient is left unset on purpose: each caller fills para, or
// passes the address apart as textoPlano does.
DatosEnvio ejemplo()
{
    DatosEnvio d;
    d.de = QStringLiteral("ventas@example.com");
    // The apostrophe would end a quoted SQL literal if the subject were pasted into a statement;
    // variosDestinatarios expects it back unchanged from the log.
    d.asunto = QStringLiteral("Orden de O'Brien");
    d.mensaje = QStringLiteral("<p>La orden</p>");
    d.comentario = QStringLiteral("Ver adjunto");
    d.nombreRemitente = QStringLiteral("Ventas");
    d.usuarioCorreo = QStringLiteral("ana@example.com");
    d.tc = QStringLiteral("OT");
    d.idComprobante = QStringLiteral("000100000007X");
    d.cuenta = QStringLiteral("C001");
    return d;
}

} // namespace

// The e-mail window's send: body, account by server kind, one message per
// recipient with the comment once, failure messages and the send log.
class TstEnvioCorreo : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup() { ModGlobal::ReiniciaProceso(); }
    void nombresDeArchivo_data();
    void nombresDeArchivo();
    void textos();
    void claveDelEntorno();
    void cuentaPorTipo_data();
    void cuentaPorTipo();
    void cuerpo_data();
    void cuerpo();
    void avisos_data();
    void avisos();
    void fallosAvisados_data();
    void fallosAvisados();
    void textoPlano_data();
    void textoPlano();
    void relevoSinLogin();
    // The rows come from the shared helper, and the test body fetches the engine from the column
    // named motor.
    void mensajeLeido_data() { prueba::motores_data(); }
    void mensajeLeido();
    void variosDestinatarios_data() { prueba::motores_data(); }
    void variosDestinatarios();
    void sinConexion_data() { prueba::motores_data(); }
    void sinConexion();
    void contestado_data() { prueba::motores_data(); }
    void contestado();

private:
    // QTemporaryDir deletes its folder when destroyed. As a member it lives as long as the test
    // object, so what CreaCertificado puts there lasts through all the tests.
    QTemporaryDir m_dir;
    QString m_certificado;
    QString m_clave;
};

// QtTest calls this once before the test functions; if the check fails, none of them runs.
void TstEnvioCorreo::initTestCase()
{
    QVERIFY(ServidorSmtp::CreaCertificado(m_dir.path(), m_certificado, m_clave));
}

// The expected name is what follows the last slash, with percent codes decoded and blanks and plus
// signs turned into underscores. Order matters: in a+b%2Bc.png the plain plus becomes an
// underscore but the coded one stays a plus, giving a_b+c.png, so plus signs have to be replaced
// before decoding.
void TstEnvioCorreo::nombresDeArchivo_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("nombre");
    QTest::newRow("blanco codificado") << "file:///C:/img/logo%20azul.gif" << "logo_azul.gif";
    QTest::newRow("mas y mas codificado") << "http://x/a+b%2Bc.png" << "a_b+c.png";
    QTest::newRow("porcentaje codificado") << "file:///tmp/100%25.png" << "100%.png";
    // The characters zz are not hexadecimal digits, so the percent sign is kept as ordinary text
    // instead of being dropped or failing the whole name.
    QTest::newRow("porcentaje suelto: queda") << "file:///tmp/50%zz.png" << "50%zz.png";
    // The single byte F1 is ñ in Latin-1 but is not valid UTF-8 in this place, so the decoder
    // can't treat the bytes as UTF-8 alone.
    QTest::newRow("letra latina") << "file:///tmp/a%F1o.png" << "año.png";
    // Without a slash the answer is empty, not the whole text.
    QTest::newRow("sin barra") << "logo.png" << "";
}

void TstEnvioCorreo::nombresDeArchivo()
{
    QFETCH(QString, url);
    QFETCH(QString, nombre);
    QCOMPARE(NombreArchivoUrl(url), nombre);
}

// Texts go into the body escaped; CR becomes a line break.
void TstEnvioCorreo::textos()
{
    // Just the CR is replaced: the LF of the pair stays after the tag, so the expected text holds
    // <BR> followed by \n.
    QCOMPARE(TextoAHtml(QStringLiteral("a\r\nb <c>")),
        QStringLiteral("<HTML><BODY>a<BR>\nb &lt;c&gt;</BODY></HTML>"));
    // Unlike TextoAHtml, this one turns the whole CR LF pair into a single tag, leaves no LF and
    // adds no HTML and BODY wrapper.
    QCOMPARE(ComentarioHtml(QStringLiteral("a b\r\nc & d")),
        QStringLiteral("a b<br />c &amp; d"));
    // Only the blanks HTML would fold are hard ones.
    QCOMPARE(ComentarioHtml(QStringLiteral("  x  y\r\n z")),
        QStringLiteral("&nbsp;&nbsp;x &nbsp;y<br />&nbsp;z"));
    // With false as second argument the slash becomes a backslash and the blank an underscore.
    QCOMPARE(GetStringFile(QStringLiteral("dir/x y"), false), QStringLiteral("dir\\x_y"));
}

// The password comes from the environment first, as given.
void TstEnvioCorreo::claveDelEntorno()
{
    // The quote in the value proves that the password comes back exactly as set, with no doubling
    // or escaping.
    qputenv("TARVISOL_CLAVE_CORREO", "s3cr'eta");
    QCOMPARE(ClaveCorreo(QStringLiteral("smtp.gmail.com"), QStringLiteral("ana@gmail.com")),
        QStringLiteral("s3cr'eta"));
    // The variable belongs to the process environment, so it is removed here to keep it from
    // answering ClaveCorreo in later tests.
    qunsetenv("TARVISOL_CLAVE_CORREO");
}

// The type is matched without regard to case, as "Otro" and "OTRO" show. A blank port means the
// type's own default, 465 for Gmail and 25 in the Hotmail and Otro rows, while a given port such
// as 587 is kept.
void TstEnvioCorreo::cuentaPorTipo_data()
{
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("puerto");
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<QString>("servidor");
    QTest::addColumn<int>("puertoUsado");
    QTest::addColumn<Seguridad>("seguridad");
    QTest::newRow("Gmail sin puerto") << "gmail" << " " << "ana@gmail.com" << "smtp.gmail.com" << 465
                                      << Seguridad::TlsImplicito;
    QTest::newRow("Hotmail") << "Hotmail" << "" << "ana@hotmail.com" << "smtp-mail.outlook.com"
                             << 25 << Seguridad::StartTls;
    QTest::newRow("Otro con 587 y login") << "Otro" << "587" << "ana" << "mail.empresa.com" << 587
                                          << Seguridad::StartTls;
    // With no user and no password there is nothing secret to protect at login, so encryption is
    // optional here, whereas the Otro row with a login demands it.
    QTest::newRow("Otro sin login") << "OTRO" << "" << "" << "mail.empresa.com" << 25
                                    << Seguridad::StartTlsSiHay;
    // An empty type yields no server and port 0, even though the test passes a server name.
    QTest::newRow("tipo vacio: sin servidor") << "" << "" << "ana" << "" << 0 << Seguridad::StartTls;
}

void TstEnvioCorreo::cuentaPorTipo()
{
    QFETCH(QString, tipo);
    QFETCH(QString, puerto);
    QFETCH(QString, usuario);
    QFETCH(QString, servidor);
    QFETCH(int, puertoUsado);
    QFETCH(Seguridad, seguridad);
    // The server name is passed with blanks around it and the Otro rows expect it trimmed; Gmail
    // and Hotmail ignore it for their own hosts. The password is given only together with a user,
    // so a row without a user has no login at all.
    const CuentaSmtp c = CuentaPorTipo(tipo, QStringLiteral(" mail.empresa.com "), puerto, usuario,
        usuario.isEmpty() ? QString() : QStringLiteral("x"));
    QCOMPARE(c.servidor, servidor);
    QCOMPARE(c.puerto, puertoUsado);
    QCOMPARE(c.seguridad, seguridad);
}

// The same message and comment go through the four combinations of manual or automatic and above
// or below. An automatic message is HTML already and is inserted as it is, two breaks away from
// the comment.
void TstEnvioCorreo::cuerpo_data()
{
    QTest::addColumn<bool>("manual");
    QTest::addColumn<bool>("arriba");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("automatico, arriba") << false << true << "C 1<br /><br /><b>M</b>";
    QTest::newRow("automatico, abajo") << false << false << "<b>M</b><br /><br />C 1";
    // A manual message is typed text, so its <b> is escaped and it gets its own HTML and BODY
    // wrapper. The comment stays outside that wrapper, separated by CR LF instead of breaks.
    QTest::newRow("manual, arriba")
        << true << true << "C 1\r\n<HTML><BODY>&lt;b&gt;M&lt;/b&gt;</BODY></HTML>";
    QTest::newRow("manual, abajo")
        << true << false << "<HTML><BODY>&lt;b&gt;M&lt;/b&gt;</BODY></HTML>\r\nC 1";
}

// The comment above or below the message, the typed message escaped, three
// breaks and the footer.
void TstEnvioCorreo::cuerpo()
{
    QFETCH(bool, manual);
    QFETCH(bool, arriba);
    QFETCH(QString, esperado);
    DatosEnvio d;
    d.mensaje = QStringLiteral("<b>M</b>");
    d.comentario = QStringLiteral("C 1");
    d.envioManual = manual;
    d.comentarioArriba = arriba;
    // The footer is taken from Pie() itself, so its wording may change freely; what is fixed is
    // that it comes last, after three breaks.
    QCOMPARE(CuerpoHtml(d), esperado + QStringLiteral("<BR /><BR /><BR />") + Pie());
}

// The order inside textos counts: the first text must open the message, while the others may
// appear anywhere in it.
void TstEnvioCorreo::avisos_data()
{
    QTest::addColumn<FalloEnvio>("fallo");
    QTest::addColumn<QStringList>("textos"); // each in the message
    QTest::addColumn<QString>("titulo");
    QTest::newRow("servidor no encontrado")
        << FalloEnvio::Conexion
        << QStringList { " No hay conexión a internet. Proceso cancelado.",
               "No se encontró el servidor de correo mail.example.com", "eMail_OtroServer" }
        << "Error al enviar correo";
    QTest::newRow("sin servidor") << FalloEnvio::FaltanDatos
                                  << QStringList { "Faltan Datos. Verifique su Configuracion" }
                                  << "Error al enviar correo";
    QTest::newRow("login")
        << FalloEnvio::Autenticacion
        << QStringList { "La dirección de correo y/o la contraseña\r\nno son correctas.",
               "mail.example.com", "535 no" }
        << " No se envió el correo ";
    // Titles are compared exactly, blanks included. This one has a full stop before its last blank
    // and the login one has none.
    QTest::newRow("otro") << FalloEnvio::Otro
                          << QStringList { "No se pudo enviar el correo por el servidor "
                                           "mail.example.com (puerto 587)",
                                 "el motivo" }
                          << " No se envió el correo. ";
}

// The long-standing texts kept where there is one, and the server named.
void TstEnvioCorreo::avisos()
{
    QFETCH(FalloEnvio, fallo);
    QFETCH(QStringList, textos);
    QFETCH(QString, titulo);
    // The same filled result serves all rows and only the kind of failure varies, so differences
    // in text come from that kind alone.
    ResultadoEnvio r;
    r.fallo = fallo;
    r.descripcion = QStringLiteral("el motivo");
    r.servidor = QStringLiteral("mail.example.com");
    r.puerto = 587;
    r.respuesta = QStringLiteral("535 no");
    const AvisoFallo a = AvisoDeFallo(r);
    for (const QString &t : textos)
        QVERIFY2(a.texto.contains(t), qPrintable(a.texto));
    QVERIFY(a.texto.startsWith(textos.first()));
    QCOMPARE(a.titulo, titulo);
}

// Each way a send fails on the loopback servers, told in Spanish with the
// server and what to check; none takes longer than its waits.
void TstEnvioCorreo::fallosAvisados_data()
{
    // The value of caso is a key on which fallosAvisados arranges server, account and recipient. A
    // key it does not handle leaves the setup that delivers normally, so a new row needs its
    // branch there too.
    QTest::addColumn<QString>("caso");
    QTest::addColumn<FalloEnvio>("fallo");
    QTest::addColumn<QStringList>("textos");
    // An account with a password requires STARTTLS, so against a server that doesn't offer it the
    // send ends as SinCifrado instead of passing the password in clear.
    QTest::newRow("servidor sin cifrado y cuenta con clave")
        << "plano" << FalloEnvio::SinCifrado
        << QStringList { "127.0.0.1 (puerto", "no ofrece una conexión cifrada (STARTTLS)",
               "email_puerto" };
    QTest::newRow("certificado autofirmado")
        << "autofirmado" << FalloEnvio::Certificado
        << QStringList { "El certificado del servidor de correo 127.0.0.1 no es de confianza",
               "firmado por el mismo servidor" };
    QTest::newRow("puerto cerrado") << "cerrado" << FalloEnvio::Rechazada
                                    << QStringList { "127.0.0.1 (puerto", "rechazó la conexión" };
    QTest::newRow("servidor detenido") << "detenido" << FalloEnvio::Tiempo
                                       << QStringList { "127.0.0.1 (puerto", "no respondió a tiempo" };
    QTest::newRow("clave rechazada")
        << "clave" << FalloEnvio::Autenticacion
        << QStringList { "La dirección de correo y/o la contraseña", "127.0.0.1 rechazó el inicio",
               "535" };
    QTest::newRow("destinatario rechazado")
        << "destinatario" << FalloEnvio::Destinatario
        << QStringList { "rechazó el destinatario nadie@example.com", "550" };
    // The .invalid domain is reserved and never resolves, so the lookup fails without relying on a
    // real host.
    QTest::newRow("servidor de nombre desconocido")
        << "nombre" << FalloEnvio::Conexion
        << QStringList { " No hay conexión a internet. Proceso cancelado.",
               "No se encontró el servidor de correo no-existe.invalid", "eMail_OtroServer" };
    // The server's code is 535 as for a wrong password, but an account with no password gives
    // SinClave, whose message also names the environment variable that can supply it.
    QTest::newRow("login pedido y cuenta sin contraseña")
        << "sinclave" << FalloEnvio::SinClave
        << QStringList { "La dirección de correo y/o la contraseña", "127.0.0.1 pide iniciar "
                                                                     "sesión",
               "no se encontró la contraseña de la cuenta de correo ana@example.com",
               "TARVISOL_CLAVE_CORREO", "535" };
    // Without quotes the comma in "Pérez, Juan <...>" separates two addresses, so the first one is
    // the bare word Pérez. mensajeLeido sends a quoted name of the same form, which is accepted.
    QTest::newRow("destinatario que no es una direccion")
        << "direccion" << FalloEnvio::DireccionInvalida
        << QStringList { "\"Pérez\" no es una dirección de correo válida" };
}

void TstEnvioCorreo::fallosAvisados()
{
    QFETCH(QString, caso);
    QFETCH(FalloEnvio, fallo);
    QFETCH(QStringList, textos);
    ServidorSmtp::Opciones o;
    o.startTls = caso != QLatin1String("plano");
    o.certificado = m_certificado;
    o.clavePrivada = m_clave;
    // Refusing this address affects only the destinatario case, the one that writes to it.
    o.rechazados = QStringList { QStringLiteral("nadie@example.com") };
    ServidorSmtp servidor(o);
    QTcpServer mudo; // accepts the connection and never says a word
    QVERIFY(mudo.listen(QHostAddress::LocalHost, 0));
    quint16 puerto = servidor.puerto();
    if (caso == QLatin1String("detenido"))
        puerto = mudo.serverPort();
    // The system picks a free port and the listener closes when this block ends, so the number
    // kept in puerto has nobody listening and the connection is refused.
    if (caso == QLatin1String("cerrado")) {
        QTcpServer cerrado;
        QVERIFY(cerrado.listen(QHostAddress::LocalHost, 0));
        puerto = cerrado.serverPort();
    }
    CuentaSmtp cuenta = CuentaPorTipo(QStringLiteral("Otro"),
        caso == QLatin1String("nombre") ? QStringLiteral("no-existe.invalid")
                                        : QStringLiteral("127.0.0.1"),
        QString::number(puerto), QStringLiteral("ana@example.com"),
        caso == QLatin1String("clave")          ? QStringLiteral("otra")
            : caso == QLatin1String("sinclave") ? QString()
                                                : QStringLiteral("secreta"));
    // The server's certificate is self-signed, so the account trusts it only if the same
    // certificate is named as a CA. Leaving it out is the whole autofirmado case.
    if (caso != QLatin1String("autofirmado"))
        cuenta.certificadosCA = m_certificado;
    // Both waits are in seconds. They are what ends the detenido case, whose server accepts and
    // never answers.
    cuenta.esperaConexion = 2;
    cuenta.esperaRespuesta = 2;
    MensajeCorreo m;
    m.de = QStringLiteral("ana@example.com");
    m.para = caso == QLatin1String("destinatario") ? QStringLiteral("nadie@example.com")
        : caso == QLatin1String("direccion")        ? QStringLiteral("Pérez, Juan <juan@example.com>")
                                                    : QStringLiteral("juan@example.com");
    m.html = QStringLiteral("<p>Hola</p>");
    QElapsedTimer reloj;
    reloj.start();
    const ResultadoEnvio r = Envia(cuenta, m);
    // Bounded by the waits (2 s), with room for a loaded machine.
    QVERIFY2(reloj.elapsed() < 20000, qPrintable(QString::number(reloj.elapsed())));
    // QVERIFY2 is used so that a mismatch prints the description of the failure that came instead.
    QVERIFY2(r.fallo == fallo, qPrintable(r.descripcion));
    // The last check below also needs r.descripcion to hold something: any text contains the empty
    // one, so a failure without a description would not pass.
    const AvisoFallo a = AvisoDeFallo(r);
    for (const QString &t : textos)
        QVERIFY2(a.texto.contains(t), qPrintable(a.texto));
    // libcurl's own English words stay out of the message.
    QVERIFY2(!a.texto.contains(r.descripcion), qPrintable(a.texto));
}

// When comment and message are equal the text is said once; otherwise the comment goes first, a
// blank line follows and then the message. The footer closes the text after another blank line.
void TstEnvioCorreo::textoPlano_data()
{
    QTest::addColumn<QString>("comentario");
    QTest::addColumn<QString>("mensaje");
    QTest::addColumn<QString>("texto");
    // The dispatch fills both with the event's text.
    QTest::newRow("el texto del evento en los dos")
        << "Adjuntamos la orden.\r\nSaludos." << "Adjuntamos la orden.\r\nSaludos."
        << "Adjuntamos la orden.\r\nSaludos.\r\n\r\nTarvisol";
    QTest::newRow("el texto del evento con marcas y signos en los dos")
        << "5 < 6 & \"x\" <b>y</b>" << "5 < 6 & \"x\" <b>y</b>"
        << "5 < 6 & \"x\" <b>y</b>\r\n\r\nTarvisol";
    QTest::newRow("comentario propio") << "Urgente" << "Adjuntamos la orden."
                                       << "Urgente\r\n\r\nAdjuntamos la orden.\r\n\r\nTarvisol";
    // Here the message is HTML, so its tags are dropped. In the row with "5 < 6" it equals the
    // typed comment, and its signs and <b> stay.
    QTest::newRow("sin comentario") << "" << "<p>Adjuntamos la orden.</p>"
                                    << "Adjuntamos la orden.\r\n\r\nTarvisol";
}

// The plain-text version beside the HTML body says each text once.
void TstEnvioCorreo::textoPlano()
{
    QFETCH(QString, comentario);
    QFETCH(QString, mensaje);
    QFETCH(QString, texto);
    DatosEnvio d = ejemplo();
    d.comentario = comentario;
    d.mensaje = mensaje;
    QCOMPARE(ArmaMensaje(d, QStringLiteral("juan@example.com")).texto, texto);
}

// A relay that asks no login takes the message of an account with no
// password, on a plain connection; nothing is refused before connecting.
void TstEnvioCorreo::relevoSinLogin()
{
    ServidorSmtp::Opciones o;
    o.sinLogin = true;
    ServidorSmtp servidor(o);
    // There is a user but no password, and the send must not stop for that until a server asks for
    // a login. The sinclave case covers a server that does ask.
    const CuentaSmtp cuenta = CuentaPorTipo(QStringLiteral("Otro"), QStringLiteral("127.0.0.1"),
        QString::number(servidor.puerto()), QStringLiteral("ana@example.com"), QString());
    MensajeCorreo m;
    m.de = QStringLiteral("ana@example.com");
    m.para = QStringLiteral("juan@example.com");
    m.html = QStringLiteral("<p>Hola</p>");
    const ResultadoEnvio r = Envia(cuenta, m);
    QVERIFY2(r.ok(), qPrintable(AvisoDeFallo(r).texto));
    // The server may record the session after Envia has returned, so the count is polled; first()
    // below needs a non-empty list.
    QTRY_COMPARE(servidor.sesiones().size(), 1);
    const ServidorSmtp::Sesion s = servidor.sesiones().first();
    QVERIFY(!s.login);
    QCOMPARE(s.destinatarios, QStringList { "<juan@example.com>" });
    QCOMPARE(s.mensajes.size(), 1);
}

// The message read back: the sender's name, a recipient whose name holds a
// comma, the plain text beside the HTML, blanks as typed.
void TstEnvioCorreo::mensajeLeido()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    // The table has to exist before sending, since EnviaATodos writes the log row itself.
    QVERIFY(creaRegistro());
    ServidorSmtp::Opciones o;
    o.startTls = true;
    o.certificado = m_certificado;
    o.clavePrivada = m_clave;
    ServidorSmtp servidor(o);
    CuentaSmtp cuenta = CuentaPorTipo(QStringLiteral("Otro"), QStringLiteral("127.0.0.1"),
        QString::number(servidor.puerto()), QStringLiteral("ana@example.com"),
        QStringLiteral("secreta"));
    cuenta.certificadosCA = m_certificado;
    DatosEnvio d = ejemplo();
    d.nombreRemitente = QStringLiteral("Ventas, Sur");
    d.comentario = QStringLiteral("Ver  adjunto");
    // The quotes keep the comma inside the name, so this is one recipient and not two.
    d.para = QStringLiteral("\"Pérez, Juan\" <dest2@example.com>");
    const ResultadoEnvios r = EnviaATodos(cuenta, d, {});
    QVERIFY(r.noEnviados.isEmpty());
    QTRY_COMPARE(servidor.sesiones().size(), 1);
    const ServidorSmtp::Sesion s = servidor.sesiones().first();
    QCOMPARE(s.destinatarios, QStringList { "<dest2@example.com>" });
    // value(0) gives an empty text if no message arrived, so the test fails on the header
    // comparison instead of reading past the list.
    const QByteArray t = s.mensajes.value(0);
    // The address is the account user's, not the ventas address in d.de, and the name is quoted
    // because of its comma.
    QCOMPARE(prueba::EncabezadoMime(t, "From"), QByteArray("\"Ventas, Sur\" <ana@example.com>"));
    // The accent makes the name an encoded word, the Base64 of its UTF-8 bytes. The comma is
    // hidden inside it, so no quotes are needed.
    QCOMPARE(prueba::EncabezadoMime(t, "To"),
        "=?UTF-8?B?" + QStringLiteral("Pérez, Juan").toUtf8().toBase64() + "?= <dest2@example.com>");
    const QList<prueba::ParteMime> partes = prueba::PartesMime(t);
    // In multipart/alternative the later part is the preferred one, so the plain text must come
    // before the HTML.
    QCOMPARE(partes.size(), 2);
    QCOMPARE(partes.at(0).tipo, QByteArray("text/plain"));
    QCOMPARE(partes.at(1).tipo, QByteArray("text/html"));
    QCOMPARE(partes.at(0).contenedores.value(1), QByteArray("multipart/alternative"));
    const QString texto = QString::fromUtf8(partes.at(0).cuerpo);
    QVERIFY2(texto.startsWith(QStringLiteral("Ver  adjunto\r\n\r\nLa orden")), qPrintable(texto));
    QVERIFY(!texto.contains(QLatin1Char('<')));
    const QString html = QString::fromUtf8(partes.at(1).cuerpo);
    // Of the two blanks typed, one stays plain and the other becomes a hard one, so HTML shows
    // both; the plain part above keeps them as they are.
    QVERIFY2(html.startsWith(QStringLiteral("Ver &nbsp;adjunto<br /><br /><p>La orden</p>")),
        qPrintable(html));
    QCOMPARE(filasRegistro().size(), 1);
}

// "Seleccion Multiple": one message per chosen address, each with the
// comment once, and one log row each with the texts as typed.
void TstEnvioCorreo::variosDestinatarios()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    QVERIFY(creaRegistro());
    ModGlobal::UsuarioSesion = QStringLiteral("ANA");
    ServidorSmtp::Opciones o;
    o.startTls = true;
    o.certificado = m_certificado;
    o.clavePrivada = m_clave;
    ServidorSmtp servidor(o);
    CuentaSmtp cuenta = CuentaPorTipo(QStringLiteral("Otro"), QStringLiteral("127.0.0.1"),
        QString::number(servidor.puerto()), QStringLiteral("ana@example.com"),
        QStringLiteral("secreta"));
    cuenta.certificadosCA = m_certificado;

    DatosEnvio d = ejemplo();
    // The marker is written in lower case and with blanks around it to show that neither matters.
    // It makes the send use destinatarios.
    d.para = QStringLiteral(" seleccion multiple ");
    // Of these four entries the empty one and the blank one are skipped, which leaves two
    // messages.
    d.destinatarios = { QString(), QStringLiteral("juan@example.com"), QStringLiteral(" "),
        QStringLiteral("pedro@example.com") };
    const ResultadoEnvios r = EnviaATodos(cuenta, d, {});
    QCOMPARE(r.enviados, (QStringList { "juan@example.com", "pedro@example.com" }));
    QVERIFY(r.noEnviados.isEmpty());
    // Two sessions with one message each show that every recipient gets a connection and a message
    // of their own, so neither sees the other's address.
    QTRY_COMPARE(servidor.sesiones().size(), 2);
    for (const ServidorSmtp::Sesion &s : servidor.sesiones()) {
        QCOMPARE(s.mensajes.size(), 1);
        // The message is decoded first because quoted-printable may break or encode the text being
        // counted.
        QCOMPARE(prueba::DecodificaQp(s.mensajes.first()).count("<p>La orden</p>"), 1);
        QVERIFY(s.loginCifrado);
    }
    // The three bars before ANA enclose Adjunto and CodigoActivador, both empty and not null. The
    // logged message is the comment, three line ends and the message as typed, not the HTML body
    // that was sent.
    const QString fila = QStringLiteral(
        "ventas@example.com|%1|Orden de O'Brien|Ver adjunto\r\n\r\n\r\n<p>La orden</p>||"
        "|ANA|OT|000100000007X|OK|C001|ana@example.com|E");
    QCOMPARE(filasRegistro(),
        (QStringList { fila.arg("juan@example.com"), fila.arg("pedro@example.com") }));
}

// A server that cannot be reached: its message, every recipient named as
// not reached, no log row.
void TstEnvioCorreo::sinConexion()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    QVERIFY(creaRegistro());
    QTcpServer cerrado;
    QVERIFY(cerrado.listen(QHostAddress::LocalHost, 0));
    const quint16 puerto = cerrado.serverPort();
    cerrado.close();
    // No user or password is given, so the refused connection is the only thing that can fail.
    const CuentaSmtp cuenta = CuentaPorTipo(
        QStringLiteral("Otro"), QStringLiteral("127.0.0.1"), QString::number(puerto), {}, {});
    DatosEnvio d = ejemplo();
    d.para = QStringLiteral("Seleccion Multiple");
    d.destinatarios = { QString(), QStringLiteral("juan@example.com"),
        QStringLiteral("pedro@example.com") };
    int preguntas = 0;
    // The callback is asked after a failure, and false means not to go on. It is therefore called
    // once for two recipients: the second is never tried, yet still counts as not reached.
    const ResultadoEnvios r = EnviaATodos(cuenta, d, [&](const QString &, const ResultadoEnvio &) {
        ++preguntas;
        return false;
    });
    QCOMPARE(preguntas, 1);
    QVERIFY(r.enviados.isEmpty());
    QCOMPARE(r.noEnviados, (QStringList { "juan@example.com", "pedro@example.com" }));
    QCOMPARE(r.primerFallo.fallo, FalloEnvio::Rechazada);
    QVERIFY(AvisoDeFallo(r.primerFallo).texto.contains(QStringLiteral("rechazó la conexión")));
    QVERIFY(filasRegistro().isEmpty());
}

// A reply marks the rows of its message; an empty UIDL names none.
void TstEnvioCorreo::contestado()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    QVERIFY(creaRegistro());
    tarvisol::db::ClsBaseDatos &s = ModGlobal::BaseDatos();
    // Three rows that differ in UIDL: empty, null and "abc". The first two would be marked by
    // mistake if an empty UIDL were compared like any other.
    for (const QVariant &uidl : { QVariant(QStringLiteral("")), QVariant(QMetaType(QMetaType::QString)),
             QVariant(QStringLiteral("abc")) })
        QVERIFY(s.Ejecutar(QStringLiteral("INSERT INTO V_MA_EMAILMOV (Status, UIDL, Tipo) VALUES "
                                          "('OK', ?, 'E')"),
            { uidl }));
    // An empty UIDL is no error: the call returns true and changes nothing.
    QVERIFY(ActualizaContestado(QStringLiteral("o'neil"), QString()));
    // The name is stored trimmed, with its apostrophe and its case kept.
    QVERIFY(ActualizaContestado(QStringLiteral(" O'Neil "), QStringLiteral("abc")));
    tarvisol::db::Recordset rs = s.AbrirRecordset(
        QStringLiteral("SELECT Status, ContestadoPor FROM V_MA_EMAILMOV ORDER BY ID"));
    QStringList filas;
    for (; !rs.Eof(); rs.MoveNext())
        filas << rs.Texto(QStringLiteral("Status")) + QLatin1Char('|')
                + rs.Texto(QStringLiteral("ContestadoPor"));
    // The third row alone changes, its Status from OK to HTML.
    QCOMPARE(filas, (QStringList { "OK|", "OK|", "HTML|O'Neil" }));
}

QTEST_MAIN(TstEnvioCorreo)
#include "tst_enviocorreo.moc"
