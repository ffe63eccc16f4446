// The task list and its summary over a small fixture on both engines: the
// filters of each mode, the cells of a row, the summary's counts and its
// drill-down, the columns' layout and sort, and the pure helpers.

#include "tasks/lists/CargaTarea.h"
#include "tasks/lists/ListaTareas.h"
#include "tasks/lists/ResumenTareas.h"

#include "platform/core/TextoRtf.h"
#include "platform/database/ClsBaseDatos.h"
#include "platform/database/SesionAparte.h"
#include "session/Ayudantes.h"
#include "session/FormatoRegional.h"
#include "session/ModGlobal.h"
#include "session/SesionGlobal.h"
#include "shared/ConfigFormulario.h"
#include "shared/Controles.h"
#include "printing/ExportarListas.h"
#include "support/FechaCortaDePrueba.h"
#include "support/BaseDePrueba.h"
#include "support/LeeLibro.h"
#include "tasks/lists/FixtureListaTareas.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTextEdit>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

// A test data column keeps its cells as QVariants, so FiltroTareas has to be a declared metatype
// before a whole filter can travel in the "filtro" column. filtros, resumen and
// resumenComoPorSentencias fetch it back by that name and hand it unchanged to LeeTareas or
// LeeResumen.
Q_DECLARE_METATYPE(tarvisol::tareas::FiltroTareas)

using namespace tarvisol;
using namespace tarvisol::tareas;
using db::ClsBaseDatos;

namespace {

// Sorted by default, so a comparison checks which tasks came back and not their order. Pass false
// where the reading order itself is under test, as in ambasPasadas and ordenDelServidor.
QStringList descripciones(const ResultadoTareas &r, bool ordenar = true)
{
    QStringList d;
    for (const FilaTarea &f : r.filas)
        d << f.textos.at(ColDescripcion);
    if (ordenar)
        d.sort();
    return d;
}

// Gives the first row with that description, or null if there is none. The pointer goes into
// r.filas, so r must be a named result that outlives it and must not be changed meanwhile.
const FilaTarea *fila(const ResultadoTareas &r, const QString &descripcion)
{
    for (const FilaTarea &f : r.filas)
        if (f.textos.at(ColDescripcion) == descripcion)
            return &f;
    return nullptr;
}

// The server's clock of the fixture: 5 April 2026 at noon.
const QDateTime Ahora(QDate(2026, 4, 5), QTime(12, 0));

// Flattens each row to "text=count", for instance "AAA111=1", so that a whole summary compares as
// one list, titles and row order included. The code of a row is left out here; resumen checks it
// in the grid.
QStringList textos(const QVector<FilaResumen> &filas)
{
    QStringList t;
    for (const FilaResumen &f : filas)
        t << f.texto + QLatin1Char('=') + f.cantidad;
    return t;
}

// The summary as six statements read it, one per count and section: what
// the one-pass reading must give, row by row, on any data.
QStringList resumenPorSentencias(const FiltroTareas &f)
{
    ClsBaseDatos &base = ModGlobal::BaseDatos();
    // Conditions and bound values are built side by side: each "?" added to the text needs its
    // value added at the same place in the list, because the values are matched by position.
    QString fechas;
    QVariantList vf;
    // A blank date is replaced by the open limit, and a text that is no date, such as "O'Brien",
    // comes back invalid and adds no condition. Where a condition is added, a line with a NULL
    // start drops out, as NULL compares true with nothing.
    const QDateTime desde = ModGlobal::LeeFechaTexto(
        f.fechaDesde.trimmed().isEmpty() ? QLatin1String(FechaDesdeAbierta) : f.fechaDesde);
    if (desde.isValid()) {
        fechas += QStringLiteral(" AND T.FECHAESTINICIO >= ?");
        vf << ModGlobal::InicioDia(desde.date());
    }
    const QDateTime hasta = ModGlobal::LeeFechaTexto(
        f.fechaHasta.trimmed().isEmpty() ? QLatin1String(FechaHastaAbierta) : f.fechaHasta);
    // The upper limit goes through FinDia so that the last day counts whole: with 15/03/2026 the
    // seeded line of 15 March at 23:59 is still in and the one of 20 March is out.
    if (hasta.isValid()) {
        fechas += QStringLiteral(" AND T.FECHAESTINICIO <= ?");
        vf << ModGlobal::FinDia(hasta.date());
    }
    QString tec;
    QVariantList vt;
    if (!f.todosTecnicos && !f.tecnicos.isEmpty()) {
        // One mark per technician, and the list stands twice in the text because arg() replaces
        // both %1. The values are therefore bound twice: for "   1" and "   8" the condition is IN
        // (?,?) OR IN (?,?) with 1, 8, 1, 8.
        const QString m = QStringList(f.tecnicos.size(), QStringLiteral("?")).join(',');
        tec = QStringLiteral(" AND (T.IDTECNICO IN (%1) OR T.IDTECNICO2 IN (%1))").arg(m);
        for (int i = 0; i < 2; ++i)
            for (const QString &t : f.tecnicos)
                vt << t;
    }
    // Dates first and technicians second in the text, hence vf before vt in the values. Swapping
    // just one of the two would bind technicians to date marks.
    const QString completo = fechas + tec;
    const QVariantList vCompleto = vf + vt;
    // In the both mode the pending counts drop the dates and keep the technicians, while the
    // finished counts use the full condition. In the other modes the two are the same.
    const QString pend = f.modo == ModoAmbas ? tec : completo;
    const QVariantList vPend = f.modo == ModoAmbas ? vt : vCompleto;
    // The join leaves out IDCOMPLEMENTO, so a task counts once per header of its order. Order
    // 000100000001X has the headers AAA111 and ZZZ999, so its two pending lines give 2 under each
    // plate and 4 in the total. Lines without a header, or whose header is cancelled, drop out.
    const QString unida = QStringLiteral(
        " FROM V_MV_CPTETAREAS T INNER JOIN V_MV_CPTE C ON T.TC = C.TC AND "
        "T.IDCOMPROBANTE = C.IDCOMPROBANTE WHERE C.TC = 'OT' AND C.ANULADA = 0");
    const QString esP = QStringLiteral(" AND T.FECHAREALFIN IS NULL");
    const QString esF = QStringLiteral(" AND T.FECHAREALFIN IS NOT NULL");
    QStringList r;
    // Column numbers tell the statements apart. A negative nombre means there is no name column
    // and leaves "=count" for the caller to complete; nombre 1 is used by the technician
    // statements alone, so an empty name becomes "Sin Tecnico Asignado" there and a plate, read
    // from column 0, is never renamed.
    auto lee = [&](const QString &sql, const QVariantList &v, int nombre, int cantidad) {
        for (db::Recordset rs = base.AbrirRecordset(sql, v); !rs.Eof(); rs.MoveNext()) {
            const QString n = nombre < 0 ? QString() : rs.Texto(nombre);
            r << (n.isEmpty() && nombre == 1 ? QStringLiteral("Sin Tecnico Asignado") : n)
                    + QLatin1Char('=') + rs.Texto(cantidad);
        }
    };
    r << QStringLiteral("RESUMEN ESTADOS=CANTIDAD");
    lee(QStringLiteral("SELECT COUNT(T.IDTAREA)") + unida + pend + esP, vPend, -1, 0);
    // A COUNT without GROUP BY gives one row even when nothing matches, so the last entry is the
    // count just read: "=2" becomes "PENDIENTES=2". The prefix has to be added before the next
    // reading appends its own rows.
    r.last().prepend(QStringLiteral("PENDIENTES"));
    lee(QStringLiteral("SELECT COUNT(T.IDTAREA)") + unida + completo + esF, vCompleto, -1, 0);
    r.last().prepend(QStringLiteral("FINALIZADAS"));
    // A plate compares without its trailing blanks: blanks alone are no plate.
    const QString matricula
        = QStringLiteral("SELECT RTRIM(C.MATRICULA), COUNT(T.IDTAREA) AS CANTIDAD") + unida
        + QStringLiteral(" AND RTRIM(C.MATRICULA) <> ''");
    // The count alone would leave two plates with as many tasks in no fixed order; the plate as
    // second key makes the expected list repeatable.
    const QString porMatricula = QStringLiteral(" GROUP BY RTRIM(C.MATRICULA) ORDER BY "
                                                "CANTIDAD DESC, RTRIM(C.MATRICULA)");
    r << QStringLiteral("RESUMEN PENDIENTES=CANTIDAD");
    lee(matricula + pend + esP + porMatricula, vPend, 0, 1);
    r << QStringLiteral("RESUMEN FINALIZADOS=CANTIDAD");
    lee(matricula + completo + esF + porMatricula, vCompleto, 0, 1);
    // These counts come from the task lines without the join to the order, so lines of a cancelled
    // order or of one without a header count here though they are absent from the plate sections.
    // The outer join keeps a technician who is not in the catalogue, such as "   8", with an empty
    // name.
    const QString tecnico = QStringLiteral(
        "SELECT T.IDTECNICO, MAX(TE.NOMBRE), COUNT(T.IDTAREA) FROM V_MV_CPTETAREAS T LEFT "
        "OUTER JOIN V_TA_TECNICOS TE ON TE.IDTECNICO = T.IDTECNICO WHERE T.TC = 'OT'");
    // Grouping by code and not by name keeps apart the lines without a technician, those of "
    // 3", who has no name, and those of "   8": each gives its own "Sin Tecnico Asignado" row. The
    // CASE puts the NULL group first whatever place an engine gives to NULL by itself.
    const QString porTecnico = QStringLiteral(
        " GROUP BY T.IDTECNICO ORDER BY CASE WHEN T.IDTECNICO IS NULL THEN 0 ELSE 1 END, "
        "T.IDTECNICO");
    r << QStringLiteral("FINALIZADOS P/TECNICO=CANTIDAD");
    lee(tecnico + completo + esF + porTecnico, vCompleto, 1, 2);
    r << QStringLiteral("PENDIENTES P/TECNICO=CANTIDAD");
    lee(tecnico + pend + esP + porTecnico, vPend, 1, 2);
    return r;
}

// Orders and task lines where the summary's counts part ways: an order with
// a complement (its lines count under both headers), empty, all-blank and
// missing plates, a plate stored once with trailing blanks, a cancelled order, lines whose order is missing, lines of a
// request, lines without a task code or a start, a technician missing from
// the catalogue, second technicians, and two plates with as many tasks.
// Stored as the task editor stores them: codes right-aligned at width 4,
// worked time in minutes.
bool siembraResumen(ClsBaseDatos &s)
{
    // Several starts sit at the edge of a day or month, such as 31 January, 15 March at 23:59, 31
    // March and 1 April, so that a limit wrong by a day, or one that cuts the last day at
    // midnight, changes a count.
    const QStringList sql = {
        "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, MATRICULA, ANULADA) VALUES "
        "('OT', '000100000001X', 0, 'AAA111', 0), ('OT', '000100000001X', 1, 'ZZZ999', 0), "
        "('OT', '000100000002X', 0, '', 0), ('OT', '000100000003X', 0, NULL, 0), "
        "('OT', '000100000004X', 0, 'AAA111', 1), ('OT', '000100000005X', 0, 'CCC333', 0), "
        "('OT', '000100000006X', 0, 'BBB222', 0), ('NP', '000100000007X', 0, 'AAA111', 0), "
        "('OT', '000100000010X', 0, '   ', 0), ('OT', '000100000011X', 0, 'CCC333  ', 0)",
        "INSERT INTO V_TA_TECNICOS (IDTECNICO, NOMBRE) VALUES ('   1', 'Ana'), ('   2', 'Luis'), "
        "('   3', NULL)",
        "INSERT INTO V_MV_CPTETAREAS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, SECUENCIA, IDTAREA, "
        "IDTECNICO, IDTECNICO2, FECHAESTINICIO, FECHAREALFIN, HORAS) VALUES "
        "('OT', '000100000001X', 0, 0, '   5', '   1', NULL, '2026-03-01 08:00:00', NULL, 90), "
        "('OT', '000100000001X', 0, 1, '   6', '   1', '   2', '2026-03-15 23:59:00', NULL, 0), "
        "('OT', '000100000001X', 0, 2, '   5', '   2', NULL, '2026-02-10 08:00:00', "
        "'2026-02-11 08:00:00', 45), "
        "('OT', '000100000002X', 0, 0, '  12', '   1', NULL, '2026-03-05 08:00:00', NULL, 0), "
        "('OT', '000100000002X', 0, 1, NULL, '   8', NULL, '2026-03-05 08:00:00', "
        "'2026-03-06 08:00:00', 0), "
        "('OT', '000100000003X', 0, 0, '   5', NULL, '   1', '2026-03-20 08:00:00', NULL, 0), "
        "('OT', '000100000003X', 0, 1, '   5', '   3', NULL, NULL, NULL, 0), "
        "('OT', '000100000004X', 0, 0, '   5', '   2', NULL, '2026-03-02 08:00:00', NULL, 0), "
        "('OT', '000100000004X', 0, 1, '   6', '   2', NULL, '2026-03-02 08:00:00', "
        "'2026-03-03 08:00:00', 0), "
        "('OT', '000100000005X', 0, 0, '   5', '   1', NULL, '2026-04-01 08:00:00', NULL, 0), "
        "('OT', '000100000005X', 0, 1, NULL, '   1', NULL, '2026-04-01 08:00:00', "
        "'2026-04-02 08:00:00', 0), "
        "('OT', '000100000006X', 0, 0, '   6', '   8', '   2', '2026-01-31 08:00:00', NULL, 0), "
        "('OT', '000100000006X', 0, 1, '   6', NULL, NULL, '2026-03-31 08:00:00', "
        "'2026-04-01 08:00:00', 0), "
        "('OT', '000100000009X', 0, 0, '   5', '   1', NULL, '2026-03-10 08:00:00', NULL, 0), "
        "('NP', '000100000007X', 0, 0, '   5', '   1', NULL, '2026-03-10 08:00:00', NULL, 0), "
        "('OT', '000100000010X', 0, 0, '   6', '   1', NULL, '2026-03-12 08:00:00', NULL, 0), "
        "('OT', '000100000010X', 0, 1, '   5', '   2', NULL, '2026-03-12 08:00:00', "
        "'2026-03-13 08:00:00', 0), "
        "('OT', '000100000011X', 0, 0, '   6', '   2', NULL, '2026-03-25 08:00:00', NULL, 0)",
    };
    // Stops at the first statement that fails and says so, so the caller's QVERIFY ends the test
    // before it compares counts over half a fixture.
    for (const QString &q : sql)
        if (!s.Ejecutar(q))
            return false;
    return true;
}

} // namespace

