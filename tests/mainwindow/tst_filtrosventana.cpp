// The lists' filter boxes in the real main window, on both engines: F5 in
// each box opens that box's own lookup and writes into that box only (never
// into the task editor's box that had the focus before); "Nuevo" and
// "Cancelar" empty the other lists' filters; the checked tasks go to the
// mail client as one calendar file in the process's private folder.

#include "mainwindow/ConsultasFiltros.h"
#include "mainwindow/frmMain.h"
#include "platform/core/ClsUtilidades.h"
#include "platform/database/ClsBaseDatos.h"
#include "platform/database/ObservadorSentencias.h"
#include "session/ModGlobal.h"
#include "shared/FhOcx.h"
#include "support/AnioTecleado.h"
#include "support/AvisosGuionados.h"
#include "support/BaseDePrueba.h"
#include "support/FallaDeSentencia.h"
#include "support/LogDePrueba.h"
#include "support/ProcesoDePrueba.h"
#include "tasks/editor/FrmCargaTareas.h"
#include "tasks/lists/FixtureListaTareas.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QUrl>
#include <QtTest>

// Receives what the program hands to the desktop to open.
class Escritorio : public QObject
{
    Q_OBJECT
public:
    QStringList abiertos;
public slots:
    void abre(const QUrl &url) { abiertos << url.toLocalFile(); }
};

class TstFiltrosVentana : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() { prueba::ReiniciaProcesoVentana(m_datos.path()); }
    void cleanup() { ModGlobal::ReiniciaProceso(); }
    void consultaPropia_data();
    void consultaPropia();
    void ventanaDeConsulta_data() { prueba::motores_data(); }
    void ventanaDeConsulta();
    void cajaSinConsulta_data() { prueba::motores_data(); }
    void cajaSinConsulta();
    void estadoQueNoSeLee_data() { prueba::motores_data(); }
    void estadoQueNoSeLee();
    void limpiaFiltros_data();
    void limpiaFiltros();
    void exportaTareas_data() { prueba::motores_data(); }
    void exportaTareas();
    void cajasComoEntradas_data();
    void cajasComoEntradas();

private:
    QTemporaryDir m_datos;
};

namespace {

void captura(QWidget &w, const QString &nombre, const QString &motor)
{
    const QString dir = QStringLiteral(TARVISOL_CAPTURAS);
    QDir().mkpath(dir);
    w.grab().save(dir + QLatin1Char('/') + nombre + QLatin1Char('-') + motor + QStringLiteral(".png"));
}

bool preparaSesion(prueba::BaseDePrueba &b)
{
    return prueba::IniciaSesion(b.parametroTexto())
        && prueba::CreaTecnicosYCajas(ModGlobal::BaseDatos()) && siembra(ModGlobal::BaseDatos());
}

// Shows the window with the task list's range open (the fixture's dates lie
// outside any stored period).
bool muestra(frmMain &w)
{
    w.resize(1400, 800);
    w.show();
    if (!QTest::qWaitForWindowExposed(&w))
        return false;
    auto *rango = w.findChild<FhOcx *>(QStringLiteral("FhOcx1"));
    rango->Fh_Desde.clear();
    rango->Fh_Hasta.clear();
    return true;
}

QLineEdit *caja(frmMain &w, const QString &nombre)
{
    return w.findChild<QLineEdit *>(nombre);
}

// The colour the box is painted with, beside its right edge (its text
// starts at the left).
QColor fondo(QLineEdit *c)
{
    const QImage imagen = c->grab().toImage();
    return imagen.pixelColor(imagen.width() - 5, imagen.height() / 2);
}

} // namespace

