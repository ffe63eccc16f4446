/*
 * Turns dates, times and overlaps into day lists, minutes, lanes and rectangles, with no state
 * kept between calls. For a day column, intervalOnDay cuts an event to minutes, layoutSideBySide
 * shares the column among overlapping intervals, and eventRect joins that place with a TimeGrid to
 * give pixels. For bars across days, barDates and spanOnDays turn times into day indexes and
 * layoutLanes stacks them. Results of the two placement functions keep the order of their input,
 * so a caller can match them to its events by index.
 */
#include "platform/calendar/CalendarLayout.h"

#include <algorithm>
#include <numeric>

namespace tarvisol::calendar::layout {

int weekdayBit(const QDate &day)
{
    // Qt: Monday 1 .. Sunday 7; the mask: Sunday 1, Monday 2 .. Saturday 64.
    return 1 << (day.dayOfWeek() % 7);
}

QDate startOfWeek(const QDate &day, int firstDayOfWeek)
{
    if (firstDayOfWeek < 1 || firstDayOfWeek > 7)
        firstDayOfWeek = 1;
    // Adding 7 keeps the remainder from going negative. Wednesday (3) in a week that starts on
    // Sunday (7): (3 - 7 + 7) % 7 = 3 days back.
    const int back = (day.dayOfWeek() - firstDayOfWeek + 7) % 7;
    return day.addDays(-back);
}

QString monthDayHeader(const QDate &day, bool startsMonth, const QStringList &formats,
    const QLocale &locale, const std::function<bool(const QString &)> &fits)
{
    // value() gives an empty text for an index past the end, so a short list of formats falls back
    // to "d" like a blank one.
    const auto format = [&](int k) {
        const QString f = formats.value(k).trimmed();
        return locale.toString(day, f.isEmpty() ? QStringLiteral("d") : f);
    };
    QString text;
    if (startsMonth) {
        text = format(2);
        if (!fits(text))
            text = format(1);
    } else {
        text = format(0);
    }
    // The fourth format is the last resort and is returned without asking whether it fits.
    return fits(text) ? text : format(3);
}

QList<QDate> daysShown(
    ViewKind kind, const QDate &anchor, int firstDayOfWeek, int workWeekMask, int weeksCount)
{
    QList<QDate> days;
    if (!anchor.isValid())
        return days;
    switch (kind) {
    case ViewKind::Day:
        days << anchor;
        break;
    case ViewKind::WorkWeek: {
        const QDate first = startOfWeek(anchor, firstDayOfWeek);
        for (int i = 0; i < 7; ++i) {
            const QDate d = first.addDays(i);
            if (workWeekMask & weekdayBit(d))
                days << d;
        }
        // A mask with no weekday bit would leave the view without columns, so the whole week takes
        // its place.
        if (days.isEmpty()) {
            for (int i = 0; i < 7; ++i)
                days << first.addDays(i);
        }
        break;
    }
    case ViewKind::Week:
    case ViewKind::Timeline: {
        const QDate first = startOfWeek(anchor, firstDayOfWeek);
        for (int i = 0; i < 7; ++i)
            days << first.addDays(i);
        break;
    }
    case ViewKind::Month: {
        // Six weeks hold any month: at most 6 days before the first plus 31 days make 37, under
        // 42.
        const int weeks = std::clamp(weeksCount, 1, 6);
        QDate first = startOfWeek(QDate(anchor.year(), anchor.month(), 1), firstDayOfWeek);
        // With 2 weeks and a month that starts on the first day of a week, the 20th is 19 days on,
        // past the 14 shown, so the list starts at the 20th's own week.
        if (first.daysTo(anchor) >= weeks * 7)
            first = startOfWeek(anchor, firstDayOfWeek);
        for (int i = 0; i < weeks * 7; ++i)
            days << first.addDays(i);
        break;
    }
    }
    return days;
}

// With rows of 22 pixels for 30 minutes, minute 45 lies at 45 * 22 / 30 = 33; dividing first would
// put it at 22.
int TimeGrid::yForMinutes(int minutes) const
{
    // Multiply before dividing so that positions inside a row stay exact.
    return top + (minutes * rowHeight) / slotMinutes;
}

// The inverse of yForMinutes up to rounding. A y above the grid gives 0 and one below it gives
// 1440.
int TimeGrid::minutesAt(int y) const
{
    const int m = ((y - top) * slotMinutes) / rowHeight;
    return std::clamp(m, 0, 24 * 60);
}

int TimeGrid::rowAt(int y) const
{
    if (y < top)
        return 0;
    return std::min((y - top) / rowHeight, rowCount() - 1);
}

int TimeGrid::slotStart(int minutes) const
{
    return (minutes / slotMinutes) * slotMinutes;
}

// With 30-minute slots, 44 goes to 30 and 45 to 60. 23:50 (1430) goes to 1440, the end of the day,
// so the result can lie past the last slot's start.
int TimeGrid::roundToSlot(int minutes) const
{
    return ((minutes + slotMinutes / 2) / slotMinutes) * slotMinutes;
}

QVector<QRect> dayColumns(int left, int top, int width, int height, int count)
{
    QVector<QRect> columns;
    if (count <= 0)
        return columns;
    // A width of 100 for 3 columns gives 34, 33 and 33.
    const int base = width / count;
    const int extra = width % count;
    int x = left;
    for (int i = 0; i < count; ++i) {
        const int w = base + (i < extra ? 1 : 0);
        columns << QRect(x, top, w, height);
        x += w;
    }
    return columns;
}

int columnAt(const QVector<QRect> &columns, int x)
{
    for (int i = 0; i < columns.size(); ++i) {
        // QRect::right() is the last pixel inside the rect, so both ends are included and
        // neighbouring columns share no pixel.
        if (x >= columns[i].left() && x <= columns[i].right())
            return i;
    }
    return -1;
}

QVector<QRect> monthCells(const QRect &area, int rows, int columns)
{
    QVector<QRect> cells;
    if (rows <= 0 || columns <= 0)
        return cells;
    const QVector<QRect> cols = dayColumns(area.left(), 0, area.width(), 0, columns);
    // Rows are split with the same function laid on its side: left() and width() of these rects
    // stand for a row's top and height.
    const QVector<QRect> rws = dayColumns(area.top(), 0, area.height(), 0, rows);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c)
            cells << QRect(cols[c].left(), rws[r].left(), cols[c].width(), rws[r].width());
    }
    return cells;
}

