/*
 * Checks the arithmetic that places calendar events on screen: which days a view shows, how
 * minutes map to pixels, how an area splits into columns and cells, and how overlapping events
 * share the room. Most tests are tables, where the _data slot gives inputs with expected results
 * and the slot of the same name runs once per row. Minutes count from midnight and an event's end
 * is exclusive, while day spans and QRect edges include their last day or pixel. Layout results
 * are flattened to short strings, so one comparison covers a whole arrangement.
 */
#include "platform/calendar/CalendarLayout.h"
#include "support/FechasDePrueba.h"

#include <QtTest>

using namespace tarvisol::calendar::layout;

// The in columns of sideBySide and lanes hold vectors of DayInterval and DaySpan, which QVariant
// can carry only once they are declared here.
Q_DECLARE_METATYPE(QList<QDate>)
Q_DECLARE_METATYPE(QVector<DayInterval>)
Q_DECLARE_METATYPE(QVector<DaySpan>)

using prueba::dt;

class TstCalendarLayout : public QObject
{
    Q_OBJECT

private slots:
    void daysShown_data();
    void daysShown();
    void monthDayHeader_data();
    void monthDayHeader();
    void timeGrid();
    void dayColumnsFillWidth_data();
    void dayColumnsFillWidth();
    void monthCellsTile();
    void intervalOnDay_data();
    void intervalOnDay();
    void sideBySide_data();
    void sideBySide();
    void lanes_data();
    void lanes();
    void spanOnDays_data();
    void spanOnDays();
    void dragArithmetic();
};

// Which days each view shows, with the week start and the work-week mask.
void TstCalendarLayout::daysShown_data()
{
    // The number is cast to ViewKind: 0 day, 1 work week, 2 week, 3 month. In firstDay, 1 is
    // Monday and 7 is Sunday, as in Qt.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QDate>("anchor");
    QTest::addColumn<int>("firstDay");
    QTest::addColumn<int>("mask");
    QTest::addColumn<int>("weeks");
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QDate>("last");
    QTest::addColumn<int>("count");

    const QDate wed(2026, 12, 16);
    QTest::newRow("day is the anchor")
        << 0 << wed << 1 << kDefaultWorkWeekMask << 6 << wed << wed << 1;
    QTest::newRow("work week Monday to Friday") << 1 << wed << 1 << kDefaultWorkWeekMask << 6
                                                << QDate(2026, 12, 14) << QDate(2026, 12, 18) << 5;
    // With Monday first, Sunday the 20th closes the week of the 14th, so the days shown all lie
    // before the anchor.
    QTest::newRow("work week from a Sunday anchor, Monday first")
        << 1 << QDate(2026, 12, 20) << 1 << kDefaultWorkWeekMask << 6 << QDate(2026, 12, 14)
        << QDate(2026, 12, 18) << 5;
    QTest::newRow("work week with an empty mask shows the whole week")
        << 1 << wed << 1 << 0 << 6 << QDate(2026, 12, 14) << QDate(2026, 12, 20) << 7;
    // A day's bit is 1 shifted by its Qt day number: Monday 2, Wednesday 8, Saturday 64. The days
    // need not be adjacent, so the range spans six days but holds three.
    QTest::newRow("work week of Monday, Wednesday, Saturday")
        << 1 << wed << 1 << (2 | 8 | 64) << 6 << QDate(2026, 12, 14) << QDate(2026, 12, 19) << 3;
    QTest::newRow("week starting on Sunday") << 2 << wed << 7 << kDefaultWorkWeekMask << 6
                                             << QDate(2026, 12, 13) << QDate(2026, 12, 19) << 7;
    QTest::newRow("week starting on Monday") << 2 << wed << 1 << kDefaultWorkWeekMask << 6
                                             << QDate(2026, 12, 14) << QDate(2026, 12, 20) << 7;
    // 1 December 2026 is a Tuesday, so the view opens on Monday 30 November; 6 weeks of 7 days end
    // on 10 January.
    QTest::newRow("month from the week of the first")
        << 3 << wed << 1 << kDefaultWorkWeekMask << 6 << QDate(2026, 11, 30) << QDate(2027, 1, 10)
        << 42;
    // Two weeks counted from the week of the first would end on 13 December and miss the anchor,
    // so the view starts at the anchor's own week.
    QTest::newRow("short month view follows the anchor")
        << 3 << QDate(2026, 12, 28) << 1 << kDefaultWorkWeekMask << 2 << QDate(2026, 12, 28)
        << QDate(2027, 1, 10) << 14;
}

