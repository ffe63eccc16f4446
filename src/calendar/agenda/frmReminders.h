#pragma once

#include <QDialog>

#include <functional>

#include <memory>

namespace Ui {
class frmReminders;
}
namespace tarvisol::calendar {
class CalendarControl;
struct CalendarEvent;
struct CalendarReminder;
} // namespace tarvisol::calendar

namespace tarvisol::agenda {

// "Recordatorio": the reminders the calendar control has due, one row each
// (the event's subject and the time until its start, or since it), to be
// dismissed one by one or all, postponed or opened. It keeps no list of its
// own: row i is the control's reminder i, and every change comes back as a
// notification of the control (OnReminders), after which an empty list
// closes the window.
class frmReminders : public QDialog
{
    Q_OBJECT

public:
    explicit frmReminders(calendar::CalendarControl *control, QWidget *owner = nullptr);
    ~frmReminders() override;

    // A notification of the control: 2 empties the list, 3 to 6 build it
    // anew; then an empty list closes (and deletes) the window.
    void OnReminders(int action, const calendar::CalendarReminder *reminder);
    void RefreshRemindersList();
    void UpdateReminderButtons();

    // Opens a reminder's event in the event editor, modally over this window;
    // tests replace it.
    std::function<void(const calendar::CalendarEvent &, QWidget *)> AbrirEvento;

    // True once the window unloaded itself (an empty list, or closed): it is
    // deleted soon and a new one is made to show reminders again.
    bool Descargado() const { return m_descargado; }

protected:
    void closeEvent(QCloseEvent *e) override;
    void reject() override;

private:
    void descarga();
    void btnDismiss_Click();
    void btnDismissAll_Click();
    void btnOpenItem_Click();
    void btnSnooze_Click();
    int filaElegida() const;

    std::unique_ptr<Ui::frmReminders> ui;
    calendar::CalendarControl *m_control;
    bool m_descargado = false;
};

} // namespace tarvisol::agenda
