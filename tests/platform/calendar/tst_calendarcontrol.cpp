/*
 * Drives a real calendar control with simulated mouse and keyboard input and checks both what
 * reaches a fake provider and what the control then shows. Each test builds its own scene, acts on
 * it, and reads the provider's call log and its lists of created, updated and deleted events.
 * Positions are asked of the view for a given day, time or event, not written as pixels, so they
 * must be taken again after a scroll or a change. Dates are fixed around Wednesday 16 December
 * 2026, and the expected values depend on that calendar.
 */
#include "ProveedorFalso.h"

#include "platform/calendar/CalendarControl.h"
#include "platform/calendar/CalendarDayView.h"
#include "platform/calendar/CalendarMonthView.h"
#include "platform/calendar/DatePicker.h"
#include "support/FechasDePrueba.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QToolTip>
#include <QtTest>

using namespace tarvisol::calendar;

namespace {

using prueba::dt;

using prueba::evento;

// A calendar on a week of December 2026 (Monday 14 .. Sunday 20) over a fake
// storage with one event on Monday 09:00-10:00 and a daily series at 15:00.
struct Escena
{
    // Declared before the control, so it is destroyed after it and the control never outlives the
    // provider it reads.
    prueba::ProveedorFalso proveedor;
    CalendarControl control;
    int idVisita = 0;
    int idSerie = 0;

    // The provider is filled before it is attached, so the control's first read already finds both
    // events. View type and day are set before that too, so no other days are read from it.
    explicit Escena(int vista = WeekView)
    {
        idVisita = proveedor.agrega(evento("Visita", "2026-12-14 09:00", "2026-12-14 10:00"));
        CalendarRecurrencePattern p;
        // One hour from 15:00, the same times as the master event below. The pattern starts on 1
        // December, before the week shown, so each of the seven days has an occurrence.
        p.EventStartTime = QTime(15, 0);
        p.EventDuration = 60;
        p.PatternStartDate = QDate(2026, 12, 1);
        p.Options.Type = RecurrenceType::Daily;
        idSerie
            = proveedor.agregaSerie(evento("Guardia", "2026-12-01 15:00", "2026-12-01 16:00"), p);
        // Fixes the control's "now", so no result depends on the day the tests run.
        control.SetToday(dt("2026-12-16 10:40"));
        control.resize(1000, 700);
        control.SetViewType(vista);
        control.ShowDay(QDate(2026, 12, 16));
        control.SetDataProvider(&proveedor);
        control.show();
        QVERIFY(QTest::qWaitForWindowExposed(&control));
        // Done after the window is exposed, when the grid has its real size. It puts the Monday
        // event at 09:00 within reach of the mouse.
        control.dayView()->ScrollToTime(QTime(7, 0));
        // Forgets the reads made while setting up, so a test sees in the log just the calls that
        // its own actions cause.
        proveedor.olvidaLlamadas();
    }

    CalendarDayView *dia() { return control.dayView(); }

    // Searches the events the control has loaded, not the provider, so it tells what is really on
    // show. An event counts under the day it starts on, and the first match wins. Without a match
    // it returns a default event, whose empty subject is how a test can tell that an event is
    // gone.
    CalendarEvent mostrado(const QString &subject, const QDate &day) const
    {
        for (const CalendarEvent &e : control.Events()) {
            if (e.Subject == subject && e.StartDateTime.date() == day)
                return e;
        }
        return CalendarEvent();
    }

    // Centre of the slot that starts at `time` on `day`.
    QPoint slot(const QDate &day, const QTime &time) { return dia()->SlotRect(day, time).center(); }
};

// Presses, drags through a middle point and releases, as a user does.
void arrastra(QWidget *w, QPoint from, QPoint to, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    // Points are in the coordinates of `w`. QTest::mouseMove takes no modifiers, so `mods` reaches
    // the widget with the press and the release.
    QTest::mousePress(w, Qt::LeftButton, mods, from);
    QTest::mouseMove(w, (from + to) / 2);
    QTest::mouseMove(w, to);
    QTest::mouseRelease(w, Qt::LeftButton, mods, to);
}

} // namespace

// Qt Test runs the private slots in the order declared here and feeds each slot whose name has a
// `_data` twin with that twin's rows. Every row gets a new scene, so no test relies on what
// another one left behind.
class TstCalendarControl : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void reloadReadsTheDaysShownAndExpandsSeries();
    void newSeriesIsFoundOnEveryDay();
    void timeScaleKeepsTopTime();
    void viewTypesShowTheirDays_data();
    void viewTypesShowTheirDays();
    void dayViewOverARange_data();
    void dayViewOverARange();
    void createInPlaceBySelectingAndTyping();
    void inPlaceCreateEscapeAndVeto();
    void editSubjectAndOpenWithKeys();
    void dragEventReachesProvider_data();
    void dragEventReachesProvider();
    void dragOccurrenceStoresException();
    void vetoedDragChangesNothing();
    void deleteKey_data();
    void deleteKey();
    void refusedChangeKeepsEvent();
    void cutCopyPaste();
    void doubleClickAndHitTest();
    void contextMenuOnTimeScale();
    void toolTipTellsTheWholeEvent();
    void keyboardSelection();
    void monthViewDragMovesDays();
    void datePickerShowsDay();
    void dayCellDrawLetsHostColour();
};

void TstCalendarControl::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
}

