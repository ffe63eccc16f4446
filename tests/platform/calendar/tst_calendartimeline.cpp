#include "ProveedorFalso.h"

#include "platform/calendar/CalendarControl.h"
#include "platform/calendar/CalendarDayView.h"
#include "platform/calendar/CalendarMonthView.h"
#include "platform/calendar/CalendarStyle.h"
#include "platform/calendar/CalendarTimelineView.h"
#include "support/FechasDePrueba.h"

#include <QPainter>
#include <QScrollBar>
#include <QToolButton>
#include <QtTest>

using namespace tarvisol::calendar;

namespace {

using prueba::dt;
using Barras = QVector<QPair<int, int>>;

using prueba::evento;

// A calendar on the week of Wednesday 16 December 2026 over a fake storage.
struct Escena
{
    prueba::ProveedorFalso proveedor;
    CalendarControl control;

    explicit Escena(int vista)
    {
        control.SetToday(dt("2026-12-16 10:40"));
        control.resize(1000, 600);
        control.SetViewType(vista);
        control.ShowDay(QDate(2026, 12, 16));
        control.SetDataProvider(&proveedor);
        control.show();
        QVERIFY(QTest::qWaitForWindowExposed(&control));
    }
    template <typename T> T *hijo(const char *nombre)
    {
        return control.findChild<T *>(QLatin1String(nombre));
    }
};

} // namespace

class TstCalendarTimeline : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina)); }
    void lanes_data();
    void lanes();
    void barsFollowTimeAndDragMovesDays();
    void scrollBarsMoveTheDays_data();
    void scrollBarsMoveTheDays();
    void jumpButtonsFindTheNearestEvent();
    void fontGlyphsMarkRemindersAndPrivateEvents_data();
    void fontGlyphsMarkRemindersAndPrivateEvents();
};

// A bar takes the first lane free at its left end.
void TstCalendarTimeline::lanes_data()
{
    QTest::addColumn<Barras>("barras");
    QTest::addColumn<QVector<int>>("carriles");
    QTest::newRow("none") << Barras {} << QVector<int> {};
    QTest::newRow("apart") << Barras { { 0, 10 }, { 20, 30 } }
                           << QVector<int> { 0, 0 };
    QTest::newRow("touching ends share a lane")
        << Barras { { 0, 10 }, { 10, 30 } } << QVector<int> { 0, 0 };
    QTest::newRow("overlap, then the first lane frees")
        << Barras { { 0, 50 }, { 10, 20 }, { 30, 60 }, { 55, 70 } }
        << QVector<int> { 0, 1, 1, 0 };
}

void TstCalendarTimeline::lanes()
{
    QFETCH(Barras, barras);
    QFETCH(QVector<int>, carriles);
    QCOMPARE(layout::timelineLanes(barras), carriles);
}

