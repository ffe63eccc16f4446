/*
 * Runs the finished-task analysis from the database up to its window, once for each motor the test
 * helpers supply. The data tests read seeded tasks under a selection, group them into totals, and
 * check the lines, the tasks behind them or the chart entries built from them. The window tests
 * drive the same chain through clicks and keys, and check that a refused search leaves the earlier
 * result on show. Each test needs its own database and global session before it seeds, and since
 * that session is shared state, it is reset around every test row. Expected texts are written out
 * by hand from the seeded tasks, so a change to the fixture changes most of them.
 */
#include "platform/database/ClsBaseDatos.h"
#include "platform/widgets/ClsConsultas.h"
#include "session/FormatoRegional.h"
#include "session/ModGlobal.h"
#include "session/SesionGlobal.h"
#include "support/AvisosGuionados.h"
#include "support/ControlesDePrueba.h"
#include "support/TextoDePdf.h"
#include "support/VentanaModal.h"
#include "tasks/analysis/AnalisisTareas.h"
#include "tasks/analysis/FrmTareasFinalizadas.h"
#include "shared/FhOcx.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QPrinter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using tarvisol::db::ClsBaseDatos;
using namespace tarvisol::tareas;

namespace {

// Two clients, three technicians ("  10" after "   2"), and finished tasks
// of two work orders, one of them with a first and a second technician:
//   order A of C1: t1 10/03 08:00 (1 and 2), t2 10/03 00:00 (1),
//                  t4 28/02 (2 and 1), t6 02/04 (1), t5 10/03 open (1)
//   order B of C2: t3 09/03 (10)
//   a voucher of another type of C2: a finished task of 10 on 09/03.
bool siembra(ClsBaseDatos &s)
{
    // The && chain stops at the first failed statement, and later inserts are skipped through ok,
    // so one false result covers the whole fixture. Technician codes are stored right-aligned in
    // four characters, while the tests expect them without the padding: "   1" is shown as "1".
    bool ok = s.Ejecutar("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES "
                         "('C1', 'Cliente Uno'), ('C2', 'Cliente Dos')")
        && s.Ejecutar("INSERT INTO V_TA_TECNICOS (IDTECNICO, NOMBRE) VALUES "
                      "('   1', 'Ana'), ('   2', 'Beto'), ('  10', 'Ciro')");
    // Type, number and a complement of 0 tie each voucher to its tasks below, so both tables must
    // be given the same values. The "PR" voucher has a finished task inside the period; were it
    // counted, Ciro would show 2 tasks instead of 1.
    const struct
    {
        const char *tc;
        const char *numero;
        const char *cuenta;
    } ordenes[] = { { "OT", "000100000001A", "C1" }, { "OT", "000100000002B", "C2" },
        { "PR", "000100000003C", "C2" } };
    for (const auto &o : ordenes) {
        ok = ok
            && s.Ejecutar("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, CUENTA) "
                          "VALUES (?, ?, 0, ?)",
                { o.tc, o.numero, o.cuenta });
    }
    // The times are chosen for the edges of a day: 00:00 and 23:59 must both stay on their own
    // date. t1 is inserted before t2 although it starts later, so a detail that lists t2 first
    // proves an order by start and not by insertion.
    const struct
    {
        const char *tc;
        const char *numero;
        const char *descripcion;
        QDateTime inicio;
        const char *tecnico;
        const char *tecnico2;
        bool finalizada;
    } tareas[] = {
        { "OT", "000100000001A", "t1", QDateTime(QDate(2026, 3, 10), QTime(8, 0)), "   1", "   2",
            true },
        { "OT", "000100000001A", "t2", QDateTime(QDate(2026, 3, 10), QTime(0, 0)), "   1", "",
            true },
        { "OT", "000100000001A", "t4", QDateTime(QDate(2026, 2, 28), QTime(9, 0)), "   2", "   1",
            true },
        { "OT", "000100000001A", "t6", QDateTime(QDate(2026, 4, 2), QTime(9, 0)), "   1", "",
            true },
        { "OT", "000100000001A", "t5", QDateTime(QDate(2026, 3, 10), QTime(9, 0)), "   1", "",
            false },
        { "OT", "000100000002B", "t3", QDateTime(QDate(2026, 3, 9), QTime(23, 59)), "  10", "",
            true },
        { "PR", "000100000003C", "otro", QDateTime(QDate(2026, 3, 9), QTime(10, 0)), "  10", "",
            true },
    };
    // A finished task ends one day after it starts, which tells the two dates apart: t4 starts on
    // 28/02 and ends on 01/03, and the totals expect it under 28/02. An open task gets a null that
    // still carries the date-time type.
    for (const auto &t : tareas) {
        ok = ok
            && s.Ejecutar("INSERT INTO V_MV_CPTETAREAS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, IDTAREA, "
                          "DESCRIPCION, IDTECNICO, IDTECNICO2, FECHAESTINICIO, FECHAREALFIN) "
                          "VALUES (?, ?, 0, '   1', ?, ?, ?, ?, ?)",
                { t.tc, t.numero, t.descripcion, t.tecnico, t.tecnico2, t.inicio,
                    t.finalizada ? QVariant(t.inicio.addDays(1)) : QVariant(QMetaType(QMetaType::QDateTime)) });
    }
    return ok;
}

// Covers February as well as March, so t4 of 28/02 is inside and t6 of 02/04 is outside. Client
// and technicians keep their defaults, which select everybody; a test that wants less sets them on
// the returned copy.
SeleccionAnalisis marzo()
{
    SeleccionAnalisis sel;
    sel.desde = QDate(2026, 2, 1);
    sel.hasta = QDate(2026, 3, 31);
    return sel;
}

// A totals grid as text: "G code name total" and "D column1 column2 count".
QStringList comoTexto(const QVector<LineaTotales> &lineas)
{
    QStringList r;
    for (const LineaTotales &l : lineas) {
        // Empty columns are dropped before joining, so a day line, which has no second column,
        // reads "D 28/02/2026 1" with single spaces. The expected lists rely on this.
        QStringList partes { l.grupo ? "G" : "D", l.columna1, l.columna2,
            QString::number(l.cantidad) };
        partes.removeAll(QString());
        r << partes.join(QLatin1Char(' '));
    }
    return r;
}

// Keeps the order of the tasks, so comparing the result checks the sorting as well as the
// contents.
QStringList descripciones(const QVector<TareaFinalizada> &tareas)
{
    QStringList r;
    for (const TareaFinalizada &t : tareas)
        r << t.tarea;
    return r;
}

} // namespace

