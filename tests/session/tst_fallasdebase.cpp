// The common error dialog for the failures a user meets on a shared
// database: a server stopped between two actions and a database with no room
// left. The dialog says what happened and what to do, in Spanish, under a
// title; the engine's own words go to the error log.

#include "platform/database/ClsBaseDatos.h"
#include "platform/database/FuncionesPostgres.h"
#include "platform/widgets/Avisos.h"
#include "session/ErrorDeBase.h"
#include "session/ModGlobal.h"
#include "shared/TraduccionesQt.h"
#include "support/AvisosGuionados.h"
#include "support/BaseDePrueba.h"
#include "support/LogDePrueba.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtTest>

using namespace tarvisol;
using db::ClsBaseDatos;

namespace {

// A relay to the test's server, in a thread of its own. Stopping it is, for
// the program, the server stopping: its connections end and new ones are
// refused.
class Relevo
{
public:
    Relevo(const QString &host, quint16 destino)
    {
        m_hilo.start();
        m_raiz = new QObject;
        m_raiz->moveToThread(&m_hilo);
        QMetaObject::invokeMethod(
            m_raiz, [this, host, destino] { inicia(host, destino); },
            Qt::BlockingQueuedConnection);
    }
    ~Relevo()
    {
        detiene();
        QObject *raiz = m_raiz;
        QMetaObject::invokeMethod(raiz, [raiz] { delete raiz; }, Qt::BlockingQueuedConnection);
        m_hilo.quit();
        m_hilo.wait();
    }
    quint16 puerto() const { return m_puerto; }
    void detiene()
    {
        QMetaObject::invokeMethod(
            m_raiz,
            [this] {
                if (m_servidor)
                    m_servidor->close();
                for (QTcpSocket *s : m_raiz->findChildren<QTcpSocket *>())
                    s->abort();
            },
            Qt::BlockingQueuedConnection);
    }

private:
    void inicia(const QString &host, quint16 destino)
    {
        m_servidor = new QTcpServer(m_raiz);
        m_servidor->listen(QHostAddress::LocalHost, 0);
        m_puerto = m_servidor->serverPort();
        QObject::connect(m_servidor, &QTcpServer::newConnection, m_servidor, [this, host, destino] {
            while (QTcpSocket *cliente = m_servidor->nextPendingConnection()) {
                cliente->setParent(m_raiz);
                auto *servidor = new QTcpSocket(m_raiz);
                servidor->connectToHost(host, destino);
                servidor->waitForConnected(5000);
                auto pasa = [](QTcpSocket *de, QTcpSocket *a) { a->write(de->readAll()); };
                QObject::connect(cliente, &QTcpSocket::readyRead, servidor,
                    [=] { pasa(cliente, servidor); });
                QObject::connect(servidor, &QTcpSocket::readyRead, cliente,
                    [=] { pasa(servidor, cliente); });
                QObject::connect(cliente, &QTcpSocket::disconnected, servidor,
                    &QTcpSocket::disconnectFromHost);
                QObject::connect(servidor, &QTcpSocket::disconnected, cliente,
                    &QTcpSocket::disconnectFromHost);
                pasa(cliente, servidor);
            }
        });
    }

    QThread m_hilo;
    QObject *m_raiz = nullptr;
    QTcpServer *m_servidor = nullptr;
    quint16 m_puerto = 0;
};

// The box on screen is photographed and answered "Ignorar" once it shows.
void fotografiaYCierra(const QString &archivo)
{
    QTimer::singleShot(100, [archivo] {
        auto *caja = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!caja) {
            fotografiaYCierra(archivo);
            return;
        }
        caja->adjustSize();
        caja->grab().save(archivo);
        for (QAbstractButton *b : caja->buttons())
            if (b->text().remove('&') == QStringLiteral("Ignorar"))
                b->click();
    });
}

} // namespace

class TstFallasDeBase : public QObject
{
    Q_OBJECT

private slots:
    // Qt's own texts in Spanish, as the program loads them: its driver's
    // words are then in Spanish too.
    void initTestCase() { tarvisol::CargaTraduccionesQt(qApp); }
    void init()
    {
        ModGlobal::ReiniciaProceso();
        m_log = std::make_unique<prueba::LogDePrueba>();
    }
    void cleanup()
    {
        ModGlobal::ReiniciaProceso();
        m_log.reset();
    }
    void dialogoDeLaFalla_data();
    void dialogoDeLaFalla();

private:
    std::unique_ptr<prueba::LogDePrueba> m_log;
};

void TstFallasDeBase::dialogoDeLaFalla_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QString>("texto"); // the dialog's, after the error number
    QTest::newRow("postgresql: servidor detenido entre dos acciones")
        << "postgresql" << "detenido"
        << "No se pudo conectar con el servidor de la base de datos (base \"%1\" del servidor "
           "127.0.0.1:%2): el servidor no responde. Compruebe que el servidor esté en marcha y "
           "que este equipo llegue a él por la red, y vuelva a intentarlo.";
    QTest::newRow("sqlite: disco lleno")
        << "sqlite" << "lleno"
        << "El disco de la base de datos está lleno (archivo %1): los cambios no se guardaron. "
           "Libere espacio en ese disco y vuelva a intentarlo.";
}

