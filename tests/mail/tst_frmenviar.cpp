// The send window: its sender account, the password kept for every
// workstation and out of the program's own files, its two layouts, the recipient lookup, the attachments, its keys
// and the send with what it tells the user.
#include "mail/FrmEnviar.h"
#include "platform/database/ClsBaseDatos.h"
#include "platform/database/ObservadorSentencias.h"
#include "platform/database/Recordset.h"
#include "platform/sistema/ArchivoEntero.h"
#include "session/ArchivoTemporal.h"
#include "session/Configuracion.h"
#include "session/ModGlobal.h"
#include "session/SesionGlobal.h"
#include "support/AvisosGuionados.h"
#include "support/BaseDePrueba.h"
#include "support/FallaDeSentencia.h"
#include "support/GuionDePrueba.h"
#include "support/ServidorSmtpDePrueba.h"

#include <QDir>
#include <QDirIterator>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QtTest>

using namespace tarvisol::correo;
using prueba::ServidorSmtp;

namespace {

const QString Clave = QStringLiteral("Cl4ve-Secreta-9731");

bool creaRegistro()
{
    return prueba::GuionDeActualizacion("V_MA_EMAILMOV.sql");
}

int filasRegistro()
{
    return int(ModGlobal::BaseDatos()
                   .AbrirRecordset(QStringLiteral("SELECT ID FROM V_MA_EMAILMOV"))
                   .RecordCount());
}

bool usuario(const QString &tipo, const QString &direccion, const QString &clave,
    const QString &servidorOtro = QString())
{
    return ModGlobal::BaseDatos().Ejecutar(
        QStringLiteral("INSERT INTO TA_USUARIOS (NOMBRE, eMail_Server, email_usuario, "
                       "email_Password, Email_Nombre, email_ServerOtro) VALUES (?, ?, ?, ?, ?, ?)"),
        { QStringLiteral("ANA"), tipo, direccion, clave, QStringLiteral("Ana"), servidorOtro });
}

// Every text the file holds contains `texto`?
bool archivoContiene(const QString &ruta, const QString &texto)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray datos = f.readAll();
    return datos.contains(texto.toUtf8()) || datos.contains(texto.toLatin1());
}

// The window under test with its lookup and file dialog scripted.
struct Ventana
{
    FrmEnviar v;
    QStringList consulta;
    QList<QStringList> archivos;
    int consultas = 0;
    Ventana()
    {
        v.ConsultaDestinatarios = [this] {
            ++consultas;
            return consulta;
        };
        v.EligeArchivos = [this] { return archivos.isEmpty() ? QStringList() : archivos.takeFirst(); };
    }
    QLineEdit *linea(const char *nombre) { return v.findChild<QLineEdit *>(QLatin1String(nombre)); }
    QWidget *control(const char *nombre) { return v.findChild<QWidget *>(QLatin1String(nombre)); }
    bool activa()
    {
        v.show();
        v.activateWindow();
        return QTest::qWaitForWindowActive(&v);
    }
};

} // namespace

class TstFrmEnviar : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cuenta_data();
    void cuenta();
    void claveGuardada_data();
    void claveGuardada();
    void claveSinLeer_data();
    void claveSinLeer();
    void disposicion_data();
    void disposicion();
    void paginaQueNoSeMuestra_data();
    void paginaQueNoSeMuestra();
    void destinatarios();
    void adjuntos();
    void teclas();
    void envio_data() { prueba::motores_data(); }
    void envio();
    void fallo_data() { prueba::motores_data(); }
    void fallo();
    void estadoDeLaRonda_data();
    void estadoDeLaRonda();

private:
    void cuentaLoopback(quint16 puerto);
    ServidorSmtp::Opciones conStartTls() const
    {
        ServidorSmtp::Opciones o;
        o.startTls = true;
        o.certificado = m_certificado;
        o.clavePrivada = m_clave;
        return o;
    }
    // The account of a send, trusting the test's certificate.
    std::function<CuentaSmtp(const CuentaRemitente &)> confiaEnPrueba() const
    {
        return [this](const CuentaRemitente &c) {
            CuentaSmtp s = CuentaDeEnvio(c);
            s.certificadosCA = m_certificado;
            return s;
        };
    }

    QTemporaryDir m_dir;
    QString m_certificado;
    QString m_clave;
};

