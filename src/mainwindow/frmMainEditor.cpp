// The event editor opened from the calendar tab.
#include "mainwindow/frmMain.h"
#include "ui_frmMain.h"

#include "calendar/agenda/frmEditEvent.h"
#include "platform/calendar/CalendarControl.h"
#include "platform/calendar/CalendarView.h"

using tarvisol::agenda::frmEditEvent;
using tarvisol::calendar::CalendarControl;

void frmMain::ConectaEditorEventos()
{
    // A double click on an event edits it; on free time it makes a new event
    // over the selection.
    connect(ui->CalendarControl, &CalendarControl::DblClick, this, [this] {
        CalendarControl *control = ui->CalendarControl;
        if (!control->DataProvider() || !control->ActiveView())
            return;
        const auto hit = control->ActiveView()->HitTest();
        frmEditEvent editor(control, this);
        if (hit.ViewEvent)
            editor.ModifyEvent(hit.ViewEvent->Event);
        else
            editor.NewEvent();
        editor.exec();
    });
}