// Qt Test runs each slot once per row of the _data slot of the same name. The tests that read the
// database take the engine from the "motor" column, build a base of their own on it and seed it
// again, so no row depends on what another one left. The rest work on bare widgets or pure
// functions.
class TestListaTareas : public QObject
{
    Q_OBJECT

private slots:
    void filtros_data();
    void filtros();
    // motores_data has to supply the "motor" column, since the test fetches it by that name. The
    // other tests that vary by engine alone share it in the same way.
    void celdasDeUnaFila_data() { prueba::motores_data(); }
    void celdasDeUnaFila();
    void ambasPasadas_data() { prueba::motores_data(); }
    void ambasPasadas();
    void exportada_data() { prueba::motores_data(); }
    void exportada();
    void ordenDelServidor_data() { prueba::motores_data(); }
    void ordenDelServidor();
    void resumen_data();
    void resumen();
    // Whatever the filters, the summary gives what its six statements gave.
    void resumenComoPorSentencias_data();
    void resumenComoPorSentencias();
    void desgloseAcotaLaLista_data() { prueba::motores_data(); }
    void desgloseAcotaLaLista();
    void columnasGuardadas_data() { prueba::motores_data(); }
    void columnasGuardadas();
    void posicionesPorDefecto_data();
    void posicionesPorDefecto();
    void clickEnCabecera();
    void ordenPorFecha_data();
    void ordenPorFecha();
    void cargaTarea_data() { prueba::motores_data(); }
    void cargaTarea();
    void desgloseDeFilas_data();
    void desgloseDeFilas();
    void atraso_data();
    void atraso();
    void anchosDelResumen_data();
    void anchosDelResumen();
    void textoPlano_data();
    void textoPlano();
};

