/*
 * Checks the expansion of recurring calendar events by building small patterns and comparing the
 * dates and events they yield with written-out lists or a slow count. A pattern starts from one
 * plain base and gets the options under test, and a master event is then derived from it, so the
 * pattern must be complete before the master is made. Table functions feed the tests named after
 * them, one run per row. The clock-change tests switch the zone to Europe/Madrid before they build
 * the local times handed to the expansion. The last test looks at work done rather than results,
 * through the candidates counted during expansion.
 */
#include "platform/calendar/CalendarRecurrence.h"
#include "support/FechasDePrueba.h"

#include <QRandomGenerator>
#include <QtTest>

#include <ctime>

using namespace tarvisol::calendar;

namespace {

// Text that is not an ISO date gives an invalid QDate, not an error, so a typing slip shows up
// only as a failed comparison.
QDate fecha(const char *iso)
{
    return QDate::fromString(QString::fromLatin1(iso), Qt::ISODate);
}

using prueba::momento;
using prueba::ZonaHoraria;

// The base is 10:00 for 60 minutes with no end, and sets only the type among the options. The
// other options keep their defaults, so a row states just what it is about. The pattern id 7 is
// expected back on an occurrence in ocurrenciaLlevaLosDatosDelMaestro.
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

// The master copies the start date, time, duration and ids, so later changes to the pattern do not
// reach it. A test that alters the start time or duration has to call this again.
CalendarEvent maestro(const CalendarRecurrencePattern &p)
{
    CalendarEvent m;
    m.EventID = p.MasterEventID;
    m.Subject = QStringLiteral("Visita");
    // This is a local time, so the instant it stands for depends on the zone in force when the
    // function runs.
    m.StartDateTime = QDateTime(p.PatternStartDate, p.EventStartTime);
    // EventDuration is in minutes and addSecs takes seconds, hence the 60. The end is counted in
    // elapsed time: 10:00 plus 60 minutes gives 11:00.
    m.EndDateTime = m.StartDateTime.addSecs(p.EventDuration * 60);
    m.RecurrenceState = EventRecurrence::Master;
    m.RecurrencePatternID = p.RecurrencePatternID;
    m.TC = QStringLiteral("OT");
    return m;
}

// Only starts are turned into text; ends, subjects and states need checks of their own. Comparing
// lists of text lets a failed QCOMPARE print the values that differ.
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

// The occurrences before a day counted the slow way, day by day.
qint64 cuentaDiaADia(const CalendarRecurrencePattern &p, const QDate &dia)
{
    // The day itself is not counted, and a day on or before the pattern's start gives 0 because
    // the loop never runs. This is the reference that occurrencesBefore is held against.
    qint64 n = 0;
    for (QDate d = p.PatternStartDate; d < dia; d = d.addDays(1))
        n += patternOccursOn(p, d) ? 1 : 0;
    return n;
}

// A pattern of any type with random options, starting in 2020..2023.
CalendarRecurrencePattern patronAlAzar(QRandomGenerator &azar)
{
    // The upper limit of bounded is exclusive, so this gives the type values 1 to 6.
    auto p = patron(RecurrenceType(1 + azar.bounded(6)), "2020-01-01");
    // At most 1459 days are added, and as 2020 is a leap year the latest start is 30 December
    // 2023.
    p.PatternStartDate = p.PatternStartDate.addDays(azar.bounded(4 * 365));
    RecurrenceOptions &o = p.Options;
    // All option groups are filled whatever the type, so each pattern makes the same number of
    // random calls. One daily pattern in four, on average, is for working days.
    o.daily.EveryWorkDay = azar.bounded(4) == 0;
    // Intervals include 0, a value the daily row "intervalo 0 es cada dia" expects to act as 1.
    o.daily.DayInterval = azar.bounded(12);
    o.weekly.WeekInterval = azar.bounded(5);
    // Seven bits, 0 to 127, cover each combination of weekdays, including no day at all.
    o.weekly.DayOfWeekMask = azar.bounded(128);
    o.monthlyDay.MonthInterval = azar.bounded(5);
    // Days run from 0 to 32, one step outside the real 1 to 31 on both sides, so values out of
    // range are compared too.
    o.monthlyDay.DayOfMonth = azar.bounded(33);
    o.monthlyNth.MonthInterval = azar.bounded(5);
    o.monthlyNth.WhichDay = azar.bounded(6);
    o.monthlyNth.DayMask = azar.bounded(128);
    // Months run from 0 to 13, again one step outside the valid range at each end.
    o.yearlyDay.MonthOfYear = azar.bounded(14);
    o.yearlyDay.DayOfMonth = azar.bounded(33);
    o.yearlyNth.WhichDay = azar.bounded(6);
    o.yearlyNth.DayMask = azar.bounded(128);
    o.yearlyNth.MonthOfYear = azar.bounded(14);
    return p;
}

} // namespace

