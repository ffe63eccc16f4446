#include "platform/database/ClsBaseDatos.h"
#include "platform/database/SesionAparte.h"
#include "support/BaseDePrueba.h"

#include <QAtomicInt>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QThread>
#include <QtTest>

#include <csignal>
#include <sys/types.h>

using namespace tarvisol::db;
using prueba::BaseDePrueba;

class TstSesionAparte : public QObject
{
    Q_OBJECT

private slots:
    void lecturaNuevaDetieneLaAnterior_data() { prueba::motores_data(); }
    void lecturaNuevaDetieneLaAnterior();
    void cancelada_data() { prueba::motores_data(); }
    void cancelada();
    void noEsperaAlServidor_data();
    void noEsperaAlServidor();
    void otraBaseOtraSesion_data() { prueba::motores_data(); }
    void otraBaseOtraSesion();
    void aperturaEntregaLaConexion_data();
    void aperturaEntregaLaConexion();
};

namespace {

// A statement that only ends when it is stopped (on PostgreSQL, at the
// session's command time-out, a message of its own).
QString sinFin(const QString &motor)
{
    return motor == QLatin1String("sqlite")
        ? QStringLiteral("WITH RECURSIVE C(X) AS (SELECT 1 UNION ALL SELECT X + 1 FROM C) "
                         "SELECT MAX(X) FROM C")
        : QStringLiteral("SELECT pg_sleep(600)");
}

// Waits, handling events, until `listo` holds (false when it never did).
template<typename F>
bool esperaQue(F listo)
{
    QDeadlineTimer limite(60000);
    while (!listo()) {
        if (limite.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
    return true;
}

// Waits until the statement without end runs on the server: a cancellation
// sent before it arrives would find nothing to stop. (SQLite's reader stops
// a statement asked to stop whenever it starts.)
bool esperaSinFinEnCurso(const QString &motor, ClsBaseDatos &otra)
{
    if (motor != QLatin1String("postgresql"))
        return true;
    return esperaQue([&] {
        const Recordset rs = otra.AbrirRecordset(
            "SELECT 1 FROM pg_stat_activity WHERE state = 'active' AND query = ?",
            { sinFin(motor) });
        return !rs.Eof();
    });
}

// A process's state letter and its parent, from /proc (none when it is not
// on this machine).
struct EstadoProceso
{
    char estado = 0;
    qint64 padre = 0;
};

EstadoProceso estadoProceso(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // "pid (name) S ppid ...": the name may hold spaces and parentheses.
    const QByteArray linea = f.readAll();
    const QList<QByteArray> campos = linea.mid(linea.lastIndexOf(')') + 2).split(' ');
    if (campos.size() < 2 || campos.at(0).isEmpty())
        return {};
    return { campos.at(0).at(0), campos.at(1).toLongLong() };
}

// Stops a process (SIGSTOP) until the object goes; a process of its own
// lets it go on after a while should this one die meanwhile.
class ProcesoDetenido
{
public:
    explicit ProcesoDetenido(qint64 pid)
        : m_pid(pid)
    {
        QProcess guardia;
        guardia.setProgram(QStringLiteral("sh"));
        guardia.setArguments(
            { QStringLiteral("-c"), QStringLiteral("sleep 20; kill -CONT %1").arg(pid) });
        guardia.setStandardInputFile(QProcess::nullDevice());
        guardia.setStandardOutputFile(QProcess::nullDevice());
        guardia.setStandardErrorFile(QProcess::nullDevice());
        guardia.startDetached(&m_guardia);
        m_detenido = ::kill(pid_t(pid), SIGSTOP) == 0;
    }
    ~ProcesoDetenido() { sigue(); }
    bool detenido() const { return m_detenido; }
    void sigue()
    {
        if (m_detenido)
            ::kill(pid_t(m_pid), SIGCONT);
        m_detenido = false;
        // The guard is no longer needed.
        if (m_guardia > 0)
            ::kill(pid_t(m_guardia), SIGTERM);
        m_guardia = 0;
    }

private:
    qint64 m_pid;
    qint64 m_guardia = 0;
    bool m_detenido = false;
};

} // namespace

// Asking for a read while another runs, or letting the reader go (its
// window closes), returns without waiting for the server: the older read's
// cancellation is sent from the reader's side. On PostgreSQL a cancellation
// is a connection to the server's postmaster, which is stopped meanwhile:
// the new request comes while the postmaster still cannot answer, and the
// older read stops once it goes on, undelivered. A reader that goes cuts
// the read the cancellation cannot reach, and its thread has ended, its
// session closed, when it is gone: the program's end, which frees every
// connection still listed, may come before the server answers. The same
// when the server ended the reader's connection before the read, which
// then runs on a connection opened again.
void TstSesionAparte::noEsperaAlServidor_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<bool>("cierre");
    QTest::addColumn<bool>("salida");
    QTest::addColumn<bool>("reinicio");
    for (const QString &m : prueba::motores()) {
        QTest::newRow(qPrintable(m + QStringLiteral(": otra lectura")))
            << m << false << false << false;
        QTest::newRow(qPrintable(m + QStringLiteral(": el lector se va")))
            << m << true << false << false;
        QTest::newRow(qPrintable(m + QStringLiteral(": la salida libera las conexiones")))
            << m << true << true << false;
    }
    // Only a server's connection is ended by the server.
    QTest::newRow("postgresql: otra lectura tras un reinicio")
        << QStringLiteral("postgresql") << false << false << true;
    QTest::newRow("postgresql: el lector se va tras un reinicio")
        << QStringLiteral("postgresql") << true << false << true;
}

void TstSesionAparte::noEsperaAlServidor()
{
    QFETCH(QString, motor);
    QFETCH(bool, cierre);
    QFETCH(bool, salida);
    QFETCH(bool, reinicio);
    BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    ClsBaseDatos &s = b.sesion();
    const bool postgres = motor == QLatin1String("postgresql");
    qint64 postmaster = 0;
    if (postgres) {
        const qint64 proceso = s.AbrirRecordset("SELECT pg_backend_pid()").Valor(0).toLongLong();
        postmaster = estadoProceso(proceso).padre;
        if (postmaster <= 1)
            QSKIP("El servidor de prueba no corre en esta máquina");
    }
    auto lector = std::make_unique<LectorAparte>();
    if (reinicio) {
        // The reader's session, open, then ended by the server as a restart
        // ends it: the next read's first statement opens it again.
        qint64 proceso = 0;
        lector->Pide(
            s,
            [&proceso](ClsBaseDatos &aparte) {
                proceso = aparte.AbrirRecordset("SELECT pg_backend_pid()").Valor(0).toLongLong();
            },
            [] {});
        lector->Espera();
        QVERIFY(proceso > 0);
        QVERIFY(s.AbrirRecordset("SELECT pg_terminate_backend(?)", { proceso }).Valor(0).toBool());
        // Gone, its socket closed: the end of the stream waits for the reader.
        QVERIFY(esperaQue([&] {
            const char estado = estadoProceso(proceso).estado;
            return estado == 0 || estado == 'Z';
        }));
    }

    struct Larga
    {
        QAtomicInt estado;
        QString conexion;
        QString error;
        QString codigo;
    };
    auto larga = std::make_shared<Larga>();
    bool entregada = false, corta = false;
    lector->Pide(
        s,
        [larga, motor](ClsBaseDatos &aparte) {
            larga->conexion = aparte.nombreConexion();
            larga->estado.storeRelease(1);
            aparte.AbrirRecordset(sinFin(motor));
            if (aparte.Errors().Count() > 0) {
                larga->error = aparte.Errors().Item(0).TextoMotor;
                larga->codigo = aparte.Errors().Item(0).SqlState;
            }
            larga->estado.storeRelease(2);
        },
        [&] { entregada = true; });
    QVERIFY(esperaQue([&] { return larga->estado.loadAcquire() >= 1; }));
    QVERIFY(esperaSinFinEnCurso(motor, s));

    std::unique_ptr<ProcesoDetenido> detenido;
    if (postgres) {
        detenido = std::make_unique<ProcesoDetenido>(postmaster);
        if (!detenido->detenido())
            QSKIP("El proceso del servidor de prueba no se puede detener");
        QVERIFY(esperaQue([&] { return estadoProceso(postmaster).estado == 'T'; }));
    }
    bool leyendo = false, listada = false;
    if (cierre) {
        lector.reset();
        leyendo = larga->estado.loadAcquire() != 2;
        listada = QSqlDatabase::connectionNames().contains(larga->conexion);
        // What the program's end does before the server answers: every
        // connection still listed is freed.
        if (salida) {
            for (const QString &nombre : QSqlDatabase::connectionNames())
                if (nombre != s.nombreConexion())
                    QSqlDatabase::removeDatabase(nombre);
        }
    } else {
        lector->Pide(s, [](ClsBaseDatos &) {}, [&] { corta = true; });
    }
    if (postgres) {
        QCOMPARE(estadoProceso(postmaster).estado, 'T');
        detenido->sigue();
    }
    if (!cierre) {
        lector->Espera();
        QVERIFY(corta);
    }
    QVERIFY(esperaQue([&] { return larga->estado.loadAcquire() == 2; }));
    QCoreApplication::processEvents();
    QVERIFY(!entregada);
    QVERIFY(!larga->error.isEmpty());
    // The older read stopped by the server's cancellation (query_canceled);
    // one whose reader went, by its connection cut before the reader was
    // gone.
    if (postgres && !cierre)
        QVERIFY2(larga->codigo == QLatin1String("57014"), qPrintable(larga->error));
    QVERIFY(!leyendo);
    QVERIFY2(!listada, qPrintable(larga->conexion));
}

// A read asked while another runs stops it; only the newer one is delivered,
// on the asking thread, and both ran on a session of their own.
void TstSesionAparte::lecturaNuevaDetieneLaAnterior()
{
    QFETCH(QString, motor);
    BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    ClsBaseDatos &s = b.sesion();
    QVERIFY(s.Ejecutar("CREATE TABLE T (ID INTEGER PRIMARY KEY, X INTEGER)"));
    QVERIFY(s.Ejecutar("INSERT INTO T (ID, X) VALUES (1, 41)"));

    LectorAparte lector;
    QAtomicInt empezada;
    bool larga = false, corta = false;
    QString errorLarga;
    QString estadoLarga;
    QString conexionLarga;
    lector.Pide(
        s,
        [&](ClsBaseDatos &aparte) {
            conexionLarga = aparte.nombreConexion();
            empezada.storeRelease(1);
            aparte.AbrirRecordset(sinFin(motor));
            if (aparte.Errors().Count() > 0) {
                errorLarga = aparte.Errors().Item(0).TextoMotor;
                estadoLarga = aparte.Errors().Item(0).SqlState;
            }
            empezada.storeRelease(2);
        },
        [&] { larga = true; });
    QVERIFY(esperaQue([&] { return empezada.loadAcquire() >= 1; }));
    QVERIFY(esperaSinFinEnCurso(motor, s));
    int valor = 0;
    QThread *hiloLectura = nullptr;
    QString conexionCorta;
    lector.Pide(
        s,
        [&](ClsBaseDatos &aparte) {
            hiloLectura = QThread::currentThread();
            conexionCorta = aparte.nombreConexion();
            valor = aparte.AbrirRecordset("SELECT X + 1 FROM T WHERE ID = 1").Valor(0).toInt();
        },
        [&] {
            QCOMPARE(QThread::currentThread(), QCoreApplication::instance()->thread());
            corta = true;
        });
    QVERIFY(lector.Pendiente());
    lector.Espera();
    QVERIFY(corta);
    QVERIFY(!larga);
    QCOMPARE(empezada.loadAcquire(), 2);
    QVERIFY(!errorLarga.isEmpty());
    // Stopped by the server's cancellation (query_canceled).
    if (motor == QLatin1String("postgresql"))
        QCOMPARE(estadoLarga, QStringLiteral("57014"));
    QCOMPARE(valor, 42);
    QVERIFY(hiloLectura && hiloLectura != QThread::currentThread());
    // The session of the first read serves the next.
    QCOMPARE(conexionCorta, conexionLarga);
    QVERIFY(conexionCorta != s.nombreConexion());
    QVERIFY(!lector.Pendiente());
}

// A cancelled read is never delivered, whether it waited or ran.
void TstSesionAparte::cancelada()
{
    QFETCH(QString, motor);
    BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    LectorAparte lector;
    QAtomicInt empezada;
    bool entregada = false;
    lector.Pide(
        b.sesion(),
        [&](ClsBaseDatos &aparte) {
            empezada.storeRelease(1);
            aparte.AbrirRecordset(sinFin(motor));
            empezada.storeRelease(2);
        },
        [&] { entregada = true; });
    QVERIFY(esperaQue([&] { return empezada.loadAcquire() >= 1; }));
    QVERIFY(esperaSinFinEnCurso(motor, b.sesion()));
    lector.Cancela();
    QVERIFY(!lector.Pendiente());
    QVERIFY(esperaQue([&] { return empezada.loadAcquire() == 2; }));
    QCoreApplication::processEvents();
    QVERIFY(!entregada);
}

// The reader follows the session it is asked with: a read on another
// database opens a session there; a missing SQLite file is not made.
void TstSesionAparte::otraBaseOtraSesion()
{
    QFETCH(QString, motor);
    BaseDePrueba uno(motor);
    REQUIERE_BASE(uno);
    BaseDePrueba dos(motor);
    REQUIERE_BASE(dos);
    QVERIFY(uno.sesion().Ejecutar("CREATE TABLE T (X INTEGER)"));
    QVERIFY(uno.sesion().Ejecutar("INSERT INTO T (X) VALUES (1)"));
    QVERIFY(dos.sesion().Ejecutar("CREATE TABLE T (X INTEGER)"));
    QVERIFY(dos.sesion().Ejecutar("INSERT INTO T (X) VALUES (2)"));

    LectorAparte lector;
    int leido = 0;
    auto lee = [&leido](ClsBaseDatos &aparte) {
        leido = aparte.AbrirRecordset("SELECT X FROM T").Valor(0).toInt();
    };
    lector.Pide(uno.sesion(), lee, [] {});
    lector.Espera();
    QCOMPARE(leido, 1);
    lector.Pide(dos.sesion(), lee, [] {});
    lector.Espera();
    QCOMPARE(leido, 2);

    if (motor != QLatin1String("sqlite"))
        return;
    ClsBaseDatos falta;
    falta.Servidor = QStringLiteral("sqlite");
    const QString ruta = QDir(uno.carpeta).absoluteFilePath(QStringLiteral("no-esta.db"));
    falta.BaseDeDatos = ruta;
    bool abierta = true;
    bool entregada = false;
    lector.Pide(
        falta, [&](ClsBaseDatos &aparte) { abierta = aparte.Conectado(); },
        [&] { entregada = true; });
    lector.Espera();
    QVERIFY(entregada);
    QVERIFY(!abierta);
    QVERIFY(!QFile::exists(ruta));
}

void TstSesionAparte::aperturaEntregaLaConexion_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<bool>("esperada");
    for (const QString &m : prueba::motores()) {
        QTest::newRow(qPrintable(m + QLatin1String(": entregada por el bucle"))) << m << false;
        QTest::newRow(qPrintable(m + QLatin1String(": pedida antes"))) << m << true;
    }
}

