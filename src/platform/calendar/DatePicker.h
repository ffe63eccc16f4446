#pragma once

#include <QCalendarWidget>
#include <QPointer>

namespace tarvisol::calendar {

class CalendarControl;

// The month picker beside the calendar. Attached to a calendar control it
// marks the days the control shows, and a click on a day shows that day in
// the control's current view.
class DatePicker : public QCalendarWidget
{
    Q_OBJECT

public:
    explicit DatePicker(QWidget *parent = nullptr);

    void AttachToCalendarControl(CalendarControl *control);
    CalendarControl *AttachedControl() const { return m_control; }
    // Takes the days shown and the week settings from the control again.
    void Redraw();

protected:
    void paintCell(QPainter *painter, const QRect &rect, QDate date) const override;

private:
    QPointer<CalendarControl> m_control;
    bool m_syncing = false;
};

} // namespace tarvisol::calendar
