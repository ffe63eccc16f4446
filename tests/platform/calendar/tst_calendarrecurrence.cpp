#include "platform/calendar/CalendarRecurrence.h"

#include <QtTest>

using namespace tarvisol::calendar;

namespace {

QDate fecha(const char *iso)
{
    return QDate::fromString(QString::fromLatin1(iso), Qt::ISODate);
}

QDateTime momento(const char *iso)
{
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate);
}

CalendarRecurrencePattern patron(RecurrenceType tipo, const char *inicio)
{
    CalendarRecurrencePattern p;
    p.RecurrencePatternID = 7;
    p.MasterEventID = 3;
    p.EventStartTime = QTime(10, 0);
    p.EventDuration = 60;
    p.PatternStartDate = fecha(inicio);
    p.Options.Type = tipo;
    p.setEndMethod(PatternEnd::NoEnd);
    return p;
}

CalendarEvent maestro(const CalendarRecurrencePattern &p)
{
    CalendarEvent m;
    m.EventID = p.MasterEventID;
    m.Subject = QStringLiteral("Visita");
    m.StartDateTime = QDateTime(p.PatternStartDate, p.EventStartTime);
    m.EndDateTime = m.StartDateTime.addSecs(p.EventDuration * 60);
    m.RecurrenceState = EventRecurrence::Master;
    m.RecurrencePatternID = p.RecurrencePatternID;
    m.TC = QStringLiteral("OT");
    return m;
}

QStringList dias(const QList<CalendarEvent> &eventos)
{
    QStringList r;
    for (const CalendarEvent &e : eventos)
        r.append(e.StartDateTime.toString(QStringLiteral("yyyy-MM-dd hh:mm")));
    return r;
}

QStringList dias(const QList<QDate> &fechas)
{
    QStringList r;
    for (const QDate &d : fechas)
        r.append(d.toString(Qt::ISODate));
    return r;
}

} // namespace

Q_DECLARE_METATYPE(CalendarRecurrencePattern)

class TstCalendarRecurrence : public QObject
{
    Q_OBJECT

private slots:
    void fechasDelPatron_data();
    void fechasDelPatron();
    void excepcionesReemplazanYBorran();
    void ocurrenciaQueCruzaElInicioDelRango();
    void ocurrenciaLlevaLosDatosDelMaestro();
};

