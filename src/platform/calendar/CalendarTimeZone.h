#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

namespace tarvisol::calendar {

// A time zone as the calendar's time-zone settings use it: a zone of the
// system's time-zone data with the rules of the year it was read for, kept
// in the terms those settings speak (minutes west of UTC in standard time,
// the shift of daylight time, the months in which the clocks change).
struct CalendarTimeZone
{
    QByteArray Id; // the IANA name
    QString DisplayName; // "(UTC-03:00) America/Argentina/Buenos Aires"
    int Bias = 0; // minutes to add to local standard time to get UTC
    int StandardBias = 0; // added to Bias in standard time
    int DaylightBias = 0; // added to Bias in daylight time (-60 for one hour)
    int StandardMonth = 0; // month the clocks go back; 0 without daylight time
    int DaylightMonth = 0; // month the clocks go forward; 0 without daylight time

    bool isValid() const { return !Id.isEmpty(); }
    bool IsSameAs(const CalendarTimeZone &otra) const { return Id == otra.Id; }

    // The zone changes its clocks during the year.
    bool HasDaylightRule() const { return DaylightMonth != 0 && StandardMonth != 0; }
    // The zone's clocks still follow that change (biases not cleared).
    bool IsDaylightAdjusted() const { return DaylightBias != 0 || StandardBias != 0; }

    // Seconds ahead of UTC at the moment `utc`: the zone's own rules while it
    // keeps its daylight adjustment, its standard time all year otherwise.
    int offsetFromUtc(const QDateTime &utc) const;
    // The wall-clock time in this zone at `momento`, in date and time fields
    // of a UTC value.
    QDateTime toLocal(const QDateTime &momento) const;

    // The zone `id` with the rules of `year`; invalid when the system does
    // not know it.
    static CalendarTimeZone fromId(const QByteArray &id, int year);
    // The system's own zone.
    static CalendarTimeZone system(int year);
};

// Every zone the system knows, by standard offset and then by name.
QList<CalendarTimeZone> availableTimeZones(int year);

// "(UTC+hh:mm) " followed by the zone's name, its underscores as blanks.
QString timeZoneDisplayName(const QByteArray &id, int standardOffsetSeconds);

} // namespace tarvisol::calendar
