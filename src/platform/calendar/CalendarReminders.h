#pragma once

#include "platform/calendar/CalendarEvent.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>

class QTimer;

namespace tarvisol::calendar {

class CalendarControl;

// What a reminders notification says (CalendarControl::RemindersNotify).
enum CalendarRemindersAction {
    RemindersMonitoringStarted = 1,
    RemindersMonitoringStopped = 2, // the list is empty now
    RemindersFire = 3, // new reminders are due
    ReminderSnoozed = 4,
    ReminderDismissed = 5, // also: reminders went away (their event changed)
    RemindersDismissedAll = 6,
};

// A reminder that is due: the event it announces (an occurrence of a series
// for a recurring one) and its lead time.
struct CalendarReminder
{
    CalendarEvent Event;
    int MinutesBeforeStart = 0;
    // When it fell due: the event's start less its lead time.
    QDateTime DueTime;
};

// The reminders of a calendar control: which reminders of the events of the
// agendas on show are due, asked of the data provider when switched on and
// then once a minute. A reminder stays in the list until it is dismissed
// (its event is then stored without reminder; for an occurrence of a series
// the series stops announcing the occurrences up to that one) or snoozed
// (it comes back after the time given, at least a minute). Occurrences of a
// series more than a day overdue are not announced.
class CalendarReminders : public QObject
{
    Q_OBJECT

public:
    explicit CalendarReminders(CalendarControl *control);

    // Switched off at first; switching it on asks for the due reminders at
    // once, switching it off empties the list.
    bool Active() const { return m_active; }
    void Enable(bool on);

    int Count() const { return int(m_items.size()); }
    const CalendarReminder &Item(int index) const { return m_items.at(index); }
    const QList<CalendarReminder> &Items() const { return m_items; }

    // Postpones the reminder at `index` by `minutes` (at least one).
    void Snooze(int index, int minutes);
    // Dismisses the reminder at `index`, or all of them.
    void Dismiss(int index);
    void DismissAll();

    // Asks the data provider now; raised by the timer while active.
    void Check();
    // Milliseconds between two checks while active (60 000 at first).
    void setInterval(int ms);

    // The custom property of a series' master that holds the first occurrence
    // start whose reminder is still wanted (set by dismissing an occurrence).
    static const QString PropiedadDesde;

signals:
    // Action as CalendarRemindersAction; `reminder` the one concerned, or
    // nullptr when the notification is about the whole list.
    void Notify(int action, const tarvisol::calendar::CalendarReminder *reminder);

private:
    QList<CalendarReminder> dueReminders() const;
    QString key(const CalendarReminder &r) const;
    bool dismissOne(const CalendarReminder &r);

    CalendarControl *m_control;
    QTimer *m_timer;
    bool m_active = false;
    QList<CalendarReminder> m_items;
    QHash<QString, QDateTime> m_snoozed; // reminder key -> when it is due again
};

} // namespace tarvisol::calendar
