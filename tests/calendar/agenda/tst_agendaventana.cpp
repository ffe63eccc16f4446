/*
 * Drives the agenda tab of the real main window with clicks and keys, and checks the result on
 * screen and in the database. One test changes the agenda and shares it; the other two open and
 * delete an occurrence of a daily series, choosing between that occurrence and the whole series.
 * Modal windows block the code that opens them, so their handlers are armed before the click or
 * key that makes them appear. A session must be open before the window is built, and the window is
 * closed at the end of each test.
 */
#include "calendar/agenda/FrmCompartirAgenda.h"
#include "calendar/agenda/frmEditEvent.h"
#include "calendar/agenda/frmOccurrenceSeriesChooser.h"
#include "mainwindow/frmMain.h"
#include "platform/calendar/CalendarControl.h"
#include "platform/calendar/CalendarView.h"
#include "platform/core/ClsArchivoIni.h"
#include "platform/database/ClsBaseDatos.h"
#include "session/FormatoRegional.h"
#include "session/ModGlobal.h"
#include "support/AvisosGuionados.h"
#include "support/BaseDePrueba.h"
#include "support/ProcesoDePrueba.h"
#include "support/VentanaModal.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolBar>
#include <QtTest>

using tarvisol::db::ClsBaseDatos;

namespace {

// The main window's calendar on the agenda tab in day view, with a daily
// series ("Ronda diaria", 9:00 for an hour) begun three days before the day
// shown; null when the window, its calendar or the series is missing.
tarvisol::calendar::CalendarControl *conSerieDiaria(frmMain &w, QDate &dia, int &idMaestro)
{
    using namespace tarvisol::calendar;
    // The window is shown before Cargado() is asked.
    w.show();
    auto *calendario = w.findChild<CalendarControl *>("CalendarControl");
    if (!w.Cargado() || !calendario)
        return nullptr;
    w.SSTabInforme()->setCurrentIndex(frmMain::TabAgenda);
    // Set before DaysShown() is read, since the range of days depends on the view; the first day
    // is then the single day on screen.
    calendario->SetViewType(DayView);
    dia = calendario->DaysShown().value(0);
    CalendarEvent maestro;
    maestro.Subject = QStringLiteral("Ronda diaria");
    CalendarRecurrencePattern p;
    p.EventStartTime = QTime(9, 0);
    p.EventDuration = 60;
    // With the series begun three days earlier, the day shown holds its fourth occurrence. A test
    // that acts on it cannot confuse it with the start of the series.
    p.PatternStartDate = dia.addDays(-3);
    p.Options.Type = RecurrenceType::Daily;
    // The stored series' identifier comes back through idMaestro, which lets a test recognise the
    // master later.
    return calendario->StoreNewEvent(maestro, &p, &idMaestro) ? calendario : nullptr;
}

} // namespace

// The calendar tab of the real main window: the agenda chooser, "Cambiar
// Agenda" and "Compartir".
class tst_AgendaVentana : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    // These tests build the whole main window, so they use the reset meant for it. m_datos is the
    // data folder handed over, shared by the rows.
    void init() { prueba::ReiniciaProcesoVentana(m_datos.path()); }
    void cleanup() { ModGlobal::ReiniciaProceso(); }

    void cambiarYCompartir_data() { prueba::motores_data(); }
    void cambiarYCompartir();
    void dobleClicEnOcurrencia_data() { prueba::motores_data(); }
    void dobleClicEnOcurrencia();
    void borrarOcurrenciaOSerie_data() { prueba::motores_data(); }
    void borrarOcurrenciaOSerie();

private:
    QTemporaryDir m_datos;
};

