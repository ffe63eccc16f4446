#pragma once

#include <QString>

namespace tarvisol::db {
class ClsBaseDatos;
}

// Calendar rows written straight into CalendarEvents for vouchers (work
// orders, notices): the import of work orders, the change of a work order's
// dates, the saving of a task, the follow-up of a notice and the work orders
// generated from a schedule. The row has the calendar's own format, so the
// calendar shows it the next time it reads that day.
namespace Rt_Agenda {

// One event at `FechaHora` (a day-first date, with or without a time) for the
// voucher TC / IdComprobante, filed under the session's login user whatever
// agenda the caller names (the agenda on show may be another user's shared
// agenda, which this user may only read), tied to the maintenance plan (stored at its
// width of 25) and the account; zero length, a reminder 15 minutes before,
// not recurring. With `SoloSQL` the statement is only built and handed back
// in `SQL` for the caller's batch (its values written as literals by the
// session); otherwise it runs at once on the session, a rejected statement
// shows the first error of the session, and `SQL` is left as it was.
//
// True when the row was written (or, with `SoloSQL`, the statement built);
// false for a moment that is no date (nothing built, nothing shown) or a
// rejected statement. `sesion` defaults to ModGlobal::BaseDatos().
bool InsertAgendaEvent(const QString &Subject, const QString &Body, const QString &FechaHora,
    const QString &NombreAgenda, const QString &TC, const QString &IdComprobante,
    const QString &Mantenimiento, const QString &Cuenta, bool SoloSQL, QString &SQL,
    tarvisol::db::ClsBaseDatos *sesion = nullptr);

} // namespace Rt_Agenda
