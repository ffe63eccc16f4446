// A start that cannot reach its database shows the same box whatever the
// desktop's language and the server's: the program's own Spanish sentence,
// what happened and what to do, never the words of the client library or
// of Qt's driver. Each language is a process of its own (the test program
// started again with "--arranque"), which reads the box the real start
// shows; the error log keeps the engine's words, on one line.

#include "platform/database/OperacionesSesion.h"
#include "platform/widgets/Avisos.h"
#include "session/ModGlobal.h"
#include "session/ModTarvisol.h"
#include "shared/TraduccionesQt.h"
#include "support/BaseDePrueba.h"
#include "support/LogDePrueba.h"
#include "support/ProcesoDePrueba.h"
#include "support/RedCortable.h"

#include <QAbstractButton>
#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <cstdio>
#include <fcntl.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace tarvisol;

namespace {

// The desktop languages each case's box is read under.
const char *const Idiomas[] = { "es_AR.UTF-8", "C", "tr_TR.UTF-8" };

// A server whose process is stopped: the system takes the connection into
// its queue and nothing ever answers.
class ServidorDetenido
{
public:
    ServidorDetenido()
    {
        m_socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a {};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t largo = sizeof a;
        if (m_socket >= 0 && ::bind(m_socket, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0
            && ::listen(m_socket, 16) == 0
            && ::getsockname(m_socket, reinterpret_cast<sockaddr *>(&a), &largo) == 0)
            m_puerto = ntohs(a.sin_port);
    }
    ~ServidorDetenido()
    {
        if (m_socket >= 0)
            ::close(m_socket);
    }
    int puerto() const { return m_puerto; }

private:
    int m_socket = -1;
    int m_puerto = 0;
};

// A PostgreSQL server of the test's own, created without a language (its
// messages in English), by the script that makes the suite's.
class ServidorEnC
{
public:
    void arranca(const QString &carpeta)
    {
        m_carpeta = carpeta + QStringLiteral("/servidor-c");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TARVISOL_PG_LOCALE"), QStringLiteral("C.UTF-8"));
        m_proceso.setProcessEnvironment(env);
        m_proceso.start(QStringLiteral(TARVISOL_SCRIPTS "/pg-prueba.sh"),
            { QStringLiteral("start"), m_carpeta });
    }
    // Waits for the start; false (with `error`) when it failed.
    bool espera()
    {
        if (m_listo)
            return true;
        if (!m_proceso.waitForFinished(180000) || m_proceso.exitCode() != 0) {
            m_error = QString::fromLocal8Bit(m_proceso.readAllStandardError());
            return false;
        }
        // "export NOMBRE=valor ...": the server's address and password.
        const QString salida = QString::fromLocal8Bit(m_proceso.readAllStandardOutput());
        for (const QString &par : salida.simplified().split(QLatin1Char(' '))) {
            const QString nombre = par.section(QLatin1Char('='), 0, 0);
            const QString valor = par.section(QLatin1Char('='), 1);
            if (nombre == QLatin1String("TARVISOL_TEST_PGPORT"))
                puerto = valor.toInt();
            else if (nombre == QLatin1String("TARVISOL_TEST_PGPASSWORD"))
                clave = valor;
        }
        m_listo = puerto > 0;
        return m_listo;
    }
    void detiene()
    {
        if (m_proceso.state() != QProcess::NotRunning)
            m_proceso.waitForFinished(180000);
        if (!m_carpeta.isEmpty())
            QProcess::execute(QStringLiteral(TARVISOL_SCRIPTS "/pg-prueba.sh"),
                { QStringLiteral("stop"), m_carpeta });
        m_carpeta.clear();
    }
    QString error() const { return m_error; }

