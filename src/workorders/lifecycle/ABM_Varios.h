#pragma once

#include <QString>
#include <QStringList>

namespace tarvisol::db {
class ClsBaseDatos;
}

// Status history of work orders and their tasks, and the finishing of both.
namespace ABM_Varios {

// The one rule for "the current status" of an order or of a task line, that
// the lists, the task editor, the status change window and the history
// share. Movements are ranked newest first by OrdenMovimientos: the latest
// day and time, and within the same minute the one recorded later (by the
// table's ID, whichever business unit recorded it: movement numbers are
// counted within each unit). The current status is the first of them:
// - of a task line (SubconsultaEstadoTarea): among the movements of its
//   task code recorded for that line (its sequence as RegistrarEstado stores
//   it: plus one) or for no line of the order (a change made for the task),
//   else among the order's own movements. The movements of the order's
//   other task lines never count: a line finished beside it does not make it
//   finished;
// - of the order (empty task code): among the order's own movements (empty
//   task code, whatever their sequence), else among every movement.
// "" when there is none or the read fails.
QString ObtenerEstadoActual(
    const QString &tc, const QString &idComprobante, const QString &idTarea, double secuencia);

// The note on a task finished before, followed by its finishing date.
extern const QString TareaYaFinalizada;

// The ORDER BY list (without the words) that ranks the movements of
// V_MV_STATUS newest first, for `alias` ("" for the bare table).
QString OrdenMovimientos(const QString &alias = QString());

// A scalar subquery giving the order's current status (the rule above with an
// empty task code) for the voucher whose type and number are the columns
// `columnaTC` and `columnaId` of the outer query: the lists read it in their
// own statement instead of asking once per row. Column names come from the
// program's code.
QString SubconsultaEstadoActual(const QString &columnaTC, const QString &columnaId);

// A scalar expression giving a task line's current status (the rule above)
// for the line whose type, number, task code (as stored, width 4) and
// sequence (as the line stores it) are the columns or literals given: the
// task list reads it in its own statement, ObtenerEstadoActual with literals.
QString SubconsultaEstadoTarea(const QString &columnaTC, const QString &columnaId,
    const QString &columnaTarea, const QString &columnaSecuencia);

// The largest SECUENCIA of the voucher's rows in `tabla` plus one; 1 when it
// has none, the read fails or the table is not one of the voucher tables.
// `leida` false when the read failed (a caller that writes the number must
// not take that 1 for one); the session then keeps the reason.
double ObtenerProximaSecuencia(
    const QString &tc, const QString &idComprobante, const QString &tabla, bool *leida = nullptr);

// What recording a movement came to.
enum class Registro {
    Registrado, // the movement was added
    SinEstado, // blank status code: nothing to record, not a failure
    Inexistente, // the status is not in the catalogue: nothing recorded
    Error, // the database refused it: nothing recorded
};

// Adds one movement to V_MV_STATUS: number MAX+1 within the business unit,
// read while the unit's numbering is held, so that workstations recording at
// once never collide (a number that a writer outside the numbering took is
// taken again a few times),
// the status at width 4, the given day (`fecha`, day first as
// TextoFechaPropuesta writes it; the server's date when empty) with
// the server's current time to the minute, the session user and his technician, the
// observations (the status's description when empty) and sequence + 1.
// A status missing from the catalogue is never recorded. `nroMov` receives
// the number used, `observaciones` the description, `fecha` the day used.
// Failures are shown ("Aviso al Usuario" for an unknown status, the
// database's text otherwise) unless `mostrarAvisos` is false, and are always
// returned, with the reason in `motivo`; a caller with a transaction open
// passes false and shows the reason once that transaction has ended. A
// change that the database refuses leaves one row in the error log, written
// after the rollback: at once when the recording had its own transaction;
// inside a caller's, by GrabaErrorRegistroPendiente once the caller has
// rolled back. Runs in the caller's transaction when there is one (the
// numbering stays held until that transaction ends).
Registro RegistrarEstado(double &nroMov, const QString &idComprobante, const QString &idTarea,
    const QString &idEstado, const QString &cuenta, QString &observaciones, const QString &tc,
    double secuencia, QString &fecha, QString *motivo = nullptr, bool mostrarAvisos = true);

// How the user is told of the recording of status `idEstado` on the order
// `idComprobante` when its outcome is unknown, and how that save pending is
// found again ("el estado 2 de la Orden de Trabajo 000100000001X").
QString EstadoQueSeGuarda(const QString &idEstado, const QString &idComprobante);

// Writes the error-log row of the movement that the last RegistrarEstado
// could not record inside a caller's transaction, once no transaction is
// open any more; nothing when there is none waiting.
void GrabaErrorRegistroPendiente();

// Shows notes gathered while a transaction was open (FinalizarOT's notes on
// tasks finished before), one box each. Called once the transaction has
// ended, committed or rolled back.
void MuestraAvisos(const QStringList &avisos);

// The allowed-previous-status rule: "" when the task may change to
// `idEstado`, otherwise the refusal text to show the user.
QString ValidarEstadoPrevio(const QString &tc, const QString &idComprobante, const QString &idTarea,
    const QString &idEstado);

// Finishes the work of an order: every open task (empty `idTarea`), those of
// one task code, or the one task row `id`; writes a worked-time row and the
// task's end date for each, then, when the order is finished as a whole or
// its last open task was finished, marks the order finished (unless
// "OTNoFinalizarConTarea" keeps it open in the task modes), records its
// final status (unless the caller has just recorded a final status of the
// order itself: `registraEstadoFinal` false) and, for the whole order, hands
// its hour reading to its maintenance plan. Every write of one call is one
// transaction, which first claims the order: of several workstations
// finishing it at once one does the work and the others are refused with the
// reason, storing nothing. False with the reason in `motivo` on a refusal
// (missing, annulled or finished order, a named task row finished already, a
// task lacking required data: the tasks finished before it stay finished)
// or a database failure (nothing stays written; its errors, the cause
// first, stay on the session, where a refusal leaves none). `fecha` is day first
// (TextoFechaPropuesta's "dd/MM/yyyy"; a two-digit year is taken in the
// century nearest today); an empty one becomes the server's date in that
// form in the caller's variable.
// Unless `noMostrarAviso`, each task of the call finished before gives a
// note ("La tarea ya se encuenta finalizada, fecha de finalizacion:" and its
// date), never shown while a transaction is open: with `avisos` the notes
// are added there for the caller to show (MuestraAvisos) after its
// transaction has ended, which a caller that calls inside its own
// transaction must do; without it they are shown once this call's own
// transaction has ended. A final status the database refuses leaves its
// error-log row once this call's own transaction has ended; called inside a
// caller's transaction, the caller writes it (GrabaErrorRegistroPendiente)
// after its rollback.
bool FinalizarOT(const QString &tc, const QString &idComprobante, const QString &idComplemento,
    QString &motivo, const QString &idTarea, const QString &id, QString &fecha,
    bool noMostrarAviso, bool registraEstadoFinal = true, QStringList *avisos = nullptr);

// Takes the row of the order `idComprobante` (every complement) inside the
// session's open transaction, until that transaction ends. Whoever writes an
// order's tasks, its status and its header in one transaction takes the
// order's row first, as the finishing does, so that two workstations never
// hold one of them each while waiting for the other's. On SQLite the write
// transaction already holds the database: true when one is open. False, with
// the session's errors, when the server refused it.
bool TomaOrden(tarvisol::db::ClsBaseDatos &base, const QString &tc, const QString &idComprobante);

// Finishes one task line (its code and row id, as the task list names it:
// FinalizarOT's one-row mode, the order's own end included when it was the
// last one open) and records the line's final status (ObtieneEstadoFinal,
// with the line's sequence, dated `fechaEstado`: the server's day when
// empty) in one transaction, the order's row taken first: the line is never
// finished without its status, nor the status kept without the finishing.
// False with the reason in `motivo` (FinalizarOT's refusals, or the status
// that could not be recorded); nothing is then stored. FinalizarOT's notes
// (unless `noMostrarAviso`) go to `avisos` when given, else they are shown
// once the transaction has ended; a refused status, the line's or the
// order's, leaves its error-log row as that transaction ends.
bool FinalizarTarea(const QString &tc, const QString &idComprobante, const QString &idTarea,
    const QString &id, QString &fechaFin, const QString &fechaEstado, bool noMostrarAviso,
    QString &motivo, QStringList *avisos = nullptr);

} // namespace ABM_Varios
