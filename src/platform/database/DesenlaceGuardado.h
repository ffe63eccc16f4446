#pragma once

#include <QList>
#include <QString>
#include <QTime>

#include <functional>

namespace tarvisol::db {

class ClsBaseDatos;

// What became of the changes of a session's last ConfirmarTransaccion.
//
// When the answer to a PostgreSQL COMMIT is lost with the connection (a
// network cut, the server's machine gone) the server may have kept the
// transaction or not. The session took the transaction's id before sending
// the COMMIT; it opens its connection again and asks the server about that
// id, and ends the old connection's process on the server should it still
// hold the transaction open. When the server cannot be reached again within
// the network's bound in the same action (a cut that lasts longer), the
// outcome is unknown for now: the session keeps the id and asks again once
// the server answers (see GuardadoPendiente below). SQLite always knows.
enum class DesenlaceGuardado {
    Guardado, // kept: ConfirmarTransaccion returned true
    NoGuardado, // nothing of it stays: saving again stores it once
    Incierto, // it may have been kept: not to be saved again before it is known
};
// The outcome of the session's last transaction: a transaction begun reads
// NoGuardado until its commit says otherwise, and an unknown one takes the
// server's answer once the session has it.
DesenlaceGuardado DesenlaceUltimoGuardado(const ClsBaseDatos &s);

// A save whose outcome was unknown, once the server told what became of it.
struct GuardadoResuelto
{
    // Guardado or NoGuardado; Incierto when the server could not tell (it
    // no longer knows the transaction), and never will.
    DesenlaceGuardado desenlace = DesenlaceGuardado::Incierto;
    QString que; // what it was, as its caller named it ("" when unnamed)
    QTime hora; // when its COMMIT was sent, by the workstation's clock
    QString destino; // the session's database (ClsBaseDatos::Destino)
    // Incierto for now: the session asks the server again when it answers
    // (false for an outcome the server can no longer tell). Whether the save
    // was still pending when it was handed over; the session keeps that in
    // its list of saves pending alone.
    bool pendiente = false;
};

// Saves pending. When the outcome of a COMMIT is unknown because the server
// could not be reached to ask, the session keeps the transaction's id and
// asks the server again when it answers: before the next statement it runs
// (the user's next action, or the same action after a box's Retry), and
// meanwhile, every ReintentoGuardadoPendiente seconds, on a connection of its
// own in another thread, so that no window waits while the server is still
// out of reach. What it finds out is told through the hook below.
bool HayGuardadoPendiente(const ClsBaseDatos &s);

// Names the session's last save, when its outcome is unknown, for the words
// that tell later what became of it: a noun phrase in the singular, "el
// estado 2 de la orden de trabajo 000100000001X". A save left unnamed is
// told by the time it was sent. False when the last save is not pending
// (nor settled a moment ago with its notice still to come).
bool NombraGuardadoPendiente(ClsBaseDatos &s, const QString &que);

// What became of a save of the session whose outcome was unknown, asked of
// the server now when it still is (within the session's bounds, as before a
// statement): the last save when `que` is empty, else the latest one named
// `que` (NombraGuardadoPendiente). For a caller about to store the same
// changes again (a box's Retry, the same save asked for again): Guardado, it
// must not store them again; NoGuardado, it may; Incierto, nobody can tell
// yet, and storing them again could keep them twice. An outcome it learns
// here is the caller's to tell: the hook is not told of it. One the session
// learnt earlier (before a statement, or in the background) is kept for the
// caller until it asks, even once the hook has told it, and handed over
// once: a save kept a moment ago is not stored again by the caller who was
// about to. With no such save: the last save's outcome
// (DesenlaceUltimoGuardado), or NoGuardado for a name no unknown save has.
GuardadoResuelto AveriguaGuardadoPendiente(ClsBaseDatos &s, const QString &que = QString());

// The session ends: the saves of `s` whose outcome nobody has been told.
// Those still pending are asked about once more, within the session's bounds
// (as before a statement; not when the server was found out of reach in this
// very action), and nobody asks about them afterwards. Each comes back once,
// to be told now, and the hook tells none of them later: those the server
// settled (also a moment ago, with their notice still to come) and those
// it could not (Incierto, `pendiente` set).
QList<GuardadoResuelto> CierraGuardadosPendientes(ClsBaseDatos &s);

// Who tells the user what became of a save pending that the session found
// out by itself. Called on the program's thread once the action that found
// it has ended (never inside a transaction of the session); process-wide.
// An empty function tells nobody.
using AvisoGuardadoResuelto = std::function<void(const GuardadoResuelto &)>;
void setAvisoGuardadoResuelto(AvisoGuardadoResuelto aviso);

// How often the server is asked about the saves pending while it does not
// answer, in seconds (tests make it shorter). The ask itself waits no longer
// than the opening of a connection does.
constexpr int ReintentoGuardadoPendiente = 10;
void setReintentoGuardadoPendiente(int segundos);

// The words of changes lost with the connection to the server: the lost
// connection's words (`motivo`) and that nothing of them was kept, so that
// saving again is safe.
QString TextoGuardadoPerdido(const QString &motivo);
// The words of a save whose COMMIT went and whose answer was lost with the
// connection to the server (`destino`): it may have been kept. `que` names
// it (the changes, when empty). `seAveriguara`: the session asks the server
// when it answers again and tells the user, who is asked not to save it
// again meanwhile; otherwise the server cannot tell, and the words say what
// to look at before saving it again.
QString TextoGuardadoIncierto(const QString &destino, const QString &que = QString(),
    bool seAveriguara = true);
// The same for the session's last save, which is named `que` (as with
// NombraGuardadoPendiente) when it is pending: for a caller whose own words
// would otherwise say that it was not saved.
QString TextoGuardadoIncierto(ClsBaseDatos &s, const QString &que);
// Why the save of `s` named `que` that has just failed did not store, for
// the words its caller shows: when its COMMIT's answer was lost, the words
// of an unknown outcome naming it (the save pending named so, as
// TextoGuardadoIncierto does); else the session's first error (`siVacia`
// when it holds none).
QString MotivoGuardadoFallido(ClsBaseDatos &s, const QString &que,
    const QString &siVacia = QStringLiteral("Error de la base de datos"));
// What became of a save pending, as the user is told: "se guardó" or "no
// se guardó", naming it and when it was sent; for one still pending, that
// the program closes without knowing, and what to look at next time.
QString TextoGuardadoResuelto(const GuardadoResuelto &r);
// The words of a save whose outcome is unknown for now (TextoGuardadoIncierto)
// in a box whose Retry asks the server first and stores it again only when
// it was not kept: they say so, instead of asking the user not to save it
// again.
QString TextoGuardadoInciertoConReintento(const QString &destino, const QString &que);

} // namespace tarvisol::db
