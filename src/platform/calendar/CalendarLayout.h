#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QRect>
#include <QStringList>
#include <QVector>

#include <functional>

// Layout arithmetic of the calendar views: which days a view shows, where a
// time falls in the day grid, how day columns and month cells share the
// space, and how events that overlap sit side by side. Pure functions, so
// that the views only paint what these give and tests need no widget.
namespace tarvisol::calendar::layout {

// The views of the calendar; the numbers are those the host stores and passes
// (day, work week, week, month).
enum class ViewKind { Day = 0, WorkWeek = 1, Week = 2, Month = 3, Timeline = 5 };

// Weekday bits of a work-week mask: Sunday 1, Monday 2, ... Saturday 64.
int weekdayBit(const QDate &day);
// Monday..Friday.
constexpr int kDefaultWorkWeekMask = 2 | 4 | 8 | 16 | 32;

// The first day, on or before `day`, that falls on `firstDayOfWeek`
// (Qt numbering: Monday 1 .. Sunday 7).
QDate startOfWeek(const QDate &day, int firstDayOfWeek);

// The days a view shows around `anchor`:
// - Day: the anchor alone.
// - WorkWeek: the days of the anchor's week whose bit is in `workWeekMask`
//   (the whole week when the mask is empty).
// - Week: the seven days of the anchor's week.
// - Month: `weeksCount` whole weeks starting with the week of the first of
//   the anchor's month, or with the anchor's own week when the month's start
//   would leave the anchor out.
QList<QDate> daysShown(
    ViewKind kind, const QDate &anchor, int firstDayOfWeek, int workWeekMask, int weeksCount);

// The text of a month cell's number strip, by the month view's four formats
// (CalendarViewOptions::MonthDayHeaderFormats): an ordinary day takes the
// first; a day that begins a month, or the first cell on show
// (`startsMonth`), the third, or the second when the third does not fit;
// any day whose text does not fit, the fourth. A missing format is "d".
QString monthDayHeader(const QDate &day, bool startsMonth, const QStringList &formats,
    const QLocale &locale, const std::function<bool(const QString &)> &fits);

// Vertical time grid of the day views: a day of rows of `slotMinutes` minutes,
// each `rowHeight` pixels high, starting at y = `top`.
struct TimeGrid
{
    int slotMinutes = 30;
    int rowHeight = 22;
    int top = 0;

    int rowCount() const { return (24 * 60 + slotMinutes - 1) / slotMinutes; }
    int height() const { return rowCount() * rowHeight; }
    // y of a moment given in minutes after midnight (0..1440).
    int yForMinutes(int minutes) const;
    // Minutes after midnight at y, cut to the day.
    int minutesAt(int y) const;
    // Row under y, within 0..rowCount()-1.
    int rowAt(int y) const;
    // Start of the slot that holds `minutes` (rounded down).
    int slotStart(int minutes) const;
    // The nearest slot boundary (rounded to the closest).
    int roundToSlot(int minutes) const;
};

// `count` columns across [left, left + width): each gets width / count, the
// leftover pixels go one each to the first columns so the columns fill the
// width exactly.
QVector<QRect> dayColumns(int left, int top, int width, int height, int count);

// Index of the column whose x range holds `x`, or -1.
int columnAt(const QVector<QRect> &columns, int x);

// A cell grid of `rows` x `columns` over `area`, row major, filled like
// dayColumns in both directions.
QVector<QRect> monthCells(const QRect &area, int rows, int columns);

// Time-range of one event inside one day, in minutes after that day's
// midnight; an event reaching past midnight is cut to the day.
struct DayInterval
{
    int startMinutes = 0;
    int endMinutes = 0;
};

// Part of [start, end) that falls on `day`, in minutes 0..1440. An event
// shorter than `minMinutes` is stretched so it stays visible and clickable.
// Returns false when the event does not touch the day.
bool intervalOnDay(const QDateTime &start, const QDateTime &end, const QDate &day, int minMinutes,
    DayInterval *out);

// Place of an event among the events it overlaps in one day column: it takes
// column `column` of `columns` equal columns, and may widen over `span`
// columns where its neighbours to the right leave room.
struct SideBySide
{
    int column = 0;
    int columns = 1;
    int span = 1;
};

// Side-by-side placement of the intervals of one day column. Intervals that
// overlap, directly or through others, form a group that shares one column
// count; each interval takes the first column free at its start. The result
// is in the order of `intervals`.
QVector<SideBySide> layoutSideBySide(const QVector<DayInterval> &intervals);

// The rect an event takes in a day column.
QRect eventRect(const QRect &dayColumn, const TimeGrid &grid, const DayInterval &interval,
    const SideBySide &place, int gap);

// A range of day indexes [first, last] (columns of a day view, or the days
// of one week row of the month view) that an event covers.
struct DaySpan
{
    int first = 0;
    int last = 0;
};

// Lanes of spans drawn as bars across days (all-day band, month rows):
// longer and earlier spans first get the lowest lane in which they fit.
// The result is the lane of each span, in the order of `spans`.
QVector<int> layoutLanes(const QVector<DaySpan> &spans);

// The span of days of `days` (consecutive dates) that [start, end) covers;
// an all-day event or an event ending at midnight does not cover its end
// day. Returns false when it covers none of them.
bool spanOnDays(
    const QDateTime &start, const QDateTime &end, const QList<QDate> &days, DaySpan *out);

// The first and last dates of a bar over [start, end), as spanOnDays reads
// them; false for an invalid start.
bool barDates(const QDateTime &start, const QDateTime &end, QDate *first, QDate *last);
// spanOnDays over the dates barDates gave, so that an event is read once for
// several rows of days.
bool spanOnDays(const QDate &firstDate, const QDate &lastDate, const QList<QDate> &days,
    DaySpan *out);

// Start and end of an event moved by `dayDelta` days and `minuteDelta`
// minutes: the duration stays.
QPair<QDateTime, QDateTime> moved(
    const QDateTime &start, const QDateTime &end, int dayDelta, int minuteDelta);

// An event whose start or end the user drags: the moved edge lands on
// `edge`, and the event keeps at least `minMinutes`.
QPair<QDateTime, QDateTime> resizedStart(
    const QDateTime &start, const QDateTime &end, const QDateTime &edge, int minMinutes);
QPair<QDateTime, QDateTime> resizedEnd(
    const QDateTime &start, const QDateTime &end, const QDateTime &edge, int minMinutes);

} // namespace tarvisol::calendar::layout
