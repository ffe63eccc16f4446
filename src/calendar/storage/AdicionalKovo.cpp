/*
 * Carries an event's four links between a CalendarEvent and the global texts: CargaDesde fills the
 * texts, AplicaA writes all four back, empty ones included. The globals hold one event at a time,
 * so each load replaces the last.
 */
#include "calendar/storage/AdicionalKovo.h"

#include "platform/calendar/CalendarEvent.h"

namespace AdicionalKovo {

QString gMantenimiento;
QString gCuenta;
QString gTC;
QString gIdComprobante;

void InicializaAdic()
{
    gMantenimiento.clear();
    gCuenta.clear();
    gTC.clear();
    gIdComprobante.clear();
}

void CargaDesde(const tarvisol::calendar::CalendarEvent &evento)
{
    gCuenta = evento.Cuenta;
    gMantenimiento = evento.Mantenimiento;
    gTC = evento.TC;
    gIdComprobante = evento.IdComprobante;
}

void AplicaA(tarvisol::calendar::CalendarEvent &evento)
{
    evento.Cuenta = gCuenta;
    evento.Mantenimiento = gMantenimiento;
    evento.TC = gTC;
    evento.IdComprobante = gIdComprobante;
}

} // namespace AdicionalKovo