// Every recurrence type and end method gives the dates a user would expect.
void TstCalendarRecurrence::fechasDelPatron_data()
{
    QTest::addColumn<CalendarRecurrencePattern>("p");
    QTest::addColumn<QDate>("hasta");
    QTest::addColumn<QStringList>("esperadas");

    auto p = patron(RecurrenceType::Daily, "2026-03-02");
    p.Options.daily.DayInterval = 3;
    QTest::newRow("cada 3 dias") << p << fecha("2026-03-12")
                                 << QStringList { "2026-03-02", "2026-03-05", "2026-03-08",
                                        "2026-03-11" };

    p = patron(RecurrenceType::Daily, "2026-03-06"); // a Friday
    p.Options.daily.EveryWorkDay = true;
    QTest::newRow("cada dia laboral")
        << p << fecha("2026-03-10") << QStringList { "2026-03-06", "2026-03-09", "2026-03-10" };

    p = patron(RecurrenceType::Daily, "2026-03-02");
    p.Options.daily.DayInterval = 0;
    QTest::newRow("intervalo 0 es cada dia")
        << p << fecha("2026-03-03") << QStringList { "2026-03-02", "2026-03-03" };

    p = patron(RecurrenceType::Weekly, "2026-03-04"); // a Wednesday
    p.Options.weekly.WeekInterval = 2;
    p.Options.weekly.DayOfWeekMask = DayMask::Monday | DayMask::Wednesday;
    QTest::newRow("cada 2 semanas lunes y miercoles")
        << p << fecha("2026-03-31")
        << QStringList { "2026-03-04", "2026-03-16", "2026-03-18", "2026-03-30" };

    p = patron(RecurrenceType::Weekly, "2026-03-01"); // a Sunday
    p.Options.weekly.DayOfWeekMask = DayMask::Sunday | DayMask::Saturday;
    QTest::newRow("fin de semana cada semana")
        << p << fecha("2026-03-15")
        << QStringList { "2026-03-01", "2026-03-07", "2026-03-08", "2026-03-14", "2026-03-15" };

    p = patron(RecurrenceType::MonthlyDay, "2026-01-01");
    p.Options.monthlyDay.DayOfMonth = 31;
    QTest::newRow("dia 31 cae en el ultimo dia de meses cortos")
        << p << fecha("2026-04-30")
        << QStringList { "2026-01-31", "2026-02-28", "2026-03-31", "2026-04-30" };

    p = patron(RecurrenceType::MonthlyDay, "2026-01-15");
    p.Options.monthlyDay.DayOfMonth = 10;
    p.Options.monthlyDay.MonthInterval = 2;
    QTest::newRow("dia 10 cada 2 meses, no antes del inicio")
        << p << fecha("2026-07-31") << QStringList { "2026-03-10", "2026-05-10", "2026-07-10" };

    p = patron(RecurrenceType::MonthlyNth, "2026-01-01");
    p.Options.monthlyNth.WhichDay = 2;
    p.Options.monthlyNth.DayMask = DayMask::Tuesday;
    QTest::newRow("segundo martes")
        << p << fecha("2026-03-31") << QStringList { "2026-01-13", "2026-02-10", "2026-03-10" };

    p = patron(RecurrenceType::MonthlyNth, "2026-01-01");
    p.Options.monthlyNth.WhichDay = OrdinalLast;
    p.Options.monthlyNth.DayMask = DayMask::WorkDay;
    QTest::newRow("ultimo dia laborable")
        << p << fecha("2026-05-31")
        << QStringList { "2026-01-30", "2026-02-27", "2026-03-31", "2026-04-30", "2026-05-29" };

    p = patron(RecurrenceType::MonthlyNth, "2026-01-01");
    p.Options.monthlyNth.WhichDay = 1;
    p.Options.monthlyNth.DayMask = DayMask::WeekendDay;
    p.Options.monthlyNth.MonthInterval = 3;
    QTest::newRow("primer dia de fin de semana cada 3 meses")
        << p << fecha("2026-12-31")
        << QStringList { "2026-01-03", "2026-04-04", "2026-07-04", "2026-10-03" };

    p = patron(RecurrenceType::MonthlyNth, "2026-01-01");
    p.Options.monthlyNth.WhichDay = 3;
    p.Options.monthlyNth.DayMask = DayMask::AnyDay;
    QTest::newRow("tercer dia de cada mes")
        << p << fecha("2026-02-28") << QStringList { "2026-01-03", "2026-02-03" };

    p = patron(RecurrenceType::YearlyDay, "2024-01-01");
    p.Options.yearlyDay.MonthOfYear = 2;
    p.Options.yearlyDay.DayOfMonth = 29;
    QTest::newRow("29 de febrero en anios no bisiestos")
        << p << fecha("2026-12-31") << QStringList { "2024-02-29", "2025-02-28", "2026-02-28" };

    p = patron(RecurrenceType::YearlyNth, "2025-01-01");
    p.Options.yearlyNth.WhichDay = 4;
    p.Options.yearlyNth.DayMask = DayMask::Thursday;
    p.Options.yearlyNth.MonthOfYear = 11;
    QTest::newRow("cuarto jueves de noviembre")
        << p << fecha("2026-12-31") << QStringList { "2025-11-27", "2026-11-26" };

    p = patron(RecurrenceType::Daily, "2026-03-02");
    p.setEndMethod(PatternEnd::AfterOccurrences);
    p.PatternEndAfterOccurrences = 3;
    QTest::newRow("termina despues de 3")
        << p << fecha("2026-12-31") << QStringList { "2026-03-02", "2026-03-03", "2026-03-04" };

    p = patron(RecurrenceType::Weekly, "2026-03-02");
    p.Options.weekly.DayOfWeekMask = DayMask::Monday;
    p.setEndMethod(PatternEnd::ByDate);
    p.PatternEndDate = fecha("2026-03-16");
    QTest::newRow("termina por fecha, la fecha incluida")
        << p << fecha("2026-12-31") << QStringList { "2026-03-02", "2026-03-09", "2026-03-16" };

    p = patron(RecurrenceType::Daily, "2026-03-02");
    p.PatternEndMethod = 7; // an unknown stored method has no end
    QTest::newRow("metodo desconocido sin fin")
        << p << fecha("2026-03-03") << QStringList { "2026-03-02", "2026-03-03" };
}

void TstCalendarRecurrence::fechasDelPatron()
{
    QFETCH(CalendarRecurrencePattern, p);
    QFETCH(QDate, hasta);
    QFETCH(QStringList, esperadas);
    QCOMPARE(dias(patternDates(p, hasta)), esperadas);
}

