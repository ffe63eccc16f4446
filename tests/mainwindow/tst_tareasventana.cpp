// The tasks tab in the real main window, on both engines: the list in each
// mode, the summary's drill-down narrowing it, the toolbar's refresh after
// the editor has saved, and a chosen row whose task is gone emptying the
// editor's id. Each screen is saved as a picture to look at.

#include "mainwindow/frmMain.h"
#include "platform/core/ClsArchivoIni.h"
#include "platform/database/ClsBaseDatos.h"
#include "platform/database/ObservadorSentencias.h"
#include "platform/widgets/ClsProgreso.h"
#include "platform/reports/ClsReportes.h"
#include "session/ModGlobal.h"
#include "shared/FhOcx.h"
#include "shared/FrmMenus.h"
#include "support/AbridorDePrueba.h"
#include "support/AvisosGuionados.h"
#include "support/BaseDePrueba.h"
#include "support/ProcesoDePrueba.h"
#include "support/ProgramaPorDefecto.h"
#include "tasks/editor/FrmCargaTareas.h"
#include "tasks/lists/FixtureListaTareas.h"
#include "tasks/lists/ResumenTareas.h"

#include <QAction>
#include <QCheckBox>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QTemporaryDir>
#include <QUrl>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QScopeGuard>
#include <QThread>
#include <QtTest>

#include <memory>

using prueba::Abridor;

class TstTareasVentana : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() { prueba::ReiniciaProcesoVentana(m_datos.path()); }
    void cleanup() { ModGlobal::ReiniciaProceso(); }
    void pestanaDeTareas_data() { prueba::motores_data(); }
    void pestanaDeTareas();
    void menuImprimir_data() { prueba::motores_data(); }
    void menuImprimir();
    void disposicionGrabada_data();
    void disposicionGrabada();
    void resumenQueNoSeLee_data();
    void resumenQueNoSeLee();
    void tecnicosTodos_data() { prueba::motores_data(); }
    void tecnicosTodos();
    void rangoQueNoEsFecha_data();
    void rangoQueNoEsFecha();
    void progresoTrasGrabar_data();
    void progresoTrasGrabar();

private:
    QTemporaryDir m_datos;
};

namespace {

// The grid's rows, "text=count".
QStringList filasDe(const QTableWidget *grilla)
{
    QStringList f;
    for (int i = 0; i < grilla->rowCount(); ++i)
        f << grilla->item(i, 0)->text() + QLatin1Char('=') + grilla->item(i, 1)->text();
    return f;
}

QStringList descripciones(const QTreeWidget *lista)
{
    QStringList d;
    for (int i = 0; i < lista->topLevelItemCount(); ++i)
        d << lista->topLevelItem(i)->text(tarvisol::tareas::ColDescripcion);
    d.sort();
    return d;
}

void captura(QWidget &w, const QString &nombre, const QString &motor)
{
    const QString dir = QStringLiteral(TARVISOL_CAPTURAS);
    QDir().mkpath(dir);
    w.grab().save(dir + QLatin1Char('/') + nombre + QLatin1Char('-') + motor + QStringLiteral(".png"));
}

// A session on the test database with the fixture's technicians and tasks.
bool preparaSesion(prueba::BaseDePrueba &b)
{
    return prueba::IniciaSesion(b.parametroTexto())
        && prueba::CreaTecnicosYCajas(ModGlobal::BaseDatos()) && siembra(ModGlobal::BaseDatos());
}

// Shows the window on its tasks tab; the list's range is left open, as the
// fixture's dates lie outside any period it may hold.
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
    return w.findChild<QTreeWidget *>(QStringLiteral("LvwDiario"));
}

// The window on its tasks tab, active, its list and summary read.
QTreeWidget *listaLeida(frmMain &w)
{
    QTreeWidget *lista = muestraTareas(w);
    w.activateWindow();
    if (!lista || !QTest::qWaitForWindowActive(&w)
        || !QTest::qWaitFor([&] { return !w.ListaPendiente() && !w.ResumenPendiente(); }))
        return nullptr;
    return lista;
}

// A click on the pending tasks' option, chosen already or not: the list
// and its summary read again.
void recargaPendientes(frmMain &w)
{
    auto *pendientes = w.findChild<QRadioButton *>(QStringLiteral("OptTareas_0"));
    QTest::mouseClick(pendientes, Qt::LeftButton, {}, QPoint(6, pendientes->height() / 2));
    (void)QTest::qWaitFor([&] { return !w.ResumenPendiente(); });
}

