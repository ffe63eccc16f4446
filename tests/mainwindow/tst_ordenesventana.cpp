#include "mainwindow/frmMain.h"
#include "platform/database/ClsBaseDatos.h"
#include "session/ModGlobal.h"
#include "shared/FrmMenus.h"
#include "support/AvisosGuionados.h"
#include "support/BaseDePrueba.h"
#include "support/ProcesoDePrueba.h"
#include "support/SimbolosDePrueba.h"
#include "support/VentanaModal.h"
#include "workorders/lifecycle/FixtureCiclo.h"
#include "workorders/lifecycle/FrmStatusChange.h"
#include "workorders/lifecycle/FrmVerHistorialEstados.h"
#include "workorders/lists/ListaOrdenes.h"

#include <QAction>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QTextBrowser>
#include <QToolBar>
#include <QTreeWidget>
#include <QtTest>

using tarvisol::FrmMenus;
using tarvisol::db::ClsBaseDatos;

// The work-order tab's pop-up through the real main window: a right click
// on a row pops the shared menu up and the item chosen acts on the list.
class TstOrdenesVentana : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() { prueba::ReiniciaProcesoVentanaSinIni(m_datos.path()); }
    void cleanup()
    {
        FrmMenus::EstableceFuncionEmergente({});
        ModGlobal::ReiniciaProceso();
    }
    void menuDeLaLista_data() { prueba::motores_data(); }
    void menuDeLaLista();
    void topTecleado_data();
    void topTecleado();

private:
    QTemporaryDir m_datos;
};

