#include "platform/calendar/CalendarRecurrence.h"

#include <algorithm>
#include <functional>

namespace tarvisol::calendar {

namespace {

// The last day a series is worked out to: far enough for any calendar.
const QDate UltimoDia(9999, 12, 31);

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

// The `ordinal`-th (1..4, 5 = last) day of the month whose weekday is in
// `mask`; invalid when there is none.
QDate nthDayOfKind(int year, int month, int ordinal, int mask)
{
    mask &= DayMask::AnyDay;
    const QDate first(year, month, 1);
    if (mask == 0 || ordinal < 1 || !first.isValid())
        return QDate();
    if (ordinal >= OrdinalLast) {
        for (QDate d = first.addDays(first.daysInMonth() - 1); d >= first; d = d.addDays(-1)) {
            if (DayMask::ofDate(d) & mask)
                return d;
        }
        return QDate();
    }
    int count = 0;
    for (QDate d = first; d.month() == month; d = d.addDays(1)) {
        if ((DayMask::ofDate(d) & mask) && ++count == ordinal)
            return d;
    }
    return QDate();
}

// True when `date` is the `ordinal`-th (1..4, 5 = last) day of its month whose
// weekday is in `mask`.
bool isNthDayOfKind(const QDate &date, int ordinal, int mask)
{
    return date.isValid() && nthDayOfKind(date.year(), date.month(), ordinal, mask) == date;
}

bool isWorkDay(const QDate &date)
{
    return DayMask::ofDate(date) & DayMask::WorkDay;
}

QDate firstDayOfWeek(const QDate &date)
{
    return date.addDays(1 - date.dayOfWeek()); // weeks begin on Monday
}

int weeklyMask(const CalendarRecurrencePattern &p)
{
    const int mask = p.Options.weekly.DayOfWeekMask & DayMask::AnyDay;
    return mask != 0 ? mask : DayMask::ofDate(p.PatternStartDate);
}

int bitCount(int mask)
{
    int n = 0;
    for (; mask; mask &= mask - 1)
        ++n;
    return n;
}

// Occurrences of the types that give at most one date per period (a month or
// a year): the periods from 0 (the start's) to `last` (the day's), every
// `interval`-th one active, `dateOf` the date a period gives (invalid when
// none). Only the two boundary periods are looked at; every active period in
// between gives its date, which lies inside [start, day).
qint64 onePerPeriod(const QDate &start, const QDate &day, qint64 last, qint64 interval,
    const std::function<QDate(qint64)> &dateOf)
{
    const auto counts = [&](qint64 i) {
        const QDate d = dateOf(i);
        return d.isValid() && d >= start && d < day;
    };
    if (last < 0)
        return 0;
    if (last == 0)
        return counts(0) ? 1 : 0;
    qint64 n = counts(0) ? 1 : 0;
    n += (last - 1) / interval; // active periods interval, 2 * interval, ... before `last`
    if (last % interval == 0 && counts(last))
        ++n;
    return n;
}

// True when every active period of a one-per-period type gives a date.
bool givesEveryPeriod(const RecurrenceOptions &o)
{
    switch (o.Type) {
    case RecurrenceType::MonthlyDay:
        return o.monthlyDay.DayOfMonth >= 1;
    case RecurrenceType::MonthlyNth:
        return o.monthlyNth.WhichDay >= 1 && (o.monthlyNth.DayMask & DayMask::AnyDay) != 0;
    case RecurrenceType::YearlyDay:
        return o.yearlyDay.MonthOfYear >= 1 && o.yearlyDay.MonthOfYear <= 12
            && o.yearlyDay.DayOfMonth >= 1;
    case RecurrenceType::YearlyNth:
        return o.yearlyNth.MonthOfYear >= 1 && o.yearlyNth.MonthOfYear <= 12
            && o.yearlyNth.WhichDay >= 1 && (o.yearlyNth.DayMask & DayMask::AnyDay) != 0;
    default:
        return true;
    }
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
        if (!(DayMask::ofDate(date) & weeklyMask(p)))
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

qint64 occurrencesBefore(const CalendarRecurrencePattern &p, const QDate &day)
{
    const QDate start = p.PatternStartDate;
    if (!start.isValid() || !day.isValid() || day <= start)
        return 0;
    const RecurrenceOptions &o = p.Options;
    if (!givesEveryPeriod(o))
        return 0;
    switch (o.Type) {
    case RecurrenceType::Daily: {
        const qint64 days = start.daysTo(day);
        if (!o.daily.EveryWorkDay) {
            const qint64 k = atLeastOne(o.daily.DayInterval);
            return (days + k - 1) / k;
        }
        qint64 n = days / 7 * 5;
        for (QDate d = start.addDays(days / 7 * 7); d < day; d = d.addDays(1))
            n += isWorkDay(d) ? 1 : 0;
        return n;
    }
    case RecurrenceType::Weekly: {
        // Days of the mask in the active weeks from the start's week up to a
        // day, less those before the start in its own week.
        const QDate w0 = firstDayOfWeek(start);
        const int mask = weeklyMask(p);
        const qint64 k = atLeastOne(o.weekly.WeekInterval);
        const auto upTo = [&](const QDate &d) {
            const qint64 days = w0.daysTo(d);
            const qint64 weeks = days / 7;
            qint64 n = (weeks + k - 1) / k * bitCount(mask);
            if (weeks % k == 0) {
                for (QDate x = w0.addDays(weeks * 7); x < d; x = x.addDays(1))
                    n += (DayMask::ofDate(x) & mask) ? 1 : 0;
            }
            return n;
        };
        return upTo(day) - upTo(start);
    }
    case RecurrenceType::MonthlyDay:
    case RecurrenceType::MonthlyNth: {
        const bool nth = o.Type == RecurrenceType::MonthlyNth;
        const qint64 k = atLeastOne(nth ? o.monthlyNth.MonthInterval : o.monthlyDay.MonthInterval);
        const QDate month0(start.year(), start.month(), 1);
        return onePerPeriod(start, day, monthsBetween(start, day), k, [&](qint64 i) {
            const QDate m = month0.addMonths(int(i));
            if (nth)
                return nthDayOfKind(
                    m.year(), m.month(), o.monthlyNth.WhichDay, o.monthlyNth.DayMask);
            return QDate(m.year(), m.month(), std::min(o.monthlyDay.DayOfMonth, m.daysInMonth()));
        });
    }
    case RecurrenceType::YearlyDay:
    case RecurrenceType::YearlyNth: {
        const bool nth = o.Type == RecurrenceType::YearlyNth;
        return onePerPeriod(start, day, day.year() - start.year(), 1, [&](qint64 i) {
            const int year = start.year() + int(i);
            if (nth)
                return nthDayOfKind(
                    year, o.yearlyNth.MonthOfYear, o.yearlyNth.WhichDay, o.yearlyNth.DayMask);
            const QDate m(year, o.yearlyDay.MonthOfYear, 1);
            return QDate(year, m.month(), std::min(o.yearlyDay.DayOfMonth, m.daysInMonth()));
        });
    }
    }
    return 0;
}

QDate lastOccurrenceDate(const CalendarRecurrencePattern &p)
{
    const QDate start = p.PatternStartDate;
    if (!start.isValid())
        return QDate();
    switch (p.endMethod()) {
    case PatternEnd::NoEnd:
        return QDate();
    case PatternEnd::ByDate: {
        if (!p.PatternEndDate.isValid() || p.PatternEndDate < start)
            return start;
        return p.PatternEndDate;
    }
    case PatternEnd::AfterOccurrences:
        break;
    }
    const qint64 count = p.PatternEndAfterOccurrences;
    if (count <= 0)
        return start;
    // The smallest day d with `count` occurrences up to and including it.
    if (occurrencesBefore(p, UltimoDia) < count)
        return QDate();
    qint64 lo = 0; // occurrencesBefore(start + lo + 1) may be below count
    qint64 hi = start.daysTo(UltimoDia) - 1; // here it is reached
    while (lo < hi) {
        const qint64 mid = lo + (hi - lo) / 2;
        if (occurrencesBefore(p, start.addDays(mid + 1)) >= count)
            hi = mid;
        else
            lo = mid + 1;
    }
    return start.addDays(lo);
}

QList<QDate> patternDatesBetween(const CalendarRecurrencePattern &p, const QDate &firstDay,
    const QDate &lastDay, RecurrenceStats *stats)
{
    QList<QDate> dates;
    if (!p.PatternStartDate.isValid() || !firstDay.isValid() || !lastDay.isValid())
        return dates;
    const QDate first = std::max(firstDay, p.PatternStartDate);
    QDate last = lastDay;
    qint64 remaining = -1; // no limit
    switch (p.endMethod()) {
    case PatternEnd::ByDate:
        if (!p.PatternEndDate.isValid())
            return dates;
        last = std::min(last, p.PatternEndDate);
        break;
    case PatternEnd::AfterOccurrences:
        // A count of 0 gives an empty series, and so does a negative one.
        remaining = qint64(p.PatternEndAfterOccurrences) - occurrencesBefore(p, first);
        if (remaining <= 0)
            return dates;
        break;
    case PatternEnd::NoEnd:
        break;
    }
    for (QDate d = first; d <= last; d = d.addDays(1)) {
        if (stats)
            ++stats->candidates;
        if (!patternOccursOn(p, d))
            continue;
        dates.append(d);
        if (remaining > 0 && --remaining == 0)
            break;
    }
    return dates;
}

QList<QDate> patternDates(const CalendarRecurrencePattern &p, const QDate &lastDay)
{
    return patternDatesBetween(p, p.PatternStartDate, lastDay);
}

bool sameLocalTime(const QDateTime &a, const QDateTime &b)
{
    if (!a.isValid() || !b.isValid())
        return a.isValid() == b.isValid();
    const QDateTime la = a.timeSpec() == Qt::LocalTime ? a : a.toLocalTime();
    const QDateTime lb = b.timeSpec() == Qt::LocalTime ? b : b.toLocalTime();
    return la.date() == lb.date() && la.time() == lb.time();
}

QDateTime occurrenceStart(const QDate &date, const QTime &time)
{
    const QTime at = time.isValid() ? time : QTime(0, 0);
    const QDateTime start(date, at);
    if (start.isValid() && date.isValid()) {
        // On the day the clocks move back the local times of the repeated
        // hour happen twice: the earlier, read with the day's first offset.
        const int antes = date.startOfDay().offsetFromUtc();
        const int despues = date.addDays(1).startOfDay().offsetFromUtc();
        if (antes > despues) {
            const QDateTime primera
                = QDateTime(date, at, Qt::OffsetFromUTC, antes).toLocalTime();
            if (primera.date() == date && primera.time() == at && primera < start)
                return primera;
        }
        return start;
    }
    if (start.isValid() || !date.isValid())
        return start;
    // Inside a gap of the local time: step to the next whole minutes until the
    // clock exists again (gaps begin and end on whole minutes).
    QDate day = date;
    QTime t(at.hour(), at.minute());
    for (int i = 0; i < 2 * 24 * 60; ++i) {
        const QTime next = t.addSecs(60);
        if (next < t)
            day = day.addDays(1);
        t = next;
        const QDateTime probe(day, t);
        if (probe.isValid())
            return probe;
    }
    return start;
}

QList<CalendarEvent> occurrencesInRange(const CalendarEvent &master,
    const CalendarRecurrencePattern &pattern, const QDateTime &from, const QDateTime &to,
    RecurrenceStats *stats)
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
    // An occurrence that starts before `from` may still reach into the range.
    const QDate lastDay = to.addSecs(-1).date();
    const QDate firstUseful = from.addSecs(-qint64(duration) * 60).date();
    for (const QDate &d : patternDatesBetween(pattern, firstUseful, lastDay, stats)) {
        const QDateTime start = occurrenceStart(d, pattern.EventStartTime);
        const QDateTime end = start.addSecs(qint64(duration) * 60);
        bool replaced = false;
        for (const CalendarEvent &e : pattern.Exceptions) {
            if (sameLocalTime(e.RExceptionStartTimeOrig, start)) {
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