void TstFiltrosVentana::consultaPropia_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<int>("pestana");
    QTest::addColumn<QString>("caja"); // the filter box pressed F5 in
    QTest::addColumn<QString>("tag"); // the lookup it must open
    QTest::addColumn<QString>("respuesta"); // what the lookup answers
    QTest::addColumn<QString>("queda"); // the box's text afterwards
    QTest::addColumn<QString>("otra"); // another control written too ("" none)
    QTest::addColumn<QString>("otraQueda");
    // A date answered with a two-digit year, this year's.
    const prueba::AnioTecleado esteAnio = prueba::anioTecleado(0);
    for (const QString &motor : prueba::motores()) {
        const QByteArray m = motor.toUtf8() + ": ";
        const int tareas = frmMain::TabTareas;
        const int ordenes = frmMain::TabOrdenes;
        QTest::newRow(m + "tareas: cliente, la cuenta como llega")
            << motor << tareas << "TxtFields_13" << "Cuentas" << "O'Brien " << "O'Brien " << ""
            << "";
        QTest::newRow(m + "tareas: tarea, sin blancos")
            << motor << tareas << "TxtFields_41" << "Tareas" << "   5" << "5" << "" << "";
        QTest::newRow(m + "órdenes: cliente")
            << motor << ordenes << "TxtFields_7" << "Cuentas" << "C1" << "C1" << "" << "";
        QTest::newRow(m + "órdenes: contenido")
            << motor << ordenes << "TxtFields_9" << "Cuentas" << "C3" << "C3" << "" << "";
        QTest::newRow(m + "órdenes: matrícula con su cliente")
            << motor << ordenes << "TxtFields_8" << "MatriculaOT" << "B'B 22@O'Brien" << "B'B 22"
            << "TxtFields_7" << "O'Brien";
        QTest::newRow(m + "órdenes: fecha con el año entero")
            << motor << ordenes << "TxtFields_5" << "fecha"
            << QStringLiteral("05/03/") + esteAnio.dosCifras
            << QStringLiteral("05/03/%1").arg(esteAnio.anio) << "" << "";
        QTest::newRow(m + "órdenes: estado con su descripción")
            << motor << ordenes << "TXTSTATUS" << "V_TA_STATUS" << "   2" << "2" << "LBLCodStatus"
            << "INICIADO";
        QTest::newRow(m + "solicitudes: matrícula sola")
            << motor << int(frmMain::TabSolicitudes) << "TxtFields_MatriculaSOT" << "MatriculaSOT"
            << "AAA111@C1" << "AAA111" << "" << "";
    }
}

// F5 in a filter box opens the box's own lookup and the choice goes into
// that box; the task editor's lookup is not opened, and its box that had
// the focus before keeps its text.
void TstFiltrosVentana::consultaPropia()
{
    QFETCH(QString, motor);
    QFETCH(int, pestana);
    QFETCH(QString, caja);
    QFETCH(QString, tag);
    QFETCH(QString, respuesta);
    QFETCH(QString, queda);
    QFETCH(QString, otra);
    QFETCH(QString, otraQueda);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(preparaSesion(b));
    prueba::AvisosGuionados avisos;

    frmMain w;
    QVERIFY(muestra(w));
    QStringList pedidas;
    w.ConsultasFiltros()->Consulta = [&](const QString &t, QString &valor) {
        pedidas << t;
        valor = respuesta;
        return true;
    };
    tarvisol::tareas::FrmCargaTareas *panel = w.PanelTareas();
    QStringList delEditor;
    panel->ConsultaCampo = [&](const QString &t, QString &valor, QString &) {
        delEditor << t;
        valor = QStringLiteral("9");
        return true;
    };
    // The editor's task box had the focus last.
    w.SSTabInforme()->setCurrentIndex(frmMain::TabTareas);
    QTRY_VERIFY(!w.ListaPendiente()); // the list is read after the paint
    QLineEdit *tareaEditor = panel->Caja(QStringLiteral("IdTarea"));
    tareaEditor->setFocus();
    QTRY_VERIFY(tareaEditor->hasFocus());
    tareaEditor->setText(QStringLiteral("7"));

    w.SSTabInforme()->setCurrentIndex(pestana);
    QLineEdit *filtro = ::caja(w, caja);
    QVERIFY(filtro);
    filtro->setFocus();
    QTRY_VERIFY(filtro->hasFocus());
    QTest::keyClick(filtro, Qt::Key_F5);

    QCOMPARE(pedidas, QStringList { tag });
    QCOMPARE(filtro->text(), queda);
    // On as Enter moves on, never into a list (which would choose a row).
    QVERIFY(!qobject_cast<QAbstractItemView *>(QApplication::focusWidget()));
    captura(w, QStringLiteral("consulta-") + caja, motor);
    QVERIFY(delEditor.isEmpty());
    QCOMPARE(tareaEditor->text(), QStringLiteral("7"));
    if (!otra.isEmpty()) {
        QWidget *o = w.findChild<QWidget *>(otra);
        QVERIFY(o);
        const QString texto = qobject_cast<QLabel *>(o) ? qobject_cast<QLabel *>(o)->text()
                                                         : qobject_cast<QLineEdit *>(o)->text();
        QCOMPARE(texto, otraQueda);
    }
    // The editor's own box still opens the editor's lookup.
    if (pestana == frmMain::TabTareas) {
        tareaEditor->setFocus();
        QTRY_VERIFY(tareaEditor->hasFocus());
        QTest::keyClick(tareaEditor, Qt::Key_F5);
        QCOMPARE(delEditor, QStringList { QStringLiteral("v_ta_tareas") });
        QCOMPARE(pedidas.size(), 1);
    }
}

