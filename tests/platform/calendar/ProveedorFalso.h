/*
 * Keeps events and recurrence patterns in two maps and answers the calendar's storage interface
 * from them, noting calls as it goes. Tests seed it with agrega and agregaSerie, which leave no
 * trace in the call list, then let the code under test run and look at llamadas, the recorded
 * values or the maps themselves. One counter feeds both event and pattern ids. Exceptions live
 * among the events as rows of their own and are joined to their pattern only when that pattern is
 * read.
 */
#pragma once

#include "platform/calendar/CalendarControl.h"
#include "platform/calendar/CalendarDataProvider.h"
#include "support/FechasDePrueba.h"

#include <QMap>
#include <QStringList>

namespace prueba {

// A busy event from `start` to `end` ("2026-12-14 09:00").
inline tarvisol::calendar::CalendarEvent evento(const char *subject, const char *start, const char *end)
{
    // The subject is read as Latin-1, so it should be plain ASCII; an accent in a UTF-8 literal
    // would turn into two characters.
    tarvisol::calendar::CalendarEvent e;
    e.Subject = QString::fromLatin1(subject);
    e.StartDateTime = dt(start);
    e.EndDateTime = dt(end);
    e.BusyStatus = 2;
    return e;
}

// An in-memory calendar storage that records every call the control makes,
// so that tests can check what reached the provider and with which values.
class ProveedorFalso : public tarvisol::calendar::CalendarDataProvider
{
public:
    using CalendarEvent = tarvisol::calendar::CalendarEvent;
    using CalendarRecurrencePattern = tarvisol::calendar::CalendarRecurrencePattern;

    // Keyed by EventID, so loops over it go in order of id, not of start time.
    QMap<int, CalendarEvent> eventos;
    QMap<int, CalendarRecurrencePattern> patrones;
    // Entries are added before the outcome is known, so refused calls appear too. A create entry
    // has no number, as no id exists yet. ReadEvent and ReadRPattern add nothing.
    QStringList llamadas; // "CreateEvent 7", "UpdateEvent 3", ...
    // These three lists hold the events as the caller passed them; in creados the EventID is
    // therefore the caller's, not the one assigned.
    QList<CalendarEvent> creados;
    QList<CalendarEvent> actualizados;
    QList<CalendarEvent> borrados;
    // Reads still answer as usual while this is set.
    bool rechazar = false; // answer false to every change
    bool diaConExcepciones = false; // the day query also gives exception rows
    int siguienteId = 1;

    // Stores an event as it is and gives its id.
    int agrega(CalendarEvent e)
    {
        // Any id the event came with is overwritten, and only in this copy: the caller's event
        // stays as it was, so the returned value is the way to learn the id.
        e.EventID = siguienteId++;
        eventos.insert(e.EventID, e);
        return e.EventID;
    }

    // Stores a recurring master with its pattern, spanning the series as the
    // calendar control stores masters.
    int agregaSerie(CalendarEvent master, CalendarRecurrencePattern pattern)
    {
        master.RecurrenceState = tarvisol::calendar::EventRecurrence::Master;
        const auto span = tarvisol::calendar::SeriesSpan(pattern);
        master.StartDateTime = span.first;
        master.EndDateTime = span.second;
        const int id = agrega(master);
        // The pattern id derives from the event id, so the event must be stored first: master 15
        // gets pattern 115. The link is then written on both sides, MasterEventID here and
        // RecurrencePatternID in the stored event below.
        pattern.RecurrencePatternID = 100 + id;
        pattern.MasterEventID = id;
        patrones.insert(pattern.RecurrencePatternID, pattern);
        eventos[id].RecurrencePatternID = pattern.RecurrencePatternID;
        return id;
    }

    // Forgets the record but keeps the stored events, the patterns, the id counter and both flags,
    // so a test can prepare its data through the interface and then check only what follows.
    void olvidaLlamadas()
    {
        llamadas.clear();
        creados.clear();
        actualizados.clear();
        borrados.clear();
    }

    QList<CalendarEvent> RetrieveDayEvents(const QDate &day) override
    {
        llamadas << QStringLiteral("RetrieveDayEvents %1").arg(day.toString(Qt::ISODate));
        QList<CalendarEvent> out;
        for (const CalendarEvent &e : std::as_const(eventos)) {
            if (e.RecurrenceState == tarvisol::calendar::EventRecurrence::Exception) {
                // By default exceptions are left out here and reach the caller through
                // ReadRPattern.
                if (diaConExcepciones && e.touchesDay(day))
                    out << e;
                continue;
            }
            // Like the SQL storage: by the stored start and end, which for a
            // master span its series.
            if (e.touchesDay(day))
                out << e;
        }
        return out;
    }

    std::optional<CalendarEvent> ReadEvent(int eventId) override
    {
        if (!eventos.contains(eventId))
            return std::nullopt;
        return eventos.value(eventId);
    }