// Qt Test pairs each slot with the one of the same name ending in _data and runs it once for each
// row. The pairs must keep their names, and the columns must match in name and type what the test
// fetches.
class TstAnalisisTareas : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each data row, not just once for each test, so no row starts with the session of
    // the one before.
    void init() { ModGlobal::ReiniciaProceso(); }
    void cleanup()
    {
        // The test's local objects, its database among them, are already destroyed when this runs.
        // The regional settings are reset too, because grafico() changes the decimal signs and the
        // next test would inherit them.
        ModGlobal::ReiniciaProceso();
        ModGlobal::ReiniciaRegional();
    }

    void totales_data();
    void totales();
    void detalle_data();
    void detalle();
    void grafico_data();
    void grafico();
    // The window tests vary only by motor, so the shared helper's rows are enough for them.
    void ventana_data() { prueba::motores_data(); }
    void ventana();
    void consultaDeClientes_data() { prueba::motores_data(); }
    void consultaDeClientes();
    void periodoQueNoEsFecha_data();
    void periodoQueNoEsFecha();
};

// Each grouping over the fixture: a task counts under each of its two
// technicians, days follow as dates, the selection narrows the tasks.
void TstAnalisisTareas::totales_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<int>("agrupacion");
    QTest::addColumn<QString>("cuenta");
    QTest::addColumn<QStringList>("tecnicos");
    QTest::addColumn<QStringList>("esperado");
    for (const QString &m : prueba::motores()) {
        // Starts a row with its first column already filled; the caller must stream the remaining
        // columns in the order they were added. The motor in the row's name keeps the names
        // distinct between motors.
        auto fila = [&](const char *nombre) -> QTestData & {
            return QTest::addRow("%s %s", qPrintable(m), nombre) << m;
        };
        // C1 has t4 on 28/02 and t1 and t2 on 10/03, which makes 3. C1 comes before C2 although
        // C2's only day, 09/03, is earlier than one of C1's: the days are sorted inside each
        // client.
        fila("cliente y dia") << int(Agrupacion::ClienteDia) << QString() << QStringList()
                              << QStringList { "G C1 Cliente Uno 3", "D 28/02/2026 1",
                                     "D 10/03/2026 2", "G C2 Cliente Dos 1", "D 09/03/2026 1" };
        // The counts add up to 6 for only 4 tasks, because t1 and t4 each count for both Ana and
        // Beto. Code 10 follows 2, as numbers do; plain text would put it right after 1.
        fila("tecnico y dia") << int(Agrupacion::TecnicoDia) << QString() << QStringList()
                              << QStringList { "G 1 Ana 3", "D 28/02/2026 1", "D 10/03/2026 2",
                                     "G 2 Beto 2", "D 28/02/2026 1", "D 10/03/2026 1",
                                     "G 10 Ciro 1", "D 09/03/2026 1" };
        fila("tecnico y cliente") << int(Agrupacion::TecnicoCliente) << QString() << QStringList()
                                  << QStringList { "G 1 Ana 3", "D C1 Cliente Uno 3", "G 2 Beto 2",
                                         "D C1 Cliente Uno 2", "G 10 Ciro 1",
                                         "D C2 Cliente Dos 1" };
        fila("un cliente") << int(Agrupacion::TecnicoCliente) << "C2" << QStringList()
                           << QStringList { "G 10 Ciro 1", "D C2 Cliente Dos 1" };
        // The filter chooses tasks, not the groups shown: t1 and t4 involve Beto, so Ana appears
        // with the same 2, while her t2 is left out. The code "2" must match the stored "   2".
        fila("un tecnico, primero o segundo")
            << int(Agrupacion::TecnicoDia) << QString() << QStringList { "2" }
            << QStringList { "G 1 Ana 2", "D 28/02/2026 1", "D 10/03/2026 1", "G 2 Beto 2",
                   "D 28/02/2026 1", "D 10/03/2026 1" };
        // Neither the order nor the padding of the chosen codes matters. A task is taken once if
        // either of its technicians is chosen: t1 and t4 through Beto, t3 through Ciro.
        fila("dos tecnicos") << int(Agrupacion::ClienteDia) << QString()
                             << QStringList { "10", " 2" }
                             << QStringList { "G C1 Cliente Uno 2", "D 28/02/2026 1",
                                    "D 10/03/2026 1", "G C2 Cliente Dos 1", "D 09/03/2026 1" };
    }
}