// The task filter's own lookup window: the tasks enabled for notices; the
// row chosen goes into the box, the focus to the next box.
void TstFiltrosVentana::ventanaDeConsulta()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(preparaSesion(b));
    QVERIFY(ModGlobal::BaseDatos().Ejecutar(QStringLiteral(
        "INSERT INTO V_TA_TAREAS (IDTAREA, DESCRIPCION, HABILITARPARA) VALUES "
        "('  15', 'Visita al cliente', 'TN'), ('  16', 'Taller', 'T')")));
    prueba::AvisosGuionados avisos;

    frmMain w;
    QVERIFY(muestra(w));
    w.SSTabInforme()->setCurrentIndex(frmMain::TabTareas);
    QTRY_VERIFY(!w.ListaPendiente()); // the list is read after the paint
    QLineEdit *tarea = caja(w, QStringLiteral("TxtFields_41"));
    tarea->setFocus();
    QTRY_VERIFY(tarea->hasFocus());
    QStringList filas;
    QTimer::singleShot(0, this, [&] {
        auto *dialogo = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialogo)
            return;
        dialogo->resize(520, 300);
        auto *vista = dialogo->findChild<QAbstractItemView *>();
        if (vista) {
            for (int i = 0; i < vista->model()->rowCount(); ++i)
                filas << vista->model()->index(i, 1).data().toString();
            vista->setCurrentIndex(vista->model()->index(0, 0));
        }
        captura(*dialogo, QStringLiteral("ventana-consulta-tarea"), motor);
        dialogo->accept();
    });
    QTest::keyClick(tarea, Qt::Key_F5);
    QCOMPARE(filas, QStringList { QStringLiteral("Visita al cliente") });
    QCOMPARE(tarea->text(), QStringLiteral("15"));
    QVERIFY(!tarea->hasFocus());
    captura(w, QStringLiteral("consulta-tarea-elegida"), motor);
}