// A session opened on another thread works on the thread that asked, once
// handed over through the event loop or taken at once.
void TstSesionAparte::aperturaEntregaLaConexion()
{
    QFETCH(QString, motor);
    QFETCH(bool, esperada);
    BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(b.sesion().Ejecutar("CREATE TABLE T (X INTEGER)"));
    QVERIFY(b.sesion().Ejecutar("INSERT INTO T (X) VALUES (7)"));

    ClsBaseDatos s;
    QThread *hiloApertura = nullptr;
    bool lista = false;
    AperturaAparte apertura(
        s,
        [&](ClsBaseDatos &x) {
            hiloApertura = QThread::currentThread();
            b.configura(x);
            x.Conectar(false);
            x.AbrirRecordset("SELECT X FROM T");
        },
        [&] { lista = true; });
    if (esperada)
        apertura.Espera();
    else
        QVERIFY(esperaQue([&] { return lista; }));
    QVERIFY(lista);
    QVERIFY(apertura.Terminada());
    QVERIFY(hiloApertura && hiloApertura != QThread::currentThread());
    QVERIFY(s.Conectado());
    QCOMPARE(s.AbrirRecordset("SELECT X FROM T").Valor(0).toInt(), 7);
    QVERIFY(s.Ejecutar("INSERT INTO T (X) VALUES (8)"));
    QCOMPARE(s.Errors().Count(), 0);
}

QTEST_MAIN(TstSesionAparte)
#include "tst_sesionaparte.moc"
