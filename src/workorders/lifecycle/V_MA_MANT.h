#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

// The preventive-maintenance state of equipment (V_MA_MANTENIMIENTOS) along
// its maintenance programme (MA_PROGRAMACION_MANTENIMIENTO). Hours, months,
// hour marks and steps travel as texts; an empty text is "no value".
namespace V_MA_MANT {

// Records an hours reading (or a maintenance done): the hours, the type of
// the step reached, the date and the step itself, then, with hours above 0,
// the next three maintenances. `tUltMantenimiento` receives the type found.
// False on a database failure or a date that is no date, with the reason in
// `error`; without `error` the reason is shown. Runs in the caller's
// transaction when there is one.
bool RegistrarHorasMantenimiento(const QString &codigoEquipo, const QString &fecha,
    qlonglong hsActuales, bool soloSecuencia, QString &tUltMantenimiento, QString *error = nullptr);

// Stores the due dates and types of the next three maintenances of the
// equipment (programme `idMantenimiento`, the equipment's own when empty).
// Nothing is written when the equipment has no programme or no hours.
bool CalcularProximosMantenimientos(
    const QString &codigoEquipo, const QString &idMantenimiento, QString *error = nullptr);

// The programme step the equipment's `horas` have reached: the first step
// (by SECUENCIA) whose range holds the hours, or whose period is due, or
// whose hour mark was passed; "1" when a periodic step not yet due comes
// first; "" when none matches. `mantenimiento` receives the step's type (""
// for "1"); with `compararTipo`, a step whose type equals the incoming one
// also goes into `secuenciaCoincidente`.
QString BuscarSecuenciaMantenimiento(const QString &codigoEquipo, const QString &horas,
    QString &mantenimiento, bool compararTipo, QString &secuenciaCoincidente, const QDate &hoy);

// The days until step `secuencia` of the programme is due or, when there is
// no such step, until the next periodic step after the cursor
// `secuenciaCiclica` (starting over from the first one). Also gives the
// step's type, the hours until it and moves the cursor to the step used.
QString ProximaSecuenciaCiclica(const QString &idMantenimiento, const QString &secuencia,
    QString &mantenimiento, const QString &hsActuales, QString &secuenciaCiclica,
    QString &horasHasta);

// Whether a periodic step is due: `cadaHs` hours, or `cadaMes` months, have
// gone by from the last maintenance to today (hour and month boundaries
// counted as calendar boundaries). `porHoras` tells which period made it due.
bool MantenimientoVencido(const QString &horas, const QDateTime &fechaUltimo, const QString &cadaHs,
    const QString &cadaMes, bool &porHoras, const QDate &hoy);

// `hsDesde` <= `horas` <= `hsHasta` as amounts; false when any is empty.
bool HorasEnRango(const QString &hsDesde, const QString &hsHasta, const QString &horas);

// Hours as whole days (halves to the even day).
QString HorasADias(const QString &horas);

} // namespace V_MA_MANT