void TstFrmEnviar::initTestCase()
{
    QVERIFY(ServidorSmtp::CreaCertificado(m_dir.path(), m_certificado, m_clave));
}

void TstFrmEnviar::init()
{
    ModGlobal::ReiniciaProceso();
    ModGlobal::UsuarioSesion = QStringLiteral("ana");
    qunsetenv("TARVISOL_CLAVE_CORREO");
}

void TstFrmEnviar::cleanup()
{
    qunsetenv("TARVISOL_CLAVE_CORREO");
    ModGlobal::ReiniciaProceso();
}

// The keys of an "Otro" account on the loopback server; the password from
// the environment.
void TstFrmEnviar::cuentaLoopback(quint16 puerto)
{
    ModGlobal::GrabaDfg(QStringLiteral("email_server"), QStringLiteral("Otro"));
    ModGlobal::GrabaDfg(QStringLiteral("eMail_OtroServer"), QStringLiteral("127.0.0.1"));
    ModGlobal::GrabaDfg(QStringLiteral("email_puerto"), QString::number(puerto));
    ModGlobal::GrabaDfg(QStringLiteral("email_usuario"), QStringLiteral("ana@example.com"));
    qputenv("TARVISOL_CLAVE_CORREO", "secreta");
}

// The user's row first, each blank value from its key; the port fixed by
// the row's kind, else the key's.
void TstFrmEnviar::cuenta_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<bool>("conFila");
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("usuarioFila");
    QTest::addColumn<bool>("conPuerto");
    QTest::addColumn<QString>("puerto");
    QTest::addColumn<QString>("direccion");
    for (const QString &m : prueba::motores()) {
        auto fila = [&](const char *nombre) { return &QTest::newRow(qPrintable(m + nombre)); };
        *fila(" Gmail, dirección de la clave")
            << m << true << "Gmail" << "" << true << "465" << "clave@example.com";
        *fila(" gmail en minúsculas") << m << true << "gmail" << "ana@gmail.com" << true << "465"
                                      << "ana@gmail.com";
        *fila(" Hotmail tras un blanco") << m << true << " Hotmail" << "a@x.com" << true << "25"
                                         << "a@x.com";
        *fila(" Gmail tras un blanco: puerto de la clave")
            << m << true << " Gmail" << "a@x.com" << true << "587" << "a@x.com";
        *fila(" sin fila ni clave de puerto") << m << false << "" << "" << false << " "
                                              << "clave@example.com";
    }
}

void TstFrmEnviar::cuenta()
{
    QFETCH(QString, motor);
    QFETCH(bool, conFila);
    QFETCH(QString, tipo);
    QFETCH(QString, usuarioFila);
    QFETCH(bool, conPuerto);
    QFETCH(QString, puerto);
    QFETCH(QString, direccion);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    if (conFila)
        QVERIFY(usuario(tipo, usuarioFila, QString()));
    ModGlobal::GrabaDfg(QStringLiteral("email_usuario"), QStringLiteral("clave@example.com"));
    if (conPuerto)
        ModGlobal::GrabaDfg(QStringLiteral("email_puerto"), QStringLiteral("587"));
    const CuentaRemitente c = CargarCuentaCorreo(QStringLiteral("ana"));
    QCOMPARE(c.tipoServidor, conFila ? tipo : QStringLiteral(" "));
    QCOMPARE(c.usuarioCorreo, direccion);
    QCOMPARE(c.puertoSmtp, puerto);
}

