#pragma once

// A relay of the test's own between the program and a test server, which can
// stand for that server stopped (its processes stopped with SIGSTOP) without
// stopping the shared server: only the connections through the relay stall.
// Frozen, it takes what the program sends (as the stopped server's system
// does), answers nothing and does not notice a connection the program closes;
// resumed, it hands on what came in the meantime and then the program's
// close, as the server reads them when it goes on. It runs in a thread of its
// own, and resumes by itself after a while should the program never stop
// waiting, so that a test of a store that waits without end fails instead of
// hanging.

#include <QAtomicInt>
#include <QByteArray>
#include <QDeadlineTimer>
#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

namespace prueba {

class RelevoCongelable
{
public:
    RelevoCongelable(const QString &host, quint16 destino, int guardiaSegundos = 15)
        : m_host(host)
        , m_destino(destino)
        , m_guardia(guardiaSegundos)
    {
        m_hilo.start();
        m_raiz = new QObject;
        m_raiz->moveToThread(&m_hilo);
        enHilo([this] { inicia(); });
    }
    ~RelevoCongelable()
    {
        enHilo([this] {
            m_servidor->close();
            for (Par *p : std::as_const(m_pares)) {
                p->cliente->abort();
                p->servidor->abort();
                delete p;
            }
            m_pares.clear();
            delete m_raiz;
        });
        m_hilo.quit();
        m_hilo.wait();
    }

    quint16 puerto() const { return m_puerto; }
    // Connections the program opened through the relay so far.
    int conexiones() const { return m_conexiones.loadRelaxed(); }
    bool congelado() const { return m_congelado.loadRelaxed() != 0; }
    // Whether it resumed by itself (the program waited without end).
    bool reanudadoPorGuardia() const { return m_porGuardia.loadRelaxed() != 0; }

    // Freezes now.
    void congela()
    {
        enHilo([this] { congelaYa(); });
    }
    // Freezes when the program sends `texto`, before that part reaches the
    // server (the server stops just as it is about to read it).
    void congelaAl(const QByteArray &texto)
    {
        enHilo([this, texto] { m_disparo = texto; });
    }
    // Goes on: what the program sent meanwhile reaches the server, then its
    // close.
    void reanuda()
    {
        enHilo([this] { sigue(); });
    }
    // Ends every connection to the server without handing on what the program
    // sent meanwhile, as a server that dies stopped: the server never reads
    // it. New connections go through again.
    void descarta()
    {
        enHilo([this] {
            for (Par *p : std::as_const(m_pares)) {
                p->retenido.clear();
                p->servidor->abort();
                p->cliente->abort();
            }
            m_congelado.storeRelaxed(0);
            m_guardiaTimer->stop();
        });
    }

private:
    struct Par
    {
        QTcpSocket *cliente = nullptr;
        QTcpSocket *servidor = nullptr;
        QByteArray retenido; // taken from the program, not yet handed on
        bool clienteCerrado = false;
        bool servidorCerrado = false;
    };

    template <typename F> void enHilo(F f)
    {
        QMetaObject::invokeMethod(m_raiz, f, Qt::BlockingQueuedConnection);
    }

    void inicia()
    {
        m_servidor = new QTcpServer(m_raiz);
        m_servidor->listen(QHostAddress::LocalHost, 0);
        m_puerto = m_servidor->serverPort();
        m_guardiaTimer = new QTimer(m_raiz);
        m_guardiaTimer->setSingleShot(true);
        QObject::connect(m_guardiaTimer, &QTimer::timeout, m_raiz, [this] {
            m_porGuardia.storeRelaxed(1);
            sigue();
        });
        QObject::connect(m_servidor, &QTcpServer::newConnection, m_raiz, [this] {
            if (!congelado())
                toma();
        });
    }

    // The connections the program opened, each joined to the server.
    void toma()
    {
        while (QTcpSocket *cliente = m_servidor->nextPendingConnection()) {
            m_conexiones.fetchAndAddRelaxed(1);
            auto *p = new Par;
            p->cliente = cliente;
            cliente->setParent(m_raiz);
            p->servidor = new QTcpSocket(m_raiz);
            p->servidor->connectToHost(m_host, m_destino);
            p->servidor->waitForConnected(5000);
            m_pares << p;
            QObject::connect(
                cliente, &QTcpSocket::readyRead, m_raiz, [this, p] { pasaDelCliente(p); });
            QObject::connect(p->servidor, &QTcpSocket::readyRead, m_raiz, [this, p] {
                if (!congelado())
                    p->cliente->write(p->servidor->readAll());
            });
            QObject::connect(cliente, &QTcpSocket::disconnected, m_raiz, [this, p] {
                p->clienteCerrado = true;
                if (!congelado())
                    cierra(p);
            });
            QObject::connect(p->servidor, &QTcpSocket::disconnected, m_raiz, [this, p] {
                p->servidorCerrado = true;
                if (!congelado())
                    cierra(p);
            });
            pasaDelCliente(p);
        }
    }

    void pasaDelCliente(Par *p)
    {
        if (congelado())
            return;
        QByteArray datos = p->cliente->readAll();
        if (!m_disparo.isEmpty() && datos.contains(m_disparo)) {
            m_disparo.clear();
            p->retenido += datos;
            congelaYa();
            return;
        }
        p->servidor->write(datos);
    }

    void cierra(Par *p)
    {
        if (p->clienteCerrado && p->servidor->state() != QAbstractSocket::UnconnectedState)
            p->servidor->disconnectFromHost();
        if (p->servidorCerrado && p->cliente->state() != QAbstractSocket::UnconnectedState)
            p->cliente->disconnectFromHost();
    }

    void congelaYa()
    {
        m_congelado.storeRelaxed(1);
        m_guardiaTimer->start(m_guardia * 1000);
    }

    void sigue()
    {
        m_guardiaTimer->stop();
        m_congelado.storeRelaxed(0);
        for (Par *p : std::as_const(m_pares)) {
            QByteArray datos = std::exchange(p->retenido, QByteArray()) + p->cliente->readAll();
            if (!datos.isEmpty() && p->servidor->state() == QAbstractSocket::ConnectedState)
                p->servidor->write(datos);
            if (p->cliente->state() == QAbstractSocket::ConnectedState)
                p->cliente->write(p->servidor->readAll());
            cierra(p);
        }
        toma();
    }

    QString m_host;
    quint16 m_destino = 0;
    int m_guardia = 15;
    QThread m_hilo;
    QObject *m_raiz = nullptr;
    QTcpServer *m_servidor = nullptr;
    QTimer *m_guardiaTimer = nullptr;
    QList<Par *> m_pares;
    QByteArray m_disparo;
    quint16 m_puerto = 0;
    QAtomicInt m_conexiones;
    QAtomicInt m_congelado;
    QAtomicInt m_porGuardia;
};

} // namespace prueba