// Qt Test stores table cells as QVariant, so the pattern must be a known metatype before addColumn
// and QFETCH use it. The macro specialises a Qt template and has to stand outside the unnamed
// namespace.
Q_DECLARE_METATYPE(CalendarRecurrencePattern)

class TstCalendarRecurrence : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs a slot ending in _data first and then calls the slot of the same name once for
    // each row, so the names must stay paired.
    void fechasDelPatron_data();
    void fechasDelPatron();
    void excepcionesReemplazanYBorran();
    void ocurrenciaQueCruzaElInicioDelRango();
    void ocurrenciaLlevaLosDatosDelMaestro();
    void cuentaPorPeriodosComoDiaADia();
    void cambioDeHora_data();
    void cambioDeHora();
    void excepcionesAlAtrasarLaHora_data();
    void excepcionesAlAtrasarLaHora();
    void cuentaNegativaEsSerieVacia();
    void candidatosNoDependenDelInicio_data();
    void candidatosNoDependenDelInicio();
};

// Every recurrence type and end method gives the dates a user would expect.
void TstCalendarRecurrence::fechasDelPatron_data()
{
    // QFETCH looks columns up by these names and checks their types, so they must match the
    // variables in the test exactly.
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

    // The interval counts whole weeks from the one holding the start. Monday 2 March precedes the
    // start and is dropped, the week of the 9th is skipped, and the week of the 16th gives both
    // days. In the week of the 30th only Monday fits, as Wednesday is 1 April.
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
    // The limit of 30 April is itself expected, so patternDates includes its last day.
    QTest::newRow("dia 31 cae en el ultimo dia de meses cortos")
        << p << fecha("2026-04-30")
        << QStringList { "2026-01-31", "2026-02-28", "2026-03-31", "2026-04-30" };

    // 10 January falls before the start and gives nothing, yet January remains the month the
    // interval is counted from. The first date is therefore 10 March, not 10 February.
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

    // The ordinal counts all days in the mask together, not each weekday apart. 31 January 2026 is
    // a Saturday, so the last working day is Friday the 30th; 31 May is a Sunday, so it is Friday
    // the 29th.
    p = patron(RecurrenceType::MonthlyNth, "2026-01-01");
    p.Options.monthlyNth.WhichDay = OrdinalLast;
    p.Options.monthlyNth.DayMask = DayMask::WorkDay;
    QTest::newRow("ultimo dia laborable")
        << p << fecha("2026-05-31")
        << QStringList { "2026-01-30", "2026-02-27", "2026-03-31", "2026-04-30", "2026-05-29" };

    // With a mask of two days the first match of either wins: 3 January is a Saturday and comes
    // before Sunday the 4th. Only one date per month results.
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

    // The limit lies months after the third date, so only the count can end this list.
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

    // The number is put straight into the field because setEndMethod is given named PatternEnd
    // values, and this one stands for a value read from storage.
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
    // Exceptions start as copies of the master, so they share its pattern id and differ only in
    // what is set below.
    CalendarEvent cambiada = m;
    cambiada.EventID = 40;
    cambiada.RecurrenceState = EventRecurrence::Exception;
    // The original start says which occurrence is replaced; StartDateTime says where it now is.
    // Here the one of 9 March moves to the 10th at 14:00.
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
    // The deleted exception keeps its original times, so the flag alone has to make it vanish.
    borrada.StartDateTime = borrada.RExceptionStartTimeOrig;
    borrada.EndDateTime = borrada.RExceptionEndTimeOrig;
    borrada.ISRecurrenceExceptionDeleted = true;
    p.addException(borrada);

    const auto mes
        = occurrencesInRange(m, p, momento("2026-03-01T00:00:00"), momento("2026-04-01T00:00:00"));
    // Five places in the series leave four events: the 9th appears as the 10th and the 16th is
    // gone. The deletion does not stretch the series to 6 April.
    QCOMPARE(dias(mes),
        (QStringList {
            "2026-03-02 10:00", "2026-03-10 14:00", "2026-03-23 10:00", "2026-03-30 10:00" }));
    QCOMPARE(mes.at(1).Subject, QStringLiteral("Visita cambiada"));
    QCOMPARE(mes.at(1).RecurrenceState, EventRecurrence::Exception);
    // A changed occurrence has a stored id of its own, while a plain one carries the master's.
    QCOMPARE(mes.at(1).EventID, 40);
    QCOMPARE(mes.at(0).RecurrenceState, EventRecurrence::Occurrence);

    // The day the changed occurrence left is empty; the day it went to shows it.
    QVERIFY(occurrencesInRange(m, p, momento("2026-03-09T00:00:00"), momento("2026-03-10T00:00:00"))
                .isEmpty());
    // 10 March is a Tuesday, a day the pattern never gives, so the expansion has to look at
    // exceptions by their new time as well as by their original one.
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
    // The range covers 3 March alone. The occurrence of the 2nd runs from 22:00 to 01:00 and
    // overlaps it by an hour, so days before the range must be considered too.
    const auto dia
        = occurrencesInRange(m, p, momento("2026-03-03T00:00:00"), momento("2026-03-04T00:00:00"));
    QCOMPARE(dias(dia), (QStringList { "2026-03-02 22:00", "2026-03-03 22:00" }));

    p.EventDuration = 120; // ends at midnight
    // The master is made anew because the earlier one still ends at 01:00. An end at 00:00 only
    // touches the start of the range and does not count as overlap.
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
    // The occurrence shares its master's id, so the id alone cannot tell one occurrence from
    // another; its start time is needed as well.
    QCOMPARE(o.EventID, m.EventID);
    QCOMPARE(o.TC, QStringLiteral("OT"));
    QCOMPARE(o.RecurrencePatternID, 7);
    // The start moves to 11:00 before the call, yet the original start must still read 10:00. It
    // therefore has to come from what the occurrence carried, not from its current start.
    o.StartDateTime = o.StartDateTime.addSecs(3600);
    o.MakeException();
    QCOMPARE(o.RecurrenceState, EventRecurrence::Exception);
    QCOMPARE(o.RExceptionStartTimeOrig, momento("2026-03-05T10:00:00"));
}