void tst_AgendaVentana::cambiarYCompartir()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QString conexion;
    QVERIFY(ModGlobal::IniciaSesion(false, b.parametroTexto(), conexion, 3));
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    // The name the login left is used as it is, so expectations below are built from this variable
    // instead of a fixed text. An empty name would make them meaningless, hence the check.
    const QString usuario = ModGlobal::UsuarioSesion;
    QVERIFY(!usuario.isEmpty());
    // The tables are created only where the database does not have them yet.
    for (const char *d : { "CREATE TABLE V_TA_TECNICOS (IDTECNICO {TEXTO(4)}, NOMBRE {TEXTO(50)}, "
                           "USUARIOASOCIADO {TEXTO(50)}, OCULTARCLIENTE {BIT})",
             "CREATE TABLE V_TA_CAJAS (IDCAJAS {TEXTO(4)}, DESCRIPCION {TEXTO(50)})" }) {
        // Takes the third word of the statement as the table name: "CREATE TABLE V_TA_CAJAS (..."
        // gives V_TA_CAJAS. The statements must keep single blanks up to there.
        const QString tabla = QString::fromLatin1(d).section(QLatin1Char(' '), 2, 2);
        if (!s.ExisteTabla(tabla))
            QVERIFY(s.Ejecutar(s.AdaptarDDL(QLatin1String(d))));
    }
    // Both names are entered as users because the sharing window further down picks its candidates
    // from this table.
    QVERIFY(s.Ejecutar("INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, ESGRUPO) "
                       "VALUES (?, 'RO286DA', 0), ('USR2', 'RO286DA', 0)",
        { usuario }));
    // USR2 shares with the session user, which puts a fourth entry in the chooser. The opposite
    // direction is left out on purpose and is written later through the window.
    QVERIFY(s.Ejecutar("INSERT INTO MV_AGENDASCOMPARTIDAS (USUARIO, USUARIOCOMPARTIDO) "
                       "VALUES ('USR2', ?)",
        { usuario }));
    prueba::AvisosGuionados avisos;
    // Message boxes are answered with Yes, so none of them can stop the test waiting for a person.
    avisos.respuestaPorDefecto = tarvisol::vb::vbYes;

    frmMain w;
    w.show();
    QVERIFY(w.Cargado());
    auto *calendario = w.findChild<tarvisol::calendar::CalendarControl *>("CalendarControl");
    auto *cbo = w.findChild<QComboBox *>("cboAgendas");
    auto *cambiar = w.findChild<QPushButton *>("Command1");
    auto *titulo = w.findChild<QLabel *>("lblCaption");
    QVERIFY(calendario && cbo && cambiar && titulo);
    QCOMPARE(cambiar->text(), QStringLiteral("Cambiar Agenda"));
    QCOMPARE(cbo->count(), 4);
    QCOMPARE(cbo->itemText(3), QStringLiteral("USR2"));

    const QDate dia = calendario->DaysShown().value(0);
    for (const QString &agenda :
        { usuario, QStringLiteral("USR2"), QStringLiteral("QUILLON"), QStringLiteral("OTRO") })
        QVERIFY(s.Ejecutar("INSERT INTO CalendarEvents (Subject, StartDateTime, EndDateTime, "
                           "NombreAgenda) VALUES (?, ?, ?, ?)",
            { agenda, QDateTime(dia, QTime(9, 0)), QDateTime(dia, QTime(10, 0)), agenda }));
    const auto muestra = [&] {
        // The events were inserted behind the calendar's back once the window had loaded, so they
        // are only seen after a reload.
        calendario->Reload();
        QStringList r;
        for (const auto &e : calendario->Events())
            r << e.Subject;
        r.sort();
        return r;
    };
    QCOMPARE(muestra(), QStringList({ usuario }));

    // Choosing alone changes the day agenda, not the calendar.
    cbo->setCurrentIndex(2);
    // The reload inside muestra would bring in other agendas if the entry alone changed the
    // filter; it takes the button to do that.
    QCOMPARE(muestra(), QStringList({ usuario }));
    cambiar->click();
    QStringList todos { usuario, QStringLiteral("QUILLON"), QStringLiteral("USR2") };
    // The session user's name is not known in advance, so the expected list is sorted the same way
    // as the one shown.
    todos.sort();
    QCOMPARE(muestra(), todos);
    QCOMPARE(titulo->text(), QStringLiteral("Agenda de Todos"));

    cbo->setCurrentIndex(0);
    cambiar->click();
    QCOMPARE(muestra(), QStringList({ "QUILLON" }));
    QCOMPARE(titulo->text(), QStringLiteral("Agenda de Agenda Grupal"));
    cbo->setCurrentIndex(1);
    cambiar->click();
    // The title of the personal agenda carries the database user of the session, not the session
    // user whose events are listed.
    QCOMPARE(titulo->text(), QStringLiteral("Agenda de ") + s.Usuario);

    // "Compartir" offers USR2 unticked; ticking him writes the permission.
    auto *compartir = w.findChild<QToolBar *>("Toolbar4")->findChild<QAction *>("Compartir");
    QVERIFY(compartir);
    QStringList ofrecidos;
    // Queued before the trigger, because trigger() returns only after the modal window closes. For
    // the same reason the captured local variables are still alive when this runs.
    QTimer::singleShot(0, [&] {
        auto *v = qobject_cast<tarvisol::agenda::FrmCompartirAgenda *>(
            QApplication::activeModalWidget());
        QVERIFY(v);
        // Read before ticking, so it holds the initial state. USR2's own permission runs the other
        // way and must not show as a tick here.
        ofrecidos = v->Seleccionados();
        QVERIFY(v->Marca(QStringLiteral("USR2"), true));
        v->findChild<QDialogButtonBox *>("Botones")->button(QDialogButtonBox::Ok)->click();
    });
    compartir->trigger();
    QCOMPARE(ofrecidos, QStringList());
    // Looks up the row whose USUARIO is the session user and returns whom he shares with, which
    // proves that the tick was stored in the right direction.
    QCOMPARE(s.BuscaValor(QStringLiteral("MV_AGENDASCOMPARTIDAS"), usuario,
                 QStringLiteral("USUARIOCOMPARTIDO"), QStringLiteral("USUARIO")),
        QStringLiteral("USR2"));
    // "Atención" is the title under which a failed save is reported; other notices from the window
    // are tolerated.
    QVERIFY(avisos.mostrados.isEmpty() || avisos.mostrados.last().titulo != "Atención");
    w.close();
}

