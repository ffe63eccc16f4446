/*
 * Keeps a month grid and an attached calendar control in step. A click or activation hands the day
 * to the control's ShowDay; its ViewChanged signal leads back to Redraw, which copies the week
 * start and anchor date and repaints. With no control attached, the cells use the Office2007Theme
 * palette and the system date.
 */
#include "platform/calendar/DatePicker.h"

#include "platform/calendar/CalendarControl.h"
#include "platform/calendar/CalendarStyle.h"

#include <QPainter>

namespace tarvisol::calendar {

DatePicker::DatePicker(QWidget *parent)
    : QCalendarWidget(parent)
{
    setObjectName(QStringLiteral("DatePicker"));
    setGridVisible(false);
    setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);

    connect(this, &QCalendarWidget::clicked, this, [this](QDate day) {
        if (m_control && !m_syncing)
            m_control->ShowDay(day);
    });
    // Enter on a day arrives only here, not through clicked.
    connect(this, &QCalendarWidget::activated, this, [this](QDate day) {
        if (m_control && !m_syncing)
            m_control->ShowDay(day);
    });
}

void DatePicker::AttachToCalendarControl(CalendarControl *control)
{
    // Without this, a replaced control would still trigger Redraw, and attaching the same one
    // twice would connect it twice. Null detaches.
    if (m_control)
        disconnect(m_control, nullptr, this, nullptr);
    m_control = control;
    if (m_control)
        connect(m_control, &CalendarControl::ViewChanged, this, &DatePicker::Redraw);
    Redraw();
}

void DatePicker::Redraw()
{
    if (m_control) {
        // While set, both day handlers above pass nothing to the control.
        m_syncing = true;
        const int first = m_control->ViewOptions().qtFirstDayOfWeek();
        setFirstDayOfWeek(Qt::DayOfWeek(first));
        const QDate anchor = m_control->AnchorDate();
        // Selecting a date also turns the page to its month, so an unchanged anchor leaves the
        // page the user browsed to.
        if (anchor.isValid() && selectedDate() != anchor)
            setSelectedDate(anchor);
        m_syncing = false;
    }
    // The days shown can change while the anchor does not, so the cells are always repainted.
    updateCells();
}

void DatePicker::paintCell(QPainter *painter, const QRect &rect, QDate date) const
{
    const CalendarPalette colours
        = m_control ? m_control->Palette() : themePalette(Office2007Theme);
    const style::PaletteScope palette(colours);
    QCalendarWidget::paintCell(painter, rect, date);
    if (m_control && m_control->DaysShown().contains(date) && date != selectedDate()) {
        // The days the calendar shows, washed over whatever the cell drew.
        QColor wash = style::accent();
        // 45 of 255 is about 18% opacity, so the day number drawn beneath stays readable.
        wash.setAlpha(45);
        painter->fillRect(rect, wash);
    }
    if (date == (m_control ? m_control->Now().date() : QDate::currentDate())) {
        // Today keeps a ring, also when it is selected.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->setPen(QPen(style::accent(), 1.5));
        painter->setBrush(Qt::NoBrush);
        // A 40 by 24 cell at the origin gives d = 21 and centre (19, 11): the ring spans x 9 to 30
        // and y 1 to 22, leaving room for the pen's width.
        const qreal d = qMin(rect.width(), rect.height()) - 3;
        painter->drawEllipse(
            QRectF(rect.center().x() - d / 2 + 0.5, rect.center().y() - d / 2 + 0.5, d, d));
        painter->restore();
    }
}

} // namespace tarvisol::calendar
