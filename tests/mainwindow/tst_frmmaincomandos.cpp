/*
 * Drives the main window as a user would, by keys, clicks and tab changes, on a test database of
 * each engine the data rows name. One test walks the task toolbar, the salespeople list, the
 * stored docking side and the change of user; the other goes from the Operaciones menu through the
 * modal e-mail editor to the data sheets. Both open a session first, then add the tables and rows
 * the window reads with CreaMaestros, and only then build frmMain. They share the process-wide
 * state in ModGlobal (session user, cash box, program folder), which is reset before and after
 * each data row.
 */
#include "mainwindow/AyudasVentana.h"
#include "mainwindow/comandos/AcopleGuardado.h"
#include "mainwindow/comandos/AcopleTareas.h"
#include "mainwindow/comandos/ComandosMain.h"
#include "controls/dbgrid/FrmPlanillaDatos.h"
#include "controls/dbgrid/JxDbGrid.h"
#include "controls/dbgrid/ModeloPagina.h"
#include "mail/frmeMail.h"
#include "mainwindow/frmMain.h"
#include "platform/core/ClsArchivoIni.h"
#include "platform/core/ClsUtilidades.h"
#include "platform/database/ClsBaseDatos.h"
#include "session/FormatoRegional.h"
#include "session/ModGlobal.h"
#include "support/AvisosGuionados.h"
#include "support/BaseDePrueba.h"
#include "support/GuionDePrueba.h"
#include "support/ProcesoDePrueba.h"
#include "support/VentanaModal.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QtTest>

using tarvisol::db::ClsBaseDatos;

using prueba::accion;

namespace {

// Tables of the ERP database that other parts of the program own, as far as
// the main window and its commands read them.
void CreaMaestros(ClsBaseDatos &s, const QString &usuario)
{
    // Creates a table only if the database lacks it; AdaptarDDL turns marks such as {TEXTO(50)}
    // into the engine's own type. A QVERIFY that fails in here leaves just this lambda, so
    // CreaMaestros runs on and its callers have to ask currentTestFailed().
    auto tabla = [&](const char *nombre, const char *ddl) {
        if (!s.ExisteTabla(QLatin1String(nombre)))
            QVERIFY2(s.Ejecutar(s.AdaptarDDL(QLatin1String(ddl))), ddl);
    };
    QVERIFY(prueba::CreaTecnicosYCajas(s));
    tabla("TA_USUARIOS", "CREATE TABLE TA_USUARIOS (NOMBRE {TEXTO(50)})");
    tabla("V_TA_VENDEDORES",
        "CREATE TABLE V_TA_VENDEDORES (IDVENDEDOR {TEXTO(4)}, NOMBRE {TEXTO(50)})");
    // TA_USUARIOS may have existed already or have just been made with NOMBRE alone; adding each
    // column that is not there gives the insert below the same columns in both cases.
    for (const auto &[columna, tipo] : { std::pair { "MUESTRAIMPORTEOT", "{BIT}" },
             std::pair { "SISTEMA", "{TEXTO(20)}" }, std::pair { "ESGRUPO", "{BIT}" },
             std::pair { "PASSWORD", "{TEXTO(100)}" }, std::pair { "IDCAJA", "{TEXTO(4)}" } })
        if (!s.ExisteCampo("TA_USUARIOS", columna))
            QVERIFY(s.AgregaColumna("TA_USUARIOS", columna, tipo));
    // The table holds the password in its encrypted form. Both users get the same one, so
    // "secreta" typed in the user dialog matches beto's row.
    const QString clave = tarvisol::ClsUtilidades::EncriptaTexto("secreta");
    // The two users differ in their cash box, '1' and '7', so the test can tell from
    // ModGlobal::Caja that the change of user took effect.
    QVERIFY(s.Ejecutar("INSERT INTO TA_USUARIOS (NOMBRE, MUESTRAIMPORTEOT, SISTEMA, ESGRUPO, "
                       "PASSWORD, IDCAJA) VALUES (?, 1, 'RO286DA', 0, ?, '1'), "
                       "('beto', 0, 'RO286DA', 0, ?, '7')",
        { usuario, clave, clave }));
    QVERIFY(s.Ejecutar("INSERT INTO V_TA_VENDEDORES (IDVENDEDOR, NOMBRE) VALUES ('   1', 'LUIS')"));
}

// Reads the docking side back from the table, past the window's own state. With any count but one
// it returns that count: a side stored by a second insert instead of an update gives "<2 filas>",
// and the caller's QCOMPARE prints it.
QString ladoGuardado(ClsBaseDatos &s)
{
    auto rs = s.AbrirRecordset("SELECT VALOR FROM TA_CONFIG_FORM WHERE USUARIO = ? AND "
                               "FORMULARIO = 'FrmMain' AND PROPIEDAD = 'Acoplar'",
        { tarvisol::mainwindow::AcopleGuardado::ClaveAcople() });
    return rs.RecordCount() == 1 ? rs.Texto("VALOR")
                                 : QStringLiteral("<%1 filas>").arg(rs.RecordCount());
}

// With TARVISOL_CAPTURAS naming a folder, a picture of the window goes there.
void captura(QWidget *w, const QString &nombre)
{
    const QString carpeta = qEnvironmentVariable("TARVISOL_CAPTURAS");
    if (!carpeta.isEmpty())
        w->window()->grab().save(QDir(carpeta).filePath(nombre + QStringLiteral(".png")));
}

} // namespace

