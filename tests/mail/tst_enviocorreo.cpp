#include "mail/EnvioCorreo.h"
#include "platform/database/ClsBaseDatos.h"
#include "platform/database/Recordset.h"
#include "session/ModGlobal.h"
#include "session/SesionGlobal.h"
#include "session/Stuff3.h"
#include "support/AvisosGuionados.h"
#include "support/BaseDePrueba.h"
#include "support/ServidorSmtpDePrueba.h"

#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

using namespace tarvisol::correo;
using prueba::ServidorSmtp;

Q_DECLARE_METATYPE(Seguridad)
Q_DECLARE_METATYPE(FalloEnvio)

namespace {

// The send log's table, as the upgrade lays it out.
bool creaRegistro()
{
    bool acceso = true;
    bool completo = false;
    stuff3::Ejecutar(QStringLiteral(TARVISOL_CARPETA_ACTUALIZACION "/V_MA_EMAILMOV.sql"), nullptr,
        QString(), acceso, false, nullptr, &completo);
    return completo && ModGlobal::BaseDatos().ExisteTabla(QStringLiteral("V_MA_EMAILMOV"));
}

QStringList filasRegistro()
{
    QStringList r;
    tarvisol::db::Recordset rs = ModGlobal::BaseDatos().AbrirRecordset(QStringLiteral(
        "SELECT De, Para, Asunto, Mensaje, Adjunto, CodigoActivador, Usuario, TC, IdComprobante, "
        "Status, Cuenta, CuentaEmail, Tipo FROM V_MA_EMAILMOV ORDER BY ID"));
    for (; !rs.Eof(); rs.MoveNext()) {
        QStringList f;
        for (const char *c : { "De", "Para", "Asunto", "Mensaje", "Adjunto", "CodigoActivador",
                 "Usuario", "TC", "IdComprobante", "Status", "Cuenta", "CuentaEmail", "Tipo" })
            f << rs.Texto(QLatin1String(c));
        r << f.join(QLatin1Char('|'));
    }
    return r;
}

DatosEnvio ejemplo()
{
    DatosEnvio d;
    d.de = QStringLiteral("ventas@example.com");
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
    void variosDestinatarios_data() { prueba::motores_data(); }
    void variosDestinatarios();
    void sinConexion_data() { prueba::motores_data(); }
    void sinConexion();
    void contestado_data() { prueba::motores_data(); }
    void contestado();

private:
    QTemporaryDir m_dir;
    QString m_certificado;
    QString m_clave;
};

void TstEnvioCorreo::initTestCase()
{
    QVERIFY(ServidorSmtp::CreaCertificado(m_dir.path(), m_certificado, m_clave));
}

void TstEnvioCorreo::nombresDeArchivo_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("nombre");
    QTest::newRow("blanco codificado") << "file:///C:/img/logo%20azul.gif" << "logo_azul.gif";
    QTest::newRow("mas y mas codificado") << "http://x/a+b%2Bc.png" << "a_b+c.png";
    QTest::newRow("porcentaje codificado") << "file:///tmp/100%25.png" << "100%.png";
    QTest::newRow("porcentaje suelto: queda") << "file:///tmp/50%zz.png" << "50%zz.png";
    QTest::newRow("letra latina") << "file:///tmp/a%F1o.png" << "año.png";
    QTest::newRow("sin barra") << "logo.png" << "";
}

void TstEnvioCorreo::nombresDeArchivo()
{
    QFETCH(QString, url);
    QFETCH(QString, nombre);
    QCOMPARE(NombreArchivoUrl(url), nombre);
}

// Texts go into the body escaped; CR becomes a line break, blanks hard ones
// in the comment.
void TstEnvioCorreo::textos()
{
    QCOMPARE(TextoAHtml(QStringLiteral("a\r\nb <c>")),
        QStringLiteral("<HTML><BODY>a<BR>\nb &lt;c&gt;</BODY></HTML>"));
    QCOMPARE(ComentarioHtml(QStringLiteral("a b\r\nc & d")),
        QStringLiteral("a&nbsp;b<br />c&nbsp;&amp;&nbsp;d"));
    QCOMPARE(GetStringFile(QStringLiteral("dir/x y"), false), QStringLiteral("dir\\x_y"));
}

// The password comes from the environment first, as given.
void TstEnvioCorreo::claveDelEntorno()
{
    qputenv("TARVISOL_CLAVE_CORREO", "s3cr'eta");
    QCOMPARE(ClaveCorreo(QStringLiteral("smtp.gmail.com"), QStringLiteral("ana@gmail.com")),
        QStringLiteral("s3cr'eta"));
    qunsetenv("TARVISOL_CLAVE_CORREO");
}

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
    QTest::newRow("Otro sin login") << "OTRO" << "" << "" << "mail.empresa.com" << 25
                                    << Seguridad::StartTlsSiHay;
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
    const CuentaSmtp c = CuentaPorTipo(tipo, QStringLiteral(" mail.empresa.com "), puerto, usuario,
        usuario.isEmpty() ? QString() : QStringLiteral("x"));
    QCOMPARE(c.servidor, servidor);
    QCOMPARE(c.puerto, puertoUsado);
    QCOMPARE(c.seguridad, seguridad);
}

