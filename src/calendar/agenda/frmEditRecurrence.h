#pragma once

#include "calendar/agenda/EditorRecurrencia.h"
#include "platform/calendar/CalendarEvent.h"
#include "platform/calendar/CalendarRecurrencePattern.h"

#include <QDialog>

#include <memory>
#include <optional>

namespace Ui {
class frmEditRecurrence;
}

namespace tarvisol::calendar {
class CalendarControl;
}

namespace tarvisol::agenda {

// The recurrence editor: the time of the appointment, the recurrence pattern
// (daily, weekly, monthly or yearly) and its range, for one event; it can
// also take the recurrence away. It writes no rows: the caller stores the
// event and the pattern it hands back.
//
// The caller sets m_pMasterEvent (and m_pPattern when it holds the event's
// pattern), shows the window modally, then reads m_pMasterEvent,
// m_pPattern and m_bUpdateFromEvent, however the window was closed.
class frmEditRecurrence : public QDialog
{
    Q_OBJECT

public:
    // `control` gives the series of an occurrence (its data provider) and the
    // day the monthly and yearly lists start from (its selection); it may be
    // null.
    explicit frmEditRecurrence(calendar::CalendarControl *control, QWidget *parent = nullptr);
    ~frmEditRecurrence() override;

    // In: the event whose recurrence is given or changed. Out: the master
    // event, with the pattern in m_pPattern as OK stored it; after "Borrar
    // Repeticion" a single event; after Cancel the event as it came in (the
    // series' master for an occurrence or an exception).
    calendar::CalendarEvent m_pMasterEvent;
    // In: the pattern of a master when the caller holds it (else it is read
    // through the provider). Out: the pattern of m_pMasterEvent; nothing
    // when it is not recurring.
    std::optional<calendar::CalendarRecurrencePattern> m_pPattern;
    // Out: the event given was an occurrence or an exception and
    // m_pMasterEvent is now its series' master.
    bool m_bUpdateFromEvent = false;

    // Prepares the window for m_pMasterEvent; false (with a message) when the
    // series of an occurrence cannot be read, and the window is then not to
    // be shown. Showing the window loads it when this was not called.
    bool Load();

    // The boxes as they stand, and back.
    recurrencia::Campos Campos() const;
    void PonCampos(const recurrencia::Campos &c);

    void ShowRecurrencePage(int kind);
    void UpdateControlsFromPattern();
    void UpdatePatternFromControls();

    // Today, for the end date offered; tests fix it.
    QDate Hoy;

protected:
    void showEvent(QShowEvent *evento) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void FillMonthlyCombos();
    void FillYearlyCombos();
    // The start day of the calendar's selection, when there is one.
    std::optional<QDate> InicioSeleccion() const;
    void ponFin(recurrencia::FinRango fin);
    void recalculaFin();
    void btnOK_Click();
    void btnCancel_Click();
    void btnRemoveRecurrence_Click();

    std::unique_ptr<Ui::frmEditRecurrence> ui;
    calendar::CalendarControl *m_control;
    bool m_cargado = false;
    // The series' master and the pattern being edited (a working copy: Cancel
    // hands back the pattern as it was loaded), and whether the window made
    // the event recurring.
    calendar::CalendarEvent m_maestro;
    calendar::CalendarRecurrencePattern m_patron;
    std::optional<calendar::CalendarRecurrencePattern> m_patronCargado;
    bool m_nuevaRecurrencia = false;
};

} // namespace tarvisol::agenda