void TstAnalisisTareas::totales()
{
    QFETCH(QString, motor);
    QFETCH(int, agrupacion);
    QFETCH(QString, cuenta);
    QFETCH(QStringList, tecnicos);
    QFETCH(QStringList, esperado);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    QVERIFY(siembra(s));
    // The selection is applied when the tasks are read; Totales then groups whatever it receives.
    // The empty client and empty list of the first rows therefore stand for no restriction.
    SeleccionAnalisis sel = marzo();
    sel.cuenta = cuenta;
    sel.tecnicos = tecnicos;
    const QVector<TareaFinalizada> tareas = LeeTareasFinalizadas(s, sel);
    QCOMPARE(comoTexto(Totales(tareas, Agrupacion(agrupacion))), esperado);
}

// The detail of a line lists the tasks behind its count, within the
// search's selection, whatever grouping code the key might spell.
void TstAnalisisTareas::detalle_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<int>("agrupacion");
    // Index into the lines that Totales returns, group lines included. A change in the order of
    // the groups or days moves these numbers.
    QTest::addColumn<int>("fila");
    QTest::addColumn<QStringList>("esperado");
    for (const QString &m : prueba::motores()) {
        auto fila = [&](const char *nombre) -> QTestData & {
            return QTest::addRow("%s %s", qPrintable(m), nombre) << m;
        };
        fila("cliente y dia") << int(Agrupacion::ClienteDia) << 2 << QStringList { "t2", "t1" };
        fila("tecnico segundo en su dia")
            << int(Agrupacion::TecnicoDia) << 5 << QStringList { "t1" };
        fila("tecnico y cliente, solo el periodo")
            << int(Agrupacion::TecnicoCliente) << 1 << QStringList { "t4", "t2", "t1" };
        fila("linea de grupo") << int(Agrupacion::TecnicoCliente) << 0 << QStringList();
    }
}

