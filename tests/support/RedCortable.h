#pragma once

// A network of the test's own between the program and a test server, whose
// link can be taken down as a cable is pulled: two network namespaces, the
// program's and the server's, joined by a veth pair. The server's side holds
// a relay of the test's own that hands each connection on to the real test
// server (reached from the machine's own namespace), so that the program's
// connection crosses the link: taken down, the link drops every packet both
// ways and nothing is acknowledged, as a lost network does (unlike a stalled
// relay, whose system still acknowledges, as a stopped server's does). The
// machine's own namespace gets no address, route or interface.
//
// Made without a destination, it holds no relay: a server of the test's own
// listens on the server's side itself (ServidorEnRed.h), so that the
// server's socket faces the cut as a server's does when a workstation's
// network is lost (the relay ends the server's side of each connection
// together with the program's).
//
// Only root may make namespaces: RazonParaOmitir() says why a test cannot
// have one. The link comes back up by itself after a while should the
// program never stop waiting, ending the connections that crossed it, so
// that a test of a wait without end fails instead of hanging. Namespaces
// left by a test that died are removed by the next one.

#include "support/BaseDePrueba.h"
#include "support/Relevo.h"

#include <QAtomicInt>
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimer>

#include <cerrno>
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <unistd.h>

namespace prueba {

class RedCortable : public Relevo<>
{
public:
    // The program's side and the server's side of the link.
    static inline const QString DireccionPrograma = QStringLiteral("10.211.0.1");
    static inline const QString DireccionServidor = QStringLiteral("10.211.0.2");

    // Why this process cannot make the network (empty when it can).
    static QString RazonParaOmitir()
    {
        if (::geteuid() != 0)
            return QStringLiteral("Hace falta ser root para crear espacios de red de prueba "
                                  "(ip netns)");
        if (QStandardPaths::findExecutable(QStringLiteral("ip")).isEmpty())
            return QStringLiteral("Falta el programa ip (paquete iproute2; "
                                  "scripts/dependencias.sh --pruebas lo instala)");
        return QString();
    }

    // The relay hands connections on to `host`:`destino` (none with port 0);
    // the program reaches it at DireccionServidor and puerto(), from its own
    // namespace. `guardiaSegundos` after the link went down it comes back up by itself.
    RedCortable(const QString &host, quint16 destino, int guardiaSegundos = 20)
        : Relevo(host, destino)
        , m_guardia(guardiaSegundos)
    {
        // Named after the process and the network's number in it: two
        // networks of one test program never take each other's names.
        static QAtomicInt serie;
        const QString id = QStringLiteral("%1-%2")
                               .arg(QCoreApplication::applicationPid())
                               .arg(serie.fetchAndAddRelaxed(1));
        const QString enlace = QString(id).remove(QLatin1Char('-'));
        m_nsPrograma = QStringLiteral("trv-%1-p").arg(id);
        m_nsServidor = QStringLiteral("trv-%1-s").arg(id);
        m_enlacePrograma = QStringLiteral("trv%1p").arg(enlace);
        m_enlaceServidor = QStringLiteral("trv%1s").arg(enlace);
        if (!RazonParaOmitir().isEmpty()) {
            m_error = RazonParaOmitir();
            return;
        }
        borraHuerfanos();
        // Left by an earlier run of this same process (a test function
        // that failed half-way).
        ip({ QStringLiteral("netns"), QStringLiteral("del"), m_nsPrograma }, true);
        ip({ QStringLiteral("netns"), QStringLiteral("del"), m_nsServidor }, true);
        const bool hecha = ip({ QStringLiteral("netns"), QStringLiteral("add"), m_nsPrograma })
            && ip({ QStringLiteral("netns"), QStringLiteral("add"), m_nsServidor })
            && ip({ QStringLiteral("link"), QStringLiteral("add"), m_enlacePrograma,
                QStringLiteral("netns"), m_nsPrograma, QStringLiteral("type"),
                QStringLiteral("veth"), QStringLiteral("peer"), QStringLiteral("name"),
                m_enlaceServidor, QStringLiteral("netns"), m_nsServidor })
            && ip({ QStringLiteral("-n"), m_nsPrograma, QStringLiteral("addr"),
                QStringLiteral("add"), DireccionPrograma + QStringLiteral("/30"),
                QStringLiteral("dev"), m_enlacePrograma })
            && ip({ QStringLiteral("-n"), m_nsServidor, QStringLiteral("addr"),
                QStringLiteral("add"), DireccionServidor + QStringLiteral("/30"),
                QStringLiteral("dev"), m_enlaceServidor })
            && ip({ QStringLiteral("-n"), m_nsPrograma, QStringLiteral("link"),
                QStringLiteral("set"), m_enlacePrograma, QStringLiteral("up") })
            && ip({ QStringLiteral("-n"), m_nsServidor, QStringLiteral("link"),
                QStringLiteral("set"), m_enlaceServidor, QStringLiteral("up") });
        if (!hecha)
            return;
        // The thread also takes the link down and up, relay or not.
        arranca([this](QTcpServer &s) { return escuchaEnServidor(s); });
        enHilo([this] { preparaGuardia(); });
        if (destino != 0 && puerto() == 0 && m_error.isEmpty())
            m_error = QStringLiteral("el relevo no pudo escuchar en ") + DireccionServidor;
    }
    // A network without a relay.
    explicit RedCortable(int guardiaSegundos = 20)
        : RedCortable(QString(), 0, guardiaSegundos)
    {
    }