// Reload asks for every day shown once and shows a series' occurrences, with
// its moved and deleted occurrences applied.
void TstCalendarControl::reloadReadsTheDaysShownAndExpandsSeries()
{
    Escena e;
    // Move Tuesday's occurrence to 17:00 and delete Thursday's.
    CalendarEvent movida = e.proveedor.eventos[e.idSerie];
    // The copy of the master keeps its pattern id, which ties it to the series. The two "Orig"
    // times name the occurrence it replaces, and the start and end say where it shows now: the one
    // at 15:00 on the 15th appears at 17:00.
    movida.RecurrenceState = EventRecurrence::Exception;
    movida.RExceptionStartTimeOrig = dt("2026-12-15 15:00");
    movida.RExceptionEndTimeOrig = dt("2026-12-15 16:00");
    movida.StartDateTime = dt("2026-12-15 17:00");
    movida.EndDateTime = dt("2026-12-15 18:00");
    e.proveedor.agrega(movida);
    CalendarEvent borrada = movida;
    borrada.RExceptionStartTimeOrig = dt("2026-12-17 15:00");
    borrada.StartDateTime = dt("2026-12-17 15:00");
    borrada.EndDateTime = dt("2026-12-17 16:00");
    // Copied from the moved one, so it is an exception of the same series. Its times stay at the
    // original hour, and this flag alone takes the occurrence off the calendar.
    borrada.ISRecurrenceExceptionDeleted = true;
    e.proveedor.agrega(borrada);

    e.control.Reload();
    // Log entries look like "RetrieveDayEvents 2026-12-14", and the part after the first space is
    // the date. The size check therefore also fails if a day is asked for twice or if Reload logs
    // any other call.
    QStringList dias;
    for (const QString &c : e.proveedor.llamadas)
        dias << c.section(QLatin1Char(' '), 1);
    QCOMPARE(dias.size(), 7);
    QCOMPARE(dias.first(), QStringLiteral("2026-12-14"));
    QCOMPARE(dias.last(), QStringLiteral("2026-12-20"));

    QStringList guardias;
    for (const CalendarEvent &ev : e.control.Events()) {
        if (ev.Subject == QLatin1String("Guardia"))
            guardias << ev.StartDateTime.toString(QStringLiteral("dd HH:mm"));
    }
    // The list has no entry for the 17th and has the 15th at its new hour. It also fixes the
    // order, which goes by day.
    QCOMPARE(guardias,
        QStringList({ "14 15:00", "15 17:00", "16 15:00", "18 15:00", "19 15:00", "20 15:00" }));
    QCOMPARE(e.mostrado(QStringLiteral("Guardia"), QDate(2026, 12, 15)).RecurrenceState,
        EventRecurrence::Exception);

    // A storage whose day query also gives exception rows shows each once;
    // without its pattern the moved occurrence still shows, the deleted not.
    e.proveedor.diaConExcepciones = true;
    e.control.Reload();
    // One "Visita" plus the six "Guardia" still on show makes 7. An exception returned by the day
    // query and again through its pattern would raise the count.
    QCOMPARE(e.control.Events().size(), 1 + guardias.size());
    // Without patterns the five regular occurrences can no longer be worked out. What stays is
    // "Visita" and the moved occurrence, which has a row of its own: 2 events.
    e.proveedor.patrones.clear();
    e.control.Reload();
    QCOMPARE(e.control.Events().size(), 2);
    QCOMPARE(e.mostrado(QStringLiteral("Guardia"), QDate(2026, 12, 15)).StartDateTime,
        dt("2026-12-15 17:00"));
}

// A series stored through the control goes in three steps, and its master
// spans the series so that the day query finds it weeks later.
void TstCalendarControl::newSeriesIsFoundOnEveryDay()
{
    Escena e;
    CalendarRecurrencePattern p;
    p.EventStartTime = QTime(7, 30);
    p.EventDuration = 45;
    p.PatternStartDate = QDate(2026, 12, 14);
    p.Options.Type = RecurrenceType::Weekly;
    // Mondays and Thursdays from the 14th, six times: 14, 17, 21, 24, 28 and 31 December. At 45
    // minutes each, the last one ends on the 31st at 08:15, which is the end expected of the
    // master below.
    p.Options.weekly.DayOfWeekMask = DayMask::Monday | DayMask::Thursday;
    p.setEndMethod(PatternEnd::AfterOccurrences);
    p.PatternEndAfterOccurrences = 6;
    int id = 0;
    QVERIFY(
        e.control.StoreNewEvent(evento("Ronda", "2026-12-14 07:30", "2026-12-14 08:15"), &p, &id));
    const QStringList cambios = e.proveedor.cambios();
    // Event and pattern point at each other: the pattern holds the master's id and the master the
    // pattern's id. Neither id exists before its row is created, so the event is written a second
    // time once both are known.
    QCOMPARE(cambios,
        QStringList({ "CreateEvent", "CreateRPattern", QStringLiteral("UpdateEvent %1").arg(id) }));
    const CalendarEvent master = e.proveedor.eventos.value(id);
    QCOMPARE(master.RecurrenceState, EventRecurrence::Master);
    QCOMPARE(master.StartDateTime, dt("2026-12-14 07:30"));
    QCOMPARE(master.EndDateTime, dt("2026-12-31 08:15")); // the sixth: Thursday 31
    QCOMPARE(e.proveedor.patrones.value(master.RecurrencePatternID).MasterEventID, id);

    // The week from the 28th holds the last two of the six occurrences. The day query can return
    // the master there because its stored end reaches the 31st; with its first end, on the 14th,
    // it would not cover this week.
    e.control.ShowDay(QDate(2026, 12, 28));
    QStringList vistos;
    for (const CalendarEvent &ev : e.control.Events()) {
        if (ev.Subject == QLatin1String("Ronda"))
            vistos << ev.StartDateTime.toString(QStringLiteral("dd HH:mm"));
    }
    QCOMPARE(vistos, QStringList({ "28 07:30", "31 07:30" }));

    // A lambda called on the spot builds a pattern without end. Its span starts at the first
    // occurrence, 5 January at 09:00, and ends in year 9999 or later, so that no day a user can
    // reasonably visit falls outside it.
    const auto sinFin = SeriesSpan([] {
        CalendarRecurrencePattern q;
        q.PatternStartDate = QDate(2026, 1, 5);
        q.EventStartTime = QTime(9, 0);
        q.setEndMethod(PatternEnd::NoEnd);
        return q;
    }());
    QCOMPARE(sinFin.first, dt("2026-01-05 09:00"));
    QVERIFY(sinFin.second.date().year() >= 9999);
}

// A new time scale gives the day grid rows of that many minutes and keeps
// the same time at the top.
void TstCalendarControl::timeScaleKeepsTopTime()
{
    Escena e;
    e.dia()->ScrollToTime(QTime(9, 0));
    // Row height at the 30-minute scale, kept to compare with the 10-minute rows below.
    const int alto30 = e.dia()->SlotRect(QDate(2026, 12, 14), QTime(9, 0)).height();
    e.control.SetTimeScale(10);
    QCOMPARE(e.control.ViewOptions().TimeScale, 10);
    QCOMPARE(e.dia()->TopTime(), QTime(9, 0));
    // 09:10 starts a row of its own at ten minutes a row, while at thirty it lies inside the 09:00
    // row. Testing the centre of that row must give back 09:10, which shows that drawing and hit
    // testing use the same scale.
    const QRect fila = e.dia()->SlotRect(QDate(2026, 12, 14), QTime(9, 10));
    QVERIFY(fila.height() < alto30);
    QCOMPARE(e.dia()->HitTest(fila.center()).Time, dt("2026-12-14 09:10"));
}

// Each view shows its days around the day asked for, and says so.
void TstCalendarControl::viewTypesShowTheirDays_data()
{
    QTest::addColumn<int>("vista");
    QTest::addColumn<int>("dias");
    QTest::addColumn<QDate>("primero");
    QTest::newRow("day") << int(DayView) << 1 << QDate(2026, 12, 16);
    QTest::newRow("work week") << int(WorkWeekView) << 5 << QDate(2026, 12, 14);
    QTest::newRow("week") << int(WeekView) << 7 << QDate(2026, 12, 14);
    // Six full weeks. 1 December 2026 is a Tuesday, so the grid starts on the Monday before it, 30
    // November.
    QTest::newRow("month") << int(MonthView) << 42 << QDate(2026, 11, 30);
    QTest::newRow("timeline") << int(TimelineView) << 7 << QDate(2026, 12, 14);
}