// The count of occurrences before a day, worked out period by period, and the
// last date of a series ended by a count agree with walking the days one by
// one, for patterns of every type with random options.
void TstCalendarRecurrence::cuentaPorPeriodosComoDiaADia()
{
    // The fixed seed gives the same patterns on each run, so the number in a failure message is
    // enough to find the pattern again.
    QRandomGenerator azar(20260329);
    for (int i = 0; i < 600; ++i) {
        const CalendarRecurrencePattern p = patronAlAzar(azar);
        for (int j = 0; j < 4; ++j) {
            // Offsets run from -30 to 869 days, so some days lie before the start, where both
            // counts must be 0.
            const QDate dia = p.PatternStartDate.addDays(azar.bounded(900) - 30);
            QVERIFY2(occurrencesBefore(p, dia) == cuentaDiaADia(p, dia),
                qPrintable(
                    QStringLiteral("patron %1 dia %2").arg(i).arg(dia.toString(Qt::ISODate))));
        }
        CalendarRecurrencePattern conCuenta = p;
        conCuenta.setEndMethod(PatternEnd::AfterOccurrences);
        conCuenta.PatternEndAfterOccurrences = 1 + azar.bounded(40);
        // The count is at most 40, which at one date a year takes about forty years, so sixty
        // leave room for it. A list shorter than the count is then accepted only if it is empty.
        const QList<QDate> fechas
            = patternDates(conCuenta, conCuenta.PatternStartDate.addYears(60));
        const QDate ultima = lastOccurrenceDate(conCuenta);
        if (fechas.size() < conCuenta.PatternEndAfterOccurrences) {
            // Options that give no date at all keep the series open.
            QVERIFY2(fechas.isEmpty() && !ultima.isValid(), qPrintable(QString::number(i)));
        } else {
            QVERIFY2(ultima == fechas.last(), qPrintable(QString::number(i)));
        }
    }
}