// Each event is a bar from its start to its end along the days of the week;
// overlapping events take lanes of their own, and dragging a bar to another
// day moves the event there, keeping its time of day.
void TstCalendarTimeline::barsFollowTimeAndDragMovesDays()
{
    Escena e(TimelineView);
    const int visita
        = e.proveedor.agrega(evento("Visita", "2026-12-15 06:00", "2026-12-15 18:00"));
    e.proveedor.agrega(evento("Guardia", "2026-12-15 12:00", "2026-12-17 12:00"));
    e.proveedor.agrega(evento("Cobro", "2026-12-18 09:00", "2026-12-18 09:30"));
    e.control.Reload();
    CalendarTimelineView *v = e.control.timelineView();
    QCOMPARE(e.control.ActiveView(), v);
    QVERIFY(v->isVisible());

    const auto rect = [&](const char *asunto) {
        for (const CalendarEvent &ev : e.control.Events()) {
            if (ev.Subject == QLatin1String(asunto))
                return v->EventRect(ev);
        }
        return QRect();
    };
    const QRect martes = v->DayRect(QDate(2026, 12, 15));
    const QRect rVisita = rect("Visita");
    const QRect rGuardia = rect("Guardia");
    QVERIFY(rVisita.isValid() && rGuardia.isValid() && rect("Cobro").isValid());
    // Six in the morning is a quarter of the day, six in the evening three.
    QVERIFY(qAbs(rVisita.left() - (martes.left() + martes.width() / 4)) <= 2);
    QVERIFY(qAbs(rVisita.right() - (martes.left() + 3 * martes.width() / 4)) <= 3);
    // The guard starts at noon on Tuesday and ends at noon on Thursday.
    QVERIFY(qAbs(rGuardia.left() - martes.center().x()) <= 2);
    QVERIFY(qAbs(rGuardia.right() - v->DayRect(QDate(2026, 12, 17)).center().x()) <= 3);
    QVERIFY(rGuardia.top() > rVisita.top()); // they overlap: another lane
    QCOMPARE(rect("Cobro").top(), rVisita.top()); // apart: the first lane

    const HitTestInfo hit = v->HitTest(rVisita.center());
    QVERIFY(hit.HitCode & HitEventBody);
    QVERIFY(hit.ViewEvent);
    QCOMPARE(hit.ViewEvent->Event.Subject, QStringLiteral("Visita"));
    QCOMPARE(v->HitTest(QPoint(martes.center().x(), 3)).HitCode, int(HitDayHeader));
    // A bar too short for its subject has it written after it, where a click
    // picks it too.
    const QRect rCobro = rect("Cobro");
    const HitTestInfo junto = v->HitTest(QPoint(rCobro.right() + 12, rCobro.center().y()));
    QVERIFY(junto.ViewEvent);
    QCOMPARE(junto.ViewEvent->Event.Subject, QStringLiteral("Cobro"));

    QVERIFY(QDir().mkpath(QStringLiteral(TARVISOL_CAPTURAS)));
    QVERIFY(e.control.grab().save(QStringLiteral(TARVISOL_CAPTURAS "/linea-de-tiempo.png")));

    e.proveedor.olvidaLlamadas();
    const QPoint desde = rVisita.center();
    const QPoint hasta(v->DayRect(QDate(2026, 12, 19)).center().x(), desde.y());
    QTest::mousePress(v, Qt::LeftButton, {}, desde);
    QTest::mouseMove(v, (desde + hasta) / 2);
    QTest::mouseMove(v, hasta);
    QTest::mouseRelease(v, Qt::LeftButton, {}, hasta);
    QCOMPARE(e.proveedor.cambios(), QStringList { QStringLiteral("UpdateEvent %1").arg(visita) });
    QCOMPARE(e.proveedor.actualizados.first().StartDateTime, dt("2026-12-19 06:00"));
    QCOMPARE(e.proveedor.actualizados.first().EndDateTime, dt("2026-12-19 18:00"));

    // Next and previous move a week.
    e.control.ShowNext();
    QCOMPARE(e.control.DaysShown().first(), QDate(2026, 12, 21));
}

// The bar under the day views and the timeline moves the days a day at a
// time, the bar beside the month view a week; switched off, there is none.
void TstCalendarTimeline::scrollBarsMoveTheDays_data()
{
    QTest::addColumn<int>("vista");
    QTest::addColumn<int>("orientacion");
    QTest::addColumn<int>("dias");
    QTest::newRow("day") << int(DayView) << int(Qt::Horizontal) << 1;
    QTest::newRow("week") << int(WeekView) << int(Qt::Horizontal) << 1;
    QTest::newRow("timeline") << int(TimelineView) << int(Qt::Horizontal) << 1;
    QTest::newRow("month") << int(MonthView) << int(Qt::Vertical) << 7;
}

