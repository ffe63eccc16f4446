/*
 * Round-trip checks for what a calendar event stores as text or numbers: custom properties, icon
 * lists and recurrence options. A value is written to its stored form, read back into a new object
 * and compared; one test feeds a broken text instead. For the recurrence options QtTest calls the
 * _data slot first, then runs the test slot once for each row of that table.
 */
#include "platform/calendar/CalendarEvent.h"
#include "platform/calendar/CalendarRecurrencePattern.h"

#include <QtTest>

using namespace tarvisol::calendar;

// A table column travels in a QVariant, so addColumn and QFETCH need this type registered.
Q_DECLARE_METATYPE(RecurrenceOptions)

class TstCalendarEvent : public QObject
{
    Q_OBJECT

private slots:
    void propiedadesIdaYVuelta();
    void textoDePropiedadesIlegible();
    void iconosIdaYVuelta();
    void opcionesIdaYVuelta_data();
    void opcionesIdaYVuelta();
};

// Custom properties keep names, values and types through their saved text,
// also with characters that XML must escape.
void TstCalendarEvent::propiedadesIdaYVuelta()
{
    CalendarCustomProperties p;
    p.set(QStringLiteral("Contacto"), QStringLiteral("Pérez & <hijos> \"SA\""));
    p.set(QStringLiteral("Visitas"), 3);
    p.set(QStringLiteral("Cuando"), QDateTime(QDate(2026, 3, 5), QTime(9, 7, 3)));
    p.set(QStringLiteral("contacto"), QStringLiteral("Gómez")); // same name, any case

    CalendarCustomProperties leidas;
    QVERIFY(leidas.loadFromText(p.saveToText()));
    // Setting "contacto" replaced the value alone: the name keeps its first spelling and its first
    // place.
    QCOMPARE(leidas.names(), (QStringList { "Contacto", "Visitas", "Cuando" }));
    QCOMPARE(leidas.value(QStringLiteral("CONTACTO")).toString(), QStringLiteral("Gómez"));
    QCOMPARE(leidas.value(QStringLiteral("Visitas")).toInt(), 3);
    QCOMPARE(leidas.value(QStringLiteral("Cuando")).toDateTime(),
        QDateTime(QDate(2026, 3, 5), QTime(9, 7, 3)));
    QCOMPARE(leidas, p);
    QVERIFY(CalendarCustomProperties().saveToText().isEmpty());
}

// A stored text that is not XML leaves no properties and says so.
void TstCalendarEvent::textoDePropiedadesIlegible()
{
    CalendarCustomProperties p;
    // Set beforehand so that the isEmpty check proves a failed load also drops the old contents.
    p.set(QStringLiteral("x"), 1);
    QVERIFY(!p.loadFromText(QStringLiteral("<CustomProperties><CustomProperty Name=")));
    QVERIFY(p.isEmpty());
    // An empty text is a valid empty set, the counterpart of what an empty object saves.
    QVERIFY(p.loadFromText(QString()));
}

void TstCalendarEvent::iconosIdaYVuelta()
{
    CalendarCustomIcons iconos { -1, -3, 4 };
    QCOMPARE(iconos.saveToText(), QStringLiteral("-1,-3,4"));
    CalendarCustomIcons leidos;
    // Blanks are trimmed, and "x" and the empty part after the last comma are skipped without
    // losing the order.
    leidos.loadFromText(QStringLiteral(" -1, x,-3,4,"));
    QCOMPARE(leidos, iconos);
}

// Each type keeps its own values through the four stored numbers.
void TstCalendarEvent::opcionesIdaYVuelta_data()
{
    QTest::addColumn<RecurrenceOptions>("o");
    // One object serves all rows, and each row copies it, so later rows still carry the values of
    // earlier types. The MonthlyNth row thus has monthlyDay.MonthInterval 2, which must come back
    // as the default 1.
    RecurrenceOptions o;
    o.Type = RecurrenceType::Daily;
    o.daily.EveryWorkDay = true;
    o.daily.DayInterval = 4;
    QTest::newRow("diario") << o;
    o.Type = RecurrenceType::Weekly;
    o.weekly.WeekInterval = 3;
    o.weekly.DayOfWeekMask = DayMask::Friday | DayMask::Sunday;
    QTest::newRow("semanal") << o;
    o.Type = RecurrenceType::MonthlyDay;
    o.monthlyDay.MonthInterval = 2;
    o.monthlyDay.DayOfMonth = 30;
    QTest::newRow("mensual dia") << o;
    o.Type = RecurrenceType::MonthlyNth;
    o.monthlyNth.MonthInterval = 6;
    o.monthlyNth.WhichDay = OrdinalLast;
    o.monthlyNth.DayMask = DayMask::WeekendDay;
    QTest::newRow("mensual el") << o;
    o.Type = RecurrenceType::YearlyDay;
    o.yearlyDay.MonthOfYear = 12;
    o.yearlyDay.DayOfMonth = 25;
    QTest::newRow("anual dia") << o;
    o.Type = RecurrenceType::YearlyNth;
    o.yearlyNth.WhichDay = 2;
    o.yearlyNth.DayMask = DayMask::Monday;
    o.yearlyNth.MonthOfYear = 7;
    QTest::newRow("anual el") << o;
}

void TstCalendarEvent::opcionesIdaYVuelta()
{
    QFETCH(RecurrenceOptions, o);
    const RecurrenceOptions leidas = RecurrenceOptions::fromOptionsData(o.toOptionsData());
    QCOMPARE(leidas.Type, o.Type);
    // Compared in stored form because leftovers of the other types are not stored and would
    // differ.
    QCOMPARE(leidas.toOptionsData(), o.toOptionsData());
    // The month interval of one monthly type is not the other's.
    if (o.Type == RecurrenceType::MonthlyNth)
        QCOMPARE(leidas.monthlyDay.MonthInterval, 1);
}

QTEST_GUILESS_MAIN(TstCalendarEvent)
#include "tst_calendarevent.moc"