// A changed occurrence shows where it was moved to, a deleted one vanishes,
// and both still count as occurrences of the series.
void TstCalendarRecurrence::excepcionesReemplazanYBorran()
{
    auto p = patron(RecurrenceType::Weekly, "2026-03-02");
    p.Options.weekly.DayOfWeekMask = DayMask::Monday;
    p.setEndMethod(PatternEnd::AfterOccurrences);
    p.PatternEndAfterOccurrences = 5; // 2, 9, 16, 23 and 30 March

    CalendarEvent m = maestro(p);
    CalendarEvent cambiada = m;
    cambiada.EventID = 40;
    cambiada.RecurrenceState = EventRecurrence::Exception;
    cambiada.RExceptionStartTimeOrig = momento("2026-03-09T10:00:00");
    cambiada.RExceptionEndTimeOrig = momento("2026-03-09T11:00:00");
    cambiada.StartDateTime = momento("2026-03-10T14:00:00");
    cambiada.EndDateTime = momento("2026-03-10T15:30:00");
    cambiada.Subject = QStringLiteral("Visita cambiada");
    p.addException(cambiada);

    CalendarEvent borrada = m;
    borrada.EventID = 41;
    borrada.RecurrenceState = EventRecurrence::Exception;
    borrada.RExceptionStartTimeOrig = momento("2026-03-16T10:00:00");
    borrada.RExceptionEndTimeOrig = momento("2026-03-16T11:00:00");
    borrada.StartDateTime = borrada.RExceptionStartTimeOrig;
    borrada.EndDateTime = borrada.RExceptionEndTimeOrig;
    borrada.ISRecurrenceExceptionDeleted = true;
    p.addException(borrada);

    const auto mes
        = occurrencesInRange(m, p, momento("2026-03-01T00:00:00"), momento("2026-04-01T00:00:00"));
    QCOMPARE(dias(mes),
        (QStringList {
            "2026-03-02 10:00", "2026-03-10 14:00", "2026-03-23 10:00", "2026-03-30 10:00" }));
    QCOMPARE(mes.at(1).Subject, QStringLiteral("Visita cambiada"));
    QCOMPARE(mes.at(1).RecurrenceState, EventRecurrence::Exception);
    QCOMPARE(mes.at(1).EventID, 40);
    QCOMPARE(mes.at(0).RecurrenceState, EventRecurrence::Occurrence);

    // The day the changed occurrence left is empty; the day it went to shows it.
    QVERIFY(occurrencesInRange(m, p, momento("2026-03-09T00:00:00"), momento("2026-03-10T00:00:00"))
                .isEmpty());
    QCOMPARE(
        occurrencesInRange(m, p, momento("2026-03-10T00:00:00"), momento("2026-03-11T00:00:00"))
            .size(),
        1);
    // April is past the fifth occurrence.
    QVERIFY(occurrencesInRange(m, p, momento("2026-04-01T00:00:00"), momento("2026-05-01T00:00:00"))
                .isEmpty());
}

// An overnight occurrence that began the day before still shows on the next
// day; one that ends exactly when the range begins does not.
void TstCalendarRecurrence::ocurrenciaQueCruzaElInicioDelRango()
{
    auto p = patron(RecurrenceType::Daily, "2026-03-02");
    p.EventStartTime = QTime(22, 0);
    p.EventDuration = 180; // until 01:00
    const CalendarEvent m = maestro(p);
    const auto dia
        = occurrencesInRange(m, p, momento("2026-03-03T00:00:00"), momento("2026-03-04T00:00:00"));
    QCOMPARE(dias(dia), (QStringList { "2026-03-02 22:00", "2026-03-03 22:00" }));

    p.EventDuration = 120; // ends at midnight
    QCOMPARE(dias(occurrencesInRange(
                 maestro(p), p, momento("2026-03-03T00:00:00"), momento("2026-03-04T00:00:00"))),
        QStringList { "2026-03-03 22:00" });
}

// An occurrence carries the master's data and the times MakeException needs.
void TstCalendarRecurrence::ocurrenciaLlevaLosDatosDelMaestro()
{
    auto p = patron(RecurrenceType::Daily, "2026-03-02");
    const CalendarEvent m = maestro(p);
    const auto dia
        = occurrencesInRange(m, p, momento("2026-03-05T00:00:00"), momento("2026-03-06T00:00:00"));
    QCOMPARE(dia.size(), 1);
    CalendarEvent o = dia.first();
    QCOMPARE(o.EventID, m.EventID);
    QCOMPARE(o.TC, QStringLiteral("OT"));
    QCOMPARE(o.RecurrencePatternID, 7);
    o.StartDateTime = o.StartDateTime.addSecs(3600);
    o.MakeException();
    QCOMPARE(o.RecurrenceState, EventRecurrence::Exception);
    QCOMPARE(o.RExceptionStartTimeOrig, momento("2026-03-05T10:00:00"));
}

QTEST_GUILESS_MAIN(TstCalendarRecurrence)
#include "tst_calendarrecurrence.moc"
