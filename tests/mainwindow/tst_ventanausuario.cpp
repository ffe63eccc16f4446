/*
 * Runs the main window as a user would, on each database engine offered by motores_data, and
 * checks what it shows after a change of user and after being closed and built again. Each row
 * gets its process state set up by init and dropped by cleanup, then opens a test database, a
 * session and the master rows before the first frmMain, which works on that session. Message boxes
 * are answered by a scripted AvisosGuionados, and the modal user window by a callback registered
 * before the click that opens it.
 */
#include "calendar/agenda/CalendarioAgenda.h"
#include "calendar/storage/providerSQLServer.h"
#include "mainwindow/AyudasVentana.h"
#include "mainwindow/frmMain.h"
#include "platform/calendar/CalendarControl.h"
#include "platform/core/ClsUtilidades.h"
#include "platform/database/ClsBaseDatos.h"
#include "session/ModGlobal.h"
#include "shared/ClaveUsuario.h"
#include "shared/FrmBuscar.h"
#include "support/AvisosGuionados.h"
#include "support/BaseDePrueba.h"
#include "support/ProcesoDePrueba.h"
#include "support/VentanaModal.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QtTest>

#include <functional>

using tarvisol::db::ClsBaseDatos;

using prueba::accion;

namespace {

// A failed QVERIFY returns only from this helper, not from the test that called it, so callers
// must look at QTest::currentTestFailed() afterwards and return themselves.
void creaMaestros(ClsBaseDatos &s)
{
    QVERIFY(prueba::CreaTecnicosYCajas(s));
}

} // namespace

// The main window across users and restarts: a change of user puts the new
// user's agendas everywhere, and list layouts survive any number of restarts.
class tst_VentanaUsuario : public QObject
{
    Q_OBJECT

private slots:
    // Test mode sends QStandardPaths to locations of its own, away from the real user's settings
    // and data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() { prueba::ReiniciaProcesoVentana(m_datos.path()); }
    void cleanup() { ModGlobal::ReiniciaProceso(); }

    void cambioDeUsuario_data() { prueba::motores_data(); }
    void cambioDeUsuario();
    void anchosTrasReinicios_data() { prueba::motores_data(); }
    void anchosTrasReinicios();

private:
    // Lives as long as the test object, so the rows share one folder; init hands it to the process
    // state before each of them.
    QTemporaryDir m_datos;
};

// After a change of user the calendar, the agenda list and the day agenda
// are the new user's; a cancelled change leaves everything as it was.
void tst_VentanaUsuario::cambioDeUsuario()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(prueba::IniciaSesion(b.parametroTexto()));
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    const QString usuario = ModGlobal::UsuarioSesion;
    creaMaestros(s);
    if (QTest::currentTestFailed())
        return;
    // USR2's password is stored in the old scrambled form on purpose: logging in with it later
    // must also turn it into a hash.
    const QString vieja = tarvisol::ClsUtilidades::EncriptaTexto("Clave2");
    QVERIFY(s.Ejecutar("INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, ESGRUPO, PASSWORD, IDCAJA) "
                       "VALUES (?, 'RO286DA', 0, '', '1'), ('USR2', 'RO286DA', 0, ?, '2')",
        { usuario, vieja }));
    // OTRO shares his agenda with USR2 only.
    QVERIFY(s.Ejecutar("INSERT INTO MV_AGENDASCOMPARTIDAS (USUARIO, USUARIOCOMPARTIDO) "
                       "VALUES ('OTRO', 'USR2')"));
    // Must exist before the window does, so that boxes shown while it loads are answered Yes
    // instead of stopping the test.
    prueba::AvisosGuionados avisos;
    avisos.respuestaPorDefecto = tarvisol::vb::vbYes;

    frmMain w;
    w.show();
    QVERIFY(w.Cargado());
    auto *calendario = w.findChild<tarvisol::calendar::CalendarControl *>("CalendarControl");
    auto *cbo = w.findChild<QComboBox *>("cboAgendas");
    auto *titulo = w.findChild<QLabel *>("lblCaption");
    auto *cmdUsuario = w.findChild<QPushButton *>("CmdUsuario");
    QVERIFY(calendario && cbo && titulo && cmdUsuario);
    const QDate dia = calendario->DaysShown().value(0);
    // Three appointments at the same hour, each with its agenda's name as subject, so the subjects
    // on show tell which agendas the calendar lets through. QUILLON's must never appear.
    for (const QString &agenda : { usuario, QStringLiteral("USR2"), QStringLiteral("QUILLON") })
        QVERIFY(s.Ejecutar("INSERT INTO CalendarEvents (Subject, StartDateTime, EndDateTime, "
                           "NombreAgenda) VALUES (?, ?, ?, ?)",
            { agenda, QDateTime(dia, QTime(9, 0)), QDateTime(dia, QTime(10, 0)), agenda }));
    // Reloads first, because the appointments were inserted behind the calendar's back, and sorts
    // so the comparison does not depend on the order they are read in.
    const auto muestra = [&] {
        calendario->Reload();
        QStringList r;
        for (const auto &e : calendario->Events())
            r << e.Subject;
        r.sort();
        return r;
    };
    QCOMPARE(muestra(), QStringList { usuario });
    QCOMPARE(cbo->count(), 3);

    // Cancelled: the list keeps its choice, the calendar its agenda.
    cbo->setCurrentIndex(2);
    // Registered before the click: the user window is modal, so click() does not return until
    // something closes it.
    prueba::alAparecer<QWidget>(
        [](QWidget *m) { m->findChild<QPushButton *>("CmdCancelar")->click(); });
    cmdUsuario->click();
    QCOMPARE(ModGlobal::UsuarioSesion, usuario);
    // Index 2 was picked by hand just before; a cancelled change that refilled the list would have
    // lost it.
    QCOMPARE(cbo->currentIndex(), 2);
    QCOMPARE(muestra(), QStringList { usuario });

    // USR2 with his password: everything on show becomes his.
    prueba::alAparecer<QWidget>([](QWidget *m) {
        auto *lista = m->findChild<QListWidget *>("LstUsuarios");
        lista->setCurrentItem(lista->findItems("USR2", Qt::MatchExactly).value(0));
        m->findChild<QLineEdit *>("txtContrasenia")->setText("Clave2");
        m->findChild<QPushButton *>("CmdAceptar")->click();
    });
    cmdUsuario->click();
    QCOMPARE(ModGlobal::UsuarioSesion, QStringLiteral("USR2"));
    // The register stored as '2' comes back right-aligned to four characters.
    QCOMPARE(ModGlobal::Caja, QStringLiteral("   2"));
    QCOMPARE(w.windowTitle(), QStringLiteral("USR2"));
    QCOMPARE(w.Calendario()->Proveedor()->FiltroAgenda, QStringList { "USR2" });
    QCOMPARE(muestra(), QStringList { "USR2" });
    QCOMPARE(titulo->text(), QStringLiteral("Agenda de USR2"));
    // One more than the three of the first user: OTRO, who shares his agenda with USR2 alone, is
    // added at the end, and the choice moves to index 1.
    QCOMPARE(cbo->count(), 4);
    QCOMPARE(cbo->itemText(3), QStringLiteral("OTRO"));
    QCOMPARE(cbo->currentIndex(), 1);
    QCOMPARE(ModGlobal::AgendaActual, QStringLiteral("USR2"));
    // His old scrambled password is now a hash.
    QVERIFY(tarvisol::claves::EsHash(s.BuscaValor("TA_USUARIOS", "USR2", "PASSWORD", "NOMBRE")));
    w.close();
}

