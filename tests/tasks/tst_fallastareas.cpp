// The tasks' flows with each of their statements failed in turn, on the
// main window's tasks tab and the windows it opens: the failure is told,
// and what is stored afterwards is what the answer given allows (nothing
// read wrongly written back, nothing of an aborted operation left).

#include "mainwindow/frmMain.h"
#include "platform/database/ClsBaseDatos.h"
#include "printing/ImpresoraTwips.h"
#include "session/ModGlobal.h"
#include "shared/FhOcx.h"
#include "shared/FrmMenus.h"
#include "support/BaseDePrueba.h"
#include "support/LogDePrueba.h"
#include "support/PartesDePrueba.h"
#include "support/ProcesoDePrueba.h"
#include "support/RecorridoDeFallas.h"
#include "tasks/FixtureTareas.h"
#include "tasks/analysis/FrmTareasFinalizadas.h"
#include "tasks/editor/ConsultasTareas.h"
#include "tasks/editor/FrmCargaTareas.h"
#include "tasks/editor/frmDescAdicional.h"
#include "tasks/editor/frmTareaAdd.h"
#include "tasks/lists/ListaTareas.h"
#include "workorders/lifecycle/ABM_Varios.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

using namespace tarvisol;
using tarvisol::db::ClaseDeFalla;
using tarvisol::tareas::FrmCargaTareas;

namespace {

// The kinds of failure a flow is walked with: every flow meets a missing
// table; one that writes, a lost connection and another workstation's lock
// as well.
struct Clase
{
    const char *nombre;
    ClaseDeFalla clase;
};
constexpr Clase SinTabla { "sin tabla", ClaseDeFalla::SinTabla };
constexpr Clase Perdida { "conexión perdida", ClaseDeFalla::ConexionPerdida };
constexpr Clase Bloqueo { "bloqueo", ClaseDeFalla::Bloqueo };

// While it lives, acts on each modal window of type T (named `nombre`, when
// one is given) that comes up: the first time with `primera`, and with
// `otra` when the same window is still there afterwards (a refusal kept it
// open), so that no run waits for ever.
template <typename T> class AlAbrirse
{
public:
    AlAbrirse(std::function<void(T *)> primera, std::function<void(T *)> otra,
        const QString &nombre = QString())
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this, primera, otra, nombre] {
            auto *v = qobject_cast<T *>(QApplication::activeModalWidget());
            if (!v || (!nombre.isEmpty() && v->objectName() != nombre))
                return;
            if (v != m_vista) {
                m_vista = v;
                primera(v);
            } else {
                otra(v);
            }
        });
        m_timer.start();
    }

private:
    QTimer m_timer;
    QPointer<T> m_vista;
};

// The lookup window answered with the row whose key is `clave`, or closed.
class EligeEnConsulta
{
public:
    explicit EligeEnConsulta(const QString &clave)
        : m_alAbrirse(
            [clave](QDialog *d) {
                auto *filtro = d->findChild<QLineEdit *>(QStringLiteral("TxtFiltro"));
                filtro->setText(clave);
                d->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
            },
            [](QDialog *d) { d->reject(); }, QStringLiteral("FrmConsulta"))
    {
    }

private:
    AlAbrirse<QDialog> m_alAbrirse;
};