void TstCalendarControl::viewTypesShowTheirDays()
{
    QFETCH(int, vista);
    QFETCH(int, dias);
    QFETCH(QDate, primero);
    // Starts in a different view from the one under test, so that SetViewType is a real change and
    // raises ViewChanged exactly once.
    Escena e(vista == WeekView ? DayView : WeekView);
    QSignalSpy cambio(&e.control, &CalendarControl::ViewChanged);
    e.control.SetViewType(vista);
    QCOMPARE(cambio.count(), 1);
    QCOMPARE(e.control.ViewType(), vista);
    QCOMPARE(e.control.ActiveView()->DaysCount(), dias);
    QCOMPARE(e.control.ActiveView()->Days(0), primero);
    QCOMPARE(e.control.ActiveView()->isVisible(), true);
}

void TstCalendarControl::dayViewOverARange_data()
{
    QTest::addColumn<QDate>("desde");
    QTest::addColumn<QDate>("hasta");
    QTest::addColumn<int>("dias");
    QTest::addColumn<QDate>("semanaDesde"); // the work week chosen next
    QTest::newRow("two days either side of a Wednesday")
        << QDate(2026, 12, 14) << QDate(2026, 12, 18) << 5 << QDate(2026, 12, 14);
    QTest::newRow("two days either side of a Monday")
        << QDate(2026, 12, 19) << QDate(2026, 12, 23) << 5 << QDate(2026, 12, 21);
    // The middle of 31 December to 4 January is Saturday 2 January, and the work week around it
    // starts on Monday 28 December.
    QTest::newRow("two days either side of a Saturday, across the year")
        << QDate(2026, 12, 31) << QDate(2027, 1, 4) << 5 << QDate(2026, 12, 28);
    QTest::newRow("a single day") << QDate(2026, 12, 16) << QDate(2026, 12, 16) << 1
                                  << QDate(2026, 12, 14);
    // The range is cut to 14 days, 1 to 14 December, before its middle is taken, which gives the
    // week of Monday the 7th. The middle of the whole range asked for would lie at the turn of the
    // year, in the week of the 28th.
    QTest::newRow("at most two weeks")
        << QDate(2026, 12, 1) << QDate(2027, 1, 31) << 14 << QDate(2026, 12, 7);
}

// The day view shows a range of days side by side, reads them, and a view
// chosen next is built around the range's middle day.
void TstCalendarControl::dayViewOverARange()
{
    QFETCH(QDate, desde);
    QFETCH(QDate, hasta);
    QFETCH(int, dias);
    QFETCH(QDate, semanaDesde);
    Escena e(WorkWeekView);
    e.control.ShowDays(desde, hasta);
    QCOMPARE(e.control.ViewType(), int(DayView));
    QCOMPARE(e.control.ActiveView()->DaysCount(), dias);
    QCOMPARE(e.control.DaysShown().first(), desde);
    // Worked out from the number of days and not from `hasta`, because a long range is cut: 1
    // December plus 13 days is the 14th, not 31 January.
    QCOMPARE(e.control.DaysShown().last(), desde.addDays(dias - 1));
    for (int d = 0; d < dias; ++d) {
        QVERIFY(e.proveedor.llamadas.contains(
            QStringLiteral("RetrieveDayEvents ") + desde.addDays(d).toString(Qt::ISODate)));
    }
    // Options set meanwhile keep the range.
    e.control.SetViewOptions(e.control.ViewOptions());
    QCOMPARE(e.control.DaysShown().size(), dias);
    e.control.SetViewType(WorkWeekView);
    QCOMPARE(e.control.DaysShown().first(), semanaDesde);
    QCOMPARE(e.control.DaysShown().size(), 5);
}

// Selecting 10:00-11:00 with the mouse and typing stores a new event with
// those times and the typed subject.
void TstCalendarControl::createInPlaceBySelectingAndTyping()
{
    Escena e;
    const QDate jueves(2026, 12, 17);
    QSignalSpy seleccion(&e.control, &CalendarControl::SelectionChange);
    // The drag ends in the 10:30 row, and a selection covers whole rows, so it ends at 11:00 and
    // not at 10:30.
    arrastra(e.dia(), e.slot(jueves, QTime(10, 0)), e.slot(jueves, QTime(10, 30)));
    QVERIFY(seleccion.count() > 0);
    QDateTime begin, end;
    // Starts as true so that the check below proves GetSelection wrote false into it.
    bool allDay = true;
    QVERIFY(e.dia()->GetSelection(&begin, &end, &allDay));
    QCOMPARE(begin, dt("2026-12-17 10:00"));
    QCOMPARE(end, dt("2026-12-17 11:00"));
    QVERIFY(!allDay);

    // The first key opens the editor; the rest goes to it.
    QTest::keyClicks(e.dia(), QStringLiteral("R"));
    QLineEdit *editor = e.dia()->InPlaceEditor();
    QVERIFY(editor);
    // The text goes on after the "R" that opened the editor. That first key must be kept and must
    // not be left selected, or the subject would come out as "evisar bomba".
    QTest::keyClicks(editor, QStringLiteral("evisar bomba"));
    QTest::keyClick(editor, Qt::Key_Return);

    QCOMPARE(e.proveedor.cambios(), QStringList { QStringLiteral("CreateEvent") });
    // A reference into the provider's own list, which olvidaLlamadas() empties further down. Copy
    // the event if it is needed after that call.
    const CalendarEvent &creado = e.proveedor.creados.first();
    QCOMPARE(creado.Subject, QStringLiteral("Revisar bomba"));
    QCOMPARE(creado.StartDateTime, dt("2026-12-17 10:00"));
    QCOMPARE(creado.EndDateTime, dt("2026-12-17 11:00"));
    QVERIFY(!creado.IsAllDayEvent);
    QCOMPARE(creado.RecurrenceState, EventRecurrence::NotRecurring);
    // The new event is on show and selected.
    QCOMPARE(
        e.mostrado(QStringLiteral("Revisar bomba"), jueves).StartDateTime, dt("2026-12-17 10:00"));
    QVERIFY(e.dia()->SelectedEvent());
    QCOMPARE(e.dia()->SelectedEvent()->Event.Subject, QStringLiteral("Revisar bomba"));

    // In the all-day band a typed subject becomes an all-day event.
    e.proveedor.olvidaLlamadas();
    const QRect col = e.dia()->SlotRect(jueves, QTime(10, 0));
    // Looks for the all-day band by walking down the Thursday column from the top edge, two pixels
    // at a time, until the hit test names it. This way the test needs no header height. The walk
    // stops at the first time row, and the comparison after it fails if no band was found.
    QPoint banda(col.center().x(), 0);
    while (banda.y() < col.top() && e.dia()->HitTest(banda).HitCode != HitAllDayArea)
        banda.ry() += 2;
    QCOMPARE(e.dia()->HitTest(banda).HitCode, int(HitAllDayArea));
    QTest::mouseClick(e.dia(), Qt::LeftButton, {}, banda);
    QTest::keyClicks(e.dia(), QStringLiteral("F"));
    QTest::keyClicks(e.dia()->InPlaceEditor(), QStringLiteral("eriado"));
    QTest::keyClick(e.dia()->InPlaceEditor(), Qt::Key_Enter);
    QCOMPARE(e.proveedor.creados.size(), 1);
    QCOMPARE(e.proveedor.creados.first().Subject, QStringLiteral("Feriado"));
    QVERIFY(e.proveedor.creados.first().IsAllDayEvent);
    QCOMPARE(e.proveedor.creados.first().StartDateTime, dt("2026-12-17 00:00"));
    // An all-day event ends at midnight of the following day, so one day on the 17th runs up to
    // the 18th at 00:00.
    QCOMPARE(e.proveedor.creados.first().EndDateTime, dt("2026-12-18 00:00"));
}