// Whether the list was still to be read when it was first painted after it
// was set up, and whether the summary was still unread when the list was
// first painted once read.
class PrimeraPintura : public QObject
{
public:
    PrimeraPintura(frmMain &w, QWidget *lista) : m_w(w), m_lista(lista)
    {
        lista->installEventFilter(this);
    }
    ~PrimeraPintura() override { m_lista->removeEventFilter(this); }

    bool alguna = false;
    bool conListaPendiente = false;
    bool pintada = false;
    bool conResumenPendiente = false;

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Paint && !alguna) {
            alguna = true;
            conListaPendiente = m_w.ListaPendiente();
        }
        if (e->type() == QEvent::Paint && !pintada && !m_w.ListaPendiente()) {
            pintada = true;
            conResumenPendiente = m_w.ResumenPendiente();
        }
        return QObject::eventFilter(o, e);
    }

private:
    frmMain &m_w;
    QWidget *m_lista;
};

// Notes the title of every progress window that opens while it lives.
class VentanasDeProgreso : public QObject
{
public:
    explicit VentanasDeProgreso(QStringList &titulos) : m_titulos(titulos)
    {
        qApp->installEventFilter(this);
    }
    ~VentanasDeProgreso() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Show && o->objectName() == QLatin1String("frmProgreso"))
            m_titulos << static_cast<QWidget *>(o)->windowTitle();
        return QObject::eventFilter(o, e);
    }

private:
    QStringList &m_titulos;
};

} // namespace