// The tasks of the walks: the editor's masters and orders (the open
// 000100000001X, a voided and a finished one), two task lines on the open
// order added as "Insertar Tareas" adds them, the first started (status 2),
// a line of the generic order and a daily record.
bool siembraTareas(db::ClsBaseDatos &s)
{
    if (!prueba::CreaTecnicosYCajas(s) || !prueba::SiembraTareasYOrdenes(s))
        return false;
    tareas::PreparaColumnasTareas(s);
    const QDateTime inicio(QDate(2026, 3, 10), QTime(8, 30));
    const struct
    {
        const char *orden;
        const char *tarea;
        const char *descripcion;
        const char *adicional;
    } lineas[] = {
        { "000100000001X", "   5", "t1", "{\\rtf1 Hola\\par mundo}" },
        { "000100000001X", "   6", "t2", "" },
    };
    for (const auto &l : lineas) {
        tareas::NuevaTareaOrden t;
        t.idComprobante = QLatin1String(l.orden);
        t.idTarea = QLatin1String(l.tarea);
        t.descripcion = QLatin1String(l.descripcion);
        t.minutos = 90;
        t.descripcionAdicional = QLatin1String(l.adicional);
        t.idTecnico = QStringLiteral("   7");
        t.usuario = QStringLiteral("ana");
        t.inicio = inicio;
        QString error;
        if (!tareas::AgregaTareaOrden(t, &error))
            return false;
    }
    double nroMov = 0;
    QString observaciones;
    QString fecha = QStringLiteral("10/03/2026 09:00");
    if (ABM_Varios::RegistrarEstado(nroMov, QStringLiteral("000100000001X"), QStringLiteral("   5"),
            QStringLiteral("   2"), QStringLiteral("C0001"), observaciones, QStringLiteral("OT"), 1,
            fecha, nullptr, false)
        != ABM_Varios::Registro::Registrado)
        return false;
    // The generic order with a line of its own, as the editor makes them.
    tareas::EditorTarea e;
    if (!e.NuevaTarea())
        return false;
    e.PonTexto(QStringLiteral("IdTarea"), QStringLiteral("6"));
    e.Campo_Valida(QStringLiteral("IdTarea"));
    e.PonTexto(QStringLiteral("Descripcion"), QStringLiteral("g1"));
    e.PonTexto(QStringLiteral("FECHA"), QStringLiteral("11/03/2026"));
    e.PonTexto(QStringLiteral("CUENTA"), QStringLiteral("CF"));
    if (!e.ValidarTarea() || e.GrabarTarea(false))
        return false;
    // Made some days ago: the walks leave out of their comparison the moments
    // their runs take place, and the header's dates are the moment it was made.
    if (!s.Ejecutar(QStringLiteral("UPDATE V_MV_CPTE SET FECHA = ?, FECHAESTINICIO = ?, "
                                   "FECHAESTFIN = ? WHERE IDCOMPROBANTE = '999000000000X'"),
            { inicio, inicio, inicio }))
        return false;
    return s.Ejecutar(
        QStringLiteral("INSERT INTO V_MV_DIARIOS (IdDiario, TC, IdComprobante, IdComplemento, "
                       "Fecha, IDTAREA, Descripcion, Observaciones, FechaInicio, FechaFin, "
                       "IdTecnico, IdTecnico2, Prioridad) VALUES (1, 'OT', '000100000001X', 0, "
                       "'2026-03-11 00:00:00', '   5', 'd1', 'nota', '2026-03-11 09:00:00', "
                       "'2026-03-11 10:00:00', '   9', NULL, 2)"));
}

// The main window on its tasks tab, the list read (every date) and its
// summary filled.
QTreeWidget *muestraTareas(frmMain &w)
{
    w.resize(1400, 800);
    w.show();
    if (!QTest::qWaitForWindowExposed(&w))
        return nullptr;
    auto *rango = w.findChild<FhOcx *>(QStringLiteral("FhOcx1"));
    rango->Fh_Desde.clear();
    rango->Fh_Hasta.clear();
    w.SSTabInforme()->setCurrentIndex(frmMain::TabTareas);
    if (!QTest::qWaitFor([&] { return !w.ListaPendiente() && !w.ResumenPendiente(); }))
        return nullptr;
    return w.findChild<QTreeWidget *>(QStringLiteral("LvwDiario"));
}

// Waits for the summary that a load of the list reads after it.
void esperaResumen(frmMain &w)
{
    (void)QTest::qWaitFor([&] { return !w.ListaPendiente() && !w.ResumenPendiente(); }, 20000);
}

QTreeWidgetItem *fila(QTreeWidget *lista, const QString &descripcion)
{
    return lista->findItems(descripcion, Qt::MatchExactly, tareas::ColDescripcion).value(0);
}

// The rows of the list as read before a walk, put back at the start of each
// run: a run that failed may have left the list empty or reloaded on what
// it stored, and the database is put back between runs, not the list.
class CopiaDeLista
{
public:
    explicit CopiaDeLista(QTreeWidget *lista)
        : m_lista(lista)
    {
        for (int i = 0; i < lista->topLevelItemCount(); ++i)
            m_filas.emplace_back(lista->topLevelItem(i)->clone());
    }
    void Pon()
    {
        const QSignalBlocker quieta(m_lista);
        m_lista->clear();
        for (const auto &f : m_filas)
            m_lista->addTopLevelItem(f->clone());
    }

private:
    QTreeWidget *m_lista;
    std::vector<std::unique_ptr<QTreeWidgetItem>> m_filas;
};

