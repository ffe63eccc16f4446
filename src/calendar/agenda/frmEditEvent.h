#pragma once

#include "calendar/agenda/EditorEvento.h"
#include "platform/calendar/CalendarEvent.h"
#include "platform/calendar/CalendarRecurrencePattern.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <optional>

class QLineEdit;

namespace Ui {
class frmEditEvent;
}

namespace tarvisol::db {
class ClsBaseDatos;
}

namespace tarvisol::calendar {
class CalendarControl;
}

namespace tarvisol::agenda {

// Calendar dialogs open modally; while this is above 0 the reminders wait.
extern int ModalFormsRunningCounter;

// The event editor: creates an event on the calendar's selection or changes
// an existing one, with its related account, maintenance code and voucher.
// OK hands the event to the calendar (which stores it through its data
// provider and reloads); Cancel stores nothing.
class frmEditEvent : public QDialog
{
    Q_OBJECT

public:
    // `base` is the session the related values and descriptions are read on
    // (ModGlobal::BaseDatos() when null).
    explicit frmEditEvent(calendar::CalendarControl *control, QWidget *parent = nullptr,
        db::ClsBaseDatos *base = nullptr);
    ~frmEditEvent() override;

    // A new event over the calendar's current selection.
    void NewEvent();
    // Editing an event of the calendar; an occurrence of a series becomes an
    // exception of it.
    void ModifyEvent(const calendar::CalendarEvent &evento);

    const calendar::CalendarEvent &Evento() const { return m_pEvent; }
    bool EsNuevo() const { return m_bNewEvent; }

    // The boxes as they stand, and back.
    CamposEvento Campos() const;
    void PonCampos(const CamposEvento &c);

    void UpdateControlsFromEvent();
    void UpdateEventFromControls();
    // The first date or time box that holds no date or time is told in
    // Spanish and takes the caret; false then.
    bool ValidateDates();
    void FillEndTimeCombo();
    void DatosCta();
    void DatosMant();

    // The recurrence editor: gets a copy of the event and its pattern (when
    // the editor holds one), gives back the event to go on with, its pattern
    // (nothing when it is not recurring) and whether the boxes must be
    // refilled from it. Defaults to the recurrence editor's window.
    std::function<void(calendar::CalendarEvent &maestro,
        std::optional<calendar::CalendarRecurrencePattern> &patron, bool &actualizarDesdeEvento)>
        EditaRecurrencia;
    // The pattern OK stores with the event, as the recurrence editor gave it;
    // nothing while the recurrence was not edited.
    const std::optional<calendar::CalendarRecurrencePattern> &Patron() const { return m_patron; }
    // The custom-properties dialog on the event (frmCustomEventProperties).
    std::function<void(calendar::CalendarEvent &evento)> EditaPropiedades;
    // The lookup of an F5: runs the SQL text and gives the picked code.
    // Defaults to the program's lookup window.
    std::function<QString(const QString &sql)> Consulta;

    // A read of the opening was given up with Abort: the editor closes and
    // stores nothing.
    bool Abandonado() const { return m_abandonado; }

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;
    void showEvent(QShowEvent *evento) override;

private:
    void cmdOk_Click();
    void btnRecurrence_Click();
    void btnMore_Click();
    void chkAllDayEvent_Click();
    void chkReminder_Click();
    void cmbLabel_Click();
    void consultaF5(QLineEdit *caja);
    // The checks OK makes before the event is handed to the calendar: an
    // end before the start, texts longer than their columns, a reminder that
    // is no time. False (with a message, the box focused) when one fails.
    bool ValidaEvento();
    db::ClsBaseDatos &base() const;
    // A read answered Abort: the edit is given up, nothing stored.
    void abandona();
    // Locks or frees the four related boxes.
    void bloqueaRelacionados(bool bloquea);

    std::unique_ptr<Ui::frmEditEvent> ui;
    calendar::CalendarControl *m_control;
    db::ClsBaseDatos *m_base;
    calendar::CalendarEvent m_pEvent;
    bool m_bNewEvent = true;
    // The event opened was an occurrence: OK stores it as a new exception
    // of its series, never over the series' master.
    bool m_deOcurrencia = false;
    std::optional<calendar::CalendarRecurrencePattern> m_patron;
    bool m_abandonado = false;
    // The stored links could not be read (the read was ignored): the boxes
    // show the event's own and OK never writes the boxes over the row.
    bool m_relacionadosSinLeer = false;
};

} // namespace tarvisol::agenda