void TstTareasVentana::pestanaDeTareas()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(preparaSesion(b));
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    prueba::AvisosGuionados avisos;

    frmMain w;
    auto *lista = w.findChild<QTreeWidget *>(QStringLiteral("LvwDiario"));
    auto *resumen = w.findChild<QTableWidget *>(QStringLiteral("MsfgTarea"));
    QVERIFY(lista && resumen);
    auto primera = std::make_unique<PrimeraPintura>(w, lista->viewport());
    QCOMPARE(muestraTareas(w), lista);
    // The click is answered first: the tab's page is painted, then its list
    // is read in a later event.
    QVERIFY(w.ListaPendiente());
    QTRY_COMPARE(descripciones(lista), (QStringList { "t1", "t3" }));
    QVERIFY(!w.ListaPendiente());
    QVERIFY(primera->alguna);
    QVERIFY(primera->conListaPendiente);
    // The summary follows the list once the list has been painted.
    QTRY_VERIFY(!w.ResumenPendiente());
    QVERIFY(primera->pintada);
    QVERIFY(primera->conResumenPendiente);
    primera.reset();
    QVERIFY(resumen->rowCount() > 5);
    captura(w, QStringLiteral("pendientes"), motor);

    const QList<QPair<int, QStringList>> modos = { { 1, { "t2", "t5" } }, { 2, { "d1", "d2" } },
        { 3, { "t1", "t2", "t3", "t5" } }, { 0, { "t1", "t3" } } };
    const char *nombres[] = { "pendientes", "finalizadas", "realizadas", "ambas" };
    for (const auto &[modo, esperadas] : modos) {
        PrimeraPintura pintura(w, lista->viewport());
        w.findChild<QRadioButton *>(QStringLiteral("OptTareas_%1").arg(modo))->click();
        QCOMPARE(descripciones(lista), esperadas);
        // The list is there, and painted, before its summary has been read;
        // meanwhile the grid says that it is loading.
        QVERIFY(w.ResumenPendiente());
        QVERIFY(tarvisol::tareas::ResumenCargando(resumen));
        QTRY_VERIFY(!w.ResumenPendiente());
        QVERIFY(!tarvisol::tareas::ResumenCargando(resumen));
        QVERIFY(pintura.pintada);
        QVERIFY(pintura.conResumenPendiente);
        captura(w, QLatin1String(nombres[modo]), motor);
    }

    // A double click on the plate "B'B 22" of the finished tasks.
    QTRY_VERIFY(!w.ResumenPendiente());
    int fila = -1;
    bool finalizados = false;
    for (int i = 0; i < resumen->rowCount(); ++i) {
        finalizados = finalizados || resumen->item(i, 0)->text() == QLatin1String("RESUMEN FINALIZADOS");
        if (finalizados && resumen->item(i, 0)->text() == QLatin1String("B'B 22")) {
            fila = i;
            break;
        }
    }
    QVERIFY(fila > 0);
    captura(*resumen, QStringLiteral("resumen"), motor);
    emit resumen->cellDoubleClicked(fila, 0);
    QVERIFY(w.findChild<QRadioButton *>(QStringLiteral("OptTareas_1"))->isChecked());
    QCOMPARE(descripciones(lista), QStringList { "t5" });
    captura(w, QStringLiteral("desglose"), motor);

    // A click on the option already chosen reloads the list all the same:
    // the plate box emptied, both finished tasks.
    for (QLineEdit *caja : w.findChildren<QLineEdit *>())
        if (caja->property("DataField").toString() == QLatin1String("Matri")) {
            QCOMPARE(caja->text(), QStringLiteral("B'B 22"));
            caja->clear();
        }
    auto *finalizadas = w.findChild<QRadioButton *>(QStringLiteral("OptTareas_1"));
    QTest::mouseClick(finalizadas, Qt::LeftButton, {}, QPoint(6, finalizadas->height() / 2));
    QCOMPARE(descripciones(lista), (QStringList { "t2", "t5" }));

    // Choosing a row loads it; a row whose task is gone empties the id.
    w.findChild<QRadioButton *>(QStringLiteral("OptTareas_0"))->click();
    QTreeWidgetItem *t1 = lista->findItems(QStringLiteral("t1"), Qt::MatchExactly,
        tarvisol::tareas::ColDescripcion).value(0);
    QTreeWidgetItem *t3 = lista->findItems(QStringLiteral("t3"), Qt::MatchExactly,
        tarvisol::tareas::ColDescripcion).value(0);
    QVERIFY(t1 && t3);
    tarvisol::tareas::FrmCargaTareas *panel = w.PanelTareas();
    const tarvisol::tareas::EditorTarea &editor = panel->Editor();
    QString id = t1->text(tarvisol::tareas::ColId);
    w.CargarTarea(id);
    QCOMPARE(editor.IdTareaActual, t1->text(tarvisol::tareas::ColId));
    QCOMPARE(editor.TablaActual, QStringLiteral("V_MV_CPTETAREAS"));
    QCOMPARE(editor.PrioridadActual, QStringLiteral("1"));
    QCOMPARE(panel->Caja(QStringLiteral("Descripcion"))->text(), QStringLiteral("t1"));
    QCOMPARE(panel->Caja(QStringLiteral("NUMERO"))->text(), QStringLiteral("00000001"));
    QVERIFY(w.findChild<QRadioButton *>(QStringLiteral("OptAlta"))->isChecked());
    captura(w, QStringLiteral("tarea-cargada"), motor);
    QVERIFY(s.Ejecutar(QStringLiteral("DELETE FROM V_MV_CPTETAREAS WHERE ID = ?"),
        { t3->text(tarvisol::tareas::ColId).toLongLong() }));
    id = t3->text(tarvisol::tareas::ColId);
    w.CargarTarea(id);
    QCOMPARE(editor.IdTareaActual, QString());
    QCOMPARE(editor.TablaActual, QString());
    QCOMPARE(panel->Caja(QStringLiteral("Descripcion"))->text(), QString());
    QCOMPARE(panel->Caja(QStringLiteral("NUMERO"))->text(), QString());

    // A task the database will not read is not passed off as one that is
    // gone: the error dialog asks, Retry reads again; the other answers
    // leave the editor empty. The session's errors stay as they were.
    for (const int respuesta : { int(tarvisol::vb::vbRetry), int(tarvisol::vb::vbAbort) }) {
        QVERIFY(s.Ejecutar(QStringLiteral("ALTER TABLE V_MV_CPTETAREAS RENAME TO TAREAS_APARTE")));
        const int antes = avisos.mostrados.size();
        avisos.respuestas << respuesta;
        avisos.alMostrar = [&](const prueba::AvisosGuionados::Mostrado &) {
            QVERIFY(s.Ejecutar(
                QStringLiteral("ALTER TABLE TAREAS_APARTE RENAME TO V_MV_CPTETAREAS")));
        };
        id = t1->text(tarvisol::tareas::ColId);
        w.CargarTarea(id);
        avisos.alMostrar = nullptr;
        QCOMPARE(avisos.mostrados.size(), antes + 1);
        QVERIFY(avisos.mostrados.last().texto.startsWith(
            QLatin1String("Ha ocurrido el Siguiente Error (")));
        QVERIFY(s.Errors().isEmpty());
        const bool leida = respuesta == tarvisol::vb::vbRetry;
        QCOMPARE(editor.IdTareaActual, leida ? id : QString());
        QCOMPARE(panel->Caja(QStringLiteral("Descripcion"))->text(),
            leida ? QStringLiteral("t1") : QString());
    }

    // A daily record is loaded with its own table, even where a task line
    // has the same number.
    w.findChild<QRadioButton *>(QStringLiteral("OptTareas_2"))->click();
    QTreeWidgetItem *d1 = lista->findItems(QStringLiteral("d1"), Qt::MatchExactly,
        tarvisol::tareas::ColDescripcion).value(0);
    QVERIFY(d1);
    id = d1->text(tarvisol::tareas::ColId);
    w.CargarTarea(id);
    QCOMPARE(editor.IdTareaActual, id);
    QCOMPARE(editor.TablaActual, QStringLiteral("V_MV_DIARIOS"));
    QCOMPARE(panel->Caja(QStringLiteral("Descripcion"))->text(), QStringLiteral("d1"));
    w.findChild<QRadioButton *>(QStringLiteral("OptTareas_0"))->click();
    QCOMPARE(descripciones(lista), (QStringList { "t1" }));

    // After a save nothing reloads the list but the toolbar's "Actualizar".
    w.NoRecargarTareas = true;
    w.findChild<QRadioButton *>(QStringLiteral("OptTareas_1"))->click();
    QCOMPARE(descripciones(lista), (QStringList { "t1" }));
    QAction *actualizar = nullptr;
    for (QAction *a : w.findChild<QToolBar *>(QStringLiteral("TbarToolsTareas"))->actions())
        if (a->objectName() == QLatin1String("Refresh"))
            actualizar = a;
    QVERIFY(actualizar);
    QCOMPARE(actualizar->toolTip(), QStringLiteral("Vuelve a cargar la lista de tareas"));
    actualizar->trigger();
    QVERIFY(!w.NoRecargarTareas);
    QCOMPARE(descripciones(lista), (QStringList { "t2", "t5" }));
}