    ~RedCortable() override
    {
        termina();
        ip({ QStringLiteral("netns"), QStringLiteral("del"), m_nsPrograma }, true);
        ip({ QStringLiteral("netns"), QStringLiteral("del"), m_nsServidor }, true);
    }

    bool valida() const
    {
        return m_error.isEmpty() && enMarcha() && (destino() == 0 || puerto() != 0);
    }
    // Why it could not be made.
    QString error() const { return m_error; }
    // The program's network namespace (under /run/netns), for a process the
    // test starts on the program's side.
    QString espacioPrograma() const { return m_nsPrograma; }
    bool cortada() const { return m_cortada.loadRelaxed() != 0; }
    // Whether the link came back by itself (the program waited without end).
    bool repuestaPorGuardia() const { return m_porGuardia.loadRelaxed() != 0; }

    // The side of the link that goes down: the server's, or the program's
    // (the server's interface then stays up, as a server's does when a
    // workstation's cable is pulled: what it sends is lost on the way).
    enum class Lado { Servidor, Programa };
    // Takes a side of the link down now.
    void corta(Lado lado = Lado::Servidor)
    {
        enHilo([this, lado] { cortaYa(lado); });
    }
    // Takes it down when the program sends `texto`, which is lost with the
    // link: the server never reads it, and the program, whose system took
    // it as sent, waits for an answer that cannot come. With `llega` what
    // the program sent reaches the server first: its answer is what is lost.
    void cortaAl(const QByteArray &texto, bool llega = false)
    {
        enHilo([this, texto, llega] {
            m_disparo = texto;
            m_disparoLlega = llega;
        });
    }
    // Brings the link back up.
    void repone()
    {
        enHilo([this] { reponeYa(); });
    }

    // Runs `argumentos` in the server's namespace (its loopback brought up
    // first); false, with error() saying why, when it fails. What it prints
    // goes to `salida`.
    bool ejecutaEnServidor(const QString &programa, const QStringList &argumentos,
        const QProcessEnvironment &entorno, QByteArray *salida, int esperaMs = 180000)
    {
        if (!ip({ QStringLiteral("-n"), m_nsServidor, QStringLiteral("link"), QStringLiteral("set"),
                QStringLiteral("lo"), QStringLiteral("up") }))
            return false;
        QProcess p;
        p.setProcessEnvironment(entorno);
        p.start(QStringLiteral("ip"),
            QStringList { QStringLiteral("netns"), QStringLiteral("exec"), m_nsServidor, programa }
                + argumentos);
        const bool ok = p.waitForFinished(esperaMs) && p.exitStatus() == QProcess::NormalExit
            && p.exitCode() == 0;
        if (salida)
            *salida = p.readAllStandardOutput();
        if (!ok && m_error.isEmpty())
            m_error = programa + QStringLiteral(": ")
                + QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
        return ok;
    }

