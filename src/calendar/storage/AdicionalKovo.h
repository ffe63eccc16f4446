#pragma once

#include <QString>

namespace tarvisol::calendar {
struct CalendarEvent;
}

// The four texts through which the event editor hands an event's account,
// maintenance plan, voucher type and voucher number over, and in which the
// storage leaves those of the row it read last.
//
// They are a hand-over only: what the storage writes is always the event's own
// links (CalendarEvent::Cuenta, Mantenimiento, TC, IdComprobante), so an event
// written without the editor (dragged with the mouse, resized, imported) keeps
// its own links and never takes those of another row. The editor copies its
// boxes into the event with AplicaA before handing it to the calendar.
namespace AdicionalKovo {

extern QString gMantenimiento;
extern QString gCuenta;
extern QString gTC;
extern QString gIdComprobante;

// Empties the four texts.
void InicializaAdic();
// The four texts from an event's links, untrimmed.
void CargaDesde(const tarvisol::calendar::CalendarEvent &evento);
// The event's links from the four texts, as typed.
void AplicaA(tarvisol::calendar::CalendarEvent &evento);

} // namespace AdicionalKovo