void TstTareasVentana::disposicionGrabada_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<bool>("cerradaEnseguida");
    for (const QString &m : prueba::motores()) {
        QTest::newRow(qPrintable(m + QLatin1String(": la ventana sigue"))) << m << false;
        QTest::newRow(qPrintable(m + QLatin1String(": cerrada enseguida"))) << m << true;
    }
}

// A change of tab saves the layouts (here a check box of the work-order
// list) after its click has been answered: in the file once the window
// has handled its events, or when it closes before that.
void TstTareasVentana::disposicionGrabada()
{
    QFETCH(QString, motor);
    QFETCH(bool, cerradaEnseguida);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(preparaSesion(b));
    prueba::AvisosGuionados avisos;
    auto grabado = [] {
        return ModGlobal::ArchivoIni().LeeValor(QLatin1String(ModGlobal::ArchivoIniPrograma),
            ModGlobal::ClaveMaquina, QStringLiteral("MostrarOrdenesDeTrabajoUsuario"));
    };

    frmMain w;
    auto *casilla = w.findChild<QCheckBox *>(QStringLiteral("ChkMostrar"));
    QVERIFY(casilla);
    w.resize(1400, 800);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(w.Cargado());
    casilla->setChecked(!casilla->isChecked());
    const QString esperado = casilla->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    QVERIFY(grabado() != esperado);
    w.SSTabInforme()->setCurrentIndex(frmMain::TabTareas);
    if (cerradaEnseguida) {
        w.close();
        QCOMPARE(grabado(), esperado);
        return;
    }
    QTRY_COMPARE(grabado(), esperado);
    QTRY_VERIFY(!w.ListaPendiente());
    QTRY_VERIFY(!w.ResumenPendiente());
    w.close();
    QCOMPARE(grabado(), esperado);
}

void TstTareasVentana::resumenQueNoSeLee_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<int>("respuesta");
    for (const QString &m : prueba::motores()) {
        QTest::newRow(qPrintable(m + QLatin1String(": se deja"))) << m << int(tarvisol::vb::vbIgnore);
        QTest::newRow(qPrintable(m + QLatin1String(": se lee otra vez")))
            << m << int(tarvisol::vb::vbRetry);
    }
}

