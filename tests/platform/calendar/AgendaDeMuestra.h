/*
 * Fills an in-memory provider with fixed calendar rows, most of them in December 2026, so that
 * whoever draws or checks a calendar starts from known contents. A local builder turns text and
 * numbers into an event; timed events go straight to agrega, while all-day ones are held in a
 * variable until their flag is set. The series has to be stored before its two exceptions, because
 * they are copied from the stored master and take its pattern id. Ids follow the order of the
 * calls, so inserting an event shifts the ids after it.
 */
#pragma once

#include "ProveedorFalso.h"

namespace prueba {

// A planner's week (Monday 14 to Sunday 20 December 2026) with the kinds of
// events the agenda holds: visits and work orders of several labels and busy
// states, overlaps, all-day and multi-day events, a recurring meeting with a
// moved and a deleted occurrence.
inline void llenaAgendaDeMuestra(ProveedorFalso &p)
{
    using namespace tarvisol::calendar;
    // The times must match yyyy-MM-dd HH:mm exactly: for other text fromString gives an invalid
    // QDateTime and reports nothing. Subjects and places are read as UTF-8 because they hold
    // accents.
    auto ev = [](const char *subject, const char *location, const char *start, const char *end,
                  int label, int busy) {
        CalendarEvent e;
        e.Subject = QString::fromUtf8(subject);
        e.Location = QString::fromUtf8(location);
        e.StartDateTime
            = QDateTime::fromString(QString::fromLatin1(start), QStringLiteral("yyyy-MM-dd HH:mm"));
        e.EndDateTime
            = QDateTime::fromString(QString::fromLatin1(end), QStringLiteral("yyyy-MM-dd HH:mm"));
        e.LabelID = label;
        e.BusyStatus = busy;
        return e;
    };

    p.agrega(ev("OT 0001-00004512 Mantenimiento caldera", "Hotel Mirador", "2026-12-14 08:30",
        "2026-12-14 11:00", 2, 2));
    p.agrega(
        ev("Llamar a proveedor de repuestos", "", "2026-12-14 11:30", "2026-12-14 12:00", 10, 1));
    p.agrega(ev("Visita técnica: revisión de tableros", "Planta Norte", "2026-12-14 14:00",
        "2026-12-14 16:30", 3, 2));
    // This event and the next two overlap: 10:00 to 12:30, 11:00 to 12:00 and 11:30 to 13:00, so
    // from 11:30 to 12:00 all three run at once.
    p.agrega(ev("Urgente: pérdida de agua", "Edificio Alvear 1250", "2026-12-15 10:00",
        "2026-12-15 12:30", 1, 2));
    p.agrega(ev("Presupuesto ampliación", "Oficina", "2026-12-15 11:00", "2026-12-15 12:00", 2, 1));
    p.agrega(ev(
        "Revisión de presupuesto con cliente", "", "2026-12-15 11:30", "2026-12-15 13:00", 5, 2));
    p.agrega(ev("Almuerzo con equipo", "", "2026-12-16 13:00", "2026-12-16 14:00", 4, 0));
    p.agrega(ev("OT 0001-00004530 Instalación de aire acondicionado", "Clínica San Martín",
        "2026-12-16 08:00", "2026-12-16 12:00", 2, 2));
    p.agrega(ev("Capacitación seguridad", "Sala 2", "2026-12-17 15:00", "2026-12-17 17:30", 7, 3));
    p.agrega(
        ev("Entrega de equipos", "Depósito central", "2026-12-18 09:30", "2026-12-18 10:30", 6, 2));
    p.agrega(ev("Cierre de mes", "", "2026-12-18 16:00", "2026-12-18 18:30", 1, 2));

    // An all-day event ends at the midnight after its last day: from the 16th to the 18th at 00:00
    // is two days, the 16th and the 17th.
    CalendarEvent feria = ev("Feria de proveedores", "Centro de convenciones", "2026-12-16 00:00",
        "2026-12-18 00:00", 9, 3);
    feria.IsAllDayEvent = true;
    p.agrega(feria);
    CalendarEvent cumple
        = ev("Cumpleaños de Laura", "", "2026-12-18 00:00", "2026-12-19 00:00", 8, 0);
    cumple.IsAllDayEvent = true;
    p.agrega(cumple);
    p.agrega(
        ev("Guardia técnica de fin de semana", "", "2026-12-19 08:00", "2026-12-21 08:00", 5, 2));

    // Daily stand-up on work days, with Wednesday's moved and Friday's deleted.
    CalendarEvent reunion = ev(
        "Reunión diaria de coordinación", "Sala 1", "2026-12-01 09:00", "2026-12-01 09:30", 0, 2);
    CalendarRecurrencePattern pat;
    pat.EventStartTime = QTime(9, 0);
    pat.EventDuration = 30;
    pat.PatternStartDate = QDate(2026, 12, 1);
    pat.setEndMethod(PatternEnd::NoEnd);
    pat.Options.Type = RecurrenceType::Daily;
    pat.Options.daily.EveryWorkDay = true;
    // In a fresh provider the fourteen events above take ids 1 to 14, so the master gets 15 and
    // its pattern 115.
    const int master = p.agregaSerie(reunion, pat);
    const int patternId = p.eventos[master].RecurrencePatternID;

    // Copied from the provider, not from reunion, since agregaSerie sets the pattern id only in
    // its stored copy. The start and end that come along span the series, so they are replaced
    // below.
    CalendarEvent movida = p.eventos[master];
    movida.RecurrenceState = EventRecurrence::Exception;
    // The original times tell which occurrence this row replaces; StartDateTime and EndDateTime
    // tell where it went, here from 09:00 to 12:00 on the same day.
    movida.RExceptionStartTimeOrig = QDateTime(QDate(2026, 12, 16), QTime(9, 0));
    movida.RExceptionEndTimeOrig = QDateTime(QDate(2026, 12, 16), QTime(9, 30));
    movida.StartDateTime = QDateTime(QDate(2026, 12, 16), QTime(12, 0));
    movida.EndDateTime = QDateTime(QDate(2026, 12, 16), QTime(12, 30));
    movida.RecurrencePatternID = patternId;
    p.agrega(movida);

    // The copy keeps the Exception state and the pattern id, but all four times must be set again
    // or the row would still refer to the 16th.
    CalendarEvent borrada = movida;
    borrada.RExceptionStartTimeOrig = QDateTime(QDate(2026, 12, 18), QTime(9, 0));
    borrada.RExceptionEndTimeOrig = QDateTime(QDate(2026, 12, 18), QTime(9, 30));
    borrada.StartDateTime = borrada.RExceptionStartTimeOrig;
    borrada.EndDateTime = borrada.RExceptionEndTimeOrig;
    borrada.ISRecurrenceExceptionDeleted = true;
    p.agrega(borrada);

    // A few more days of the month, for the month view.
    p.agrega(ev("OT 0001-00004490 Service ascensores", "Torre Belgrano", "2026-12-02 09:00",
        "2026-12-02 12:00", 2, 2));
    p.agrega(ev("Auditoría interna", "", "2026-12-09 10:00", "2026-12-09 13:00", 7, 2));
    p.agrega(ev("Visita a obra", "Barrio Norte", "2026-12-10 15:00", "2026-12-10 17:00", 3, 2));
    p.agrega(ev("Reunión con gerencia", "", "2026-12-22 10:00", "2026-12-22 11:00", 5, 2));
    CalendarEvent vacaciones
        = ev("Vacaciones de Pedro", "", "2026-12-28 00:00", "2027-01-02 00:00", 4, 3);
    vacaciones.IsAllDayEvent = true;
    p.agrega(vacaciones);
}

} // namespace prueba