    // While it lives, the sockets the calling thread makes (the program's
    // connections, opened or opened again) are made in the program's
    // namespace, where only the link leads: make the test's own
    // connections to the server before.
    class EnPrograma
    {
    public:
        explicit EnPrograma(const RedCortable &red)
        {
            m_propio = ::open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
            const int ns = red.abreNs(red.m_nsPrograma);
            m_dentro = m_propio >= 0 && ns >= 0 && ::setns(ns, CLONE_NEWNET) == 0;
            if (ns >= 0)
                ::close(ns);
        }
        ~EnPrograma()
        {
            if (m_dentro)
                ::setns(m_propio, CLONE_NEWNET);
            if (m_propio >= 0)
                ::close(m_propio);
        }
        EnPrograma(const EnPrograma &) = delete;
        EnPrograma &operator=(const EnPrograma &) = delete;
        bool dentro() const { return m_dentro; }

    private:
        int m_propio = -1;
        bool m_dentro = false;
    };

private:
    using Par = ParDeRelevo;

    bool ip(const QStringList &argumentos, bool callado = false)
    {
        QProcess p;
        p.start(QStringLiteral("ip"), argumentos);
        const bool ok = p.waitForFinished(20000) && p.exitStatus() == QProcess::NormalExit
            && p.exitCode() == 0;
        if (!ok && !callado && m_error.isEmpty())
            m_error = QStringLiteral("ip %1: %2")
                          .arg(argumentos.join(QLatin1Char(' ')),
                              QString::fromLocal8Bit(p.readAllStandardError()).trimmed());
        return ok;
    }

    int abreNs(const QString &nombre) const
    {
        return ::open(QFile::encodeName(QStringLiteral("/run/netns/") + nombre).constData(),
            O_RDONLY | O_CLOEXEC);
    }

    // The namespaces of test processes that are gone.
    void borraHuerfanos()
    {
        static const QRegularExpression nuestro(QStringLiteral("^trv-(\\d+)(-\\d+)?-[ps]$"));
        const QStringList nombres
            = QDir(QStringLiteral("/run/netns")).entryList(QDir::Files | QDir::System);
        for (const QString &n : nombres) {
            const QRegularExpressionMatch m = nuestro.match(n);
            if (!m.hasMatch())
                continue;
            const pid_t pid = pid_t(m.captured(1).toLongLong());
            if (::kill(pid, 0) != 0 && errno == ESRCH)
                ip({ QStringLiteral("netns"), QStringLiteral("del"), n }, true);
        }
    }

    // Back by itself, it also ends the connections that crossed it: a
    // program waiting for an answer the link lost would wait for ever.
    void preparaGuardia()
    {
        m_guardiaTimer = new QTimer(raiz());
        m_guardiaTimer->setSingleShot(true);
        QObject::connect(m_guardiaTimer, &QTimer::timeout, raiz(), [this] {
            m_porGuardia.storeRelaxed(1);
            reponeYa();
            for (Par *p : pares()) {
                p->programa->abort();
                p->servidor->abort();
            }
        });
    }

    // The listening socket is made in the server's namespace; the relay's
    // own connections to the server, in the machine's. None without a
    // destination.
    bool escuchaEnServidor(QTcpServer &servidor)
    {
        if (destino() == 0)
            return false;
        bool escucha = false;
        const int propio = ::open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
        const int ns = abreNs(m_nsServidor);
        if (propio >= 0 && ns >= 0 && ::setns(ns, CLONE_NEWNET) == 0) {
            escucha = servidor.listen(QHostAddress(DireccionServidor), 0);
            if (!escucha)
                m_error = servidor.errorString();
            ::setns(propio, CLONE_NEWNET);
        } else {
            m_error = QStringLiteral("no se pudo entrar en el espacio de red ") + m_nsServidor;
        }
        if (ns >= 0)
            ::close(ns);
        if (propio >= 0)
            ::close(propio);
        return escucha;
    }