// Shows the list of that option (0 pending ... 3 both), as its click does.
void opcion(frmMain &w, int modo)
{
    w.findChild<QRadioButton *>(QStringLiteral("OptTareas_%1").arg(modo))->click();
    esperaResumen(w);
}

// Chooses the row of that description with the mouse, as the user does: it
// loads into the editor.
QTreeWidgetItem *elige(QTreeWidget *lista, const QString &descripcion)
{
    QTreeWidgetItem *item = fila(lista, descripcion);
    if (!item)
        return nullptr;
    lista->scrollToItem(item);
    // On the order's cell, which is in sight.
    const QRect r = lista->visualItemRect(item);
    const int x = lista->header()->sectionViewportPosition(tareas::ColOrden) + 10;
    QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, QPoint(x, r.center().y()));
    return item;
}

// The pop-up command of that item, chosen on the selected row as the
// right button's release pops it up.
void eligeEnMenu(QTreeWidget *lista, const QString &item)
{
    FrmMenus::EstableceFuncionEmergente([item](QMenu *menu, const QPoint &) {
        if (auto *a = menu->findChild<QAction *>(item))
            a->trigger();
    });
    const QRect r = lista->visualItemRect(lista->currentItem());
    QTest::mouseRelease(lista->viewport(), Qt::RightButton, {}, r.center());
    FrmMenus::EstableceFuncionEmergente({});
}

QAction *accion(const QWidget &w, const char *barra, const char *nombre)
{
    for (QAction *a : w.findChild<QToolBar *>(QLatin1String(barra))->actions())
        if (a->objectName() == QLatin1String(nombre))
            return a;
    return nullptr;
}

// Types `texto` into the editor's box of that field and confirms it with Enter.
void teclea(FrmCargaTareas &panel, const char *campo, const QString &texto)
{
    QLineEdit *caja = panel.Caja(QLatin1String(campo));
    caja->setText(texto);
    QTest::keyClick(caja, Qt::Key_Return);
}

// Every fault in full (a test's message is cut), then the check.
#define SIN_DEFECTOS(r, defectos)                                                                  \
    do {                                                                                           \
        for (const QString &d_ : defectos)                                                         \
            fprintf(stderr, "DEFECTO %s(%s): %s\n", QTest::currentTestFunction(),                  \
                QTest::currentDataTag(), qPrintable(d_));                                          \
        QVERIFY2((r).Sentencias() > 0, "el flujo no envió sentencias");                            \
        QVERIFY2(                                                                                  \
            defectos.isEmpty(), qPrintable(QStringLiteral("%1 defectos").arg(defectos.size())));   \
    } while (false)

// The statements a flow walks: those of the list's layout, which a change of
// focus stores, are walked on their own (their failure is the same whatever
// the flow around them).
const QRegularExpression SinDisposicion(QStringLiteral("^(?![\\s\\S]*TA_CONFIG_FORM)"));
// A command's or a save's own statements: the reloads of the lists that
// follow them (the tasks' list and summary, the work orders' list) are
// walked on their own, and come after the operation has ended.
const QRegularExpression DelComando(QStringLiteral(
    "^(?![\\s\\S]*TA_CONFIG_FORM)(?!SELECT Q\\.\\*, TE\\.NOMBRE|SELECT CODIGOESTADO, "
    "DESCRIPCION, COLOR FROM V_TA_STATUS$|SELECT C\\.\\*, \\(SELECT M\\.DESCRIPCION|"
    "SELECT RTRIM\\(C\\.MATRICULA\\)|SELECT X\\.IDTECNICO)"));

