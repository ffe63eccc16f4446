#pragma once

#include "platform/database/ErroresMotor.h"

#include <QString>

// What a calendar store could not do, told to the user in the same words and
// at the same moments whichever store it is (the program's database or a
// MySQL server).
namespace tarvisol::calendar {

// Why an event's row was not written: another workstation deleted it.
QString MotivoEventoBorrado();
// Why a single event was not made a series: another workstation made it one
// first (or deleted it).
QString MotivoYaEsSerie();

// Tells that an event could not be saved, and why.
void AvisaEventoNoGuardado(const QString &motivo);
// Tells that another change of the calendar (a deletion, a pattern, a group
// of changes such as a series) could not be saved, and why.
void AvisaCambioNoGuardado(const QString &motivo);

// Tells that the server's answer to an event's save (or to another change)
// was lost after the save had reached it: it may have been kept. A retry
// made without changes finds it instead of storing it twice.
void AvisaEventoIncierto(const QString &motivo);
void AvisaCambioIncierto(const QString &motivo);

// Tells a read of the calendar that the store refused, in the error dialog,
// which logs it too, so that the calendar is never shown empty in silence.
// `ultimaCausa` is the store's memory of the cause last told: the same cause
// is told once until a read works again (the store then empties it); the
// repeats go to the error log only.
void AvisaLecturaFallida(const db::ErrorConexion &error, QString &ultimaCausa);

} // namespace tarvisol::calendar
