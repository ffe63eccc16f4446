/*
 * Turns a pattern's recurrence options into the four integers they are stored as and back, and
 * gives patterns their comparison, the meaning of their end and the upkeep of their exceptions.
 * The first integer is the type and decides what the other three mean, so writing and reading must
 * use the same slot order for each type. Equality of options is built on the stored form, and
 * equality of patterns on that of their options.
 */
#include "platform/calendar/CalendarRecurrencePattern.h"

#include "platform/calendar/CalendarRecurrence.h"

namespace tarvisol::calendar {

// The remainder makes Qt's Sunday 7 a 0, so 1 << 0 gives 1, while a Saturday, 6, gives 64. The
// date must be valid, as an invalid one has day 0 and would give the Sunday bit.
int DayMask::ofDate(const QDate &date)
{
    // Qt counts Monday 1 .. Sunday 7; the mask counts Sunday 1, Monday 2, ...
    return 1 << (date.dayOfWeek() % 7);
}

std::array<int, 4> RecurrenceOptions::toOptionsData() const
{
    switch (Type) {
    case RecurrenceType::Daily:
        return { int(Type), daily.DayInterval, daily.EveryWorkDay ? 1 : 0, 0 };
    case RecurrenceType::Weekly:
        return { int(Type), weekly.WeekInterval, weekly.DayOfWeekMask, 0 };
    case RecurrenceType::MonthlyDay:
        return { int(Type), monthlyDay.MonthInterval, monthlyDay.DayOfMonth, 0 };
    case RecurrenceType::MonthlyNth:
        return { int(Type), monthlyNth.MonthInterval, monthlyNth.WhichDay, monthlyNth.DayMask };
    case RecurrenceType::YearlyDay:
        return { int(Type), yearlyDay.MonthOfYear, yearlyDay.DayOfMonth, 0 };
    case RecurrenceType::YearlyNth:
        // The month goes before the ordinal, though the struct declares it last; fromOptionsData
        // reads the slots in this same order.
        return { int(Type), yearlyNth.MonthOfYear, yearlyNth.WhichDay, yearlyNth.DayMask };
    }
    // Reached only when Type holds a number outside the enumeration.
    return { int(Type), 0, 0, 0 };
}

// Fills only the members of the type read; those of the other types keep their defaults.
RecurrenceOptions RecurrenceOptions::fromOptionsData(const std::array<int, 4> &d)
{
    RecurrenceOptions o;
    switch (d[0]) {
    case int(RecurrenceType::Daily):
        o.Type = RecurrenceType::Daily;
        o.daily.DayInterval = d[1];
        o.daily.EveryWorkDay = d[2] != 0;
        break;
    case int(RecurrenceType::Weekly):
        o.Type = RecurrenceType::Weekly;
        o.weekly.WeekInterval = d[1];
        o.weekly.DayOfWeekMask = d[2];
        break;
    case int(RecurrenceType::MonthlyDay):
        o.Type = RecurrenceType::MonthlyDay;
        o.monthlyDay.MonthInterval = d[1];
        o.monthlyDay.DayOfMonth = d[2];
        break;
    case int(RecurrenceType::MonthlyNth):
        o.Type = RecurrenceType::MonthlyNth;
        o.monthlyNth.MonthInterval = d[1];
        o.monthlyNth.WhichDay = d[2];
        o.monthlyNth.DayMask = d[3];
        break;
    case int(RecurrenceType::YearlyDay):
        o.Type = RecurrenceType::YearlyDay;
        o.yearlyDay.MonthOfYear = d[1];
        o.yearlyDay.DayOfMonth = d[2];
        break;
    case int(RecurrenceType::YearlyNth):
        o.Type = RecurrenceType::YearlyNth;
        o.yearlyNth.MonthOfYear = d[1];
        o.yearlyNth.WhichDay = d[2];
        o.yearlyNth.DayMask = d[3];
        break;
    // The unknown number itself is not kept: { 9, 4, 2, 0 } reads as Daily and would be written as
    // { 1, 1, 0, 0 }.
    default:
        break;
    }
    return o;
}

bool RecurrenceOptions::operator==(const RecurrenceOptions &o) const
{
    // Only the current type's values are stored, so only they count.
    return toOptionsData() == o.toOptionsData();
}

// Both 2 and an unusual number such as 7 end up in the default case.
PatternEnd CalendarRecurrencePattern::endMethod() const
{
    switch (PatternEndMethod) {
    case int(PatternEnd::ByDate):
        return PatternEnd::ByDate;
    case int(PatternEnd::AfterOccurrences):
        return PatternEnd::AfterOccurrences;
    default:
        return PatternEnd::NoEnd;
    }
}

// A replaced exception keeps its place in the list; a new one goes to the end.
void CalendarRecurrencePattern::addException(const CalendarEvent &exception)
{
    for (CalendarEvent &e : Exceptions) {
        if (sameLocalTime(e.RExceptionStartTimeOrig, exception.RExceptionStartTimeOrig)) {
            e = exception;
            return;
        }
    }
    Exceptions.append(exception);
}

// Compares PatternEndMethod as stored, so 2 and 7 differ here although endMethod() gives NoEnd for
// both. The order of the exceptions counts too.
bool CalendarRecurrencePattern::operator==(const CalendarRecurrencePattern &o) const
{
    return RecurrencePatternID == o.RecurrencePatternID && MasterEventID == o.MasterEventID
        && EventStartTime == o.EventStartTime && EventDuration == o.EventDuration
        && PatternStartDate == o.PatternStartDate && PatternEndMethod == o.PatternEndMethod
        && PatternEndDate == o.PatternEndDate
        && PatternEndAfterOccurrences == o.PatternEndAfterOccurrences && Options == o.Options
        && CustomProperties == o.CustomProperties && Exceptions == o.Exceptions;
}

} // namespace tarvisol::calendar
