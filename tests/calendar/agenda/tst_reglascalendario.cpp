/*
 * Checks the calendar's rules as plain functions fed with hand-built parameters, without a
 * calendar control: which edit operations are vetoed, which day cells get the lunch colour, and
 * how the dates on view are worded. VetaOperacion takes two separate switches, one for dragging
 * recurring events and one for creating at weekends. Each veto test varies its own switch and
 * keeps the other off, so a result can be traced to one rule.
 */
#include "calendar/agenda/ReglasCalendario.h"
#include "support/FechasDePrueba.h"
#include "support/IdiomaDePrueba.h"

#include <QtTest>

using namespace tarvisol::agenda;
using namespace tarvisol::calendar;

namespace {

using prueba::dt;

} // namespace

class TstReglasCalendario : public QObject
{
    Q_OBJECT

private slots:
    void vetoArrastre_data();
    void vetoArrastre();
    void vetoFinDeSemana_data();
    void vetoFinDeSemana();
    void almuerzo_data();
    void almuerzo();
    void fechasVista();
};

// With the switch on, a drag of any member of a series is cancelled, judged
// by the first event dragged; ordinary events and other operations go ahead.
void TstReglasCalendario::vetoArrastre_data()
{
    QTest::addColumn<bool>("activo");
    // Handed over as a bare number: 1, 3 and 4 are cancelled for members of a series, while 9 goes
    // ahead.
    QTest::addColumn<int>("operacion");
    // The two states are cast to EventRecurrence; by the row names, 0 is an ordinary event, 1 a
    // master, 2 an occurrence and 3 an exception.
    QTest::addColumn<int>("primero");
    QTest::addColumn<int>("segundo");
    QTest::addColumn<bool>("cancela");
    QTest::newRow("apagado, ocurrencia") << false << 2 << 2 << 0 << false;
    // The second event is an occurrence, yet the drag goes ahead because the first one decides.
    QTest::newRow("evento comun") << true << 2 << 0 << 2 << false;
    QTest::newRow("maestro") << true << 1 << 1 << 0 << true;
    QTest::newRow("ocurrencia") << true << 3 << 2 << 0 << true;
    QTest::newRow("excepcion") << true << 4 << 3 << 0 << true;
    QTest::newRow("otra operacion") << true << 9 << 2 << 0 << false;
}

void TstReglasCalendario::vetoArrastre()
{
    QFETCH(bool, activo);
    QFETCH(int, operacion);
    QFETCH(int, primero);
    QFETCH(int, segundo);
    QFETCH(bool, cancela);
    EditOperationParams p;
    p.Operation = operacion;
    for (const int estado : { primero, segundo }) {
        ViewEvent v;
        v.Event.RecurrenceState = EventRecurrence(estado);
        p.ViewEvents << v;
    }
    // The weekend switch is off and there is no selection, so only the drag rule can cancel.
    QCOMPARE(VetaOperacion(p, activo, false, std::nullopt), cancela);
}

// With the switch on, creating in place is cancelled when the selection
// starts on a Sunday or reaches a Saturday; 4 December 2026 is a Friday.
void TstReglasCalendario::vetoFinDeSemana_data()
{
    QTest::addColumn<bool>("activo");
    QTest::addColumn<QDateTime>("inicio");
    QTest::addColumn<QDateTime>("fin");
    QTest::addColumn<bool>("todoElDia");
    QTest::addColumn<bool>("cancela");
    QTest::newRow("apagado, sabado")
        << false << dt("2026-12-05 10:00") << dt("2026-12-05 11:00") << false << false;
    QTest::newRow("viernes") << true << dt("2026-12-04 10:00") << dt("2026-12-04 11:00") << false
                             << false;
    QTest::newRow("viernes a sabado")
        << true << dt("2026-12-04 10:00") << dt("2026-12-05 10:00") << false << true;
    QTest::newRow("domingo") << true << dt("2026-12-06 10:00") << dt("2026-12-06 11:00") << false
                             << true;
    // A selection made backwards, from Saturday to Friday, is cancelled just like the same days
    // given in order.
    QTest::newRow("al reves") << true << dt("2026-12-05 10:00") << dt("2026-12-04 10:00") << false
                              << true;
    // An all-day selection ends at midnight of the following day, so Friday alone has Saturday
    // 00:00 as its end. That end must not count as reaching Saturday.
    QTest::newRow("viernes todo el dia")
        << true << dt("2026-12-04 00:00") << dt("2026-12-05 00:00") << true << false;
    // From Monday 30 November to Wednesday 2 December: several days are allowed as long as no
    // weekend is touched.
    QTest::newRow("lunes a miercoles")
        << true << dt("2026-11-30 09:00") << dt("2026-12-02 09:00") << false << false;
}

