// A task line's current status on both engines, with lines and movements
// stored by the program's own writers: the task list, the editor's load and
// the status reader agree; and a save of a pending line records and finishes
// only what the user chose.
#include "tasks/FixtureTareas.h"

#include "platform/database/ClsBaseDatos.h"
#include "session/FormatoRegional.h"
#include "session/ModGlobal.h"
#include "support/BaseDePrueba.h"
#include "tasks/editor/EditorTareas.h"
#include "tasks/lists/CargaTarea.h"
#include "tasks/lists/ListaTareas.h"
#include "workorders/lifecycle/ABM_Varios.h"

#include <QTest>

using namespace tarvisol;
using namespace tarvisol::tareas;
using db::ClsBaseDatos;

namespace {

const QString Real = QStringLiteral("000100000001X");

qlonglong entero(const QString &sql, const QVariantList &v = {})
{
    return prueba::LeeEntero(ModGlobal::BaseDatos(), sql, v);
}

// A new line of task `tarea` on the order, saved by the task editor as a
// user saves it (its sequence is the writer's). Returns its ID.
qlonglong nuevaLinea(const QString &tarea)
{
    EditorTarea e;
    e.TecnicoUsuario = QStringLiteral("   7");
    e.PonTexto("SUCURSAL", Real.left(4));
    e.PonTexto("NUMERO", Real.mid(4, 8));
    e.PonTexto("LETRA", Real.right(1));
    e.PonTexto("IDCOMPLEMENTO", "0");
    e.Campo_Valida("LETRA");
    e.PonTexto("IdTarea", tarea);
    e.Campo_Valida("IdTarea");
    e.PonTexto("FECHA", "15/01/26");
    e.PonTexto("HoraInicio", "08:30");
    if (e.GrabarTarea(false))
        return 0;
    return entero("SELECT MAX(ID) FROM V_MV_CPTETAREAS");
}

double secuenciaDe(qlonglong id)
{
    return double(entero("SELECT SECUENCIA FROM V_MV_CPTETAREAS WHERE ID = ?", { id }));
}

// A status movement as the status writer records it: for the line `id`
// (its sequence), for the task without a line (`id` 0) or for the order
// (empty task).
bool movimiento(const QString &tarea, qlonglong id, const QString &estado)
{
    double nroMov = 0;
    QString observaciones;
    QString fecha;
    return ABM_Varios::RegistrarEstado(nroMov, Real, tarea, estado, QStringLiteral("C0001"),
               observaciones, QStringLiteral("OT"), id > 0 ? secuenciaDe(id) : 0, fecha)
        == ABM_Varios::Registro::Registrado;
}

// The status code of the line as the task list shows it ("" none).
QString enLaLista(qlonglong id)
{
    FiltroTareas f;
    f.modo = ModoAmbas;
    const ResultadoTareas r = LeeTareas(f, QDateTime(QDate(2026, 4, 5), QTime(12, 0)));
    if (r.error)
        return QStringLiteral("error: ") + ModGlobal::BaseDatos().Errors().PrimeraDescripcion();
    for (const FilaTarea &fila : r.filas)
        if (fila.textos.at(ColId) == QString::number(id))
            return fila.textos.at(ColEstado).section(QLatin1Char(' '), 0, 0).trimmed();
    return QStringLiteral("no listada");
}

} // namespace

class TstEstadoLinea : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup() { ModGlobal::BaseDatos().Desconectar(); }
    void estadoDeCadaLinea_data();
    void estadoDeCadaLinea();
    void grabarLineaPendiente_data();
    void grabarLineaPendiente();

private:
    bool abre(prueba::BaseDePrueba &b);
};

void TstEstadoLinea::init()
{
    ModGlobal::ReiniciaProceso();
    ModGlobal::Regional().FechaCorta = QStringLiteral("dd/MM/yyyy");
    ModGlobal::UsuarioSesion = QStringLiteral("ana");
    ModGlobal::UnidadNegocio = QStringLiteral("   1");
}

bool TstEstadoLinea::abre(prueba::BaseDePrueba &b)
{
    if (!prueba::AbreSesionGlobal(b))
        return false;
    PreparaColumnasTareas(ModGlobal::BaseDatos());
    return prueba::SiembraTareasYOrdenes(ModGlobal::BaseDatos());
}

