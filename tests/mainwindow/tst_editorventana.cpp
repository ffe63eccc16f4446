// The task editor on the main window's tasks tab, driven by its keys, and
// the panel docked on each side by the dock buttons.
#include "mainwindow/AyudasVentana.h"
#include "mainwindow/comandos/AcopleTareas.h"
#include "mainwindow/frmMain.h"
#include "platform/core/ClsArchivoIni.h"
#include "platform/core/ClsUtilidades.h"
#include "platform/database/ClsBaseDatos.h"
#include "session/ModGlobal.h"
#include "shared/Controles.h"
#include "support/AvisosGuionados.h"
#include "support/BaseDePrueba.h"
#include "support/ProcesoDePrueba.h"
#include "tasks/FixtureTareas.h"
#include "tasks/analysis/FrmTareasFinalizadas.h"
#include "tasks/editor/FrmCargaTareas.h"
#include "tasks/editor/frmTareaAdd.h"
#include "vouchers/numbering/FrmConsComprobantes.h"
#include "vouchers/entry/ClsCmnCptes.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QTreeWidget>
#include <QtTest>

using prueba::accion;
using tarvisol::db::ClsBaseDatos;
using tarvisol::tareas::FrmCargaTareas;

namespace {

void CreaUsuarios(ClsBaseDatos &s, const QString &usuario)
{
    QVERIFY(prueba::CreaTecnicosYCajas(s));
    if (!s.ExisteTabla("TA_USUARIOS"))
        QVERIFY(s.Ejecutar(s.AdaptarDDL("CREATE TABLE TA_USUARIOS (NOMBRE {TEXTO(50)})")));
    for (const auto &[columna, tipo] : { std::pair { "MUESTRAIMPORTEOT", "{BIT}" },
             std::pair { "SISTEMA", "{TEXTO(20)}" }, std::pair { "IDCAJA", "{TEXTO(4)}" } })
        if (!s.ExisteCampo("TA_USUARIOS", columna))
            QVERIFY(s.AgregaColumna("TA_USUARIOS", columna, tipo));
    QVERIFY(s.Ejecutar("INSERT INTO TA_USUARIOS (NOMBRE, MUESTRAIMPORTEOT, SISTEMA, IDCAJA) "
                       "VALUES (?, 0, 'RO286DA', '1')",
        { usuario }));
    QVERIFY(s.Ejecutar("UPDATE V_TA_TECNICOS SET usuarioasociado = ? WHERE IDTECNICO = '   7'",
        { usuario }));
}

// A session on `b` with the tasks' catalogues, one order, and the session's
// user with a technician of his own.
void SesionConTareas(const prueba::BaseDePrueba &b)
{
    QVERIFY(prueba::IniciaSesion(b.parametroTexto()));
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    QVERIFY(prueba::SiembraTareas(s));
    QVERIFY(prueba::CreaOrden(s, prueba::Orden()));
    CreaUsuarios(s, ModGlobal::UsuarioSesion);
}

// The panel's place against the task list, in the box they share.
QString lado(const QWidget *panel, const QWidget *lista)
{
    const QRect p = panel->geometry();
    const QRect l = lista->geometry();
    if (p.right() < l.left())
        return QStringLiteral("Izquierda");
    if (p.left() > l.right())
        return QStringLiteral("Derecha");
    if (p.bottom() < l.top())
        return QStringLiteral("Arriba");
    if (p.top() > l.bottom())
        return QStringLiteral("Abajo");
    return QStringLiteral("encimados");
}

void captura(QWidget &w, const QString &nombre)
{
#ifdef TARVISOL_CAPTURAS
    const QString dir = QStringLiteral(TARVISOL_CAPTURAS);
    QDir().mkpath(dir);
    w.grab().save(dir + QLatin1Char('/') + nombre + QStringLiteral(".png"));
#else
    Q_UNUSED(w)
    Q_UNUSED(nombre)
#endif
}

} // namespace

class TstEditorVentana : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init();
    void cleanup() { ModGlobal::ReiniciaProceso(); }
    void teclasYAcople_data() { prueba::motores_data(); }
    void teclasYAcople();
    void botonesDeLaPestana_data() { prueba::motores_data(); }
    void botonesDeLaPestana();

private:
    QTemporaryDir m_datos;
};