// Where the clocks move forward an occurrence whose time does not exist that
// day shows at the first valid time after the gap (and still counts); where
// they move back, the repeated time gives one occurrence, not two or none.
void TstCalendarRecurrence::cambioDeHora_data()
{
    QTest::addColumn<CalendarRecurrencePattern>("p");
    QTest::addColumn<QDateTime>("desde");
    QTest::addColumn<QDateTime>("hasta");
    QTest::addColumn<QStringList>("esperadas");

    const QDateTime marzo = momento("2026-03-01T00:00:00");
    const QDateTime abril = momento("2026-04-01T00:00:00");

    // In Madrid the clock jumps from 02:00 to 03:00 on 29 March 2026. The 02:30 occurrence moves
    // to 03:00, the end of the gap, and not to 03:30. It uses up one of the three places, so the
    // series ends on the 30th.
    auto p = patron(RecurrenceType::Daily, "2026-03-28");
    p.EventStartTime = QTime(2, 30);
    p.setEndMethod(PatternEnd::AfterOccurrences);
    p.PatternEndAfterOccurrences = 3;
    QTest::newRow("diario 02:30 por cuenta")
        << p << marzo << abril
        << QStringList { "2026-03-28 02:30", "2026-03-29 03:00", "2026-03-30 02:30" };

    // The fifth and last Sunday is the day of the change, so an occurrence lost in the gap would
    // leave the list one short.
    p = patron(RecurrenceType::Weekly, "2026-03-01");
    p.EventStartTime = QTime(2, 15);
    p.Options.weekly.DayOfWeekMask = DayMask::Sunday;
    p.setEndMethod(PatternEnd::AfterOccurrences);
    p.PatternEndAfterOccurrences = 5;
    QTest::newRow("semanal domingo 02:15 por cuenta")
        << p << marzo << abril
        << QStringList { "2026-03-01 02:15", "2026-03-08 02:15", "2026-03-15 02:15",
               "2026-03-22 02:15", "2026-03-29 03:00" };

    // 02:00 is the first moment that does not exist on 29 March, which tests the edge of the gap.
    p = patron(RecurrenceType::MonthlyNth, "2026-01-01");
    p.EventStartTime = QTime(2, 0);
    p.Options.monthlyNth.WhichDay = OrdinalLast;
    p.Options.monthlyNth.DayMask = DayMask::Sunday;
    QTest::newRow("mensual ultimo domingo 02:00")
        << p << momento("2026-02-01T00:00:00") << abril
        << QStringList { "2026-02-22 02:00", "2026-03-29 03:00" };

    // The clocks change on the last Sunday of March, so each occurrence in the window falls into
    // the gap. Of the seven from 2020 on, four come before the window, which leaves 2024, 2025 and
    // 2026.
    p = patron(RecurrenceType::YearlyNth, "2020-01-01");
    p.EventStartTime = QTime(2, 0);
    p.Options.yearlyNth.WhichDay = OrdinalLast;
    p.Options.yearlyNth.DayMask = DayMask::Sunday;
    p.Options.yearlyNth.MonthOfYear = 3;
    p.setEndMethod(PatternEnd::AfterOccurrences);
    p.PatternEndAfterOccurrences = 7;
    QTest::newRow("anual ultimo domingo de marzo 02:00")
        << p << momento("2024-01-01T00:00:00") << momento("2030-01-01T00:00:00")
        << QStringList { "2024-03-31 03:00", "2025-03-30 03:00", "2026-03-29 03:00" };

    // On 25 October 02:30 happens twice; the three places must still go to three different days.
    p = patron(RecurrenceType::Daily, "2026-10-24");
    p.EventStartTime = QTime(2, 30);
    p.setEndMethod(PatternEnd::AfterOccurrences);
    p.PatternEndAfterOccurrences = 3;
    QTest::newRow("diario 02:30 al atrasar la hora")
        << p << momento("2026-10-01T00:00:00") << momento("2026-11-01T00:00:00")
        << QStringList { "2026-10-24 02:30", "2026-10-25 02:30", "2026-10-26 02:30" };
}

