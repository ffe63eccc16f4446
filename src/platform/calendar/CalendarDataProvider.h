#pragma once

#include "platform/calendar/CalendarEvent.h"
#include "platform/calendar/CalendarRecurrencePattern.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <optional>

namespace tarvisol::calendar {

// What the control needs to show a range of days: the ordinary events and
// recurrence masters that touch it, and the patterns of those masters, each
// with at least the exceptions that matter for the range (those that replace
// an occurrence of the range or fall in it themselves).
struct CalendarWindowData
{
    QList<CalendarEvent> Events;
    QHash<int, CalendarRecurrencePattern> Patterns; // by RecurrencePatternID
};

// What the calendar control asks of its storage. The control keeps no data of
// its own: it reads every day, event and pattern through these calls and
// hands every change to them, then reloads what it shows.
//
// Recurrence: a day read gives ordinary events and masters; the control reads
// a master's pattern with ReadRPattern (which brings the pattern's exceptions)
// and makes the occurrences itself (see CalendarRecurrence.h). Exceptions are
// events: the control stores a changed or deleted occurrence with
// CreateEvent/UpdateEvent (RecurrenceState Exception, the pattern's id, the
// original start and end, ISRecurrenceExceptionDeleted for a deletion) and
// removes them with DeleteEvent; the pattern calls never write exceptions.
//
// A new recurring event is stored in three steps: CreateEvent of the master,
// CreateRPattern with MasterEventID set to the new event id, UpdateEvent of the
// master with RecurrencePatternID set to the new pattern id, then its
// exceptions; the control encloses them in one group of changes.
//
// Every call runs on the window thread and returns when the storage is done.
// A provider that cannot reach its storage answers nothing (empty lists,
// std::nullopt) and false to every change.
class CalendarDataProvider
{
public:
    virtual ~CalendarDataProvider() = default;

    // The ordinary events and recurrence masters whose days touch `day` (start
    // day on or before it, end day on or after it) in the agendas on show.
    virtual QList<CalendarEvent> RetrieveDayEvents(const QDate &day) = 0;

    // Everything the days from `firstDay` to `lastDay` show, read at once: the
    // control reads its days through this call. This default asks day by day
    // and pattern by pattern; a storage that can read a range in a few
    // queries answers it itself, so that the cost follows the days shown.
    virtual CalendarWindowData RetrieveWindow(const QDate &firstDay, const QDate &lastDay);

    // The stored event with that id, whatever its agenda; nothing when there
    // is none.
    virtual std::optional<CalendarEvent> ReadEvent(int eventId) = 0;

    // The pattern with that id and all its exceptions; nothing when there is
    // none.
    virtual std::optional<CalendarRecurrencePattern> ReadRPattern(int patternId) = 0;

    // Whether the last ReadEvent or ReadRPattern answered nothing because the
    // storage failed (and told it), not because there was nothing: a change
    // that depends on what was read must then not go on as if it were gone.
    virtual bool LecturaFallida() const { return false; }

    // Stores a new event (its EventID is ignored) and gives the id the storage
    // assigned to it. The event's own links (Cuenta, Mantenimiento, TC,
    // IdComprobante) are stored with it; an event tied to a voucher moves the
    // voucher's dates to the event's start in the same transaction.
    virtual bool CreateEvent(const CalendarEvent &event, int &newEventId) = 0;
    // Rewrites the stored event with event.EventID; false when there is none.
    virtual bool UpdateEvent(const CalendarEvent &event) = 0;
    // Deletes the stored event with event.EventID (only that row).
    virtual bool DeleteEvent(const CalendarEvent &event) = 0;

    // Stores a new pattern (its id is ignored) and gives its new id.
    virtual bool CreateRPattern(const CalendarRecurrencePattern &pattern, int &newPatternId) = 0;
    // Rewrites the stored pattern with pattern.RecurrencePatternID.
    virtual bool UpdateRPattern(const CalendarRecurrencePattern &pattern) = 0;
    // Deletes only the pattern's row; its master and exceptions stay.
    virtual bool DeleteRPattern(const CalendarRecurrencePattern &pattern) = 0;

    // A change made of several calls (a series: its master, its pattern and
    // its exceptions) is enclosed in BeginChanges and EndChanges, so that the
    // storage keeps all of it or none: EndChanges(false) undoes every call
    // since BeginChanges, EndChanges(true) keeps them and answers whether
    // that worked. A storage that tells the user why a change failed does it
    // when the group has ended. BeginChanges answers false when no change
    // can be made. The defaults keep each call as it comes.
    virtual bool BeginChanges() { return true; }
    virtual bool EndChanges(bool keep) { return keep; }

    // Inside a group of changes that makes the stored single event `eventId`
    // the master of a new series, before anything else of the series is
    // stored: marks the row as a master while it is still a single event,
    // false when it is not (another workstation made it a series, or deleted
    // it, meanwhile), so that no second pattern is made for it. A storage
    // shared by workstations does it by a guarded update whose row count
    // decides, held by the group's transaction until the group ends; this
    // default, for a storage one program alone writes, only checks the row.
    virtual bool ClaimSingleEvent(int eventId);

    // The ordinary events and masters of the agendas on show whose reminder
    // time (start minus ReminderMinutesBeforeStart) is not after
    // from + periodMinutes and that have a reminder, or are masters with an
    // exception whose reminder is due by then.
    virtual QList<CalendarEvent> GetUpcomingEvents(const QDateTime &from, int periodMinutes) = 0;
};

} // namespace tarvisol::calendar