void TstOrdenesVentana::menuDeLaLista()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(prueba::IniciaSesion(b.parametroTexto()));
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    QVERIFY(prueba::CreaTecnicosYCajas(s));
    QVERIFY(s.Ejecutar("INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, MUESTRAIMPORTEOT) "
                       "VALUES (?, 'RO286DA', 1)",
        { ModGlobal::UsuarioSesion }));
    QVERIFY(prueba::SiembraEstados(s));
    const QDateTime inicio(QDate::currentDate(), QTime(9, 0));
    for (const char *n : { "000100000001X", "000100000002X", "000100000003X" }) {
        prueba::Orden o;
        o.numero = QLatin1String(n);
        o.inicio = inicio;
        QVERIFY(prueba::CreaOrden(s, o));
    }
    QTemporaryDir temporal;
    qputenv("TEMP", "x");
    qputenv("TMP", temporal.path().toUtf8());
    ModGlobal::CarpetaPrograma = temporal.path() + '/';
    prueba::AvisosGuionados avisos;

    frmMain w;
    w.resize(1200, 700);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto *lista = w.findChild<QTreeWidget *>("lvwDB");
    QCOMPARE(lista->topLevelItemCount(), 3);
    QCOMPARE(lista->toolTip(), QStringLiteral("Boton derecho para acceder a un menú POP-UP"));
    QCOMPARE(
        w.findChild<QPushButton *>("CmdCronograma")->text(), QStringLiteral("&Generar Cronograma"));
    // The export toolbar beside the filters holds its three buttons, no other.
    QStringList botones;
    for (QAction *a : w.findChild<QToolBar *>("Toolbar1")->actions())
        botones << a->objectName() + '|' + a->toolTip();
    QCOMPARE(botones,
        QStringList({ "EXCEL|Exportar a EXCEL", "HTM|Exportar a HTML", "BUSCAR|Buscar texto" }));
    // A header the list sorts on sorts ascending, and a second click on it
    // gives the same order again.
    auto primeraFila = [&] { return lista->topLevelItem(0)->text(0).left(13); };
    QHeaderView *cabecera = lista->header();
    const QPoint centroOrden(
        cabecera->sectionViewportPosition(0) + cabecera->sectionSize(0) / 2, cabecera->height() / 2);
    for (int vez = 0; vez < 2; ++vez) {
        QTest::mouseClick(cabecera->viewport(), Qt::LeftButton, {}, centroOrden);
        QCOMPARE(primeraFila(), QStringLiteral("000100000001X"));
        QCOMPARE(cabecera->sortIndicatorOrder(), Qt::AscendingOrder);
    }

    // The menu as the user sees it over the list, then the item chosen.
    QString eleccion;
    int menus = 0;
    const QString dir = QStringLiteral(TARVISOL_CAPTURAS);
    QDir().mkpath(dir);
    FrmMenus::EstableceFuncionEmergente([&](QMenu *menu, const QPoint &pos) {
        if (menus++ == 0) {
            menu->popup(pos);
            QTest::qWait(50);
            QPixmap foto = w.grab();
            QPainter pintor(&foto);
            pintor.drawPixmap(w.mapFromGlobal(pos), menu->grab());
            pintor.end();
            foto.save(dir + "/menu-ordenes-" + motor + ".png");
            menu->hide();
        }
        for (QAction *a : menu->actions())
            if (a->text() == eleccion)
                a->trigger();
    });
    auto clickDerecho = [&](int fila, Qt::MouseButton boton = Qt::RightButton) {
        const QRect r = lista->visualItemRect(lista->topLevelItem(fila));
        const int x = lista->header()->sectionViewportPosition(0) + 30;
        QTest::mouseClick(lista->viewport(), boton, {}, QPoint(x, r.center().y()));
    };
    auto tildadas = [&] {
        QList<int> t;
        for (int i = 0; i < lista->topLevelItemCount(); ++i)
            if (lista->topLevelItem(i)->checkState(0) == Qt::Checked)
                t << i;
        return t;
    };

    // "Seleccionar Todas" inverts the ticks; a left click shows no menu.
    lista->topLevelItem(1)->setCheckState(0, Qt::Checked);
    eleccion = QStringLiteral("Seleccionar Todas");
    clickDerecho(0);
    QCOMPARE(menus, 1);
    QCOMPARE(tildadas(), (QList<int> { 0, 2 }));
    clickDerecho(0, Qt::LeftButton);
    QCOMPARE(menus, 1);

    // The status history opens beside the list, on the row clicked.
    eleccion = QStringLiteral("Ver Historial Estados");
    clickDerecho(1);
    auto *historial = w.findChild<tarvisol::ciclo::FrmVerHistorialEstados *>();
    QVERIFY(historial && historial->isVisible());
    QVERIFY(!historial->isModal());
    QCOMPARE(historial->pOT, QStringLiteral("000100000002X"));
    QVERIFY(historial->findChild<QTextBrowser *>("wbExplorer")
                ->toPlainText()
                .contains("000100000002X"));
    QVERIFY(historial->grab().save(dir + "/historial-" + motor + ".png"));
    historial->close();

    // The printout of the selected order runs the program folder's form; a
    // missing one is the report runner's error.
    eleccion = QStringLiteral("Imprimir Orden de Trabajo");
    clickDerecho(1);
    QCOMPARE(avisos.mostrados.size(), 1);
    QVERIFY2(avisos.mostrados.first().texto.contains(temporal.path() + "/VUZIZU-R.eda"),
        qPrintable(avisos.mostrados.first().texto));
    avisos.mostrados.clear();

    // Deleting the ticked orders ends with the message and a reload.
    avisos.respuestas << tarvisol::vb::vbYes;
    eleccion = QStringLiteral("Eliminar Ordenes Seleccionadas ");
    clickDerecho(1);
    QCOMPARE(avisos.mostrados.size(), 2);
    QCOMPARE(avisos.mostrados.last().texto, QStringLiteral("Proceso Finalizado"));
    QCOMPARE(lista->topLevelItemCount(), 1);
    QCOMPARE(lista->topLevelItem(0)->data(0, Qt::UserRole).toString(),
        QStringLiteral("  OT000100000002X 0"));
    QVERIFY(tildadas().isEmpty());

    // A status recorded in the status window shows on the order's row as
    // soon as the window closes, without "Actualizar/Ver OT".
    const int estado = tarvisol::ordenes::ColCodigoEstado;
    QCOMPARE(lista->topLevelItem(0)->text(estado), QString());
    avisos.mostrados.clear();
    prueba::alAparecer<tarvisol::ciclo::FrmStatusChange>([](tarvisol::ciclo::FrmStatusChange *v) {
        v->findChild<QLineEdit *>(QStringLiteral("txtIdStatus"))->setText(QStringLiteral("2"));
        v->findChild<QPushButton *>(QStringLiteral("cmdGuardar"))->click();
        v->close();
    });
    eleccion = QStringLiteral("Cambiar Estado");
    clickDerecho(0);
    QCOMPARE(avisos.mostrados.size(), 1);
    QCOMPARE(avisos.mostrados.first().texto, QStringLiteral("Estado grabado con éxito!!!"));
    QCOMPARE(lista->topLevelItemCount(), 1);
    QCOMPARE(lista->topLevelItem(0)->text(estado), QStringLiteral("2 INICIADO"));
    w.close();
}

