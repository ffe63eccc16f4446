/*
 * Lays out, paints and hit-tests one or more day columns: a caption row, an all-day band that
 * stays put and a time grid that scrolls. No layout is cached. geometry() rebuilds it from the
 * size, font, options, events and scroll value, and placeEvents() turns events into rectangles on
 * it, so painting, hit testing, drags and the selection share the same coordinates. The scroll
 * offset lives in the scroll bar, whose range depends on the band's height and the slot length, so
 * updateScrollBar() has to run after either changes; refresh(), resizeEvent() and showEvent() see
 * to that.
 */
#include "platform/calendar/CalendarDayView.h"

#include "platform/calendar/CalendarControl.h"
#include "platform/calendar/CalendarStyle.h"

#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

namespace tarvisol::calendar {

namespace {
constexpr int kEventGap = 8; // room at the right of a column to click a free slot
constexpr int kResizeHandle = 4; // pixels at the top and bottom edges that resize
// Caps the height of the band. An event in a later lane gets no rectangle in placeEvents(), so it
// is neither painted nor found by HitTest() or EventRect().
constexpr int kMaxAllDayLanes = 6;
} // namespace

CalendarDayView::CalendarDayView(CalendarControl *control)
    : CalendarView(control)
{
    setObjectName(QStringLiteral("DayView"));
    m_scroll = new QScrollBar(Qt::Vertical, this);
    m_scroll->setObjectName(QStringLiteral("DayViewScrollBar"));
    // A click on the bar leaves the keyboard focus where it was.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    // A repaint is enough here, because geometry() reads the bar's value again for each paint.
    connect(m_scroll, &QScrollBar::valueChanged, this, [this] { update(); });
}

// Pixels per slot: longer slots get taller rows, and each step has a minimum for small fonts. With
// a line height of 16, 60-minute slots give 40 pixels, 30-minute slots 22 and 15-minute slots 19.
int CalendarDayView::rowHeight() const
{
    const int lineHeight = fontMetrics().height();
    const int scale = slotMinutes();
    if (scale >= 60)
        return qMax(40, 2 * lineHeight + 8);
    if (scale >= 30)
        return qMax(22, lineHeight + 6);
    return qMax(18, lineHeight + 3);
}

// A long event goes to the band even without the all-day flag. One from 10:00 to 10:00 the next
// day lasts 1440 minutes and qualifies, while 22:00 to 02:00 is 240 minutes and stays in the time
// grid.
bool CalendarDayView::inAllDayBand(const CalendarEvent &event)
{
    return event.IsAllDayEvent || event.durationMinutes() >= 24 * 60;
}

CalendarDayView::Geometry CalendarDayView::geometry() const
{
    Geometry g;
    const QFontMetrics fm = fontMetrics();
    g.headerHeight = fm.height() + 14;
    g.scaleWidth = fm.horizontalAdvance(QStringLiteral("00:00")) + 22;
    // With a second zone scaleWidth covers both scales: the additional one takes x from 0 to
    // extraScaleWidth, and the calendar's own takes the rest, next to the columns.
    if (showsAdditionalZone()) {
        g.extraScaleWidth = g.scaleWidth;
        g.scaleWidth += g.extraScaleWidth;
    }
    g.barHeight = fm.height() + 6;

    const QList<QDate> days = m_control->DaysShown();
    // Lanes of the all-day band.
    QVector<layout::DaySpan> spans;
    // The same filter and the same lane layout as in placeEvents(). The two must stay alike, or
    // the band's height would not fit the bars placed in it.
    for (const CalendarEvent &e : eventsToPaint()) {
        layout::DaySpan span;
        if (inAllDayBand(e) && layout::spanOnDays(e.StartDateTime, e.EndDateTime, days, &span))
            spans << span;
    }
    int lanes = 0;
    for (int lane : layout::layoutLanes(spans))
        lanes = qMax(lanes, lane + 1);
    // One lane is kept when there are no all-day events, so there is still a band to click and to
    // drop on.
    lanes = qBound(1, lanes, kMaxAllDayLanes);
    g.allDayTop = g.headerHeight;
    g.allDayHeight = lanes * (g.barHeight + 2) + 6;
    // The extra pixel is the row at gridTop - 1, where paintEvent() draws the line under the band.
    g.gridTop = g.allDayTop + g.allDayHeight + 1;

    // The bar's width is the one set by updateScrollBar(), and it is taken off even while the bar
    // is hidden.
    const int right = width() - m_scroll->width();
    g.columns = layout::dayColumns(
        g.scaleWidth, 0, qMax(0, right - g.scaleWidth), height(), int(days.size()));
    g.grid.slotMinutes = slotMinutes();
    g.grid.rowHeight = rowHeight();
    // Scrolling moves the grid's origin up, so its results are view coordinates. With gridTop at
    // 100 and a scroll value of 440, midnight lies at y = -340, and a time 440 pixels into the day
    // appears right at gridTop.
    g.grid.top = g.gridTop - m_scroll->value();
    // The width and height stop at 0 when the view is smaller than its scales or its header and
    // band.
    g.gridArea = QRect(
        g.scaleWidth, g.gridTop, qMax(0, right - g.scaleWidth), qMax(0, height() - g.gridTop));
    return g;
}

void CalendarDayView::updateScrollBar()
{
    // geometry() may be called before the bar is placed, since gridTop and the grid's height used
    // below depend on neither the bar's width nor its value.
    const Geometry g = geometry();
    const int visible = qMax(0, height() - g.gridTop);
    m_scroll->setGeometry(
        width() - m_scroll->sizeHint().width(), g.gridTop, m_scroll->sizeHint().width(), visible);
    // Qt clamps the current value to the new range. With 48 rows of 22 pixels and 600 pixels
    // visible, the maximum is 1056 - 600 = 456; when the whole day fits, it is 0.
    m_scroll->setRange(0, qMax(0, g.grid.height() - visible));
    m_scroll->setPageStep(visible);
    m_scroll->setSingleStep(g.grid.rowHeight);
    // Hiding the bar does not stop it from holding the offset: ScrollToTime() and
    // ensureSelectionVisible() still work through its value.
    m_scroll->setVisible(verticalScroll());
}

void CalendarDayView::ScrollToTime(const QTime &time)
{
    // The range has to be current before setValue(), which clamps to it; a time late in the day
    // therefore ends up lower in the view than the top row.
    updateScrollBar();
    // This grid carries no scroll offset, so the y of a time is directly the scroll value for it.
    // With 30-minute slots of 22 pixels, 08:00 is 16 rows down, at 352.
    layout::TimeGrid grid;
    grid.slotMinutes = slotMinutes();
    grid.rowHeight = rowHeight();
    m_scroll->setValue(grid.yForMinutes(time.hour() * 60 + time.minute()));
    // Also set when the host scrolls before the first show, so that showEvent() does not replace
    // the host's position.
    m_scrolledOnce = true;
}

QTime CalendarDayView::TopTime() const
{
    layout::TimeGrid grid;
    grid.slotMinutes = slotMinutes();
    grid.rowHeight = rowHeight();
    // Capped at 23:59, because a QTime has no 24:00 and adding 1440 minutes to midnight would wrap
    // round to 00:00.
    const int minutes = qMin(grid.minutesAt(m_scroll->value()), 24 * 60 - 1);
    return QTime(0, 0).addSecs(minutes * 60);
}

int CalendarDayView::ScrollPosition() const
{
    return m_scroll->value();
}

void CalendarDayView::ensureSelectionVisible()
{
    // An all-day selection lies in the band, which does not scroll.
    if (!m_selCursor.isValid() || m_selAllDay)
        return;
    const Geometry g = geometry();
    const QTime t = m_selCursor.time();
    const int top = g.grid.yForMinutes(t.hour() * 60 + t.minute());
    const int bottom = top + g.grid.rowHeight;
    // Scrolls by just the missing distance, so a cursor already in view moves nothing. With
    // gridTop at 100 and the slot's top at 78, the value drops by 22. The top edge is tested first
    // and wins when the view is lower than a row.
    if (top < g.gridTop)
        m_scroll->setValue(m_scroll->value() - (g.gridTop - top));
    else if (bottom > height())
        m_scroll->setValue(m_scroll->value() + (bottom - height()));
}

void CalendarDayView::refresh()
{
    // Changed events or options can alter the number of lanes or the slot length, so the bar is
    // adjusted before the base class refreshes.
    updateScrollBar();
    CalendarView::refresh();
}

void CalendarDayView::resizeEvent(QResizeEvent *e)
{
    CalendarView::resizeEvent(e);
    updateScrollBar();
}

void CalendarDayView::showEvent(QShowEvent *e)
{
    CalendarView::showEvent(e);
    // Only the first show picks a position. Later shows keep the scroll value and just bring the
    // bar into line with the current size.
    if (!m_scrolledOnce) {
        // Open on the start of the work day, with a little of the hour before.
        const QTime start = m_control->ViewOptions().WorkDayStartTime;
        // addSecs() wraps at midnight, and a result later than the start reveals it: 00:10 less 30
        // minutes is 23:40, so the view opens at 00:00 instead. A start of 08:00 gives 07:30.
        ScrollToTime(start.addSecs(-30 * 60) > start ? QTime(0, 0) : start.addSecs(-30 * 60));
    } else {
        updateScrollBar();
    }
}

bool CalendarDayView::verticalScroll() const
{
    // The week view asks for its own scroll setting; the other view types use the one of the day
    // view.
    return m_control->ScrollEnabled(
        m_control->ViewType() == WeekView ? WeekView : DayView, Qt::Vertical);
}

bool CalendarDayView::showsAdditionalZone() const
{
    const CalendarViewOptions &o = m_control->ViewOptions();
    return o.ShowAdditionalTimeZone && o.AdditionalTimeZone.isValid();
}

void CalendarDayView::wheelEvent(QWheelEvent *e)
{
    if (!verticalScroll()) {
        // An ignored wheel event is passed on to the parent widget, which may scroll in its place.
        e->ignore();
        return;
    }
    // Qt reports 120 for one notch of a common wheel, which makes three rows. Turning it away from
    // the user is positive and lowers the scroll value, hence the subtraction below.
    const int steps = e->angleDelta().y() / 40;
    m_scroll->setValue(m_scroll->value() - steps * m_scroll->singleStep());
    e->accept();
}

void CalendarDayView::mouseMoveEvent(QMouseEvent *e)
{
    // The base class handles the move first, so isDragging() below already reflects this event.
    CalendarView::mouseMoveEvent(e);
    if (!isDragging())
        return;
    // Dragging against the top or bottom edge scrolls the day on.
    const Geometry g = geometry();
    const int y = int(e->position().y());
    const int edge = g.grid.rowHeight;
    int step = 0;
    // The upper zone is half a row inside the grid and ends at gridTop, because the band above it
    // is a drop target of its own. The lower zone has no outer limit, so a pointer below the view
    // scrolls as well.
    if (y >= g.gridTop && y < g.gridTop + edge / 2)
        step = -g.grid.rowHeight;
    else if (y > height() - edge / 2)
        step = g.grid.rowHeight;
    // Only a whole row that stays within the range is taken, so the second call below runs only
    // when the grid has really moved.
    if (step != 0 && m_scroll->value() + step >= m_scroll->minimum()
        && m_scroll->value() + step <= m_scroll->maximum()) {
        m_scroll->setValue(m_scroll->value() + step);
        // The pointer now lies over another slot although it has not moved, so the drag is worked
        // out again for the same position.
        CalendarView::mouseMoveEvent(e);
    }
}

// Returns the pieces in painting order: band bars first, then the timed events column by column
// from the left, each column in list order. HitTest() and EventRect() rely on this order. A band
// event gives one piece across its columns, while a timed event gives one for each day it touches.
QList<CalendarDayView::Placed> CalendarDayView::placeEvents(
    const Geometry &g, const QList<CalendarEvent> &events) const
{
    QList<Placed> placed;
    const QList<QDate> days = m_control->DaysShown();

    // Each event is sorted once: into the all-day band, or offered to the
    // days its dates reach (a day to spare at either end; the exact test
    // decides), in the order of the list.
    QVector<layout::DaySpan> spans;
    // Indexes into events, in step with spans: entry i of both, and of lanes below, belongs to the
    // same bar. Add to them together.
    QVector<int> bandEvents;
    QVector<QVector<int>> dayEvents(days.size());
    for (int i = 0; i < events.size(); ++i) {
        const CalendarEvent &e = events[i];
        if (inAllDayBand(e)) {
            layout::DaySpan span;
            if (layout::spanOnDays(e.StartDateTime, e.EndDateTime, days, &span)) {
                spans << span;
                bandEvents << i;
            }
            continue;
        }
        // Invalid dates cannot be narrowed down, so such an event is offered to each shown day and
        // intervalOnDay() decides.
        const bool fechas = e.StartDateTime.isValid() && e.EndDateTime.isValid();
        // Taking the smaller and the larger date keeps the range right for an event that ends
        // before it starts. For 10 March 23:00 to 11 March 01:00 the days offered are 9 to 12
        // March.
        const QDate desde = fechas
            ? std::min(e.StartDateTime, e.EndDateTime).date().addDays(-1)
            : QDate();
        const QDate hasta = fechas
            ? std::max(e.StartDateTime, e.EndDateTime).date().addDays(1)
            : QDate();
        for (int d = 0; d < days.size(); ++d) {
            if (!fechas || (days[d] >= desde && days[d] <= hasta))
                dayEvents[d] << i;
        }
    }

    // All-day band.
    const QVector<int> lanes = layout::layoutLanes(spans);
    for (int i = 0; i < bandEvents.size(); ++i) {
        if (lanes[i] >= kMaxAllDayLanes)
            continue;
        // One rectangle runs from the left of the first column to the right of the last, so a
        // three-day event is a single bar. Lanes are stacked barHeight + 2 apart, the same step
        // that geometry() uses for the band's height.
        const QRect &a = g.columns[spans[i].first];
        const QRect &b = g.columns[spans[i].last];
        Placed p;
        p.event = events[bandEvents[i]];
        p.day = days[spans[i].first];
        p.allDay = true;
        p.rect = QRect(a.left() + 2, g.allDayTop + 3 + lanes[i] * (g.barHeight + 2),
            b.right() - a.left() - 4, g.barHeight);
        placed << p;
    }

    // Timed events, column by column.
    const int minMinutes = qMax(15, slotMinutes() / 2);
    for (int d = 0; d < days.size(); ++d) {
        QVector<layout::DayInterval> intervals;
        // Indexes of the events that really touch this day. It grows together with intervals, so
        // entry i of both and of places describes one box.
        QVector<int> enDia;
        for (const int i : std::as_const(dayEvents[d])) {
            layout::DayInterval iv;
            if (layout::intervalOnDay(
                    events[i].StartDateTime, events[i].EndDateTime, days[d], minMinutes, &iv)) {
                intervals << iv;
                enDia << i;
            }
        }
        const QVector<layout::SideBySide> places = layout::layoutSideBySide(intervals);
        const QDate siguiente = days[d].addDays(1);
        for (int i = 0; i < enDia.size(); ++i) {
            const CalendarEvent &e = events[enDia[i]];
            Placed p;
            p.event = e;
            p.day = days[d];
            p.rect = layout::eventRect(g.columns[d], g.grid, intervals[i], places[i], kEventGap);
            p.rect.adjust(1, 0, 0, 0);
            // startsHere and endsHere tell whether this piece holds the event's real start or end.
            // Only such an edge can be resized and gets a handle; a cut at midnight does not.
            p.startsHere = e.StartDateTime.date() == days[d];
            const QDateTime &end = e.EndDateTime;
            // An end at exactly midnight belongs to the day before it: 22:00 to 00:00 ends in this
            // column although its end carries the next date. An event whose end is not after its
            // start counts as ending here too.
            p.endsHere = end.date() == days[d]
                || (end.date() == siguiente && end.time() == QTime(0, 0))
                || end <= e.StartDateTime;
            placed << p;
        }
    }
    return placed;
}

// Tests the areas from the outside in: time scale, day caption, all-day band, grid. A position in
// none of them returns the default result, and event bits are added to the code of the area they
// lie in.
HitTestInfo CalendarDayView::HitTest(const QPoint &pos) const
{
    HitTestInfo hit;
    const Geometry g = geometry();
    const QList<QDate> days = m_control->DaysShown();
    if (pos.y() >= g.gridTop && pos.x() < g.scaleWidth && pos.x() >= 0) {
        hit.HitCode = HitTimeScale;
        // Rounds down to the start of the slot: a position at 10:47 gives 10:30 with 30-minute
        // slots. The scale belongs to no column, so the time is put on the first day shown.
        const int minutes = g.grid.slotStart(g.grid.minutesAt(pos.y()));
        if (!days.isEmpty())
            hit.Time = QDateTime(days.first(), QTime(0, 0).addSecs(minutes * 60));
        return hit;
    }
    const int col = layout::columnAt(g.columns, pos.x());
    if (col < 0 || pos.y() < 0 || pos.y() >= height())
        return hit;
    hit.Day = days[col];
    if (pos.y() < g.headerHeight) {
        hit.HitCode = HitDayHeader;
        return hit;
    }

    // Placing the events is the costly part, so it waits until the scale and the captions have
    // been ruled out.
    const QList<Placed> placed = placeEvents(g, eventsToPaint());
    if (pos.y() < g.gridTop) {
        hit.HitCode = HitAllDayArea;
        hit.AllDay = true;
        hit.Time = QDateTime(hit.Day, QTime(0, 0));
        for (const Placed &p : placed) {
            if (p.allDay && p.rect.contains(pos)) {
                hit.HitCode |= HitEventBody;
                hit.ViewEvent = ViewEvent { p.event, p.day };
                break;
            }
        }
        return hit;
    }

    hit.HitCode = HitDayViewCell;
    const int minutes = g.grid.slotStart(g.grid.minutesAt(pos.y()));
    // Kept below 24:00, since adding a full day to midnight would wrap to 00:00 and turn the
    // bottom of the column into its top.
    hit.Time = QDateTime(hit.Day, QTime(0, 0).addSecs(qMin(minutes, 24 * 60 - 1) * 60));
    // Topmost first: the events are painted in list order.
    for (auto it = placed.crbegin(); it != placed.crend(); ++it) {
        const Placed &p = *it;
        if (p.allDay || !p.rect.contains(pos))
            continue;
        hit.HitCode |= HitEventBody;
        // The top edge is tested first and wins where the two zones meet. In a box 8 pixels high
        // the top zone covers offsets 0 to 4 and the bottom one 3 to 7, so offsets 3 and 4 resize
        // the start.
        if (p.startsHere && pos.y() <= p.rect.top() + kResizeHandle)
            hit.HitCode |= HitEventResizeBegin;
        else if (p.endsHere && pos.y() >= p.rect.bottom() - kResizeHandle)
            hit.HitCode |= HitEventResizeEnd;
        hit.ViewEvent = ViewEvent { p.event, p.day };
        break;
    }
    return hit;
}

// Unlike HitTest(), this gives a time for positions outside the columns as well, so a drag that
// leaves the view keeps a target. With no days shown it returns an invalid value and leaves
// *allDayArea unwritten.
QDateTime CalendarDayView::dragTimeAt(const QPoint &pos, bool *allDayArea) const
{
    const Geometry g = geometry();
    const QList<QDate> days = m_control->DaysShown();
    if (days.isEmpty())
        return QDateTime();
    int col = layout::columnAt(g.columns, pos.x());
    // Beside the columns the nearest one is used: the first day over the scales, the last day at
    // the right.
    if (col < 0)
        col = pos.x() < g.scaleWidth ? 0 : int(days.size()) - 1;
    // The day captions count as part of the band here, as everything above the grid does.
    const bool band = pos.y() < g.gridTop;
    if (allDayArea)
        *allDayArea = band;
    if (band)
        return QDateTime(days[col], QTime(0, 0));
    // Below the last row a drag stays on the last slot of the day.
    const int minutes
        = qMin(g.grid.slotStart(g.grid.minutesAt(pos.y())), 24 * 60 - g.grid.slotMinutes);
    // The limit is the start of the last slot, not the end of the day: 23:30 with 30-minute slots.
    return QDateTime(days[col], QTime(0, 0).addSecs(minutes * 60));
}

// Rounds the time down to its slot. Only a day that is not shown gives a null rectangle; a slot
// scrolled out of sight still gets its place, above gridTop or below the view.
QRect CalendarDayView::SlotRect(const QDate &day, const QTime &time) const
{
    const Geometry g = geometry();
    const int col = int(m_control->DaysShown().indexOf(day));
    if (col < 0)
        return QRect();
    const int minutes = g.grid.slotStart(time.hour() * 60 + time.minute());
    const int top = g.grid.yForMinutes(minutes);
    return QRect(g.columns[col].left(), top, g.columns[col].width(),
        g.grid.yForMinutes(minutes + g.grid.slotMinutes) - top);
}

QRect CalendarDayView::EventRect(const CalendarEvent &event) const
{
    const Geometry g = geometry();
    // The first match is the band bar or the leftmost column's piece, because of the order
    // placeEvents() returns.
    for (const Placed &p : placeEvents(g, eventsToPaint())) {
        if (sameViewEvent(p.event, event))
            return p.rect;
    }
    return QRect();
}

QRect CalendarDayView::selectionRect() const
{
    if (!m_selBegin.isValid())
        return QRect();
    const Geometry g = geometry();
    const QList<QDate> days = m_control->DaysShown();
    const int first = int(days.indexOf(m_selBegin.date()));
    if (first < 0)
        return QRect();
    if (m_selAllDay) {
        // The end of the selection is exclusive. One from 10 March 00:00 to 12 March 00:00 covers
        // two days, and the second taken off makes 11 March its last column.
        int last = int(days.indexOf(m_selEnd.addSecs(-1).date()));
        if (last < 0)
            last = first;
        return QRect(g.columns[first].left(), g.allDayTop + 2,
            g.columns[last].right() - g.columns[first].left(), g.barHeight + 2);
    }
    const int top = g.grid.yForMinutes(m_selBegin.time().hour() * 60 + m_selBegin.time().minute());
    // A selection that ends on a later day is drawn down to midnight. Without this, 23:30 to 00:00
    // would end at minute 0, above its own top.
    int endMinutes = m_selEnd.date() > m_selBegin.date()
        ? 24 * 60
        : m_selEnd.time().hour() * 60 + m_selEnd.time().minute();
    // The same gap is left free at the right as beside the events.
    return QRect(g.columns[first].left(), top, g.columns[first].width() - kEventGap,
        g.grid.yForMinutes(endMinutes) - top);
}

void CalendarDayView::paintEvent(QPaintEvent *)
{
    // The style colours used below take no palette argument, so this object has to live until the
    // painting ends.
    const style::PaletteScope palette(m_control->Palette());
    QPainter p(this);
    const Geometry g = geometry();
    QList<Placed> placed = placeEvents(g, eventsToPaint());
    // The host may give the events of each day their icons.
    prepareEventsByDay(placed, &Placed::day);

    p.fillRect(rect(), style::background());

    p.save();
    // The clip takes in the scales at the left, which scroll with the grid. It keeps rows that are
    // partly scrolled out from painting over the band.
    p.setClipRect(g.gridArea.adjusted(-g.scaleWidth, 0, 0, 0));
    paintGrid(p, g);
    paintTimeScale(p, g);
    // From here on the scales are outside the clip, so boxes, the time line and the hint cannot
    // run over them.
    p.setClipRect(g.gridArea);
    paintEvents(p, g, placed);
    paintNowLine(p, g);
    paintAddNewHint(p);
    p.restore();

    paintHeader(p, g);
    paintAllDayBand(p, g, placed);

    // Top-left corner and the line under the band.
    p.fillRect(QRect(0, 0, g.scaleWidth, g.gridTop), style::headerBackground());
    paintScaleLabels(p, g);
    p.setPen(style::dayLine());
    p.drawLine(0, g.gridTop - 1, width(), g.gridTop - 1);
    p.drawLine(g.scaleWidth - 1, 0, g.scaleWidth - 1, height());
    paintFocusFrame(p);
}

void CalendarDayView::paintHeader(QPainter &p, const Geometry &g) const
{
    const QList<QDate> days = m_control->DaysShown();
    const QDate today = m_control->Now().date();
    const QLocale loc = locale();
    const QFontMetrics fm = fontMetrics();
    QFont bold = font();
    bold.setWeight(QFont::DemiBold);
    for (int d = 0; d < days.size(); ++d) {
        const QRect col = g.columns[d];
        const QRect cell(col.left(), 0, col.width(), g.headerHeight);
        const bool isToday = days[d] == today;
        p.fillRect(cell, isToday ? style::todayTint() : style::headerBackground());
        // Today keeps its own tint, so the theme's brush covers only the other days.
        if (CalendarThemeOffice2007 *theme = m_control->ThemeOffice2007(); theme && !isToday) {
            themePart(ThemePartDayHeader, d);
            p.fillRect(cell, theme->PartGroup2.Header.brush(cell));
        }
        // The month is named where it changes, so a week across two months
        // reads right.
        QString number = QString::number(days[d].day());
        if (days[d].day() == 1)
            number += QLatin1Char(' ') + loc.monthName(days[d].month(), QLocale::ShortFormat);
        const QString longText
            = loc.dayName(days[d].dayOfWeek(), QLocale::LongFormat) + QLatin1Char(' ') + number;
        const QString shortText
            = loc.dayName(days[d].dayOfWeek(), QLocale::ShortFormat) + QLatin1Char(' ') + number;
        QString text = longText;
        if (days.size() == 1)
            text = loc.toString(days[d], QLocale::LongFormat);
        // Falls back to a shorter text until one fits: the full date (a single day only), then
        // "Monday 3", "Mon 3" and finally "3". The last is used even if it does not fit.
        const int room = cell.width() - 10;
        if (fm.horizontalAdvance(text) > room)
            text = longText;
        if (fm.horizontalAdvance(text) > room)
            text = shortText;
        if (fm.horizontalAdvance(text) > room)
            text = QString::number(days[d].day());
        // The text is handed over already fitted, and what comes back is not measured again.
        text = itemText(
            days.size() == 1 ? ItemTextDayViewHeader : ItemTextWeekViewHeader, text, days[d]);
        p.setFont(isToday ? bold : font());
        p.setPen(isToday ? style::accent() : style::headerText());
        p.drawText(cell.adjusted(6, 0, -4, -2), Qt::AlignLeft | Qt::AlignVCenter, text);
        if (isToday)
            p.fillRect(QRect(cell.left(), cell.bottom() - 2, cell.width(), 3), style::accent());
        p.setPen(style::dayLine());
        p.drawLine(cell.right(), 0, cell.right(), g.gridTop);
    }
    // The loop may have left the bold font set, so the normal one is put back for whatever is
    // painted next.
    p.setFont(font());
    p.setPen(style::dayLine());
    p.drawLine(g.scaleWidth, g.headerHeight - 1, width(), g.headerHeight - 1);
}

void CalendarDayView::paintAllDayBand(
    QPainter &p, const Geometry &g, const QList<Placed> &placed) const
{
    const QList<QDate> days = m_control->DaysShown();
    for (int d = 0; d < days.size(); ++d) {
        const QRect col = g.columns[d];
        QRect cell(col.left(), g.allDayTop, col.width() - 1, g.allDayHeight);
        const QDateTime midnight(days[d], QTime(0, 0));
        p.fillRect(
            cell, selectionContains(midnight, true) ? style::selection() : style::allDayBand());
    }
    p.save();
    // Keeps the bars out of the time scales and within the band's height.
    p.setClipRect(QRect(g.scaleWidth, g.allDayTop, width(), g.allDayHeight));
    for (const Placed &pl : placed) {
        if (!pl.allDay)
            continue;
        // days.first() is valid here, since a placed bar covers at least one day shown.
        paintEventBar(p, pl.rect, pl.event, pl.day, days.first(), days.last(),
            pl.event.StartDateTime.toString(QStringLiteral("dd/MM HH:mm")));
    }
    p.restore();
}

void CalendarDayView::paintGrid(QPainter &p, const Geometry &g) const
{
    const QList<QDate> days = m_control->DaysShown();
    const CalendarViewOptions &opt = m_control->ViewOptions();
    const int workStart = opt.WorkDayStartTime.hour() * 60 + opt.WorkDayStartTime.minute();
    const int workEnd = opt.WorkDayEndTime.hour() * 60 + opt.WorkDayEndTime.minute();
    const int rows = g.grid.rowCount();
    // Only the rows between the top of the grid and the bottom of the view are drawn, which also
    // limits how often DayCellDraw is emitted in a paint.
    const int firstRow = g.grid.rowAt(g.gridTop);
    const int lastRow = g.grid.rowAt(height());
    const QDate today = m_control->Now().date();

    for (int d = 0; d < days.size(); ++d) {
        const QRect col = g.columns[d];
        const bool workDay = opt.WorkWeekMask & layout::weekdayBit(days[d]);
        for (int r = firstRow; r <= lastRow && r < rows; ++r) {
            const int minutes = r * g.grid.slotMinutes;
            const int top = g.grid.yForMinutes(minutes);
            // Taken from the start of the next slot, so neighbouring cells meet without a gap.
            const int bottom = g.grid.yForMinutes(minutes + g.grid.slotMinutes);
            const QRect cell(col.left(), top, col.width(), bottom - top);
            DayCellParams params;
            params.StartTime = QDateTime(days[d], QTime(0, 0).addSecs(minutes * 60));
            params.EndTime = params.StartTime.addSecs(g.grid.slotMinutes * 60);
            params.StateFlag = selectionContains(params.StartTime, false);
            // The end of the work day is exclusive: with 09:00 to 17:00 and 30-minute slots, the
            // last working row is the one at 16:30.
            params.WorkTime = workDay && minutes >= workStart && minutes < workEnd;
            QColor bg = params.WorkTime ? style::background() : style::offHours();
            if (days[d] == today && params.WorkTime)
                bg = style::todayTint().lighter(102);
            // Stays without a style unless the theme fills this cell, and the choice of fill below
            // tests for that. Off hours and today are left to the plain colours.
            QBrush themed;
            if (CalendarThemeOffice2007 *theme = m_control->ThemeOffice2007();
                theme && params.WorkTime && days[d] != today) {
                themePart(ThemePartDayCell,
                    QVariantMap { { QStringLiteral("Date"), days[d] },
                        { QStringLiteral("Time"), params.StartTime.time() } });
                // A brush can be a gradient, but the signal carries a single colour, so this one
                // stands for the theme's fill in BackgroundColor.
                bg = theme->PartGroup1.Cells.Fill.Color2;
                themed = theme->PartGroup1.Cells.Fill.brush(cell);
            }
            if (params.StateFlag)
                bg = style::selection();
            params.BackgroundColor = bg;
            emit m_control->DayCellDraw(params);
            // A selected cell keeps the selection colour whatever the signal's handler set.
            // Otherwise the theme's brush is used only while BackgroundColor is still bg; a
            // changed colour replaces it.
            if (params.StateFlag)
                p.fillRect(cell, style::selection());
            else if (themed.style() != Qt::NoBrush && params.BackgroundColor == bg)
                p.fillRect(cell, themed);
            else
                p.fillRect(cell, params.BackgroundColor);
            // Hour lines stronger than the lines inside the hour.
            const bool hourLine = minutes % 60 == 0;
            p.setPen(hourLine ? style::gridHour() : style::gridHalf());
            p.drawLine(cell.left(), top, cell.right(), top);
        }
        p.setPen(style::dayLine());
        p.drawLine(col.right(), g.gridTop, col.right(), height());
    }
}

void CalendarDayView::paintNowLine(QPainter &p, const Geometry &g) const
{
    // The current time across today's column, or across every day on show
    // (the options' time mark: 1 today, 2 every day, 0 none).
    const int marca = m_control->Options().DayViewCurrentTimeMarkFlags;
    // The value is a set of bits, so 3 marks every day just as 2 does. Today's line is drawn with
    // either bit.
    if (!(marca & 3))
        return;
    const QList<QDate> days = m_control->DaysShown();
    const QDateTime now = m_control->Now();
    // Not tested against the visible rows: when the time is scrolled out of sight, the clip set in
    // paintEvent() hides the line.
    const int y = g.grid.yForMinutes(now.time().hour() * 60 + now.time().minute());
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    for (int d = 0; d < days.size(); ++d) {
        const bool hoy = days[d] == now.date();
        if (!hoy && !(marca & 2))
            continue;
        const QRect col = g.columns[d];
        // Other days get a thinner, lighter line, and only today's has the dot at its left end.
        p.setPen(QPen(hoy ? style::nowLine() : style::nowLine().lighter(140), hoy ? 2 : 1));
        p.drawLine(col.left(), y, col.right() - 1, y);
        if (hoy) {
            p.setBrush(style::nowLine());
            p.setPen(Qt::NoPen);
            p.drawEllipse(QPoint(col.left() + 1, y), 4, 4);
        }
    }
    p.restore();
}

void CalendarDayView::paintTimeScale(QPainter &p, const Geometry &g) const
{
    const auto propia = [](int minutes) {
        return QPair<QString, QString>(QString::number(minutes / 60), QStringLiteral("00"));
    };
    // The calendar's own scale stands next to the columns; without a second zone it starts at x =
    // 0.
    paintScaleColumn(p, g, g.extraScaleWidth, g.scaleWidth - g.extraScaleWidth, propia);
    if (!g.extraScaleWidth)
        return;
    // The additional zone's clock at each hour of the calendar's own zone,
    // on the first day on show.
    const CalendarTimeZone &actual = m_control->CurrentTimeZone();
    const CalendarTimeZone &otra = m_control->ViewOptions().AdditionalTimeZone;
    // The anchor date stands in when no day is shown.
    const QDate dia = m_control->DaysShown().value(0, m_control->AnchorDate());
    const auto adicional = [&](int minutes) {
        // The wall clock here, in the fields of a UTC value, and the moment
        // it stands for (the offset is looked up twice to land on the right
        // side of a change of the clocks).
        const QDateTime pared = QDateTime(dia, QTime(0, 0), Qt::UTC).addSecs(qint64(minutes) * 60);
        // Take an offset of +1 h that becomes +2 h at 01:00 UTC. For 01:00 on the wall, the first
        // lookup at 01:00 UTC finds +2 h and gives 23:00 UTC. The second, at 23:00, finds +1 h and
        // gives the right moment, 00:00 UTC.
        QDateTime utc = pared.addSecs(-actual.offsetFromUtc(pared));
        utc = pared.addSecs(-actual.offsetFromUtc(utc));
        const QDateTime alla = otra.toLocal(utc);
        // The minutes come from the converted time, since zones can differ by part of an hour;
        // they are padded to two digits.
        return QPair<QString, QString>(QString::number(alla.time().hour()),
            QStringLiteral("%1").arg(alla.time().minute(), 2, 10, QLatin1Char('0')));
    };
    paintScaleColumn(p, g, 0, g.extraScaleWidth, adicional);
    p.setPen(style::dayLine());
    p.drawLine(g.extraScaleWidth - 1, g.gridTop, g.extraScaleWidth - 1, height());
}

void CalendarDayView::paintScaleLabels(QPainter &p, const Geometry &g) const
{
    const CalendarViewOptions &o = m_control->ViewOptions();
    QFont f = font();
    f.setPointSizeF(font().pointSizeF() * 0.8);
    p.save();
    p.setFont(f);
    p.setPen(style::mutedText());
    const QFontMetrics fm(f);
    const auto etiqueta = [&](int left, int width, const QString &texto) {
        // An empty label leaves its part of the corner blank.
        if (texto.isEmpty())
            return;
        // Sits at the foot of the corner, just above the grid, so each label is directly over its
        // own scale.
        const QRect r(left + 2, g.gridTop - fm.height() - 2, width - 4, fm.height());
        p.drawText(r, Qt::AlignHCenter | Qt::AlignBottom,
            fm.elidedText(texto, Qt::ElideRight, r.width()));
    };
    etiqueta(g.extraScaleWidth, g.scaleWidth - g.extraScaleWidth, o.TimeZoneLabel);
    if (g.extraScaleWidth)
        etiqueta(0, g.extraScaleWidth, o.AdditionalTimeZoneLabel);
    p.restore();
}

void CalendarDayView::paintScaleColumn(QPainter &p, const Geometry &g, int left, int width,
    const std::function<QPair<QString, QString>(int)> &hora) const
{
    const QRect scale(left, g.gridTop, width, height() - g.gridTop);
    CalendarThemeOffice2007 *theme = m_control->ThemeOffice2007();
    if (theme) {
        themePart(ThemePartTimeScaleHeader, 1);
        themePart(ThemePartTimeScaleCaption, 0);
    }
    p.fillRect(scale, theme ? theme->PartGroup1.Scale.Color : style::headerBackground());
    QFont big = font();
    big.setPointSizeF(font().pointSizeF() * 1.2);
    QFont small = font();
    small.setPointSizeF(font().pointSizeF() * 0.8);
    const QFontMetrics bfm(big);
    const QFontMetrics sfm(small);
    const int smallWidth = sfm.horizontalAdvance(QStringLiteral("00"));
    const int rows = g.grid.rowCount();
    for (int r = 0; r < rows; ++r) {
        const int minutes = r * g.grid.slotMinutes;
        const int top = g.grid.yForMinutes(minutes);
        // Tests the end of the hour rather than of the slot, with 40 pixels to spare, because an
        // hour's text can reach below its first row when slots are short.
        if (top > height() || g.grid.yForMinutes(minutes + 60) < g.gridTop - 40)
            continue;
        // Rows inside the hour draw nothing on the scale; with 30-minute slots that is every
        // second row.
        if (minutes % 60 == 0) {
            const int hour = minutes / 60;
            QColor line = style::gridHour();
            QColor hourColour = style::headerText();
            QColor minuteColour = style::mutedText();
            bool minutesShown = true;
            if (theme) {
                themePart(ThemePartTimeScaleRow,
                    QVariantMap { { QStringLiteral("Minutes"), minutes },
                        { QStringLiteral("index"), hour } });
                const auto &s = theme->PartGroup1.Scale;
                line = theme->DayView.TimeScale.LineColor;
                hourColour = theme->DayView.TimeScale.TimeTextBigBase.Color;
                minuteColour = s.Text2.Color;
                minutesShown = s.Flag;
                big.setBold(s.Text1.Font.bold());
                big.setItalic(theme->DayView.TimeScale.Caption.Font.italic());
                small.setBold(s.Text2.Font.bold());
            }
            p.setPen(line);
            p.drawLine(left + 6, top, left + width - 2, top);
            p.setFont(big);
            p.setPen(hourColour);
            const QPair<QString, QString> textos = hora(minutes);
            // The hour is right-aligned up to the space kept for two small digits, so the hours
            // line up whether or not the minutes are shown.
            const QRect hourRect(left, top + 2, width - smallWidth - 8, bfm.height());
            p.drawText(hourRect, Qt::AlignRight | Qt::AlignTop, textos.first);
            // Either the theme or the option can switch the minutes off; both must allow them.
            if (minutesShown && m_control->Options().DayViewTimeScaleShowMinutes) {
                p.setFont(small);
                p.setPen(minuteColour);
                p.drawText(
                    QRect(left + width - smallWidth - 7, top + 3, smallWidth + 2, sfm.height()),
                    Qt::AlignLeft | Qt::AlignTop, textos.second);
            }
        }
    }
    // The painter is shared with the steps that follow, so the large or small font must not stay
    // set.
    p.setFont(font());
}

void CalendarDayView::paintEvents(QPainter &p, const Geometry &g, const QList<Placed> &placed) const
{
    const QFontMetrics fm = fontMetrics();
    for (const Placed &pl : placed) {
        // Boxes scrolled out of sight are not drawn only to be clipped away.
        if (pl.allDay || !pl.rect.intersects(g.gridArea))
            continue;
        EventPaintOptions o;
        o.selected = isSelected(pl.event);
        // The week views follow the week settings; the day view has room.
        const CalendarViewOptions &opt = m_control->ViewOptions();
        const bool week = m_control->ViewType() != DayView;
        // The end time appears in the day view in any case, and in the other views through the
        // option or through bit 8 of the flags.
        const bool withEnd = !week || opt.WeekShowEndTime || (opt.TimeDisplayFlags & 8);
        o.timeText = withEnd ? timeRangeText(pl.event.StartDateTime, pl.event.EndDateTime)
                             : pl.event.StartDateTime.toString(QStringLiteral("HH:mm"));
        o.alwaysShowTime = week && (opt.TimeDisplayFlags & (4 | 8));
        // Compact means there is no room for two lines of text: with a line height of 16, a box
        // lower than 34 pixels.
        o.compact = pl.rect.height() < 2 * fm.height() + 2;
        // dressEvent() works on a copy, so the selection and label colour keep using the event as
        // it was placed.
        CalendarEvent shown = pl.event;
        dressEvent(shown, pl.day, o);
        paintEventBox(p, pl.rect, shown, m_control->Labels(), o);
        // Boxes of 20 pixels or less get no handles, which would cover much of them; their edges
        // can still be dragged, as HitTest() does not look at the height.
        if (o.selected && (pl.rect.height() > 20)) {
            // Handles on the edges that can be dragged.
            p.save();
            p.setPen(style::labelBorder(pl.event.LabelID, m_control->Labels()).darker(140));
            p.setBrush(Qt::white);
            const int cx = pl.rect.center().x();
            // The same flags as in HitTest(), so a handle appears only on an edge that can be
            // resized.
            if (pl.startsHere)
                p.drawRect(QRect(cx - 3, pl.rect.top() - 2, 6, 4));
            if (pl.endsHere)
                p.drawRect(QRect(cx - 3, pl.rect.bottom() - 2, 6, 4));
            p.restore();
        }
    }
}

} // namespace tarvisol::calendar