// Minutes from the midnight of `day` to `t` by the wall clock, so that a day
// with a daylight-saving change still has its hours where the clock says.
static int wallMinutes(const QDate &day, const QDateTime &t)
{
    // The next day's midnight comes out as 1440 rather than 0, which lets an interval reach the
    // end of the day.
    return int(day.daysTo(t.date())) * 24 * 60 + t.time().msecsSinceStartOfDay() / 60000;
}

bool intervalOnDay(const QDateTime &start, const QDateTime &end, const QDate &day, int minMinutes,
    DayInterval *out)
{
    const QDateTime dayStart(day, QTime(0, 0));
    const QDateTime dayEnd(day.addDays(1), QTime(0, 0));
    // An end before the start is read as an event of no length.
    const QDateTime realEnd = end > start ? end : start;
    // An event of no length still touches the day it starts on.
    const bool touches = (start < dayEnd && realEnd > dayStart)
        || (start == realEnd && start >= dayStart && start < dayEnd);
    if (!touches)
        return false;
    const QDateTime from = std::max(start, dayStart);
    const QDateTime to = std::min(realEnd, dayEnd);
    int s = wallMinutes(day, from);
    int e = wallMinutes(day, to);
    // The stretch goes downwards first and upwards when the day ends: 23:50 to 23:55 with a
    // minimum of 30 becomes 1410 to 1440.
    if (e - s < minMinutes) {
        e = std::min(s + minMinutes, 24 * 60);
        s = std::min(s, e - minMinutes);
    }
    if (out)
        *out = { s, e };
    return true;
}

QVector<SideBySide> layoutSideBySide(const QVector<DayInterval> &intervals)
{
    const int n = intervals.size();
    QVector<SideBySide> result(n);
    QVector<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    // Among equal starts the longer interval comes first and so gets the column further left. The
    // placement below needs ascending starts.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        if (intervals[a].startMinutes != intervals[b].startMinutes)
            return intervals[a].startMinutes < intervals[b].startMinutes;
        return intervals[a].endMinutes > intervals[b].endMinutes;
    });

    // Ends are exclusive: an interval that ends at 10:00 does not overlap one that starts at
    // 10:00.
    auto overlaps = [&](int a, int b) {
        return intervals[a].startMinutes < intervals[b].endMinutes
            && intervals[b].startMinutes < intervals[a].endMinutes;
    };

    int i = 0;
    while (i < n) {
        // One group: intervals chained by overlap, in start order.
        QVector<int> group;
        QVector<int> columnEnds; // end minute of the last interval in each column
        int groupEnd = intervals[order[i]].endMinutes;
        while (i < n && (group.isEmpty() || intervals[order[i]].startMinutes < groupEnd)) {
            const int idx = order[i];
            int col = 0;
            // Because starts ascend, the last end in a column is enough to tell whether it is
            // free. After 9-11 in column 0 and 9-10 in column 1, an interval 10-11 reuses column
            // 1.
            while (col < columnEnds.size() && columnEnds[col] > intervals[idx].startMinutes)
                ++col;
            if (col == columnEnds.size())
                columnEnds << intervals[idx].endMinutes;
            else
                columnEnds[col] = intervals[idx].endMinutes;
            result[idx].column = col;
            group << idx;
            groupEnd = std::max(groupEnd, intervals[idx].endMinutes);
            ++i;
        }
        // The column count is known once the group is complete, so counts and spans take a second
        // pass.
        const int columns = columnEnds.size();
        for (int idx : group) {
            result[idx].columns = columns;
            // Widen into the columns to the right that nothing overlapping uses.
            int span = 1;
            // Stops at the first taken column, since a rect cannot skip over one.
            for (int c = result[idx].column + 1; c < columns; ++c) {
                const bool taken = std::any_of(group.begin(), group.end(), [&](int other) {
                    return other != idx && result[other].column == c && overlaps(idx, other);
                });
                if (taken)
                    break;
                ++span;
            }
            result[idx].span = span;
        }
    }
    return result;
}