// What a walk of a flow that writes leaves out of its comparison: the rows
// of failed statements that the batch runner logs, and the layouts that a
// change of focus stores on every run.
void comparaLoEscrito(prueba::RecorridoDeFallas &r)
{
    r.ignoraTabla(QStringLiteral("AUX_ERR"));
    r.ignoraTabla(QStringLiteral("TA_CONFIG_FORM"));
    // A status movement is stamped with the time of day it is recorded at,
    // on the day given: no run records the clean run's.
    r.ignoraColumna(QStringLiteral("V_MV_STATUS"), QStringLiteral("FECHAHORA"));
    // Another workstation's lock is met by what writes or takes a lock.
    if (r.clase == ClaseDeFalla::Bloqueo)
        r.patron = QRegularExpression(
            QStringLiteral("^\\s*(INSERT|UPDATE|DELETE|BEGIN|COMMIT|LOCK)\\b|\\bFOR\\s+UPDATE\\b"
                           "|pg_advisory_xact_lock"),
            QRegularExpression::CaseInsensitiveOption);
}
const QRegularExpression Disposicion(QStringLiteral("TA_CONFIG_FORM|^BEGIN|^COMMIT"));

// One row per engine and kind of failure of a flow that writes.
void filasDeEscritura(const QList<Clase> &clases)
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<int>("clase");
    for (const QString &m : prueba::motores())
        for (const Clase &c : clases)
            QTest::addRow("%s, %s", qPrintable(m), c.nombre) << m << int(c.clase);
}

// The session of the main window on the tasks' fixture.
bool preparaSesion(prueba::BaseDePrueba &b)
{
    return prueba::IniciaSesion(b.parametroTexto()) && siembraTareas(ModGlobal::BaseDatos());
}

} // namespace

class TstFallasTareas : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init()
    {
        prueba::ReiniciaProcesoVentana(m_datos.path());
        ModGlobal::UsuarioSesion = QStringLiteral("ana");
    }
    void cleanup()
    {
        FrmMenus::EstableceFuncionEmergente({});
        ModGlobal::ReiniciaProceso();
    }
    void cargaDeLaLista_data();
    void cargaDeLaLista();
    void eligeTarea_data();
    void eligeTarea();
    void editarTextoAdicional_data() { filasDeEscritura({ SinTabla, Perdida }); }
    void editarTextoAdicional() { comandoDeLista(QStringLiteral("Editar")); }
    void finalizarTarea_data() { filasDeEscritura({ SinTabla, Perdida }); }
    void finalizarTarea() { comandoDeLista(QStringLiteral("Finalizar")); }
    void cambiarTecnico_data() { filasDeEscritura({ SinTabla, Perdida }); }
    void cambiarTecnico() { comandoDeLista(QStringLiteral("Usuario")); }
    void insertarTarea_data() { filasDeEscritura({ SinTabla, Perdida }); }
    void insertarTarea() { comandoDeLista(QStringLiteral("Insertar")); }
    void nuevaTareaGenerica_data() { filasDeEscritura({ SinTabla, Perdida }); }
    void nuevaTareaGenerica() { editorDeTareas(QStringLiteral("nueva")); }
    void tareaCargadaFinalizada_data() { filasDeEscritura({ SinTabla, Perdida }); }
    void tareaCargadaFinalizada() { editorDeTareas(QStringLiteral("finaliza")); }
    // Another workstation's lock meets the rows an order's save and a
    // deletion take first (a share of its own: the save's walk is long).
    void tareaFinalizadaBloqueada_data() { filasDeEscritura({ Bloqueo }); }
    void tareaFinalizadaBloqueada() { editorDeTareas(QStringLiteral("finaliza")); }
    void tareaGenericaAOrdenPropia_data() { filasDeEscritura({ SinTabla, Perdida }); }
    void tareaGenericaAOrdenPropia() { editorDeTareas(QStringLiteral("mueve")); }
    void borrarTareaGenerica_data() { filasDeEscritura({ SinTabla, Perdida, Bloqueo }); }
    void borrarTareaGenerica() { editorDeTareas(QStringLiteral("borra")); }
    void prioridad_data() { filasDeEscritura({ SinTabla, Perdida }); }
    void prioridad() { editorDeTareas(QStringLiteral("prioridad")); }
    void finalizarSeleccionadas_data() { filasDeEscritura({ SinTabla, Perdida }); }
    void finalizarSeleccionadas() { editorDeTareas(QStringLiteral("seleccionadas")); }
    void disposicionDeLaLista_data();
    void disposicionDeLaLista();
    void analisis_data();
    void analisis();
    void imprimeAdicional_data();
    void imprimeAdicional();

private:
    void comandoDeLista(const QString &comando);
    void editorDeTareas(const QString &caso);

    QTemporaryDir m_datos;
};

// ----------------------------------------------------------------- the list

