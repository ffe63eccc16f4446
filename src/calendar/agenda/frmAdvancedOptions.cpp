/*
 * Shows the calendar's advanced settings in a dialog and writes them back on OK. The settings live
 * in two places, the control's options and the agenda's own flags; the constructor copies both
 * into the widgets, and nothing changes in either until btnOK_Click runs. The control and the
 * agenda may each be null, and the settings of a missing one are skipped. marcaHora_Click keeps
 * the print box in step with the time-mark buttons, both while loading and while the user clicks.
 */
#include "calendar/agenda/frmAdvancedOptions.h"
#include "ui_frmAdvancedOptions.h"

#include "calendar/agenda/CalendarioAgenda.h"
#include "platform/calendar/CalendarControl.h"

namespace tarvisol::agenda {

using calendar::CalendarControlOptions;

frmAdvancedOptions::frmAdvancedOptions(
    calendar::CalendarControl *control, CalendarioAgenda *agenda, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , ui(std::make_unique<Ui::frmAdvancedOptions>())
    , m_control(control)
    , m_agenda(agenda)
{
    ui->setupUi(this);
    connect(ui->btnOK, &QPushButton::clicked, this, &frmAdvancedOptions::btnOK_Click);
    connect(ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // A change of choice can fire toggled twice, for the button going off and the one coming on.
    // The slot only reads the present state, so running it again does no harm.
    for (QRadioButton *o : { ui->optTimeMarkNone, ui->optTimeMarkForToday, ui->optTimeMarkAlways })
        connect(o, &QRadioButton::toggled, this, &frmAdvancedOptions::marcaHora_Click);

    if (m_control) {
        const CalendarControlOptions &o = m_control->Options();
        ui->chkEditSubject_ByMouseClick->setChecked(o.EnableInPlaceEditEventSubject_ByMouseClick);
        ui->chkEditSubject_AfterResize->setChecked(
            o.EnableInPlaceEditEventSubject_AfterEventResize);
        ui->chkEditSubject_ByF2->setChecked(o.EnableInPlaceEditEventSubject_ByF2);
        ui->chkEditSubject_ByTab->setChecked(o.EnableInPlaceEditEventSubject_ByTab);
        ui->chkInplaceCreateEvent->setChecked(o.EnableInPlaceCreateEvent);
        ui->chkUseOutlookFontGlyphs->setChecked(o.UseOutlookFontGlyphs);
        ui->chkShowMinutes->setChecked(o.DayViewTimeScaleShowMinutes);
    }
    if (m_agenda) {
        ui->chkDisableDragging_ForRecurrenceEvents->setChecked(
            m_agenda->DisableDragging_ForRecurrenceEvents);
        ui->chkDisableInPlaceCreateEvents_ForSaSu->setChecked(
            m_agenda->DisableInPlaceCreateEvents_ForSaSu);
        // The scroll state is read from the agenda's flags, not asked of the control; btnOK_Click
        // writes to both to keep them in step.
        ui->chkScrollingV_DayView->setChecked(m_agenda->EnableScrollV_DayView);
        ui->chkScrollingH_DayView->setChecked(m_agenda->EnableScrollH_DayView);
        ui->chkScrollingV_WeekView->setChecked(m_agenda->EnableScrollV_WeekView);
        ui->chkScrollingV_MonthView->setChecked(m_agenda->EnableScrollV_MonthView);
    }
    if (m_control) {
        ui->chkEnableReminders->setChecked(m_control->RemindersActive());
        const CalendarControlOptions &o = m_control->Options();
        ui->chkEnablePrevNextEventButtons->setChecked(o.EnableDayViewPrevNextEventButtons);
        // "Always" wins when both bits are set.
        const int marca = o.DayViewCurrentTimeMarkFlags;
        // The flags are bits: 1 marks today, 2 marks always, and 4 adds the mark to print. A value
        // of 6 therefore selects "always" and ticks the print box.
        if (marca & 1)
            ui->optTimeMarkForToday->setChecked(true);
        if (marca & 2)
            ui->optTimeMarkAlways->setChecked(true);
        // Reached with neither of the two bits set, even if the print bit is.
        if (!ui->optTimeMarkForToday->isChecked() && !ui->optTimeMarkAlways->isChecked())
            ui->optTimeMarkNone->setChecked(true);
        ui->chkTimeMarkPrint->setChecked(marca & 4);
    }
    // Called outright because setChecked emits nothing when a button already has that state, and
    // because without a control no button is set at all.
    marcaHora_Click();
    if (m_agenda)
        ui->chkUseBuiltInDialogs->setChecked(m_agenda->g_bUseBuiltInCalendarDialogs);
}

// Defined here, where the included ui header gives the full type that the unique_ptr has to
// delete.
frmAdvancedOptions::~frmAdvancedOptions() = default;

void frmAdvancedOptions::marcaHora_Click()
{
    ui->chkTimeMarkPrint->setEnabled(!ui->optTimeMarkNone->isChecked());
}

void frmAdvancedOptions::btnOK_Click()
{
    if (m_control) {
        // Starts from a copy of the present options, so those with no widget in this dialog keep
        // their values when the whole set is handed back.
        CalendarControlOptions o = m_control->Options();
        o.EnableInPlaceEditEventSubject_ByMouseClick = ui->chkEditSubject_ByMouseClick->isChecked();
        o.EnableInPlaceEditEventSubject_AfterEventResize
            = ui->chkEditSubject_AfterResize->isChecked();
        o.EnableInPlaceEditEventSubject_ByF2 = ui->chkEditSubject_ByF2->isChecked();
        o.EnableInPlaceEditEventSubject_ByTab = ui->chkEditSubject_ByTab->isChecked();
        o.EnableInPlaceCreateEvent = ui->chkInplaceCreateEvent->isChecked();
        o.UseOutlookFontGlyphs = ui->chkUseOutlookFontGlyphs->isChecked();
        o.DayViewTimeScaleShowMinutes = ui->chkShowMinutes->isChecked();
        o.EnableDayViewPrevNextEventButtons = ui->chkEnablePrevNextEventButtons->isChecked();
        int marca = 0;
        // "None" gives 0 whatever the print box holds, since a disabled box can still be ticked.
        // Otherwise today alone gives 1, and always with print gives 2 + 4 = 6.
        if (!ui->optTimeMarkNone->isChecked()) {
            marca = ui->optTimeMarkAlways->isChecked() ? 2 : 1;
            if (ui->chkTimeMarkPrint->isChecked())
                marca += 4;
        }
        o.DayViewCurrentTimeMarkFlags = marca;
        m_control->SetOptions(o);
    }

    // Read once, outside both null checks, because the agenda and the control each need the same
    // four values.
    bool dayV = ui->chkScrollingV_DayView->isChecked();
    bool dayH = ui->chkScrollingH_DayView->isChecked();
    bool weekV = ui->chkScrollingV_WeekView->isChecked();
    bool monthV = ui->chkScrollingV_MonthView->isChecked();
    if (m_agenda) {
        m_agenda->DisableDragging_ForRecurrenceEvents
            = ui->chkDisableDragging_ForRecurrenceEvents->isChecked();
        m_agenda->DisableInPlaceCreateEvents_ForSaSu
            = ui->chkDisableInPlaceCreateEvents_ForSaSu->isChecked();
        m_agenda->EnableScrollV_DayView = dayV;
        m_agenda->EnableScrollH_DayView = dayH;
        m_agenda->EnableScrollV_WeekView = weekV;
        m_agenda->EnableScrollV_MonthView = monthV;
    }
    if (m_control) {
        // Scrolling and reminders go through calls of their own, not through the options set
        // above.
        m_control->EnableScroll(calendar::DayView, Qt::Vertical, dayV);
        m_control->EnableScroll(calendar::DayView, Qt::Horizontal, dayH);
        m_control->EnableScroll(calendar::WeekView, Qt::Vertical, weekV);
        m_control->EnableScroll(calendar::MonthView, Qt::Vertical, monthV);
        m_control->EnableReminders(ui->chkEnableReminders->isChecked());
    }
    if (m_agenda) {
        // The old value is kept so that the callback runs only on a real change. The agenda's flag
        // already holds the new value by then, and the callback may be unset, so it is tested
        // before the call.
        const bool antes = m_agenda->g_bUseBuiltInCalendarDialogs;
        m_agenda->g_bUseBuiltInCalendarDialogs = ui->chkUseBuiltInDialogs->isChecked();
        if (antes != m_agenda->g_bUseBuiltInCalendarDialogs && CambiaDialogosPropios)
            CambiaDialogosPropios(m_agenda->g_bUseBuiltInCalendarDialogs);
    }
    // Comes after the options and scrolling are in place, so that the redraw shows them together.
    if (m_control)
        m_control->Redraw();
    accept();
}

} // namespace tarvisol::agenda