void TstCalendarLayout::daysShown()
{
    QFETCH(int, kind);
    QFETCH(QDate, anchor);
    QFETCH(int, firstDay);
    QFETCH(int, mask);
    QFETCH(int, weeks);
    QFETCH(QDate, first);
    QFETCH(QDate, last);
    QFETCH(int, count);

    // The test slot has the same name as the function and hides it inside the class, hence the
    // full qualification here and in the other tests named like this.
    const QList<QDate> days
        = tarvisol::calendar::layout::daysShown(ViewKind(kind), anchor, firstDay, mask, weeks);
    // The size comes first: a failed QCOMPARE leaves the test, so first() and last() are not
    // reached on an empty list.
    QCOMPARE(days.size(), count);
    QCOMPARE(days.first(), first);
    QCOMPARE(days.last(), last);
    QVERIFY(std::is_sorted(days.begin(), days.end()));
}

// The number strip of a month cell by the four formats: an ordinary day
// the first; a month's first day (or the first cell) the third, the second
// when the third is too wide; the fourth when a text does not fit at all.
void TstCalendarLayout::monthDayHeader_data()
{
    QTest::addColumn<QDate>("day");
    QTest::addColumn<bool>("startsMonth");
    QTest::addColumn<QStringList>("formats");
    QTest::addColumn<int>("room"); // characters that fit
    QTest::addColumn<QString>("text");
    const QStringList agenda { "d", "MMM d", "MMMM d", "d" };
    QTest::newRow("ordinary day") << QDate(2026, 3, 17) << false << agenda << 20 << "17";
    QTest::newRow("first of the month, wide")
        << QDate(2026, 3, 1) << true << agenda << 20 << "March 1";
    // The startsMonth flag decides, not the date: the 23rd gets the long format too.
    QTest::newRow("first cell of the view, wide")
        << QDate(2026, 2, 23) << true << agenda << 20 << "February 23";
    // "March 1" takes 7 characters and the room is 6, so the second format gives "Mar 1" with 5.
    QTest::newRow("first of the month, middle")
        << QDate(2026, 3, 1) << true << agenda << 6 << "Mar 1";
    QTest::newRow("first of the month, narrow") << QDate(2026, 3, 1) << true << agenda << 3 << "1";
    // "17 Mar" needs 6 characters where 3 fit, so the fourth format takes over.
    QTest::newRow("ordinary day, narrow, shortest format")
        << QDate(2026, 3, 17) << false << QStringList { "dd MMM", "", "", "d" } << 3 << "17";
    QTest::newRow("missing formats are the day")
        << QDate(2026, 3, 1) << true << QStringList() << 20 << "1";
}

void TstCalendarLayout::monthDayHeader()
{
    QFETCH(QDate, day);
    QFETCH(bool, startsMonth);
    QFETCH(QStringList, formats);
    QFETCH(int, room);
    QFETCH(QString, text);
    // Width is counted in characters and the locale below is fixed, so the result depends neither
    // on fonts nor on the machine's language.
    const auto fits = [room](const QString &t) { return t.size() <= room; };
    QCOMPARE(tarvisol::calendar::layout::monthDayHeader(
                 day, startsMonth, formats, QLocale(QLocale::English), fits),
        text);
}

// Times and y positions of the day grid map to each other at any scale.
void TstCalendarLayout::timeGrid()
{
    // Rows of 30 minutes, 20 pixels high, starting at y 40. The height of 960 is 48 rows of 20 and
    // leaves out that top offset.
    TimeGrid g { 30, 20, 40 };
    QCOMPARE(g.rowCount(), 48);
    QCOMPARE(g.height(), 960);
    QCOMPARE(g.yForMinutes(0), 40);
    // 9:15 is 18 full rows (360 pixels) plus half a row (10), so y is 40 + 360 + 10 = 410, and
    // minutesAt must return the same time.
    QCOMPARE(g.yForMinutes(9 * 60 + 15), 40 + 18 * 20 + 10);
    QCOMPARE(g.minutesAt(40 + 18 * 20 + 10), 9 * 60 + 15);
    // Row 18 covers y 400 to 419; this is its last pixel.
    QCOMPARE(g.rowAt(40 + 18 * 20 + 19), 18);
    // Positions outside the grid are clamped. Rows stop at 47, the last one, but minutes reach
    // 1440, the end of the day.
    QCOMPARE(g.rowAt(0), 0);
    QCOMPARE(g.rowAt(100000), 47);
    QCOMPARE(g.minutesAt(-5), 0);
    QCOMPARE(g.minutesAt(100000), 1440);
    // slotStart rounds down, so 9:29 gives 9:00. roundToSlot goes to the nearest slot and sends
    // the exact half up: 9:14 gives 9:00, 9:15 gives 9:30.
    QCOMPARE(g.slotStart(9 * 60 + 29), 9 * 60);
    QCOMPARE(g.roundToSlot(9 * 60 + 14), 9 * 60);
    QCOMPARE(g.roundToSlot(9 * 60 + 15), 9 * 60 + 30);

    TimeGrid odd { 6, 10, 0 }; // six-minute rows: ten rows an hour
    QCOMPARE(odd.rowCount(), 240);
    QCOMPARE(odd.yForMinutes(60), 100);
}

