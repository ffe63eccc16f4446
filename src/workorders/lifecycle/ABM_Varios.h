#pragma once

#include <QString>

// Status history of work orders and their tasks, and the finishing of both.
namespace ABM_Varios {

// The current status of a task line: the newest movement (by FECHAHORA) of
// the task with that sequence, else of the task, else of any task of the
// voucher; "" when there is none or the read fails.
QString ObtenerEstadoActual(
    const QString &tc, const QString &idComprobante, const QString &idTarea, double secuencia);

// The largest SECUENCIA of the voucher's rows in `tabla` plus one; 1 when it
// has none, the read fails or the table is not one of the voucher tables.
double ObtenerProximaSecuencia(
    const QString &tc, const QString &idComprobante, const QString &tabla);

// What recording a movement came to.
enum class Registro {
    Registrado, // the movement was added
    SinEstado, // blank status code: nothing to record, not a failure
    Inexistente, // the status is not in the catalogue: nothing recorded
    Error, // the database refused it: nothing recorded
};

// Adds one movement to V_MV_STATUS: number MAX+1 within the business unit
// (retried a bounded number of times when another workstation took it),
// the status at width 4, the given day (the server's date when empty) with
// the server's current time, the session user and his technician, the
// observations (the status's description when empty) and sequence + 1.
// A status missing from the catalogue is never recorded. `nroMov` receives
// the number used, `observaciones` the description, `fecha` the day used.
// Failures are shown ("Aviso al Usuario" for an unknown status, the
// database's text otherwise) unless `mostrarAvisos` is false, and are always
// returned, with the reason in `motivo`. Runs in the caller's transaction
// when there is one.
Registro RegistrarEstado(double &nroMov, const QString &idComprobante, const QString &idTarea,
    const QString &idEstado, const QString &cuenta, QString &observaciones, const QString &tc,
    double secuencia, QString &fecha, QString *motivo = nullptr, bool mostrarAvisos = true);

// The allowed-previous-status rule: "" when the task may change to
// `idEstado`, otherwise the refusal text to show the user.
QString ValidarEstadoPrevio(const QString &tc, const QString &idComprobante, const QString &idTarea,
    const QString &idEstado);

// Finishes the work of an order: every open task (empty `idTarea`), those of
// one task code, or the one task row `id`; writes a worked-time row and the
// task's end date for each, then, when the order is finished as a whole or
// its last open task was finished, marks the order finished (unless
// "OTNoFinalizarConTarea" keeps it open in the task modes), records its
// final status and, for the whole order, hands its hour reading to its
// maintenance plan. Every write of one call is one transaction. False with
// the reason in `motivo` on a refusal (missing, annulled or finished order,
// a task lacking required data: the tasks finished before it stay finished)
// or a database failure (nothing stays written). An empty `fecha` becomes
// the server's date ("dd/MM/yy") in the caller's variable.
bool FinalizarOT(const QString &tc, const QString &idComprobante, const QString &idComplemento,
    QString &motivo, const QString &idTarea, const QString &id, QString &fecha,
    bool noMostrarAviso);

} // namespace ABM_Varios
