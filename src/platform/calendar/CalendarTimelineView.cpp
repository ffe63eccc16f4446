/*
 * Lays the days on show out as equal columns of one time axis and paints events as bars stacked in
 * lanes. geometry() measures the columns from the widget and its font, xAt() maps a moment to a
 * pixel, and placeEvents() combines both with timelineLanes() into rectangles. Painting, hit
 * testing and EventRect() compute that placement anew, so they agree without a stored layout.
 * Positions under the mouse resolve to whole days, not hours, which is why selections made with it
 * here are all-day ones.
 */
#include "platform/calendar/CalendarTimelineView.h"

#include "platform/calendar/CalendarControl.h"
#include "platform/calendar/CalendarLayout.h"
#include "platform/calendar/CalendarStyle.h"

#include <QPainter>

#include <algorithm>

namespace tarvisol::calendar {

namespace layout {

// Greedy placement that remembers just the right end of the last bar in each lane. [0,50),
// [20,60), [50,80) get lanes 0, 1, 0: the second meets the end at 50, the third starts exactly
// there and fits. A bar that starts left of a lane's last bar goes to another lane, even if there
// were room before it.
QVector<int> timelineLanes(const QVector<QPair<int, int>> &bars)
{
    QVector<int> lanes(bars.size(), 0);
    QVector<int> laneEnds; // the right end of the last bar of each lane
    for (int i = 0; i < bars.size(); ++i) {
        int lane = 0;
        while (lane < laneEnds.size() && laneEnds[lane] > bars[i].first)
            ++lane;
        if (lane == laneEnds.size())
            laneEnds << bars[i].second;
        else
            laneEnds[lane] = bars[i].second;
        lanes[i] = lane;
    }
    return lanes;
}

} // namespace layout

namespace {
// A bar never narrower than this, so that a short event can be hit.
constexpr int MinimumBar = 18;
} // namespace

CalendarTimelineView::CalendarTimelineView(CalendarControl *control)
    : CalendarView(control)
{
    setObjectName(QStringLiteral("TimelineView"));
}

CalendarTimelineView::Geometry CalendarTimelineView::geometry() const
{
    Geometry g;
    const QFontMetrics fm = fontMetrics();
    g.headerHeight = 2 * fm.height() + 12;
    g.laneHeight = fm.height() + 8;
    const int days = int(m_control->DaysShown().size());
    for (int i = 0; i < days; ++i) {
        // Both edges come from the same formula, so neighbouring columns touch and the rounding
        // rest is spread. A width of 100 over 7 days gives the edges 0, 14, 28, 42, 57, 71, 85,
        // 100.
        const int left = i * width() / qMax(1, days);
        const int right = (i + 1) * width() / qMax(1, days);
        g.columns << QRect(left, 0, right - left, height());
    }
    return g;
}

int CalendarTimelineView::xAt(const Geometry &g, const QDateTime &moment) const
{
    const QList<QDate> days = m_control->DaysShown();
    if (days.isEmpty() || g.columns.isEmpty())
        return 0;
    const QDate day = moment.date();
    if (day < days.first())
        return g.columns.first().left();
    if (day > days.last())
        return g.columns.last().right() + 1;
    // The recursion ends because the day lies before the last one shown, which indexOf() does
    // find; each call moves one day on, to its midnight.
    const int i = int(days.indexOf(day));
    if (i < 0) // a day the view leaves out (a work week): its next shown day
        return xAt(g, QDateTime(day.addDays(1), QTime(0, 0)));
    const QRect &c = g.columns[i];
    const int seconds = moment.time().msecsSinceStartOfDay() / 1000;
    // The share of the day that has passed, in pixels: noon in a column at 100 that is 140 wide
    // gives 100 + 70 = 170.
    return c.left() + int(qint64(c.width()) * seconds / 86400);
}

// Works in two passes, as a bar's lane depends on the width of the bars before it. The first fixes
// left and right ends, the second adds lane and rectangle. The lists placed, bars and labelWidths
// share their indexes, so an event left out must be left out of all three.
QList<CalendarTimelineView::Placed> CalendarTimelineView::placeEvents(const Geometry &g) const
{
    QList<Placed> placed;
    const QList<QDate> days = m_control->DaysShown();
    if (days.isEmpty())
        return placed;
    const QDateTime first(days.first(), QTime(0, 0));
    const QDateTime last(days.last().addDays(1), QTime(0, 0));
    const QFontMetrics fm = fontMetrics();
    // A label is never wider than a day, so that it does not push the lanes
    // of the days after it down.
    const int widestLabel = g.columns.isEmpty() ? 0 : g.columns.first().width() - 8;
    QVector<QPair<int, int>> bars;
    QVector<int> labelWidths;
    for (const CalendarEvent &e : eventsToPaint()) {
        const QDateTime end = e.EndDateTime > e.StartDateTime ? e.EndDateTime : e.StartDateTime;
        // An event that ends at the first midnight is already over and is left out, but one
        // without length at that same moment still belongs to the first day.
        if (end < first || e.StartDateTime >= last || (end == first && end > e.StartDateTime))
            continue;
        const int left = xAt(g, e.StartDateTime);
        const int right = qMax(left + MinimumBar, xAt(g, end));
        Placed p;
        p.event = e;
        p.day = qMax(e.StartDateTime.date(), days.first());
        // An event may begin on a day the view leaves out; the day then moves on to the next one
        // shown, as xAt() does for its left end.
        while (!days.contains(p.day) && p.day < days.last())
            p.day = p.day.addDays(1);
        placed << p;
        // A bar shorter than its subject has it after it, and its lane keeps
        // that room free.
        const int text = fm.horizontalAdvance(e.Subject) + 12;
        // Cut at the last day shown, where the text is elided.
        const int room = g.columns.last().right() - right;
        // No label when the subject fits its bar or 20 pixels or fewer remain after it. A bar from
        // 100 to 118 whose text needs 90, with widestLabel 132 and room 300, gets a label of 90
        // and blocks its lane up to 208.
        const int label = right - left < text && room > 20 ? std::min({ text, widestLabel, room }) : 0;
        labelWidths << label;
        bars << qMakePair(left, right + label);
    }
    const QVector<int> lanes = layout::timelineLanes(bars);
    for (int i = 0; i < placed.size(); ++i) {
        const int top = g.headerHeight + 4 + lanes[i] * g.laneHeight;
        // The stored right end includes the label, so its width comes off again to find where the
        // bar itself ends.
        const int right = bars[i].second - labelWidths[i];
        // One pixel is left free on either side, so that bars which touch in time stay apart on
        // screen.
        placed[i].rect
            = QRect(bars[i].first + 1, top, right - bars[i].first - 2, g.laneHeight - 3);
        if (labelWidths[i] > 0)
            placed[i].label = QRect(right + 2, top, labelWidths[i] - 4, g.laneHeight - 3);
    }
    return placed;
}

HitTestInfo CalendarTimelineView::HitTest(const QPoint &pos) const
{
    HitTestInfo hit;
    if (!rect().contains(pos))
        return hit;
    const Geometry g = geometry();
    const QList<QDate> days = m_control->DaysShown();
    for (int i = 0; i < g.columns.size() && i < days.size(); ++i) {
        if (pos.x() >= g.columns[i].left() && pos.x() <= g.columns[i].right()) {
            hit.Day = days[i];
            hit.Time = QDateTime(days[i], QTime(0, 0));
            // There are no time slots here, so a hit stands for the whole day, starting at
            // midnight.
            hit.AllDay = true;
            break;
        }
    }
    if (!hit.Day.isValid())
        return hit;
    if (pos.y() < g.headerHeight) {
        hit.HitCode = HitDayHeader;
        return hit;
    }
    hit.HitCode = HitMonthCell;
    const QList<Placed> placed = placeEvents(g);
    // Searched from the last placed to the first, the reverse of the painting order. The label
    // counts as part of its event, so a short bar can also be picked by its text.
    for (auto it = placed.crbegin(); it != placed.crend(); ++it) {
        if (it->rect.contains(pos) || it->label.contains(pos)) {
            hit.HitCode |= HitEventBody;
            hit.ViewEvent = ViewEvent { it->event, it->day };
            break;
        }
    }
    return hit;
}

QRect CalendarTimelineView::DayRect(const QDate &day) const
{
    const Geometry g = geometry();
    // A day not on show has index -1 and gives a null rectangle, which selectionRect() tests for.
    const int i = int(m_control->DaysShown().indexOf(day));
    return i >= 0 && i < g.columns.size() ? g.columns[i] : QRect();
}

QRect CalendarTimelineView::EventRect(const CalendarEvent &event) const
{
    for (const Placed &p : placeEvents(geometry())) {
        if (sameViewEvent(p.event, event))
            return p.rect;
    }
    return QRect();
}

// One lane high and on the first selected day alone, even when the range spans several. The add
// hint and the in-place editor for a new event are put here.
QRect CalendarTimelineView::selectionRect() const
{
    if (!m_selBegin.isValid())
        return QRect();
    const Geometry g = geometry();
    const QRect day = DayRect(m_selBegin.date());
    if (!day.isValid())
        return QRect();
    return QRect(day.left() + 2, g.headerHeight + 4, day.width() - 4, g.laneHeight + 4);
}

// Reports the all-day area for every position, so ranges selected with the mouse are all-day ones,
// as paintEvent() expects when it asks selectionContains().
QDateTime CalendarTimelineView::dragTimeAt(const QPoint &pos, bool *allDayArea) const
{
    if (allDayArea)
        *allDayArea = true;
    const Geometry g = geometry();
    const QList<QDate> days = m_control->DaysShown();
    if (g.columns.isEmpty() || days.isEmpty())
        return QDateTime();
    // The nearest day, so that a drag past the edge stays on the calendar.
    const int x = qBound(g.columns.first().left(), pos.x(), g.columns.last().right());
    for (int i = 0; i < g.columns.size() && i < days.size(); ++i) {
        if (x >= g.columns[i].left() && x <= g.columns[i].right())
            return QDateTime(days[i], QTime(0, 0));
    }
    return QDateTime();
}

void CalendarTimelineView::paintEvent(QPaintEvent *)
{
    const style::PaletteScope palette(m_control->Palette());
    CalendarThemeOffice2007 *theme = m_control->ThemeOffice2007();
    QPainter p(this);
    const Geometry g = geometry();
    const QList<QDate> days = m_control->DaysShown();
    const QDate today = m_control->Now().date();
    const int workMask = m_control->ViewOptions().WorkWeekMask;
    const QLocale loc = locale();
    const QFontMetrics fm = fontMetrics();
    QFont bold = font();
    bold.setWeight(QFont::DemiBold);

    p.fillRect(rect(), style::background());
    for (int i = 0; i < g.columns.size() && i < days.size(); ++i) {
        const QRect col = g.columns[i];
        const QDate day = days[i];
        // The later choice wins: selection over today's tint, and that over the shade of a day
        // outside the work week.
        QColor bg = (workMask & layout::weekdayBit(day)) ? style::background() : style::offHours();
        if (day == today)
            bg = style::todayTint();
        if (selectionContains(QDateTime(day, QTime(0, 0)), true))
            bg = style::selection();
        p.fillRect(col.adjusted(0, g.headerHeight, 0, 0), bg);

        // The day's caption over its hours: name and date, then the ticks
        // of every six hours.
        const QRect head(col.left(), 0, col.width(), g.headerHeight);
        if (theme) {
            // The host is told before the header brush is read, so that a change it makes to the
            // theme applies to this very day.
            themePart(ThemePartDayHeader, i);
            p.fillRect(head, theme->PartGroup2.Header.brush(head));
        } else {
            p.fillRect(head, style::headerBackground());
        }
        QString caption = loc.toString(day, QStringLiteral("dddd d MMM"));
        if (fm.horizontalAdvance(caption) > head.width() - 8)
            caption = loc.toString(day, QStringLiteral("ddd d"));
        // The host is asked last and so receives the caption in the length already chosen for this
        // width.
        caption = itemText(ItemTextWeekViewHeader, caption, day);
        p.setFont(day == today ? bold : font());
        p.setPen(day == today ? style::accent() : style::headerText());
        p.drawText(QRect(head.left() + 4, 3, head.width() - 8, fm.height() + 2),
            Qt::AlignLeft | Qt::AlignVCenter, caption);
        p.setFont(font());
        p.setPen(style::mutedText());
        // Ticks stand at 0, 6, 12 and 18 hours, for a column 140 wide at 0, 35, 70 and 105. The
        // numbers appear where four of them fit side by side.
        for (int h = 0; h < 24; h += 6) {
            const int x = col.left() + col.width() * h / 24;
            p.drawLine(x, g.headerHeight - 5, x, g.headerHeight - 1);
            if (col.width() >= 4 * fm.horizontalAdvance(QStringLiteral("00 ")))
                p.drawText(QRect(x + 2, fm.height() + 5, col.width() / 4, fm.height()),
                    Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("%1").arg(h, 2, 10, QChar('0')));
        }
        p.setPen(style::dayLine());
        p.drawLine(col.right(), 0, col.right(), height());
    }
    p.setPen(style::dayLine());
    p.drawLine(0, g.headerHeight - 1, width(), g.headerHeight - 1);

    // Now, on today's column.
    const QDateTime now = m_control->Now();
    // xAt() clamps to the days shown, so without this test the line would stick to an edge while
    // today is off view.
    if (days.contains(now.date())) {
        const int x = xAt(g, now);
        p.setPen(QPen(style::accent(), 2));
        p.drawLine(x, g.headerHeight, x, height());
    }

    QList<Placed> placed = placeEvents(g);
    // Runs before the loop because it may still alter the placed events, which are drawn from the
    // same list.
    prepareEventsByDay(placed, &Placed::day);
    for (const Placed &pl : placed) {
        if (pl.rect.top() > height())
            continue;
        paintEventBar(p, pl.rect, pl.event, pl.day, days.first(), days.last(),
            pl.event.StartDateTime.toString(QStringLiteral("HH:mm")));
        if (pl.label.isValid()) {
            p.setFont(isSelected(pl.event) ? bold : font());
            p.setPen(style::headerText());
            p.drawText(pl.label, Qt::AlignLeft | Qt::AlignVCenter,
                fm.elidedText(pl.event.Subject, Qt::ElideRight, pl.label.width()));
        }
    }
    // The label loop may leave the bold font set, which must not carry over to what follows.
    p.setFont(font());
    paintAddNewHint(p);
    paintFocusFrame(p);
}

} // namespace tarvisol::calendar