// Columns share the width exactly, whatever the remainder.
void TstCalendarLayout::dayColumnsFillWidth_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("count");
    QTest::newRow("even") << 700 << 7;
    // 703 is 7 times 100 with 3 left over, so some columns must be one pixel wider.
    QTest::newRow("remainder") << 703 << 7;
    QTest::newRow("one column") << 211 << 1;
    // Three pixels for five columns leave at least two of them without a pixel, yet the list must
    // still have five entries.
    QTest::newRow("narrower than the count") << 3 << 5;
}

void TstCalendarLayout::dayColumnsFillWidth()
{
    QFETCH(int, width);
    QFETCH(int, count);
    const QVector<QRect> cols = dayColumns(50, 10, width, 300, count);
    QCOMPARE(cols.size(), count);
    QCOMPARE(cols.first().left(), 50);
    // QRect::right() is left + width - 1, the last pixel inside, so the next column starts at
    // right() + 1.
    QCOMPARE(cols.last().right(), 50 + width - 1);
    for (int i = 1; i < cols.size(); ++i) {
        QCOMPARE(cols[i].left(), cols[i - 1].right() + 1);
        QVERIFY(qAbs(cols[i].width() - cols[0].width()) <= 1);
    }
    // In a narrower area the first or last column may be empty and could not be hit, so the lookup
    // is tried only when there is a pixel for each.
    if (width >= count) {
        QCOMPARE(columnAt(cols, 50), 0);
        QCOMPARE(columnAt(cols, 50 + width - 1), count - 1);
    }
    QCOMPARE(columnAt(cols, 49), -1);
}

// Month cells tile the area row by row without gaps.
void TstCalendarLayout::monthCellsTile()
{
    // Neither side divides evenly: 701 by 7 leaves 1 and 503 by 6 leaves 5. The last cell must
    // still end on the area's corner.
    const QRect area(10, 30, 701, 503);
    const QVector<QRect> cells = monthCells(area, 6, 7);
    QCOMPARE(cells.size(), 42);
    QCOMPARE(cells[0].topLeft(), area.topLeft());
    QCOMPARE(cells[41].bottomRight(), area.bottomRight());
    // Cells run row by row, seven to a row: cell 7 opens the second row and cell 8 lies under cell
    // 1.
    QCOMPARE(cells[7].top(), cells[0].bottom() + 1);
    QCOMPARE(cells[1].left(), cells[0].right() + 1);
    QCOMPARE(cells[8].left(), cells[1].left());
}

// The part of an event on one day, with multi-day events cut at midnight.
void TstCalendarLayout::intervalOnDay_data()
{
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<QDateTime>("end");
    QTest::addColumn<QDate>("day");
    QTest::addColumn<bool>("touches");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");

    const QDate d(2026, 12, 16);
    QTest::newRow("inside the day")
        << dt("2026-12-16 09:00") << dt("2026-12-16 10:30") << d << true << 540 << 630;
    QTest::newRow("from the evening before")
        << dt("2026-12-15 22:00") << dt("2026-12-16 02:00") << d << true << 0 << 120;
    QTest::newRow("into the next day")
        << dt("2026-12-16 23:00") << dt("2026-12-17 01:00") << d << true << 1380 << 1440;
    // The end is exclusive, so an event ending at 00:00 does not touch the day that starts then.
    QTest::newRow("ends at the day's midnight")
        << dt("2026-12-15 20:00") << dt("2026-12-16 00:00") << d << false << 0 << 0;
    // Nine o'clock is minute 540; the minimum of 15 minutes moves the end to 555.
    QTest::newRow("zero length shown as the minimum")
        << dt("2026-12-16 09:00") << dt("2026-12-16 09:00") << d << true << 540 << 555;
    // 23:55 is minute 1435. Growing to 15 minutes at the end would pass 1440, so the start moves
    // back to 1425 instead.
    QTest::newRow("short event at the end of the day")
        << dt("2026-12-16 23:55") << dt("2026-12-17 00:00") << d << true << 1425 << 1440;
    QTest::newRow("another day") << dt("2026-12-17 09:00") << dt("2026-12-17 10:00") << d << false
                                 << 0 << 0;
}