// A keyring of one workstation: a table, or none at all (nothing kept).
static LlaveroCorreo llaveroDePrueba(QHash<QString, QString> *guardadas, bool hay)
{
    return { [=](const QString &servidor, const QString &direccion) {
                return hay ? guardadas->value(servidor + QLatin1Char('|') + direccion) : QString();
            },
        [=](const QString &servidor, const QString &direccion, const QString &clave) {
            if (hay)
                guardadas->insert(servidor + QLatin1Char('|') + direccion, clave);
            return hay;
        } };
}

// The stored password stays where every workstation reads it: the first
// load uses it and leaves it (copied into the keyring when there is one); a
// second workstation finds it; no log or file of the run holds it. Once the
// company blanks it, a workstation with the copy still has it, and one
// without is told so by the send.
void TstFrmEnviar::claveGuardada_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<bool>("enFila");
    QTest::addColumn<bool>("conLlavero");
    for (const QString &m : prueba::motores()) {
        QTest::newRow(qPrintable(m + " en la fila, sin llavero")) << m << true << false;
        QTest::newRow(qPrintable(m + " en email_password, sin llavero")) << m << false << false;
        QTest::newRow(qPrintable(m + " en email_password, con llavero")) << m << false << true;
    }
}

void TstFrmEnviar::claveGuardada()
{
    QFETCH(QString, motor);
    QFETCH(bool, enFila);
    QFETCH(bool, conLlavero);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    QVERIFY(creaRegistro());
    ServidorSmtp::Opciones o = conStartTls();
    o.clave = Clave;
    ServidorSmtp servidor(o);
    cuentaLoopback(servidor.puerto());
    qunsetenv("TARVISOL_CLAVE_CORREO");
    tarvisol::db::ClsBaseDatos &s = ModGlobal::BaseDatos();
    if (enFila)
        QVERIFY(usuario(QString(), QString(), Clave));
    else
        ModGlobal::GrabaDfg(QStringLiteral("email_password"), Clave);
    auto guardada = [&] {
        return enFila ? s.AbrirRecordset(QStringLiteral("SELECT email_Password FROM TA_USUARIOS"))
                            .Texto(0)
                      : ModGlobal::Cfg(QStringLiteral("email_password"));
    };
    QHash<QString, QString> primero;
    QHash<QString, QString> segundo;

    prueba::AvisosGuionados avisos;
    {
        Ventana w;
        w.v.Formulario().Llavero = llaveroDePrueba(&primero, conLlavero);
        w.v.Formulario().CuentaSmtpDe = confiaEnPrueba();
        w.v.Carga();
        QCOMPARE(w.v.Formulario().CuentaCorreo.claveCorreo, Clave);
        w.v.PonTexto(1, QStringLiteral("juan@example.com"));
        w.v.PonTexto(2, QStringLiteral("Prueba"));
        w.v.cmdSend_Click();
    }
    QTRY_COMPARE(servidor.sesiones().size(), 1);
    QVERIFY(servidor.sesiones().first().loginCifrado);
    QVERIFY(servidor.sesiones().first().loginAceptado);
    QCOMPARE(filasRegistro(), 1);
    QCOMPARE(guardada(), Clave);
    QCOMPARE(primero.values(), conLlavero ? QStringList { Clave } : QStringList());

    // A second workstation, with an empty keyring or none.
    OrigenClave origen = OrigenClave::Ninguno;
    QCOMPARE(CargarCuentaCorreo(QStringLiteral("ana"), &origen, llaveroDePrueba(&segundo, false))
                 .claveCorreo,
        Clave);
    QVERIFY(origen == (enFila ? OrigenClave::Usuario : OrigenClave::Configuracion));

    // Nothing the program writes of its own holds it (the database does).
    if (s.ExisteTabla(QStringLiteral("AUX_ERR"))) {
        for (const QVariantList &f :
            s.AbrirRecordset(QStringLiteral("SELECT * FROM AUX_ERR")).Filas())
            for (const QVariant &v : f)
                QVERIFY(!v.toString().contains(Clave));
    }
    for (const QString &carpeta : { QFileInfo(ModGlobal::RutaLogErrores()).absolutePath(),
             ModGlobal::CarpetaTemporalExportacion() }) {
        if (carpeta.isEmpty())
            continue;
        QDirIterator it(carpeta, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString ruta = it.next();
            if (motor == QLatin1String("sqlite")
                && QFileInfo(ruta).fileName().startsWith(QFileInfo(b.base).fileName()))
                continue;
            QVERIFY2(!archivoContiene(ruta, Clave), qPrintable(ruta));
        }
    }
    QVERIFY(!archivoContiene(QStringLiteral("/proc/self/cmdline"), Clave));

    // The company blanks the stored password.
    if (enFila)
        QVERIFY(s.Ejecutar(QStringLiteral("UPDATE TA_USUARIOS SET email_Password = ''")));
    else
        ModGlobal::GrabaDfg(QStringLiteral("email_password"), QString());
    QCOMPARE(CargarCuentaCorreo(QStringLiteral("ana"), &origen, llaveroDePrueba(&primero, conLlavero))
                 .claveCorreo,
        conLlavero ? Clave : QString());
    QVERIFY(origen == (conLlavero ? OrigenClave::Llavero : OrigenClave::Ninguno));
    {
        Ventana w;
        w.v.Formulario().Llavero = llaveroDePrueba(&segundo, false);
        w.v.Formulario().CuentaSmtpDe = confiaEnPrueba();
        w.v.Carga();
        w.v.PonTexto(1, QStringLiteral("juan@example.com"));
        w.v.cmdSend_Click();
    }
    // The server asks for a login: refused, and the missing password named.
    QVERIFY(!avisos.mostrados.isEmpty());
    QVERIFY2(avisos.mostrados.last().texto.contains(
                 QStringLiteral("no se encontró la contraseña de la cuenta de correo "
                                "ana@example.com")),
        qPrintable(avisos.mostrados.last().texto));
    QTRY_COMPARE(servidor.sesiones().size(), 2);
    QVERIFY(!servidor.sesiones().last().loginAceptado);
    QVERIFY(servidor.sesiones().last().mensajes.isEmpty());
}

