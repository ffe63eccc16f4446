/*
 * Works out which reminders are due, keeps them in a list and notifies listeners when that list
 * changes. The timer drives Check, which builds a fresh list from the data provider and compares
 * it with the old one by key, because the events are read anew each time. The same keys tie a
 * snoozed reminder to its next due time. Dismissing changes the stored event so that later checks
 * pass it over, while snoozing is remembered only in memory.
 */
#include "platform/calendar/CalendarReminders.h"

#include "platform/calendar/CalendarControl.h"
#include "platform/calendar/CalendarDataProvider.h"
#include "platform/calendar/CalendarRecurrence.h"

#include <QSet>
#include <QTimer>

#include <algorithm>

namespace tarvisol::calendar {

const QString CalendarReminders::PropiedadDesde = QStringLiteral("RecordatorioDesde");

namespace {

// A start of 10:00 with a lead of 15 minutes gives 09:45. A negative lead counts as 0, so nothing
// falls due after its event has started. Widening to 64 bits before multiplying keeps a long lead
// from overflowing.
QDateTime dueTime(const CalendarEvent &e)
{
    return e.StartDateTime.addSecs(-qint64(std::max(0, e.ReminderMinutesBeforeStart)) * 60);
}

} // namespace

CalendarReminders::CalendarReminders(CalendarControl *control)
    : QObject(control)
    , m_control(control)
    , m_timer(new QTimer(this))
{
    // The timer is set up here but runs only once Enable starts it.
    m_timer->setInterval(60 * 1000);
    connect(m_timer, &QTimer::timeout, this, &CalendarReminders::Check);
}

void CalendarReminders::setInterval(int ms)
{
    // A QTimer with interval 0 fires on every pass of the event loop, hence at least 1.
    m_timer->setInterval(std::max(1, ms));
}

// Asking for the state already in force does nothing and notifies nobody. Snoozed times survive
// switching off and on again.
void CalendarReminders::Enable(bool on)
{
    if (on == m_active)
        return;
    // Must be set before Check is called below, which returns at once while inactive.
    m_active = on;
    if (!on) {
        m_timer->stop();
        m_items.clear();
        emit Notify(RemindersMonitoringStopped, nullptr);
        return;
    }
    m_timer->start();
    // Sent before Check, so listeners hear of the start before any RemindersFire.
    emit Notify(RemindersMonitoringStarted, nullptr);
    Check();
}

QString CalendarReminders::key(const CalendarReminder &r) const
{
    // An occurrence is its series and its place in it; anything else its row.
    if (r.Event.RecurrenceState == EventRecurrence::Occurrence)
        return QStringLiteral("%1|%2")
            .arg(r.Event.EventID)
            .arg(r.Event.RExceptionStartTimeOrig.toString(Qt::ISODate));
    // Has no separator, so it can never equal the key of an occurrence.
    return QString::number(r.Event.EventID);
}

QList<CalendarReminder> CalendarReminders::dueReminders() const
{
    QList<CalendarReminder> due;
    CalendarDataProvider *provider = m_control->DataProvider();
    if (!provider)
        return due;
    // Read once, so that every event in this pass is judged against the same moment.
    const QDateTime now = m_control->Now();
    const auto add = [&](const CalendarEvent &e) {
        CalendarReminder r;
        r.Event = e;
        r.MinutesBeforeStart = std::max(0, e.ReminderMinutesBeforeStart);
        r.DueTime = dueTime(e);
        due.append(r);
    };
    for (const CalendarEvent &e : provider->GetUpcomingEvents(now, 0)) {
        if (e.RecurrenceState != EventRecurrence::Master) {
            if (e.IsReminder && dueTime(e) <= now)
                add(e);
            continue;
        }
        const auto pattern = provider->ReadRPattern(e.RecurrencePatternID);
        if (!pattern)
            continue;
        // Looks back one day at most; a later stored dismissal moves this forward. A missing or
        // unreadable property gives an invalid date and changes nothing.
        QDateTime since = now.addDays(-1);
        const QDateTime dismissedUpTo = QDateTime::fromString(
            e.CustomProperties.value(PropiedadDesde).toString(), Qt::ISODate);
        if (dismissedUpTo.isValid() && dismissedUpTo > since)
            since = dismissedUpTo;
        // An exception may remind earlier than its master, so the widest lead sets how far ahead
        // to look. With a master at 15 minutes and an exception at 60, the range ends 61 minutes
        // from now.
        int lead = std::max(0, e.ReminderMinutesBeforeStart);
        for (const CalendarEvent &x : pattern->Exceptions)
            lead = std::max(lead, x.ReminderMinutesBeforeStart);
        const QDateTime until = now.addSecs(qint64(lead) * 60 + 60);
        if (until <= since)
            continue;
        for (const CalendarEvent &o : occurrencesInRange(e, *pattern, since, until)) {
            // The range is only a first cut: each occurrence is tested again with its own lead,
            // which may be shorter than the widest one.
            if (o.IsReminder && o.StartDateTime >= since && dueTime(o) <= now)
                add(o);
        }
    }
    // A snoozed reminder waits for its time, then falls due again then.
    QList<CalendarReminder> shown;
    for (CalendarReminder &r : due) {
        const auto snoozed = m_snoozed.constFind(key(r));
        if (snoozed != m_snoozed.constEnd()) {
            if (*snoozed > now)
                continue;
            // From now on it sorts by the time it came back, not by its first due time. The entry
            // stays in m_snoozed until the reminder is dismissed or snoozed again.
            r.DueTime = *snoozed;
        }
        shown.append(r);
    }
    std::stable_sort(
        shown.begin(), shown.end(), [](const CalendarReminder &a, const CalendarReminder &b) {
            if (a.DueTime != b.DueTime)
                return a.DueTime < b.DueTime;
            return a.Event.StartDateTime < b.Event.StartDateTime;
        });
    return shown;
}

// With keys 5 and 7 listed before, finding only 7 sends ReminderDismissed, while finding 7 and 9
// sends just RemindersFire, as a new reminder outweighs one that went away.
void CalendarReminders::Check()
{
    if (!m_active)
        return;
    const QList<CalendarReminder> fresh = dueReminders();
    QSet<QString> before;
    for (const CalendarReminder &r : std::as_const(m_items))
        before.insert(key(r));
    QSet<QString> after;
    bool anyNew = false;
    for (const CalendarReminder &r : fresh) {
        after.insert(key(r));
        anyNew = anyNew || !before.contains(key(r));
    }
    const bool anyGone = before != after && !anyNew;
    // Replaced before notifying, so that listeners reading Items() see the new list.
    m_items = fresh;
    if (anyNew)
        emit Notify(RemindersFire, nullptr);
    else if (anyGone)
        emit Notify(ReminderDismissed, nullptr);
}

// Forgets the snooze first, whatever becomes of the store. False when there is no provider, the
// event is gone or the update fails.
bool CalendarReminders::dismissOne(const CalendarReminder &r)
{
    CalendarDataProvider *provider = m_control->DataProvider();
    if (!provider)
        return false;
    m_snoozed.remove(key(r));
    std::optional<CalendarEvent> stored = provider->ReadEvent(r.Event.EventID);
    if (!stored)
        return false;
    // An occurrence has no row of its own to switch off, so the mark goes on the series. One
    // second past the start is enough for dueReminders to leave it out: dismissing 09:00:00 stores
    // 09:00:01.
    if (r.Event.RecurrenceState == EventRecurrence::Occurrence) {
        // The series goes on reminding from the next occurrence on.
        stored->CustomProperties.set(
            PropiedadDesde, r.Event.StartDateTime.addSecs(1).toString(Qt::ISODate));
    } else {
        stored->IsReminder = false;
    }
    return provider->UpdateEvent(*stored);
}

void CalendarReminders::Dismiss(int index)
{
    if (index < 0 || index >= m_items.size())
        return;
    // Taken out as a copy, since the signal passes its address. That pointer is good only during
    // the notification; a listener that needs the reminder later must copy it.
    const CalendarReminder r = m_items.takeAt(index);
    dismissOne(r);
    emit Notify(ReminderDismissed, &r);
}

void CalendarReminders::DismissAll()
{
    // The list is emptied before the store is touched, and listeners get one notification for all
    // instead of one each.
    const QList<CalendarReminder> all = m_items;
    m_items.clear();
    for (const CalendarReminder &r : all)
        dismissOne(r);
    emit Notify(RemindersDismissedAll, nullptr);
}

// Snoozing the same reminder again replaces its earlier time. A request for 0 minutes, or fewer,
// waits 60 seconds.
void CalendarReminders::Snooze(int index, int minutes)
{
    if (index < 0 || index >= m_items.size())
        return;
    const CalendarReminder r = m_items.takeAt(index);
    // Never less than a minute: a reminder snoozed for nothing would fall due
    // again at once, for ever.
    m_snoozed.insert(key(r), m_control->Now().addSecs(qint64(std::max(1, minutes)) * 60));
    emit Notify(ReminderSnoozed, &r);
}

} // namespace tarvisol::calendar