// Crosses each case with each engine. A case says only how it departs from a default FiltroTareas,
// so the defaults are under test too: pending tasks, no dates, no technicians.
void TestListaTareas::filtros_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<FiltroTareas>("filtro");
    QTest::addColumn<QStringList>("esperadas");
    // ajusta is a function and not a ready filter, so each row starts from a fresh FiltroTareas
    // and nothing set by one case leaks into the next.
    struct Caso
    {
        const char *nombre;
        std::function<void(FiltroTareas &)> ajusta;
        QStringList esperadas;
    };
    auto modo = [](int m) { return [m](FiltroTareas &f) { f.modo = m; }; };
    // The expected descriptions are written in alphabetical order because filtros compares them
    // with the sorted list. The single "?" stands for one row, whichever it is.
    const QList<Caso> casos = {
        { "pendientes, sin la orden anulada", modo(ModoPendientes), { "t1", "t3" } },
        { "finalizadas", modo(ModoFinalizadas), { "t2", "t5" } },
        { "registros diarios", modo(ModoRealizadas), { "d1", "d2" } },
        { "pendientes y finalizadas", modo(ModoAmbas), { "t1", "t2", "t3", "t5" } },
        { "solo prioridad alta", [](FiltroTareas &f) { f.alta = true; }, { "t1" } },
        { "solo Otras", [](FiltroTareas &f) { f.otras = true; }, { "t3" } },
        { "alta e intermedia finalizadas",
            [](FiltroTareas &f) { f.modo = ModoFinalizadas; f.alta = f.intermedia = true; },
            { "t2" } },
        { "desde un día", [](FiltroTareas &f) { f.fechaDesde = QStringLiteral("01/04/2026"); },
            { "t3" } },
        { "hasta un día, entero",
            [](FiltroTareas &f) {
                f.modo = ModoFinalizadas;
                f.fechaHasta = QStringLiteral("31/03/2026");
            },
            { "t2", "t5" } },
        { "fecha que no es fecha: sin condición",
            [](FiltroTareas &f) { f.fechaDesde = QStringLiteral("O'Brien"); }, { "t1", "t3" } },
        { "diarios por su fecha",
            [](FiltroTareas &f) {
                // The limit must look at the record's own date: d1 starts on 11/3/2026 and drops
                // out, leaving d2.
                f.modo = ModoRealizadas;
                f.fechaDesde = QStringLiteral("01/04/2026");
            },
            { "d2" } },
        { "cliente con apóstrofo", [](FiltroTareas &f) { f.cliente = QStringLiteral("O'Brien"); },
            { "t3" } },
        { "cliente en blanco: sin condición",
            [](FiltroTareas &f) { f.cliente = QStringLiteral("   "); }, { "t1", "t3" } },
        { "tarea 5 a su ancho", [](FiltroTareas &f) { f.tarea = QStringLiteral("5"); },
            { "t1", "t3" } },
        { "tarea 5 en los diarios",
            [](FiltroTareas &f) {
                // The cell of task 5 holds "   5", padded to width 4, so neither "5" nor " 5 "
                // equals it as typed. The filter has to find the code whatever blanks come around
                // it, in the tasks and in the daily records alike.
                f.modo = ModoRealizadas;
                f.tarea = QStringLiteral(" 5 ");
            },
            { "d1" } },
        { "tarea con apóstrofo", [](FiltroTareas &f) { f.tarea = QStringLiteral("5'"); }, {} },
        { "matrícula con apóstrofo y blancos",
            [](FiltroTareas &f) {
                // The plate is stored as "B'B 22". Finding t5 shows that the outer blanks and the
                // letter case do not count and that the apostrophe stays part of the value instead
                // of closing a text in the statement.
                f.modo = ModoFinalizadas;
                f.matricula = QStringLiteral(" b'b 22 ");
            },
            { "t5" } },
        { "técnico como segundo",
            [](FiltroTareas &f) { f.tecnicos = { QStringLiteral("   2") }; }, { "t1" } },
        { "técnico en los diarios",
            [](FiltroTareas &f) {
                f.modo = ModoRealizadas;
                f.tecnicos = { QStringLiteral("   2") };
            },
            { "d1" } },
        { "técnico con apóstrofo", [](FiltroTareas &f) { f.tecnicos = { QStringLiteral("1'") }; },
            {} },
        { "todos los técnicos pasa por alto la lista",
            [](FiltroTareas &f) {
                // With the list alone the answer is t1, as the case of the second technician
                // shows. With the flag set t3 comes back too, so the list was passed over.
                f.todosTecnicos = true;
                f.tecnicos = { QStringLiteral("   2") };
            },
            { "t1", "t3" } },
        { "un registro por pasada", [](FiltroTareas &f) { f.top = QStringLiteral("1"); },
            { "?" } },
        // A row limit that is no whole number (the window refuses it before
        // a load) never limits a load to its first digit.
        { "registros por pasada con decimales",
            [](FiltroTareas &f) { f.top = QStringLiteral("1,5"); }, { "t1", "t3" } },
    };
    // The engine in the row name keeps the names distinct and tells which engine failed. The names
    // hold accents, hence fromUtf8.
    for (const QString &m : prueba::motores()) {
        for (const Caso &c : casos) {
            FiltroTareas f;
            c.ajusta(f);
            QTest::newRow(qPrintable(m + QLatin1String(": ") + QString::fromUtf8(c.nombre)))
                << m << f << c.esperadas;
        }
    }
}

void TestListaTareas::filtros()
{
    QFETCH(QString, motor);
    QFETCH(FiltroTareas, filtro);
    QFETCH(QStringList, esperadas);
    // The order counts: the base is made, the session is required on it, and only then is the
    // fixture written through ModGlobal::BaseDatos(). LeeTareas is given no connection, so the
    // rows have to be where the global session finds them.
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    QVERIFY(siembra(ModGlobal::BaseDatos()));

    const ResultadoTareas r = LeeTareas(filtro, Ahora);
    // The first error's description goes into the failure message. The count is asked first
    // because there is no item 0 when the list of errors is empty.
    QVERIFY2(!r.error, qPrintable(ModGlobal::BaseDatos().Errors().Count()
                                  ? ModGlobal::BaseDatos().Errors().Item(0).Description
                                  : QString()));
    // With a limit of one row and no order criterion, which of the pending tasks comes is not
    // fixed, so only the number of rows is checked.
    if (esperadas == QStringList { QStringLiteral("?") })
        QCOMPARE(r.filas.size(), 1);
    else
        QCOMPARE(descripciones(r), esperadas);
}

void TestListaTareas::celdasDeUnaFila()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    QVERIFY(siembra(ModGlobal::BaseDatos()));
    // Dates as an Argentine desktop shows them.
    const prueba::FechaCortaDePrueba corta(prueba::FechaCortaArgentina());

    const ResultadoTareas r = LeeTareas(FiltroTareas(), Ahora);
    const FilaTarea *t1 = fila(r, QStringLiteral("t1"));
    const FilaTarea *t3 = fila(r, QStringLiteral("t3"));
    QVERIFY(t1 && t3);
    const QStringList &c = t1->textos;
    QVERIFY(c.at(ColId).toInt() > 0);
    // The key is the document type padded to four, the order's number, a blank and the row's id.
    // The id is given by the database, so it is read from the row and not written as a constant.
    QCOMPARE(t1->clave, QStringLiteral("  OT000100000001X ") + c.at(ColId));
    // The text is 100 blanks and then the digit. FilaTarea carries the bare number apart, so code
    // that needs the priority does not have to take it out of the cell.
    QCOMPARE(c.at(ColPrioridad), QString(100, QLatin1Char(' ')) + QLatin1Char('1'));
    QCOMPARE(t1->prioridad, 1);
    QCOMPARE(c.at(ColOrden), QStringLiteral("000100000001X 0"));
    QCOMPARE(c.at(ColInicio), QStringLiteral("10/3/2026 08:00:00"));
    QCOMPARE(c.at(ColTarea), QStringLiteral("   5"));
    // The rich text's plain text, its carriage returns as blanks.
    QCOMPARE(c.at(ColAdicional), QStringLiteral("Hola \nmundo"));
    QCOMPARE(c.at(ColResponsable), QStringLiteral("Ana y Luis"));
    QCOMPARE(c.at(ColCliente), QStringLiteral("ACME"));
    QCOMPARE(c.at(ColProyecto), QStringLiteral("Proy \nuno"));
    QCOMPARE(c.at(ColMatricula), QStringLiteral("AAA111"));
    QCOMPARE(c.at(ColEstado), QStringLiteral("2 INICIADO"));
    QVERIFY(t1->estadoNegrita);
    QCOMPARE(t1->estadoColor, QColor(255, 0, 0));
    // From 10 March to the fixture's 5 April there are 21 days to the end of the month and 5 more,
    // 26, padded to four characters.
    QCOMPARE(c.at(ColAtraso), QStringLiteral("  26"));
    // No status of its own: its order's own, black, not bold (never the
    // newer one of another task of the order); a first technician without a
    // name leaves the cell empty.
    QCOMPARE(t3->textos.at(ColEstado), QStringLiteral("1 PENDIENTE"));
    QVERIFY(t3->estadoVisible && !t3->estadoNegrita);
    QCOMPARE(t3->textos.at(ColResponsable), QString());
    QCOMPARE(t3->textos.at(ColAdicional), QStringLiteral("l'adicional"));
    // Five characters, one more than the padded "  26" of t1: this is the text TextoAtraso gives
    // to a start that has not come yet or is missing.
    QCOMPARE(t3->textos.at(ColAtraso), QStringLiteral("    0"));

    FiltroTareas finalizadas;
    finalizadas.modo = ModoFinalizadas;
    const ResultadoTareas rf = LeeTareas(finalizadas, Ahora);
    const FilaTarea *t5 = fila(rf, QStringLiteral("t5"));
    QVERIFY(t5);
    // With a single technician the name stands alone, without the " y " that joins the two of t1.
    QCOMPARE(t5->textos.at(ColResponsable), QStringLiteral("Ana"));
    QCOMPARE(fila(rf, QStringLiteral("t2"))->textos.at(ColFactura), QStringLiteral("F-1"));

    // Daily records: their own dates, no status, invoice or delay.
    FiltroTareas diarios;
    diarios.modo = ModoRealizadas;
    const ResultadoTareas rd = LeeTareas(diarios, Ahora);
    const FilaTarea *d1 = fila(rd, QStringLiteral("d1"));
    QVERIFY(d1);
    // The key ends in the daily record's own id. Those ids are numbered apart from the tasks', so
    // a number alone does not say which table it belongs to; LeeTarea takes that as a second
    // argument.
    QCOMPARE(d1->clave, QStringLiteral("  OT000100000001X 1"));
    QCOMPARE(d1->textos.at(ColInicio), QStringLiteral("11/3/2026 09:00:00"));
    QCOMPARE(d1->textos.at(ColAdicional), QStringLiteral("nota"));
    QCOMPARE(d1->textos.at(ColEstado), QString());
    QCOMPARE(d1->textos.at(ColAtraso), QString());
}