// The user's own password that the database will not give goes to the
// error dialog, as his row does: Retry reads it; Abort and Ignore take
// neither the company's password in its place nor write over this
// workstation's keyring copy, which is used instead.
void TstFrmEnviar::claveSinLeer_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<int>("respuesta");
    for (const QString &m : prueba::motores()) {
        QTest::newRow(qPrintable(m + " reintentar")) << m << int(tarvisol::vb::vbRetry);
        QTest::newRow(qPrintable(m + " abortar")) << m << int(tarvisol::vb::vbAbort);
        QTest::newRow(qPrintable(m + " ignorar")) << m << int(tarvisol::vb::vbIgnore);
    }
}

void TstFrmEnviar::claveSinLeer()
{
    QFETCH(QString, motor);
    QFETCH(int, respuesta);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    const QString deLaEmpresa = QStringLiteral("clave-de-la-empresa");
    QVERIFY(usuario(QStringLiteral("Otro"), QStringLiteral("ana@example.com"), Clave,
        QStringLiteral("127.0.0.1")));
    ModGlobal::GrabaDfg(QStringLiteral("email_password"), deLaEmpresa);
    // This workstation's copy, from an earlier load.
    QHash<QString, QString> llavero;
    QCOMPARE(CargarCuentaCorreo(QStringLiteral("ana"), nullptr, llaveroDePrueba(&llavero, true))
                 .claveCorreo,
        Clave);
    QCOMPARE(llavero.values(), QStringList { Clave });

    prueba::AvisosGuionados avisos;
    avisos.respuestas << respuesta;
    prueba::FallaDeSentencia falla(QRegularExpression(
        QStringLiteral("tarvisol_clave_correo\\(|SELECT email_Password FROM ta_usuarios"),
        QRegularExpression::CaseInsensitiveOption));
    OrigenClave origen = OrigenClave::Ninguno;
    const CuentaRemitente c
        = CargarCuentaCorreo(QStringLiteral("ana"), &origen, llaveroDePrueba(&llavero, true));
    QVERIFY(falla.Fin().fallo);
    QCOMPARE(avisos.mostrados.size(), 1);
    QCOMPARE(avisos.mostrados.first().botones & 7, int(tarvisol::vb::vbAbortRetryIgnore));
    QCOMPARE(c.usuarioCorreo, QStringLiteral("ana@example.com"));
    QCOMPARE(c.claveCorreo, Clave);
    QVERIFY(origen
        == (respuesta == tarvisol::vb::vbRetry ? OrigenClave::Usuario : OrigenClave::Llavero));
    QCOMPARE(llavero.values(), QStringList { Clave });
}

