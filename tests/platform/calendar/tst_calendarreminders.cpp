#include "ProveedorFalso.h"

#include "platform/calendar/CalendarControl.h"
#include "platform/calendar/CalendarReminders.h"
#include "support/FechasDePrueba.h"

#include <QSignalSpy>
#include <QtTest>

using namespace tarvisol::calendar;

namespace {

using prueba::dt;

CalendarEvent evento(const char *subject, const char *start, int minutosAntes, bool recordar = true)
{
    CalendarEvent e;
    e.Subject = QString::fromLatin1(subject);
    e.StartDateTime = dt(start);
    e.EndDateTime = e.StartDateTime.addSecs(3600);
    e.IsReminder = recordar;
    e.ReminderMinutesBeforeStart = minutosAntes;
    return e;
}

QStringList asuntos(const CalendarReminders &r)
{
    QStringList out;
    for (const CalendarReminder &x : r.Items())
        out << x.Event.Subject + x.Event.StartDateTime.toString(QStringLiteral(" dd HH:mm"));
    return out;
}

// A calendar at 10:00 of 16 December 2026 over a fake storage.
struct Escena
{
    prueba::ProveedorFalso proveedor;
    CalendarControl control;
    Escena()
    {
        control.SetToday(dt("2026-12-16 10:00"));
        control.SetDataProvider(&proveedor);
    }
    void hora(const char *ahora)
    {
        control.SetToday(dt(ahora));
        control.Reminders()->Check();
    }
};

} // namespace

class TstCalendarReminders : public QObject
{
    Q_OBJECT

private slots:
    void vencidos();
    void serieAntiguaSoloRecuerdaLoReciente();
    void posponer_data();
    void posponer();
    void descartar();
    void descartarOcurrencia();
    void apagadoVacia();
};

// A reminder falls due at its event's start less its lead time; events
// without reminder or not yet due are not listed; overdue ones are.
void TstCalendarReminders::vencidos()
{
    Escena e;
    e.proveedor.agrega(evento("en 20 con 15", "2026-12-16 10:20", 15));
    e.proveedor.agrega(evento("en 10 con 15", "2026-12-16 10:10", 15));
    e.proveedor.agrega(evento("justo", "2026-12-16 10:15", 15));
    e.proveedor.agrega(evento("pasado", "2026-12-15 09:00", 0));
    e.proveedor.agrega(evento("sin recordatorio", "2026-12-16 10:05", 15, false));
    e.proveedor.agrega(evento("manana", "2026-12-17 09:00", 1440)); // due at 09:00 today
    QSignalSpy avisos(&e.control, &CalendarControl::RemindersNotify);
    e.control.EnableReminders(true);
    QVERIFY(e.control.RemindersActive());
    QCOMPARE(asuntos(*e.control.Reminders()),
        (QStringList {
            "pasado 15 09:00", "manana 17 09:00", "en 10 con 15 16 10:10", "justo 16 10:15" }));
    QCOMPARE(avisos.size(), 2);
    QCOMPARE(avisos.at(0).at(0).toInt(), int(RemindersMonitoringStarted));
    QCOMPARE(avisos.at(1).at(0).toInt(), int(RemindersFire));

    // Nothing new a minute later: no notification; then one falls due.
    avisos.clear();
    e.hora("2026-12-16 10:01");
    QVERIFY(avisos.isEmpty());
    e.hora("2026-12-16 10:05");
    QCOMPARE(e.control.Reminders()->Count(), 5);
    QCOMPARE(avisos.size(), 1);
    QCOMPARE(avisos.at(0).at(0).toInt(), int(RemindersFire));
}

// A series begun years ago announces only its occurrences of the last day,
// each with the series' lead time.
void TstCalendarReminders::serieAntiguaSoloRecuerdaLoReciente()
{
    Escena e;
    CalendarRecurrencePattern p;
    p.EventStartTime = QTime(9, 0);
    p.EventDuration = 30;
    p.PatternStartDate = QDate(2016, 1, 1);
    p.Options.Type = RecurrenceType::Daily;
    e.proveedor.agregaSerie(evento("diaria", "2016-01-01 09:00", 90), p);
    e.control.EnableReminders(true);
    // Yesterday's 09:00 is more than a day ago; today's is due since 07:30;
    // tomorrow's not yet.
    QCOMPARE(asuntos(*e.control.Reminders()), QStringList { "diaria 16 09:00" });
    QCOMPARE(e.control.Reminders()->Item(0).Event.RecurrenceState, EventRecurrence::Occurrence);
    QCOMPARE(e.control.Reminders()->Item(0).MinutesBeforeStart, 90);
}

// A snoozed reminder leaves the list and comes back after the time given,
// never sooner than a minute.
void TstCalendarReminders::posponer_data()
{
    QTest::addColumn<int>("minutos");
    QTest::addColumn<QString>("todaviaNo");
    QTest::addColumn<QString>("yaVuelve");
    QTest::newRow("10 minutos") << 10 << "2026-12-16 10:09"
                                << "2026-12-16 10:10";
    QTest::newRow("0 es un minuto") << 0 << "2026-12-16 10:00"
                                    << "2026-12-16 10:01";
    QTest::newRow("2 semanas") << 20160 << "2026-12-30 09:59"
                               << "2026-12-30 10:00";
}