    std::optional<CalendarRecurrencePattern> ReadRPattern(int patternId) override
    {
        if (!patrones.contains(patternId))
            return std::nullopt;
        CalendarRecurrencePattern p = patrones.value(patternId);
        // The list is rebuilt from the event rows at each read, so whatever Exceptions a stored
        // pattern carries is ignored. Rows marked as deleted are included, which lets the caller
        // leave out those occurrences.
        p.Exceptions.clear();
        for (const CalendarEvent &e : std::as_const(eventos)) {
            if (e.RecurrenceState == tarvisol::calendar::EventRecurrence::Exception
                && e.RecurrencePatternID == patternId)
                p.Exceptions << e;
        }
        return p;
    }

    // When refused, newEventId is left untouched.
    bool CreateEvent(const CalendarEvent &event, int &newEventId) override
    {
        llamadas << QStringLiteral("CreateEvent");
        creados << event;
        if (rechazar)
            return false;
        newEventId = agrega(event);
        return true;
    }

    bool UpdateEvent(const CalendarEvent &event) override
    {
        llamadas << QStringLiteral("UpdateEvent %1").arg(event.EventID);
        actualizados << event;
        // The contains test matters: without it, operator[] below would insert a new event under
        // an unknown id instead of failing.
        if (rechazar || !eventos.contains(event.EventID))
            return false;
        eventos[event.EventID] = event;
        return true;
    }

    // Removes this one row: deleting a master leaves its pattern and exceptions in place, so the
    // caller has to delete them itself. An unknown id gives false.
    bool DeleteEvent(const CalendarEvent &event) override
    {
        llamadas << QStringLiteral("DeleteEvent %1").arg(event.EventID);
        borrados << event;
        if (rechazar)
            return false;
        return eventos.remove(event.EventID) > 0;
    }

    bool CreateRPattern(const CalendarRecurrencePattern &pattern, int &newPatternId) override
    {
        llamadas << QStringLiteral("CreateRPattern");
        if (rechazar)
            return false;
        // Taking the number from the shared counter keeps this id apart from those of agregaSerie.
        // With the counter at 5 the pattern becomes 105 and the next event 6.
        newPatternId = 100 + siguienteId++;
        CalendarRecurrencePattern p = pattern;
        p.RecurrencePatternID = newPatternId;
        patrones.insert(newPatternId, p);
        return true;
    }

    bool UpdateRPattern(const CalendarRecurrencePattern &pattern) override
    {
        llamadas << QStringLiteral("UpdateRPattern %1").arg(pattern.RecurrencePatternID);
        if (rechazar || !patrones.contains(pattern.RecurrencePatternID))
            return false;
        patrones[pattern.RecurrencePatternID] = pattern;
        return true;
    }

    bool DeleteRPattern(const CalendarRecurrencePattern &pattern) override
    {
        llamadas << QStringLiteral("DeleteRPattern %1").arg(pattern.RecurrencePatternID);
        if (rechazar)
            return false;
        return patrones.remove(pattern.RecurrencePatternID) > 0;
    }

    // Like the SQL storage: ordinary events and masters with a reminder (or a
    // master with an exception that has one) whose reminder time is due by
    // then.
    QList<CalendarEvent> GetUpcomingEvents(const QDateTime &from, int periodMinutes) override
    {
        using tarvisol::calendar::EventRecurrence;
        llamadas << QStringLiteral("GetUpcomingEvents");
        // Widened before multiplying, so that a very long period does not overflow int.
        const QDateTime until = from.addSecs(qint64(periodMinutes) * 60);
        QList<CalendarEvent> out;
        for (const CalendarEvent &e : std::as_const(eventos)) {
            if (e.RecurrenceState == EventRecurrence::Exception)
                continue;
            // A master without a reminder of its own still counts if one of its exceptions has
            // one.
            bool reminds = e.IsReminder;
            for (const CalendarEvent &x : std::as_const(eventos))
                reminds = reminds
                    || (e.RecurrenceState == EventRecurrence::Master
                        && x.RecurrenceState == EventRecurrence::Exception
                        && x.RecurrencePatternID == e.RecurrencePatternID && x.IsReminder);
            // From 09:00 with a period of 30 the limit is 09:30, so an event at 09:40 with 15
            // minutes' notice is due, at 09:25. There is no lower limit, so past events come out
            // too, and a master is measured from the start of its series with its own notice, not
            // the exception's.
            if (reminds && e.StartDateTime.addSecs(-60 * e.ReminderMinutesBeforeStart) <= until)
                out << e;
        }
        return out;
    }

    // The calls that change something, in order.
    QStringList cambios() const
    {
        // Works by exclusion: day queries are dropped, matched by prefix because a date follows
        // the name.
        QStringList out;
        for (const QString &c : llamadas) {
            if (!c.startsWith(QLatin1String("RetrieveDayEvents")))
                out << c;
        }
        return out;
    }
};

} // namespace prueba