void TstCalendarLayout::intervalOnDay()
{
    QFETCH(QDateTime, start);
    QFETCH(QDateTime, end);
    QFETCH(QDate, day);
    QFETCH(bool, touches);
    QFETCH(int, from);
    QFETCH(int, to);

    DayInterval iv;
    QCOMPARE(tarvisol::calendar::layout::intervalOnDay(start, end, day, 15, &iv), touches);
    // For a day the event does not touch, the contents of iv are left unchecked.
    if (touches) {
        QCOMPARE(iv.startMinutes, from);
        QCOMPARE(iv.endMinutes, to);
    }
}

// Overlapping events share the column side by side; separate groups do not
// narrow each other; a free neighbour column is used to widen.
void TstCalendarLayout::sideBySide_data()
{
    QTest::addColumn<QVector<DayInterval>>("in");
    QTest::addColumn<QString>("expected"); // column/columns/span per interval

    QTest::newRow("alone") << QVector<DayInterval> { { 540, 600 } } << "0/1/1";
    QTest::newRow("two overlapping")
        << QVector<DayInterval> { { 540, 600 }, { 570, 630 } } << "0/2/1 1/2/1";
    QTest::newRow("touching ends do not overlap")
        << QVector<DayInterval> { { 540, 600 }, { 600, 660 } } << "0/1/1 0/1/1";
    // The third interval starts at 610, after column 0 became free at 600, so it goes back there.
    // It does not overlap the first, but the second links them into one group with two columns.
    QTest::newRow("chain shares one count, reuses the free column")
        << QVector<DayInterval> { { 540, 600 }, { 570, 660 }, { 610, 700 } } << "0/2/1 1/2/1 0/2/1";
    QTest::newRow("three at once, then a separate group") << QVector<DayInterval> { { 540, 660 },
        { 540, 600 }, { 560, 620 }, { 800, 860 } } << "0/3/1 1/3/1 2/3/1 0/1/1";
    // At 600 columns 1 and 2 are both free, so the last interval starts in column 1 and spans two.
    // The second interval cannot widen because column 2 is taken until 570.
    QTest::newRow("widens into a free column") << QVector<DayInterval> { { 540, 720 }, { 540, 600 },
        { 540, 570 }, { 600, 720 } } << "0/3/1 1/3/1 2/3/1 1/3/2";
    // Results follow the input order, although the earlier start, given second, gets column 0.
    QTest::newRow("input order kept")
        << QVector<DayInterval> { { 570, 630 }, { 540, 600 } } << "1/2/1 0/2/1";
}

void TstCalendarLayout::sideBySide()
{
    QFETCH(QVector<DayInterval>, in);
    QFETCH(QString, expected);
    QStringList got;
    for (const SideBySide &p : layoutSideBySide(in))
        got << QStringLiteral("%1/%2/%3").arg(p.column).arg(p.columns).arg(p.span);
    QCOMPARE(got.join(QLatin1Char(' ')), expected);
}

// Bars across days get the lowest free lane; longer bars first at equal start.
void TstCalendarLayout::lanes_data()
{
    QTest::addColumn<QVector<DaySpan>>("in");
    QTest::addColumn<QString>("expected");
    QTest::newRow("separate days share lane 0") << QVector<DaySpan> { { 0, 0 }, { 2, 3 } } << "0 0";
    // A span includes its last day: {0, 2} still holds lane 0 on day 2, so {2, 4} takes lane 1,
    // free since day 1.
    QTest::newRow("overlap stacks") << QVector<DaySpan> { { 0, 2 }, { 1, 1 }, { 2, 4 } } << "0 1 1";
    // {1, 5} is placed first and gets lane 0, but the lanes come back in input order, hence "1 0".
    QTest::newRow("longer first at equal start")
        << QVector<DaySpan> { { 1, 1 }, { 1, 5 } } << "1 0";
    // On day 1 lane 0 is still taken and lane 1 is free again; on day 2 both are free and the
    // lowest wins.
    QTest::newRow("fills a freed lane")
        << QVector<DaySpan> { { 0, 1 }, { 0, 0 }, { 1, 1 }, { 2, 2 } } << "0 1 1 0";
}