void TestListaTareas::ambasPasadas()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    QVERIFY(siembra(ModGlobal::BaseDatos()));

    FiltroTareas f;
    f.modo = ModoAmbas;
    // The list applies the date to both passes: t1, which starts on 10 March, is left out of the
    // pending ones and t3 stays. The summary differs here, as its pending counts ignore the dates
    // in this mode.
    f.fechaDesde = QStringLiteral("15/03/2026");
    ResultadoTareas r = LeeTareas(f, Ahora);
    // The finished ones first, then the pending ones in red by their start.
    QCOMPARE(r.primeraPasada, 2);
    // Read in arrival order, without sorting. The first pass gave 2 rows, so what follows position
    // 2 is the second pass, t3 alone.
    QCOMPARE(descripciones(r, false).mid(2), (QStringList { "t3" }));
    QVERIFY(!r.filas.at(0).segundaPasada && r.filas.at(2).segundaPasada);

    QTreeWidget lista;
    // The columns, captions and positions must exist before the rows go in, so
    // InicializaListTareas comes before LlenaListaTareas here and in the other tests.
    InicializaListTareas(nullptr, &lista, ModoAmbas, QStringLiteral("Matricula:"));
    LlenaListaTareas(&lista, r, f);
    QCOMPARE(lista.topLevelItemCount(), 3);
    // With no order criterion the list sorts itself by the delay.
    const EstadoOrden e = LeeEstadoOrden(&lista);
    QVERIFY(e.ordenada);
    QCOMPARE(e.columna, int(ColAtraso));
    QTreeWidgetItem *roja = lista.findItems(QStringLiteral("t3"), Qt::MatchExactly, ColDescripcion)
                                .value(0);
    QVERIFY(roja);
    QVERIFY(roja->font(ColOrden).bold());
    QCOMPARE(roja->foreground(ColMatricula).color(), QColor(255, 0, 0));
    // The delay cell is the exception in a red row: it keeps the normal weight while the other
    // cells checked show the bold and the red.
    QVERIFY(!roja->font(ColAtraso).bold());

    // Stopping during the first pass leaves its rows and no second pass.
    int pasos = 0;
    // The callback answers whether to go on: its first three calls say yes and the fourth says no.
    // That must fall inside the first pass, since no pass counts as complete afterwards.
    r = LeeTareas(f, Ahora, [&](const QString &) { return ++pasos < 4; });
    QVERIFY(r.detenida);
    QCOMPARE(r.pasadasCompletas, 0);
    // The finished pass has two rows in full, so more than two would mean that the pending pass
    // had begun.
    QVERIFY(r.filas.size() <= 2);
}

// The list's workbook holds what its cells show: dates as dates, the delay
// and the row's id as numbers, the order and the task code as the texts
// shown, never read back as numbers or dates.
void TestListaTareas::exportada()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    QVERIFY(siembra(ModGlobal::BaseDatos()));
    const prueba::FechaCortaDePrueba corta(prueba::FechaCortaArgentina());
    FiltroTareas f;
    const ResultadoTareas r = LeeTareas(f, Ahora);
    QTreeWidget lista;
    InicializaListTareas(nullptr, &lista, f.modo, QStringLiteral("Matricula:"));
    LlenaListaTareas(&lista, r, f);
    QTreeWidgetItem *t1
        = lista.findItems(QStringLiteral("t1"), Qt::MatchExactly, ColDescripcion).value(0);
    QVERIFY(t1);
    // The sheet is built from the filled widget and not from the rows read, so what is checked
    // below is what the list shows.
    ModExportarExcel::Grilla g = ModExportarExcel::DeListaParaLibro(&lista, false);
    // Every column out, at the widths the test gives them.
    for (int &ancho : g.anchos)
        ancho = 900;
    // The directory is deleted with its contents when this object goes, so it has to live until
    // LeeHoja has read the workbook.
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("tareas.xlsx"));
    QVERIFY(ModExportarExcel::EscribeLibro(ruta, g, QString(), QString(), QDateTime()));
    const auto hoja = prueba::LeeHoja(ruta);
    // Item 0 stands on sheet row 2, because sheet rows count from 1 and the first one holds the
    // captions.
    const int fila = lista.indexOfTopLevelItem(t1) + 2;
    const auto celda = [&](int columna) {
        // The sheet follows the columns as they are seen, not their logical numbers, and in the
        // pending mode the two differ. The single letter added to 'A' is enough up to 26 columns.
        const int enHoja = lista.header()->visualIndex(columna);
        return hoja.value(QString(QChar('A' + enHoja)) + QString::number(fila));
    };
    QVERIFY(prueba::EsFechaDeLibro(celda(ColInicio), QDateTime(QDate(2026, 3, 10), QTime(8, 0))));
    QCOMPARE(celda(ColAtraso).numero(), 26.0);
    QCOMPARE(celda(ColId).numero(), t1->text(ColId).toDouble());
    // The cell's text is 100 blanks and "1"; it has to come out as the number 1 and not as a text.
    QCOMPARE(celda(ColPrioridad).numero(), 1.0);
    // "s" is the cell type of a shared string in a workbook. Without it "   5" would turn into the
    // number 5; what is stored is the trimmed text, "5".
    for (int c : { int(ColOrden), int(ColTarea), int(ColMatricula) }) {
        QCOMPARE(celda(c).tipo, QStringLiteral("s"));
        QCOMPARE(celda(c).valor, t1->text(c).trimmed());
    }
}

void TestListaTareas::ordenDelServidor()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    QVERIFY(siembra(ModGlobal::BaseDatos()));

    FiltroTareas f;
    f.modo = ModoFinalizadas;
    // Written in lower case on purpose of the comparison: a criterion has to be recognised
    // whatever its letter case.
    f.campoOrden = QStringLiteral("v_mv_cptetareas.fecharealfin");
    ResultadoTareas r = LeeTareas(f, Ahora);
    QCOMPARE(descripciones(r, false), (QStringList { "t2", "t5" }));
    QTreeWidget lista;
    InicializaListTareas(nullptr, &lista, ModoFinalizadas, QStringLiteral("Matricula:"));
    LlenaListaTareas(&lista, r, f);
    // The rows already come in the database's order, so the list must not sort them again. Without
    // a criterion it would sort itself by the delay, as ambasPasadas shows.
    QVERIFY(!LeeEstadoOrden(&lista).ordenada);

    // The daily records take the same criterion on their own dates.
    f.modo = ModoRealizadas;
    f.campoOrden = QLatin1String(OrdenInicio);
    r = LeeTareas(f, Ahora);
    QVERIFY(!r.error);
    QCOMPARE(descripciones(r, false), (QStringList { "d1", "d2" }));
    // A criterion of the work-order list leaves the order to the list.
    f.campoOrden = QStringLiteral("V_MV_CPTE.FECHA");
    QVERIFY(!ArmaConsultaTareas(f).ordenEnSql);
}