// A summary that neither its own connection nor then the program's session
// can read (its table gone between the list's read and the summary's, as a
// server restart cuts both) shows no count it did not read: the reason goes
// to the error dialog as the list's does; Retry reads it again, the other
// answers leave the grid empty for the next load to fill. The session keeps
// no error of it for a later action to show.
void TstTareasVentana::resumenQueNoSeLee()
{
    QFETCH(QString, motor);
    QFETCH(int, respuesta);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(preparaSesion(b));
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    prueba::AvisosGuionados avisos;

    frmMain w;
    auto *resumen = w.findChild<QTableWidget *>(QStringLiteral("MsfgTarea"));
    QVERIFY(resumen);
    QVERIFY(muestraTareas(w));
    QTRY_VERIFY(!w.ListaPendiente());
    QTRY_VERIFY(!w.ResumenPendiente());
    QVERIFY(resumen->rowCount() > 5);
    QVERIFY(avisos.mostrados.isEmpty());

    auto renombra = [&](const char *de, const char *a) {
        return s.Ejecutar(QStringLiteral("ALTER TABLE %1 RENAME TO %2")
                              .arg(QLatin1String(de), QLatin1String(a)));
    };
    w.findChild<QRadioButton *>(QStringLiteral("OptTareas_1"))->click();
    QVERIFY(w.ResumenPendiente());
    QVERIFY(renombra("V_MV_CPTETAREAS", "TAREAS_APARTE"));
    s.Errors().Clear();
    bool devuelta = false;
    avisos.respuestas << respuesta;
    avisos.alMostrar = [&](const prueba::AvisosGuionados::Mostrado &) {
        QVERIFY(tarvisol::tareas::ResumenCargando(resumen));
        if (respuesta == tarvisol::vb::vbRetry)
            devuelta = renombra("TAREAS_APARTE", "V_MV_CPTETAREAS");
    };
    QTRY_VERIFY(!w.ResumenPendiente());
    avisos.alMostrar = nullptr;
    // The fixture has tasks of both kinds in the range.
    const QStringList grilla = filasDe(resumen);
    QVERIFY2(!grilla.contains(QStringLiteral("PENDIENTES=0"))
            && !grilla.contains(QStringLiteral("FINALIZADAS=0")),
        qPrintable(grilla.join(QStringLiteral(", "))));
    QCOMPARE(avisos.mostrados.size(), 1);
    QVERIFY2(avisos.mostrados.at(0).texto.startsWith(QLatin1String("Ha ocurrido el Siguiente Error")),
        qPrintable(avisos.mostrados.at(0).texto));
    QCOMPARE(avisos.mostrados.at(0).botones & 7, int(tarvisol::vb::vbAbortRetryIgnore));
    QVERIFY(!tarvisol::tareas::ResumenCargando(resumen));
    QCOMPARE(s.Errors().Count(), 0);
    // The counts as the summary reads them on the program's session.
    auto leido = [&] {
        QStringList f;
        for (const tarvisol::tareas::FilaResumen &fila :
            tarvisol::tareas::LeeResumen(w.FiltroDeTareas()))
            f << fila.texto + QLatin1Char('=') + fila.cantidad;
        return f;
    };
    if (respuesta == tarvisol::vb::vbRetry) {
        QVERIFY(devuelta);
        QVERIFY(filasDe(resumen).contains(QStringLiteral("FINALIZADAS=2")));
        QCOMPARE(filasDe(resumen), leido());
        return;
    }
    QCOMPARE(filasDe(resumen), QStringList());

    // The next load fills it.
    QVERIFY(renombra("TAREAS_APARTE", "V_MV_CPTETAREAS"));
    w.findChild<QRadioButton *>(QStringLiteral("OptTareas_0"))->click();
    QTRY_VERIFY(!w.ResumenPendiente());
    QCOMPARE(avisos.mostrados.size(), 1);
    QVERIFY(filasDe(resumen).contains(QStringLiteral("PENDIENTES=2")));
    QCOMPARE(filasDe(resumen), leido());
}