void TstCalendarReminders::posponer()
{
    QFETCH(int, minutos);
    QFETCH(QString, todaviaNo);
    QFETCH(QString, yaVuelve);
    Escena e;
    e.proveedor.agrega(evento("visita", "2026-12-16 10:10", 15));
    e.control.EnableReminders(true);
    QCOMPARE(e.control.Reminders()->Count(), 1);
    QSignalSpy avisos(&e.control, &CalendarControl::RemindersNotify);
    e.control.Reminders()->Snooze(0, minutos);
    QCOMPARE(e.control.Reminders()->Count(), 0);
    QCOMPARE(avisos.size(), 1);
    QCOMPARE(avisos.at(0).at(0).toInt(), int(ReminderSnoozed));
    e.hora(todaviaNo.toLatin1().constData());
    QCOMPARE(e.control.Reminders()->Count(), 0);
    e.hora(yaVuelve.toLatin1().constData());
    QCOMPARE(e.control.Reminders()->Count(), 1);
    QCOMPARE(e.control.Reminders()->Item(0).DueTime, dt(yaVuelve.toLatin1().constData()));
}

// Dismissing stores the event without reminder, so it never comes back;
// dismissing all does so for every one.
void TstCalendarReminders::descartar()
{
    Escena e;
    const int a = e.proveedor.agrega(evento("a", "2026-12-16 10:05", 15));
    const int b = e.proveedor.agrega(evento("b", "2026-12-16 10:06", 15));
    const int c = e.proveedor.agrega(evento("c", "2026-12-16 10:07", 15));
    e.control.EnableReminders(true);
    QCOMPARE(e.control.Reminders()->Count(), 3);
    QSignalSpy avisos(&e.control, &CalendarControl::RemindersNotify);
    e.control.Reminders()->Dismiss(1);
    QCOMPARE(avisos.size(), 1);
    QCOMPARE(avisos.at(0).at(0).toInt(), int(ReminderDismissed));
    QVERIFY(!e.proveedor.eventos.value(b).IsReminder);
    QVERIFY(e.proveedor.eventos.value(a).IsReminder);
    e.hora("2026-12-16 10:02");
    QCOMPARE(asuntos(*e.control.Reminders()), (QStringList { "a 16 10:05", "c 16 10:07" }));

    e.control.Reminders()->DismissAll();
    QCOMPARE(avisos.last().at(0).toInt(), int(RemindersDismissedAll));
    QVERIFY(!e.proveedor.eventos.value(a).IsReminder);
    QVERIFY(!e.proveedor.eventos.value(c).IsReminder);
    e.hora("2026-12-16 10:03");
    QCOMPARE(e.control.Reminders()->Count(), 0);
}

// Dismissing an occurrence stops the series' reminders up to it; the next
// occurrence reminds as usual.
void TstCalendarReminders::descartarOcurrencia()
{
    Escena e;
    CalendarRecurrencePattern p;
    p.EventStartTime = QTime(10, 30);
    p.EventDuration = 30;
    p.PatternStartDate = QDate(2026, 12, 16);
    p.Options.Type = RecurrenceType::Daily;
    const int id = e.proveedor.agregaSerie(evento("diaria", "2026-12-16 10:30", 60), p);
    e.control.EnableReminders(true);
    QCOMPARE(asuntos(*e.control.Reminders()), QStringList { "diaria 16 10:30" });
    e.control.Reminders()->Dismiss(0);
    QVERIFY(e.proveedor.eventos.value(id).IsReminder); // the series still reminds
    e.hora("2026-12-16 10:40");
    QCOMPARE(e.control.Reminders()->Count(), 0);
    e.hora("2026-12-17 09:30");
    QCOMPARE(asuntos(*e.control.Reminders()), QStringList { "diaria 17 10:30" });
}

// Switching the reminders off empties the list and says so.
void TstCalendarReminders::apagadoVacia()
{
    Escena e;
    e.proveedor.agrega(evento("a", "2026-12-16 10:05", 15));
    e.control.EnableReminders(true);
    QSignalSpy avisos(&e.control, &CalendarControl::RemindersNotify);
    e.control.EnableReminders(false);
    QVERIFY(!e.control.RemindersActive());
    QCOMPARE(e.control.Reminders()->Count(), 0);
    QCOMPARE(avisos.size(), 1);
    QCOMPARE(avisos.at(0).at(0).toInt(), int(RemindersMonitoringStopped));
    e.hora("2026-12-16 10:06"); // a check while off finds nothing
    QCOMPARE(e.control.Reminders()->Count(), 0);
}

QTEST_MAIN(TstCalendarReminders)
#include "tst_calendarreminders.moc"