// The expected lists hold titles and rows in display order. In the first case the pending
// technicians add up to 3 while "PENDIENTES" says 2: the technician sections count task lines
// without looking at their order, so a task that the other counts leave out is in.
void TestListaTareas::resumen_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<FiltroTareas>("filtro");
    QTest::addColumn<QStringList>("esperado");
    for (const QString &m : prueba::motores()) {
        FiltroTareas todo;
        QTest::newRow(qPrintable(m + QLatin1String(": todo")))
            << m << todo
            << QStringList { "RESUMEN ESTADOS=CANTIDAD", "PENDIENTES=2", "FINALIZADAS=2",
                   "RESUMEN PENDIENTES=CANTIDAD", "AAA111=1", "B'B 22=1",
                   "RESUMEN FINALIZADOS=CANTIDAD", "AAA111=1", "B'B 22=1",
                   "FINALIZADOS P/TECNICO=CANTIDAD", "Sin Tecnico Asignado=1", "Luis=1",
                   "PENDIENTES P/TECNICO=CANTIDAD", "Ana=2", "Sin Tecnico Asignado=1" };
        // No task of the fixture starts in 2030 or later. The two state rows stay with a 0, while
        // the plate and technician sections shrink to their titles.
        FiltroTareas nada;
        nada.fechaDesde = QStringLiteral("01/01/2030");
        QTest::newRow(qPrintable(m + QLatin1String(": todo en cero")))
            << m << nada
            << QStringList { "RESUMEN ESTADOS=CANTIDAD", "PENDIENTES=0", "FINALIZADAS=0",
                   "RESUMEN PENDIENTES=CANTIDAD", "RESUMEN FINALIZADOS=CANTIDAD",
                   "FINALIZADOS P/TECNICO=CANTIDAD", "PENDIENTES P/TECNICO=CANTIDAD" };
        // In the both mode the pending counts ignore the dates; the other
        // filters never narrow the summary.
        FiltroTareas ambas = nada;
        // Copied from nada, so the 2030 date is still set: it empties the finished counts and
        // leaves the 2 pending ones untouched.
        ambas.modo = ModoAmbas;
        ambas.cliente = QStringLiteral("O'Brien");
        QTest::newRow(qPrintable(m + QLatin1String(": ambas, pendientes sin fechas")))
            << m << ambas
            << QStringList { "RESUMEN ESTADOS=CANTIDAD", "PENDIENTES=2", "FINALIZADAS=0",
                   "RESUMEN PENDIENTES=CANTIDAD", "AAA111=1", "B'B 22=1",
                   "RESUMEN FINALIZADOS=CANTIDAD", "FINALIZADOS P/TECNICO=CANTIDAD",
                   "PENDIENTES P/TECNICO=CANTIDAD", "Ana=2", "Sin Tecnico Asignado=1" };
        // A task matches if the technician is its first or its second, but it is counted under its
        // first alone. Luis is second on t1, so the pending row reads "Ana=1".
        FiltroTareas luis;
        luis.tecnicos = { QStringLiteral("   2") };
        QTest::newRow(qPrintable(m + QLatin1String(": un técnico, primero o segundo")))
            << m << luis
            << QStringList { "RESUMEN ESTADOS=CANTIDAD", "PENDIENTES=1", "FINALIZADAS=1",
                   "RESUMEN PENDIENTES=CANTIDAD", "AAA111=1", "RESUMEN FINALIZADOS=CANTIDAD",
                   "AAA111=1", "FINALIZADOS P/TECNICO=CANTIDAD", "Luis=1",
                   "PENDIENTES P/TECNICO=CANTIDAD", "Ana=1" };
    }
}

void TestListaTareas::resumen()
{
    QFETCH(QString, motor);
    QFETCH(FiltroTareas, filtro);
    QFETCH(QStringList, esperado);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    QVERIFY(siembra(ModGlobal::BaseDatos()));

    // Starts as true so that the check proves LeeResumen sets it to false on success, and does not
    // just leave it alone.
    bool error = true;
    const QVector<FilaResumen> filas = LeeResumen(filtro, &error);
    QVERIFY(!error);
    QCOMPARE(textos(filas), esperado);

    QTableWidget grilla;
    grilla.resize(236, 300);
    // Filled twice, as a reload does: the second fill replaces the first.
    LlenaResumen(&grilla, filas);
    // Set up after the first fill, so it counts the second one alone. Filling cell by cell would
    // send one signal for each text, font or colour that is set.
    QSignalSpy cambios(grilla.model(), &QAbstractItemModel::dataChanged);
    LlenaResumen(&grilla, filas);
    QCOMPARE(grilla.rowCount(), int(filas.size()));
    QCOMPARE(grilla.columnCount(), 3);
    QVERIFY(grilla.item(0, 0)->font().bold());
    QCOMPARE(grilla.item(0, 2)->text(), QStringLiteral("CODIGO"));
    QCOMPARE(grilla.item(1, 2)->text(), QString());
    QVERIFY(!grilla.item(1, 0)->font().bold());
    // One change of the whole grid, not one per cell.
    QCOMPARE(cambios.count(), 1);
    // The one signal has to cover the grid from its first cell to the last row of column 2, or a
    // view would repaint only part of the new contents.
    QCOMPARE(cambios.at(0).at(0).toModelIndex(), grilla.model()->index(0, 0));
    QCOMPARE(cambios.at(0).at(1).toModelIndex(), grilla.model()->index(int(filas.size()) - 1, 2));
    // Every cell as its row says, the titles white on black and bold.
    for (int i = 0; i < filas.size(); ++i) {
        const FilaResumen &f = filas.at(i);
        const bool titulo = f.tipo == FilaTitulo;
        const QString esperados[] = { f.texto, f.cantidad, f.codigo };
        for (int c = 0; c < 3; ++c) {
            const QTableWidgetItem *celda = grilla.item(i, c);
            QVERIFY(celda);
            QCOMPARE(celda->text(), esperados[c]);
            QCOMPARE(celda->font().bold(), titulo);
            QCOMPARE(celda->foreground().color(), titulo ? QColor(Qt::white) : QColor(Qt::black));
            // Enabled and selectable but not editable, so a double click can open the tasks behind
            // a row without starting an edit.
            QCOMPARE(celda->flags(), Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        }
        // What the row stands for, as a double click reads it from the grid.
        const Desglose deGrilla = DesgloseDeGrilla(&grilla, i);
        const Desglose deFila = DesgloseDeFila(f);
        QCOMPARE(deGrilla.opcion, deFila.opcion);
        QCOMPARE(deGrilla.ponMatricula, deFila.ponMatricula);
        QCOMPARE(deGrilla.matricula, deFila.matricula);
        QCOMPARE(deGrilla.ponTecnico, deFila.ponTecnico);
        QCOMPARE(deGrilla.tecnico, deFila.tecnico);
    }
    // An empty summary leaves an empty grid.
    LlenaResumen(&grilla, {});
    QCOMPARE(grilla.rowCount(), 0);
}

void TestListaTareas::resumenComoPorSentencias_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<FiltroTareas>("filtro");
    struct Caso
    {
        const char *nombre;
        std::function<void(FiltroTareas &)> ajusta;
    };
    // These cases carry no expected counts: the test works them out from the same data with
    // resumenPorSentencias, so a new filter needs only a name and its settings.
    const QList<Caso> casos = {
        { "sin filtro", [](FiltroTareas &) {} },
        { "finalizadas", [](FiltroTareas &f) { f.modo = ModoFinalizadas; } },
        { "registros diarios", [](FiltroTareas &f) { f.modo = ModoRealizadas; } },
        { "un mes, su último día entero",
            [](FiltroTareas &f) {
                f.fechaDesde = QStringLiteral("01/03/2026");
                f.fechaHasta = QStringLiteral("15/03/2026");
            } },
        { "ambas con fechas",
            [](FiltroTareas &f) {
                // The limits split the two halves: the pending line of 31 January still counts,
                // because pending tasks ignore the dates here, while the finished one of 10
                // February falls out.
                f.modo = ModoAmbas;
                f.fechaDesde = QStringLiteral("01/03/2026");
                f.fechaHasta = QStringLiteral("31/03/2026");
            } },
        { "ambas con una fecha que no es fecha",
            [](FiltroTareas &f) {
                f.modo = ModoAmbas;
                f.fechaDesde = QStringLiteral("O'Brien");
            } },
        { "un técnico, primero o segundo", [](FiltroTareas &f) { f.tecnicos = { "   2" }; } },
        { "técnicos con uno fuera del catálogo, ambas y fechas",
            [](FiltroTareas &f) {
                f.modo = ModoAmbas;
                // "   8" is not in the catalogue, so its rows appear without a name. Up to 28
                // February the only finished line belongs to "   2", so the finished counts come
                // to nothing while the pending ones, free of the date, do not.
                f.tecnicos = { "   1", "   8" };
                f.fechaHasta = QStringLiteral("28/02/2026");
            } },
        { "todos los técnicos pasa por alto la lista",
            [](FiltroTareas &f) {
                f.todosTecnicos = true;
                f.tecnicos = { "   2" };
            } },
    };
    for (const QString &m : prueba::motores())
        for (const Caso &c : casos) {
            FiltroTareas f;
            c.ajusta(f);
            QTest::newRow(qPrintable(m + QLatin1String(": ") + QString::fromUtf8(c.nombre)))
                << m << f;
        }
}

