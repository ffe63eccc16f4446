#pragma once

// What the test's relays between the program and a server share
// (RelevoDeCommit, RelevoCongelable, RedCortable): a thread of their own
// that listens, takes each connection the program opens and joins it to a
// connection of its own to the server. What passes, and how a close on one
// side reaches the other, each relay says in une(); every call into the
// relay runs in its thread (enHilo), the caller waiting.

#include <QAtomicInt>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

namespace prueba {

// A connection the program opened through the relay, and the relay's own
// to the server.
struct ParDeRelevo
{
    QTcpSocket *programa = nullptr;
    QTcpSocket *servidor = nullptr;
};

// `Par` is ParDeRelevo, or a relay's own struct derived from it.
template <typename Par = ParDeRelevo>
class Relevo
{
public:
    Relevo(const Relevo &) = delete;
    Relevo &operator=(const Relevo &) = delete;

    // Where the program connects to the relay (0 when it does not listen).
    quint16 puerto() const { return m_puerto; }
    // Connections the program opened through the relay so far.
    int conexiones() const { return m_conexiones.loadRelaxed(); }

protected:
    Relevo(const QString &host, quint16 destino)
        : m_host(host)
        , m_destino(destino)
    {
    }
    // The relay's own destructor calls termina() first: what its thread
    // still runs may reach the relay's own members and une().
    virtual ~Relevo() = default;

    // What becomes of the connections the program opens now: each joined
    // to the server, left waiting until toma() is called again, or cut at
    // once.
    enum class Llegada { Pasa, Espera, Corta };
    virtual Llegada llegada() const { return Llegada::Pasa; }
    // Sets up a pair just joined: what each side sends, each side's close.
    virtual void une(Par *p) = 0;

    // Starts the thread, in which `escucha(servidor)` makes the relay's
    // listening socket listen, false where it could not.
    template <typename F>
    void arranca(F escucha)
    {
        m_hilo.start();
        m_raiz = new QObject;
        m_raiz->moveToThread(&m_hilo);
        enHilo([this, escucha] {
            m_escucha = new QTcpServer(m_raiz);
            QObject::connect(m_escucha, &QTcpServer::newConnection, m_raiz, [this] { toma(); });
            if (escucha(*m_escucha))
                m_puerto = m_escucha->serverPort();
        });
    }
    // The same, listening on the machine's loopback.
    void arranca()
    {
        arranca([](QTcpServer &s) { return s.listen(QHostAddress::LocalHost, 0); });
    }
    // Ends every connection, both sides, and the thread.
    void termina()
    {
        if (!m_raiz)
            return;
        enHilo([this] {
            m_escucha->close();
            for (Par *p : std::as_const(m_pares)) {
                p->programa->abort();
                p->servidor->abort();
                delete p;
            }
            m_pares.clear();
            delete m_raiz;
        });
        m_hilo.quit();
        m_hilo.wait();
        m_raiz = nullptr;
    }
    bool enMarcha() const { return m_raiz != nullptr; }

    template <typename F>
    void enHilo(F f)
    {
        QMetaObject::invokeMethod(m_raiz, f, Qt::BlockingQueuedConnection);
    }

    // Takes the connections the program opened, as llegada() says.
    void toma()
    {
        if (llegada() == Llegada::Espera)
            return;
        while (QTcpSocket *programa = m_escucha->nextPendingConnection()) {
            programa->setParent(m_raiz);
            if (llegada() == Llegada::Corta) {
                programa->abort();
                programa->deleteLater();
                continue;
            }
            m_conexiones.fetchAndAddRelaxed(1);
            auto *p = new Par;
            p->programa = programa;
            p->servidor = new QTcpSocket(m_raiz);
            p->servidor->connectToHost(m_host, m_destino);
            p->servidor->waitForConnected(5000);
            m_pares << p;
            une(p);
        }
    }

    QObject *raiz() const { return m_raiz; }
    const QList<Par *> &pares() const { return m_pares; }
    quint16 destino() const { return m_destino; }

private:
    QString m_host;
    quint16 m_destino = 0;
    QThread m_hilo;
    QObject *m_raiz = nullptr;
    QTcpServer *m_escucha = nullptr;
    QList<Par *> m_pares;
    quint16 m_puerto = 0;
    QAtomicInt m_conexiones;
};

} // namespace prueba
