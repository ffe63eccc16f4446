#pragma once

#include "platform/calendar/CalendarEvent.h"
#include "platform/calendar/CalendarRecurrencePattern.h"

#include <QDate>
#include <QDateTime>
#include <QList>

namespace tarvisol::calendar {

// The start dates a pattern gives, in order, from its start date up to and
// including `lastDay` (and its end date or count). Deleted occurrences are
// included: they count towards an end after a number of occurrences.
QList<QDate> patternDates(const CalendarRecurrencePattern &pattern, const QDate &lastDay);

// True when the pattern gives an occurrence on that date.
bool patternOccursOn(const CalendarRecurrencePattern &pattern, const QDate &date);

// The events a recurring master shows in [from, to): each occurrence of the
// pattern whose time span overlaps the range (an occurrence of no duration
// when its start lies in the range), with the pattern's exceptions applied:
// a changed occurrence appears in place of the one it replaces (where its own
// times fall), a deleted one not at all. Occurrences are copies of the master
// with RecurrenceState Occurrence, the occurrence's start and end, and the
// same start and end in RExceptionStartTimeOrig/RExceptionEndTimeOrig (so that
// MakeException turns one into an exception). Sorted by start.
QList<CalendarEvent> occurrencesInRange(const CalendarEvent &master,
    const CalendarRecurrencePattern &pattern, const QDateTime &from, const QDateTime &to);

} // namespace tarvisol::calendar