// The commands wired into the main window, on a database of each engine.
class TstFrmMainComandos : public QObject
{
    Q_OBJECT

private slots:
    // Sends the locations Qt hands out to its test folders, away from those of the person running
    // the tests.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init();
    // QtTest calls this after a row that failed as well, so an early return from a test does not
    // carry its session over.
    void cleanup() { ModGlobal::ReiniciaProceso(); }
    void comandosDeLaVentana_data() { prueba::motores_data(); }
    void comandosDeLaVentana();
    void eventosDeCorreo_data() { prueba::motores_data(); }
    void eventosDeCorreo();

private:
    // Lives as long as the test object, so all data rows work in the same folder.
    QTemporaryDir m_datos;
};

// Runs before each data row. The program's ini file is removed because the folder outlives the
// row, and settings left by one engine's run would otherwise be there for the next.
void TstFrmMainComandos::init()
{
    prueba::ReiniciaProcesoEn(m_datos.path());
    ModGlobal::ReiniciaRegional();
    QFile::remove(tarvisol::ClsArchivoIni::RutaDe(QLatin1String(ModGlobal::ArchivoIniPrograma)));
}

void TstFrmMainComandos::comandosDeLaVentana()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(prueba::IniciaSesion(b.parametroTexto()));
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    // A copy taken before anything changes the user: the cancelled dialog is compared with it, and
    // it is put back after the change to beto.
    const QString usuario = ModGlobal::UsuarioSesion;
    CreaMaestros(s, usuario);
    // A QVERIFY inside CreaMaestros returns from that function alone; without this check the test
    // would go on with half its tables.
    if (QTest::currentTestFailed())
        return;
    // Declared before both windows, so the folder is removed only after they are destroyed.
    QTemporaryDir programas;
    ModGlobal::CarpetaPrograma = programas.path() + '/';
    prueba::AvisosGuionados avisos;
    avisos.respuestaPorDefecto = tarvisol::vb::vbYes;

    {
        // The block destroys this window before the second one is built, so the second cannot take
        // the side from a window still open.
        frmMain w;
        w.show();
        QVERIFY(w.Cargado());
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTabWidget *tabs = w.SSTabInforme();

        // The Operaciones menu is on the window's menu bar.
        QStringList menus;
        for (QAction *a : w.menuBar()->actions())
            menus << a->text();
        QVERIFY(menus.contains("&Operaciones"));

        // Function keys of the task tab reach the task toolbar's buttons.
        QStringList pulsados;
        // Each button notes its own name when triggered; k is captured by value because the loop
        // changes it.
        for (const char *k : { "Nuevo", "Borrar", "Guardar", "Buscar" })
            connect(accion(w, "TBarTareas", k), &QAction::triggered, &w,
                [&pulsados, k] { pulsados << k; });
        accion(w, "TBarTareas", "Guardar")->setEnabled(false);
        tabs->setCurrentIndex(frmMain::TabTareas);
        QTRY_VERIFY(!w.ListaPendiente()); // the list is read after the paint
        // "Borrar" starts disabled; enabled, F10 reaches it.
        QVERIFY(!accion(w, "TBarTareas", "Borrar")->isEnabled());
        QTest::keyClick(&w, Qt::Key_F3);
        accion(w, "TBarTareas", "Borrar")->setEnabled(true);
        QTest::keyClick(&w, Qt::Key_F2);
        QTest::keyClick(&w, Qt::Key_F10);
        QTest::keyClick(&w, Qt::Key_F, Qt::ControlModifier);
        tabs->setCurrentIndex(frmMain::TabContactos);
        QTest::keyClick(&w, Qt::Key_F3);
        // The four keys on the task tab leave three entries: F3 gives Nuevo, F2 nothing since
        // Guardar is disabled, F10 Borrar and Ctrl+F Buscar. The F3 on the contacts tab adds no
        // second Nuevo, so the keys depend on the current tab.
        QCOMPARE(pulsados, (QStringList { "Nuevo", "Borrar", "Buscar" }));

        // The salespeople are filled again at every visit of the requests tab.
        auto *vendedores = w.findChild<QListWidget *>("LstVen");
        tabs->setCurrentIndex(frmMain::TabSolicitudes);
        QCOMPARE(vendedores->count(), 1);
        QVERIFY(s.Ejecutar("INSERT INTO V_TA_VENDEDORES (IDVENDEDOR, NOMBRE) VALUES ('   2', 'ANA')"));
        // Another tab has to come in between: QTabWidget signals a change only when the index
        // really changes.
        tabs->setCurrentIndex(frmMain::TabOrdenes);
        tabs->setCurrentIndex(frmMain::TabSolicitudes);
        // Two and not three: the list is emptied before it is filled, so LUIS is not repeated when
        // ANA arrives.
        QCOMPARE(vendedores->count(), 2);
        QVERIFY(vendedores->selectedItems().isEmpty());

        // The first resize docked the panel below and stored that side.
        QCOMPARE(ladoGuardado(s), QStringLiteral("Abajo"));
        QVERIFY(accion(w, "TBarTareas", "Abajo")->isChecked());
        // Moving it stores the new side once.
        accion(w, "TBarTareas", "Izquierda")->trigger();
        QCOMPARE(ladoGuardado(s), QStringLiteral("Izquierda"));
        QVERIFY(!accion(w, "TBarTareas", "Abajo")->isChecked());
        QVERIFY(accion(w, "TBarTareas", "Izquierda")->isChecked());
        // A click on the pressed button leaves it pressed.
        accion(w, "TBarTareas", "Izquierda")->trigger();
        QVERIFY(accion(w, "TBarTareas", "Izquierda")->isChecked());
        // A later resize must leave the chosen side alone; only the first one applies the default,
        // Abajo.
        w.resize(w.width() - 10, w.height() - 10);
        QCOMPARE(ladoGuardado(s), QStringLiteral("Izquierda"));

        // A cancelled change of user keeps everything.
        auto *cmdUsuario = w.findChild<QPushButton *>("CmdUsuario");
        // The handler has to be in place before the click, because click() does not return until
        // the modal dialog has closed.
        prueba::alAparecer<QWidget>([](QWidget *m) { m->close(); });
        cmdUsuario->click();
        QCOMPARE(ModGlobal::UsuarioSesion, usuario);
        QCOMPARE(w.windowTitle(), usuario);

        // Choosing beto with his password makes him the user, with his cash box.
        prueba::alAparecer<QWidget>([](QWidget *m) {
            auto *lista = m->findChild<QListWidget *>("LstUsuarios");
            // If beto is not listed the choice stays as it was, and the comparison of the user
            // after the click reports it; first() on an empty list would abort the run instead.
            const auto items = lista->findItems("beto", Qt::MatchExactly);
            if (!items.isEmpty())
                lista->setCurrentItem(items.first());
            m->findChild<QLineEdit *>("txtContrasenia")->setText("secreta");
            m->findChild<QPushButton *>("CmdAceptar")->click();
        });
        cmdUsuario->click();
        QCOMPARE(ModGlobal::UsuarioSesion, QStringLiteral("beto"));
        // The row holds '7'; the session keeps it padded on the left to the four characters of
        // IDCAJA.
        QCOMPARE(ModGlobal::Caja, QStringLiteral("   7"));
        QCOMPARE(w.windowTitle(), QStringLiteral("beto"));
        // Put back by hand so that the closing, and the window opened next, run under the user who
        // began the session.
        ModGlobal::UsuarioSesion = usuario;
        w.close();
    }

    // Reopening restores the side the user chose.
    frmMain otra;
    otra.show();
    QVERIFY(QTest::qWaitForWindowExposed(&otra));
    QVERIFY(accion(otra, "TBarTareas", "Izquierda")->isChecked());
    QCOMPARE(otra.Acople()->Lado(), QStringLiteral("Izquierda"));
    otra.close();
}