void TstEditorVentana::init()
{
    prueba::ReiniciaProcesoVentana(m_datos.path());
    QFile::remove(tarvisol::ClsArchivoIni::RutaDe(QLatin1String(ModGlobal::ArchivoIniPrograma)));
}

void TstEditorVentana::teclasYAcople()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    SesionConTareas(b);
    if (QTest::currentTestFailed())
        return;
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    prueba::AvisosGuionados avisos;

    frmMain w;
    w.setWindowState(Qt::WindowNoState);
    w.resize(1400, 950);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.SSTabInforme()->setCurrentIndex(frmMain::TabTareas);
    QTRY_VERIFY(!w.ListaPendiente()); // the list is read after the paint
    FrmCargaTareas *panel = w.PanelTareas();
    QVERIFY(panel->isVisible());

    // F3: a new task of the generic order, the focus on the task code.
    QTest::keyClick(&w, Qt::Key_F3);
    QCOMPARE(panel->Caja("SUCURSAL")->text() + panel->Caja("NUMERO")->text()
            + panel->Caja("LETRA")->text(),
        QStringLiteral("999000000000X"));
    QCOMPARE(panel->Caja("CUENTA")->text(), QStringLiteral("CF"));
    QVERIFY(panel->Caja("CUENTA")->isEnabled());
    QVERIFY(accion(w, "TBarTareas", "Borrar")->isEnabled());
    QTRY_VERIFY(panel->Caja("IdTarea")->hasFocus());

    // The code typed without its blanks, Enter: description and time come in.
    QTest::keyClicks(panel->Caja("IdTarea"), "5");
    QTest::keyClick(panel->Caja("IdTarea"), Qt::Key_Return);
    QCOMPARE(panel->Caja("Descripcion")->text(), QStringLiteral("Revisión general"));
    QCOMPARE(panel->Caja("TiempoEstimado")->text(), QStringLiteral("01:30"));
    QVERIFY(panel->Caja("Descripcion")->hasFocus());
    // A bad code keeps the focus, with the one message.
    panel->Caja("IDTecnico")->setFocus();
    panel->Caja("IDTecnico")->setText("99");
    QTest::keyClick(panel->Caja("IDTecnico"), Qt::Key_Return);
    QVERIFY(panel->Caja("IDTecnico")->hasFocus());
    QCOMPARE(avisos.mostrados.size(), 1);
    panel->Caja("IDTecnico")->setText("7");
    // Two digits in the time box become whole hours.
    panel->Caja("TiempoEstimado")->setFocus();
    panel->Caja("TiempoEstimado")->clear();
    QTest::keyClicks(panel->Caja("TiempoEstimado"), "02");
    QCOMPARE(panel->Caja("TiempoEstimado")->text(), QStringLiteral("02:00"));
    panel->Observaciones()->setPlainText("Llamar a O'Brien");
    captura(w, QStringLiteral("editor-nueva-tarea"));

    // F2 saves; the editor is ready for the next task of the generic order.
    QTest::keyClick(&w, Qt::Key_F2);
    QCOMPARE(prueba::LeeEntero(s, "SELECT COUNT(*) FROM V_MV_CPTETAREAS"), 1);
    QCOMPARE(prueba::LeeEntero(s, "SELECT HORAS FROM V_MV_CPTETAREAS"), 120);
    QCOMPARE(s.AbrirRecordset("SELECT DESCRIPCIONADICIONAL FROM V_MV_CPTETAREAS")
                 .Texto("DESCRIPCIONADICIONAL"),
        QStringLiteral("Llamar a O'Brien"));
    QCOMPARE(panel->Caja("IdTarea")->text(), QString());
    QCOMPARE(panel->Caja("SUCURSAL")->text(), QStringLiteral("9990"));
    QCOMPARE(panel->Observaciones()->toPlainText(), QString());

    // F5 opens the lookup of the focused box and validates the choice.
    panel->ConsultaCampo = [](const QString &tag, QString &valor, QString &) {
        if (tag.compare("v_ta_tareas", Qt::CaseInsensitive) != 0)
            return false;
        valor = QStringLiteral("   6");
        return true;
    };
    panel->Caja("IdTarea")->setFocus();
    QTest::keyClick(&w, Qt::Key_F5);
    QCOMPARE(panel->Caja("IdTarea")->text(), QStringLiteral("6"));
    QCOMPARE(panel->Caja("Descripcion")->text(), QStringLiteral("Cambio de aceite"));

    // F5 on the order's number opens the picker of open work orders; the
    // chosen one fills the four order boxes.
    panel->ConsultaCampo = nullptr;
    QString elegido;
    QString tipo;
    QString filtro;
    // The picker's own list is tested with the picker; here the user's
    // choice is the open order.
    ClsCmnCptes::EstableceMostrar([&](FrmConsComprobantes &v) {
        tipo = v.TC;
        filtro = v.Filtro;
        v.NroComprobante = QStringLiteral("000100000001X");
        v.IdComplemento = QStringLiteral("0");
        elegido = v.NroComprobante;
    });
    panel->Caja("LETRA")->setFocus();
    QTest::keyClick(&w, Qt::Key_F5);
    ClsCmnCptes::EstableceMostrar(nullptr);
    QCOMPARE(tipo, QStringLiteral("OT"));
    QCOMPARE(filtro, QStringLiteral(" (FINALIZADA = 0)"));
    QCOMPARE(elegido.size(), 13);
    QCOMPARE(panel->Caja("SUCURSAL")->text() + panel->Caja("NUMERO")->text()
            + panel->Caja("LETRA")->text(),
        elegido);

    // Esc empties the editor.
    avisos.mostrados.clear(); // the picker's list reads a view this database lacks
    QTest::keyClick(&w, Qt::Key_Escape);
    QCOMPARE(panel->Caja("SUCURSAL")->text(), QString());
    QCOMPARE(panel->Caja("IdTarea")->text(), QString());
    QVERIFY(!accion(w, "TBarTareas", "Borrar")->isEnabled());
    QVERIFY(avisos.mostrados.isEmpty());

    // The dock buttons put the panel on their side of the task list.
    // The list stands in its band with the summary grid.
    auto *lista = w.findChild<QWidget *>("PnlListaTareas");
    QVERIFY(lista->isAncestorOf(w.findChild<QTreeWidget *>("LvwDiario")));
    for (const char *l : { "Izquierda", "Arriba", "Derecha", "Abajo" }) {
        accion(w, "TBarTareas", l)->trigger();
        QApplication::processEvents();
        QTRY_COMPARE(lado(panel, lista), QLatin1String(l));
        QVERIFY(accion(w, "TBarTareas", l)->isChecked());
        QVERIFY(panel->width() > 100 && panel->height() > 100);
        captura(w, QStringLiteral("editor-acoplado-") + QLatin1String(l));
    }

    // "Borrar" on the generic order is for the pending list: with another
    // list on show, typing in one of its filter boxes disables it.
    QTest::keyClick(&w, Qt::Key_F3);
    QVERIFY(accion(w, "TBarTareas", "Borrar")->isEnabled());
    w.findChild<QRadioButton *>("OptTareas_1")->setChecked(true);
    QLineEdit *filtroTarea = nullptr;
    for (QLineEdit *c : w.findChildren<QLineEdit *>())
        if (c->property("DataField").toString() == QLatin1String("TareaS"))
            filtroTarea = c;
    QVERIFY(filtroTarea);
    filtroTarea->setText(QStringLiteral("5"));
    QVERIFY(!accion(w, "TBarTareas", "Borrar")->isEnabled());
    // Nor does the generic order typed again enable it there.
    panel->Caja("LETRA")->setText(QStringLiteral("Y"));
    panel->Caja("LETRA")->setText(QStringLiteral("X"));
    QVERIFY(!accion(w, "TBarTareas", "Borrar")->isEnabled());
    w.close();
}