// The status filter's name beside its box, when the status cannot be read:
// the name stays empty, the error log says why, and the failure is not left
// on the session for the next statement to be blamed for.
void TstFiltrosVentana::estadoQueNoSeLee()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(preparaSesion(b));
    prueba::AvisosGuionados avisos;
    frmMain w;
    QVERIFY(muestra(w));
    w.SSTabInforme()->setCurrentIndex(frmMain::TabOrdenes);
    QLineEdit *estado = caja(w, QStringLiteral("TXTSTATUS"));
    QVERIFY(estado);
    auto *nombre = w.findChild<QLabel *>(QStringLiteral("LBLCodStatus"));
    QVERIFY(nombre);
    estado->setText(QStringLiteral("2"));
    w.ConsultasFiltros()->MuestraEstado();
    QCOMPARE(nombre->text(), QStringLiteral("INICIADO"));

    prueba::LogDePrueba log;
    prueba::FallaDeSentencia falla(QRegularExpression(QStringLiteral("V_TA_STATUS")));
    w.ConsultasFiltros()->MuestraEstado();
    QVERIFY(falla.Fin().fallo);
    QCOMPARE(nombre->text(), QString());
    QVERIFY2(log.Lee().contains(QStringLiteral("No se pudo leer el estado 2")), qPrintable(log.Lee()));
    QVERIFY(ModGlobal::BaseDatos().Errors().isEmpty());
    QVERIFY(avisos.mostrados.isEmpty());
}

// The task list's plate box has no lookup: F5 in it opens no window, with
// the real lookups in place, and the editor's box that had the focus before
// keeps its text (the editor's lookup used to open and write into it).
void TstFiltrosVentana::cajaSinConsulta()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(preparaSesion(b));
    prueba::AvisosGuionados avisos;

    frmMain w;
    QVERIFY(muestra(w));
    w.SSTabInforme()->setCurrentIndex(frmMain::TabTareas);
    QTRY_VERIFY(!w.ListaPendiente()); // the list is read after the paint
    tarvisol::tareas::FrmCargaTareas *panel = w.PanelTareas();
    QLineEdit *tareaEditor = panel->Caja(QStringLiteral("IdTarea"));
    tareaEditor->setFocus();
    QTRY_VERIFY(tareaEditor->hasFocus());
    tareaEditor->setText(QStringLiteral("7"));
    QLineEdit *matricula = caja(w, QStringLiteral("TxtFields_42"));
    QVERIFY(matricula);
    matricula->setText(QStringLiteral("AB 123"));
    matricula->setFocus();
    QTRY_VERIFY(matricula->hasFocus());

    // Whatever window F5 opens (in its own event loop, before the key
    // returns) is recorded and its first row chosen, as a user would.
    QStringList abiertas;
    QTimer vigia;
    vigia.setInterval(20);
    connect(&vigia, &QTimer::timeout, this, [&] {
        auto *dialogo = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialogo)
            return;
        abiertas << dialogo->windowTitle();
        if (auto *vista = dialogo->findChild<QAbstractItemView *>())
            vista->setCurrentIndex(vista->model()->index(0, 0));
        dialogo->accept();
    });
    vigia.start();
    QTest::keyClick(matricula, Qt::Key_F5);
    vigia.stop();

    QCOMPARE(abiertas, QStringList());
    QCOMPARE(matricula->text(), QStringLiteral("AB 123"));
    QCOMPARE(tareaEditor->text(), QStringLiteral("7"));
    QVERIFY(avisos.mostrados.isEmpty());
    QAction *consultar = nullptr;
    for (QAction *a : w.findChild<QToolBar *>(QStringLiteral("TBarTareas"))->actions())
        if (a->objectName() == QLatin1String("Consultar"))
            consultar = a;
    QVERIFY(consultar && !consultar->isEnabled());
}

void TstFiltrosVentana::limpiaFiltros_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<int>("tecla");
    for (const QString &motor : prueba::motores()) {
        QTest::newRow(qPrintable(motor + QStringLiteral(": Cancelar (Esc)"))) << motor << int(Qt::Key_Escape);
        QTest::newRow(qPrintable(motor + QStringLiteral(": Nuevo (F3)"))) << motor << int(Qt::Key_F3);
    }
}