// Esc drops the typed text; a host veto of in-place creation keeps the
// editor from opening; an empty subject stores nothing.
void TstCalendarControl::inPlaceCreateEscapeAndVeto()
{
    Escena e;
    const QDate jueves(2026, 12, 17);
    QTest::mouseClick(e.dia(), Qt::LeftButton, {}, e.slot(jueves, QTime(11, 0)));
    QTest::keyClicks(e.dia(), QStringLiteral("x"));
    QVERIFY(e.dia()->InPlaceEditor());
    QTest::keyClick(e.dia()->InPlaceEditor(), Qt::Key_Escape);
    QVERIFY(!e.dia()->InPlaceEditor());

    // The 11:00 row is still selected after Esc, so F2 opens an editor for a new event there.
    // Return with nothing typed closes it without a call to the provider.
    QTest::keyClick(e.dia(), Qt::Key_F2);
    QVERIFY(e.dia()->InPlaceEditor());
    QTest::keyClick(e.dia()->InPlaceEditor(), Qt::Key_Return);
    QVERIFY(e.proveedor.cambios().isEmpty());

    QList<int> operaciones;
    // Connected after the editors above have opened, so the veto applies from here on. `cancel` is
    // a reference that the control reads once the signal returns, which works because the
    // connection is direct.
    connect(&e.control, &CalendarControl::EditOperationCheck, this,
        [&](const EditOperationParams &params, bool &cancel) {
            operaciones << params.Operation;
            cancel = true;
        });
    QTest::keyClicks(e.dia(), QStringLiteral("y"));
    QVERIFY(!e.dia()->InPlaceEditor());
    QCOMPARE(operaciones, QList<int> { EditInPlaceCreateEvent });
    QVERIFY(e.proveedor.cambios().isEmpty());
}

// F2 edits the subject of the selected event in place; Enter opens it as a
// double click does.
void TstCalendarControl::editSubjectAndOpenWithKeys()
{
    Escena e;
    const QDate lunes(2026, 12, 14);
    QTest::mouseClick(e.dia(), Qt::LeftButton, {},
        e.dia()->EventRect(e.mostrado(QStringLiteral("Visita"), lunes)).center());
    // Connected after the click, so the list holds just what F2 asks permission for.
    QList<int> operaciones;
    connect(&e.control, &CalendarControl::EditOperationCheck, this,
        [&](const EditOperationParams &params, bool &) { operaciones << params.Operation; });
    QTest::keyClick(e.dia(), Qt::Key_F2);
    QLineEdit *editor = e.dia()->InPlaceEditor();
    QVERIFY(editor);
    QCOMPARE(editor->text(), QStringLiteral("Visita"));
    QCOMPARE(operaciones, QList<int> { EditSubject });
    // The editor opens with the old subject selected, so typing replaces it. Without the selection
    // the result would start with "Visita" twice.
    QTest::keyClicks(editor, QStringLiteral("Visita al cliente"));
    QTest::keyClick(editor, Qt::Key_Return);
    QCOMPARE(
        e.proveedor.cambios(), QStringList { QStringLiteral("UpdateEvent %1").arg(e.idVisita) });
    QCOMPARE(e.proveedor.actualizados.first().Subject, QStringLiteral("Visita al cliente"));
    QCOMPARE(e.proveedor.actualizados.first().StartDateTime, dt("2026-12-14 09:00"));

    QList<int> abiertos;
    // The handler asks the view what was hit, as a host does. Return has no mouse position, so the
    // view has to answer with the selected event. A 0 in the list would mean that no event was
    // found.
    connect(&e.control, &CalendarControl::DblClick, this, [&] {
        const HitTestInfo hit = e.control.ActiveView()->HitTest();
        abiertos << (hit.ViewEvent ? hit.ViewEvent->Event.EventID : 0);
    });
    QTest::keyClick(e.dia(), Qt::Key_Return);
    QCOMPARE(abiertos, QList<int> { e.idVisita });
}

// Dragging the body moves, the edges resize, Ctrl copies; the provider gets
// the event with its new times.
void TstCalendarControl::dragEventReachesProvider_data()
{
    QTest::addColumn<QString>("agarre"); // where the event is taken: top, middle, bottom
    QTest::addColumn<int>("dias"); // days to the right
    QTest::addColumn<QTime>("destino"); // slot where it is dropped
    QTest::addColumn<bool>("copia");
    QTest::addColumn<int>("operacion");
    QTest::addColumn<QString>("llamada");
    QTest::addColumn<QDateTime>("inicio");
    QTest::addColumn<QDateTime>("fin");

    // The event is held at 09:30, half an hour below its start. Dropped at 10:30 on the next day
    // it keeps that offset and starts at 10:00, so the whole event moves and its start does not
    // jump to the pointer.
    QTest::newRow("move a day later and an hour down")
        << "middle" << 1 << QTime(10, 30) << false << int(EditDragMove) << "UpdateEvent"
        << dt("2026-12-15 10:00") << dt("2026-12-15 11:00");
    QTest::newRow("move earlier the same day")
        << "middle" << 0 << QTime(7, 30) << false << int(EditDragMove) << "UpdateEvent"
        << dt("2026-12-14 07:00") << dt("2026-12-14 08:00");
    // A dragged end takes the end of the row it is dropped on: the 11:30 row gives 12:00.
    QTest::newRow("stretch the end")
        << "bottom" << 0 << QTime(11, 30) << false << int(EditDragResizeEnd) << "UpdateEvent"
        << dt("2026-12-14 09:00") << dt("2026-12-14 12:00");
    // The 08:00 row lies above the start at 09:00. The end stops one row below the start, at
    // 09:30, so an event never gets an empty or negative length.
    QTest::newRow("end dragged above the start keeps one slot")
        << "bottom" << 0 << QTime(8, 0) << false << int(EditDragResizeEnd) << "UpdateEvent"
        << dt("2026-12-14 09:00") << dt("2026-12-14 09:30");
    // A dragged start takes the beginning of the row, so 08:00 stays 08:00 and the end does not
    // move.
    QTest::newRow("pull the start up")
        << "top" << 0 << QTime(8, 0) << false << int(EditDragResizeBegin) << "UpdateEvent"
        << dt("2026-12-14 08:00") << dt("2026-12-14 10:00");
    QTest::newRow("copy with Ctrl")
        << "middle" << 2 << QTime(9, 30) << true << int(EditDragCopy) << "CreateEvent"
        << dt("2026-12-16 09:00") << dt("2026-12-16 10:00");
}

