#pragma once

#include "platform/calendar/CalendarLayout.h"
#include "platform/calendar/CalendarView.h"

#include <functional>

class QScrollBar;

namespace tarvisol::calendar {

// The day, work-week and week views: a caption per day, a band of all-day and
// multi-day events, and a time grid with the time scale at the left that
// scrolls through the day.
class CalendarDayView : public CalendarView
{
    Q_OBJECT

public:
    explicit CalendarDayView(CalendarControl *control);

    HitTestInfo HitTest(const QPoint &pos) const override;
    using CalendarView::HitTest;

    // Scrolls the grid so that `time` is near the top.
    void ScrollToTime(const QTime &time);
    int ScrollPosition() const;
    // The time at the top of the visible grid.
    QTime TopTime() const;

    // Where things are, for tests and the host: the rect of a slot of a day
    // shown, and of an event (the first piece of it) in view coordinates;
    // invalid when not on view.
    QRect SlotRect(const QDate &day, const QTime &time) const;
    QRect EventRect(const CalendarEvent &event) const override;

    void refresh() override;

protected:
    QRect selectionRect() const override;
    QDateTime dragTimeAt(const QPoint &pos, bool *allDayArea) const override;
    bool dragChangesTime(bool allDayArea) const override { return !allDayArea; }
    bool rowsAreWeeks() const override { return false; }
    void ensureSelectionVisible() override;

    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    struct Placed
    {
        CalendarEvent event;
        QDate day;
        QRect rect;
        bool allDay = false;
        bool startsHere = true;
        bool endsHere = true;
    };
    struct Geometry
    {
        int headerHeight = 0;
        int allDayTop = 0;
        int allDayHeight = 0;
        int gridTop = 0; // first y of the visible time grid
        int scaleWidth = 0; // both time scales
        int extraScaleWidth = 0; // the additional time zone's scale, at the left
        int barHeight = 0;
        QVector<QRect> columns; // full-height rect of each day column
        layout::TimeGrid grid; // grid.top already holds the scroll offset
        QRect gridArea; // visible part of the time grid
    };

    Geometry geometry() const;
    int rowHeight() const;
    QList<Placed> placeEvents(const Geometry &g, const QList<CalendarEvent> &events) const;
    static bool inAllDayBand(const CalendarEvent &event);
    void updateScrollBar();

    void paintHeader(QPainter &p, const Geometry &g) const;
    void paintAllDayBand(QPainter &p, const Geometry &g, const QList<Placed> &placed) const;
    void paintGrid(QPainter &p, const Geometry &g) const;
    void paintTimeScale(QPainter &p, const Geometry &g) const;
    // One time scale from x = `left`, `width` wide; `hora` gives the hour
    // and minute texts for a row's minutes after midnight.
    void paintScaleColumn(QPainter &p, const Geometry &g, int left, int width,
        const std::function<QPair<QString, QString>(int)> &hora) const;
    // The labels of the time zones over their scales.
    void paintScaleLabels(QPainter &p, const Geometry &g) const;
    bool showsAdditionalZone() const;
    bool verticalScroll() const;
    void paintNowLine(QPainter &p, const Geometry &g) const;
    void paintEvents(QPainter &p, const Geometry &g, const QList<Placed> &placed) const;

    QScrollBar *m_scroll = nullptr;
    bool m_scrolledOnce = false;
};

} // namespace tarvisol::calendar
