#pragma once

#include "platform/calendar/CalendarView.h"

namespace tarvisol::calendar {

// The month view: a row of weekday names over whole weeks of day cells; each
// event is a bar across the days it covers, and a cell too full to show all
// its events says how many more it has.
class CalendarMonthView : public CalendarView
{
    Q_OBJECT

public:
    explicit CalendarMonthView(CalendarControl *control);

    HitTestInfo HitTest(const QPoint &pos) const override;
    using CalendarView::HitTest;

    // The cell of a day shown, and the bar of an event (its first piece), in
    // view coordinates; invalid when not on view.
    QRect CellRect(const QDate &day) const;
    QRect EventRect(const CalendarEvent &event) const override;
    // The "+N más" of a day whose cell cannot show all its events; invalid
    // when the cell shows them all.
    QRect MoreIndicatorRect(const QDate &day) const;

protected:
    QRect selectionRect() const override;
    QDateTime dragTimeAt(const QPoint &pos, bool *allDayArea) const override;
    bool dragChangesTime(bool) const override { return false; }
    bool rowsAreWeeks() const override { return true; }

    void paintEvent(QPaintEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;

private:
    struct Placed
    {
        CalendarEvent event;
        QDate day;
        QRect rect;
        QDate firstDay; // the days of its row the bar covers
        QDate lastDay;
    };
    struct Geometry
    {
        int headerHeight = 0;
        int dayNumberHeight = 0;
        int laneHeight = 0;
        int weeks = 0;
        QVector<QRect> cells;
    };
    Geometry geometry() const;
    int lanesInCell(const Geometry &g) const;
    // The bars that fit, and per day shown the number of events left out.
    QList<Placed> placeEvents(const Geometry &g, QVector<int> *hidden) const;
    // Where a cell says how many events it could not show.
    QRect moreRect(const Geometry &g, int cell) const;
};

} // namespace tarvisol::calendar