void TstCalendarControl::dragEventReachesProvider()
{
    QFETCH(QString, agarre);
    QFETCH(int, dias);
    QFETCH(QTime, destino);
    QFETCH(bool, copia);
    QFETCH(int, operacion);
    QFETCH(QString, llamada);
    QFETCH(QDateTime, inicio);
    QFETCH(QDateTime, fin);

    Escena e;
    QList<int> operaciones;
    connect(&e.control, &CalendarControl::EditOperationCheck, this,
        [&](const EditOperationParams &params, bool &) {
            operaciones << params.Operation;
            // A check that fails inside this lambda marks the test as failed but leaves just the
            // lambda, and the drag goes on.
            QCOMPARE(params.ViewEvents.size(), 1);
            QCOMPARE(params.ViewEvents.first().Event.EventID, e.idVisita);
        });
    const QDate lunes(2026, 12, 14);
    const QRect r = e.dia()->EventRect(e.mostrado(QStringLiteral("Visita"), lunes));
    // The event must be tall enough for its top edge, body and bottom edge to be told apart by the
    // mouse, or the grips chosen below would overlap.
    QVERIFY(r.height() > 20);
    QPoint desde = r.center();
    QPoint hasta = e.slot(lunes.addDays(dias), destino);
    // One pixel inside the edge, so the press still lands on the event but within its resize zone.
    if (agarre == QLatin1String("top"))
        desde.setY(r.top() + 1);
    else if (agarre == QLatin1String("bottom"))
        desde.setY(r.bottom() - 1);
    if (agarre == QLatin1String("middle")) {
        // Taken 30 minutes below its start: dropped 30 minutes below the new start.
        desde.setY(e.slot(lunes, QTime(9, 30)).y());
    }

    arrastra(e.dia(), desde, hasta, copia ? Qt::ControlModifier : Qt::NoModifier);

    QCOMPARE(operaciones, QList<int> { operacion });
    const QStringList cambios = e.proveedor.cambios();
    // One drag makes one change: the steps on the way must not be stored.
    QCOMPARE(cambios.size(), 1);
    // Compared by its beginning because an update is logged with the event's id after it.
    QVERIFY2(cambios.first().startsWith(llamada), qPrintable(cambios.first()));
    const CalendarEvent guardado
        = copia ? e.proveedor.creados.first() : e.proveedor.actualizados.first();
    QCOMPARE(guardado.StartDateTime, inicio);
    QCOMPARE(guardado.EndDateTime, fin);
    QCOMPARE(guardado.Subject, QStringLiteral("Visita"));
    if (!copia)
        QCOMPARE(guardado.EventID, e.idVisita);
    // What is shown is read back from the provider.
    QCOMPARE(e.mostrado(QStringLiteral("Visita"), inicio.date()).StartDateTime, inicio);
}

// Moving one occurrence of a series stores an exception that remembers
// which occurrence it replaces; the series is not touched.
void TstCalendarControl::dragOccurrenceStoresException()
{
    Escena e;
    const QDate martes(2026, 12, 15);
    const CalendarEvent occ = e.mostrado(QStringLiteral("Guardia"), martes);
    QCOMPARE(occ.RecurrenceState, EventRecurrence::Occurrence);
    // Brings the rows from 15:00 to 17:00 into the window, where the mouse can reach them. The
    // rectangle is taken after this, since scrolling moves it.
    e.dia()->ScrollToTime(QTime(12, 0));
    const QRect r = e.dia()->EventRect(occ);
    // Held in its first half hour, the 15:00 row, and dropped on the 16:00 row: a move of exactly
    // one hour. The centre of the event would fall on the line between two rows.
    arrastra(e.dia(), QPoint(r.center().x(), e.slot(martes, QTime(15, 0)).y()),
        e.slot(martes, QTime(16, 0)));

    QCOMPARE(e.proveedor.cambios(), QStringList { QStringLiteral("CreateEvent") });
    const CalendarEvent ex = e.proveedor.creados.first();
    QCOMPARE(ex.RecurrenceState, EventRecurrence::Exception);
    QCOMPARE(ex.RecurrencePatternID, e.proveedor.eventos[e.idSerie].RecurrencePatternID);
    QCOMPARE(ex.RExceptionStartTimeOrig, dt("2026-12-15 15:00"));
    QCOMPARE(ex.RExceptionEndTimeOrig, dt("2026-12-15 16:00"));
    QCOMPARE(ex.StartDateTime, dt("2026-12-15 16:00"));
    QCOMPARE(ex.EndDateTime, dt("2026-12-15 17:00"));
    QVERIFY(!ex.ISRecurrenceExceptionDeleted);
    QCOMPARE(e.mostrado(QStringLiteral("Guardia"), martes).StartDateTime, dt("2026-12-15 16:00"));
    // Dragged again, the exception itself is rewritten.
    e.proveedor.olvidaLlamadas();
    // The event now sits at 16:00, so its rectangle has to be read again.
    const QRect r2 = e.dia()->EventRect(e.mostrado(QStringLiteral("Guardia"), martes));
    arrastra(e.dia(), QPoint(r2.center().x(), e.slot(martes, QTime(16, 0)).y()),
        e.slot(martes, QTime(17, 0)));
    QCOMPARE(e.proveedor.cambios().size(), 1);
    QVERIFY(e.proveedor.cambios().first().startsWith(QLatin1String("UpdateEvent")));
    // The original time stays at 15:00 although this drag began at 16:00. It names the occurrence
    // of the series being replaced, and the series has none at 16:00.
    QCOMPARE(e.proveedor.actualizados.first().RExceptionStartTimeOrig, dt("2026-12-15 15:00"));
    QCOMPARE(e.proveedor.actualizados.first().StartDateTime, dt("2026-12-15 17:00"));
}

