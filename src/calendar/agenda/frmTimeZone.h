#pragma once

#include "calendar/agenda/DialogoCalendario.h"
#include "platform/calendar/CalendarTimeZone.h"

#include <QDialog>

#include <memory>

namespace Ui {
class frmTimeZone;
}

namespace tarvisol::calendar {
class CalendarControl;
}

namespace tarvisol::agenda {

// "Zona horaria": the label of the calendar's own time zone, and a second
// zone the day view shows beside it, with its label and whether it keeps its
// daylight saving. OK writes them into the calendar; Cancel writes nothing.
class frmTimeZone : public QDialog
{
    Q_OBJECT

public:
    explicit frmTimeZone(calendar::CalendarControl *control, QWidget *parent = nullptr);
    ~frmTimeZone() override;

    calendar::CalendarControl *CalendarControl() const { return m_control; }

    static bool HasDaylightRule(const calendar::CalendarTimeZone &zona)
    {
        return zona.HasDaylightRule();
    }
    static bool IsDaylightAdjusted(const calendar::CalendarTimeZone &zona)
    {
        return zona.IsDaylightAdjusted();
    }

    void cmdOk_Click();

private:
    void chkShowAdditionalTimeZone_Click();
    void cmbTimeZone2_Click();

    std::unique_ptr<Ui::frmTimeZone> ui;
    CuentaDialogoModal m_cuenta;
    calendar::CalendarControl *m_control;
};

} // namespace tarvisol::agenda