void TstAnalisisTareas::detalle()
{
    QFETCH(QString, motor);
    QFETCH(int, agrupacion);
    QFETCH(int, fila);
    QFETCH(QStringList, esperado);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    QVERIFY(siembra(s));
    const QVector<TareaFinalizada> tareas = LeeTareasFinalizadas(s, marzo());
    const QVector<LineaTotales> lineas = Totales(tareas, Agrupacion(agrupacion));
    QCOMPARE(descripciones(Detalle(tareas, lineas.at(fila))), esperado);
    // Cross-check over all lines: the details of the day or client lines must hold as many tasks
    // as the group lines count. By technician and day both sides give 3 + 2 + 1 = 6.
    int suma = 0;
    for (const LineaTotales &l : lineas)
        suma += l.grupo ? 0 : Detalle(tareas, l).size();
    int total = 0;
    for (const LineaTotales &l : lineas)
        total += l.grupo ? l.cantidad : 0;
    QCOMPARE(suma, total);
}

// The chart's keys in each order, and their legend texts with the decimal
// sign of the program's amounts.
void TstAnalisisTareas::grafico_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<int>("agrupacion");
    QTest::addColumn<QString>("orden");
    QTest::addColumn<QString>("decimal");
    QTest::addColumn<QStringList>("esperado");
    for (const QString &m : prueba::motores()) {
        auto fila = [&](const char *nombre) -> QTestData & {
            return QTest::addRow("%s %s", qPrintable(m), nombre) << m;
        };
        // Each share is taken of the sum of the counts, not of the number of tasks: Ana's 3 of 6
        // gives 50, Beto's 2 gives 33.33 and Ciro's 1 gives 16.67. With no order chosen, the
        // entries are expected as the totals list them.
        fila("sin orden elegido") << int(Agrupacion::TecnicoDia) << QString() << ","
                                  << QStringList { "(%50,00) 1-Ana (3)", "(%33,33) 2-Beto (2)",
                                         "(%16,67) 10-Ciro (1)" };
        // Keys that are plain codes sort by their number, so 10 comes after 2. The decimal point
        // here, against the comma of the other rows, shows that the sign is taken from the
        // settings.
        fila("alfabetico, codigos como numeros")
            << int(Agrupacion::TecnicoDia) << "Alfabetico" << "."
            << QStringList { "(%50.00) 1-Ana (3)", "(%33.33) 2-Beto (2)", "(%16.67) 10-Ciro (1)" };
        fila("ascendiente") << int(Agrupacion::TecnicoDia) << "Ascendiente" << ","
                            << QStringList { "(%16,67) 10-Ciro (1)", "(%33,33) 2-Beto (2)",
                                   "(%50,00) 1-Ana (3)" };
        // By client no task counts twice, so the sum is 4 and C1's 3 tasks make 75 percent.
        fila("cliente") << int(Agrupacion::ClienteDia) << "Descendiente" << ","
                        << QStringList { "(%75,00) C1-Cliente Uno (3)",
                               "(%25,00) C2-Cliente Dos (1)" };
        // The key now joins technician and client and is no longer a number, so it sorts as text:
        // 10 comes before 2, unlike in the alphabetical row by technician alone.
        fila("tecnico y cliente") << int(Agrupacion::TecnicoCliente) << "Alfabetico" << ","
                                  << QStringList { "(%50,00) 1-Ana|-Cliente Uno (3)",
                                         "(%16,67) 10-Ciro|-Cliente Dos (1)",
                                         "(%33,33) 2-Beto|-Cliente Uno (2)" };
    }
}