// Shown for confirmation: the page and the comment; sent at once: the
// comment alone; a typed message: the message box alone.
void TstFrmEnviar::disposicion_data()
{
    QTest::addColumn<bool>("mostrarAntes");
    QTest::addColumn<bool>("manual");
    QTest::addColumn<bool>("navegador");
    QTest::addColumn<bool>("mensaje");
    QTest::addColumn<bool>("comentario");
    QTest::newRow("confirmación") << true << false << true << false << true;
    QTest::newRow("sin confirmación") << false << false << false << false << true;
    QTest::newRow("mensaje escrito") << false << true << false << true << false;
}

void TstFrmEnviar::disposicion()
{
    QFETCH(bool, mostrarAntes);
    QFETCH(bool, manual);
    QFETCH(bool, navegador);
    QFETCH(bool, mensaje);
    QFETCH(bool, comentario);
    QTemporaryDir dir;
    const QString pagina = dir.filePath(QStringLiteral("PiePag.htm"));
    QFile f(pagina);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("<html><body><b>Empresa</b></body></html>");
    f.close();
    Ventana w;
    w.v.Formulario().MostrarAntes = mostrarAntes;
    w.v.Formulario().EnvioManual = manual;
    w.v.Formulario().ArchivoWeb = pagina;
    w.v.Carga();
    w.v.PonTexto(3, QStringLiteral("Texto"));
    w.v.TxtComen()->setPlainText(QStringLiteral("Comentario"));
    QVERIFY(w.activa());
    QCOMPARE(w.control("WebBrowser1")->isVisible(), navegador);
    QCOMPARE(w.control("TxtFields_3")->isVisible(), mensaje);
    for (const char *c : { "TxtComen", "LblComen", "OptArriba", "OptAbajo" })
        QCOMPARE(w.control(c)->isVisible(), comentario);
    if (navegador)
        QVERIFY(w.v.findChild<QTextBrowser *>()->toPlainText().contains("Empresa"));
    const QString capturas = qEnvironmentVariable("TARVISOL_CAPTURAS");
    if (!capturas.isEmpty())
        w.v.grab().save(capturas + QStringLiteral("/frmenviar-") + QString::fromUtf8(QTest::currentDataTag())
            + QStringLiteral(".png"));
}

// A page that is no file the browser may read is not opened: the preview
// shows why in its place, and a page not there shows empty.
void TstFrmEnviar::paginaQueNoSeMuestra_data()
{
    QTest::addColumn<QString>("clase");
    QTest::addColumn<QString>("dicho"); // "" an empty page
    QTest::newRow("carpeta") << "carpeta" << "en su lugar hay una carpeta";
    QTest::newRow("más grande de lo que se lee") << "grande" << "es demasiado grande para leerlo";
    QTest::newRow("no está") << "nada" << "";
}