// The tab's own buttons: the summary grid's collapse, the panel's full
// screen, the analysis of finished tasks, and the task entry window that
// the list's "Insertar" opens on the row's order.
void TstEditorVentana::botonesDeLaPestana()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    SesionConTareas(b);
    if (QTest::currentTestFailed())
        return;
    prueba::AvisosGuionados avisos;

    frmMain w;
    w.setWindowState(Qt::WindowNoState);
    w.resize(1400, 950);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.SSTabInforme()->setCurrentIndex(frmMain::TabTareas);
    QTRY_VERIFY(!w.ListaPendiente()); // the list is read after the paint
    FrmCargaTareas *panel = w.PanelTareas();
    auto *banda = w.findChild<QWidget *>("PnlListaTareas");
    auto *resumen = w.findChild<QTableWidget *>("MsfgTarea");
    auto *contraer = w.findChild<QPushButton *>("CmdContraer");
    QVERIFY(banda && resumen && contraer);

    // ">>" collapses the summary grid, "<<" gives it its width back.
    QTRY_VERIFY(resumen->width() > 100);
    QCOMPARE(contraer->text(), QStringLiteral(">>"));
    QCOMPARE(contraer->toolTip(), QStringLiteral("Contraer"));
    contraer->click();
    QCOMPARE(contraer->text(), QStringLiteral("<<"));
    QCOMPARE(contraer->toolTip(), QStringLiteral("Mostrar"));
    QTRY_VERIFY(resumen->width() < 5);
    captura(w, QStringLiteral("resumen-contraido"));
    contraer->click();
    QCOMPARE(contraer->text(), QStringLiteral(">>"));
    QCOMPARE(contraer->toolTip(), QStringLiteral("Contraer"));
    QTRY_COMPARE(resumen->width(), tarvisol::controles::APixeles(3540));

    // Full screen from the left side: the panel alone, docked at the bottom,
    // the side fixed; normal again keeps the bottom.
    auto *pantalla = panel->findChild<QPushButton *>("CmdPantComp");
    QVERIFY(pantalla);
    accion(w, "TBarTareas", "Izquierda")->trigger();
    QTRY_COMPARE(lado(panel, banda), QStringLiteral("Izquierda"));
    QCOMPARE(pantalla->text(), QStringLiteral("Pant. completa"));
    pantalla->click();
    QCOMPARE(pantalla->text(), QStringLiteral("Pant. normal"));
    QVERIFY(!banda->isVisible());
    QVERIFY(!contraer->isVisible());
    QTRY_VERIFY(panel->height() > panel->parentWidget()->height() * 9 / 10);
    QCOMPARE(w.Acople()->Lado(), QStringLiteral("Abajo"));
    for (const char *l : { "Izquierda", "Derecha", "Arriba", "Abajo" })
        QVERIFY(!accion(w, "TBarTareas", l)->isEnabled());
    QVERIFY(accion(w, "TBarTareas", "Abajo")->isChecked());
    QTest::qWait(100); // the window settles its new layout before the picture
    captura(w, QStringLiteral("editor-pantalla-completa"));
    pantalla->click();
    QCOMPARE(pantalla->text(), QStringLiteral("Pant. completa"));
    QVERIFY(banda->isVisible());
    QVERIFY(contraer->isVisible());
    for (const char *l : { "Izquierda", "Derecha", "Arriba", "Abajo" })
        QVERIFY(accion(w, "TBarTareas", l)->isEnabled());
    QTRY_COMPARE(lado(panel, banda), QStringLiteral("Abajo"));
    QCOMPARE(w.Acople()->Lado(), QStringLiteral("Abajo"));

    // "Command2": the analysis of finished tasks, modeless, one at a time.
    auto analisis = [] {
        int n = 0;
        for (QWidget *v : QApplication::topLevelWidgets())
            n += qobject_cast<tarvisol::tareas::FrmTareasFinalizadas *>(v) && v->isVisible();
        return n;
    };
    auto *command2 = panel->findChild<QPushButton *>("Command2");
    QVERIFY(command2);
    command2->click();
    QTRY_COMPARE(analisis(), 1);
    QVERIFY(!QApplication::activeModalWidget());
    command2->click();
    QCOMPARE(analisis(), 1);
    for (QWidget *v : QApplication::topLevelWidgets())
        if (qobject_cast<tarvisol::tareas::FrmTareasFinalizadas *>(v))
            v->close();

    // "Insertar" of the list opens the task entry window on the row's order,
    // the order already checked.
    QString orden;
    bool entrada = false;
    // The window runs events while it loads: wait for it to be on show.
    QTimer espera;
    connect(&espera, &QTimer::timeout, [&] {
        auto *v = qobject_cast<tarvisol::tareas::frmTareaAdd *>(QApplication::activeModalWidget());
        if (!v)
            return;
        espera.stop();
        orden = v->Texto(0) + v->Texto(1) + v->Texto(2);
        entrada = v->EnEntrada();
        v->reject();
    });
    espera.start(10);
    w.InsertarTareasOrden(QStringLiteral("0001"), QStringLiteral("00000001"), QStringLiteral("X"));
    QCOMPARE(orden, QStringLiteral("000100000001X"));
    QVERIFY(entrada);
    w.close();
}

QTEST_MAIN(TstEditorVentana)
#include "tst_editorventana.moc"