QRect eventRect(const QRect &dayColumn, const TimeGrid &grid, const DayInterval &interval,
    const SideBySide &place, int gap)
{
    // dayColumns gives no parts for a count of 0, and the indexing below needs at least one. The
    // place's column must be below its column count.
    const int columns = std::max(1, place.columns);
    const QVector<QRect> parts
        = dayColumns(dayColumn.left(), 0, dayColumn.width() - gap, 0, columns);
    const int left = parts[place.column].left();
    const int last = std::min(columns - 1, place.column + std::max(1, place.span) - 1);
    const int right = parts[last].right();
    const int top = grid.yForMinutes(interval.startMinutes);
    const int bottom = grid.yForMinutes(interval.endMinutes);
    // The end minute's y belongs to whatever comes next, so the rect stops one pixel before it;
    // starting one pixel late leaves a line between touching events.
    return QRect(QPoint(left, top + 1), QPoint(right, bottom - 1));
}

QVector<int> layoutLanes(const QVector<DaySpan> &spans)
{
    const int n = spans.size();
    QVector<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    // Earlier spans first, and the longer one first among equal starts, so long bars take the
    // upper lanes.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        if (spans[a].first != spans[b].first)
            return spans[a].first < spans[b].first;
        return (spans[a].last - spans[a].first) > (spans[b].last - spans[b].first);
    });
    QVector<int> lanes(n, 0);
    QVector<QVector<DaySpan>> used;
    for (int idx : order) {
        const DaySpan &s = spans[idx];
        int lane = 0;
        for (; lane < used.size(); ++lane) {
            // Both ends are included, so sharing one day is a clash: spans 0-2, 2-3 and 3-4 get
            // lanes 0, 1 and 0.
            const bool clash = std::any_of(used[lane].begin(), used[lane].end(),
                [&](const DaySpan &o) { return s.first <= o.last && o.first <= s.last; });
            if (!clash)
                break;
        }
        if (lane == used.size())
            used.append(QVector<DaySpan>());
        used[lane] << s;
        lanes[idx] = lane;
    }
    return lanes;
}

bool barDates(const QDateTime &start, const QDateTime &end, QDate *first, QDate *last)
{
    if (!start.isValid())
        return false;
    const QDate firstDate = start.date();
    const bool later = end.isValid() && end > start;
    QDate lastDate = later ? end.date() : firstDate;
    // The end is exclusive: Monday 22:00 to Tuesday 00:00 gives a bar on Monday alone.
    if (later && end.time() == QTime(0, 0))
        lastDate = lastDate.addDays(-1);
    if (lastDate < firstDate)
        lastDate = firstDate;
    *first = firstDate;
    *last = lastDate;
    return true;
}

// The result holds positions in `days`, cut to what is listed: an event that began before the
// first listed day starts at index 0.
bool spanOnDays(
    const QDate &firstDate, const QDate &lastDate, const QList<QDate> &days, DaySpan *out)
{
    int first = -1;
    int last = -1;
    for (int i = 0; i < days.size(); ++i) {
        if (days[i] >= firstDate && days[i] <= lastDate) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    if (first < 0)
        return false;
    if (out)
        *out = { first, last };
    return true;
}

bool spanOnDays(
    const QDateTime &start, const QDateTime &end, const QList<QDate> &days, DaySpan *out)
{
    QDate firstDate;
    QDate lastDate;
    if (days.isEmpty() || !barDates(start, end, &firstDate, &lastDate))
        return false;
    return spanOnDays(firstDate, lastDate, days, out);
}

QPair<QDateTime, QDateTime> moved(
    const QDateTime &start, const QDateTime &end, int dayDelta, int minuteDelta)
{
    // Days are added by the calendar, which keeps the clock time across a daylight-saving change,
    // and the end follows from the elapsed seconds of the original.
    const QDateTime s = start.addDays(dayDelta).addSecs(qint64(minuteDelta) * 60);
    return { s, s.addSecs(start.secsTo(end)) };
}

// With an end at 11:00 and a minimum of 30, dragging the start to 10:50 stops at 10:30. The end
// never moves.
QPair<QDateTime, QDateTime> resizedStart(
    const QDateTime &start, const QDateTime &end, const QDateTime &edge, int minMinutes)
{
    Q_UNUSED(start)
    const QDateTime latest = end.addSecs(-qint64(minMinutes) * 60);
    return { std::min(edge, latest), end };
}

// The mirror of resizedStart: the start stays, and an edge dragged too early stops at the start
// plus the minimum.
QPair<QDateTime, QDateTime> resizedEnd(
    const QDateTime &start, const QDateTime &end, const QDateTime &edge, int minMinutes)
{
    Q_UNUSED(end)
    const QDateTime earliest = start.addSecs(qint64(minMinutes) * 60);
    return { start, std::max(edge, earliest) };
}

} // namespace tarvisol::calendar::layout
