#pragma once

#include "platform/calendar/CalendarView.h"

namespace tarvisol::calendar {

// The timeline view: the days on show side by side along one time axis, a
// caption per day at the top, and each event a bar from its start to its end
// in the first lane where it meets no other. The days are chosen and moved
// as in the week view; a drag moves an event by whole days.
class CalendarTimelineView : public CalendarView
{
    Q_OBJECT

public:
    explicit CalendarTimelineView(CalendarControl *control);

    HitTestInfo HitTest(const QPoint &pos) const override;
    using CalendarView::HitTest;

    // The column of a day shown and the bar of an event (its first piece),
    // in view coordinates; invalid when not on view.
    QRect DayRect(const QDate &day) const;
    QRect EventRect(const CalendarEvent &event) const override;

protected:
    QRect selectionRect() const override;
    QDateTime dragTimeAt(const QPoint &pos, bool *allDayArea) const override;
    bool dragChangesTime(bool) const override { return false; }
    bool rowsAreWeeks() const override { return false; }

    void paintEvent(QPaintEvent *e) override;

private:
    struct Placed
    {
        CalendarEvent event;
        QDate day; // the first day shown that the bar covers
        QRect rect;
        // Where the subject of a bar too short to hold it is written, after
        // the bar; empty when the bar holds it.
        QRect label;
    };
    struct Geometry
    {
        int headerHeight = 0;
        int laneHeight = 0;
        QVector<QRect> columns; // full-height rect of each day
    };
    Geometry geometry() const;
    QList<Placed> placeEvents(const Geometry &g) const;
    // The x of a moment on the axis of the days shown, clamped to them.
    int xAt(const Geometry &g, const QDateTime &moment) const;
};

namespace layout {

// The lanes of bars given as [left, right) pixel ranges, in order: each bar
// takes the first lane where it overlaps no bar placed before it.
QVector<int> timelineLanes(const QVector<QPair<int, int>> &bars);

} // namespace layout

} // namespace tarvisol::calendar