void TstCalendarLayout::lanes()
{
    QFETCH(QVector<DaySpan>, in);
    QFETCH(QString, expected);
    QStringList got;
    for (int lane : layoutLanes(in))
        got << QString::number(lane);
    QCOMPARE(got.join(QLatin1Char(' ')), expected);
}

// Which of the days shown a multi-day or all-day event covers.
void TstCalendarLayout::spanOnDays_data()
{
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<QDateTime>("end");
    QTest::addColumn<bool>("covers");
    // Positions in the list of days shown, both included: 0 is Monday, 4 is Friday.
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");

    // Days shown: Monday 14 .. Friday 18 December 2026.
    QTest::newRow("all day Wednesday")
        << dt("2026-12-16 00:00") << dt("2026-12-17 00:00") << true << 2 << 2;
    // Ending at Friday's midnight leaves Thursday, position 3, as the last day.
    QTest::newRow("Tuesday to Thursday")
        << dt("2026-12-15 00:00") << dt("2026-12-18 00:00") << true << 1 << 3;
    // The start is cut to the first day shown; an end at noon still counts Tuesday, position 1.
    QTest::newRow("from the week before")
        << dt("2026-12-10 00:00") << dt("2026-12-15 12:00") << true << 0 << 1;
    QTest::newRow("past the end") << dt("2026-12-18 08:00") << dt("2026-12-22 00:00") << true << 4
                                  << 4;
    QTest::newRow("weekend only") << dt("2026-12-19 00:00") << dt("2026-12-21 00:00") << false << 0
                                  << 0;
    // Start and end coincide, yet the event keeps its day and does not vanish.
    QTest::newRow("zero length") << dt("2026-12-14 10:00") << dt("2026-12-14 10:00") << true << 0
                                 << 0;
}

void TstCalendarLayout::spanOnDays()
{
    QFETCH(QDateTime, start);
    QFETCH(QDateTime, end);
    QFETCH(bool, covers);
    QFETCH(int, first);
    QFETCH(int, last);
    QList<QDate> days;
    for (int i = 0; i < 5; ++i)
        days << QDate(2026, 12, 14).addDays(i);
    DaySpan span;
    QCOMPARE(tarvisol::calendar::layout::spanOnDays(start, end, days, &span), covers);
    if (covers) {
        QCOMPARE(span.first, first);
        QCOMPARE(span.last, last);
    }
}

// Moving keeps the duration; resizing never leaves less than the minimum.
void TstCalendarLayout::dragArithmetic()
{
    const QDateTime s = dt("2026-12-16 09:00");
    const QDateTime e = dt("2026-12-16 10:30");
    // One day forward and 30 minutes back apply to both ends, so the 90 minutes remain.
    auto m = moved(s, e, 1, -30);
    QCOMPARE(m.first, dt("2026-12-17 08:30"));
    QCOMPARE(m.second, dt("2026-12-17 10:00"));

    auto r = resizedEnd(s, e, dt("2026-12-16 12:00"), 30);
    QCOMPARE(r.first, s);
    QCOMPARE(r.second, dt("2026-12-16 12:00"));
    // Dragged before the start, the end stops at the start plus the minimum: 9:00 + 30 minutes.
    r = resizedEnd(s, e, dt("2026-12-16 08:00"), 30);
    QCOMPARE(r.second, dt("2026-12-16 09:30"));
    r = resizedStart(s, e, dt("2026-12-16 07:30"), 30);
    QCOMPARE(r.first, dt("2026-12-16 07:30"));
    QCOMPARE(r.second, e);
    // Dragged past the end, the start stops 30 minutes before it, at 10:00.
    r = resizedStart(s, e, dt("2026-12-16 11:00"), 30);
    QCOMPARE(r.first, dt("2026-12-16 10:00"));
}

// QRect and the date types need no display, so the tests run without a GUI application.
QTEST_GUILESS_MAIN(TstCalendarLayout)
#include "tst_calendarlayout.moc"
