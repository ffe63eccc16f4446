#pragma once

#include "platform/database/OperacionesSesion.h"

#include <QString>

#include <functional>
#include <memory>

namespace tarvisol::db {

class ClsBaseDatos;

// How long a call of the calendar's stores waits for its server, unless its
// connection text says otherwise: the one bound of both stores (the
// program's database on a server and a MySQL server).
constexpr int EsperaServidorSegundos = 20;

// What the user reads when a server did not answer within `segundos`: what
// happened, on which database (`destino`) and what to do.
QString TextoEsperaAgotada(const QString &destino, int segundos);

// Bounds the wait for the server of what session `s` sends on this thread
// while the object lives (a statement, a commit, the reading of its rows). A
// stopped server (its processes stopped, its system still taking what is sent)
// never answers and the client library waits for it without end: once the
// bound has run out, the connection's socket is cut, so that what waits fails
// at once, as on a lost connection, and the session opens it again at its
// next statement outside a transaction, not before the object goes. A
// transaction then open is lost with the connection; a commit sent may have
// been done. The object must end before anything else waits (a message box),
// or a healthy connection is cut. Nothing on SQLite, whose waits (a lock
// held by another workstation) are bounded by the session itself.
class EsperaAcotada
{
public:
    EsperaAcotada(ClsBaseDatos &s, int segundos);
    ~EsperaAcotada();
    EsperaAcotada(const EsperaAcotada &) = delete;
    EsperaAcotada &operator=(const EsperaAcotada &) = delete;

    // The bound ran out and the connection was cut.
    bool Agotada() const;

private:
    struct Estado;
    std::shared_ptr<Estado> m_estado;
};

// What opens a session like another: its engine and file, or its server,
// database and login.
struct DatosConexion
{
    QString tipo;
    QString servidor;
    int puerto = 0;
    QString baseDeDatos; // the file's full path on SQLite
    QString usuario;
    QString clave;
    int tiempoEspera = 30; // the command time-out, seconds (not part of the comparison)
    // How long its server is waited for (OperacionesSesion.h), as the
    // session it was taken from waits (not part of the comparison either).
    int esperaConexion = EsperaConexionServidor;
    int esperaRed = EsperaRedServidor;

    static DatosConexion De(const ClsBaseDatos &s);
    // Sets the properties of `s` (an SQLite file that is missing is not made).
    void Aplica(ClsBaseDatos &s) const;
    bool operator==(const DatosConexion &o) const;
    bool operator!=(const DatosConexion &o) const { return !(*this == o); }
};

// Reads on a session of its own in a thread of its own, so that the window
// that asks for a long read goes on answering while it runs. The session is
// opened like the one the read is asked with, at its first read (and again
// when that one points elsewhere), and kept for the next reads; it is closed
// with the object. One read runs at a time: a read asked while another is
// waiting or running replaces it (the one running is stopped; neither is
// delivered).
class LectorAparte
{
public:
    LectorAparte();
    // Stops the read running and drops the one not delivered. A read the
    // server does not let stop within a moment has its connection cut, so
    // that it fails at once (a `lee` should end on a failed statement); the
    // thread has ended and closed its session when this returns, unless it
    // was still opening that session on a server that does not answer: the
    // application object then waits for it as it goes, before the program's
    // connections are freed.
    ~LectorAparte();
    LectorAparte(const LectorAparte &) = delete;
    LectorAparte &operator=(const LectorAparte &) = delete;

    // `lee` runs on the reader's thread with its session (no other session
    // may be touched there); `entrega` runs afterwards on the thread that
    // asked, through its event loop, unless a newer read has been asked, the
    // read was cancelled or the object is gone. When the session cannot be
    // opened `lee` runs with it closed (its statements fail).
    void Pide(const ClsBaseDatos &modelo, std::function<void(ClsBaseDatos &)> lee,
        std::function<void()> entrega);
    // Drops the read asked last (stopped if it runs; never delivered).
    void Cancela();
    // A read asked and not yet delivered nor cancelled.
    bool Pendiente() const;
    // Handles the events of the thread that asked until the read asked last
    // has been delivered or dropped (for tests and benchmarks).
    void Espera();

private:
    struct Estado;
    std::shared_ptr<Estado> m_estado;
};

// Opens session `s` on another thread, so that the thread that asks goes on
// meanwhile: `abre` runs there with `s` (it sets its properties and calls
// Conectar, and may run statements on it); the connection is then handed to
// the thread that asked, where `listo` runs through its event loop. Until
// then the thread that asked must not touch `s`; Espera gives it back at
// once when needed sooner.
class AperturaAparte
{
public:
    AperturaAparte(ClsBaseDatos &s, std::function<void(ClsBaseDatos &)> abre,
        std::function<void()> listo);
    // Waits for the thread; `listo` is not run then.
    ~AperturaAparte();
    AperturaAparte(const AperturaAparte &) = delete;
    AperturaAparte &operator=(const AperturaAparte &) = delete;

    // Waits for the opening to end and runs `listo` now, unless it has run.
    void Espera();
    bool Terminada() const;

private:
    struct Estado;
    std::shared_ptr<Estado> m_estado;
};

} // namespace tarvisol::db