void TstFallasTareas::cargaDeLaLista_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<int>("modo");
    for (const QString &m : prueba::motores()) {
        QTest::addRow("%s, sin tabla, pendientes", qPrintable(m)) << m << 0;
        QTest::addRow("%s, sin tabla, tareas realizadas", qPrintable(m)) << m << 2;
        QTest::addRow("%s, sin tabla, pendientes y finalizadas", qPrintable(m)) << m << 3;
    }
}

// A click on an option of the tasks tab: the list and its summary read.
void TstFallasTareas::cargaDeLaLista()
{
    QFETCH(QString, motor);
    QFETCH(int, modo);
    prueba::LogDePrueba log;
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(preparaSesion(b));
    frmMain w;
    QVERIFY(muestraTareas(w));
    opcion(w, modo);

    auto otra = b.otraConexion();
    QVERIFY(otra && otra->Conectado());
    prueba::RecorridoDeFallas r(ModGlobal::BaseDatos(), *otra);
    r.nombre = QString::fromLatin1(QTest::currentTestFunction()) + QStringLiteral(": ")
        + QString::fromLatin1(QTest::currentDataTag());
    // The access log's row of the session's start, stamped to the minute.
    r.ignoraTabla(QStringLiteral("CONTROL_ACCESO"));
    r.patron = SinDisposicion;
    const QStringList defectos = r.Recorre([&] { opcion(w, modo); });
    SIN_DEFECTOS(r, defectos);
}

void TstFallasTareas::eligeTarea_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<int>("modo");
    QTest::addColumn<QString>("descripcion");
    for (const QString &m : prueba::motores()) {
        QTest::addRow("%s, sin tabla, una tarea", qPrintable(m)) << m << 0 << "t1";
        QTest::addRow("%s, sin tabla, una tarea realizada", qPrintable(m)) << m << 2 << "d1";
    }
}

// A row of the list chosen: it loads into the editor.
void TstFallasTareas::eligeTarea()
{
    QFETCH(QString, motor);
    QFETCH(int, modo);
    QFETCH(QString, descripcion);
    prueba::LogDePrueba log;
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(preparaSesion(b));
    frmMain w;
    QTreeWidget *lista = muestraTareas(w);
    QVERIFY(lista);
    opcion(w, modo);
    QVERIFY(fila(lista, descripcion));

    auto otra = b.otraConexion();
    QVERIFY(otra && otra->Conectado());
    prueba::RecorridoDeFallas r(ModGlobal::BaseDatos(), *otra);
    r.nombre = QString::fromLatin1(QTest::currentTestFunction()) + QStringLiteral(": ")
        + QString::fromLatin1(QTest::currentDataTag());
    // The access log's row of the session's start, stamped to the minute.
    r.ignoraTabla(QStringLiteral("CONTROL_ACCESO"));
    r.patron = SinDisposicion;
    const QStringList defectos = r.Recorre([&] {
        lista->setCurrentItem(nullptr);
        elige(lista, descripcion);
    });
    SIN_DEFECTOS(r, defectos);
}

