#pragma once

#include "platform/database/ErroresMotor.h"

#include <QString>
#include <QVariantList>

#include <functional>
#include <memory>

class QSqlError;

namespace tarvisol::db {

class ClsBaseDatos;

// Runs one statement on `s` as ClsBaseDatos::Ejecutar does, but without
// waiting for a lock that another workstation holds: it fails at once with
// EsperaBloqueo instead. For rows that may as well be written later, such as
// a failed batch's error row, which must not wait a second time.
bool EjecutarSinEspera(ClsBaseDatos &s, const QString &sql, const QVariantList &valores = {});

// Told, on the thread of session `s`, around the silent reopening of a
// server connection that the server ended (before a statement outside a
// transaction): `antes` may refuse it, the statement then failing as on a
// closed session; `despues` runs once it is open again. For whoever holds
// parts of the connection for another thread (its socket, what cancels its
// statement). Empty functions remove it.
struct AvisoReconexion
{
    std::function<bool()> antes;
    std::function<void()> despues;
};
void setAvisoReconexion(ClsBaseDatos &s, AvisoReconexion aviso);
// The one set, so that whoever sets another for a while can chain and restore it.
AvisoReconexion avisoReconexion(const ClsBaseDatos &s);

// How long opening a server connection (the first or a silent reopening)
// waits for the server before it fails, in seconds; PostgreSQL reads less
// than 2 as 2. Whoever bounds the session's waits for a while sets it no
// longer than that bound and puts the one before back.
constexpr int EsperaConexionServidor = 10;
void setEsperaConexion(ClsBaseDatos &s, int segundos);
int esperaConexion(const ClsBaseDatos &s);

// A password the server may refuse (one typed at the start, or a guess):
// the next server log-in of `s` is tried once through the client library
// first, which tells the state of a refusal that Qt's driver drops, so that
// a wrong password is one failed authentication on the server, not two
// (the state was asked by a second log-in). It lasts until the server lets
// the session in; such a log-in is made twice.
void setClaveAProbar(ClsBaseDatos &s, bool aProbar = true);
bool claveAProbar(const ClsBaseDatos &s);

// Why a connection of session `s`'s server and login to `base` (its own
// database when empty) could not be opened, Qt's error `e` after `ms`
// milliseconds of trying: the program's Spanish sentence, whatever the
// language of the client library and the server; their words for the log.
// The server's refusal of the log-in is asked again for its state, unless
// the server was not reached. PostgreSQL only.
ErrorConexion ErrorAlAbrirPostgres(const ClsBaseDatos &s, const QString &base, const QSqlError &e,
                                   qint64 ms);

// How long what a server connection sent may go without the server's machine
// taking it before the connection is given up, in seconds (the network lost:
// a link down, a cable pulled, the machine gone); an idle connection is asked
// after it as often. What waits then fails as on a lost connection, after
// little more than this, where the system's own limit is a quarter of an
// hour. A server that is slow or busy, or whose processes are stopped, still
// takes what is sent: its statements are waited for as the command time-out
// says. Read when the connection is opened (also when it is opened again).
constexpr int EsperaRedServidor = 10;
void setEsperaRed(ClsBaseDatos &s, int segundos);
int esperaRed(const ClsBaseDatos &s);

// How long the server lets a transaction of the session stay idle (no
// statement running, none sent) before it ends the session, in seconds. The
// program never waits for the user inside a transaction (a box is shown
// after the commit or the rollback), so its transactions rest only between
// one statement and the next; a transaction left that long is one whose
// program cannot go on with it (hung, stopped), and whose locks would stop
// every other workstation.
constexpr int TransaccionOciosaServidor = 60;

// A server not reached within that bound (or an opening's) is not waited for
// again in the same action of the user: the rest of it, whatever boxes it
// shows, fails at once with the reason told. The user's Retry in a box asks
// for the server again: the sessions then wait for it anew, and ask it at
// once, in the background, about their saves pending (DesenlaceGuardado.h).
void EsperaDeNuevoAlServidor();
// Whether the server of `s` is not waited for again in this action (it was
// not reached within the bound, and nobody asked for it again since).
bool ServidorSinRespuesta(const ClsBaseDatos &s);

// A mark that tells every workstation that the process of session `s`
// lives, held until the process ends, however it ends (PostgreSQL: an
// advisory lock of the connection, taken again when the connection is opened
// again; SQLite: a locked file in a folder beside the database file, named
// after the file's canonical path so that a link to it finds the same
// folder, or, when that one cannot be made or a link stands at its name, in
// a folder of the user's own that the mark names, so that a run under
// another HOME or XDG_STATE_HOME finds it). The same text for the session's
// whole life; empty when no mark can be had.
QString MarcaDeVida(ClsBaseDatos &s);
// Whether the process that took `marca` (with MarcaDeVida, on the database
// of `s`) still lives; the session's own mark lives. A text that is no such
// mark is taken as dead; a mark that cannot be asked after (another user's
// own folder, a folder that is gone, a link at the folder's name), as alive.
bool MarcaViva(ClsBaseDatos &s, const QString &marca);
// On SQLite, removes the lock files of the marks on the database of `s`
// whose processes are gone, also those of processes that ended before they
// wrote anything under their mark; a link at a marks folder's name is not
// followed. Nothing on PostgreSQL, whose marks go with their connections.
void BorraMarcasMuertas(ClsBaseDatos &s);

// Checks the SQLite file of `s` for damage with a quick check of its pages
// and indexes, cut short after a few seconds on a large file: empty when
// sound (or when the check was cut short), else the engine's account of the
// damage, one finding a line, at most `hallazgos` of them. Always empty on a
// server, which keeps its own files sound.
QString CompruebaArchivo(ClsBaseDatos &s, int hallazgos = 20);

// The same check of an SQLite file on a read-only connection of its own in
// another thread, so that a start does not wait for it on a large file.
// `aviso` runs on the thread that started the check, with the damage found;
// never when the file is sound or the check was cut short. Destroying the
// object stops a check still running and waits for its thread; an answer not
// yet delivered is then dropped.
class ComprobacionAparte
{
public:
    ComprobacionAparte(const QString &archivo, std::function<void(const QString &)> aviso);
    ~ComprobacionAparte();
    ComprobacionAparte(const ComprobacionAparte &) = delete;
    ComprobacionAparte &operator=(const ComprobacionAparte &) = delete;

    // Waits until the check has ended and its answer has been handed on
    // (for callers that end right after it, and for tests).
    void Espera();
    // The check's thread has ended (its answer may still be on its way).
    bool Terminada() const;

private:
    struct Estado;
    std::shared_ptr<Estado> m_estado;
};

} // namespace tarvisol::db
