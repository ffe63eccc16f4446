#pragma once

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace tarvisol::calendar {

// Where an event stands in a recurring series. The numbers are the ones stored
// in CalendarEvents.RecurrenceState.
enum class EventRecurrence {
    NotRecurring = 0, // an ordinary event
    Master = 1, // the event that owns a recurrence pattern
    Occurrence = 2, // made from a master and its pattern; never stored
    Exception = 3 // a changed or deleted occurrence, stored with its pattern's id
};

// Named values the user attaches to an event ("Propiedades Personalizadas"),
// kept with the row as XML text. Names are compared without regard to case.
class CalendarCustomProperties
{
public:
    void set(const QString &name, const QVariant &value);
    QVariant value(const QString &name) const;
    bool contains(const QString &name) const;
    void remove(const QString &name);
    void clear() { m_values.clear(); }
    bool isEmpty() const { return m_values.isEmpty(); }
    int count() const { return m_values.size(); }
    // The names in the order they were first set.
    QStringList names() const;

    // The properties as the XML text of CustomPropertiesXMLData; empty when
    // there are none.
    QString saveToText() const;
    // Replaces the properties with those of a saved text. An empty or
    // unreadable text leaves no properties and returns false only when the
    // text was not empty.
    bool loadFromText(const QString &text);

    bool operator==(const CalendarCustomProperties &o) const;
    bool operator!=(const CalendarCustomProperties &o) const { return !(*this == o); }

private:
    QList<QPair<QString, QVariant>> m_values;
};

// The numbers of the icons drawn on an event (-1 reminder, -2 occurrence,
// -3 exception, -5 private, 1..6 from the icon strip), kept as the text of
// CustomIconsIDs: the numbers separated by commas.
class CalendarCustomIcons : public QList<int>
{
public:
    using QList<int>::QList;
    QString saveToText() const;
    // Unreadable items are skipped.
    void loadFromText(const QString &text);
};

// One calendar event: a row of CalendarEvents, or an occurrence made from a
// master and its pattern. One member per column; the member names are the
// column names.
//
// The links to a customer account, a maintenance plan and a voucher (Cuenta,
// Mantenimiento, TC, IdComprobante) belong to the event itself, so that
// whatever writes the event (the editor, a drag with the mouse, an import)
// writes the event's own links and nothing left over from another read.
struct CalendarEvent
{
    int EventID = 0; // assigned by the database; 0 for an event not yet stored
    QString Subject;
    QString Location;
    QString Body;
    bool IsMeeting = false;
    bool IsPrivate = false;
    int LabelID = 0;
    int BusyStatus = 0;
    int ImportanceLevel = 0;
    QDateTime StartDateTime;
    QDateTime EndDateTime;
    bool IsAllDayEvent = false;
    bool IsReminder = false;
    int ReminderMinutesBeforeStart = 0;
    QString RemainderSoundFile;
    EventRecurrence RecurrenceState = EventRecurrence::NotRecurring;
    // The pattern of a master, an occurrence or an exception; 0 otherwise.
    int RecurrencePatternID = 0;
    // For an occurrence or an exception: the start and end the pattern gives
    // the occurrence (an exception keeps them to know which one it replaces).
    QDateTime RExceptionStartTimeOrig;
    QDateTime RExceptionEndTimeOrig;
    // An exception that stands for a deleted occurrence.
    bool ISRecurrenceExceptionDeleted = false;
    CalendarCustomProperties CustomProperties; // CustomPropertiesXMLData
    CalendarCustomIcons CustomIcons; // CustomIconsIDs
    int ScheduleID = 0;

    // The program's own columns.
    QString Cuenta; // customer account code
    QString Mantenimiento; // maintenance-plan code (stored at width 25)
    QString TC; // voucher type: "OT" work order, "NVDD" notice, ...
    QString IdComprobante; // voucher number, 13 characters
    QString NombreAgenda; // a user's name, or "QUILLON" for the group agenda

    bool isRecurring() const { return RecurrenceState != EventRecurrence::NotRecurring; }
    // Minutes between start and end (never negative).
    int durationMinutes() const;
    // Turns an occurrence into an exception of its series. The original times
    // it replaces are kept when set (occurrences carry them), else taken from
    // the event's present start and end.
    void MakeException();
    // True when the event's day span [start day, end day] contains `day`;
    // an event ending exactly at midnight also touches its last day.
    bool touchesDay(const QDate &day) const;

    bool operator==(const CalendarEvent &o) const;
    bool operator!=(const CalendarEvent &o) const { return !(*this == o); }
};

} // namespace tarvisol::calendar