// A double click on an occurrence of a series asks whether to open that
// occurrence or the series, and the editor opens on what was chosen.
void tst_AgendaVentana::dobleClicEnOcurrencia()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QString conexion;
    QVERIFY(ModGlobal::IniciaSesion(false, b.parametroTexto(), conexion, 3));
    prueba::AvisosGuionados avisos;
    avisos.respuestaPorDefecto = tarvisol::vb::vbYes;

    frmMain w;
    QDate dia;
    int idMaestro = 0;
    auto *calendario = conSerieDiaria(w, dia, idMaestro);
    QVERIFY(calendario);

    using namespace tarvisol::calendar;
    QCOMPARE(calendario->Events().size(), 1);
    const CalendarEvent ocurrencia = calendario->Events().first();
    QCOMPARE(ocurrencia.RecurrenceState, EventRecurrence::Occurrence);

    // The editor is rejected both times, so nothing is stored and the same occurrence can serve
    // the second round.
    for (const bool serie : { true, false }) {
        CalendarEvent abierto;
        QString preguntado;
        // Armed ahead of the double click further down, which does not return until the question
        // and the editor are closed.
        prueba::alAparecer<tarvisol::agenda::frmOccurrenceSeriesChooser>(
            [&](tarvisol::agenda::frmOccurrenceSeriesChooser *v) {
                // Mouse events need a window that is really on screen, so the clicks wait for
                // that.
                QVERIFY(QTest::qWaitForWindowExposed(v));
                preguntado = v->findChild<QLabel *>("txtAction")->text();
                auto *opcion = v->findChild<QRadioButton *>(serie ? "optSeries" : "optOccurrence");
                // A radio button reacts only over its indicator and text. A point eight pixels
                // from the left edge hits it even when the widget is much wider than its caption.
                QTest::mouseClick(opcion, Qt::LeftButton, {}, QPoint(8, opcion->height() / 2));
                // Also armed in advance: the click on OK leads straight into the modal editor.
                prueba::alAparecer<tarvisol::agenda::frmEditEvent>(
                    [&](tarvisol::agenda::frmEditEvent *editor) {
                        // The event is copied out before the editor is closed, for the checks
                        // after the double click.
                        abierto = editor->Evento();
                        editor->reject();
                    });
                QTest::mouseClick(v->findChild<QPushButton *>("btnOK"), Qt::LeftButton);
            });
        CalendarView *vista = calendario->ActiveView();
        const QRect r = vista->EventRect(ocurrencia);
        QVERIFY(r.isValid());
        // Never a double click on free time: that would open a new event.
        QVERIFY(vista->HitTest(r.center()).ViewEvent.has_value());
        QTest::mouseDClick(vista, Qt::LeftButton, {}, r.center());
        QCOMPARE(preguntado, QStringLiteral("Quiere abrir solo este evento o la serie?"));
        if (serie) {
            QCOMPARE(abierto.RecurrenceState, EventRecurrence::Master);
            QCOMPARE(abierto.EventID, idMaestro);
        } else {
            // A single occurrence opens as an exception to the series. Its original start, 9:00 on
            // the day shown, tells which occurrence it would replace.
            QCOMPARE(abierto.RecurrenceState, EventRecurrence::Exception);
            QCOMPARE(abierto.RExceptionStartTimeOrig, QDateTime(dia, QTime(9, 0)));
        }
    }
    w.close();
}

