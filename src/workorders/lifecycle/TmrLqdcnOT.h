#pragma once

#include "platform/widgets/ClsProgreso.h"

#include <QString>
#include <QStringList>

// Upkeep of the maintenance schedules: the repetition rows of each schedule
// and the work orders of the repetitions that fall due.
namespace TmrLqdcnOT {

// The start-up control: extends the repetition rows of every schedule whose
// origin order exists up to one year ahead of the server's clock, and stamps
// each principal row with the server's date ("dd/MM/yy" in usuarios_si_fin).
// Creates no work order. Runs under the progress window "Control
// Cronogramas de mantenimiento", which opens only once the control has lasted
// `esperaMs` (a quick control at every start shows nothing); its cancel
// button ends the control after the schedule being rebuilt, which is then
// left unstamped.
void ControlarCronogramas(int esperaMs = tarvisol::ClsProgreso::EsperaAntesDeMostrarMs);

// Rebuilds the repetition rows of the schedule whose principal row belongs
// to the order `idComprobante` (nothing when it has no principal row). With
// `inicio` (start-up) nothing is dropped and only the missing repetitions up
// to one year ahead are added; otherwise the pending repetitions are dropped
// and made again from the principal row (up to 999), unless
// `conservarPendientes` keeps them as they are (the schedule's stepping did
// not change) and only adds the missing ones. Repetitions that have their
// order keep their dates and take the principal's interval. Each repetition
// number is made once, also when two workstations rebuild at the same time.
// One transaction (the caller's when one is open). False when the database
// refused a statement, with its reason in `error` (shown when no `error`).
bool GenerarRepeticiones(const QString &idComprobante, bool inicio,
    bool conservarPendientes = false, QString *error = nullptr);

// What a generation run came to: the orders made and, per repetition that
// failed, the reason.
struct ResultadoGeneracion
{
    int generadas = 0;
    QStringList errores;
    bool ok() const { return errores.isEmpty(); }
};

// Makes the work orders of the schedule of origin `idComprobanteOrigen`
// whose pending repetitions are due: dated from 01/01/2010 up to the limit
// (the day `fechaLimite` names; when empty, the server's date plus
// "OTDiasAnticipados" days, at 00:00), oldest first. Each order is a copy of
// the origin (header, supplies, 'OC' observations, documents, tasks, one
// calendar row), numbered from the work-order books and registered, written
// in one transaction with the stamp of its repetition; a repetition another
// workstation generated meanwhile is left alone. A limit that is no date
// generates nothing and says so.
ResultadoGeneracion GenerarOTsCronograma(
    const QString &idComprobanteOrigen, const QString &fechaLimite);

} // namespace TmrLqdcnOT