// A pop-up command of the task list (the menu item named `comando`) on a
// pending task line, its windows answered as a user who takes what they
// propose: the additional text with a line added, the finish date proposed,
// technician 9 chosen, a task of code 6 inserted.
void TstFallasTareas::comandoDeLista(const QString &comando)
{
    QFETCH(QString, motor);
    QFETCH(int, clase);
    prueba::LogDePrueba log;
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(preparaSesion(b));

    frmMain w;
    QTreeWidget *lista = muestraTareas(w);
    QVERIFY(lista);
    QVERIFY(fila(lista, QStringLiteral("t1")));

    auto otra = b.otraConexion();
    QVERIFY(otra && otra->Conectado());
    prueba::RecorridoDeFallas r(ModGlobal::BaseDatos(), *otra);
    r.nombre = QString::fromLatin1(QTest::currentTestFunction()) + QStringLiteral(": ")
        + QString::fromLatin1(QTest::currentDataTag());
    // The access log's row of the session's start, stamped to the minute.
    r.ignoraTabla(QStringLiteral("CONTROL_ACCESO"));
    r.clase = ClaseDeFalla(clase);
    r.unaOperacion = true;
    r.patron = DelComando;
    comparaLoEscrito(r);
    CopiaDeLista copia(lista);
    const QStringList defectos = r.Recorre([&] {
        copia.Pon();
        lista->setCurrentItem(fila(lista, QStringLiteral("t1")));
        // The additional text as it is shown, a line added.
        AlAbrirse<tareas::frmDescAdicional> adicional(
            [](tareas::frmDescAdicional *v) {
                v->txtAdic->appendPlainText(QStringLiteral("y algo más"));
                v->findChild<QPushButton *>(QStringLiteral("cmdAceptar"))->click();
            },
            [](tareas::frmDescAdicional *v) {
                v->findChild<QPushButton *>(QStringLiteral("cmdCancelar"))->click();
            });
        // A task of code 6 typed into the task entry window and saved.
        AlAbrirse<tareas::frmTareaAdd> insertar(
            [](tareas::frmTareaAdd *v) {
                if (!v->EnEntrada()) {
                    v->reject();
                    return;
                }
                v->PonTexto(v->IndiceCampo(QStringLiteral("IdTarea")), QStringLiteral("6"));
                v->txtFields_KeyDown(v->IndiceCampo(QStringLiteral("IdTarea")), 13, 0);
                if (v->HayError()) {
                    v->reject();
                    return;
                }
                v->PonTexto(v->IndiceCampo(QStringLiteral("Descripcion")), QStringLiteral("t9"));
                v->PonTexto(v->IndiceCampo(QStringLiteral("IDTecnico")), QStringLiteral("9"));
                v->txtFields_KeyDown(v->IndiceCampo(QStringLiteral("IDTecnico")), 13, 0);
                // A user whose field was refused mends it before saving.
                if (v->HayError()) {
                    v->reject();
                    return;
                }
                v->Comando(QStringLiteral("GRABAR"));
            },
            [](tareas::frmTareaAdd *v) { v->reject(); });
        EligeEnConsulta tecnico(QStringLiteral("Pedro"));
        eligeEnMenu(lista, QStringLiteral("mnu_emergenteXXXIII_") + comando);
        esperaResumen(w);
    });
    SIN_DEFECTOS(r, defectos);
}

// --------------------------------------------------------------- the editor

// The task editor under the list: a new task ("nueva"), a loaded one saved
// with a final status ("finaliza"), a generic one moved to an order of its
// own ("mueve"), a deletion ("borra"), a priority chosen ("prioridad") and
// the checked tasks finished ("seleccionadas").
void TstFallasTareas::editorDeTareas(const QString &caso)
{
    QFETCH(QString, motor);
    QFETCH(int, clase);
    prueba::LogDePrueba log;
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(preparaSesion(b));
    QVERIFY(prueba::Configura(
        ModGlobal::BaseDatos(), QStringLiteral("OTAgendar"), QStringLiteral("SI")));

    frmMain w;
    QTreeWidget *lista = muestraTareas(w);
    QVERIFY(lista);
    FrmCargaTareas *panel = w.PanelTareas();
    QVERIFY(panel);
    QVERIFY(fila(lista, QStringLiteral("t1")) && fila(lista, QStringLiteral("g1")));

    auto otra = b.otraConexion();
    QVERIFY(otra && otra->Conectado());
    prueba::RecorridoDeFallas r(ModGlobal::BaseDatos(), *otra);
    r.nombre = QString::fromLatin1(QTest::currentTestFunction()) + QStringLiteral(": ")
        + QString::fromLatin1(QTest::currentDataTag());
    // The access log's row of the session's start, stamped to the minute.
    r.ignoraTabla(QStringLiteral("CONTROL_ACCESO"));
    r.clase = ClaseDeFalla(clase);
    r.unaOperacion = caso != QLatin1String("nueva") && caso != QLatin1String("mueve");
    r.patron = DelComando;
    comparaLoEscrito(r);
    CopiaDeLista copia(lista);
    const QStringList defectos = r.Recorre([&] {
        // Each run starts from the pending tasks as stored.
        copia.Pon();
        accion(w, "TBarTareas", "Cancelar")->trigger();
        if (caso == QLatin1String("nueva")) {
            accion(w, "TBarTareas", "Nuevo")->trigger();
            teclea(*panel, "IdTarea", QStringLiteral("5"));
            // A user whose field was refused mends it before saving.
            if (panel->Editor().HayError)
                return;
            panel->Caja(QStringLiteral("Descripcion"))->setText(QStringLiteral("nueva"));
            // The day and time typed (the proposed ones are the moment's).
            panel->Caja(QStringLiteral("FECHA"))->setText(QStringLiteral("12/03/2026"));
            panel->Caja(QStringLiteral("HoraInicio"))->setText(QStringLiteral("09:00"));
            accion(w, "TBarTareas", "Guardar")->trigger();
        } else if (caso == QLatin1String("finaliza")) {
            if (!elige(lista, QStringLiteral("t1")))
                return;
            panel->Caja(QStringLiteral("CodigoEstado"))->setText(QStringLiteral("3"));
            accion(w, "TBarTareas", "Guardar")->trigger();
        } else if (caso == QLatin1String("mueve")) {
            if (!elige(lista, QStringLiteral("g1")))
                return;
            teclea(*panel, "CUENTA", QStringLiteral("C0002"));
            if (panel->Editor().HayError)
                return;
            accion(w, "TBarTareas", "Guardar")->trigger();
        } else if (caso == QLatin1String("borra")) {
            if (!elige(lista, QStringLiteral("g1")))
                return;
            accion(w, "TBarTareas", "Borrar")->trigger();
        } else if (caso == QLatin1String("prioridad")) {
            if (!elige(lista, QStringLiteral("t2")))
                return;
            w.findChild<QRadioButton *>(QStringLiteral("OptBaja"))->click();
        } else if (caso == QLatin1String("seleccionadas")) {
            QTreeWidgetItem *t2 = fila(lista, QStringLiteral("t2"));
            if (!t2)
                return;
            for (int i = 0; i < lista->topLevelItemCount(); ++i)
                lista->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
            t2->setCheckState(0, Qt::Checked);
            accion(w, "TBarTareas", "Finalizar Seleccionadas")->trigger();
        }
        esperaResumen(w);
    });
    SIN_DEFECTOS(r, defectos);
}