void TstCalendarRecurrence::cambioDeHora()
{
    QFETCH(CalendarRecurrencePattern, p);
    QFETCH(QDateTime, desde);
    QFETCH(QDateTime, hasta);
    QFETCH(QStringList, esperadas);
    // The zone must be set before the master and the range limits are built, because a local
    // QDateTime is tied to an instant through the current zone.
    const ZonaHoraria madrid("Europe/Madrid");
    // The fixture's moments were made before the zone changed: make them again.
    const QDateTime d(desde.date(), desde.time());
    const QDateTime h(hasta.date(), hasta.time());
    const auto eventos = occurrencesInRange(maestro(p), p, d, h);
    QCOMPARE(dias(eventos), esperadas);
    for (const CalendarEvent &e : eventos) {
        QVERIFY(e.StartDateTime.isValid());
        // The length is measured in elapsed seconds, so an occurrence moved to 03:00 keeps its
        // full 60 minutes and ends at 04:00 instead of being cut short.
        QCOMPARE(e.StartDateTime.secsTo(e.EndDateTime), qint64(p.EventDuration) * 60);
    }
}

// On the day the clocks go back in Europe/Madrid (25 October 2026, 03:00
// CEST becomes 02:00 CET) an occurrence between 02:00 and 02:59 falls at the
// first of the two times, and an exception of it (deleted or moved) is found
// whichever of the two instants its stored time was read as, and whatever the
// range shown.
void TstCalendarRecurrence::excepcionesAlAtrasarLaHora_data()
{
    QTest::addColumn<QTime>("hora");
    QTest::addColumn<bool>("movida");
    QTest::addColumn<int>("desfase"); // seconds ahead of UTC of the stored time
    QTest::addColumn<QString>("ventana");
    // The times surround the repeated hour: before it, its first minute, its middle, its last
    // minute, and the first time after it.
    const QList<QTime> horas { QTime(1, 30), QTime(2, 0), QTime(2, 30), QTime(2, 59), QTime(3, 0) };
    for (const QTime &h : horas) {
        for (bool movida : { false, true }) {
            // The three repeated times take both offsets and the other two take one, which makes 8
            // cases. With deleted or moved and three windows the table has 48 rows.
            for (int desfase : { 7200, 3600 }) {
                // Only the repeated hour is read two ways.
                if (desfase == 3600 && (h < QTime(2, 0) || h >= QTime(3, 0)))
                    continue;
                for (const char *ventana : { "dia", "semana", "mes" }) {
                    // Each varying value goes into the name so that rows can be told apart, as in
                    // "02:30 borrada UTC+1 mes".
                    QTest::newRow(qPrintable(QStringLiteral("%1 %2 UTC+%3 %4")
                                      .arg(h.toString(QStringLiteral("HH:mm")),
                                          movida ? QStringLiteral("movida")
                                                 : QStringLiteral("borrada"))
                                      .arg(desfase / 3600)
                                      .arg(QLatin1String(ventana))))
                        << h << movida << desfase << QString::fromLatin1(ventana);
                }
            }
        }
    }
}