    int puerto = 0;
    QString clave;

private:
    QProcess m_proceso;
    QString m_carpeta;
    QString m_error;
    bool m_listo = false;
};

// Run in the child: the program's start on `TARVISOL_PRUEBA_PARAMETROS`,
// its box read on screen and answered; title, text and the error log's new
// lines on standard output.
int arranque()
{
    int argc = 1;
    char nombre[] = "tst_fallasdeconexion";
    char *argv[] = { nombre, nullptr };
    QApplication app(argc, argv);
    // The program's own start: Qt's texts in Spanish.
    CargaTraduccionesQt(&app);
    const QString espacio = qEnvironmentVariable("TARVISOL_PRUEBA_ESPACIO_RED");
    if (!espacio.isEmpty()) {
        // On the program's side of the test's network.
        const QByteArray ruta = QFile::encodeName(QStringLiteral("/run/netns/") + espacio);
        const int ns = ::open(ruta.constData(), O_RDONLY | O_CLOEXEC);
        if (ns < 0 || ::setns(ns, CLONE_NEWNET) != 0)
            return 2;
        ::close(ns);
    }
    QTemporaryDir carpeta;
    prueba::ReiniciaProcesoEn(carpeta.path());
    prueba::LogDePrueba log;
    // A server that does not answer is given up soon.
    db::setEsperaConexion(ModGlobal::BaseDatos(), 2);
    ModGlobal::setLineaComando(qEnvironmentVariable("TARVISOL_PRUEBA_PARAMETROS"));

    // The program's own boxes, on screen (the tests' support answers them).
    instalarAvisos(nullptr);
    QString titulo, texto;
    QTimer lector;
    QObject::connect(&lector, &QTimer::timeout, [&] {
        auto *caja = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!caja)
            return;
        titulo = caja->windowTitle();
        texto = caja->text();
        const QList<QAbstractButton *> botones = caja->buttons();
        if (botones.isEmpty())
            caja->reject();
        else
            botones.first()->click();
    });
    lector.start(20);
    const bool arranco = ModTarvisol::Arranca();
    lector.stop();
    QJsonObject r;
    r.insert(QStringLiteral("arranco"), arranco);
    r.insert(QStringLiteral("titulo"), titulo);
    r.insert(QStringLiteral("texto"), texto);
    r.insert(QStringLiteral("log"), log.Lee());
    const QByteArray json = QJsonDocument(r).toJson(QJsonDocument::Compact);
    std::fwrite(json.constData(), 1, size_t(json.size()), stdout);
    ModGlobal::CierraSesiones();
    return 0;
}

} // namespace

class TstFallasDeConexion : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void mismaCajaEnCadaIdioma_data();
    void mismaCajaEnCadaIdioma();

private:
    ServidorEnC m_servidorEnC;
};

void TstFallasDeConexion::initTestCase()
{
    if (!prueba::hayPostgres())
        return;
    // Made while the other cases run. Its folder is one the server's
    // account can reach when the test runs as root.
    QFile::setPermissions(QDir::tempPath(),
        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ExeGroup
            | QFile::ExeOther);
    m_servidorEnC.arranca(QDir::tempPath());
}

void TstFallasDeConexion::cleanupTestCase()
{
    m_servidorEnC.detiene();
}

void TstFallasDeConexion::mismaCajaEnCadaIdioma_data()
{
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QString>("motivo"); // the sentence after "Motivo: "
    const QString noResponde = QStringLiteral(
        "No se pudo conectar con el servidor de la base de datos (%1): el servidor no responde. "
        "Compruebe que el servidor esté en marcha y que este equipo llegue a él por la red, y "
        "vuelva a intentarlo.");
    const QString clave = QStringLiteral(
        "El servidor de la base de datos no aceptó el usuario o la contraseña (%1). Revise el "
        "usuario y la contraseña con que se inicia el programa o consulte al administrador de la "
        "base de datos.");
    const QString sinBase = QStringLiteral(
        "El servidor no tiene la base de datos pedida (%1). Revise el nombre de la base con que "
        "se inicia el programa o consulte al administrador de la base de datos.");
    QTest::newRow("puerto sin servidor") << "puerto" << noResponde;
    QTest::newRow("servidor detenido") << "detenido" << noResponde;
    QTest::newRow("enlace cortado") << "cortado" << noResponde;
    QTest::newRow("clave equivocada") << "clave" << clave;
    QTest::newRow("base inexistente") << "base" << sinBase;
    QTest::newRow("clave equivocada, servidor en C") << "clave en C" << clave;
    QTest::newRow("base inexistente, servidor en C") << "base en C" << sinBase;
}