    void une(Par *p) override
    {
        QObject::connect(
            p->programa, &QTcpSocket::readyRead, raiz(), [this, p] { pasaDelPrograma(p); });
        QObject::connect(p->servidor, &QTcpSocket::readyRead, raiz(),
            [p] { p->programa->write(p->servidor->readAll()); });
        // Either end gone (the program's given up on the link come back,
        // the server's closed): the other goes too.
        QObject::connect(p->programa, &QTcpSocket::disconnected, raiz(), [p] {
            if (p->servidor->state() != QAbstractSocket::UnconnectedState)
                p->servidor->disconnectFromHost();
        });
        QObject::connect(p->programa, &QAbstractSocket::errorOccurred, raiz(),
            [p](QAbstractSocket::SocketError) { p->servidor->abort(); });
        QObject::connect(p->servidor, &QTcpSocket::disconnected, raiz(), [p] {
            if (p->programa->state() != QAbstractSocket::UnconnectedState)
                p->programa->disconnectFromHost();
        });
        pasaDelPrograma(p);
    }

    void pasaDelPrograma(Par *p)
    {
        const QByteArray datos = p->programa->readAll();
        if (!m_disparo.isEmpty() && datos.contains(m_disparo)) {
            m_disparo.clear();
            if (m_disparoLlega) {
                p->servidor->write(datos);
                p->servidor->flush();
            }
            cortaYa();
            return;
        }
        p->servidor->write(datos);
    }

    void cortaYa(Lado lado = Lado::Servidor)
    {
        m_caido = lado;
        const bool servidor = lado == Lado::Servidor;
        ip({ QStringLiteral("-n"), servidor ? m_nsServidor : m_nsPrograma, QStringLiteral("link"),
            QStringLiteral("set"), servidor ? m_enlaceServidor : m_enlacePrograma,
            QStringLiteral("down") });
        m_cortada.storeRelaxed(1);
        m_guardiaTimer->start(m_guardia * 1000);
    }

    // Back as a network that has been back a while: the neighbours each
    // side failed to find while it was down are looked for anew (the system
    // would refuse to reach them for a moment still).
    void reponeYa()
    {
        m_guardiaTimer->stop();
        const bool servidor = m_caido == Lado::Servidor;
        ip({ QStringLiteral("-n"), servidor ? m_nsServidor : m_nsPrograma, QStringLiteral("link"),
            QStringLiteral("set"), servidor ? m_enlaceServidor : m_enlacePrograma,
            QStringLiteral("up") });
        ip({ QStringLiteral("-n"), m_nsServidor, QStringLiteral("neigh"), QStringLiteral("flush"),
            QStringLiteral("dev"), m_enlaceServidor });
        ip({ QStringLiteral("-n"), m_nsPrograma, QStringLiteral("neigh"), QStringLiteral("flush"),
            QStringLiteral("dev"), m_enlacePrograma });
        m_cortada.storeRelaxed(0);
    }

    int m_guardia = 20;
    QString m_nsPrograma, m_nsServidor, m_enlacePrograma, m_enlaceServidor;
    QString m_error;
    QTimer *m_guardiaTimer = nullptr;
    QByteArray m_disparo;
    bool m_disparoLlega = false;
    Lado m_caido = Lado::Servidor;
    QAtomicInt m_cortada;
    QAtomicInt m_porGuardia;
};

} // namespace prueba

// For a test that needs a network of its own: skips where this process
// cannot make one (RazonParaOmitir), but fails where it should: as root on
// a run that requires the test server.
#define REQUIERE_RED_CORTABLE()                                                             \
    do {                                                                                   \
        const QString razon_ = prueba::RedCortable::RazonParaOmitir();                     \
        if (!razon_.isEmpty() && ::geteuid() == 0 && prueba::requierePostgres())            \
            QFAIL(qPrintable(razon_));                                                      \
        if (!razon_.isEmpty())                                                              \
            QSKIP(qPrintable(razon_));                                                      \
    } while (false)