void TstAnalisisTareas::grafico()
{
    QFETCH(QString, motor);
    QFETCH(int, agrupacion);
    QFETCH(QString, orden);
    QFETCH(QString, decimal);
    QFETCH(QStringList, esperado);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    QVERIFY(siembra(s));
    // Must be set after the session has started and before the legend texts are made, since these
    // take the sign in force at that moment. cleanup() puts both settings back.
    ModGlobal::Regional().SimboloDecimal = decimal;
    ModGlobal::Regional().SimboloDecimalMoneda = decimal;
    QVector<EntradaGrafico> entradas
        = EntradasGrafico(LeeTareasFinalizadas(s, marzo()), Agrupacion(agrupacion));
    // Sorts the entries in place; the values are made from them afterwards, so the legend follows
    // the chosen order.
    OrdenarGrafico(entradas, orden);
    QStringList textos;
    for (const ValorGrafico &v : ValoresGrafico(entradas, Agrupacion(agrupacion)))
        textos << v.texto;
    QCOMPARE(textos, esperado);
}

// The window: a search fills the totals and the chart, a double click the
// detail; the technician's tick box chooses all of them.
void TstAnalisisTareas::ventana()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    QVERIFY(siembra(s));

    // Built after the seeding, because its technician list is checked before any search is made.
    FrmTareasFinalizadas v;
    v.resize(1200, 650);
    v.show();
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    auto *tecnicos = prueba::hijo<QListWidget>(v, "lstTecnicos");
    QCOMPARE(tecnicos->count(), 3);
    QCOMPARE(tecnicos->item(0)->text(), QStringLiteral("Ana"));
    prueba::hijo<QCheckBox>(v, "ChkAllTecnicos")->setChecked(true);
    QCOMPARE(tecnicos->item(2)->checkState(), Qt::Checked);
    prueba::hijo<FhOcx>(v, "FhOcx1")->CargarPeriodo(QString(), "01/02/2026", "31/03/2026");
    // Chooses the grouping by technician and day, which the printed heading further down confirms.
    prueba::hijo<QRadioButton>(v, "OptTipo_1")->setChecked(true);
    prueba::hijo<QPushButton>(v, "CmdBuscar")->click();

    auto *totales = prueba::hijo<QTableWidget>(v, "MSFlexGrid1");
    QCOMPARE(totales->item(0, 1)->text(), QStringLiteral("1"));
    QCOMPARE(totales->item(0, 4)->text(), QStringLiteral("3"));
    // One chart value for each technician, not one for each day line.
    QCOMPARE(v.Valores().size(), 3);
    // The chart stands beside the totals grid, the legend beside both grids.
    const QWidget *torta = prueba::hijo<QLabel>(v, "picChart");
    const QWidget *leyenda = prueba::hijo<QLabel>(v, "picLabel");
    const QWidget *abajo = prueba::hijo<QTableWidget>(v, "MSFlexGrid2");
    QCOMPARE(torta->geometry().top(), totales->geometry().top());
    QCOMPARE(torta->geometry().bottom(), totales->geometry().bottom());
    QCOMPARE(leyenda->geometry().bottom(), abajo->geometry().bottom());
    // Every search empties the detail grid (five columns, two rows, no
    // header texts); a double click fills it; the next search empties it
    // again, so no lines stay under totals they do not belong to.
    auto *detalle = prueba::hijo<QTableWidget>(v, "MSFlexGrid2");
    // Returns an empty text when the grid is empty and otherwise names the first thing found, so a
    // failed comparison shows what was left over. A missing header item counts as a failure
    // because the table would then display the column's number.
    const auto vacio = [detalle]() -> QString {
        if (detalle->columnCount() != 5 || detalle->rowCount() != 2)
            return QStringLiteral("%1 x %2").arg(detalle->columnCount()).arg(detalle->rowCount());
        for (int c = 0; c < 5; ++c) {
            const QTableWidgetItem *h = detalle->horizontalHeaderItem(c);
            if (!h || !h->text().isEmpty())
                return QStringLiteral("encabezado %1: %2").arg(c).arg(h ? h->text() : "numerado");
            for (int f = 0; f < 2; ++f) {
                const QTableWidgetItem *i = detalle->item(f, c);
                if (i && !i->text().isEmpty())
                    return QStringLiteral("celda %1,%2: %3").arg(f).arg(c).arg(i->text());
            }
        }
        return QString();
    };
    QCOMPARE(vacio(), QString());
    // Row 2 is Ana's 10/03, after her group line and her 28/02. Its two tasks are t2 and t1, so t1
    // is expected in row 1.
    emit totales->cellDoubleClicked(2, 1);
    QCOMPARE(detalle->horizontalHeaderItem(1)->text(), QStringLiteral("Cuenta"));
    // Two rows are also what the empty grid has, so it is the header and the cell texts that prove
    // the detail was filled.
    QCOMPARE(detalle->rowCount(), 2);
    QCOMPARE(detalle->item(1, 4)->text(), QStringLiteral("t1"));
    QCOMPARE(detalle->item(1, 5)->text(), QStringLiteral("1-Ana"));
    QCOMPARE(detalle->item(1, 6)->text(), QStringLiteral("2-Beto"));
    prueba::hijo<QPushButton>(v, "CmdBuscar")->click();
    QCOMPARE(vacio(), QString());
    QCOMPARE(totales->item(0, 4)->text(), QStringLiteral("3"));
    QVERIFY(!v.Torta().isNull());
    // A choice of the order draws the chart again, the order shown chosen
    // again too.
    auto *orden = prueba::hijo<QComboBox>(v, "CmbOrden");
    orden->setFocus();
    QTest::keyClick(orden, Qt::Key_Down);
    QCOMPARE(orden->currentText(), QStringLiteral("Alfabetico"));
    // The key changes when the picture is replaced or drawn on, so comparing it later reveals a
    // redraw even if the new chart looks the same.
    const qint64 dibujada = v.Torta().cacheKey();
    orden->showPopup();
    // Accepting the entry that is already current does not change the index. A redraw tied only to
    // a change of index would miss this case.
    QTest::keyClick(orden->view(), Qt::Key_Return);
    QCOMPARE(orden->currentText(), QStringLiteral("Alfabetico"));
    QVERIFY(v.Torta().cacheKey() != dibujada);

    // A search the database refuses is not shown as a period without
    // finished tasks: the error dialog asks (Retry reads again), and the
    // other answers leave the last search on show.
    const int filas = totales->rowCount();
    for (const int respuesta : { int(tarvisol::vb::vbAbort), int(tarvisol::vb::vbRetry) }) {
        prueba::AvisosGuionados avisos;
        avisos.respuestas << respuesta;
        // Renaming the table makes the next read fail while its rows stay intact.
        QVERIFY(s.Ejecutar(QStringLiteral("ALTER TABLE V_MV_CPTETAREAS RENAME TO TAREAS_APARTE")));
        // The table gets its name back while the dialog is up, before the answer takes effect.
        // Retry then finds it and succeeds without a second dialog, and after Abort the next round
        // can rename it again.
        avisos.alMostrar = [&](const prueba::AvisosGuionados::Mostrado &) {
            QVERIFY(s.Ejecutar(
                QStringLiteral("ALTER TABLE TAREAS_APARTE RENAME TO V_MV_CPTETAREAS")));
        };
        prueba::hijo<QPushButton>(v, "CmdBuscar")->click();
        QCOMPARE(avisos.mostrados.size(), 1);
        QVERIFY(avisos.mostrados.first().texto.startsWith(
            QLatin1String("Ha ocurrido el Siguiente Error (")));
        // The failed read must not leave its error behind in the session, or later statements
        // could be taken for failed ones.
        QVERIFY(s.Errors().isEmpty());
        QCOMPARE(totales->rowCount(), filas);
        QCOMPARE(totales->item(0, 4)->text(), QStringLiteral("3"));
        QCOMPARE(v.Valores().size(), 3);
    }

    // "Imprimir": the chart under the search's period and grouping, as text.
    QTemporaryDir carpeta;
    const QString pdf = carpeta.filePath(QStringLiteral("analisis.pdf"));
    // Stands in for the choice of a printer, so no dialog opens and the output goes to a PDF file.
    // Returning true accepts the choice.
    v.ElegirImpresora = [&pdf](QPrinter &p) {
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(pdf);
        return true;
    };
    prueba::hijo<QPushButton>(v, "Command1")->click();
    // The text is checked only where the tool that extracts it is installed. Runs of spaces and
    // line breaks are reduced to one space first, so a heading is found however the page breaks
    // it.
    if (!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
        const QString texto = prueba::TextoDePdf(pdf).simplified();
        for (const QString &e : { QStringLiteral("Análisis de Tareas Finalizadas"),
                 QStringLiteral("Período: desde 01/02/2026 hasta 31/03/2026"),
                 QStringLiteral("Agrupado por: Técnico/Dia"), QStringLiteral("1-ANA") }) {
            QVERIFY2(texto.contains(e), qPrintable("falta \"" + e + "\" en\n" + texto));
        }
    }
    // A print to a file that cannot be written goes to the "Printer Error!"
    // box with the file and the cause, and leaves the file as it was.
    {
        // Taken before the refused print, to compare the file byte by byte afterwards.
        const QByteArray impreso = [&pdf] {
            QFile f(pdf);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        QVERIFY(QFile::setPermissions(pdf, QFileDevice::ReadOwner));
        prueba::AvisosGuionados avisos;
        prueba::hijo<QPushButton>(v, "Command1")->click();
        QCOMPARE(avisos.mostrados.size(), 1);
        QCOMPARE(avisos.mostrados.first().titulo, QStringLiteral("Printer Error!"));
        QVERIFY2(avisos.mostrados.first().texto.contains(pdf)
                && avisos.mostrados.first().texto.contains(QStringLiteral("solo lectura")),
            qPrintable(avisos.mostrados.first().texto));
        QFile f(pdf);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), impreso);
    }

    const QString dir = QStringLiteral(TARVISOL_CAPTURAS);
    QDir().mkpath(dir);
    // The motor is part of the name, so the runs do not overwrite each other's picture.
    QVERIFY(v.grab().save(dir + "/FrmTareasFinalizadas-" + motor + ".png"));
}

