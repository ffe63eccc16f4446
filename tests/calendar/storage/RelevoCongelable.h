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

#include "support/Relevo.h"

#include <QAtomicInt>
#include <QByteArray>
#include <QTimer>

namespace prueba {

// A pair, and what the relay holds back of it while frozen.
struct ParCongelable : ParDeRelevo
{
    QByteArray retenido; // taken from the program, not yet handed on
    bool programaCerrado = false;
    bool servidorCerrado = false;
};

class RelevoCongelable : public Relevo<ParCongelable>
{
public:
    RelevoCongelable(const QString &host, quint16 destino, int guardiaSegundos = 15)
        : Relevo(host, destino)
        , m_guardia(guardiaSegundos)
    {
        arranca();
        enHilo([this] {
            m_guardiaTimer = new QTimer(raiz());
            m_guardiaTimer->setSingleShot(true);
            QObject::connect(m_guardiaTimer, &QTimer::timeout, raiz(), [this] {
                m_porGuardia.storeRelaxed(1);
                sigue();
            });
        });
    }
    ~RelevoCongelable() override { termina(); }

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
            for (Par *p : pares()) {
                p->retenido.clear();
                p->servidor->abort();
                p->programa->abort();
            }
            m_congelado.storeRelaxed(0);
            m_guardiaTimer->stop();
        });
    }

private:
    using Par = ParCongelable;

    // A stopped server takes no connection: it waits in the system's queue.
    Llegada llegada() const override { return congelado() ? Llegada::Espera : Llegada::Pasa; }

    void une(Par *p) override
    {
        QObject::connect(
            p->programa, &QTcpSocket::readyRead, raiz(), [this, p] { pasaDelPrograma(p); });
        QObject::connect(p->servidor, &QTcpSocket::readyRead, raiz(), [this, p] {
            if (!congelado())
                p->programa->write(p->servidor->readAll());
        });
        QObject::connect(p->programa, &QTcpSocket::disconnected, raiz(), [this, p] {
            p->programaCerrado = true;
            if (!congelado())
                cierra(p);
        });
        QObject::connect(p->servidor, &QTcpSocket::disconnected, raiz(), [this, p] {
            p->servidorCerrado = true;
            if (!congelado())
                cierra(p);
        });
        pasaDelPrograma(p);
    }

    void pasaDelPrograma(Par *p)
    {
        if (congelado())
            return;
        QByteArray datos = p->programa->readAll();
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
        if (p->programaCerrado && p->servidor->state() != QAbstractSocket::UnconnectedState)
            p->servidor->disconnectFromHost();
        if (p->servidorCerrado && p->programa->state() != QAbstractSocket::UnconnectedState)
            p->programa->disconnectFromHost();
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
        for (Par *p : pares()) {
            QByteArray datos = std::exchange(p->retenido, QByteArray()) + p->programa->readAll();
            if (!datos.isEmpty() && p->servidor->state() == QAbstractSocket::ConnectedState)
                p->servidor->write(datos);
            if (p->programa->state() == QAbstractSocket::ConnectedState)
                p->programa->write(p->servidor->readAll());
            cierra(p);
        }
        toma();
    }

    int m_guardia = 15;
    QTimer *m_guardiaTimer = nullptr;
    QByteArray m_disparo;
    QAtomicInt m_congelado;
    QAtomicInt m_porGuardia;
};

} // namespace prueba