// "Todos los tecnicos" is no technician filter: the list reads every
// technician's tasks and no technician of an earlier load is kept, to be
// handed on to the daily work (where it became the user's technician, which
// the editor then proposes for the orders it takes).
void TstTareasVentana::tecnicosTodos()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(preparaSesion(b));
    prueba::AvisosGuionados avisos;

    frmMain w;
    QTreeWidget *lista = listaLeida(w);
    QVERIFY(lista);
    QCOMPARE(w.TecnicoUsuario, QString());
    auto *lstTec = w.findChild<QListWidget *>(QStringLiteral("LstTec"));
    auto *todos = w.findChild<QCheckBox *>(QStringLiteral("ChkTodos"));
    QVERIFY(lstTec && todos);

    // Luis alone: his task.
    if (todos->isChecked())
        todos->click();
    for (int i = 0; i < lstTec->count(); ++i) {
        const bool luis = lstTec->item(i)->text().right(4) == QLatin1String("   2");
        lstTec->item(i)->setCheckState(luis ? Qt::Checked : Qt::Unchecked);
    }
    recargaPendientes(w);
    QCOMPARE(descripciones(lista), QStringList { "t1" });
    QCOMPARE(w.FiltroTecnicos, QStringLiteral("'   2'"));

    // Then "Todos": every technician, and none kept.
    todos->click();
    QVERIFY(todos->isChecked());
    recargaPendientes(w);
    QCOMPARE(descripciones(lista), (QStringList { "t1", "t3" }));
    QCOMPARE(w.FiltroTecnicos, QString());

    // "Cargar Tarea" hands the daily work no technician (the program is not
    // installed here: Abort leaves it).
    lista->setCurrentItem(lista->findItems(QStringLiteral("t3"), Qt::MatchExactly,
        tarvisol::tareas::ColDescripcion).value(0));
    QVERIFY(lista->currentItem());
    avisos.respuestas << tarvisol::vb::vbAbort;
    tarvisol::FrmMenus::EstableceFuncionEmergente([](QMenu *menu, const QPoint &) {
        if (auto *a = menu->findChild<QAction *>(QStringLiteral("Mnu_emergenteXXXIII_Cargar")))
            a->trigger();
    });
    QTest::mouseRelease(lista->viewport(), Qt::RightButton, {},
        lista->visualItemRect(lista->currentItem()).center());
    tarvisol::FrmMenus::EstableceFuncionEmergente({});
    QCOMPARE(avisos.mostrados.size(), 1);
    QCOMPARE(w.TecnicoUsuario, QString());
}

void TstTareasVentana::rangoQueNoEsFecha_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<int>("caja"); // 0 from, 1 to
    for (const QString &m : prueba::motores()) {
        QTest::addRow("%s, desde", qPrintable(m)) << m << 0;
        QTest::addRow("%s, hasta", qPrintable(m)) << m << 1;
    }
}

// A bound of the tasks' date range typed as no date is refused when the
// list is read, as Enter refuses it: the message, the caret back in its box,
// and the list as it was, never read without that bound.
void TstTareasVentana::rangoQueNoEsFecha()
{
    QFETCH(QString, motor);
    QFETCH(int, caja);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(preparaSesion(b));
    prueba::AvisosGuionados avisos;

    frmMain w;
    QTreeWidget *lista = listaLeida(w);
    QVERIFY(lista);
    // The range of the fixture's month: t1 alone is pending in it.
    auto *rango = w.findChild<FhOcx *>(QStringLiteral("FhOcx1"));
    rango->CargarPeriodo(QString(), QStringLiteral("01/03/2026"), QStringLiteral("31/03/2026"));
    recargaPendientes(w);
    QCOMPARE(descripciones(lista), QStringList { "t1" });

    // A day that no month has, typed key by key and left by the mouse.
    QLineEdit *fecha = rango->txtFechas(caja);
    fecha->setFocus();
    QTRY_VERIFY(fecha->hasFocus());
    fecha->selectAll();
    QTest::keyClicks(fecha, QStringLiteral("45/03/2026"));
    recargaPendientes(w);
    QCOMPARE(avisos.mostrados.size(), 1);
    QCOMPARE(avisos.mostrados.first().texto,
        QStringLiteral("Debe ingresar un formato de fecha v\u00e1lido!!!"));
    QTRY_VERIFY(fecha->hasFocus());
    QCOMPARE(fecha->selectedText(), QStringLiteral("45/03/2026"));
    QVERIFY(!w.ListaPendiente());
    QCOMPARE(descripciones(lista), QStringList { "t1" });
}

void TstTareasVentana::progresoTrasGrabar_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("grabacion"); // "edicion", "rechazada" or "nueva"
    for (const QString &m : prueba::motores()) {
        QTest::addRow("%s, edición simple", qPrintable(m)) << m << "edicion";
        QTest::addRow("%s, grabación rechazada", qPrintable(m)) << m << "rechazada";
        QTest::addRow("%s, tarea nueva", qPrintable(m)) << m << "nueva";
    }
}