void TstFallasTareas::disposicionDeLaLista_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<int>("clase");
    for (const QString &m : prueba::motores())
        for (const Clase &c : { SinTabla, Perdida })
            QTest::addRow("%s, %s, la lista pierde el foco", qPrintable(m), c.nombre)
                << m << int(c.clase);
}

// The list's widths and positions, stored for the user when it loses the focus.
void TstFallasTareas::disposicionDeLaLista()
{
    QFETCH(QString, motor);
    QFETCH(int, clase);
    prueba::LogDePrueba log;
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(preparaSesion(b));
    frmMain w;
    QTreeWidget *lista = muestraTareas(w);
    QVERIFY(lista);
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QLineEdit *caja = w.PanelTareas()->Caja(QStringLiteral("SUCURSAL"));

    auto otra = b.otraConexion();
    QVERIFY(otra && otra->Conectado());
    prueba::RecorridoDeFallas r(ModGlobal::BaseDatos(), *otra);
    r.nombre = QString::fromLatin1(QTest::currentTestFunction()) + QStringLiteral(": ")
        + QString::fromLatin1(QTest::currentDataTag());
    // The access log's row of the session's start, stamped to the minute.
    r.ignoraTabla(QStringLiteral("CONTROL_ACCESO"));
    r.clase = ClaseDeFalla(clase);
    r.unaOperacion = true;
    r.patron = Disposicion;
    r.ignoraTabla(QStringLiteral("AUX_ERR"));
    const QStringList defectos = r.Recorre([&] {
        lista->setFocus();
        (void)QTest::qWaitFor([&] { return lista->hasFocus(); }, 2000);
        caja->setFocus();
        (void)QTest::qWaitFor([&] { return caja->hasFocus(); }, 2000);
    });
    SIN_DEFECTOS(r, defectos);
}

// ------------------------------------------------------------- the analysis

void TstFallasTareas::analisis_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("caso");
    for (const QString &m : prueba::motores()) {
        QTest::addRow("%s, sin tabla, abrir la ventana", qPrintable(m)) << m << "abre";
        QTest::addRow("%s, sin tabla, buscar", qPrintable(m)) << m << "busca";
        QTest::addRow("%s, sin tabla, consultar el cliente", qPrintable(m)) << m << "cliente";
    }
}