// Lines 1 and 2 of task 5 and line 3 of task 6 on one order; movements as
// "who=status" in the order they are recorded: "orden" the order's own, "1"
// to "3" a line's, "t5" or "t6" the task without a line (as the status
// window records a task's change). Expected: the three lines'
// current statuses, "" for none.
void TstEstadoLinea::estadoDeCadaLinea_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("movimientos");
    QTest::addColumn<QString>("esperados");
    for (const QString &m : prueba::motores()) {
        auto fila = [&](const char *nombre) {
            return &QTest::newRow(qPrintable(m + QLatin1Char(' ') + QLatin1String(nombre)));
        };
        *fila("cada línea la suya") << m << "orden=1;1=2;2=4" << "2|4|1";
        *fila("la hermana de la misma tarea no cuenta") << m << "orden=1;1=3" << "3|1|1";
        *fila("otra tarea finalizada no cuenta") << m << "orden=2;3=3" << "2|2|3";
        *fila("la tarea sin línea") << m << "orden=1;t6=2" << "1|1|2";
        *fila("un cambio de la tarea más nuevo") << m << "orden=1;1=2;t5=4" << "4|4|1";
        *fila("sin estado de la orden") << m << "1=2" << "2||";
        *fila("el último de la línea") << m << "1=1;1=2;orden=1" << "2|1|1";
    }
}

void TstEstadoLinea::estadoDeCadaLinea()
{
    QFETCH(QString, motor);
    QFETCH(QString, movimientos);
    QFETCH(QString, esperados);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(abre(b));
    prueba::AvisosGuionados avisos;
    const QList<qlonglong> lineas
        = { nuevaLinea("5"), nuevaLinea("5"), nuevaLinea("6") };
    for (qlonglong id : lineas)
        QVERIFY(id > 0);
    QCOMPARE(secuenciaDe(lineas.at(0)), 1.0);
    QCOMPARE(secuenciaDe(lineas.at(1)), 2.0);
    const QString tareas[] = { QStringLiteral("   5"), QStringLiteral("   5"),
        QStringLiteral("   6") };
    for (const QString &m : movimientos.split(QLatin1Char(';'))) {
        const QString quien = m.section(QLatin1Char('='), 0, 0);
        const QString estado = m.section(QLatin1Char('='), 1);
        if (quien == QLatin1String("orden"))
            QVERIFY(movimiento(QString(), 0, estado));
        else if (quien.startsWith(QLatin1Char('t')))
            QVERIFY(movimiento(QStringLiteral("   ") + quien.mid(1), 0, estado));
        else
            QVERIFY(movimiento(tareas[quien.toInt() - 1], lineas.at(quien.toInt() - 1), estado));
    }
    const QStringList esperado = esperados.split(QLatin1Char('|'));
    for (int i = 0; i < lineas.size(); ++i) {
        const qlonglong id = lineas.at(i);
        const QString lector = ABM_Varios::ObtenerEstadoActual(
            QStringLiteral("OT"), Real, tareas[i], secuenciaDe(id));
        const DatosTarea d = LeeTarea(QString::number(id), false);
        QVERIFY(d.encontrada);
        QCOMPARE(lector.trimmed(), esperado.at(i));
        QCOMPARE(d.Campo(QStringLiteral("CodigoEstado")).trimmed(), esperado.at(i));
        QCOMPARE(enLaLista(id), esperado.at(i));
    }
    QVERIFY(avisos.mostrados.isEmpty());
}

// The order has pending lines of tasks 6 and 5 (and, for some cases, a
// second one of task 5); the first line of task 5 was finished from the
// list. The line of task 6 is loaded as the list loads it, an observation is typed,
// the status box set as `estado` ("" leaves what was loaded) and saved as
// the toolbar saves, answering `respuesta` to a question.
void TstEstadoLinea::grabarLineaPendiente_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("estado");
    QTest::addColumn<bool>("otraAbierta");
    QTest::addColumn<int>("respuesta"); // 0: no question expected
    QTest::addColumn<int>("movimientos"); // new movements of the line
    QTest::addColumn<bool>("lineaFinalizada");
    QTest::addColumn<bool>("ordenFinalizada");
    for (const QString &m : prueba::motores()) {
        auto fila = [&](const char *nombre) {
            return &QTest::newRow(qPrintable(m + QLatin1Char(' ') + QLatin1String(nombre)));
        };
        // Every save records the line's status, changed or not.
        *fila("sin cambiar el estado") << m << "" << false << 0 << 1 << false << false;
        *fila("el mismo estado") << m << "2" << false << 0 << 1 << false << false;
        *fila("otro estado") << m << "1" << false << 0 << 1 << false << false;
        *fila("final, no") << m << "3" << false << int(vb::vbNo) << 0 << false << false;
        *fila("final, sí") << m << "3" << false << int(vb::vbYes) << 1 << true << true;
        *fila("final con otra abierta") << m << "3" << true << 0 << 1 << true << false;
    }
}

