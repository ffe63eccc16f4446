#pragma once

#include <QDateTime>

namespace prueba {

// A date and time written as "2026-03-05T09:00:00": the cases read as the
// moments they stand for.
inline QDateTime momento(const char *iso)
{
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate);
}

// The same to the minute, written "2026-03-05 09:00".
inline QDateTime dt(const char *texto)
{
    return QDateTime::fromString(QString::fromLatin1(texto), QStringLiteral("yyyy-MM-dd HH:mm"));
}

} // namespace prueba