// The Delete key on an occurrence asks, with the delete wording, whether
// that occurrence or the whole series goes, and removes what was chosen.
void tst_AgendaVentana::borrarOcurrenciaOSerie()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QString conexion;
    QVERIFY(ModGlobal::IniciaSesion(false, b.parametroTexto(), conexion, 3));
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    prueba::AvisosGuionados avisos;
    avisos.respuestaPorDefecto = tarvisol::vb::vbYes;

    frmMain w;
    QDate dia;
    int idMaestro = 0;
    auto *calendario = conSerieDiaria(w, dia, idMaestro);
    QVERIFY(calendario);

    using namespace tarvisol::calendar;
    // The queries must name their count N, the column read here.
    const auto filas = [&s](const char *sql) {
        return int(s.AbrirRecordset(QString::fromLatin1(sql)).Entero(QStringLiteral("N")));
    };

    // Cancel, then this occurrence alone, then (on the next day) the series.
    const struct
    {
        const char *opcion;
        bool cancela;
        // The last step moves to the next day because the first day's occurrence is gone by then,
        // while the series still has one there. The steps build on each other and cannot be
        // reordered.
        int dias; // days after the first shown
    } pasos[] = { { "optSeries", true, 0 }, { "optOccurrence", false, 0 },
        { "optSeries", false, 1 } };
    for (const auto &paso : pasos) {
        calendario->ShowDay(dia.addDays(paso.dias));
        calendario->SetViewType(DayView);
        QCOMPARE(calendario->Events().size(), 1);
        // Fetched again in each step, since the earlier ones may have changed the day or the
        // series.
        const CalendarEvent ocurrencia = calendario->Events().first();
        QCOMPARE(ocurrencia.RecurrenceState, EventRecurrence::Occurrence);
        QString preguntado;
        prueba::alAparecer<tarvisol::agenda::frmOccurrenceSeriesChooser>(
            [&](tarvisol::agenda::frmOccurrenceSeriesChooser *v) {
                QVERIFY(QTest::qWaitForWindowExposed(v));
                preguntado = v->findChild<QLabel *>("txtAction")->text();
                auto *opcion = v->findChild<QRadioButton *>(paso.opcion);
                QTest::mouseClick(opcion, Qt::LeftButton, {}, QPoint(8, opcion->height() / 2));
                QTest::mouseClick(v->findChild<QPushButton *>(paso.cancela ? "btnCancel" : "btnOK"),
                    Qt::LeftButton);
            });
        CalendarView *vista = calendario->ActiveView();
        // The Delete key acts on the selected event and goes to the widget with the focus, so both
        // must be set before the key is sent.
        vista->SelectEvent(ocurrencia);
        vista->setFocus();
        QTest::keyClick(vista, Qt::Key_Delete);
        QCOMPARE(preguntado, QStringLiteral("Quiere Borrar solo este evento o la serie?"));
        // Reads the events from storage again, so the counts reflect what was saved and not just
        // what the view had removed.
        calendario->Reload();
        if (paso.cancela) {
            QCOMPARE(calendario->Events().size(), 1);
            // The series is stored as one master row and its occurrences are computed from the
            // pattern, so an untouched series counts as 1.
            QCOMPARE(filas("SELECT COUNT(*) AS N FROM CalendarEvents"), 1);
        } else if (paso.dias == 0) {
            // The day shows nothing; the series stays with one deleted exception.
            QCOMPARE(calendario->Events().size(), 0);
            // State 1 marks the master row. Deleting one occurrence keeps it and adds a second row
            // that records the gap.
            QCOMPARE(filas("SELECT COUNT(*) AS N FROM CalendarEvents WHERE RecurrenceState = 1"), 1);
            QCOMPARE(filas("SELECT COUNT(*) AS N FROM CalendarEvents "
                           "WHERE ISRecurrenceExceptionDeleted = 1"),
                1);
        } else {
            QCOMPARE(calendario->Events().size(), 0);
            // Zero rows means that the exception stored in the previous step goes along with the
            // master; the recurrence pattern must not be left behind either.
            QCOMPARE(filas("SELECT COUNT(*) AS N FROM CalendarEvents"), 0);
            QCOMPARE(filas("SELECT COUNT(*) AS N FROM CalendarRecurrencePatterns"), 0);
        }
    }
    w.close();
}

QTEST_MAIN(tst_AgendaVentana)
#include "tst_agendaventana.moc"
