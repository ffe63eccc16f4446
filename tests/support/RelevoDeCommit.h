#pragma once

// A relay of the test's own between the program's session and the test
// PostgreSQL server (which speaks without TLS), that loses, once armed, what
// the program's next COMMIT brings, as a network cut at that moment does:
// - Respuesta: the COMMIT reaches the server, which does it; its answer is
//   dropped and the program's side of the connection cut;
// - Commit: the COMMIT itself is dropped on its way and the program's side
//   cut: the server never reads it.
// The server's side is left open, as the server knows nothing of the cut:
// its process stays with the connection (in the open transaction, when the
// COMMIT never arrived). With `sinVuelta` the server is out of reach from
// then on, until vuelve(): every new connection is cut at once.
//
// The COMMIT is the simple query the driver sends to end a transaction.
// The relay runs in a thread of its own.

#include "support/Relevo.h"

#include <QAtomicInt>
#include <QByteArray>

namespace prueba {

// A pair, and what the relay keeps of it to find the COMMIT.
struct ParDeCommit : ParDeRelevo
{
    QByteArray cola; // the end of what the program sent, for a COMMIT split in two
    bool descarta = false; // what the server says is dropped
};

class RelevoDeCommit : public Relevo<ParDeCommit>
{
public:
    enum class Corte { Respuesta, Commit };

    RelevoDeCommit(const QString &host, quint16 destino)
        : Relevo(host, destino)
    {
        arranca();
    }
    ~RelevoDeCommit() override { termina(); }

    // The armed cut happened.
    bool cortado() const { return m_cortado.loadRelaxed() != 0; }

    // The server out of reach after a cut (`sinVuelta`) answers again: new
    // connections pass.
    void vuelve()
    {
        enHilo([this] { m_fueraDeAlcance = false; });
    }

    // Arms the cut for the program's next COMMIT, once `pasan` COMMITs have
    // gone through untouched.
    void cortaAlCommit(Corte corte, bool sinVuelta = false, int pasan = 0)
    {
        enHilo([this, corte, sinVuelta, pasan] {
            m_armado = true;
            m_pasan = pasan;
            m_corte = corte;
            m_sinVuelta = sinVuelta;
            m_cortado.storeRelaxed(0);
        });
    }

private:
    using Par = ParDeCommit;

    // The driver's COMMIT: a simple query message ('Q', its length, the text).
    static QByteArray commit() { return QByteArray("Q\0\0\0\013COMMIT\0", 12); }

    Llegada llegada() const override { return m_fueraDeAlcance ? Llegada::Corta : Llegada::Pasa; }

    void une(Par *p) override
    {
        QObject::connect(
            p->programa, &QTcpSocket::readyRead, raiz(), [this, p] { pasaDelPrograma(p); });
        QObject::connect(
            p->servidor, &QTcpSocket::readyRead, raiz(), [this, p] { pasaDelServidor(p); });
        // The program's side closed by the program: the server's goes too.
        // Closed by the server: the program's goes too.
        QObject::connect(p->programa, &QTcpSocket::disconnected, raiz(), [p] {
            if (!p->descarta && p->servidor->state() != QAbstractSocket::UnconnectedState)
                p->servidor->disconnectFromHost();
        });
        QObject::connect(p->servidor, &QTcpSocket::disconnected, raiz(), [p] {
            if (p->programa->state() != QAbstractSocket::UnconnectedState)
                p->programa->disconnectFromHost();
        });
        pasaDelPrograma(p);
    }

    void pasaDelPrograma(Par *p)
    {
        const QByteArray datos = p->programa->readAll();
        if (datos.isEmpty())
            return;
        const QByteArray visto = p->cola + datos;
        const bool esCommit = m_armado && visto.contains(commit());
        // Too short to hold a whole COMMIT: one found is always the new one.
        p->cola = visto.right(commit().size() - 1);
        const bool pasa = esCommit && m_pasan > 0;
        if (pasa)
            --m_pasan;
        if (!esCommit || pasa) {
            p->servidor->write(datos);
            return;
        }
        m_armado = false;
        if (m_corte == Corte::Respuesta) {
            p->servidor->write(datos);
            p->descarta = true; // the cut comes with the server's answer
            return;
        }
        p->descarta = true;
        corta(p);
    }

    void pasaDelServidor(Par *p)
    {
        const QByteArray datos = p->servidor->readAll();
        if (p->descarta) {
            if (p->programa->state() != QAbstractSocket::UnconnectedState)
                corta(p);
            return;
        }
        p->programa->write(datos);
    }

    void corta(Par *p)
    {
        if (m_sinVuelta)
            m_fueraDeAlcance = true;
        m_cortado.storeRelaxed(1);
        p->programa->abort();
    }

    bool m_armado = false;
    int m_pasan = 0; // COMMITs still to let through before the armed cut
    Corte m_corte = Corte::Respuesta;
    bool m_sinVuelta = false;
    bool m_fueraDeAlcance = false;
    QAtomicInt m_cortado;
};

} // namespace prueba