void TstFrmEnviar::paginaQueNoSeMuestra()
{
    QFETCH(QString, clase);
    QFETCH(QString, dicho);
    QTemporaryDir dir;
    const QString pagina = dir.filePath(QStringLiteral("PiePag.htm"));
    if (clase == QLatin1String("carpeta")) {
        QVERIFY(QDir().mkdir(pagina));
    } else if (clase == QLatin1String("grande")) {
        // Holes, not bytes on the disk: one byte past the most a reader takes.
        QFile f(pagina);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QVERIFY(f.resize(tarvisol::sistema::LimiteDeLectura + 1));
    }
    Ventana w;
    w.v.Formulario().MostrarAntes = true;
    w.v.Formulario().ArchivoWeb = pagina;
    w.v.Carga();
    const QString texto = w.v.findChild<QTextBrowser *>()->toPlainText();
    if (dicho.isEmpty()) {
        QVERIFY2(texto.trimmed().isEmpty(), qPrintable(texto));
        return;
    }
    QVERIFY2(texto.contains(QDir::toNativeSeparators(pagina)) && texto.contains(dicho),
        qPrintable(texto));
}

// The lookup: one address shows itself, several "Seleccion Multiple", none
// empties "Para" and keeps the former list.
void TstFrmEnviar::destinatarios()
{
    Ventana w;
    w.v.Carga();
    QVERIFY(w.activa());
    // The attachment in the field (as the dispatch puts it) stays.
    w.v.txtAttach()->setText(QStringLiteral("/tmp/envio/cpte.pdf"));
    w.consulta = { "a@x.com", "b@x.com", "c@x.com" };
    QTest::keyClick(&w.v, Qt::Key_F5);
    QCOMPARE(w.consultas, 1);
    QCOMPARE(w.v.Texto(1), QStringLiteral("Seleccion Multiple"));
    QCOMPARE(w.v.Formulario().Destinatarios,
        (QStringList { "", "a@x.com", "b@x.com", "c@x.com" }));
    w.consulta = {};
    w.v.findChild<QPushButton *>("CmdConsultar")->click();
    QCOMPARE(w.v.Texto(1), QString());
    QCOMPARE(w.v.Formulario().Destinatarios.size(), 4);
    w.consulta = { "d@x.com" };
    w.v.CmdConsultar_Click();
    QCOMPARE(w.v.Texto(1), QStringLiteral("d@x.com"));
    QCOMPARE(w.v.Formulario().Destinatarios, (QStringList { "", "d@x.com" }));
    QCOMPARE(w.v.txtAttach()->text(), QStringLiteral("/tmp/envio/cpte.pdf"));
}

// Files are appended in the dialog's order; a cancelled dialog changes
// nothing and says nothing.
void TstFrmEnviar::adjuntos()
{
    prueba::AvisosGuionados avisos;
    Ventana w;
    w.v.Carga();
    w.archivos = { { "/docs/a.pdf", "/docs/b.pdf" }, {}, { "/x.pdf" } };
    w.v.cmdBrowse_Click();
    QCOMPARE(w.v.txtAttach()->text(), QStringLiteral("/docs/a.pdf;/docs/b.pdf"));
    w.v.cmdBrowse_Click();
    QCOMPARE(w.v.txtAttach()->text(), QStringLiteral("/docs/a.pdf;/docs/b.pdf"));
    w.v.cmdBrowse_Click();
    QCOMPARE(w.v.txtAttach()->text(), QStringLiteral("/docs/a.pdf;/docs/b.pdf;/x.pdf"));
    QVERIFY(avisos.mostrados.isEmpty());
}

