#pragma once

#include "calendar/agenda/DialogoCalendario.h"

#include <QDialog>

#include <functional>
#include <memory>

namespace Ui {
class frmAdvancedOptions;
}

namespace tarvisol::calendar {
class CalendarControl;
}

namespace tarvisol::agenda {

class CalendarioAgenda;

// "Advanced Calendar Control options": the calendar's in-place editing, its
// glyphs, the minutes of the time scale, the previous and next buttons, the
// current-time mark, scrolling of the views and the reminders, with the main
// window's own switches (vetoes, built-in dialogs). It shows every value when
// it opens and writes them all on OK; Cancel writes nothing.
class frmAdvancedOptions : public QDialog
{
    Q_OBJECT

public:
    // `agenda` holds the main window's switches (may be null: they are then
    // left alone and the views keep scrolling as they do).
    frmAdvancedOptions(calendar::CalendarControl *control, CalendarioAgenda *agenda,
        QWidget *parent = nullptr);
    ~frmAdvancedOptions() override;

    calendar::CalendarControl *CalendarControl() const { return m_control; }

    // Told when OK changes "Use built-in calendar dialogs"; the new value.
    std::function<void(bool)> CambiaDialogosPropios;

    void btnOK_Click();

private:
    void marcaHora_Click();

    std::unique_ptr<Ui::frmAdvancedOptions> ui;
    CuentaDialogoModal m_cuenta;
    calendar::CalendarControl *m_control;
    CalendarioAgenda *m_agenda;
};

} // namespace tarvisol::agenda
