/*
 * Lays whole weeks of days out as a grid of cells, stacks the events' bars in lanes inside them,
 * and answers painting, hit tests and drags from that one layout. Nothing is cached: geometry()
 * measures the widget and placeEvents() works out the bars again on each request, so what is
 * painted and what the mouse finds come from the same rules. Cells, the days of DaysShown() and
 * the hidden counts share one index, seven to a week row, and the code relies on these staying in
 * step. Bars that do not fit turn into a count, and a press on that count switches the control to
 * the day view.
 */
#include "platform/calendar/CalendarMonthView.h"

#include "platform/calendar/CalendarControl.h"
#include "platform/calendar/CalendarLayout.h"
#include "platform/calendar/CalendarStyle.h"

#include <QMouseEvent>
#include <QPainter>

namespace tarvisol::calendar {

CalendarMonthView::CalendarMonthView(CalendarControl *control)
    : CalendarView(control)
{
    setObjectName(QStringLiteral("MonthView"));
}

// Every height derives from the widget's font, so a larger font gives taller lanes and fewer of
// them. The cells take what is left under the weekday names. Weeks come from whole division, 42
// days giving 6 rows, and at least one row is kept so that the grid is never asked for zero.
CalendarMonthView::Geometry CalendarMonthView::geometry() const
{
    Geometry g;
    const QFontMetrics fm = fontMetrics();
    g.headerHeight = fm.height() + 10;
    g.dayNumberHeight = fm.height() + 6;
    g.laneHeight = fm.height() + 5;
    const int days = int(m_control->DaysShown().size());
    g.weeks = qMax(1, days / 7);
    g.cells = layout::monthCells(
        QRect(0, g.headerHeight, width(), height() - g.headerHeight), g.weeks, 7);
    return g;
}

// Measures the first cell and applies the result to all of them. With a cell 100 high, a day
// number of 22 and lanes of 21, (100 - 22 - 2) / 21 gives 3 lanes. A cell too low for its day
// number gives 0, not a negative count.
int CalendarMonthView::lanesInCell(const Geometry &g) const
{
    if (g.cells.isEmpty())
        return 0;
    return qMax(0, (g.cells.first().height() - g.dayNumberHeight - 2) / g.laneHeight);
}

// Works week by week, since a bar cannot run from one row to the next: an event over a weekend
// boundary becomes a separate piece in each row, and each piece gets its own lane and may fit or
// not by itself. Pass a null hidden when only the bars matter.
QList<CalendarMonthView::Placed> CalendarMonthView::placeEvents(
    const Geometry &g, QVector<int> *hidden) const
{
    QList<Placed> placed;
    const QList<QDate> days = m_control->DaysShown();
    // Also resizes the caller's vector, so it may come in empty and leaves with one zeroed entry
    // for each day shown.
    if (hidden)
        hidden->fill(0, days.size());
    const int lanes = lanesInCell(g);
    const QList<CalendarEvent> events = eventsToPaint();
    // The dates of each event's bar, read once for every week.
    QVector<QDate> desde(events.size());
    QVector<QDate> hasta(events.size());
    QVector<bool> valido(events.size());
    for (int i = 0; i < events.size(); ++i)
        valido[i] = layout::barDates(
            events[i].StartDateTime, events[i].EndDateTime, &desde[i], &hasta[i]);

    for (int w = 0; w < g.weeks; ++w) {
        const QList<QDate> week = days.mid(w * 7, 7);
        QVector<layout::DaySpan> spans;
        QList<CalendarEvent> weekEvents;
        // Bars across several days first, so they keep the top lanes.
        QVector<layout::DaySpan> cortos;
        QList<CalendarEvent> eventosCortos;
        for (int i = 0; i < events.size(); ++i) {
            layout::DaySpan span;
            // From here on span holds positions within this week's days, 0 to 6, not dates. Events
            // without usable dates and those outside the week drop out here.
            if (!valido[i] || week.isEmpty()
                || !layout::spanOnDays(desde[i], hasta[i], week, &span))
                continue;
            const CalendarEvent &e = events[i];
            // The test is on the piece within this week, not on the whole event. A timed event
            // from the last day of one row to the first day of the next has a one-day piece in
            // both, so it is placed with the short ones.
            if (e.IsAllDayEvent || span.last > span.first) {
                spans << span;
                weekEvents << e;
            } else {
                cortos << span;
                eventosCortos << e;
            }
        }
        // Both lists are joined in the same order, because spans, weekEvents and eventLanes are
        // read with one index below.
        spans << cortos;
        weekEvents << eventosCortos;
        const QVector<int> eventLanes = layout::layoutLanes(spans);
        // How many events each day of the week has.
        QVector<int> usados(week.size(), 0);
        for (const layout::DaySpan &s : std::as_const(spans)) {
            for (int d = s.first; d <= s.last; ++d)
                ++usados[d];
        }
        for (int i = 0; i < weekEvents.size(); ++i) {
            const layout::DaySpan &s = spans[i];
            // With more events than lanes, the last lane says how many are left.
            bool fits = true;
            for (int d = s.first; d <= s.last; ++d) {
                const int used = usados[d];
                // The last lane is given up only on days with more events than lanes. With 3
                // lanes, a day with 3 events shows them all, while a day with 5 has room for 2 and
                // keeps the third lane for the count. With no lanes at all, room is -1 and nothing
                // fits.
                const int room = used > lanes ? lanes - 1 : lanes;
                // One crowded day is enough to leave out the whole piece, even if its other days
                // have space, as a bar is never drawn with gaps.
                if (eventLanes[i] >= room)
                    fits = false;
            }
            if (!fits) {
                if (hidden) {
                    // The piece counts on every day it would have covered, so one event left out
                    // over three days adds one to three cells.
                    for (int d = s.first; d <= s.last; ++d)
                        ++(*hidden)[w * 7 + d];
                }
                continue;
            }
            const QRect &a = g.cells[w * 7 + s.first];
            const QRect &b = g.cells[w * 7 + s.last];
            Placed p;
            p.event = weekEvents[i];
            p.day = week[s.first];
            p.firstDay = week[s.first];
            p.lastDay = week[s.last];
            // Lanes are stacked below the day number: with a number height of 22 and lanes of 21,
            // lane 2 starts 22 + 42 = 64 under the cell's top. The bar is 2 pixels lower than its
            // lane, which keeps neighbours apart.
            p.rect = QRect(a.left() + 3, a.top() + g.dayNumberHeight + eventLanes[i] * g.laneHeight,
                b.right() - a.left() - 6, g.laneHeight - 2);
            placed << p;
        }
    }
    return placed;
}

// Finds the cell first and then looks for a bar under the point. A point over the weekday names
// reports the header without a day, and one outside the widget or past the days shown returns the
// hit with no day set.
HitTestInfo CalendarMonthView::HitTest(const QPoint &pos) const
{
    HitTestInfo hit;
    const Geometry g = geometry();
    const QList<QDate> days = m_control->DaysShown();
    if (pos.y() < g.headerHeight || !rect().contains(pos)) {
        if (pos.y() >= 0 && pos.y() < g.headerHeight)
            hit.HitCode = HitDayHeader;
        return hit;
    }
    for (int i = 0; i < g.cells.size() && i < days.size(); ++i) {
        if (!g.cells[i].contains(pos))
            continue;
        hit.HitCode = HitMonthCell;
        hit.Day = days[i];
        hit.Time = QDateTime(days[i], QTime(0, 0));
        hit.AllDay = true;
        break;
    }
    if (!hit.Day.isValid())
        return hit;
    // Placed with the same geometry as the cells, so a bar left out for lack of room cannot be
    // hit.
    const QList<Placed> placed = placeEvents(g, nullptr);
    // Searched from the end, so that if two bars shared a point the one placed later would win.
    for (auto it = placed.crbegin(); it != placed.crend(); ++it) {
        if (it->rect.contains(pos)) {
            // Added to the cell's code, not put in its place: a caller sees both the cell and the
            // event. The event is paired with the day under the mouse, which for a long bar may
            // not be the day it starts.
            hit.HitCode |= HitEventBody;
            hit.ViewEvent = ViewEvent { it->event, hit.Day };
            break;
        }
    }
    return hit;
}

// A month cell has no hours, so every position counts as all-day area and gives midnight of its
// day. The result is invalid when there are no cells or no days.
QDateTime CalendarMonthView::dragTimeAt(const QPoint &pos, bool *allDayArea) const
{
    if (allDayArea)
        *allDayArea = true;
    const Geometry g = geometry();
    const QList<QDate> days = m_control->DaysShown();
    if (g.cells.isEmpty() || days.isEmpty())
        return QDateTime();
    // The nearest cell, so that a drag past the edge stays on the calendar.
    const QRect all = g.cells.first().united(g.cells.last());
    const QPoint p(
        qBound(all.left(), pos.x(), all.right()), qBound(all.top(), pos.y(), all.bottom()));
    for (int i = 0; i < g.cells.size() && i < days.size(); ++i) {
        if (g.cells[i].contains(p))
            return QDateTime(days[i], QTime(0, 0));
    }
    return QDateTime();
}

// The count sits in the last lane, the one placeEvents() keeps free on a crowded day; with no
// lanes it goes where the first would be. Its width is measured with the same font at nine tenths
// that paintEvent() uses, and is capped by the cell.
QRect CalendarMonthView::moreRect(const Geometry &g, int cell) const
{
    const QRect c = g.cells[cell];
    QFont small = font();
    small.setPointSizeF(font().pointSizeF() * 0.9);
    const int w = QFontMetrics(small).horizontalAdvance(QStringLiteral("+99 más")) + 8;
    return QRect(c.left() + 6,
        c.top() + g.dayNumberHeight + qMax(0, lanesInCell(g) - 1) * g.laneHeight,
        qMin(c.width() - 12, w), g.laneHeight - 2);
}

QRect CalendarMonthView::MoreIndicatorRect(const QDate &day) const
{
    const Geometry g = geometry();
    QVector<int> hidden;
    placeEvents(g, &hidden);
    const int i = int(m_control->DaysShown().indexOf(day));
    // A day that is not on view gives index -1. An empty rectangle contains no point, so
    // mousePressEvent() can test each day without asking first whether it has a count.
    if (i < 0 || i >= hidden.size() || i >= g.cells.size() || hidden[i] <= 0)
        return QRect();
    return moreRect(g, i);
}

void CalendarMonthView::mousePressEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton) {
        // "+N más" opens the day with all its events.
        for (const QDate &day : m_control->DaysShown()) {
            if (MoreIndicatorRect(day).contains(e->position().toPoint())) {
                // The view is switched before ActiveView() is asked, so that ShowDay goes to the
                // view now active. The press ends here and does not reach the base class, which
                // would otherwise handle it as a press on the month.
                m_control->SetViewType(DayView);
                m_control->ActiveView()->ShowDay(day, true);
                return;
            }
        }
    }
    CalendarView::mousePressEvent(e);
}