// F2 sends (a blank "Para" is refused first, the status of the last send
// left as it was), F5 looks up, Esc leaves.
void TstFrmEnviar::teclas()
{
    prueba::AvisosGuionados avisos;
    Ventana w;
    w.v.Formulario().EnvioManual = true;
    w.v.Carga();
    QVERIFY(w.activa());
    auto *estado = w.v.findChild<QListWidget *>("lstStatus");
    estado->addItem(QStringLiteral("Mensaje enviado!"));
    w.v.PonTexto(1, QStringLiteral("   "));
    QTest::keyClick(w.v.findChild<QLineEdit *>("TxtFields_2"), Qt::Key_F2);
    QCOMPARE(avisos.mostrados.size(), 1);
    QCOMPARE(avisos.mostrados.first().texto, QStringLiteral("Debe informar la cuenta del destinatario"));
    QCOMPARE(avisos.mostrados.first().titulo, QStringLiteral("Aviso al Operador"));
    QVERIFY(w.v.findChild<QPushButton *>("cmdSend")->isEnabled());
    QCOMPARE(estado->count(), 1);
    QTest::keyClick(w.v.findChild<QLineEdit *>("TxtFields_0"), Qt::Key_F5);
    QCOMPARE(w.consultas, 1);
    QTest::keyClick(w.v.findChild<QLineEdit *>("TxtFields_0"), Qt::Key_Escape);
    QVERIFY(!w.v.isVisible());
    QCOMPARE(w.v.result(), int(QDialog::Rejected));
    QVERIFY(!w.v.Formulario().EnvioManual);
}

// Shown for confirmation, one recipient: sent, logged, said so, and the
// window closes.
void TstFrmEnviar::envio()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    QVERIFY(creaRegistro());
    ServidorSmtp::Opciones o = conStartTls();
    ServidorSmtp servidor(o);
    cuentaLoopback(servidor.puerto());
    prueba::AvisosGuionados avisos;
    Ventana w;
    w.v.Formulario().MostrarAntes = true;
    w.v.Formulario().CuentaSmtpDe = confiaEnPrueba();
    w.v.Carga();
    QVERIFY(w.activa());
    w.v.PonTexto(0, QStringLiteral("ventas@example.com"));
    w.v.PonTexto(1, QStringLiteral("juan@example.com;"));
    w.v.PonTexto(2, QStringLiteral("Factura Nº 1"));
    w.v.TxtComen()->setPlainText(QStringLiteral("Hola"));
    QTest::keyClick(&w.v, Qt::Key_F2);
    QTRY_COMPARE(servidor.sesiones().size(), 1);
    QCOMPARE(servidor.sesiones().first().destinatarios, QStringList { "<juan@example.com>" });
    QCOMPARE(w.v.Texto(1), QStringLiteral("juan@example.com"));
    QCOMPARE(filasRegistro(), 1);
    QCOMPARE(avisos.mostrados.size(), 1);
    QCOMPARE(avisos.mostrados.first().texto, QStringLiteral("Mensaje enviado correctamente"));
    QCOMPARE(w.v.findChild<QListWidget *>("lstStatus")->item(0)->text(),
        QStringLiteral("Mensaje enviado!"));
    QVERIFY(!w.v.isVisible());
    QCOMPARE(w.v.result(), int(QDialog::Accepted));
}

// A server that cannot be reached: the message saying so names every
// recipient not reached, the button enabled again, the window still open.
void TstFrmEnviar::fallo()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    QVERIFY(creaRegistro());
    QTcpServer cerrado;
    QVERIFY(cerrado.listen(QHostAddress::LocalHost, 0));
    const quint16 puerto = cerrado.serverPort();
    cerrado.close();
    cuentaLoopback(puerto);
    prueba::AvisosGuionados avisos;
    Ventana w;
    w.v.Formulario().MostrarAntes = true;
    w.v.Formulario().EnvioManual = true;
    w.v.Carga();
    QVERIFY(w.activa());
    w.consulta = { "juan@example.com", "pedro@example.com" };
    w.v.CmdConsultar_Click();
    w.v.cmdSend_Click();
    QCOMPARE(avisos.mostrados.size(), 1);
    const QString texto = avisos.mostrados.first().texto;
    QVERIFY2(texto.startsWith(QStringLiteral("El servidor de correo 127.0.0.1 (puerto %1) rechazó "
                                             "la conexión")
                                  .arg(puerto)),
        qPrintable(texto));
    QVERIFY(texto.endsWith(
        QStringLiteral("\r\n\r\nNo se envió a: juan@example.com, pedro@example.com")));
    QCOMPARE(avisos.mostrados.first().titulo, QStringLiteral("Error al enviar correo"));
    QVERIFY(w.v.findChild<QPushButton *>("cmdSend")->isEnabled());
    QVERIFY(w.v.isVisible());
    QVERIFY(!w.v.Formulario().EnvioManual);
    QCOMPARE(filasRegistro(), 0);
}