// A save hides the progress window of the reload it asks for, and only
// that one: after a plain edit (its row rewritten in place) or a refused
// save, which ask for none, the next load from an option shows "Cargando
// Datos" as every load does. Each load lasts past the window's delay.
void TstTareasVentana::progresoTrasGrabar()
{
    QFETCH(QString, motor);
    QFETCH(QString, grabacion);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(preparaSesion(b));
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    prueba::AvisosGuionados avisos;

    frmMain w;
    QTreeWidget *lista = listaLeida(w);
    QVERIFY(lista);
    tarvisol::tareas::FrmCargaTareas *panel = w.PanelTareas();
    QTreeWidgetItem *t1 = lista->findItems(QStringLiteral("t1"), Qt::MatchExactly,
        tarvisol::tareas::ColDescripcion).value(0);
    QVERIFY(t1);
    QString id = t1->text(tarvisol::tareas::ColId);
    w.CargarTarea(id);
    QCOMPARE(panel->Editor().IdTareaActual, id);

    // Every read of the list takes longer than the progress window waits
    // before it opens; each window that opens is noted.
    QStringList lecturas;
    tarvisol::db::setObservadorSentencias(s, [&](const QString &sql, const QVariantList &) {
        if (!sql.contains(QLatin1String("NOMBRE_OT")))
            return;
        lecturas << sql;
        QThread::msleep(tarvisol::ClsProgreso::EsperaAntesDeMostrarMs + 100);
    });
    const auto sinObservador = qScopeGuard([&] { tarvisol::db::setObservadorSentencias(s, {}); });
    QStringList ventanas;
    VentanasDeProgreso vigia(ventanas);

    if (grabacion == QLatin1String("edicion")) {
        panel->Caja(QStringLiteral("Descripcion"))->setText(QStringLiteral("t1 revisada"));
    } else if (grabacion == QLatin1String("rechazada")) {
        panel->Caja(QStringLiteral("TiempoEstimado"))->setText(QStringLiteral("abc"));
    } else {
        panel->Editor().IdTareaActual.clear();
        panel->Editor().TablaActual.clear();
        panel->Caja(QStringLiteral("Descripcion"))->setText(QStringLiteral("t6"));
    }
    panel->Lee();
    const bool noGrabada = panel->Editor().GrabarTarea(true);
    panel->Muestra();
    QCOMPARE(noGrabada, grabacion == QLatin1String("rechazada"));
    QCOMPARE(avisos.mostrados.size(), noGrabada ? 1 : 0);
    // Only a new line reads the list again, without its window.
    QCOMPARE(lecturas.size(), grabacion == QLatin1String("nueva") ? 1 : 0);
    QCOMPARE(ventanas, QStringList());
    if (grabacion == QLatin1String("nueva"))
        QVERIFY(lista->findItems(QStringLiteral("t6"), Qt::MatchExactly,
            tarvisol::tareas::ColDescripcion).value(0));
    else if (grabacion == QLatin1String("edicion"))
        QCOMPARE(t1->text(tarvisol::tareas::ColDescripcion), QStringLiteral("t1 revisada"));

    lecturas.clear();
    w.findChild<QRadioButton *>(QStringLiteral("OptTareas_1"))->click();
    QCOMPARE(lecturas.size(), 1);
    QCOMPARE(ventanas, QStringList { QStringLiteral("Cargando Datos") });
    QVERIFY(!ModGlobal::Progreso().Abierta());
    QCOMPARE(descripciones(lista), (QStringList { "t2", "t5" }));
}

