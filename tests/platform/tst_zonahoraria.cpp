/*
 * Checks that FijaZonaHorariaDelSistema points TZ at the machine's zone file when it is unset,
 * without shifting local times, and leaves a zone already set alone. Both tests change the
 * process's environment, so init saves TZ and cleanup puts it back.
 */
#include "platform/core/ZonaHoraria.h"

#include <QDateTime>
#include <QFileInfo>
#include <QTimeZone>
#include <QtTest>

#include <ctime>

using tarvisol::FijaZonaHorariaDelSistema;

class TstZonaHoraria : public QObject
{
    Q_OBJECT

private slots:
    // The flag is kept apart because qgetenv gives an empty array both for an unset TZ and for an
    // empty one.
    void init() { m_tz = qgetenv("TZ"); m_tenia = qEnvironmentVariableIsSet("TZ"); }
    void cleanup()
    {
        if (m_tenia)
            qputenv("TZ", m_tz);
        else
            qunsetenv("TZ");
        // The C library keeps the zone it last read until tzset runs.
        tzset();
    }
    void sinTzQuedaLaZonaDelSistema();
    void tzDelUsuarioSeRespeta();

private:
    QByteArray m_tz;
    bool m_tenia = false;
};

// Without TZ the machine's zone stays the zone of every conversion, for Qt
// and for the C library, in summer and in winter.
void TstZonaHoraria::sinTzQuedaLaZonaDelSistema()
{
    if (!QFileInfo::exists(QStringLiteral("/etc/localtime")))
        QSKIP("Esta máquina no tiene /etc/localtime");
    qunsetenv("TZ");
    tzset();
    const QByteArray zona = QTimeZone::systemTimeZoneId();
    const QDateTime enero(QDate(2026, 1, 15), QTime(12, 0));
    const QDateTime julio(QDate(2026, 7, 15), QTime(12, 0));
    // Taken before the call, as the reference for the conversions after it.
    const qint64 eneroUtc = enero.toMSecsSinceEpoch(), julioUtc = julio.toMSecsSinceEpoch();

    FijaZonaHorariaDelSistema();
    tzset();
    QCOMPARE(qgetenv("TZ"), QByteArray(":/etc/localtime"));
    QCOMPARE(QTimeZone::systemTimeZoneId(), zona);
    // Dates built anew, so that they are converted under the new TZ.
    QCOMPARE(QDateTime(QDate(2026, 1, 15), QTime(12, 0)).toMSecsSinceEpoch(), eneroUtc);
    QCOMPARE(QDateTime(QDate(2026, 7, 15), QTime(12, 0)).toMSecsSinceEpoch(), julioUtc);
}

// A zone the user chose in TZ is his.
void TstZonaHoraria::tzDelUsuarioSeRespeta()
{
    qputenv("TZ", "America/Argentina/Cordoba");
    FijaZonaHorariaDelSistema();
    QCOMPARE(qgetenv("TZ"), QByteArray("America/Argentina/Cordoba"));
}

QTEST_GUILESS_MAIN(TstZonaHoraria)
#include "tst_zonahoraria.moc"