void TestListaTareas::resumenComoPorSentencias()
{
    QFETCH(QString, motor);
    QFETCH(FiltroTareas, filtro);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    QVERIFY(siembraResumen(ModGlobal::BaseDatos()));

    // The errors are checked before the comparison, so a statement failing in the reference shows
    // up as such and not as a difference in the summary.
    const QStringList esperado = resumenPorSentencias(filtro);
    QCOMPARE(ModGlobal::BaseDatos().Errors().Count(), 0);
    bool error = true;
    QCOMPARE(textos(LeeResumen(filtro, &error)), esperado);
    QVERIFY(!error);

    // The same counts read on a connection of its own away from this
    // thread, as the tasks tab reads them.
    tarvisol::db::LectorAparte lector;
    QVector<FilaResumen> aparte;
    // Set to true again, because the first reading left it false and the second has to prove its
    // own success.
    error = true;
    // The work runs on another thread and writes aparte and error through references, so both must
    // outlive it and must not be touched until it ends. The second function has nothing to do
    // here, as the test waits by itself.
    lector.Pide(
        ModGlobal::BaseDatos(),
        [&](tarvisol::db::ClsBaseDatos &sesion) { aparte = LeeResumen(sesion, filtro, &error); },
        [] {});
    // Without this wait the two checks below would read the variables while the other thread may
    // still be writing them.
    lector.Espera();
    QVERIFY(!error);
    QCOMPARE(textos(aparte), esperado);
}

void TestListaTareas::desgloseAcotaLaLista()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    QVERIFY(siembra(ModGlobal::BaseDatos()));

    QTableWidget grilla;
    grilla.resize(236, 300);
    LlenaResumen(&grilla, LeeResumen(FiltroTareas()));
    // Takes the row to start from because one plate can stand in both the pending and the finished
    // section. Gives -1 when the text is not there.
    auto busca = [&](const QString &texto, int desde) {
        for (int i = desde; i < grilla.rowCount(); ++i)
            if (grilla.item(i, 0)->text() == texto)
                return i;
        return -1;
    };
    // The finished plate "B'B 22": the plate filter and the finished option.
    const int finalizados = busca(QStringLiteral("RESUMEN FINALIZADOS"), 0);
    // "B'B 22" is also a pending plate further up. Searched from row 0 it would give the pending
    // row and its option, so the search starts at the finished title.
    Desglose d = DesgloseDeGrilla(&grilla, busca(QStringLiteral("B'B 22"), finalizados));
    QVERIFY(d.ponMatricula && !d.ponTecnico);
    QCOMPARE(d.opcion, int(ModoFinalizadas));
    FiltroTareas f;
    f.modo = d.opcion;
    f.matricula = d.matricula;
    QCOMPARE(descripciones(LeeTareas(f, Ahora)), (QStringList { "t5" }));

    // Ana's pending tasks.
    d = DesgloseDeGrilla(&grilla, busca(QStringLiteral("Ana"), 0));
    QVERIFY(d.ponTecnico && !d.ponMatricula);
    QCOMPARE(d.opcion, int(ModoPendientes));
    f = FiltroTareas();
    // The breakdown gives the code without its padding, "1", and the filter compares codes at
    // width 4, so the three blanks are put back. The list shows one task where the summary counts
    // 2, since it leaves out the task whose order is cancelled.
    f.tecnicos = { QStringLiteral("   ") + d.tecnico };
    QCOMPARE(descripciones(LeeTareas(f, Ahora)), (QStringList { "t1" }));
}

void TestListaTareas::columnasGuardadas()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    // The user and the object names are set before the first InicializaListTareas, so that saving
    // and reading the layout go by the same names. The save below asks for "lvwdiario", so the
    // list's name has to match without regard to case.
    ModGlobal::UsuarioSesion = QStringLiteral("ANA");
    QWidget formulario;
    formulario.setObjectName(QStringLiteral("frmMain"));
    auto *lista = new QTreeWidget(&formulario);
    lista->setObjectName(QStringLiteral("LvwDiario"));
    formulario.resize(1200, 600);
    lista->resize(1100, 500);
    InicializaListTareas(&formulario, lista, ModoPendientes, QStringLiteral("Patente:"));
    QCOMPARE(lista->headerItem()->text(ColMatricula), QStringLiteral("Patente:"));
    // The user moves "Cliente" to the third place and widens the priority.
    QHeaderView *h = lista->header();
    // moveSection works on visual places, not on column numbers, so the column's present place is
    // looked up first. Place 2 is the third, counting from 0.
    h->moveSection(h->visualIndex(ColCliente), 2);
    lista->setColumnWidth(ColPrioridad, 90);
    lista->setColumnWidth(ColDescripcion, 150);
    ModGlobal::GrabaConfigFormulario(&formulario, QString(), QStringLiteral("lvwdiario"));

    // A second start on the same widget has to bring back the saved place and width in spite of
    // the defaults it lays down.
    InicializaListTareas(&formulario, lista, ModoPendientes, QStringLiteral("Patente:"));
    QCOMPARE(h->visualIndex(ColCliente), 2);
    QCOMPARE(lista->columnWidth(ColDescripcion), 150);
    // Saved under its empty caption, looked up as "Prioridad": the default.
    QCOMPARE(lista->columnWidth(ColPrioridad), controles::APixeles(500));
    QCOMPARE(h->visualIndex(ColPrioridad), 0);
    // The result counts from 1, and 0 means that no column has that caption. Blanks and letter
    // case are ignored; the empty caption finds the priority column, the first; "Patente" without
    // its colon finds nothing.
    QCOMPARE(IndiceColumnaTareas(lista, QStringLiteral("  orden trabajo ")), 2);
    QCOMPARE(IndiceColumnaTareas(lista, QString()), 1);
    QCOMPARE(IndiceColumnaTareas(lista, QStringLiteral("Patente")), 0);
}

void TestListaTareas::posicionesPorDefecto_data()
{
    QTest::addColumn<int>("modo");
    QTest::addColumn<QList<int>>("visibles");
    // Each list gives the logical columns in the order they are seen, and the test compares it
    // with the full header, so a new column has to be added to both. The loops lean on the numeric
    // order of the column constants.
    QList<int> a;
    for (int c = ColPrioridad; c <= ColExpediente; ++c)
        a << c;
    a << ColAtraso << ColFactura << ColEstado << ColMatricula << ColEntrega;
    QList<int> b;
    for (int c = ColPrioridad; c <= ColEstado; ++c)
        b << c;
    b << ColAtraso << ColFactura;
    QTest::newRow("pendientes") << int(ModoPendientes) << a;
    QTest::newRow("registros diarios") << int(ModoRealizadas) << b;
}

void TestListaTareas::posicionesPorDefecto()
{
    QFETCH(int, modo);
    QFETCH(QList<int>, visibles);
    QTreeWidget lista;
    InicializaListTareas(nullptr, &lista, modo, QStringLiteral("Matricula:"));
    QList<int> orden;
    for (int v = 0; v < lista.columnCount(); ++v)
        orden << lista.header()->logicalIndex(v);
    QCOMPARE(orden, visibles);
    // The caption of the start column depends on the mode, and it matters beyond the text:
    // clickEnCabecera shows that with the daily records' captions a click on that column is no
    // longer left to the database.
    QCOMPARE(lista.headerItem()->text(ColInicio),
        modo == ModoPendientes ? QStringLiteral("Fh.Est.Inicio") : QStringLiteral("Fh.Inicio"));
}

void TestListaTareas::clickEnCabecera()
{
    QTreeWidget lista;
    InicializaListTareas(nullptr, &lista, ModoPendientes, QStringLiteral("Matricula:"));
    // Starts with a criterion set, so that the click has something to clear. The answer false
    // means that the list sorted itself and campo is empty; true means that the database must
    // order, by the criterion left in campo.
    QString campo = QStringLiteral("V_MV_CPTE.FECHA");
    QVERIFY(!ClickColumnaTareas(&lista, ColCliente, campo));
    QVERIFY(campo.isEmpty());
    EstadoOrden e = LeeEstadoOrden(&lista);
    QVERIFY(e.ordenada);
    QCOMPARE(e.columna, int(ColCliente));
    // The first click on a column sorts it descending and the next one on the same column turns it
    // ascending.
    QCOMPARE(e.orden, Qt::DescendingOrder);
    QVERIFY(!ClickColumnaTareas(&lista, ColCliente, campo));
    QCOMPARE(LeeEstadoOrden(&lista).orden, Qt::AscendingOrder);
    // The start column is ordered by the database, ascending; the next
    // click elsewhere sorts descending.
    QVERIFY(ClickColumnaTareas(&lista, ColInicio, campo));
    QCOMPARE(campo, QLatin1String(OrdenInicio));
    QVERIFY(ClickColumnaTareas(&lista, ColFin, campo));
    QCOMPARE(campo, QLatin1String(OrdenFinReal));
    QVERIFY(!ClickColumnaTareas(&lista, ColTarea, campo));
    QCOMPARE(LeeEstadoOrden(&lista).orden, Qt::DescendingOrder);

    // With the other captions the date columns sort in the list.
    InicializaListTareas(nullptr, &lista, ModoRealizadas, QStringLiteral("Matricula:"));
    QVERIFY(!ClickColumnaTareas(&lista, ColInicio, campo));
}

