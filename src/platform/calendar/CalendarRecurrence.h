#pragma once

#include "platform/calendar/CalendarEvent.h"
#include "platform/calendar/CalendarRecurrencePattern.h"

#include <QDate>
#include <QDateTime>
#include <QList>

namespace tarvisol::calendar {

// What an expansion cost: the days it examined. A series that began years
// before the days asked for costs no more than one that began last week.
struct RecurrenceStats
{
    qint64 candidates = 0;
};

// The start dates a pattern gives, in order, from its start date up to and
// including `lastDay` (and its end date or count). Deleted occurrences are
// included: they count towards an end after a number of occurrences. A count
// of 0 or less gives no date.
QList<QDate> patternDates(const CalendarRecurrencePattern &pattern, const QDate &lastDay);

// The same dates between `first` and `last` (both included): only those days
// are examined; the occurrences before `first` that count towards an end
// after a number of occurrences are counted, not listed.
QList<QDate> patternDatesBetween(const CalendarRecurrencePattern &pattern, const QDate &first,
    const QDate &last, RecurrenceStats *stats = nullptr);

// How many occurrences the pattern gives from its start date up to the day
// before `day`, whatever its end: worked out period by period, not day by day.
qint64 occurrencesBefore(const CalendarRecurrencePattern &pattern, const QDate &day);

// The date of the last occurrence of a series that ends, or its start date
// when it gives none; an invalid date for a series without end (or one whose
// count is not reached before the year 9999).
QDate lastOccurrenceDate(const CalendarRecurrencePattern &pattern);

// True when the pattern gives an occurrence on that date.
bool patternOccursOn(const CalendarRecurrencePattern &pattern, const QDate &date);

// The local start of an occurrence at `time` on `date`. A time that does not
// exist on that day (skipped when the clocks move forward) gives the first
// valid time after the gap, so the occurrence is never lost; a time that
// happens twice (when the clocks move back) gives the first of the two.
QDateTime occurrenceStart(const QDate &date, const QTime &time);

// True when the two times read the same on the local clock (date and time),
// which is how an exception finds the occurrence it replaces: a series has
// at most one occurrence a day, and a stored time that the clock shows twice
// names one instant or the other depending on how it was read.
bool sameLocalTime(const QDateTime &a, const QDateTime &b);

// The events a recurring master shows in [from, to): each occurrence of the
// pattern whose time span overlaps the range (an occurrence of no duration
// when its start lies in the range), with the pattern's exceptions applied:
// a changed occurrence appears in place of the one it replaces (where its own
// times fall), a deleted one not at all. Occurrences are copies of the master
// with RecurrenceState Occurrence, the occurrence's start and end, and the
// same start and end in RExceptionStartTimeOrig/RExceptionEndTimeOrig (so that
// MakeException turns one into an exception). Sorted by start. Only the days
// of the range (and those an occurrence reaching into it may start on) are
// examined.
QList<CalendarEvent> occurrencesInRange(const CalendarEvent &master,
    const CalendarRecurrencePattern &pattern, const QDateTime &from, const QDateTime &to,
    RecurrenceStats *stats = nullptr);

} // namespace tarvisol::calendar