void TstOrdenesVentana::topTecleado_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("decimal"); // the workstation's decimal symbol
    QTest::addColumn<QString>("top");
    QTest::addColumn<int>("filas"); // listed; -1: refused
    QTest::addColumn<QString>("motivo");
    for (const QString &m : prueba::motores()) {
        const auto fila = [&](const char *nombre, const char *decimal) -> QTestData & {
            return QTest::newRow(qPrintable(QStringLiteral("%1 %2, decimal %3")
                                                .arg(m, QString::fromUtf8(nombre),
                                                    QLatin1String(decimal))))
                << m << QString::fromLatin1(decimal);
        };
        fila("2", ",") << "2" << 2 << "";
        fila("vacío", ",") << "" << 3 << "";
        fila("2,5", ",") << "2,5" << -1 << "«2,5» no es un número entero";
        fila("2,5", ".") << "2,5" << -1 << "«2,5» no es un número entero";
        fila("2.000", ",") << "2.000" << -1 << "«2.000» no es un número";
        fila("2.000", ".") << "2.000" << 2 << "";
        fila("abc", ".") << "abc" << -1 << "«abc» no es un número";
        fila("-5", ".") << "-5" << -1 << "«-5» no es una cantidad de registros";
    }
}

// The work-order tab's "Top" box is read as a typed whole number on the
// workstation's symbols: a text that is none is refused in Spanish with the
// caret back in the box, by the order list and by the task list that
// shares it, and neither list is read.
void TstOrdenesVentana::topTecleado()
{
    QFETCH(QString, motor);
    QFETCH(QString, decimal);
    QFETCH(QString, top);
    QFETCH(int, filas);
    QFETCH(QString, motivo);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(prueba::IniciaSesion(b.parametroTexto()));
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    QVERIFY(prueba::CreaTecnicosYCajas(s));
    QVERIFY(s.Ejecutar("INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, MUESTRAIMPORTEOT) "
                       "VALUES (?, 'RO286DA', 1)",
        { ModGlobal::UsuarioSesion }));
    QVERIFY(prueba::SiembraEstados(s));
    for (const char *n : { "000100000001X", "000100000002X", "000100000003X" }) {
        prueba::Orden o;
        o.numero = QLatin1String(n);
        o.inicio = QDateTime(QDate::currentDate(), QTime(9, 0));
        QVERIFY(prueba::CreaOrden(s, o));
    }
    const prueba::SimbolosDePrueba simbolos(decimal);
    prueba::AvisosGuionados avisos;

    frmMain w;
    w.resize(1200, 700);
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    auto *lista = w.findChild<QTreeWidget *>("lvwDB");
    QCOMPARE(lista->topLevelItemCount(), 3);
    QLineEdit *caja = nullptr;
    for (QLineEdit *c : w.findChildren<QLineEdit *>())
        if (c->property("DataField").toString() == QLatin1String("TOP"))
            caja = c;
    QVERIFY(caja);
    caja->setFocus();
    caja->selectAll();
    QTest::keyClicks(caja, top);
    if (top.isEmpty())
        caja->clear();
    w.findChild<QPushButton *>("CmdRefresh")->click();
    if (filas >= 0) {
        QVERIFY(avisos.mostrados.isEmpty());
        QCOMPARE(lista->topLevelItemCount(), filas);
        return;
    }
    const QString mensaje
        = QStringLiteral("La cantidad de registros informada es incorrecta: %1!!!").arg(motivo);
    QCOMPARE(avisos.mostrados.size(), 1);
    QCOMPARE(avisos.mostrados.at(0).texto, mensaje);
    QCOMPARE(lista->topLevelItemCount(), 3);
    QTRY_VERIFY(caja->hasFocus());
    QCOMPARE(caja->text(), top);

    // The task list reads the same box: it is refused there too, on its tab.
    w.SSTabInforme()->setCurrentIndex(frmMain::TabTareas);
    QTRY_COMPARE(avisos.mostrados.size(), 2);
    QCOMPARE(avisos.mostrados.at(1).texto, mensaje);
    QCOMPARE(w.SSTabInforme()->currentIndex(), int(frmMain::TabOrdenes));
    QTRY_VERIFY(caja->hasFocus());
    w.close();
}

QTEST_MAIN(TstOrdenesVentana)
#include "tst_ordenesventana.moc"