QRect CalendarMonthView::CellRect(const QDate &day) const
{
    const Geometry g = geometry();
    const int i = int(m_control->DaysShown().indexOf(day));
    return i >= 0 && i < g.cells.size() ? g.cells[i] : QRect();
}

QRect CalendarMonthView::EventRect(const CalendarEvent &event) const
{
    // Pieces come in week order, so this is the earliest one that fits. When the piece in the
    // event's first week was left out, the rectangle is that of a later week.
    for (const Placed &p : placeEvents(geometry(), nullptr)) {
        if (sameViewEvent(p.event, event))
            return p.rect;
    }
    return QRect();
}

// Only the cell where the selection begins counts, however many days it covers. The rectangle
// starts under the day number, where the first lane lies, and is slightly taller than a lane.
QRect CalendarMonthView::selectionRect() const
{
    if (!m_selBegin.isValid())
        return QRect();
    const Geometry g = geometry();
    const QRect cell = CellRect(m_selBegin.date());
    if (!cell.isValid())
        return QRect();
    return QRect(
        cell.left() + 2, cell.top() + g.dayNumberHeight, cell.width() - 4, g.laneHeight + 4);
}

// Paints from back to front: background, weekday names, cells, grid lines, bars, counts and
// finally the hint and focus frame. Moving a step earlier lets a later fill cover it.
void CalendarMonthView::paintEvent(QPaintEvent *)
{
    const style::PaletteScope palette(m_control->Palette());
    CalendarThemeOffice2007 *theme = m_control->ThemeOffice2007();
    QPainter p(this);
    const Geometry g = geometry();
    const QList<QDate> days = m_control->DaysShown();
    const QDate today = m_control->Now().date();
    const int anchorMonth = m_control->AnchorDate().month();
    const int workMask = m_control->ViewOptions().WorkWeekMask;
    const QLocale loc = locale();
    const QFontMetrics fm = fontMetrics();
    QFont bold = font();
    bold.setWeight(QFont::DemiBold);

    p.fillRect(rect(), style::background());

    // Weekday names.
    p.fillRect(QRect(0, 0, width(), g.headerHeight), style::headerBackground());
    for (int c = 0; c < 7 && c < days.size(); ++c) {
        const QRect cell = g.cells[c];
        const QRect head(cell.left(), 0, cell.width(), g.headerHeight);
        // Without a theme the plain header colour already painted stays. With one, themePart()
        // runs before the brush is read, so whatever it changes in the theme shows in this column.
        if (theme) {
            themePart(ThemePartDayHeader, c);
            p.fillRect(head, theme->PartGroup2.Header.brush(head));
        }
        QString name = loc.dayName(days[c].dayOfWeek(), QLocale::LongFormat);
        // The 10 pixels are the margins of the text below, 6 on the left and 4 on the right.
        if (fm.horizontalAdvance(name) > head.width() - 10)
            name = loc.dayName(days[c].dayOfWeek(), QLocale::ShortFormat);
        p.setPen(style::headerText());
        p.drawText(head.adjusted(6, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter, name);
    }
    p.setPen(style::dayLine());
    p.drawLine(0, g.headerHeight - 1, width(), g.headerHeight - 1);

    // Day cells.
    for (int i = 0; i < g.cells.size() && i < days.size(); ++i) {
        const QRect cell = g.cells[i];
        const QDate day = days[i];
        const bool inMonth = day.month() == anchorMonth;
        QColor bg = inMonth ? style::background() : style::otherMonth();
        // Each test overrides the one before: month, then days off, then today, then selection. A
        // selected today thus shows the selection colour, and a day off outside the month keeps
        // the other-month colour.
        if (inMonth && !(workMask & layout::weekdayBit(day)))
            bg = style::offHours();
        if (day == today)
            bg = style::todayTint();
        const bool selected = selectionContains(QDateTime(day, QTime(0, 0)), true);
        if (selected)
            bg = style::selection();
        if (theme && i % 7 == 0)
            themePart(ThemePartMonthWeek, i / 7);
        // The theme's fill is only for plain working days of the month; in all other cases the
        // colour chosen above must stay visible.
        if (theme && inMonth && !selected && day != today && (workMask & layout::weekdayBit(day)))
            p.fillRect(cell, theme->PartGroup2.Fill.brush(cell));
        else
            p.fillRect(cell, bg);

        const QRect numberRect(
            cell.left() + 6, cell.top() + 3, cell.width() - 12, g.dayNumberHeight - 4);
        const QFontMetrics numberMetrics(day == today ? bold : font());
        // The callback tells monthDayHeader which texts fit. Its 10 pixels match the padding of
        // today's pill, and today is measured in bold because it is drawn so.
        QString number = layout::monthDayHeader(day, day.day() == 1 || i == 0,
            m_control->ViewOptions().MonthDayHeaderFormats, loc, [&](const QString &t) {
                return numberMetrics.horizontalAdvance(t) + 10 <= numberRect.width();
            });
        number = itemText(ItemTextMonthViewDay, number, day);
        QColor numberColour = inMonth ? style::headerText() : style::mutedText().lighter(125);
        if (theme && m_control->asksThemePart(ThemePartMonthDay)) {
            themePart(ThemePartMonthDay, QVariantMap { { QStringLiteral("Date"), day } });
            const QRect strip(
                cell.left() + 1, cell.top() + 1, cell.width() - 2, g.dayNumberHeight - 1);
            p.fillRect(strip, theme->PartGroup2.Days.Fill.brush(strip));
            numberColour = theme->PartGroup2.Days.Color;
        }
        if (day == today) {
            p.setFont(bold);
            const QFontMetrics bfm(bold);
            const int w = bfm.horizontalAdvance(number) + 10;
            QRect pill(numberRect.left() - 4, numberRect.top() - 1, w, numberRect.height() + 1);
            // The save and restore keep the smoothing and the brush to the pill. The bold font is
            // set before them, so it still holds for the number drawn afterwards.
            p.save();
            p.setRenderHint(QPainter::Antialiasing, true);
            p.setPen(Qt::NoPen);
            p.setBrush(style::accent());
            p.drawRoundedRect(pill, pill.height() / 2.0, pill.height() / 2.0);
            p.restore();
            p.setPen(Qt::white);
            p.drawText(pill, Qt::AlignCenter, number);
        } else {
            p.setFont(day.day() == 1 ? bold : font());
            p.setPen(numberColour);
            p.drawText(numberRect, Qt::AlignLeft | Qt::AlignVCenter, number);
        }
        p.setFont(font());
    }

    // Grid lines.
    p.setPen(style::dayLine());
    // The lines lie on the last column and row of pixels inside each cell, so they have to follow
    // all the fills.
    for (int i = 0; i < g.cells.size(); ++i) {
        const QRect cell = g.cells[i];
        p.drawLine(cell.right(), cell.top(), cell.right(), cell.bottom());
        p.drawLine(cell.left(), cell.bottom(), cell.right(), cell.bottom());
    }

    // Events and the count of those that did not fit.
    QVector<int> hidden;
    QList<Placed> placed = placeEvents(g, &hidden);
    // The host may give the events that begin in each cell their icons.
    prepareEventsByDay(placed, &Placed::firstDay);
    const CalendarViewOptions &opt = m_control->ViewOptions();
    // Either option brings the end time: a TimeDisplayFlags of 1 gives "09:00" alone, while 2, or
    // MonthShowEndTime, gives the whole range.
    const bool withEnd = opt.MonthShowEndTime || (opt.TimeDisplayFlags & 2);
    for (const Placed &pl : placed) {
        // Bars are cut at the ends of the week rows.
        paintEventBar(p, pl.rect, pl.event, pl.firstDay, pl.firstDay, pl.lastDay,
            withEnd ? timeRangeText(pl.event.StartDateTime, pl.event.EndDateTime)
                    : pl.event.StartDateTime.toString(QStringLiteral("HH:mm")),
            opt.TimeDisplayFlags & (1 | 2));
    }
    QFont small = font();
    small.setPointSizeF(font().pointSizeF() * 0.9);
    p.setFont(small);
    for (int i = 0; i < hidden.size() && i < g.cells.size(); ++i) {
        if (hidden[i] <= 0)
            continue;
        const QRect more = moreRect(g, i);
        p.setPen(style::accent());
        p.drawText(more, Qt::AlignLeft | Qt::AlignVCenter,
            itemText(ItemTextMonthViewMore, QStringLiteral("+%1 más").arg(hidden[i]),
                i < days.size() ? days[i] : QDate(), hidden[i]));
    }
    p.setFont(font());
    paintAddNewHint(p);
    paintFocusFrame(p);
}

} // namespace tarvisol::calendar