// A date column sorts by date whatever the text sorts to, rows without a date
// first; at first show it is as wide as a date with its time in the
// workstation's short date.
void TestListaTareas::ordenPorFecha_data()
{
    QTest::addColumn<int>("columna");
    QTest::addColumn<QString>("formato");
    QTest::newRow("inicio") << int(ColInicio) << QStringLiteral("dd/MM/yyyy");
    QTest::newRow("entrega") << int(ColEntrega) << QStringLiteral("dd/MM/yyyy");
    QTest::newRow("inicio, año de dos cifras") << int(ColInicio) << QStringLiteral("dd/MM/yy");
}

void TestListaTareas::ordenPorFecha()
{
    QFETCH(int, columna);
    QFETCH(QString, formato);
    const QString antes = ModGlobal::FormatoFechaSistema;
    // Set before the list is initialised, because the first width of a date column is worked out
    // from this format, and before TextoFecha writes the cells.
    ModGlobal::FormatoFechaSistema = formato;
    QTreeWidget lista;
    InicializaListTareas(nullptr, &lista, ModoRealizadas, QStringLiteral("Matricula:"));
    QVERIFY(lista.columnWidth(columna) >= AnchoColumnaFecha(lista.fontMetrics()));
    QVERIFY(lista.columnWidth(columna)
        > lista.fontMetrics().horizontalAdvance(TextoFecha(QStringLiteral("2026-12-28 23:59:58"))));
    ResultadoTareas r;
    // Dates picked so that text and time disagree: as text "02/01/2026" comes before "10/12/2025",
    // though it is the later day. Two rows share a day and differ by an hour, and one has no date.
    const char *fechas[] = { "2026-01-02 00:00:00", "2025-12-10 08:00:00", nullptr,
        "2025-12-10 07:00:00" };
    int n = 0;
    for (const char *f : fechas) {
        FilaTarea fila;
        // A row needs one text per column before any is set by its number, so it starts with
        // ColumnasTarea empty ones.
        fila.textos = QVector<QString>(ColumnasTarea).toList();
        fila.textos[columna] = f ? TextoFecha(QString::fromLatin1(f)) : QString();
        fila.textos[ColDescripcion] = QString::number(++n);
        r.filas.append(fila);
    }
    FiltroTareas f;
    f.modo = ModoRealizadas;
    LlenaListaTareas(&lista, r, f);
    ModGlobal::FormatoFechaSistema = antes;
    lista.sortItems(columna, Qt::AscendingOrder);
    QStringList orden;
    for (int i = 0; i < lista.topLevelItemCount(); ++i)
        orden << lista.topLevelItem(i)->text(ColDescripcion);
    // Row 3 has no date and goes first, then the 07:00 and the 08:00 of 10 December 2025, then 2
    // January 2026.
    QCOMPARE(orden, (QStringList { "3", "4", "2", "1" }));
    // The year in four digits, also where the short date has two.
    QCOMPARE(lista.topLevelItem(3)->text(columna), QStringLiteral("02/01/2026"));
}

namespace {

// Looks up by its description the id the database gave to a fixture row. The table and its id
// column go into the text, as names cannot be bound, and come from constants of this test; the
// description is bound.
QString idDe(const char *descripcion, const char *tabla = "V_MV_CPTETAREAS")
{
    const db::Recordset rs = ModGlobal::BaseDatos().AbrirRecordset(
        QStringLiteral("SELECT %1 FROM %2 WHERE DESCRIPCION = ?")
            .arg(QLatin1String(qstrcmp(tabla, "V_MV_DIARIOS") == 0 ? "IDDIARIO" : "ID"),
                QLatin1String(tabla)),
        { QLatin1String(descripcion) });
    return rs.Texto(0);
}

} // namespace

void TestListaTareas::cargaTarea()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    QVERIFY(siembra(s));
    // The account's name differs from the "ACME" shown in the list, so the check on d.cliente
    // proves that the editor takes it from the accounts by the order's code, C1.
    QVERIFY(s.Ejecutar(QStringLiteral("INSERT INTO MA_CUENTAS (Codigo, Descripcion, TipoVista) "
                                      "VALUES ('C1', 'Acme S.A.', 'CL')")));
    QVERIFY(s.Ejecutar(QStringLiteral("UPDATE V_MV_CPTETAREAS SET HORAS = 90, NOOFICIAL = 1 "
                                      "WHERE DESCRIPCION = 't1'")));
    QVERIFY(s.Ejecutar(QStringLiteral("UPDATE V_MV_DIARIOS SET MINUTOS = 600")));

    // Dates as an Argentine desktop shows them.
    const prueba::FechaCortaDePrueba corta(prueba::FechaCortaArgentina());
    DatosTarea d = LeeTarea(idDe("t1"), false);
    QVERIFY(d.encontrada);
    // The order's number 000100000001X is cut by position: four characters of branch, eight of
    // number and one letter.
    QCOMPARE(d.Campo(QStringLiteral("SUCURSAL")), QStringLiteral("0001"));
    QCOMPARE(d.Campo(QStringLiteral("NUMERO")), QStringLiteral("00000001"));
    QCOMPARE(d.Campo(QStringLiteral("LETRA")), QStringLiteral("X"));
    QCOMPARE(d.Campo(QStringLiteral("IDCOMPLEMENTO")), QStringLiteral("0"));
    QCOMPARE(d.Campo(QStringLiteral("CUENTA")), QStringLiteral("C1"));
    QCOMPARE(d.Campo(QStringLiteral("MATRICULA")), QStringLiteral("AAA111"));
    // The technicians' codes and the task's lose their padding for the edit boxes, while
    // CodigoEstado below keeps its width as "   2".
    QCOMPARE(d.Campo(QStringLiteral("IDTecnico")), QStringLiteral("1"));
    QCOMPARE(d.Campo(QStringLiteral("IDTecnico2")), QStringLiteral("2"));
    QCOMPARE(d.Campo(QStringLiteral("FECHA")), QStringLiteral("10/3/2026"));
    QCOMPARE(d.Campo(QStringLiteral("HoraInicio")), QStringLiteral("08:00"));
    // The date box holds the date alone whatever the year's width, so that
    // the save, which joins it to the start time, reads the stored start back.
    {
        const QString antes = ModGlobal::FormatoFechaSistema;
        ModGlobal::FormatoFechaSistema = QStringLiteral("dd/MM/yy");
        const DatosTarea corto = LeeTarea(idDe("t1"), false);
        // Put back before the comparisons, because a failing QCOMPARE leaves the function at once
        // and the changed format would stay for the tests that follow.
        ModGlobal::FormatoFechaSistema = antes;
        QCOMPARE(corto.Campo(QStringLiteral("FECHA")), QStringLiteral("10/03/2026"));
        QCOMPARE(ModGlobal::LeeFechaTexto(corto.Campo(QStringLiteral("FECHA")) + QLatin1Char(' ')
                     + corto.Campo(QStringLiteral("HoraInicio"))),
            QDateTime(QDate(2026, 3, 10), QTime(8, 0)));
    }
    // HORAS holds minutes in spite of its name: the 90 stored above reads as 01:30. The daily
    // record's 600 reads as 10:00 in the same way.
    QCOMPARE(d.Campo(QStringLiteral("TiempoEstimado")), QStringLiteral("01:30"));
    // The hourly value as the conversion writes a stored number, in the
    // workstation's decimal symbol; none stored leaves the box empty.
    {
        const QString antes = ModGlobal::Regional().SimboloDecimal;
        QVERIFY(s.Ejecutar(QStringLiteral("UPDATE V_MV_CPTETAREAS SET VALORHORA_S_IVA = 1500.5 "
                                          "WHERE DESCRIPCION = 't1'")));
        QStringList valores;
        // The same stored 1500.5 is read under both symbols, and the results are gathered and
        // compared only once the symbol has been restored.
        for (const char *decimal : { ",", "." }) {
            ModGlobal::Regional().SimboloDecimal = QLatin1String(decimal);
            valores << LeeTarea(idDe("t1"), false).Campo(QStringLiteral("VALORHORA_S_IVA"));
        }
        QVERIFY(s.Ejecutar(QStringLiteral("UPDATE V_MV_CPTETAREAS SET VALORHORA_S_IVA = NULL "
                                          "WHERE DESCRIPCION = 't1'")));
        valores << LeeTarea(idDe("t1"), false).Campo(QStringLiteral("VALORHORA_S_IVA"));
        ModGlobal::Regional().SimboloDecimal = antes;
        QCOMPARE(valores, QStringList({ "1500,5", "1500.5", "" }));
    }
    QCOMPARE(d.Campo(QStringLiteral("IdTarea")), QStringLiteral("5"));
    QCOMPARE(d.Campo(QStringLiteral("Descripcion")), QStringLiteral("t1"));
    QCOMPARE(d.Campo(QStringLiteral("CodigoEstado")), QStringLiteral("   2"));
    QCOMPARE(d.cliente, QStringLiteral("Acme S.A."));
    QCOMPARE(d.tecnicos, QStringLiteral("Ana y Luis"));
    // The line break comes out as a single line feed here, where the list's cell shows a blank
    // before it. The rich text itself is kept untouched beside it, in textoRtf.
    QCOMPARE(d.Observaciones(), QStringLiteral("Hola\nmundo"));
    QCOMPARE(d.textoRtf, QStringLiteral("{\\rtf1 Hola\\par mundo}"));
    QVERIFY(d.noOficial);
    QCOMPARE(d.prioridad, QStringLiteral("1"));

    // A daily record: its own start, no time of day, no hourly value.
    d = LeeTarea(idDe("d1", "V_MV_DIARIOS"), true);
    QVERIFY(d.encontrada);
    QCOMPARE(d.Campo(QStringLiteral("FECHA")), QStringLiteral("11/3/2026"));
    QCOMPARE(d.Campo(QStringLiteral("HoraInicio")), QString());
    QCOMPARE(d.Campo(QStringLiteral("TiempoEstimado")), QStringLiteral("10:00"));
    // A daily record gives "0", unlike a task without a stored value, whose box stays empty.
    QCOMPARE(d.Campo(QStringLiteral("VALORHORA_S_IVA")), QStringLiteral("0"));
    QCOMPARE(d.tecnicos, QStringLiteral("Luis"));
    QCOMPARE(d.Observaciones(), QStringLiteral("nota"));
    QVERIFY(!d.noOficial);
    QCOMPARE(d.prioridad, QStringLiteral("2"));

    // The row is gone, its order's header is gone, or the id is no number:
    // nothing is found.
    const QString t3 = idDe("t3");
    QVERIFY(s.Ejecutar(QStringLiteral("DELETE FROM V_MV_CPTETAREAS WHERE ID = ?"), { t3.toLongLong() }));
    QVERIFY(s.Ejecutar(QStringLiteral(
        "INSERT INTO V_MV_CPTETAREAS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, IDTAREA, DESCRIPCION, "
        "PRIORIDAD) VALUES ('OT', '000100000009X', 0, '   5', 't9', 2)")));
    // "1 OR 1=1" would match each task if it were pasted into the statement, so it has to be
    // refused as no number. In the four cases not found is an ordinary answer: neither flag is
    // set.
    for (const QString &id : { t3, idDe("t9"), QStringLiteral("1 OR 1=1"), QString() }) {
        d = LeeTarea(id, false);
        QVERIFY2(!d.encontrada && !d.error, qPrintable(id));
    }
    // The daily record of the same number is another row.
    QVERIFY(LeeTarea(QStringLiteral("2"), true).encontrada);
}

