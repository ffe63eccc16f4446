#include "platform/calendar/CalendarRecurrence.h"

#include <algorithm>

namespace tarvisol::calendar {

namespace {

int atLeastOne(int n)
{
    return n < 1 ? 1 : n;
}

// Months from the pattern's start month to the date's month.
int monthsBetween(const QDate &from, const QDate &to)
{
    return (to.year() - from.year()) * 12 + (to.month() - from.month());
}

// The day `day` of the date's month, or the month's last day when the month is
// shorter (day 31 falls on the 30th in April, on the 28th or 29th in February).
bool isDayOfMonth(const QDate &date, int day)
{
    if (day < 1)
        return false;
    return date.day() == std::min(day, date.daysInMonth());
}

// True when `date` is the `ordinal`-th (1..4, 5 = last) day of its month whose
// weekday is in `mask`.
bool isNthDayOfKind(const QDate &date, int ordinal, int mask)
{
    mask &= DayMask::AnyDay;
    if (mask == 0 || ordinal < 1 || !(DayMask::ofDate(date) & mask))
        return false;
    if (ordinal >= OrdinalLast) {
        for (QDate d = date.addDays(1); d.month() == date.month(); d = d.addDays(1)) {
            if (DayMask::ofDate(d) & mask)
                return false;
        }
        return true;
    }
    int count = 0;
    for (QDate d(date.year(), date.month(), 1); d <= date; d = d.addDays(1)) {
        if (DayMask::ofDate(d) & mask)
            ++count;
    }
    return count == ordinal;
}

bool isWorkDay(const QDate &date)
{
    return DayMask::ofDate(date) & DayMask::WorkDay;
}

QDate firstDayOfWeek(const QDate &date)
{
    return date.addDays(1 - date.dayOfWeek()); // weeks begin on Monday
}

} // namespace

bool patternOccursOn(const CalendarRecurrencePattern &p, const QDate &date)
{
    if (!date.isValid() || !p.PatternStartDate.isValid() || date < p.PatternStartDate)
        return false;
    const RecurrenceOptions &o = p.Options;
    switch (o.Type) {
    case RecurrenceType::Daily:
        if (o.daily.EveryWorkDay)
            return isWorkDay(date);
        return p.PatternStartDate.daysTo(date) % atLeastOne(o.daily.DayInterval) == 0;
    case RecurrenceType::Weekly: {
        int mask = o.weekly.DayOfWeekMask & DayMask::AnyDay;
        if (mask == 0)
            mask = DayMask::ofDate(p.PatternStartDate);
        if (!(DayMask::ofDate(date) & mask))
            return false;
        const qint64 weeks = firstDayOfWeek(p.PatternStartDate).daysTo(firstDayOfWeek(date)) / 7;
        return weeks % atLeastOne(o.weekly.WeekInterval) == 0;
    }
    case RecurrenceType::MonthlyDay:
        return monthsBetween(p.PatternStartDate, date) % atLeastOne(o.monthlyDay.MonthInterval) == 0
            && isDayOfMonth(date, o.monthlyDay.DayOfMonth);
    case RecurrenceType::MonthlyNth:
        return monthsBetween(p.PatternStartDate, date) % atLeastOne(o.monthlyNth.MonthInterval) == 0
            && isNthDayOfKind(date, o.monthlyNth.WhichDay, o.monthlyNth.DayMask);
    case RecurrenceType::YearlyDay:
        return date.month() == o.yearlyDay.MonthOfYear
            && isDayOfMonth(date, o.yearlyDay.DayOfMonth);
    case RecurrenceType::YearlyNth:
        return date.month() == o.yearlyNth.MonthOfYear
            && isNthDayOfKind(date, o.yearlyNth.WhichDay, o.yearlyNth.DayMask);
    }
    return false;
}

QList<QDate> patternDates(const CalendarRecurrencePattern &p, const QDate &lastDay)
{
    QList<QDate> dates;
    if (!p.PatternStartDate.isValid() || !lastDay.isValid())
        return dates;
    QDate last = lastDay;
    const PatternEnd end = p.endMethod();
    if (end == PatternEnd::ByDate) {
        if (!p.PatternEndDate.isValid())
            return dates;
        last = std::min(last, p.PatternEndDate);
    }
    const int maxCount = end == PatternEnd::AfterOccurrences ? p.PatternEndAfterOccurrences : -1;
    if (maxCount == 0)
        return dates;
    for (QDate d = p.PatternStartDate; d <= last; d = d.addDays(1)) {
        if (!patternOccursOn(p, d))
            continue;
        dates.append(d);
        if (maxCount > 0 && dates.size() >= maxCount)
            break;
    }
    return dates;
}

QList<CalendarEvent> occurrencesInRange(const CalendarEvent &master,
    const CalendarRecurrencePattern &pattern, const QDateTime &from, const QDateTime &to)
{
    QList<CalendarEvent> result;
    if (!from.isValid() || !to.isValid() || to <= from)
        return result;

    const auto overlaps = [&](const QDateTime &start, const QDateTime &end) {
        if (start == end)
            return start >= from && start < to;
        return start < to && end > from;
    };

    const int duration = std::max(0, pattern.EventDuration);
    // An occurrence that starts before `to` may still reach into the range.
    const QDate lastDay = to.addSecs(-1).date();
    const QDate firstUseful = from.addSecs(-qint64(duration) * 60).date();
    for (const QDate &d : patternDates(pattern, lastDay)) {
        if (d < firstUseful)
            continue;
        const QDateTime start(
            d, pattern.EventStartTime.isValid() ? pattern.EventStartTime : QTime(0, 0));
        const QDateTime end = start.addSecs(qint64(duration) * 60);
        bool replaced = false;
        for (const CalendarEvent &e : pattern.Exceptions) {
            if (e.RExceptionStartTimeOrig == start) {
                replaced = true;
                break;
            }
        }
        if (replaced || !overlaps(start, end))
            continue;
        CalendarEvent occ = master;
        occ.RecurrenceState = EventRecurrence::Occurrence;
        occ.RecurrencePatternID = pattern.RecurrencePatternID;
        occ.StartDateTime = start;
        occ.EndDateTime = end;
        occ.RExceptionStartTimeOrig = start;
        occ.RExceptionEndTimeOrig = end;
        occ.ISRecurrenceExceptionDeleted = false;
        result.append(occ);
    }

    for (const CalendarEvent &e : pattern.Exceptions) {
        if (e.ISRecurrenceExceptionDeleted || !overlaps(e.StartDateTime, e.EndDateTime))
            continue;
        CalendarEvent ex = e;
        ex.RecurrenceState = EventRecurrence::Exception;
        ex.RecurrencePatternID = pattern.RecurrencePatternID;
        result.append(ex);
    }

    std::stable_sort(
        result.begin(), result.end(), [](const CalendarEvent &a, const CalendarEvent &b) {
            return a.StartDateTime < b.StartDateTime;
        });
    return result;
}

} // namespace tarvisol::calendar