// A drag the host cancels changes nothing and leaves the event in place.
void TstCalendarControl::vetoedDragChangesNothing()
{
    Escena e;
    connect(&e.control, &CalendarControl::EditOperationCheck, this,
        [](const EditOperationParams &, bool &cancel) { cancel = true; });
    const QDate lunes(2026, 12, 14);
    const QRect r = e.dia()->EventRect(e.mostrado(QStringLiteral("Visita"), lunes));
    arrastra(e.dia(), r.center(), e.slot(lunes.addDays(2), QTime(13, 0)));
    QVERIFY(e.proveedor.cambios().isEmpty());
    // Comparing the whole rectangle checks place and size at once, so a preview left behind by the
    // drag would be noticed as well.
    QCOMPARE(e.dia()->EventRect(e.mostrado(QStringLiteral("Visita"), lunes)), r);
}

// The Delete key removes the selected event the way its kind needs.
void TstCalendarControl::deleteKey_data()
{
    QTest::addColumn<QString>("asunto");
    QTest::addColumn<QDate>("dia");
    QTest::addColumn<QString>("llamada");
    QTest::newRow("single event is deleted") << "Visita" << QDate(2026, 12, 14) << "DeleteEvent";
    // An occurrence has no row of its own to delete. Creating an exception marked as deleted hides
    // that day and leaves the rest of the series alone.
    QTest::newRow("occurrence becomes a deleted exception")
        << "Guardia" << QDate(2026, 12, 16) << "CreateEvent";
}

void TstCalendarControl::deleteKey()
{
    QFETCH(QString, asunto);
    QFETCH(QDate, dia);
    QFETCH(QString, llamada);
    Escena e;
    e.dia()->ScrollToTime(QTime(8, 0));
    const CalendarEvent ev = e.mostrado(asunto, dia);
    // The occurrence is at 15:00, which may lie below the window when 08:00 is at the top, and a
    // click outside the window would not select it.
    if (ev.RecurrenceState == EventRecurrence::Occurrence)
        e.dia()->ScrollToTime(QTime(13, 0));
    QTest::mouseClick(e.dia(), Qt::LeftButton, {}, e.dia()->EventRect(ev).center());
    QVERIFY(e.dia()->SelectedEvent());
    QTest::keyClick(e.dia(), Qt::Key_Delete);

    const QStringList cambios = e.proveedor.cambios();
    QCOMPARE(cambios.size(), 1);
    QVERIFY2(cambios.first().startsWith(llamada), qPrintable(cambios.first()));
    if (llamada == QLatin1String("DeleteEvent")) {
        QCOMPARE(e.proveedor.borrados.first().EventID, e.idVisita);
    } else {
        const CalendarEvent ex = e.proveedor.creados.first();
        QVERIFY(ex.ISRecurrenceExceptionDeleted);
        QCOMPARE(ex.RecurrenceState, EventRecurrence::Exception);
        QCOMPARE(ex.RExceptionStartTimeOrig, QDateTime(dia, QTime(15, 0)));
    }
    // The search returns a default event when nothing matches, so an empty subject means the event
    // is no longer shown.
    QCOMPARE(e.mostrado(asunto, dia).Subject, QString());
    QVERIFY(!e.dia()->SelectedEvent());
}

// A change the provider refuses leaves the event where the provider has it.
void TstCalendarControl::refusedChangeKeepsEvent()
{
    Escena e;
    e.proveedor.rechazar = true;
    const QDate lunes(2026, 12, 14);
    const CalendarEvent ev = e.mostrado(QStringLiteral("Visita"), lunes);
    arrastra(e.dia(), e.dia()->EventRect(ev).center(), e.slot(lunes.addDays(1), QTime(9, 30)));
    // The provider logs the attempt even though it refuses it, which proves that the drag got that
    // far and was not dropped earlier.
    QCOMPARE(e.proveedor.cambios().size(), 1);
    QCOMPARE(e.mostrado(QStringLiteral("Visita"), lunes).StartDateTime, dt("2026-12-14 09:00"));
    // The old rectangle can be asked for again because the event is back in its place. Delete is
    // refused in the same way.
    QTest::mouseClick(e.dia(), Qt::LeftButton, {}, e.dia()->EventRect(ev).center());
    QTest::keyClick(e.dia(), Qt::Key_Delete);
    QCOMPARE(e.mostrado(QStringLiteral("Visita"), lunes).EventID, e.idVisita);
}