// The finished-task analysis: opened from the editor's button, a search by
// technician and day with a detail, and the client's lookup.
void TstFallasTareas::analisis()
{
    QFETCH(QString, motor);
    QFETCH(QString, caso);
    prueba::LogDePrueba log;
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(preparaSesion(b));
    // A finished task to count.
    QVERIFY(ModGlobal::BaseDatos().Ejecutar(QStringLiteral(
        "UPDATE V_MV_CPTETAREAS SET FECHAREALFIN = FECHAESTINICIO WHERE DESCRIPCION = 't2'")));

    std::unique_ptr<tareas::FrmTareasFinalizadas> abierta;
    if (caso != QLatin1String("abre"))
        abierta = std::make_unique<tareas::FrmTareasFinalizadas>();

    auto otra = b.otraConexion();
    QVERIFY(otra && otra->Conectado());
    prueba::RecorridoDeFallas r(ModGlobal::BaseDatos(), *otra);
    r.nombre = QString::fromLatin1(QTest::currentTestFunction()) + QStringLiteral(": ")
        + QString::fromLatin1(QTest::currentDataTag());
    // The access log's row of the session's start, stamped to the minute.
    r.ignoraTabla(QStringLiteral("CONTROL_ACCESO"));
    r.patron = SinDisposicion;
    const QStringList defectos = r.Recorre([&] {
        if (caso == QLatin1String("abre")) {
            tareas::FrmTareasFinalizadas v;
            v.show();
            return;
        }
        tareas::FrmTareasFinalizadas &v = *abierta;
        if (caso == QLatin1String("busca")) {
            v.findChild<QRadioButton *>(QStringLiteral("OptTipo_1"))->setChecked(true);
            v.findChild<QPushButton *>(QStringLiteral("CmdBuscar"))->click();
            v.CargarDetalle(1);
        } else {
            auto *cliente = v.findChild<QLineEdit *>(QStringLiteral("Txtfields_0"));
            v.show();
            v.activateWindow();
            cliente->setFocus();
            (void)QTest::qWaitFor([&] { return cliente->hasFocus(); }, 2000);
            EligeEnConsulta elige(QStringLiteral("C0001"));
            QTest::keyClick(cliente, Qt::Key_F5);
        }
    });
    SIN_DEFECTOS(r, defectos);
}

// ------------------------------------------------ the additional text's print

void TstFallasTareas::imprimeAdicional_data()
{
    QTest::addColumn<QString>("motor");
    for (const QString &m : prueba::motores())
        QTest::addRow("%s, sin tabla, imprimir el texto adicional", qPrintable(m)) << m;
}

// "Imprimir" of the additional-text window: the heading names the order,
// the technician and the task.
void TstFallasTareas::imprimeAdicional()
{
    QFETCH(QString, motor);
    prueba::LogDePrueba log;
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(preparaSesion(b));
    const QString id = QString::number(prueba::LeeEntero(ModGlobal::BaseDatos(),
        QStringLiteral("SELECT ID FROM V_MV_CPTETAREAS WHERE DESCRIPCION = 't1'")));
    QTemporaryDir carpeta;

    auto otra = b.otraConexion();
    QVERIFY(otra && otra->Conectado());
    prueba::RecorridoDeFallas r(ModGlobal::BaseDatos(), *otra);
    r.nombre = QString::fromLatin1(QTest::currentTestFunction()) + QStringLiteral(": ")
        + QString::fromLatin1(QTest::currentDataTag());
    // The access log's row of the session's start, stamped to the minute.
    r.ignoraTabla(QStringLiteral("CONTROL_ACCESO"));
    r.patron = SinDisposicion;
    const QStringList defectos = r.Recorre([&] {
        tareas::frmDescAdicional v;
        v.Tabla = QStringLiteral("V_MV_CpteTareas");
        v.id = id;
        v.txtAdic->setPlainText(QStringLiteral("Hola"));
        v.Impresora = [&](const std::function<void(ImpresoraTwips &)> &imprime) {
            QPdfWriter pdf(carpeta.filePath(QStringLiteral("adicional.pdf")));
            ImpresoraTwips impresora(pdf);
            imprime(impresora);
        };
        v.findChild<QPushButton *>(QStringLiteral("CmdImprimir"))->click();
    });
    SIN_DEFECTOS(r, defectos);
}

TARVISOL_QTEST_MAIN_EN_PARTES(TstFallasTareas)
#include "tst_fallastareas.moc"