void TstFallasDeConexion::mismaCajaEnCadaIdioma()
{
    QFETCH(QString, caso);
    QFETCH(QString, motivo);
    REQUIERE_POSTGRES();
    QString servidor = qEnvironmentVariable("TARVISOL_TEST_PGHOST");
    int puerto = qEnvironmentVariableIntValue("TARVISOL_TEST_PGPORT");
    QString clave = qEnvironmentVariable("TARVISOL_TEST_PGPASSWORD");
    QString base = qEnvironmentVariable("TARVISOL_TEST_PGTEMPLATE");
    const QString usuario = qEnvironmentVariable("TARVISOL_TEST_PGUSER");
    ServidorDetenido detenido;
    std::unique_ptr<prueba::RedCortable> red;
    if (caso.endsWith(QLatin1String(" en C"))) {
        if (!m_servidorEnC.espera()) {
            const QString razon = QStringLiteral("No arrancó el servidor de prueba en C: ")
                + m_servidorEnC.error();
            if (!qEnvironmentVariableIsEmpty("TARVISOL_TEST_REQUIERE_PG"))
                QFAIL(qPrintable(razon));
            QSKIP(qPrintable(razon));
        }
        servidor = QStringLiteral("127.0.0.1");
        puerto = m_servidorEnC.puerto;
        clave = m_servidorEnC.clave;
        base = QStringLiteral("tarvisol_plantilla");
    }
    if (caso == QLatin1String("puerto")) {
        servidor = QStringLiteral("127.0.0.1");
        puerto = 1; // nothing listens there
    } else if (caso == QLatin1String("detenido")) {
        QVERIFY(detenido.puerto() > 0);
        servidor = QStringLiteral("127.0.0.1");
        puerto = detenido.puerto();
    } else if (caso == QLatin1String("cortado")) {
        const QString razon = prueba::RedCortable::RazonParaOmitir();
        if (!razon.isEmpty())
            QSKIP(qPrintable(razon));
        red = std::make_unique<prueba::RedCortable>(servidor, quint16(puerto));
        QVERIFY2(red->valida(), qPrintable(red->error()));
        red->corta();
        servidor = prueba::RedCortable::DireccionServidor;
        puerto = red->puerto();
    } else if (caso.startsWith(QLatin1String("clave"))) {
        clave = QStringLiteral("no-es-la-clave");
    } else if (caso.startsWith(QLatin1String("base"))) {
        base = QStringLiteral("tst_no_existe_%1").arg(QCoreApplication::applicationPid());
    }
    const QString destino
        = QStringLiteral("base \"%1\" del servidor %2:%3").arg(base, servidor).arg(puerto);
    const QString esperado = QStringLiteral("No se pudo abrir la base de datos (") + destino
        + QStringLiteral(").\nMotivo: ") + motivo.arg(destino);

    // Each language in a process of its own, all at once.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("LANGUAGE"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("TARVISOL_PRUEBA_PARAMETROS"),
        QStringLiteral("@Server=%1:%2;@DbName=%3;@Usuario=%4;@Caja=1")
            .arg(servidor)
            .arg(puerto)
            .arg(base, usuario));
    env.insert(QStringLiteral("TARVISOL_PASSWORD"), clave);
    if (red)
        env.insert(QStringLiteral("TARVISOL_PRUEBA_ESPACIO_RED"), red->espacioPrograma());
    std::vector<std::unique_ptr<QProcess>> hijos;
    for (const char *idioma : Idiomas) {
        QProcessEnvironment suyo = env;
        suyo.insert(QStringLiteral("LANG"), QLatin1String(idioma));
        suyo.insert(QStringLiteral("LC_ALL"), QLatin1String(idioma));
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(suyo);
        p->setProcessChannelMode(QProcess::SeparateChannels);
        p->start(QCoreApplication::applicationFilePath(), { QStringLiteral("--arranque") });
        hijos.push_back(std::move(p));
    }
    for (size_t i = 0; i < hijos.size(); ++i) {
        QProcess &p = *hijos[i];
        const QString idioma = QLatin1String(Idiomas[i]);
        QVERIFY2(p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit
                && p.exitCode() == 0,
            qPrintable(idioma + QStringLiteral(": ")
                + QString::fromLocal8Bit(p.readAllStandardError())));
        const QJsonObject r = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
        QVERIFY2(!r.value(QStringLiteral("arranco")).toBool(), qPrintable(idioma));
        const QString texto = r.value(QStringLiteral("texto")).toString();
        QVERIFY2(texto == esperado,
            qPrintable(idioma + QStringLiteral(":\n") + texto + QStringLiteral("\n≠\n")
                + esperado));
        QCOMPARE(r.value(QStringLiteral("titulo")).toString(), QStringLiteral("Atención"));
        // The engine's words are the log's, on the box's one line.
        const QString log = r.value(QStringLiteral("log")).toString();
        QVERIFY2(log.endsWith(QLatin1String("\r\n")) && log.count(QLatin1Char('\n')) == 1
                && log.count(QLatin1Char('\r')) == 1,
            qPrintable(idioma + QStringLiteral(": ") + log));
        QVERIFY2(log.contains(QString(esperado).replace(QLatin1Char('\n'), QLatin1Char(' ')))
                && log.contains(QLatin1String(" (motor: ")),
            qPrintable(idioma + QStringLiteral(": ") + log));
        // Asked again for the refusal's state, the password goes nowhere.
        QVERIFY(!log.contains(clave) && !texto.contains(clave));
    }
}

int main(int argc, char **argv)
{
    if (argc > 1 && qstrcmp(argv[1], "--arranque") == 0)
        return arranque();
    QApplication app(argc, argv);
    TstFallasDeConexion t;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&t, argc, argv);
}

#include "tst_fallasdeconexion.moc"