void TstFrmEnviar::estadoDeLaRonda_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QStringList>("elegidos"); // the recipients chosen in the lookup
    QTest::addColumn<QStringList>("rechazados"); // those the server refuses
    QTest::addColumn<QStringList>("estado"); // the status lines afterwards
    QTest::addColumn<QString>("progreso"); // the progress label afterwards
    QTest::addColumn<int>("filas"); // log rows written
    const QStringList dos { "juan@example.com", "pedro@example.com" };
    for (const QString &m : prueba::motores()) {
        QTest::newRow(qPrintable(m + ": one address, sent"))
            << m << QStringList { "juan@example.com" } << QStringList() << QStringList { "Mensaje enviado!" }
            << QString() << 1;
        QTest::newRow(qPrintable(m + ": two addresses, both sent"))
            << m << dos << QStringList() << QStringList { "Mensaje enviado!" } << QString() << 2;
        QTest::newRow(qPrintable(m + ": the second refused: not told as sent"))
            << m << dos << QStringList { "pedro@example.com" } << QStringList() << QString() << 1;
        QTest::newRow(qPrintable(m + ": the first refused: nothing sent, the label stays"))
            << m << dos << QStringList { "juan@example.com" } << QStringList() << QStringLiteral("%")
            << 0;
    }
}

// What the send window tells after a round of "Seleccion Multiple": the
// status line says "Mensaje enviado!" only when the round's last message
// went out, and the progress label is emptied by a message sent, never by
// a round that sent nothing.
void TstFrmEnviar::estadoDeLaRonda()
{
    QFETCH(QString, motor);
    QFETCH(QStringList, elegidos);
    QFETCH(QStringList, rechazados);
    QFETCH(QStringList, estado);
    QFETCH(QString, progreso);
    QFETCH(int, filas);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    QVERIFY(creaRegistro());
    ServidorSmtp::Opciones o = conStartTls();
    for (const QString &r : rechazados)
        o.rechazados << r;
    ServidorSmtp servidor(o);
    cuentaLoopback(servidor.puerto());
    prueba::AvisosGuionados avisos;
    Ventana w;
    w.v.Formulario().CuentaSmtpDe = confiaEnPrueba();
    w.v.Carga();
    QVERIFY(w.activa());
    auto *lista = w.v.findChild<QListWidget *>("lstStatus");
    auto *etiqueta = w.v.findChild<QLabel *>("lblProgress");
    QCOMPARE(etiqueta->text(), QStringLiteral("%"));
    lista->addItem(QStringLiteral("Mensaje enviado!")); // from an earlier round
    w.v.PonTexto(0, QStringLiteral("ventas@example.com"));
    w.v.PonTexto(2, QStringLiteral("Aviso"));
    w.consulta = elegidos;
    w.v.CmdConsultar_Click();
    QTest::keyClick(&w.v, Qt::Key_F2);
    QStringList lineas;
    for (int i = 0; i < lista->count(); ++i)
        lineas << lista->item(i)->text();
    QCOMPARE(lineas, estado);
    QCOMPARE(etiqueta->text(), progreso);
    QCOMPARE(filasRegistro(), filas);
    // A refused recipient is named in the one message the round shows.
    QCOMPARE(avisos.mostrados.size(), rechazados.isEmpty() ? 0 : 1);
    if (!rechazados.isEmpty())
        QVERIFY2(avisos.mostrados.first().texto.contains(rechazados.first()),
            qPrintable(avisos.mostrados.first().texto));
    QVERIFY(w.v.isVisible());
    QVERIFY(w.v.findChild<QPushButton *>("cmdSend")->isEnabled());
}

QTEST_MAIN(TstFrmEnviar)
#include "tst_frmenviar.moc"
