// The event editor opened from the calendar tab.
#include "mainwindow/frmMain.h"
#include "ui_frmMain.h"

#include "calendar/agenda/frmEditEvent.h"
#include "calendar/agenda/frmOccurrenceSeriesChooser.h"
#include "platform/calendar/CalendarControl.h"
#include "platform/calendar/CalendarView.h"

using tarvisol::agenda::frmEditEvent;
using tarvisol::calendar::CalendarControl;

void frmMain::ConectaEditorEventos()
{
    PreguntaOcurrencia = tarvisol::agenda::frmOccurrenceSeriesChooser::Pregunta(this);
    // A double click on an event opens it; on free time it makes a new event
    // over the selection.
    connect(ui->CalendarControl, &CalendarControl::DblClick, this, [this] {
        CalendarControl *control = ui->CalendarControl;
        if (!control->DataProvider() || !control->ActiveView())
            return;
        const auto hit = control->ActiveView()->HitTest();
        if (hit.ViewEvent) {
            tarvisol::calendar::CalendarEvent e = hit.ViewEvent->Event;
            AbrirEvento(e);
            return;
        }
        frmEditEvent editor(control, this);
        editor.NewEvent();
        editor.exec();
    });
}

void frmMain::AbrirEvento(tarvisol::calendar::CalendarEvent &E)
{
    CalendarControl *control = ui->CalendarControl;
    const auto abrir
        = tarvisol::agenda::EventoAAbrir(E, control->DataProvider(), PreguntaOcurrencia);
    if (!abrir)
        return;
    frmEditEvent editor(control, this);
    editor.ModifyEvent(*abrir);
    editor.exec();
    E = editor.Evento();
}