// Column widths of the task list come back the same after three restarts,
// though the list is on a tab not shown at start; both lists open the find
// window on themselves.
void tst_VentanaUsuario::anchosTrasReinicios()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(prueba::IniciaSesion(b.parametroTexto()));
    creaMaestros(ModGlobal::BaseDatos());
    if (QTest::currentTestFailed())
        return;
    prueba::AvisosGuionados avisos;
    avisos.respuestaPorDefecto = tarvisol::vb::vbYes;
    // Pairs of column and width in twips, at 15 twips to the pixel. All are multiples of 15, so
    // the division loses nothing: 2490 is 166 pixels and 166 * 15 is 2490 again.
    const QList<std::pair<int, int>> anchos { { 1, 1800 }, { 5, 3000 }, { 6, 2490 }, { 7, 1800 } };
    // Pass 0 sets the widths and passes 1 to 3 only read them, each in a new window, so a width
    // that drifted a little at each restart would show up.
    for (int vez = 0; vez <= 3; ++vez) {
        frmMain w;
        w.show();
        QVERIFY(w.Cargado());
        auto *lista = w.findChild<QTreeWidget *>("LvwDiario");
        QVERIFY(lista);
        for (const auto &[columna, twips] : anchos) {
            if (vez == 0)
                lista->setColumnWidth(columna, twips / 15);
            QCOMPARE(lista->columnWidth(columna) * 15, twips);
        }
        w.SSTabInforme()->setCurrentIndex(frmMain::TabTareas);
        QTRY_VERIFY(!w.ListaPendiente()); // the list is read after the paint
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Checked a second time because showing the tab and filling the list could both resize the
        // columns.
        for (const auto &[columna, twips] : anchos)
            QCOMPARE(lista->columnWidth(columna) * 15, twips);
        if (vez == 3) {
            accion(w, "Toolbar1", "BUSCAR")->trigger();
            QVERIFY(FrmBuscar::Abierta());
            QCOMPARE(FrmBuscar::Abierta()->Lvw.data(),
                static_cast<QAbstractItemView *>(w.findChild<QTreeWidget *>("lvwDB")));
            // The find window is still open on lvwDB; asking from the task toolbar must point it
            // at the other list.
            QAction *tareas = accion(w, "TBarTareas", "Buscar");
            QVERIFY(tareas);
            tareas->trigger();
            QCOMPARE(FrmBuscar::Abierta()->Lvw.data(), static_cast<QAbstractItemView *>(lista));
        }
        w.close();
    }
}

QTEST_MAIN(tst_VentanaUsuario)
#include "tst_ventanausuario.moc"