// F5 in the client box lists the customers by name, no supplier among them;
// the one picked fills the box and its name the label beside it.
void TstAnalisisTareas::consultaDeClientes()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    QVERIFY(siembra(s));
    // By name this supplier would come first in the list, so a missing filter would show at once
    // in both the list and the choice.
    QVERIFY(s.Ejecutar("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TIPOVISTA) VALUES "
                       "('P1', 'Acero Proveedor', 'P')"));
    ModGlobal::Consultas().Sesion = &s; // as the start leaves it

    FrmTareasFinalizadas v;
    v.show();
    v.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&v));
    auto *cliente = prueba::hijo<QLineEdit>(v, "Txtfields_0");
    cliente->setFocus();
    QTRY_VERIFY(cliente->hasFocus());
    QStringList listadas;
    // Must be set up before F5 is pressed, since the list is a dialog that has to be read and
    // accepted while it is open. Accepting without moving takes the row that is current.
    prueba::alAparecer<QDialog>([&](QDialog *d) {
        const QAbstractItemModel *m = d->findChild<QAbstractItemView *>("LvwConsulta")->model();
        for (int f = 0; f < m->rowCount(); ++f)
            listadas << m->index(f, 0).data().toString().trimmed();
        d->accept();
    });
    QTest::keyClick(cliente, Qt::Key_F5);
    // The order is by name, not by code: "Cliente Dos" comes before "Cliente Uno", so C2 is first
    // and is the one picked.
    QCOMPARE(listadas, (QStringList { "C2", "C1" }));
    QCOMPARE(cliente->text().trimmed(), QStringLiteral("C2"));
    QCOMPARE(prueba::hijo<QLabel>(v, "lbldesc")->text(), QStringLiteral("Cliente Dos"));
}