void TestListaTareas::desgloseDeFilas_data()
{
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QString>("clave");
    QTest::addColumn<bool>("pendiente");
    QTest::addColumn<int>("opcion");
    QTest::addColumn<QString>("matricula");
    QTest::addColumn<QString>("tecnico");
    // The option is the list's mode: 0 for pending and 1 for finished. With -1 the row opens
    // nothing, which is the answer for a title and for a blank technician code, as no filter can
    // ask for tasks without a technician.
    QTest::newRow("pendientes") << int(FilaEstado) << QString() << true << 0 << "" << "";
    QTest::newRow("finalizadas") << int(FilaEstado) << QString() << false << 1 << "" << "";
    QTest::newRow("matrícula larga entera")
        << int(FilaMatricula) << "ABCDEFGHIJK" << true << 0 << "ABCDEFGHIJK" << "";
    QTest::newRow("matrícula corta") << int(FilaMatricula) << "A1" << false << 1 << "A1" << "";
    QTest::newRow("técnico de cuatro cifras")
        << int(FilaTecnico) << "1234" << false << 1 << "" << "1234";
    QTest::newRow("sin técnico asignado") << int(FilaTecnico) << "   " << true << -1 << "" << "";
    QTest::newRow("título") << int(FilaTitulo) << "" << true << -1 << "" << "";
}

void TestListaTareas::desgloseDeFilas()
{
    QFETCH(int, tipo);
    QFETCH(QString, clave);
    QFETCH(bool, pendiente);
    QFETCH(int, opcion);
    QFETCH(QString, matricula);
    QFETCH(QString, tecnico);
    FilaResumen f;
    f.tipo = tipo;
    f.clave = clave;
    f.pendiente = pendiente;
    const Desglose d = DesgloseDeFila(f);
    QCOMPARE(d.opcion, opcion);
    // The flag has to be up exactly when the row gives a value, so the expected flag follows from
    // the expected text and needs no column of its own.
    QCOMPARE(d.ponMatricula, !matricula.isEmpty());
    QCOMPARE(d.matricula, matricula);
    QCOMPARE(d.ponTecnico, !tecnico.isEmpty());
    QCOMPARE(d.tecnico, tecnico);
}

void TestListaTareas::atraso_data()
{
    QTest::addColumn<QDateTime>("inicio");
    QTest::addColumn<QString>("esperado");
    const QDate hoy = Ahora.date();
    // Calendar days are counted, not spans of 24 hours: from 23:00 twelve days ago to today at
    // noon there are eleven and a half days, and the result is 12.
    QTest::newRow("doce días") << QDateTime(hoy.addDays(-12), QTime(23, 0)) << "  12";
    // A start already past is padded to four characters even when it gives 0. One still to come,
    // or none, gives a fixed text of five, so these two zeros are not the same text.
    QTest::newRow("hoy más temprano") << QDateTime(hoy, QTime(8, 0)) << "   0";
    QTest::newRow("hoy más tarde") << QDateTime(hoy, QTime(18, 0)) << "    0";
    QTest::newRow("mañana") << QDateTime(hoy.addDays(1), QTime(0, 0)) << "    0";
    QTest::newRow("sin fecha") << QDateTime() << "    0";
}

void TestListaTareas::atraso()
{
    QFETCH(QDateTime, inicio);
    QFETCH(QString, esperado);
    QCOMPARE(TextoAtraso(inicio, Ahora), esperado);
}

void TestListaTareas::anchosDelResumen_data()
{
    QTest::addColumn<int>("ancho");
    QTest::addColumn<int>("cantidad");
    QTest::addColumn<int>("texto");
    // The count takes a fifth of the width, 708 of 3540, and the text takes the rest less 200:
    // 3540 - 708 - 200 = 2632.
    QTest::newRow("3540") << 3540 << 708 << 2632;
    // A fifth of 312 is 62.4, cut to 62. The remaining 250 is given whole, without taking off the
    // 200, and so is the 8 left of a width of 10.
    QTest::newRow("312: diferencia de 250") << 312 << 62 << 250;
    QTest::newRow("contraída") << 10 << 2 << 8;
}

void TestListaTareas::anchosDelResumen()
{
    QFETCH(int, ancho);
    QFETCH(int, cantidad);
    QFETCH(int, texto);
    QCOMPARE(AnchoColumnaCantidad(ancho), cantidad);
    QCOMPARE(AnchoColumnaTexto(ancho), texto);
}

void TestListaTareas::textoPlano_data()
{
    QTest::addColumn<QString>("rtf");
    QTest::addColumn<QString>("texto");
    // A text that is not rich text comes back as it is, apostrophe and line breaks included.
    QTest::newRow("no es RTF") << "l'adicional\r\nsigue" << "l'adicional\r\nsigue";
    // The font and colour tables give no text, and the raw line break in the source is not one of
    // the document. Each \par becomes a carriage return and line feed, but the one that ends the
    // text leaves nothing behind.
    QTest::newRow("tablas y párrafos")
        << "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red255\\green0\\blue0;}"
           "\\f0\\fs20 Cambio de \\b aceite\\b0\\par Revisar\\tab ya\\par\r\n}"
        << "Cambio de aceite\r\nRevisar\tya";
    QTest::newRow("escapes y unicode")
        << "{\\rtf1 Cami\\'f3n \\{1\\} \\u241?and\\'fa}" << QString::fromUtf8("Camión {1} ñandú");
    // A group opened with \* may be skipped by a reader that does not know it, so the generator's
    // name must not reach the text.
    QTest::newRow("destinos ignorables") << "{\\rtf1{\\*\\generator Riched20;}Hola}" << "Hola";
}

void TestListaTareas::textoPlano()
{
    QFETCH(QString, rtf);
    QFETCH(QString, texto);
    QCOMPARE(rtf::TextoPlano(rtf), texto);
}

// The tests create widgets, which need the application object that this main sets up. The class is
// declared in a source file and not in a header, so its moc output has to be included after it.
QTEST_MAIN(TestListaTareas)
#include "tst_listatareas.moc"
