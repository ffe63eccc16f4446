#pragma once

#include <QByteArray>
#include <QDateTime>

#include <ctime>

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

// Sets the local time zone for the life of the object (TZ), then restores it.
class ZonaHoraria
{
public:
    explicit ZonaHoraria(const char *zona)
        : m_antes(qgetenv("TZ"))
        , m_habia(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", zona);
        tzset();
    }
    ~ZonaHoraria()
    {
        if (m_habia)
            qputenv("TZ", m_antes);
        else
            qunsetenv("TZ");
        tzset();
    }
    ZonaHoraria(const ZonaHoraria &) = delete;
    ZonaHoraria &operator=(const ZonaHoraria &) = delete;

private:
    QByteArray m_antes;
    bool m_habia;
};

} // namespace prueba