void TstEnvioCorreo::cuerpo_data()
{
    QTest::addColumn<bool>("manual");
    QTest::addColumn<bool>("arriba");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("automatico, arriba") << false << true << "C&nbsp;1<br /><br /><b>M</b>";
    QTest::newRow("automatico, abajo") << false << false << "<b>M</b><br /><br />C&nbsp;1";
    QTest::newRow("manual, arriba")
        << true << true << "C&nbsp;1\r\n<HTML><BODY>&lt;b&gt;M&lt;/b&gt;</BODY></HTML>";
    QTest::newRow("manual, abajo")
        << true << false << "<HTML><BODY>&lt;b&gt;M&lt;/b&gt;</BODY></HTML>\r\nC&nbsp;1";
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
    QCOMPARE(CuerpoHtml(d), esperado + QStringLiteral("<BR /><BR /><BR />") + Pie());
}

void TstEnvioCorreo::avisos_data()
{
    QTest::addColumn<FalloEnvio>("fallo");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("titulo");
    QTest::newRow("conexion") << FalloEnvio::Conexion
                              << " No hay conexión a internet. Proceso cancelado."
                              << "Error al enviar correo";
    QTest::newRow("faltan datos") << FalloEnvio::FaltanDatos
                                  << "Faltan Datos. Verifique su Configuracion"
                                  << "Error al enviar correo";
    QTest::newRow("login") << FalloEnvio::Autenticacion
                           << "La dirección de correo y/o la contraseña\r\nno son correctas."
                           << " No se envió el correo ";
    QTest::newRow("sin cifrado") << FalloEnvio::SinCifrado
                                 << "Los datos de cuenta no son correctos. Por favor verifique la "
                                    "configuración de su Cuenta"
                                 << "Aviso al Operador";
    QTest::newRow("otro") << FalloEnvio::Otro << "el motivo" << " No se envió el correo. ";
}

void TstEnvioCorreo::avisos()
{
    QFETCH(FalloEnvio, fallo);
    QFETCH(QString, texto);
    QFETCH(QString, titulo);
    const AvisoFallo a = AvisoDeFallo({ fallo, QStringLiteral("el motivo") });
    QCOMPARE(a.texto, texto);
    QCOMPARE(a.titulo, titulo);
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
    d.para = QStringLiteral(" seleccion multiple ");
    d.destinatarios = { QString(), QStringLiteral("juan@example.com"), QStringLiteral(" "),
        QStringLiteral("pedro@example.com") };
    const ResultadoEnvios r = EnviaATodos(cuenta, d, {});
    QCOMPARE(r.enviados, (QStringList { "juan@example.com", "pedro@example.com" }));
    QVERIFY(r.noEnviados.isEmpty());
    QTRY_COMPARE(servidor.sesiones().size(), 2);
    for (const ServidorSmtp::Sesion &s : servidor.sesiones()) {
        QCOMPARE(s.mensajes.size(), 1);
        QCOMPARE(prueba::DecodificaQp(s.mensajes.first()).count("Ver&nbsp;adjunto"), 1);
        QVERIFY(s.loginCifrado);
    }
    const QString fila = QStringLiteral(
        "ventas@example.com|%1|Orden de O'Brien|Ver adjunto\r\n\r\n\r\n<p>La orden</p>||"
        "|ANA|OT|000100000007X|OK|C001|ana@example.com|E");
    QCOMPARE(filasRegistro(),
        (QStringList { fila.arg("juan@example.com"), fila.arg("pedro@example.com") }));
}

// A server that cannot be reached: the Part's message, every recipient
// named as not reached, no log row.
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
    const CuentaSmtp cuenta = CuentaPorTipo(
        QStringLiteral("Otro"), QStringLiteral("127.0.0.1"), QString::number(puerto), {}, {});
    DatosEnvio d = ejemplo();
    d.para = QStringLiteral("Seleccion Multiple");
    d.destinatarios = { QString(), QStringLiteral("juan@example.com"),
        QStringLiteral("pedro@example.com") };
    int preguntas = 0;
    const ResultadoEnvios r = EnviaATodos(cuenta, d, [&](const QString &, const ResultadoEnvio &) {
        ++preguntas;
        return false;
    });
    QCOMPARE(preguntas, 1);
    QVERIFY(r.enviados.isEmpty());
    QCOMPARE(r.noEnviados, (QStringList { "juan@example.com", "pedro@example.com" }));
    QCOMPARE(AvisoDeFallo(r.primerFallo).texto,
        QStringLiteral(" No hay conexión a internet. Proceso cancelado."));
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
    for (const QVariant &uidl : { QVariant(QStringLiteral("")), QVariant(QMetaType(QMetaType::QString)),
             QVariant(QStringLiteral("abc")) })
        QVERIFY(s.Ejecutar(QStringLiteral("INSERT INTO V_MA_EMAILMOV (Status, UIDL, Tipo) VALUES "
                                          "('OK', ?, 'E')"),
            { uidl }));
    QVERIFY(ActualizaContestado(QStringLiteral("o'neil"), QString()));
    QVERIFY(ActualizaContestado(QStringLiteral(" O'Neil "), QStringLiteral("abc")));
    tarvisol::db::Recordset rs = s.AbrirRecordset(
        QStringLiteral("SELECT Status, ContestadoPor FROM V_MA_EMAILMOV ORDER BY ID"));
    QStringList filas;
    for (; !rs.Eof(); rs.MoveNext())
        filas << rs.Texto(QStringLiteral("Status")) + QLatin1Char('|')
                + rs.Texto(QStringLiteral("ContestadoPor"));
    QCOMPARE(filas, (QStringList { "OK|", "OK|", "HTML|O'Neil" }));
}

QTEST_MAIN(TstEnvioCorreo)
#include "tst_enviocorreo.moc"