// "Nuevo" and "Cancelar" empty the work-order and request lists' filters
// (the "TOP" box too) and the task list's task and plate boxes; the task
// list keeps its client and its range.
void TstFiltrosVentana::limpiaFiltros()
{
    QFETCH(QString, motor);
    QFETCH(int, tecla);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(preparaSesion(b));
    prueba::AvisosGuionados avisos;

    frmMain w;
    QVERIFY(muestra(w));
    const QStringList vaciadas { "TxtFields_0", "TxtFields_5", "TxtFields_6", "TxtFields_7",
        "TxtFields_8", "TxtFields_9", "TxtFields_MatriculaSOT", "TxtFields_41", "TxtFields_42" };
    const QStringList guardadas { "TxtFields_13", "TxtFields_43", "TxtFields_44" };
    // (The tasks tab writes the list's range into its hidden boxes.)
    w.SSTabInforme()->setCurrentIndex(frmMain::TabTareas);
    QTRY_VERIFY(!w.ListaPendiente()); // the list is read after the paint
    for (const QString &n : vaciadas + guardadas) {
        QVERIFY2(caja(w, n), qPrintable(n));
        caja(w, n)->setText(QStringLiteral("x1"));
    }
    QLineEdit *sucursal = w.PanelTareas()->Caja(QStringLiteral("SUCURSAL"));
    sucursal->setFocus();
    QTRY_VERIFY(sucursal->hasFocus());
    QTest::keyClick(sucursal, Qt::Key(tecla));
    for (const QString &n : vaciadas)
        QVERIFY2(caja(w, n)->text().isEmpty(), qPrintable(n));
    for (const QString &n : guardadas)
        QCOMPARE(caja(w, n)->text(), QStringLiteral("x1"));
}

// The checked tasks go to the desktop as one calendar file, one to-do each,
// in the process's private temporary folder.
void TstFiltrosVentana::exportaTareas()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(preparaSesion(b));
    prueba::AvisosGuionados avisos;
    avisos.respuestas.enqueue(tarvisol::vb::vbYes);
    Escritorio escritorio;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &escritorio, "abre");

    frmMain w;
    QVERIFY(muestra(w));
    w.SSTabInforme()->setCurrentIndex(frmMain::TabTareas);
    QTRY_VERIFY(!w.ListaPendiente()); // the list is read after the paint
    auto *lista = w.findChild<QTreeWidget *>(QStringLiteral("LvwDiario"));
    QTRY_COMPARE(lista->topLevelItemCount(), 2);
    for (int i = 0; i < lista->topLevelItemCount(); ++i)
        lista->topLevelItem(i)->setCheckState(0, Qt::Checked);
    QAction *outlook = nullptr;
    for (QAction *a : w.findChild<QToolBar *>(QStringLiteral("TBarTareas"))->actions())
        if (a->objectName() == QLatin1String("OutLook"))
            outlook = a;
    QVERIFY(outlook);
    outlook->trigger();
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));

    QCOMPARE(escritorio.abiertos.size(), 1);
    const QFileInfo archivo(escritorio.abiertos.at(0));
    QCOMPARE(archivo.absolutePath(),
        QFileInfo(tarvisol::ClsInfoSistema::CarpetaTemporalPrivada()).absoluteFilePath());
    QCOMPARE(QFileInfo(archivo.absolutePath()).permissions() & (QFile::ReadOther | QFile::ReadGroup),
        QFile::Permissions());
    QFile f(archivo.absoluteFilePath());
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString texto = QString::fromUtf8(f.readAll());
    QCOMPARE(texto.count(QStringLiteral("BEGIN:VTODO")), 2);
    QCOMPARE(texto.count(QStringLiteral("BEGIN:VCALENDAR")), 1);
    QVERIFY(texto.contains(QStringLiteral("SUMMARY:t1")));
    QVERIFY(texto.contains(QStringLiteral("SUMMARY:t3")));
    QCOMPARE(avisos.mostrados.last().texto, QStringLiteral("Se crearon 2 tareas nuevas en el OutLook!!!"));
}