void TstFallasDeBase::dialogoDeLaFalla()
{
    QFETCH(QString, motor);
    QFETCH(QString, caso);
    QFETCH(QString, texto);
    if (motor == QLatin1String("postgresql"))
        REQUIERE_POSTGRES();
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    b.configura(s);
    std::unique_ptr<Relevo> relevo;
    if (caso == QLatin1String("detenido")) {
        relevo = std::make_unique<Relevo>(b.servidor, quint16(b.puerto));
        s.Puerto = relevo->puerto();
        texto = texto.arg(b.base).arg(relevo->puerto());
    } else {
        texto = texto.arg(b.base);
    }
    QVERIFY(s.Conectar(false));
    QVERIFY(s.Ejecutar("CREATE TABLE NOTAS (ID INTEGER PRIMARY KEY, X TEXT)"));
    QVERIFY(s.Ejecutar("INSERT INTO NOTAS (ID, X) VALUES (1, 'a')"));

    bool fallo = false;
    if (caso == QLatin1String("detenido")) {
        relevo->detiene();
        // Until the end of the connection has reached this side, as it has
        // by the time a user acts again.
        for (int i = 0; i < 500 && !db::ConexionPostgresPerdida(s.baseQt(), true); ++i)
            QThread::msleep(10);
        fallo = s.AbrirRecordset("SELECT X FROM NOTAS").Eof();
    } else {
        const int paginas = s.AbrirRecordset("PRAGMA page_count").Valor(0).toInt();
        QVERIFY(s.Ejecutar(QStringLiteral("PRAGMA max_page_count = %1").arg(paginas + 4)));
        for (int i = 2; i <= 100 && !fallo; ++i)
            fallo = !s.Ejecutar("INSERT INTO NOTAS (ID, X) VALUES (?, ?)", { i, QString(2000, 'x') });
    }
    QVERIFY(fallo);
    // One failure, one reason: the list's first error and its last (which
    // some windows show) are the same.
    QCOMPARE(s.Errors().Count(), 1);
    // The engine's words, in whatever language it speaks: the log's alone.
    const QString motivoDelMotor = s.Errors().PrimerTextoMotor().simplified();
    QVERIFY(!motivoDelMotor.isEmpty());

    // The common dialog on screen, photographed; the answer goes back.
    const QString captura = QDir(QStringLiteral(TARVISOL_CAPTURAS))
                                .filePath(QStringLiteral("falla-%1.png").arg(caso));
    QDir().mkpath(QStringLiteral(TARVISOL_CAPTURAS));
    QFile::remove(captura);
    fotografiaYCierra(captura);
    AvisosEnPantalla enPantalla;
    Avisos *anterior = instalarAvisos(&enPantalla);
    const int respuesta = ModGlobal::MuestraErrorDeBase(s);
    instalarAvisos(anterior);
    QCOMPARE(respuesta, int(vb::vbIgnore));
    QVERIFY(QFileInfo::exists(captura));

    // The same dialog as the operator reads it.
    {
        prueba::AvisosGuionados avisos;
        ModGlobal::MuestraErrorDeBase(s, vb::vbAbortRetryIgnore | vb::vbCritical, "Guardar");
        QCOMPARE(avisos.mostrados.size(), 1);
        const auto &m = avisos.mostrados.first();
        QCOMPARE(m.texto, QStringLiteral("Ha ocurrido el Siguiente Error (%1) ")
                              .arg(s.Errors().PrimerNumero()) + texto);
        QVERIFY(!m.texto.simplified().contains(motivoDelMotor));
        QVERIFY2(!m.texto.contains(QLatin1String("QPSQL")), qPrintable(m.texto));
        QVERIFY(!m.titulo.trimmed().isEmpty());
        // A box that shows the error alone, with no title of its own, has
        // the program's.
        MsgBox(s.Errors().PrimeraDescripcion(), vb::vbOKOnly);
        QCOMPARE(avisos.mostrados.last().texto, texto);
        QVERIFY(!avisos.mostrados.last().titulo.trimmed().isEmpty());
    }
    // The engine's own words are in the log, on the dialog's line.
    const QStringList lineas = m_log->Lee().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QCOMPARE(lineas.size(), 2);
    for (const QString &linea : lineas) {
        QVERIFY2(linea.contains(texto), qPrintable(linea));
        QVERIFY2(linea.contains(QStringLiteral(" (motor: ") + motivoDelMotor + QLatin1Char(')')),
            qPrintable(linea));
    }

    if (relevo) {
        // The server back: the next action goes through on its own.
        relevo.reset();
        s.Puerto = b.puerto;
        s.Errors().Clear();
        QCOMPARE(s.AbrirRecordset("SELECT X FROM NOTAS").Texto(0), QStringLiteral("a"));
    }
}

QTEST_MAIN(TstFallasDeBase)
#include "tst_fallasdebase.moc"