// Copy and paste store a plain copy at the selected time; cut removes the
// event; the Can* answers follow the selection.
void TstCalendarControl::cutCopyPaste()
{
    Escena e;
    CalendarView *v = e.dia();
    QVERIFY(!v->CanCopy());
    QVERIFY(!v->CanPaste());
    const QDate lunes(2026, 12, 14);
    QTest::mouseClick(v, Qt::LeftButton, {},
        e.dia()->EventRect(e.mostrado(QStringLiteral("Visita"), lunes)).center());
    QVERIFY(v->CanCopy());
    QVERIFY(v->CanCut());
    QTest::keyClick(v, Qt::Key_C, Qt::ControlModifier);
    // A click on a free row drops the event selection, so there is nothing to copy, while what was
    // copied earlier can still be pasted.
    QTest::mouseClick(v, Qt::LeftButton, {}, e.slot(lunes.addDays(3), QTime(14, 0)));
    QVERIFY(!v->CanCopy());
    QVERIFY(v->CanPaste());
    QTest::keyClick(v, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(e.proveedor.cambios(), QStringList { QStringLiteral("CreateEvent") });
    QCOMPARE(e.proveedor.creados.first().Subject, QStringLiteral("Visita"));
    // The pasted event takes its start from the selection and its length from the original: one
    // hour from 14:00, although the selected row is half an hour.
    QCOMPARE(e.proveedor.creados.first().StartDateTime, dt("2026-12-17 14:00"));
    QCOMPARE(e.proveedor.creados.first().EndDateTime, dt("2026-12-17 15:00"));

    // Cutting an occurrence removes only that occurrence; pasting it gives a
    // plain event.
    e.proveedor.olvidaLlamadas();
    const CalendarEvent occ = e.mostrado(QStringLiteral("Guardia"), lunes.addDays(1));
    v->SelectEvent(occ);
    v->Cut();
    // Cutting an occurrence is also stored through CreateEvent, as a deleted exception. That is
    // why `creados` holds two events after the paste: the exception first, the pasted one last.
    QCOMPARE(e.proveedor.cambios(), QStringList { QStringLiteral("CreateEvent") });
    QVERIFY(e.proveedor.creados.first().ISRecurrenceExceptionDeleted);
    v->SetSelection(dt("2026-12-18 08:00"), dt("2026-12-18 08:30"), false);
    v->Paste();
    QCOMPARE(e.proveedor.creados.size(), 2);
    const CalendarEvent pegado = e.proveedor.creados.last();
    QCOMPARE(pegado.RecurrenceState, EventRecurrence::NotRecurring);
    // Pattern id 0 means that the event belongs to no series. A copy that kept the id would be
    // taken for part of "Guardia".
    QCOMPARE(pegado.RecurrencePatternID, 0);
    QCOMPARE(pegado.StartDateTime, dt("2026-12-18 08:00"));
    QCOMPARE(pegado.EndDateTime, dt("2026-12-18 09:00"));
}

// A double click raises DblClick; the host's hit test then tells an event
// from free space.
void TstCalendarControl::doubleClickAndHitTest()
{
    Escena e;
    QList<HitTestInfo> vistos;
    // HitTest() without a point answers for the latest click, so the answer is stored inside the
    // handler, before the second double click replaces it.
    connect(&e.control, &CalendarControl::DblClick, this,
        [&] { vistos << e.control.ActiveView()->HitTest(); });
    const QDate lunes(2026, 12, 14);
    QTest::mouseDClick(e.dia(), Qt::LeftButton, {}, e.slot(lunes, QTime(12, 0)));
    QTest::mouseDClick(e.dia(), Qt::LeftButton, {},
        e.dia()->EventRect(e.mostrado(QStringLiteral("Visita"), lunes)).center());
    QCOMPARE(vistos.size(), 2);
    QVERIFY(!vistos[0].ViewEvent);
    // The hit code is tested by bit here, since it can carry more than one flag.
    QVERIFY(vistos[0].HitCode & HitDayViewCell);
    QCOMPARE(vistos[0].Time, dt("2026-12-14 12:00"));
    QVERIFY(vistos[1].ViewEvent);
    QCOMPARE(vistos[1].ViewEvent->Event.EventID, e.idVisita);
    QVERIFY(vistos[1].HitCode & HitEventBody);
}

// The time scale answers the hit code the host tests for its menu.
void TstCalendarControl::contextMenuOnTimeScale()
{
    Escena e;
    QList<int> codigos;
    connect(&e.control, &CalendarControl::ContextMenuRequest, this,
        [&] { codigos << e.control.ActiveView()->HitTest().HitCode; });
    // Ten pixels from the left edge falls on the strip of hours, and the height of the 10:00 row
    // keeps the point below the headers.
    const QPoint escala(10, e.slot(QDate(2026, 12, 14), QTime(10, 0)).y());
    QContextMenuEvent menu(QContextMenuEvent::Mouse, escala, e.dia()->mapToGlobal(escala));
    // sendEvent delivers the event before it returns, so both codes are in the list when they are
    // compared.
    QApplication::sendEvent(e.dia(), &menu);
    const QPoint celda = e.slot(QDate(2026, 12, 15), QTime(10, 0));
    QContextMenuEvent menu2(QContextMenuEvent::Mouse, celda, e.dia()->mapToGlobal(celda));
    QApplication::sendEvent(e.dia(), &menu2);
    QCOMPARE(codigos, QList<int>({ int(HitTimeScale), int(HitDayViewCell) }));
}

// Hovering an event shows its whole subject, time and place.
void TstCalendarControl::toolTipTellsTheWholeEvent()
{
    Escena e;
    CalendarEvent largo
        = evento("Revisar equipos de la planta de bombeo", "2026-12-17 11:00", "2026-12-17 11:30");
    // The angle brackets check that the text is escaped for a rich text tip. Unescaped, "<Norte>"
    // would be read as a tag and vanish.
    largo.Location = QStringLiteral("Planta <Norte>");
    e.proveedor.agrega(largo);
    e.control.Reload();
    const QRect r = e.dia()->EventRect(e.mostrado(largo.Subject, QDate(2026, 12, 17)));
    QHelpEvent ayuda(QEvent::ToolTip, r.center(), e.dia()->mapToGlobal(r.center()));
    QApplication::sendEvent(e.dia(), &ayuda);
    QTRY_VERIFY(QToolTip::isVisible());
    QVERIFY(QToolTip::text().contains(largo.Subject));
    QVERIFY(QToolTip::text().contains(QStringLiteral("11:00 - 11:30")));
    QVERIFY(QToolTip::text().contains(QStringLiteral("Planta &lt;Norte&gt;")));
    QToolTip::hideText();
    // Hiding a tip can take a moment. Waiting for it keeps the next checks from seeing the old
    // one.
    QTRY_VERIFY(!QToolTip::isVisible());

    // Without the full tip of the view settings, the subject alone.
    CalendarViewOptions o = e.control.ViewOptions();
    o.TooltipEnabled = false;
    e.control.SetViewOptions(o);
    QHelpEvent corta(QEvent::ToolTip, r.center(), e.dia()->mapToGlobal(r.center()));
    QApplication::sendEvent(e.dia(), &corta);
    QTRY_VERIFY(QToolTip::isVisible());
    QVERIFY(QToolTip::text().contains(largo.Subject));
    QVERIFY(!QToolTip::text().contains(QStringLiteral("11:00")));
    QToolTip::hideText();
    QTRY_VERIFY(!QToolTip::isVisible());

    // Tool tips switched off (the "Disabled" mode), none at all.
    e.control.EnableToolTips(false);
    QHelpEvent otra(QEvent::ToolTip, r.center(), e.dia()->mapToGlobal(r.center()));
    QApplication::sendEvent(e.dia(), &otra);
    // The last tip is known to be hidden by now, so one that is visible here could just come from
    // this event.
    QVERIFY(!QToolTip::isVisible());
}

// Arrow keys move the selected slot, Shift stretches it, and leaving the
// days shown moves the view.
void TstCalendarControl::keyboardSelection()
{
    Escena e;
    QTest::mouseClick(e.dia(), Qt::LeftButton, {}, e.slot(QDate(2026, 12, 18), QTime(9, 0)));
    // Two steps with Shift stretch the 09:00 row to three rows, 09:00 to 10:30.
    QTest::keyClick(e.dia(), Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(e.dia(), Qt::Key_Down, Qt::ShiftModifier);
    QDateTime b, en;
    bool allDay = true;
    QVERIFY(e.dia()->GetSelection(&b, &en, &allDay));
    QCOMPARE(b, dt("2026-12-18 09:00"));
    QCOMPARE(en, dt("2026-12-18 10:30"));
    // Without Shift the selection shrinks to one row again, counted from the end that was moving:
    // one up from the 10:00 row is 09:30.
    QTest::keyClick(e.dia(), Qt::Key_Up);
    QVERIFY(e.dia()->GetSelection(&b, &en, &allDay));
    QCOMPARE(b, dt("2026-12-18 09:30"));
    QCOMPARE(en, dt("2026-12-18 10:00"));

    // Going down past the bottom of the grid scrolls it.
    const int antes = e.dia()->ScrollPosition();
    // 24 rows of half an hour are 12 hours, from 09:30 to 21:30, the row that must be in view
    // below. The second loop goes back up to 09:30, the time the last check relies on.
    for (int i = 0; i < 24; ++i)
        QTest::keyClick(e.dia(), Qt::Key_Down);
    QVERIFY(e.dia()->ScrollPosition() > antes);
    QVERIFY(e.dia()->rect().contains(
        e.dia()->SlotRect(QDate(2026, 12, 18), QTime(21, 30)).bottomLeft()));
    for (int i = 0; i < 24; ++i)
        QTest::keyClick(e.dia(), Qt::Key_Up);

    QSignalSpy cambio(&e.control, &CalendarControl::ViewChanged);
    // From Friday the 18th, the first two steps reach Saturday and Sunday, still inside the week.
    // Just the third leaves it, so the view changes once and Monday the 21st becomes the first
    // day, with the time kept.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(e.dia(), Qt::Key_Right);
    QCOMPARE(cambio.count(), 1);
    QCOMPARE(e.dia()->Days(0), QDate(2026, 12, 21));
    QVERIFY(e.dia()->GetSelection(&b, &en, &allDay));
    QCOMPARE(b, dt("2026-12-21 09:30"));
}

// In the month view an event is dragged to another day and keeps its hours.
void TstCalendarControl::monthViewDragMovesDays()
{
    Escena e(MonthView);
    CalendarMonthView *mes = e.control.monthView();
    const CalendarEvent visita = e.mostrado(QStringLiteral("Visita"), QDate(2026, 12, 14));
    const QRect r = mes->EventRect(visita);
    QVERIFY(r.isValid());
    const QRect destino = mes->CellRect(QDate(2026, 12, 23));
    arrastra(mes, r.center(), destino.center());
    QCOMPARE(
        e.proveedor.cambios(), QStringList { QStringLiteral("UpdateEvent %1").arg(e.idVisita) });
    QCOMPARE(e.proveedor.actualizados.first().StartDateTime, dt("2026-12-23 09:00"));
    QCOMPARE(e.proveedor.actualizados.first().EndDateTime, dt("2026-12-23 10:00"));

    // A click selects the day; typing there creates an all-day event.
    e.proveedor.olvidaLlamadas();
    // Five pixels in from the bottom left corner, to hit the free part of the cell and not the
    // "Guardia" event that the 30th also shows.
    QTest::mouseClick(
        mes, Qt::LeftButton, {}, mes->CellRect(QDate(2026, 12, 30)).bottomLeft() + QPoint(5, -5));
    QTest::keyClicks(mes, QStringLiteral("C"));
    QVERIFY(mes->InPlaceEditor());
    QTest::keyClicks(mes->InPlaceEditor(), QStringLiteral("ierre"));
    QTest::keyClick(mes->InPlaceEditor(), Qt::Key_Return);
    QCOMPARE(e.proveedor.creados.size(), 1);
    // In the month view the selected unit is a whole day, so the new event runs from midnight to
    // midnight.
    QCOMPARE(e.proveedor.creados.first().StartDateTime, dt("2026-12-30 00:00"));
    QCOMPARE(e.proveedor.creados.first().EndDateTime, dt("2026-12-31 00:00"));
    QVERIFY(e.proveedor.creados.first().IsAllDayEvent);

    // A day with more events than its cell holds says how many are left out;
    // clicking there opens that day.
    for (int i = 0; i < 8; ++i)
        e.proveedor.agrega(evento("Tarea", "2026-12-24 08:00", "2026-12-24 08:30"));
    e.control.Reload();
    // The 24th now has nine events, eight "Tarea" and one "Guardia". The 23rd has two, the moved
    // "Visita" and "Guardia", which fit, and an invalid rectangle is how the view says that
    // nothing is left out.
    const QRect mas = mes->MoreIndicatorRect(QDate(2026, 12, 24));
    QVERIFY(mas.isValid());
    QVERIFY(!mes->MoreIndicatorRect(QDate(2026, 12, 23)).isValid());
    QTest::mouseClick(mes, Qt::LeftButton, {}, mas.center());
    QCOMPARE(e.control.ViewType(), int(DayView));
    QCOMPARE(e.control.ActiveView()->Days(0), QDate(2026, 12, 24));
}

// The month picker shows the control's days and a click there moves the
// control to that day, keeping the view type.
void TstCalendarControl::datePickerShowsDay()
{
    Escena e(WorkWeekView);
    DatePicker picker;
    picker.AttachToCalendarControl(&e.control);
    QCOMPARE(picker.selectedDate(), QDate(2026, 12, 16));
    // The picker is never shown, so its signal is emitted directly in place of a real click.
    emit picker.clicked(QDate(2027, 1, 6));
    QCOMPARE(e.control.ViewType(), int(WorkWeekView));
    // 6 January 2027 is a Wednesday, so its work week starts on Monday the 4th. The picker still
    // marks the 6th, the day asked for, and not the first day shown.
    QCOMPARE(e.control.ActiveView()->Days(0), QDate(2027, 1, 4));
    QCOMPARE(picker.selectedDate(), QDate(2027, 1, 6));
    // Now the other way round: a change made in the control has to reach the picker.
    e.control.ShowDay(QDate(2027, 2, 10));
    QCOMPARE(picker.selectedDate(), QDate(2027, 2, 10));
}

// The host is asked for every time slot drawn and may give it a colour.
void TstCalendarControl::dayCellDrawLetsHostColour()
{
    Escena e(DayView);
    int llamadas = 0;
    bool vioSeleccion = false;
    // Selects the 13:00 row alone, so that the handler meets a cell with its state flag set. The
    // row coloured below is the next one, where the selection colour does not interfere.
    e.dia()->SetSelection(dt("2026-12-16 13:00"), dt("2026-12-16 13:30"), false);
    // The parameters come by reference: the view reads BackgroundColor back once the handler
    // returns and paints the cell with it.
    connect(&e.control, &CalendarControl::DayCellDraw, this, [&](DayCellParams &params) {
        ++llamadas;
        if (params.StateFlag)
            vioSeleccion = true;
        if (params.StartTime.time() == QTime(13, 30))
            params.BackgroundColor = QColor(198, 198, 198);
    });
    // grab() paints the view before it returns, so the counter and the flag are already set for
    // the checks.
    const QImage imagen = e.dia()->grab().toImage();
    QVERIFY(llamadas > 10);
    QVERIFY(vioSeleccion);
    const QRect celda = e.dia()->SlotRect(QDate(2026, 12, 16), QTime(13, 30));
    // Three pixels from the left edge and halfway down the row, clear of the lines around the
    // cell.
    QCOMPARE(imagen.pixelColor(celda.left() + 3, celda.center().y()), QColor(198, 198, 198));
}

QTEST_MAIN(TstCalendarControl)
#include "tst_calendarcontrol.moc"