void TstCalendarRecurrence::excepcionesAlAtrasarLaHora()
{
    QFETCH(QTime, hora);
    QFETCH(bool, movida);
    QFETCH(int, desfase);
    QFETCH(QString, ventana);
    const ZonaHoraria madrid("Europe/Madrid");
    const QDate cambio(2026, 10, 25);
    // The series runs from 22 to 28 October, so the day of the change lies inside it with
    // occurrences on both sides.
    auto p = patron(RecurrenceType::Daily, "2026-10-22");
    p.EventStartTime = hora;
    p.EventDuration = 30;
    p.setEndMethod(PatternEnd::AfterOccurrences);
    p.PatternEndAfterOccurrences = 7;
    const CalendarEvent m = maestro(p);

    // Without exceptions, the day's occurrence is at the first of the times.
    const QDateTime inicio = occurrenceStart(cambio, hora);
    QCOMPARE(inicio.time(), hora);
    // Up to 02:59 the first reading is still summer time, 7200 seconds ahead of UTC. 03:00 happens
    // once only, in winter time at 3600.
    QCOMPARE(inicio.offsetFromUtc(), hora < QTime(3, 0) ? 7200 : 3600);

    // The stored original start, as a reading of the database may give it:
    // either instant that the clock shows at that time.
    const bool repetida = hora >= QTime(2, 0) && hora < QTime(3, 0);
    // The column is used only for the repeated hour. The rows for 03:00 hold 7200, but that time
    // exists only at 3600, so the real offset is put in its place.
    const int desfaseReal = repetida ? desfase : (hora < QTime(2, 0) ? 7200 : 3600);
    // Building from an explicit offset fixes which of the two instants is meant; a plain local
    // time would leave that choice to Qt. For 02:30 the offset 7200 means 00:30 UTC and 3600 means
    // 01:30 UTC.
    const QDateTime guardada
        = QDateTime(cambio, hora, Qt::OffsetFromUTC, desfaseReal).toLocalTime();
    // Both instants must show the same clock time once local, otherwise the exception would not
    // describe the occurrence under test.
    QCOMPARE(guardada.time(), hora);
    CalendarEvent ex = m;
    ex.EventID = 90;
    ex.RecurrenceState = EventRecurrence::Exception;
    ex.RExceptionStartTimeOrig = guardada;
    ex.RExceptionEndTimeOrig = guardada.addSecs(30 * 60);
    if (movida) {
        // The new time is on the same day but far from the repeated hour, so an original that was
        // not replaced would appear beside it.
        ex.StartDateTime = QDateTime(cambio, QTime(16, 0));
        ex.EndDateTime = QDateTime(cambio, QTime(16, 45));
    } else {
        ex.StartDateTime = ex.RExceptionStartTimeOrig;
        ex.EndDateTime = ex.RExceptionEndTimeOrig;
        ex.ISRecurrenceExceptionDeleted = true;
    }
    p.addException(ex);

    // The windows are the day itself, which lasts 25 hours, the week from Monday 19 October, and
    // the whole month. All contain the day of the change.
    QDateTime desde(cambio, QTime(0, 0));
    QDateTime hasta(cambio.addDays(1), QTime(0, 0));
    if (ventana == QLatin1String("semana")) {
        desde = QDateTime(QDate(2026, 10, 19), QTime(0, 0));
        hasta = QDateTime(QDate(2026, 10, 26), QTime(0, 0));
    } else if (ventana == QLatin1String("mes")) {
        desde = QDateTime(QDate(2026, 10, 1), QTime(0, 0));
        hasta = QDateTime(QDate(2026, 11, 1), QTime(0, 0));
    }
    QStringList delDia;
    for (const CalendarEvent &e : occurrencesInRange(m, p, desde, hasta)) {
        if (e.StartDateTime.date() == cambio)
            delDia << e.StartDateTime.toString(QStringLiteral("HH:mm"));
    }
    // An exception that was not matched would leave the original in the list: "02:30" where
    // nothing is expected, or "02:30" as well as "16:00".
    QCOMPARE(delDia, movida ? QStringList { QStringLiteral("16:00") } : QStringList());
}