// The e-mail entry of the Operaciones menu opens the events editor modally;
// an event saved there shows in the data sheet its F6 opens, which searches
// by the event's name; a data sheet shows a date-and-time column with its time.
void TstFrmMainComandos::eventosDeCorreo()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(prueba::IniciaSesion(b.parametroTexto()));
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    CreaMaestros(s, ModGlobal::UsuarioSesion);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(prueba::GuionDeActualizacion("V_MA_EMAIL.sql"));
    QTemporaryDir programas;
    ModGlobal::CarpetaPrograma = programas.path() + '/';
    prueba::AvisosGuionados avisos;

    frmMain w;
    w.show();
    QVERIFY(w.Cargado());
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QAction *correo = nullptr;
    QMenu *operaciones = w.findChild<QMenu *>(QStringLiteral("mnuFile"));
    // The entry is found by its object name, which leaves its text to be checked on its own.
    for (QAction *a : operaciones->actions())
        if (a->objectName() == QLatin1String("MnuCorreo"))
            correo = a;
    QVERIFY(correo);
    // Needed for the picture alone. popup() returns at once, where exec() would wait for a choice.
    if (!qEnvironmentVariableIsEmpty("TARVISOL_CAPTURAS")) {
        operaciones->popup(w.mapToGlobal(QPoint(0, 0)));
        QVERIFY(QTest::qWaitForWindowExposed(operaciones));
        captura(operaciones, QStringLiteral("menu-%1").arg(b.motor));
        operaciones->hide();
    }
    QCOMPARE(correo->text(), QStringLiteral("Eventos de envío automático de e-Mail"));

    // Filled while the editor is open and compared once trigger() has returned. If the editor
    // never appears, modal stays false and the test fails there.
    bool modal = false;
    QString enPlanilla;
    QStringList porEvento;
    prueba::alAparecer<tarvisol::correo::frmeMail>([&](tarvisol::correo::frmeMail *e) {
        modal = e->isModal();
        // Field 0 is the event's name and field 3 its subject, as the query on V_MA_EMAIL below
        // confirms. F2 must come before F6: the sheet reads from the database what F2 stored.
        e->PonTexto(0, QStringLiteral("Facturas"));
        QTest::keyClick(e->Campo(0), Qt::Key_Return);
        e->PonTexto(3, QStringLiteral("Su factura"));
        captura(e, QStringLiteral("eventos-%1").arg(b.motor));
        QTest::keyClick(e->Campo(3), Qt::Key_F2);
        QTest::keyClick(e->Campo(0), Qt::Key_F6);
        // With no sheet found, enPlanilla stays empty and the check after trigger() fails; the
        // editor is still closed, so the test does not hang.
        auto *planilla = e->findChild<frmPlanillaDatos *>();
        if (planilla) {
            (void)QTest::qWaitForWindowExposed(planilla);
            tarvisol::dbgrid::ModeloPagina *m = planilla->JxDbGrid1->modelo();
            // The rows may arrive after the sheet is shown, so the model is polled for up to ten
            // seconds.
            QTRY_VERIFY_WITH_TIMEOUT(m->rowCount() > 0, 10000);
            for (int c = 0; c < m->columnCount(); ++c)
                enPlanilla += m->texto(0, c) + QLatin1Char('|');
            // The key column is offered in "Buscar por:" and searched alone.
            JxDbGrid *g = planilla->JxDbGrid1;
            // findText gives -1 for a column that is not offered; itemText(-1) is then empty and
            // the noted line no longer starts with EVENTO.
            const int evento
                = g->CboFiltroCampo->findText(QStringLiteral("Evento"), Qt::MatchFixedString);
            // "factur" is part of the event "Facturas" and finds one row whatever the case; "su
            // fac" is part of the subject "Su factura" only, so its 0 shows that the search stays
            // in the chosen column.
            for (const QString texto : { QStringLiteral("factur"), QStringLiteral("su fac") }) {
                g->CboFiltroCampo->setCurrentIndex(evento);
                QTest::keyClicks(g->txtBuscar, texto);
                QTest::keyClick(g->txtBuscar, Qt::Key_Return);
                porEvento << QStringLiteral("%1 %2: %3")
                                 .arg(g->CboFiltroCampo->itemText(evento).toUpper(), texto)
                                 .arg(g->CantidadRegistros());
            }
            captura(planilla, QStringLiteral("planilla-%1").arg(b.motor));
            planilla->close();
        }
        // Ends the modal loop, which lets trigger() return.
        e->close();
    });
    correo->trigger();
    QVERIFY(modal);
    QVERIFY2(enPlanilla.contains(QStringLiteral("Facturas|")), qPrintable(enPlanilla));
    QCOMPARE(porEvento,
        QStringList({ QStringLiteral("EVENTO factur: 1"), QStringLiteral("EVENTO su fac: 0") }));
    // Asks the table itself, so the save is proved apart from what the sheet displays.
    QCOMPARE(s.AbrirRecordset(QStringLiteral("SELECT Asunto FROM V_MA_EMAIL WHERE Evento = ?"),
                   { QStringLiteral("Facturas") })
                 .Texto(0),
        QStringLiteral("Su factura"));
    QVERIFY(avisos.mostrados.isEmpty());
    w.close();

    // The data sheet of the send log shows its date-and-time column with
    // the time.
    QVERIFY(prueba::GuionDeActualizacion("V_MA_EMAILMOV.sql"));
    QVERIFY(s.Ejecutar(QStringLiteral("INSERT INTO V_MA_EMAILMOV (Para, FechaHora, Tipo) VALUES "
                                      "(?, ?, 'E')"),
        { QStringLiteral("juan@example.com"), QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9)) }));
    frmPlanillaDatos registro;
    registro.SQL = QStringLiteral("SELECT Para, FechaHora, Tipo FROM V_MA_EMAILMOV");
    registro.PrimaryKey = QStringLiteral("ID");
    registro.show();
    QVERIFY(QTest::qWaitForWindowExposed(&registro));
    tarvisol::dbgrid::ModeloPagina *m = registro.JxDbGrid1->modelo();
    QTRY_VERIFY_WITH_TIMEOUT(m->rowCount() > 0, 10000);
    int fecha = -1;
    // The column is looked up by title without regard to case, since engines may return names in
    // different case; -1 means it is not shown.
    for (int c = 0; c < m->columnCount(); ++c)
        if (m->titulo(c).compare(QLatin1String("FechaHora"), Qt::CaseInsensitive) == 0)
            fecha = c;
    QVERIFY(fecha >= 0);
    // Day first and all three parts of the time: 14:07:09 would be lost if the column were shown
    // as a plain date.
    QCOMPARE(m->texto(0, fecha), QStringLiteral("05/03/2026 14:07:09"));
    captura(&registro, QStringLiteral("registro-%1").arg(b.motor));
}

QTEST_MAIN(TstFrmMainComandos)
#include "tst_frmmaincomandos.moc"