void TstCalendarTimeline::scrollBarsMoveTheDays()
{
    QFETCH(int, vista);
    QFETCH(int, orientacion);
    QFETCH(int, dias);
    Escena e(vista);
    const auto o = Qt::Orientation(orientacion);
    auto *barra = e.hijo<QScrollBar>(o == Qt::Horizontal ? "DaysScrollBar" : "MonthViewScrollBar");
    auto *otra = e.hijo<QScrollBar>(o == Qt::Horizontal ? "MonthViewScrollBar" : "DaysScrollBar");
    QVERIFY(barra && otra);
    QVERIFY(barra->isVisible());
    QVERIFY(!otra->isVisible());

    const QDate antes = e.control.AnchorDate();
    barra->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QCOMPARE(e.control.AnchorDate(), antes.addDays(dias));
    QCOMPARE(barra->value(), 0);
    barra->triggerAction(QAbstractSlider::SliderSingleStepSub);
    barra->triggerAction(QAbstractSlider::SliderSingleStepSub);
    QCOMPARE(e.control.AnchorDate(), antes.addDays(-dias));

    e.control.EnableScroll(vista, o, false);
    QVERIFY(!barra->isVisible());
    e.control.EnableScroll(vista, o, true);
    QVERIFY(barra->isVisible());
}

// With the option on, a day view without events shows two buttons that jump
// to the nearest event before or after the days on show.
void TstCalendarTimeline::jumpButtonsFindTheNearestEvent()
{
    Escena e(DayView);
    e.proveedor.agrega(evento("Antes", "2026-11-20 08:00", "2026-11-20 09:00"));
    e.proveedor.agrega(evento("Mucho antes", "2026-10-01 08:00", "2026-10-01 09:00"));
    e.proveedor.agrega(evento("Despues", "2027-01-05 14:00", "2027-01-05 15:00"));
    e.control.Reload();
    auto *anterior = e.hijo<QToolButton>("PreviousEventButton");
    auto *siguiente = e.hijo<QToolButton>("NextEventButton");
    QVERIFY(anterior && siguiente);
    QVERIFY(!anterior->isVisible()); // off at first

    CalendarControlOptions o = e.control.Options();
    o.EnableDayViewPrevNextEventButtons = true;
    e.control.SetOptions(o);
    QVERIFY(anterior->isVisible() && siguiente->isVisible());

    siguiente->click();
    QCOMPARE(e.control.DaysShown(), QList<QDate> { QDate(2027, 1, 5) });
    QVERIFY(!siguiente->isVisible()); // the day has its event

    e.control.ShowDay(QDate(2026, 12, 16));
    QVERIFY(anterior->isVisible());
    anterior->click();
    QCOMPARE(e.control.DaysShown(), QList<QDate> { QDate(2026, 11, 20) });
}

// With the font glyphs on, a reminder and a private event carry a mark of
// their own beside the subject; an event with neither looks the same.
void TstCalendarTimeline::fontGlyphsMarkRemindersAndPrivateEvents_data()
{
    QTest::addColumn<bool>("aviso");
    QTest::addColumn<bool>("privado");
    QTest::addColumn<bool>("cambia");
    QTest::newRow("reminder") << true << false << true;
    QTest::newRow("private") << false << true << true;
    QTest::newRow("neither") << false << false << false;
}

void TstCalendarTimeline::fontGlyphsMarkRemindersAndPrivateEvents()
{
    QFETCH(bool, aviso);
    QFETCH(bool, privado);
    QFETCH(bool, cambia);
    CalendarEvent ev = evento("Visita", "2026-12-15 09:00", "2026-12-15 10:00");
    ev.IsReminder = aviso;
    ev.IsPrivate = privado;
    const auto pinta = [&](bool glifos) {
        QImage imagen(240, 40, QImage::Format_ARGB32);
        imagen.fill(Qt::white);
        QPainter p(&imagen);
        EventPaintOptions o;
        o.compact = true;
        o.timeText = QStringLiteral("09:00");
        o.glyphs = glifos;
        paintEventBox(p, imagen.rect(), ev, {}, o);
        return imagen;
    };
    QCOMPARE(pinta(true) != pinta(false), cambia);
}

QTEST_MAIN(TstCalendarTimeline)
#include "tst_calendartimeline.moc"