void TstFiltrosVentana::cajasComoEntradas_data()
{
    QTest::addColumn<int>("pestana");
    QTest::addColumn<QString>("caja");
    QTest::addColumn<QString>("texto"); // typed before Enter
    const int tareas = frmMain::TabTareas;
    const int ordenes = frmMain::TabOrdenes;
    QTest::newRow("tareas: cliente") << tareas << "TxtFields_13" << "C1";
    QTest::newRow("tareas: tarea") << tareas << "TxtFields_41" << "5";
    QTest::newRow("tareas: matrícula") << tareas << "TxtFields_42" << "AB 123";
    QTest::newRow("órdenes: desde") << ordenes << "TxtFields_5" << "05/03/2026";
    QTest::newRow("órdenes: hasta") << ordenes << "TxtFields_6" << "31/03/2026";
    QTest::newRow("órdenes: cliente") << ordenes << "TxtFields_7" << "C1";
    QTest::newRow("órdenes: matrícula") << ordenes << "TxtFields_8" << "AAA111";
    QTest::newRow("órdenes: contenido") << ordenes << "TxtFields_9" << "visita";
    QTest::newRow("órdenes: top") << ordenes << "TxtFields_0" << "20";
    QTest::newRow("solicitudes: matrícula")
        << int(frmMain::TabSolicitudes) << "TxtFields_MatriculaSOT" << "AAA111";
}

// The lists' filter boxes are entry boxes like the task editor's, typed on
// the real window: cyan while they hold the caret, white once it leaves;
// Enter keeps the text as typed, moves the caret to the next box and reads
// nothing (the list is read by its own button or option). Nothing of it
// touches the database: one engine is enough.
void TstFiltrosVentana::cajasComoEntradas()
{
    QFETCH(int, pestana);
    QFETCH(QString, caja);
    QFETCH(QString, texto);
    prueba::BaseDePrueba b(QStringLiteral("sqlite"));
    REQUIERE_BASE(b);
    QVERIFY(preparaSesion(b));
    prueba::AvisosGuionados avisos;

    frmMain w;
    QVERIFY(muestra(w));
    w.SSTabInforme()->setCurrentIndex(pestana);
    QTRY_VERIFY(!w.ListaPendiente()); // a list is read after the paint
    QLineEdit *filtro = ::caja(w, caja);
    QVERIFY(filtro);
    const QColor blanco(Qt::white);
    const QColor cian(0, 255, 255);
    QCOMPARE(fondo(filtro), blanco);
    filtro->setFocus();
    QTRY_VERIFY(filtro->hasFocus());
    QCOMPARE(fondo(filtro), cian);
    filtro->selectAll(); // the row limit holds 500
    QTest::keyClicks(filtro, texto);
    captura(w, QStringLiteral("entrada-") + caja, QStringLiteral("sqlite"));

    prueba::FallaDeSentencia cuenta(QRegularExpression(), 0);
    QTest::keyClick(filtro, Qt::Key_Return);
    QCOMPARE(cuenta.Fin().vistas, QStringList());
    // On to the next control, never a list (which would choose a row).
    QVERIFY(!filtro->hasFocus());
    QWidget *siguiente = QApplication::focusWidget();
    QVERIFY(siguiente);
    QCOMPARE(siguiente->window(), &w);
    QVERIFY(!qobject_cast<QAbstractItemView *>(siguiente));
    QCOMPARE(filtro->text(), texto);
    QCOMPARE(fondo(filtro), blanco);
    QVERIFY(avisos.mostrados.isEmpty());

    // Back in the box with the mouse, the same again; Enter on the keypad too.
    QTest::mouseClick(filtro, Qt::LeftButton);
    QTRY_VERIFY(filtro->hasFocus());
    QCOMPARE(fondo(filtro), cian);
    QTest::keyClick(filtro, Qt::Key_Enter, Qt::KeypadModifier);
    QVERIFY(!filtro->hasFocus());
    QCOMPARE(filtro->text(), texto);
    QCOMPARE(fondo(filtro), blanco);
}

QTEST_MAIN(TstFiltrosVentana)
#include "tst_filtrosventana.moc"