// A negative count, as a count of 0, gives a series without occurrences,
// never one without end.
void TstCalendarRecurrence::cuentaNegativaEsSerieVacia()
{
    for (const int cuenta : { 0, -1, -5 }) {
        auto p = patron(RecurrenceType::Daily, "2026-03-02");
        p.setEndMethod(PatternEnd::AfterOccurrences);
        p.PatternEndAfterOccurrences = cuenta;
        QVERIFY(patternDates(p, fecha("2026-12-31")).isEmpty());
        QVERIFY(occurrencesInRange(
            maestro(p), p, momento("2026-03-01T00:00:00"), momento("2026-04-01T00:00:00"))
                    .isEmpty());
        // A series emptied by its count gives its start date as the last date, although nothing
        // occurs on it. An invalid date has another meaning, a series left open, as
        // cuentaPorPeriodosComoDiaADia shows.
        QCOMPARE(lastOccurrenceDate(p), p.PatternStartDate);
    }
}

// Expanding a series for a month examines the days of that month, whether the
// series began last week or ten years ago, also when a count ends it.
void TstCalendarRecurrence::candidatosNoDependenDelInicio_data()
{
    QTest::addColumn<CalendarRecurrencePattern>("p");
    auto p = patron(RecurrenceType::Daily, "2026-03-02");
    QTest::newRow("diario") << p;
    p = patron(RecurrenceType::Weekly, "2026-03-02");
    p.Options.weekly.DayOfWeekMask = DayMask::Monday | DayMask::Thursday;
    p.setEndMethod(PatternEnd::AfterOccurrences);
    // The older copy has used up roughly 1040 occurrences by the time of the window, at two a week
    // for ten years. The count must stay well above that, or the copy would have nothing to show.
    p.PatternEndAfterOccurrences = 5000;
    QTest::newRow("semanal por cuenta") << p;
    p = patron(RecurrenceType::MonthlyNth, "2026-03-02");
    p.Options.monthlyNth.WhichDay = 2;
    p.Options.monthlyNth.DayMask = DayMask::Tuesday;
    QTest::newRow("segundo martes") << p;
    p = patron(RecurrenceType::YearlyDay, "2026-03-02");
    p.Options.yearlyDay.MonthOfYear = 3;
    p.Options.yearlyDay.DayOfMonth = 20;
    p.setEndMethod(PatternEnd::ByDate);
    // The end lies beyond the window for both the recent and the older series, so it cuts neither
    // of them short.
    p.PatternEndDate = fecha("2040-01-01");
    QTest::newRow("anual por fecha") << p;
}

void TstCalendarRecurrence::candidatosNoDependenDelInicio()
{
    QFETCH(CalendarRecurrencePattern, p);
    const QDateTime desde = momento("2026-03-09T00:00:00");
    const QDateTime hasta = momento("2026-04-20T00:00:00"); // a month view: 6 weeks
    CalendarRecurrencePattern viejo = p;
    // Only the start differs between the two patterns. Each needs its own master, since the master
    // takes its start from the pattern.
    viejo.PatternStartDate = p.PatternStartDate.addYears(-10);

    RecurrenceStats reciente;
    RecurrenceStats antiguo;
    const auto a = occurrencesInRange(maestro(p), p, desde, hasta, &reciente);
    const auto b = occurrencesInRange(maestro(viejo), viejo, desde, hasta, &antiguo);
    // Both expansions must find something, otherwise a low number of candidates would prove
    // nothing.
    QVERIFY(!a.isEmpty());
    QVERIFY(!b.isEmpty());
    QVERIFY2(antiguo.candidates <= reciente.candidates,
        qPrintable(QStringLiteral("%1 > %2").arg(antiguo.candidates).arg(reciente.candidates)));
    // The window has 42 days, so at most 43 candidates are allowed. Walking from the older start
    // would examine thousands of days and fail here.
    QVERIFY(antiguo.candidates <= desde.daysTo(hasta) + 1);
}

// No GUI application is created, as the tests use no widgets. The moc file is included below
// because the class with Q_OBJECT is declared in this source and not in a header.
QTEST_GUILESS_MAIN(TstCalendarRecurrence)
#include "tst_calendarrecurrence.moc"