void TstEstadoLinea::grabarLineaPendiente()
{
    QFETCH(QString, motor);
    QFETCH(QString, estado);
    QFETCH(bool, otraAbierta);
    QFETCH(int, respuesta);
    QFETCH(int, movimientos);
    QFETCH(bool, lineaFinalizada);
    QFETCH(bool, ordenFinalizada);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(abre(b));
    prueba::AvisosGuionados avisos;
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    // Statuses reach 3 only from 2 in the fixture's catalogue; the order is
    // started.
    QVERIFY(movimiento(QString(), 0, QStringLiteral("2")));
    const qlonglong pendiente = nuevaLinea("6");
    const qlonglong hermana = nuevaLinea("5");
    const qlonglong otra = otraAbierta ? nuevaLinea("5") : 0;
    QVERIFY(pendiente > 0 && hermana > 0);

    // "Finalizar Seleccionadas" with the sibling ticked.
    EditorTarea e;
    int recargas = 0;
    int recargasOrdenes = 0;
    e.CargarListTareas = [&recargas] { ++recargas; };
    e.RefrescarTareaLista = [&recargas] { ++recargas; };
    e.RecargarOrdenes = [&recargasOrdenes] { ++recargasOrdenes; };
    avisos.respuestas.enqueue(vb::vbYes);
    e.FinalizarSeleccionadas({ { QStringLiteral("  OT") + Real, "15/01/26 08:30",
        QString::number(hermana), "   5" } });
    QCOMPARE(recargas, 1);
    QCOMPARE(recargasOrdenes, 1);
    QCOMPARE(entero("SELECT FINALIZADA FROM V_MV_CPTE WHERE IDCOMPROBANTE = ?", { Real }), 0);
    QCOMPARE(ABM_Varios::ObtenerEstadoActual(
                 QStringLiteral("OT"), Real, QStringLiteral("   5"), secuenciaDe(hermana))
                 .trimmed(),
        QStringLiteral("3"));

    // The pending line shows its own status (the order's), not its sibling's.
    const DatosTarea d = LeeTarea(QString::number(pendiente), false);
    QVERIFY(d.encontrada);
    QCOMPARE(d.Campo(QStringLiteral("CodigoEstado")).trimmed(), QStringLiteral("2"));
    e.CargaTarea(QString::fromLatin1(TablaTareas), QString::number(pendiente), d.Campos(),
        d.prioridad, d.Observaciones());
    e.Observaciones = QStringLiteral("Se revisó el tablero.");
    if (!estado.isEmpty())
        e.PonTexto("CodigoEstado", estado);
    const qlonglong antes = entero("SELECT COUNT(*) FROM V_MV_STATUS");
    const qlonglong antesLinea = entero("SELECT COUNT(*) FROM V_MV_STATUS WHERE IDTAREA = '   6'");
    const int avisosAntes = avisos.mostrados.size();
    if (respuesta != 0)
        avisos.respuestas.enqueue(respuesta);
    recargas = 0;
    recargasOrdenes = 0;
    const bool grabada = e.ValidarTarea() && !e.GrabarTarea(true);

    QCOMPARE(avisos.mostrados.size() - avisosAntes, respuesta != 0 ? 1 : 0);
    if (respuesta != 0)
        QVERIFY(avisos.mostrados.last().texto.contains(QStringLiteral("Orden de Trabajo completa")));
    QCOMPARE(grabada, respuesta != int(vb::vbNo));
    QCOMPARE(entero("SELECT COUNT(*) FROM V_MV_STATUS WHERE IDTAREA = '   6'") - antesLinea,
        qlonglong(movimientos));
    if (movimientos > 0) {
        QCOMPARE(entero("SELECT SECUENCIA FROM V_MV_STATUS WHERE IDTAREA = '   6'"),
            qlonglong(secuenciaDe(pendiente)) + 1);
    }
    QCOMPARE(prueba::CuentaFecha(s, "SELECT FECHAREALFIN FROM V_MV_CPTETAREAS WHERE ID = ?",
                 pendiente)
                 .isValid(),
        lineaFinalizada);
    QCOMPARE(entero("SELECT FINALIZADA FROM V_MV_CPTE WHERE IDCOMPROBANTE = ?", { Real }),
        ordenFinalizada ? 1 : 0);
    if (otra > 0) {
        QVERIFY(!prueba::CuentaFecha(s, "SELECT FECHAREALFIN FROM V_MV_CPTETAREAS WHERE ID = ?",
            otra)
                     .isValid());
    }
    const db::Recordset adicional = s.AbrirRecordset(
        QStringLiteral("SELECT DESCRIPCIONADICIONAL FROM V_MV_CPTETAREAS WHERE ID = ?"),
        { pendiente });
    QCOMPARE(adicional.Texto(QStringLiteral("DESCRIPCIONADICIONAL"))
                 .contains(QStringLiteral("Se revisó el tablero.")),
        grabada);
    if (grabada) {
        QCOMPARE(recargas, 1);
        QCOMPARE(recargasOrdenes, 1);
    } else {
        QCOMPARE(entero("SELECT COUNT(*) FROM V_MV_STATUS"), antes);
        QCOMPARE(recargas, 0);
    }
}

QTEST_MAIN(TstEstadoLinea)
#include "tst_estadolinea.moc"