void TstReglasCalendario::vetoFinDeSemana()
{
    QFETCH(bool, activo);
    QFETCH(QDateTime, inicio);
    QFETCH(QDateTime, fin);
    QFETCH(bool, todoElDia);
    QFETCH(bool, cancela);
    EditOperationParams p;
    p.Operation = EditInPlaceCreateEvent;
    QCOMPARE(VetaOperacion(p, false, activo, SeleccionVista { inicio, fin, todoElDia }), cancela);
    // Without a selection nothing is cancelled; nor is another operation.
    QVERIFY(!VetaOperacion(p, false, activo, std::nullopt));
    p.Operation = EditDragMove;
    QVERIFY(!VetaOperacion(p, false, activo, SeleccionVista { inicio, fin, todoElDia }));
}

// The lunch hour of working days is shaded; other cells and selected ones
// keep their colour.
void TstReglasCalendario::almuerzo_data()
{
    QTest::addColumn<QDateTime>("inicio");
    QTest::addColumn<bool>("seleccionada");
    QTest::addColumn<bool>("sombreada");
    QTest::newRow("12:30") << dt("2026-12-04 12:30") << false << false;
    // The shaded hour includes its start and excludes its end: the cells starting at 13:00 and
    // 13:30 are shaded, the one starting at 14:00 is not.
    QTest::newRow("13:00") << dt("2026-12-04 13:00") << false << true;
    QTest::newRow("13:30") << dt("2026-12-04 13:30") << false << true;
    QTest::newRow("14:00") << dt("2026-12-04 14:00") << false << false;
    QTest::newRow("sabado") << dt("2026-12-05 13:00") << false << false;
    QTest::newRow("domingo") << dt("2026-12-06 13:00") << false << false;
    QTest::newRow("seleccionada") << dt("2026-12-04 13:00") << true << false;
}

void TstReglasCalendario::almuerzo()
{
    QFETCH(QDateTime, inicio);
    QFETCH(bool, seleccionada);
    QFETCH(bool, sombreada);
    DayCellParams celda;
    celda.StartTime = inicio;
    // Cells last half an hour, so the 12:30 cell ends exactly at 13:00 and must stay unshaded.
    celda.EndTime = inicio.addSecs(1800);
    celda.StateFlag = seleccionada;
    const auto color = ColorAlmuerzo(celda);
    // An empty result stands for no change of colour, so the grey is compared only when there is
    // one.
    QCOMPARE(color.has_value(), sombreada);
    if (color)
        QCOMPARE(*color, QColor(198, 198, 198));
}

// One day shows its long date, several the first and last joined by " - ",
// none leaves the label as it was.
void TstReglasCalendario::fechasVista()
{
    // Day and month names depend on the language, so Spanish is set before the first text is
    // built.
    const prueba::IdiomaDePrueba escritorio(QLocale(QLocale::Spanish, QLocale::Argentina));
    const QDate a(2026, 12, 14);
    const QDate b(2026, 12, 18);
    QCOMPARE(TextoFechasVista({ a }, QStringLiteral("x")),
        QStringLiteral("lunes, 14 de diciembre de 2026"));
    // Three dates go in, the 14th, 15th and 18th, but only the first and the last appear; the text
    // doesn't show that days between them are absent.
    QCOMPARE(TextoFechasVista({ a, a.addDays(1), b }, QStringLiteral("x")),
        QStringLiteral("lunes, 14 de diciembre de 2026 - viernes, 18 de diciembre de 2026"));
    // The second argument is the label's present text, handed back unchanged when there are no
    // dates.
    QCOMPARE(TextoFechasVista({}, QStringLiteral("x")), QStringLiteral("x"));
}

// The rules need no widgets, and QColor works without a GUI application, so the test runs without
// a display.
QTEST_GUILESS_MAIN(TstReglasCalendario)
#include "tst_reglascalendario.moc"
