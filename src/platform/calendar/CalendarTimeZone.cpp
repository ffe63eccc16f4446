/*
 * Turns zones of Qt's time-zone data into plain records of biases and change months for one year,
 * and converts UTC moments with them. fromId() does the reading; system() and availableTimeZones()
 * build on it and test isValid() for ids it could not read. toLocal() gets its shift from
 * offsetFromUtc(), which goes back to Qt's rules while a daylight bias is set and otherwise uses
 * the standard offset alone.
 */
#include "platform/calendar/CalendarTimeZone.h"

#include <QTimeZone>

#include <algorithm>

namespace tarvisol::calendar {

QString timeZoneDisplayName(const QByteArray &id, int standardOffsetSeconds)
{
    // The sign is written apart, so hours and minutes come from the absolute value: -12600 gives
    // 210 minutes and "(UTC-03:30) ".
    const int minutos = qAbs(standardOffsetSeconds) / 60;
    const QString desfase = QStringLiteral("(UTC%1%2:%3) ")
                                .arg(standardOffsetSeconds < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                                .arg(minutos / 60, 2, 10, QLatin1Char('0'))
                                .arg(minutos % 60, 2, 10, QLatin1Char('0'));
    return desfase + QString::fromUtf8(id).replace(QLatin1Char('_'), QLatin1Char(' '));
}

CalendarTimeZone CalendarTimeZone::fromId(const QByteArray &id, int year)
{
    CalendarTimeZone z;
    const QTimeZone tz(id);
    if (!tz.isValid())
        return z;
    const QDateTime desde(QDate(year, 1, 1), QTime(0, 0), Qt::UTC);
    const QDateTime hasta(QDate(year + 1, 1, 1), QTime(0, 0), Qt::UTC);
    const int estandar = tz.standardTimeOffset(desde);
    z.Id = id;
    z.Bias = -estandar / 60;
    z.DisplayName = timeZoneDisplayName(id, estandar);
    for (const QTimeZone::OffsetData &t : tz.transitions(desde, hasta)) {
        // The offset in force after the change dates it by the local calendar, whose month can
        // differ from UTC's.
        const int mes = t.atUtc.addSecs(t.offsetFromUtc).date().month();
        if (t.daylightTimeOffset > 0) {
            z.DaylightMonth = mes;
            z.DaylightBias = -t.daylightTimeOffset / 60;
        } else {
            z.StandardMonth = mes;
        }
    }
    return z;
}

CalendarTimeZone CalendarTimeZone::system(int year)
{
    CalendarTimeZone z = fromId(QTimeZone::systemTimeZoneId(), year);
    if (!z.isValid())
        z = fromId(QByteArrayLiteral("UTC"), year);
    return z;
}

int CalendarTimeZone::offsetFromUtc(const QDateTime &utc) const
{
    // The biases serve as a switch here: with both zero the zone keeps standard time all year.
    if (IsDaylightAdjusted()) {
        const QTimeZone tz(Id);
        if (tz.isValid())
            return tz.offsetFromUtc(utc);
    }
    return -Bias * 60;
}

QDateTime CalendarTimeZone::toLocal(const QDateTime &momento) const
{
    const QDateTime utc = momento.toUTC();
    // The fields carry the wall clock; UTC as their spec keeps every value
    // valid, also those the workstation's own zone skips.
    return utc.addSecs(offsetFromUtc(utc));
}

QList<CalendarTimeZone> availableTimeZones(int year)
{
    QList<CalendarTimeZone> zonas;
    for (const QByteArray &id : QTimeZone::availableTimeZoneIds()) {
        CalendarTimeZone z = CalendarTimeZone::fromId(id, year);
        if (z.isValid())
            zonas.append(z);
    }
    std::stable_sort(zonas.begin(), zonas.end(),
        [](const CalendarTimeZone &a, const CalendarTimeZone &b) {
            // Bias grows westwards: 180 (UTC-03:00) sorts before -60 (UTC+01:00).
            if (a.Bias != b.Bias)
                return a.Bias > b.Bias; // west first, as the offsets run from -12 to +14
            return a.Id < b.Id;
        });
    return zonas;
}

} // namespace tarvisol::calendar