void TstAnalisisTareas::periodoQueNoEsFecha_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<int>("caja"); // 0 from, 1 to
    QTest::addColumn<bool>("conTecla"); // "Buscar" by Alt+B, the caret left in the box
    for (const QString &m : prueba::motores()) {
        QTest::addRow("%s, desde", qPrintable(m)) << m << 0 << false;
        QTest::addRow("%s, hasta", qPrintable(m)) << m << 1 << false;
        QTest::addRow("%s, desde, Alt+B", qPrintable(m)) << m << 0 << true;
        QTest::addRow("%s, hasta, Alt+B", qPrintable(m)) << m << 1 << true;
    }
}

// "Buscar" with a bound of the period that is no date refuses it as Enter
// does, with the caret back in its box, and leaves the last search on show:
// it counted without that bound.
void TstAnalisisTareas::periodoQueNoEsFecha()
{
    QFETCH(QString, motor);
    QFETCH(int, caja);
    QFETCH(bool, conTecla);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    QVERIFY(siembra(ModGlobal::BaseDatos()));
    // Created before the first search, so that a warning raised by a valid period would be
    // recorded too; the check after that search expects none.
    prueba::AvisosGuionados avisos;

    FrmTareasFinalizadas v;
    v.resize(1200, 650);
    v.show();
    v.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&v));
    prueba::hijo<QCheckBox>(v, "ChkAllTecnicos")->setChecked(true);
    auto *periodo = prueba::hijo<FhOcx>(v, "FhOcx1");
    periodo->CargarPeriodo(QString(), "01/02/2026", "31/03/2026");
    prueba::hijo<QRadioButton>(v, "OptTipo_1")->setChecked(true);
    auto *buscar = prueba::hijo<QPushButton>(v, "CmdBuscar");
    // A real mouse click can move the focus to the button, which click() would not do. The return
    // of the caret is thus tested from outside the box as well.
    QTest::mouseClick(buscar, Qt::LeftButton);
    auto *totales = prueba::hijo<QTableWidget>(v, "MSFlexGrid1");
    const int filas = totales->rowCount();
    QCOMPARE(totales->item(0, 4)->text(), QStringLiteral("3"));
    QVERIFY(avisos.mostrados.isEmpty());

    // A day that no month has, typed key by key.
    QLineEdit *fecha = periodo->txtFechas(caja);
    fecha->setFocus();
    QTRY_VERIFY(fecha->hasFocus());
    // With the old date selected, the first key replaces it instead of adding to it.
    fecha->selectAll();
    QTest::keyClicks(fecha, QStringLiteral("45/03/2026"));
    if (conTecla) {
        // The button's key clicks it a moment later and leaves the caret
        // where it was: the box never loses the focus.
        QTest::keyClick(fecha, Qt::Key_B, Qt::AltModifier);
        QTRY_VERIFY(!avisos.mostrados.isEmpty());
    } else {
        QTest::mouseClick(buscar, Qt::LeftButton);
    }
    // Exactly one warning: leaving the box and pressing the button must not each raise their own.
    QCOMPARE(avisos.mostrados.size(), 1);
    QCOMPARE(avisos.mostrados.first().texto,
        QStringLiteral("Debe ingresar un formato de fecha v\u00e1lido!!!"));
    QTRY_VERIFY(fecha->hasFocus());
    // The refused text stays in the box, wholly selected, so typing again replaces it.
    QCOMPARE(fecha->selectedText(), QStringLiteral("45/03/2026"));
    QCOMPARE(totales->rowCount(), filas);
    QCOMPARE(totales->item(0, 4)->text(), QStringLiteral("3"));
    QCOMPARE(v.Valores().size(), 3);
}

QTEST_MAIN(TstAnalisisTareas)
#include "tst_analisistareas.moc"