// The task toolbar's "Imprimir " and its menu; the custom printout writes
// the checked tasks' IDs, in list order, into the SQL file beside the
// workbook it opens.
void TstTareasVentana::menuImprimir()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(preparaSesion(b));
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    prueba::AvisosGuionados avisos;
    QTemporaryDir programa;
    QVERIFY(QDir(programa.path()).mkpath(QStringLiteral("rpts_personalizados")));
    const QString carpeta = programa.filePath(QStringLiteral("rpts_personalizados"));
    QFile libro(carpeta + QStringLiteral("/CPORTESERV.xls"));
    QVERIFY(libro.open(QIODevice::WriteOnly));
    libro.close();
    ModGlobal::CarpetaPrograma = programa.path() + QLatin1Char('/');

    frmMain w;
    auto *lista = muestraTareas(w);
    QVERIFY(lista);
    QTRY_COMPARE(descripciones(lista), (QStringList { "t1", "t3" }));

    QAction *imprimir = nullptr;
    for (QAction *a : w.findChild<QToolBar *>(QStringLiteral("TbarToolsTareas"))->actions())
        if (a->objectName() == QLatin1String("Imprimir"))
            imprimir = a;
    QVERIFY(imprimir && imprimir->menu());
    QCOMPARE(imprimir->text(), QStringLiteral("Imprimir "));
    QCOMPARE(imprimir->toolTip(), QStringLiteral("Opciones de Impresion"));
    QStringList items;
    for (QAction *a : imprimir->menu()->actions())
        items << a->objectName() + QLatin1Char('=') + a->text();
    QCOMPARE(items, (QStringList { "Detalle=Imprimir Detalle", "Todos=Exportar Excel",
                        "Seleccion=Imprimir Seleccion", "Cporte=Imprimir C.Porte Interna" }));

    // Nothing selected: the work order's printout does nothing.
    lista->setCurrentItem(nullptr);
    imprimir->trigger();
    QVERIFY(avisos.mostrados.isEmpty());

    // "Imprimir Detalle" of task "t1": the list shows its code trimmed, the
    // order stores it as "   5"; the print data holds that task, and the
    // "OT" form is asked for.
    QFile forma(programa.filePath(QStringLiteral("OT.RPT")));
    QVERIFY(forma.open(QIODevice::WriteOnly));
    forma.close();
    QStringList pedidos;
    tarvisol::ClsReportes::InstalaMotor([&pedidos](const tarvisol::PeticionReporte &p) {
        pedidos << QFileInfo(p.archivo).fileName();
        return tarvisol::ResultadoReporte { true, 0, {} };
    });
    for (int i = 0; i < lista->topLevelItemCount(); ++i) {
        if (descripciones(lista).value(i) == QLatin1String("t1"))
            lista->setCurrentItem(lista->topLevelItem(i));
    }
    imprimir->menu()->actions().at(0)->trigger();
    tarvisol::ClsReportes::InstalaMotor({});
    QVERIFY2(avisos.mostrados.isEmpty(), qPrintable(avisos.mostrados.value(0).texto));
    QCOMPARE(pedidos, QStringList { QStringLiteral("OT.RPT") });
    const tarvisol::db::Recordset ta = s.AbrirRecordset(
        QStringLiteral("SELECT COLUMNA1, COLUMNA2 FROM AUX_MV_CPTE WHERE TIPO = 'TA'"));
    QCOMPARE(ta.Filas().size(), 1);
    QCOMPARE(ta.Texto(QStringLiteral("COLUMNA1")), QStringLiteral("5"));
    QVERIFY(ta.Texto(QStringLiteral("COLUMNA2")).contains(QLatin1String("t1")));

    QStringList ids;
    for (int i = lista->topLevelItemCount() - 1; i >= 0; --i) {
        lista->topLevelItem(i)->setCheckState(0, Qt::Checked);
        ids.prepend(lista->topLevelItem(i)->text(tarvisol::tareas::ColId));
    }
    // A desktop that has a program for the workbook.
    const prueba::ProgramaPorDefecto escritorio({ QStringLiteral("application/vnd.ms-excel") });
    Abridor abridor;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &abridor, "abre");
    imprimir->menu()->actions().at(3)->trigger();
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    QVERIFY(avisos.mostrados.isEmpty());
    QFile sql(carpeta + QStringLiteral("/CPORTESERV.SQL"));
    QVERIFY(sql.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromLatin1(sql.readAll()),
        s.Servidor + QStringLiteral("\r\n") + s.BaseDeDatos + QStringLiteral("\r\nWHERE V_MV_CPTEtareas.ID IN(")
            + ids.join(QLatin1Char(',')) + QStringLiteral(")\r\n"));
    QCOMPARE(abridor.abiertos, QList<QUrl>({ QUrl::fromLocalFile(libro.fileName()) }));

    imprimir->menu()->popup(w.mapToGlobal(QPoint(200, 200)));
    QVERIFY(QTest::qWaitForWindowExposed(imprimir->menu()));
    captura(*imprimir->menu(), QStringLiteral("menu-imprimir"), motor);
    imprimir->menu()->close();
    captura(w, QStringLiteral("barra-imprimir"), motor);
}

QTEST_MAIN(TstTareasVentana)
#include "tst_tareasventana.moc"
