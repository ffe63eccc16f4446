/*
 * Gives an event's values their behaviour: name lookup and text round trips for custom properties
 * and icons, plus the event's own comparison and time helpers. Lookup, change and removal of a
 * property go through one search that ignores case, so two spellings share an entry. Saving marks
 * a value that is not text with its type name, and loading uses that mark to convert the text
 * back. Event equality builds on property equality, so changing how properties compare also
 * changes when two events count as equal.
 */
#include "platform/calendar/CalendarEvent.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace tarvisol::calendar {

namespace {
int indexOf(const QList<QPair<QString, QVariant>> &values, const QString &name)
{
    for (int i = 0; i < values.size(); ++i) {
        if (values.at(i).first.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}
} // namespace

// Replacing keeps the entry's place and its first spelling: after "Color" = 1, setting "COLOR" = 2
// leaves one entry, "Color" = 2.
void CalendarCustomProperties::set(const QString &name, const QVariant &value)
{
    const int i = indexOf(m_values, name);
    if (i >= 0)
        m_values[i].second = value;
    else
        m_values.append({ name, value });
}

// A missing name gives an invalid QVariant, the same as a stored invalid value; contains() tells
// the two apart.
QVariant CalendarCustomProperties::value(const QString &name) const
{
    const int i = indexOf(m_values, name);
    return i >= 0 ? m_values.at(i).second : QVariant();
}

bool CalendarCustomProperties::contains(const QString &name) const
{
    return indexOf(m_values, name) >= 0;
}

void CalendarCustomProperties::remove(const QString &name)
{
    const int i = indexOf(m_values, name);
    if (i >= 0)
        m_values.removeAt(i);
}

QStringList CalendarCustomProperties::names() const
{
    QStringList r;
    for (const auto &p : m_values)
        r.append(p.first);
    return r;
}

// <Calendar><CustomProperties><CustomProperty Name=".." Value=".." .../>
// Values are kept as text; a value that was not text keeps its type name so
// that numbers and dates come back as what they were.
QString CalendarCustomProperties::saveToText() const
{
    if (m_values.isEmpty())
        return {};
    QString text;
    QXmlStreamWriter w(&text);
    w.writeStartElement(QStringLiteral("CustomProperties"));
    for (const auto &p : m_values) {
        w.writeStartElement(QStringLiteral("CustomProperty"));
        w.writeAttribute(QStringLiteral("Name"), p.first);
        QVariant v = p.second;
        const int tipo = v.metaType().id();
        // An invalid value has no type to name, so it goes out unmarked and loads as an empty
        // text.
        if (tipo != QMetaType::QString && v.isValid())
            w.writeAttribute(QStringLiteral("Type"), QString::fromLatin1(v.metaType().name()));
        // Dates need the same explicit format here and in loadFromText, or they would not be read
        // back.
        if (tipo == QMetaType::QDateTime)
            w.writeAttribute(QStringLiteral("Value"), v.toDateTime().toString(Qt::ISODate));
        else
            w.writeAttribute(QStringLiteral("Value"), v.toString());
        w.writeEndElement();
    }
    w.writeEndElement();
    return text;
}

bool CalendarCustomProperties::loadFromText(const QString &text)
{
    m_values.clear();
    if (text.trimmed().isEmpty())
        return true;
    QXmlStreamReader r(text);
    // Entries gather in a separate list, so a text that breaks halfway leaves the properties empty
    // instead of half loaded.
    QList<QPair<QString, QVariant>> leidos;
    while (!r.atEnd()) {
        if (r.readNext() != QXmlStreamReader::StartElement
            || r.name() != QLatin1String("CustomProperty"))
            continue;
        const auto attrs = r.attributes();
        const QString name = attrs.value(QLatin1String("Name")).toString();
        QVariant v = attrs.value(QLatin1String("Value")).toString();
        const QString tipo = attrs.value(QLatin1String("Type")).toString();
        if (!tipo.isEmpty()) {
            const QMetaType mt = QMetaType::fromName(tipo.toLatin1());
            if (mt.id() == QMetaType::QDateTime)
                v = QDateTime::fromString(v.toString(), Qt::ISODate);
            else if (mt.isValid() && v.canConvert(mt))
                v.convert(mt);
        }
        if (!name.isEmpty())
            leidos.append({ name, v });
    }
    if (r.hasError())
        return false;
    m_values = leidos;
    return true;
}

// Order does not matter, and values are compared as text: the number 5 equals the text "5", so a
// change of type alone goes unnoticed.
bool CalendarCustomProperties::operator==(const CalendarCustomProperties &o) const
{
    if (m_values.size() != o.m_values.size())
        return false;
    for (const auto &p : m_values) {
        if (!o.contains(p.first) || o.value(p.first).toString() != p.second.toString())
            return false;
    }
    return true;
}

QString CalendarCustomIcons::saveToText() const
{
    QStringList parts;
    for (int id : *this)
        parts.append(QString::number(id));
    return parts.join(QLatin1Char(','));
}

// Replaces the present icons. "-1, 4,x,,6" gives -1, 4 and 6: spaces are trimmed, and "x" and the
// empty item are dropped.
void CalendarCustomIcons::loadFromText(const QString &text)
{
    clear();
    const QStringList parts = text.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString &p : parts) {
        bool ok = false;
        const int id = p.trimmed().toInt(&ok);
        if (ok)
            append(id);
    }
}

int CalendarEvent::durationMinutes() const
{
    if (!StartDateTime.isValid() || !EndDateTime.isValid())
        return 0;
    // Whole minutes, rounded down: 90 seconds count as 1. An end before the start gives 0.
    return int(qMax<qint64>(0, StartDateTime.secsTo(EndDateTime) / 60));
}

void CalendarEvent::MakeException()
{
    // An occurrence made by the expansion already knows the times it stands
    // for; the user may have moved it since.
    if (!RExceptionStartTimeOrig.isValid()) {
        // An event without original times must get here before its start or end is changed,
        // because the present values become the record of which occurrence it replaces.
        RExceptionStartTimeOrig = StartDateTime;
        RExceptionEndTimeOrig = EndDateTime;
    }
    RecurrenceState = EventRecurrence::Exception;
}

// Compares dates alone, with both ends included. The bars of the layout code differ: barDates
// leaves out the day of an end at midnight.
bool CalendarEvent::touchesDay(const QDate &day) const
{
    return StartDateTime.date() <= day && EndDateTime.date() >= day;
}

bool CalendarEvent::operator==(const CalendarEvent &o) const
{
    return EventID == o.EventID && Subject == o.Subject && Location == o.Location && Body == o.Body
        && IsMeeting == o.IsMeeting && IsPrivate == o.IsPrivate && LabelID == o.LabelID
        && BusyStatus == o.BusyStatus && ImportanceLevel == o.ImportanceLevel
        && StartDateTime == o.StartDateTime && EndDateTime == o.EndDateTime
        && IsAllDayEvent == o.IsAllDayEvent && IsReminder == o.IsReminder
        && ReminderMinutesBeforeStart == o.ReminderMinutesBeforeStart
        && RemainderSoundFile == o.RemainderSoundFile && RecurrenceState == o.RecurrenceState
        && RecurrencePatternID == o.RecurrencePatternID
        && RExceptionStartTimeOrig == o.RExceptionStartTimeOrig
        && RExceptionEndTimeOrig == o.RExceptionEndTimeOrig
        && ISRecurrenceExceptionDeleted == o.ISRecurrenceExceptionDeleted
        && CustomProperties == o.CustomProperties && CustomIcons == o.CustomIcons
        && ScheduleID == o.ScheduleID && Cuenta == o.Cuenta && Mantenimiento == o.Mantenimiento
        && TC == o.TC && IdComprobante == o.IdComprobante && NombreAgenda == o.NombreAgenda;
}

} // namespace tarvisol::calendar
