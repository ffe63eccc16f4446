#include "calendar/agenda/frmEditEvent.h"
#include "calendar/agenda/frmEditRecurrence.h"
#include "calendar/storage/AdicionalKovo.h"
#include "calendar/storage/FixtureCalendario.h"
#include "calendar/storage/providerSQLServer.h"
#include "platform/calendar/CalendarControl.h"
#include "platform/calendar/CalendarView.h"
#include "platform/database/ObservadorSentencias.h"
#include "session/ModGlobal.h"
#include "session/esquema/EsquemaBase.h"
#include "support/AvisosGuionados.h"
#include "support/BaseDePrueba.h"
#include "support/ControlesDePrueba.h"
#include "support/FallaDeSentencia.h"
#include "support/FechaCortaDePrueba.h"
#include "support/FechasDePrueba.h"
#include "support/SimbolosDePrueba.h"
#include "support/TecleoDePrueba.h"
#include "support/VentanaModal.h"
#include "platform/calendar/ProveedorFalso.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

using namespace tarvisol;
using namespace tarvisol::calendar;
using tarvisol::agenda::frmEditEvent;

namespace {

using prueba::momento;

using prueba::hijo;

// Replaces the whole text in one go, without keys or focus. Tests about typing itself use
// prueba::Escribe instead.
void teclea(QWidget &w, const char *nombre, const QString &texto)
{
    hijo<QLineEdit>(w, nombre)->setText(texto);
}

// Counts table rows, not what the calendar shows: a series is one row however many occurrences it
// has, and a changed occurrence adds another.
int filas(db::ClsBaseDatos &s)
{
    return s.AbrirRecordset(QStringLiteral("SELECT COUNT(*) AS N FROM CalendarEvents"))
        .Entero(QStringLiteral("N"));
}

// The editor on a new event, shown and active, as a user typing in it has it.
bool abreNuevo(frmEditEvent &dlg)
{
    // NewEvent fills the boxes from the view's selection before the window appears. The result is
    // false if the window does not become active in time, and the focus checks would then mean
    // nothing.
    dlg.NewEvent();
    dlg.show();
    dlg.activateWindow();
    return QTest::qWaitForWindowActive(&dlg);
}

// A calendar over the provider on one engine's database, on 5 March 2026.
struct Calendario : prueba::CalendarioDePrueba
{
    // The base class does the work and this one fixes the view and the day. Callers check ok
    // before using the calendar.
    explicit Calendario(db::ClsBaseDatos &s)
        : CalendarioDePrueba(s, DayView, QDate(2026, 3, 5))
    {
    }
};

} // namespace

class TstFrmEditEvent : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and again before each of its data rows.
    void init()
    {
        // These globals outlive a test, so they are set again here; the saved event is later
        // expected to carry USR1 as its agenda.
        ModGlobal::AgendaActual = QStringLiteral("USR1");
        ModGlobal::UsuarioSesion = QStringLiteral("USR1");
        // Clears the link texts an earlier test may have left, which the editor could otherwise
        // show as its own.
        AdicionalKovo::InicializaAdic();
    }

    void nuevoEvento_data();
    void nuevoEvento();
    void editarEvento_data() { prueba::motores_data(); }
    void editarEvento();
    void ocurrenciaNoPisaLaSerie_data() { prueba::motores_data(); }
    void ocurrenciaNoPisaLaSerie();
    void fechasInvalidasYCancelar_data() { prueba::motores_data(); }
    void fechasInvalidasYCancelar();
    void marcoRelacionado_data() { prueba::motores_data(); }
    void marcoRelacionado();
    void listasDeHorasEnLaVentana();
    void maestroYRemarcacion();
    void okRechazado_data();
    void okRechazado();
    void horaQueElRelojSalta_data();
    void horaQueElRelojSalta();
    void baseQueRechaza_data();
    void baseQueRechaza();
    void relacionadosQueNoSeLeen_data();
    void relacionadosQueNoSeLeen();
    void fechasYHorasTecleadas_data();
    void fechasYHorasTecleadas();
    void recordatorioTecleado_data();
    void recordatorioTecleado();
    void sonidoSinTocar_data();
    void sonidoSinTocar();
};

// Crosses the database engines with two document numbers. The second has an apostrophe and a
// bracket, which would end a quoted SQL text if the value were joined into the statement.
void TstFrmEditEvent::nuevoEvento_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("numero");
    for (const QString &m : prueba::motores()) {
        QTest::addRow("%s", qPrintable(m)) << m << QStringLiteral("000100000001");
        QTest::addRow("%s apostrofo", qPrintable(m)) << m << QStringLiteral("1'); DROP --");
    }
}

// A new event typed in the editor reaches the storage with its subject,
// times, reminder, label, the first schedule of the store (the one the views
// show) and the four links as typed, never with the links
// left over from an event read before; an apostrophe is just a character.
void TstFrmEditEvent::nuevoEvento()
{
    QFETCH(QString, motor);
    QFETCH(QString, numero);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    auto &s = b.sesion();
    Calendario cal(s);
    QVERIFY(cal.ok);
    // The new event takes its times from this selection, so 09:00 to 10:00 is where the boxes
    // start; the last argument says it is not an all-day one.
    cal.control.ActiveView()->SetSelection(
        momento("2026-03-05T09:00:00"), momento("2026-03-05T10:00:00"), false);

    // Values of another event read earlier still in the hand-over texts.
    AdicionalKovo::gCuenta = QStringLiteral("VIEJA");
    AdicionalKovo::gIdComprobante = QStringLiteral("999");

    CalendarSchedules agendas;
    // Ids 7 and 9 differ from the list positions 0 and 1, so storing a position in place of the id
    // would show in the ScheduleID check.
    agendas.AddSchedule(7, QStringLiteral("Sala"));
    agendas.AddSchedule(9, QStringLiteral("Taller"));
    cal.control.SetSchedules(agendas);

    frmEditEvent dlg(&cal.control, nullptr, &s);
    dlg.NewEvent();
    QCOMPARE(hijo<QLineEdit>(dlg, "txtSubject")->text(), QStringLiteral("Nuevo evento"));
    QCOMPARE(hijo<QComboBox>(dlg, "cmbSchedule")->count(), 2);
    QCOMPARE(hijo<QComboBox>(dlg, "cmbSchedule")->currentText(), QStringLiteral("Sala"));
    // A timed event starts on entry 2, which is also the BusyStatus stored at the end; an all-day
    // event ends up with 0 instead.
    QCOMPARE(hijo<QComboBox>(dlg, "cmbShowTimeAs")->currentIndex(), 2);
    QVERIFY(!hijo<QComboBox>(dlg, "cmbReminder")->isEnabled());
    QCOMPARE(hijo<QLineEdit>(dlg, "TxtCli")->text(), QString());
    // The dots stand while no description has been looked up, which differs from the blank left by
    // a lookup that finds nothing.
    QCOMPARE(hijo<QLabel>(dlg, "LblDesCli")->text(), QStringLiteral("..."));
    // The swatch shows the colour of the label chosen, the first one too.
    auto *muestra = hijo<QLabel>(dlg, "ctrlColor");
    // Looks a label's colour up by its id, as the list's item data holds ids. An unknown id gives
    // an invalid colour.
    const auto colorDe = [&cal](int id) {
        for (const calendar::CalendarLabel &l : cal.control.Labels())
            if (l.LabelID == id)
                return l.Color;
        return QColor();
    };
    QCOMPARE(hijo<QComboBox>(dlg, "cmbLabel")->currentIndex(), 0);
    QCOMPARE(muestra->palette().color(QPalette::Window),
        colorDe(hijo<QComboBox>(dlg, "cmbLabel")->itemData(0).toInt()));

    teclea(dlg, "txtSubject", QStringLiteral("Visita 'técnica'"));
    // Only the end is changed, from 10:00 to 11:30, so the stored start must still be the
    // selection's 09:00.
    hijo<QComboBox>(dlg, "cmbEndTime")->setEditText(agenda::TextoHora(QTime(11, 30)));
    hijo<QCheckBox>(dlg, "chkReminder")->click();
    QVERIFY(hijo<QComboBox>(dlg, "cmbReminder")->isEnabled());
    hijo<QComboBox>(dlg, "cmbReminder")->setCurrentText(QStringLiteral("1 Hora"));
    auto *etiqueta = hijo<QComboBox>(dlg, "cmbLabel");
    // The entry is found by label id 3 rather than by position, because the order of the labels is
    // the control's business.
    etiqueta->setCurrentIndex(etiqueta->findData(3));
    QCOMPARE(muestra->palette().color(QPalette::Window), colorDe(3));
    teclea(dlg, "TxtMant", QStringLiteral("M-01"));
    teclea(dlg, "TxtCli", QStringLiteral("C0001"));
    teclea(dlg, "TxtTC", QStringLiteral("OT"));
    teclea(dlg, "TxtIdComprobante", numero);
    // click() works on a window that was not shown, so this test needs no active window.
    hijo<QPushButton>(dlg, "cmdOk")->click();
    QCOMPARE(dlg.result(), int(QDialog::Accepted));

    QCOMPARE(filas(s), 1);
    // The count above has shown a single row, so the query can do without a condition.
    const int id = s.AbrirRecordset(QStringLiteral("SELECT EventID FROM CalendarEvents"))
                       .Entero(QStringLiteral("EventID"));
    const auto e = cal.proveedor.ReadEvent(id);
    QVERIFY(e);
    QCOMPARE(e->Subject, QStringLiteral("Visita 'técnica'"));
    QCOMPARE(e->StartDateTime, momento("2026-03-05T09:00:00"));
    QCOMPARE(e->EndDateTime, momento("2026-03-05T11:30:00"));
    QVERIFY(e->IsReminder);
    QCOMPARE(e->ReminderMinutesBeforeStart, 60);
    // The editor supplies this sound because the reminder was switched on in the window; nothing
    // in the test chose it.
    QCOMPARE(e->RemainderSoundFile, agenda::ArchivoSonidoRecordatorio);
    QCOMPARE(e->LabelID, 3);
    QCOMPARE(e->ScheduleID, 7);
    QCOMPARE(e->BusyStatus, 2);
    // The links are compared trimmed so that blanks added by the column do not matter on one
    // engine or another.
    QCOMPARE(e->Mantenimiento.trimmed(), QStringLiteral("M-01"));
    QCOMPARE(e->Cuenta.trimmed(), QStringLiteral("C0001"));
    QCOMPARE(e->TC.trimmed(), QStringLiteral("OT"));
    QCOMPARE(e->IdComprobante.trimmed(), numero);
    QCOMPARE(e->NombreAgenda, QStringLiteral("USR1"));
    // With the apostrophe row this shows that the number went in as data and the table is still
    // there.
    QVERIFY(s.ExisteTabla(QStringLiteral("CalendarEvents")));
    // The calendar shows it after the reload.
    QCOMPARE(cal.control.Events().size(), 1);
}

// Opening an event shows its row's links trimmed; OK changes that row and
// no other, with the boxes as they stand.
void TstFrmEditEvent::editarEvento()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    auto &s = b.sesion();
    Calendario cal(s);
    QVERIFY(cal.ok);
    CalendarEvent e;
    e.Subject = QStringLiteral("Mantenimiento mensual");
    e.StartDateTime = momento("2026-03-05T14:00:00");
    e.EndDateTime = momento("2026-03-05T15:00:00");
    e.Cuenta = QStringLiteral("C0001");
    e.TC = QStringLiteral("OT");
    e.IdComprobante = QStringLiteral("000100000001");
    e.IsReminder = true;
    e.ReminderMinutesBeforeStart = 1;
    int id = 0;
    QVERIFY(cal.proveedor.CreateEvent(e, id));
    // A second event with the same links: an update that missed its EventID condition would change
    // this row as well.
    CalendarEvent otro = e;
    otro.Subject = QStringLiteral("Otro");
    int idOtro = 0;
    QVERIFY(cal.proveedor.CreateEvent(otro, idOtro));
    // The blanks are put in by SQL so that the row holds them for certain, whatever CreateEvent
    // does with the text.
    QVERIFY(s.Ejecutar(QStringLiteral("UPDATE CalendarEvents SET Cuenta = ' C0001 ' "
                                      "WHERE EventID = ?"),
        { id }));
    // Gives account C0001 a name, which the label next to the account box is expected to show.
    QVERIFY(s.Ejecutar(QStringLiteral("INSERT INTO MA_CUENTAS (Codigo, Descripcion, TipoVista) "
                                      "VALUES ('C0001', 'Cliente Uno', 'cl')")));

    frmEditEvent dlg(&cal.control, nullptr, &s);
    dlg.ModifyEvent(*cal.proveedor.ReadEvent(id));
    QCOMPARE(dlg.windowTitle(), QStringLiteral("Mantenimiento mensual - Event"));
    QCOMPARE(hijo<QLineEdit>(dlg, "TxtCli")->text(), QStringLiteral("C0001"));
    QCOMPARE(hijo<QLabel>(dlg, "LblDesCli")->text(), QStringLiteral("Cliente Uno"));
    QCOMPARE(hijo<QLineEdit>(dlg, "TxtTC")->text(), QStringLiteral("OT"));
    // One minute uses the singular text of the list, so the stored 1 must find "1 Minuto" and not
    // a plural form.
    QCOMPARE(hijo<QComboBox>(dlg, "cmbReminder")->currentText(), QStringLiteral("1 Minuto"));
    teclea(dlg, "txtSubject", QStringLiteral("Cambiado"));
    teclea(dlg, "TxtCli", QStringLiteral("C0002"));
    // Emptying a box is a change like the others: the stored number has to be cleared, not kept
    // from the row.
    teclea(dlg, "TxtIdComprobante", QString());
    hijo<QComboBox>(dlg, "cmbReminder")->setCurrentText(QStringLiteral("1 Hora"));
    hijo<QPushButton>(dlg, "cmdOk")->click();

    QCOMPARE(filas(s), 2);
    const auto r = cal.proveedor.ReadEvent(id);
    QCOMPARE(r->Subject, QStringLiteral("Cambiado"));
    QCOMPARE(r->Cuenta.trimmed(), QStringLiteral("C0002"));
    // The type box was left alone, so its value must go through the save unchanged while its
    // neighbours change.
    QCOMPARE(r->TC.trimmed(), QStringLiteral("OT"));
    QCOMPARE(r->IdComprobante.trimmed(), QString());
    QCOMPARE(r->ReminderMinutesBeforeStart, 60);
    QCOMPARE(r->StartDateTime, e.StartDateTime);
    QCOMPARE(r->EndDateTime, e.EndDateTime);
    const auto o = cal.proveedor.ReadEvent(idOtro);
    QCOMPARE(o->Subject, QStringLiteral("Otro"));
    QCOMPARE(o->Cuenta.trimmed(), QStringLiteral("C0001"));

    // An event whose row is gone opens with empty related boxes.
    AdicionalKovo::gCuenta = QStringLiteral("VIEJA");
    CalendarEvent sinFila = e;
    // No row has this id in a table with two events, so the links cannot be read and the stale
    // text set above must not take their place.
    sinFila.EventID = 4242;
    frmEditEvent otroDlg(&cal.control, nullptr, &s);
    otroDlg.ModifyEvent(sinFila);
    QCOMPARE(hijo<QLineEdit>(otroDlg, "TxtCli")->text(), QString());
    QCOMPARE(hijo<QLineEdit>(otroDlg, "TxtTC")->text(), QString());
    // Its descriptions were looked up: there are none.
    QCOMPARE(hijo<QLabel>(otroDlg, "LblDesCli")->text(), QString());
    QCOMPARE(hijo<QLabel>(otroDlg, "LblDescMant")->text(), QString());
}

// Changing one occurrence of a series stores a new exception; the series'
// master row keeps its subject and times.
void TstFrmEditEvent::ocurrenciaNoPisaLaSerie()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    auto &s = b.sesion();
    Calendario cal(s);
    QVERIFY(cal.ok);
    CalendarEvent maestro;
    maestro.Subject = QStringLiteral("Diario");
    maestro.StartDateTime = momento("2026-03-02T09:00:00");
    maestro.EndDateTime = momento("2026-03-02T10:00:00");
    CalendarRecurrencePattern p;
    p.PatternStartDate = QDate(2026, 3, 2);
    p.EventStartTime = QTime(9, 0);
    p.EventDuration = 60;
    // The series ends after ten occurrences, enough for the calendar to reach 5 March from its
    // start on the 2nd.
    p.setEndMethod(PatternEnd::AfterOccurrences);
    p.PatternEndAfterOccurrences = 10;
    int idMaestro = 0;
    QVERIFY(cal.control.StoreNewEvent(maestro, &p, &idMaestro));
    // The calendar builds the occurrences for the days it shows, so the day is chosen and the
    // events reloaded before looking for one.
    cal.control.ShowDay(QDate(2026, 3, 5));
    cal.control.Reload();
    std::optional<CalendarEvent> ocurrencia;
    // An occurrence has no row of its own and cannot be read by id, so it is picked from the
    // calendar's events by its state and date.
    for (const CalendarEvent &e : cal.control.Events()) {
        if (e.RecurrenceState == EventRecurrence::Occurrence
            && e.StartDateTime.date() == QDate(2026, 3, 5))
            ocurrencia = e;
    }
    QVERIFY(ocurrencia);
    // Read before the editor opens, to compare the master's times with those after the save.
    const auto antes = cal.proveedor.ReadEvent(idMaestro);

    frmEditEvent dlg(&cal.control, nullptr, &s);
    dlg.ModifyEvent(*ocurrencia);
    // The change of state happens on opening, before OK. This is what makes the save add a row
    // instead of updating the master.
    QCOMPARE(dlg.Evento().RecurrenceState, EventRecurrence::Exception);
    teclea(dlg, "txtSubject", QStringLiteral("Solo el jueves"));
    hijo<QPushButton>(dlg, "cmdOk")->click();

    const auto despues = cal.proveedor.ReadEvent(idMaestro);
    QCOMPARE(despues->Subject, QStringLiteral("Diario"));
    QCOMPARE(despues->StartDateTime, antes->StartDateTime);
    QCOMPARE(despues->EndDateTime, antes->EndDateTime);
    // The master and the new exception; the other occurrences still have no rows.
    QCOMPARE(filas(s), 2);
    auto rs = s.AbrirRecordset(
        QStringLiteral("SELECT Subject FROM CalendarEvents WHERE EventID <> ?"), { idMaestro });
    QCOMPARE(rs.Texto(QStringLiteral("Subject")), QStringLiteral("Solo el jueves"));
}

// A date box without a date keeps the window open, says why and stores
// nothing; Cancel stores nothing either.
void TstFrmEditEvent::fechasInvalidasYCancelar()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    auto &s = b.sesion();
    Calendario cal(s);
    QVERIFY(cal.ok);
    // Midnight to midnight with the last argument true is how the view describes a whole day
    // selected.
    cal.control.ActiveView()->SetSelection(
        momento("2026-03-05T00:00:00"), momento("2026-03-06T00:00:00"), true);

    prueba::AvisosGuionados avisos;
    frmEditEvent dlg(&cal.control, nullptr, &s);
    dlg.NewEvent();
    QVERIFY(hijo<QCheckBox>(dlg, "chkAllDayEvent")->isChecked());
    // An all-day event has no use for times, so the time lists are hidden; they still hold texts,
    // which matters further down.
    QVERIFY(hijo<QComboBox>(dlg, "cmbStartTime")->isHidden());
    // The selection ends on the 6th at midnight but the box shows the 5th, the last day the event
    // covers.
    QCOMPARE(
        hijo<QComboBox>(dlg, "cmbEndDate")->currentText(), agenda::TextoFecha(QDate(2026, 3, 5)));
    hijo<QComboBox>(dlg, "cmbEndDate")->setEditText(QStringLiteral("mañana"));
    hijo<QPushButton>(dlg, "cmdOk")->click();
    // Rejected is 0, the value a dialog has before it is answered, so this tells that OK did not
    // accept it, not that the window closed.
    QCOMPARE(dlg.result(), int(QDialog::Rejected));
    QVERIFY(!dlg.ValidateDates());
    QCOMPARE(filas(s), 0);
    // One message came from OK and one from the direct call to ValidateDates, which also tells the
    // user by itself.
    QCOMPARE(avisos.mostrados.size(), 2);
    QCOMPARE(avisos.mostrados.first().texto,
        QStringLiteral("La fecha de finalización «mañana» no es una fecha."));

    // A hidden time box holding no time refuses OK too, without failing.
    hijo<QComboBox>(dlg, "cmbEndDate")->setEditText(agenda::TextoFecha(QDate(2026, 3, 5)));
    hijo<QComboBox>(dlg, "cmbEndTime")->setEditText(QStringLiteral("xx"));
    // The time list is hidden here, yet its text is still checked, so the unreadable value must
    // lead to a message and not to a bad date.
    QVERIFY(!dlg.ValidateDates());
    QCOMPARE(avisos.mostrados.last().texto,
        QStringLiteral("La hora de finalización «xx» no es una hora."));
    // Puts a readable time back so that the steps below do not stop at this box again.
    hijo<QComboBox>(dlg, "cmbEndTime")->setEditText(agenda::TextoHora(QTime(0, 0)));

    // The recurrence editor cancelled, then the event editor: nothing stored.
    prueba::alAparecer<agenda::frmEditRecurrence>(
        [](agenda::frmEditRecurrence *v) { hijo<QPushButton>(*v, "btnCancel")->click(); });
    // The recurrence window runs inside this click, so the handler that presses its Cancel had to
    // be registered beforehand; otherwise the click would wait for a user.
    hijo<QPushButton>(dlg, "btnRecurrence")->click();
    // Cancelling the inner window must leave the event single, not as a half-made series.
    QCOMPARE(dlg.Evento().RecurrenceState, EventRecurrence::NotRecurring);
    hijo<QPushButton>(dlg, "cmdCancel")->click();
    QCOMPARE(filas(s), 0);

    // The same boxes accepted: an all-day day ends at the next midnight.
    frmEditEvent otro(&cal.control, nullptr, &s);
    otro.NewEvent();
    hijo<QPushButton>(otro, "cmdOk")->click();
    QCOMPARE(filas(s), 1);
    const auto rs = s.AbrirRecordset(QStringLiteral("SELECT EventID FROM CalendarEvents"));
    const auto e = cal.proveedor.ReadEvent(rs.Entero(QStringLiteral("EventID")));
    QVERIFY(e->IsAllDayEvent);
    QCOMPARE(e->StartDateTime, momento("2026-03-05T00:00:00"));
    // The box showed the 5th as the last day, and saving adds one day to give the exclusive end at
    // midnight on the 6th.
    QCOMPARE(e->EndDateTime, momento("2026-03-06T00:00:00"));
    // Whole days are stored with status 0, unlike the 2 of a timed event.
    QCOMPARE(e->BusyStatus, 0);
}

// Enter walks maintenance, account, type, number; F5 fills a box from the
// lookup, trimmed, and refreshes its description; the type has none and the
// number no lookup at all.
void TstFrmEditEvent::marcoRelacionado()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    auto &s = b.sesion();
    Calendario cal(s);
    QVERIFY(cal.ok);
    QVERIFY(s.Ejecutar(QStringLiteral("INSERT INTO MA_CUENTAS (Codigo, Descripcion, TipoVista) "
                                      "VALUES ('C0001', 'Cliente Uno', 'cl')")));

    frmEditEvent dlg(&cal.control, nullptr, &s);
    QStringList consultas;
    // Takes the place of the lookup window: it notes the SQL it was asked to run and answers with
    // blanks on both sides, so the trimming can be seen.
    dlg.Consulta = [&consultas](const QString &sql) {
        consultas << sql;
        return QStringLiteral(" C0001 ");
    };
    dlg.NewEvent();
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    dlg.activateWindow();

    auto *mant = hijo<QLineEdit>(dlg, "TxtMant");
    auto *cli = hijo<QLineEdit>(dlg, "TxtCli");
    auto *tc = hijo<QLineEdit>(dlg, "TxtTC");
    auto *numero = hijo<QLineEdit>(dlg, "TxtIdComprobante");
    // The limits cut what is put in a box as well as what is typed, which the type's F5 check
    // below relies on.
    QCOMPARE(mant->maxLength(), 25);
    QCOMPARE(cli->maxLength(), 15);
    QCOMPARE(tc->maxLength(), 4);
    QCOMPARE(numero->maxLength(), 13);

    // Focus can be checked because the window was activated; in an inactive window hasFocus()
    // stays false.
    mant->setFocus();
    QTest::keyClick(mant, Qt::Key_Return);
    QVERIFY(cli->hasFocus());
    QTest::keyClick(cli, Qt::Key_Return);
    QVERIFY(tc->hasFocus());
    QTest::keyClick(tc, Qt::Key_Return);
    QVERIFY(numero->hasFocus());
    // The number is the last box of the walk, so Enter must stop here. In a dialog an unhandled
    // Enter would press the default button.
    QTest::keyClick(numero, Qt::Key_Return);
    QVERIFY(numero->hasFocus());
    QVERIFY(dlg.isVisible()); // Enter in the number does not press OK

    QTest::keyClick(cli, Qt::Key_F5);
    // The answer had a blank on each side; the box holds the bare code, with which the description
    // is then found.
    QCOMPARE(cli->text(), QStringLiteral("C0001"));
    QCOMPARE(hijo<QLabel>(dlg, "LblDesCli")->text(), QStringLiteral("Cliente Uno"));
    QTest::keyClick(tc, Qt::Key_F5);
    // The answer is trimmed to C0001 and then cut to the box's four characters. Cutting first
    // would have kept the leading blank and lost another digit.
    QCOMPARE(tc->text(), QStringLiteral("C000"));
    QTest::keyClick(numero, Qt::Key_F5);
    QCOMPARE(numero->text(), QString());
    // Three F5 presses but two queries, the account's and the type's: the number has no lookup and
    // its box stays blank.
    QCOMPARE(consultas.size(), 2);
    QVERIFY(consultas.at(0).contains(QLatin1String("ma_cuentas")));

    // Every lookup text runs on the engine.
    for (const QString &sql :
        { agenda::Relacionado::SqlCuentas, agenda::Relacionado::SqlTiposComprobante }) {
        // Failures are gathered in the connection's error list, so it is emptied before the query;
        // an old error would otherwise be blamed on this one.
        s.Conexion().Errors.Clear();
        s.AbrirRecordset(sql);
        QVERIFY2(s.Conexion().Errors.isEmpty(), qPrintable(sql));
    }
    dlg.reject();
}

// Picking an end time leaves its bare time; leaving the start time refills
// the end list (48 items however often) without touching the end text.
void TstFrmEditEvent::listasDeHorasEnLaVentana()
{
    // Neither a provider nor a database is given: the lists depend on the control's selection
    // alone.
    CalendarControl control;
    control.ActiveView()->SetSelection(
        momento("2026-03-05T10:30:00"), momento("2026-03-05T11:00:00"), false);
    frmEditEvent dlg(&control);
    dlg.NewEvent();
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    dlg.activateWindow();

    auto *inicio = hijo<QComboBox>(dlg, "cmbStartTime");
    auto *fin = hijo<QComboBox>(dlg, "cmbEndTime");
    // Half hours from 00:30 to 23:30 make 47; midnight is not offered as a start and has to be
    // typed.
    QCOMPARE(inicio->count(), 47);
    // The end list runs a full day of half hours counted from the start, so it has 48 entries
    // wherever the start lies.
    QCOMPARE(fin->count(), 48);
    QCOMPARE(hijo<QComboBox>(dlg, "cmbReminder")->count(), 17);
    QCOMPARE(hijo<QComboBox>(dlg, "cmbReminder")->currentText(), QStringLiteral("15 minutos"));

    // The index is cleared and the signal sent by hand, as if the user had picked entry 2.
    // Counting from 10:30, entry 2 is 11:30, and the duration in its list text must not stay in
    // the box.
    fin->setCurrentIndex(-1);
    QVERIFY(QMetaObject::invokeMethod(fin, "activated", Q_ARG(int, 2)));
    QCOMPARE(fin->currentText(), agenda::TextoHora(QTime(11, 30)));

    for (int h : { 8, 9, 14 }) {
        // The end list is refilled when the start box loses the focus, so the box has to have it
        // before the new time is written.
        inicio->setFocus();
        inicio->setEditText(agenda::TextoHora(QTime(h, 0)));
        hijo<QLineEdit>(dlg, "txtSubject")->setFocus();
        // Still 48 after three rounds: the old entries are removed before the new ones go in.
        QCOMPARE(fin->count(), 48);
        // Entry 2 is two half hours after the start, so for 08:00 it must read 09:00 with one
        // hour.
        QCOMPARE(
            fin->itemText(2), agenda::TextoHora(QTime(h + 1, 0)) + QStringLiteral(" (1 hour)"));
        // The end text stays at 11:30 even when the start moves to 14:00; an end before the start
        // is left for OK to refuse.
        QCOMPARE(fin->currentText(), agenda::TextoHora(QTime(11, 30)));
    }
    inicio->setFocus();
    inicio->setEditText(QStringLiteral("nada"));
    hijo<QLineEdit>(dlg, "txtSubject")->setFocus();
    // No end can be counted from a start that is not a time, so the list is emptied instead of
    // keeping the entries of the last good start.
    QCOMPARE(fin->count(), 0);
    dlg.reject();
}

// A master's start and end are its pattern's: the editor hides them; the
// markup frame opens with "Mas >>" and closes again.
void TstFrmEditEvent::maestroYRemarcacion()
{
    CalendarControl control;
    CalendarEvent e;
    e.Subject = QStringLiteral("Serie");
    e.RecurrenceState = EventRecurrence::Master;
    // The master covers the whole run of the series, years apart, which would make no sense as the
    // times of one event.
    e.StartDateTime = momento("2026-01-01T00:00:00");
    e.EndDateTime = momento("2030-01-01T00:00:00");
    // The markup text travels as a custom property of the event and is expected in the frame's
    // text box below.
    e.CustomProperties.set(agenda::PropiedadRemarcacion, QStringLiteral("marca"));
    prueba::BaseDePrueba b(QStringLiteral("sqlite"));
    REQUIERE_BASE(b);
    // The editor reads the event's links from the calendar's table.
    QVERIFY(esquema::ActualizaEsquema(b.sesion()));
    frmEditEvent dlg(&control, nullptr, &b.sesion());
    dlg.ModifyEvent(e);
    // The window is not shown, so isVisible() would be false for every widget; isHidden() tells
    // those that were hidden explicitly.
    for (const char *nombre : { "cmbStartDate", "cmbStartTime", "cmbEndDate", "cmbEndTime",
             "chkAllDayEvent", "lblStartTime", "lblEndTime" })
        QVERIFY2(hijo<QWidget>(dlg, nombre)->isHidden(), nombre);
    // Boxes that are hidden because the pattern decides the times must not stop the user from
    // pressing OK.
    QVERIFY(dlg.ValidateDates());

    auto *mas = hijo<QPushButton>(dlg, "btnMore");
    auto *marco = hijo<QWidget>(dlg, "fraMarkup");
    QVERIFY(marco->isHidden());
    mas->click();
    QVERIFY(!marco->isHidden());
    QCOMPARE(mas->text(), QStringLiteral("<< Mas"));
    QCOMPARE(hijo<QPlainTextEdit>(dlg, "txtMarkupText")->toPlainText(), QStringLiteral("marca"));
    mas->click();
    QVERIFY(marco->isHidden());
    QCOMPARE(mas->text(), QStringLiteral("Mas >>"));
    // One editor is open at this point. The counter is shared by the whole program, so an earlier
    // editor that failed to give its turn back would make it higher.
    QCOMPARE(agenda::ModalFormsRunningCounter, 1);
}

// The columns name the box to change, the text to put in it and a piece of the expected message; a
// blank message means that OK accepts.
void TstFrmEditEvent::okRechazado_data()
{
    QTest::addColumn<QString>("caja");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("aviso"); // empty: accepted
    // One character over the limit of 255; the accepted row takes 255 of the same text to pin the
    // limit from both sides.
    const QString largo(256, QLatin1Char('x'));
    QTest::newRow("fin antes del inicio")
        << "cmbEndTime" << agenda::TextoHora(QTime(8, 0)) << "anterior a su inicio";
    // An event may end at the moment it starts: only an end before the start is refused.
    QTest::newRow("fin en el inicio") << "cmbEndTime" << agenda::TextoHora(QTime(9, 0)) << "";
    QTest::newRow("fin el dia anterior")
        << "cmbEndDate" << agenda::TextoFecha(QDate(2026, 3, 4)) << "anterior a su inicio";
    QTest::newRow("asunto largo") << "txtSubject" << largo << "más de 255";
    QTest::newRow("asunto justo") << "txtSubject" << largo.left(255) << "";
    QTest::newRow("ubicacion larga") << "txtLocation" << largo << "más de 255";
    // The columns count characters: an emoji is one, two halves in a QString.
    QString emoji;
    for (int i = 0; i < 256; ++i)
        emoji += QString::fromUcs4(U"\U0001F600");
    // 255 emoji take 510 units in a QString, so a check on size() would refuse a text that fits
    // its column.
    QTest::newRow("asunto de 255 emoji") << "txtSubject" << emoji.left(510) << "";
    // The message has to count characters as the column does: 256, not the 512 units of the
    // QString.
    QTest::newRow("asunto de 256 emoji") << "txtSubject" << emoji << "(tiene 256)";
    QTest::newRow("recordatorio tecleado") << "cmbReminder"
                                           << "45"
                                           << "";
    QTest::newRow("recordatorio sin tiempo") << "cmbReminder"
                                             << "pronto"
                                             << "no es un tiempo";
    // Neither rounded to 2 minutes nor read as its first number.
    QTest::newRow("recordatorio de minuto y medio") << "cmbReminder"
                                                    << "1.5 minutos"
                                                    << "no es un tiempo";
    QTest::newRow("recordatorio en horas y minutos") << "cmbReminder"
                                                     << "2:30"
                                                     << "no es un tiempo";
}

// OK refuses, with a message and the box focused, an event that ends before
// it starts (it would show on no day), a text longer than its column and a
// reminder that is no time; the window stays open and nothing is stored.
void TstFrmEditEvent::okRechazado()
{
    QFETCH(QString, caja);
    QFETCH(QString, texto);
    QFETCH(QString, aviso);
    prueba::BaseDePrueba b(QStringLiteral("sqlite"));
    REQUIERE_BASE(b);
    auto &s = b.sesion();
    Calendario cal(s);
    QVERIFY(cal.ok);
    cal.control.ActiveView()->SetSelection(
        momento("2026-03-05T09:00:00"), momento("2026-03-05T10:00:00"), false);
    prueba::AvisosGuionados avisos;
    frmEditEvent dlg(&cal.control, nullptr, &s);
    dlg.NewEvent();
    dlg.show();
    QVERIFY(QTest::qWaitForWindowActive(&dlg));
    // Switched on in each row because the reminder list is disabled without it; the rows about
    // other boxes simply save the default reminder.
    hijo<QCheckBox>(dlg, "chkReminder")->click();
    QWidget *w = hijo<QWidget>(dlg, qPrintable(caja));
    // An editable combo box takes its text through setEditText; the other boxes named in the rows
    // are line edits.
    if (auto *combo = qobject_cast<QComboBox *>(w))
        combo->setEditText(texto);
    else
        qobject_cast<QLineEdit *>(w)->setText(texto);
    // A mouse click acts like a user's and may move the focus to the button, so the later check
    // shows that the editor brought it back to the box.
    QTest::mouseClick(hijo<QPushButton>(dlg, "cmdOk"), Qt::LeftButton);
    if (aviso.isEmpty()) {
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(filas(s), 1);
        QVERIFY(avisos.mostrados.isEmpty());
        // A bare number counts as minutes, so the typed 45 is stored as 45 although it names no
        // unit.
        if (caja == QLatin1String("cmbReminder"))
            QCOMPARE(s.AbrirRecordset(QStringLiteral("SELECT ReminderMinutesBeforeStart AS N "
                                                     "FROM CalendarEvents"))
                         .Entero(QStringLiteral("N")),
                45);
        return;
    }
    QVERIFY(dlg.isVisible());
    // 0 is also the value of a rejected dialog; together with the window still being visible it
    // means the question is unanswered.
    QCOMPARE(dlg.result(), 0);
    QCOMPARE(filas(s), 0);
    QCOMPARE(avisos.mostrados.size(), 1);
    QVERIFY2(
        avisos.mostrados.first().texto.contains(aviso), qPrintable(avisos.mostrados.first().texto));
    // An end before the start sends the user to the end date.
    QWidget *foco
        = aviso.contains(QStringLiteral("anterior")) ? hijo<QWidget>(dlg, "cmbEndDate") : w;
    // An editable combo box passes the focus to the line edit inside it, so either the box or one
    // of its children may have it.
    QVERIFY(foco->hasFocus() || foco->isAncestorOf(QApplication::focusWidget()));
    dlg.reject();
}

void TstFrmEditEvent::horaQueElRelojSalta_data()
{
    QTest::addColumn<QString>("caja");
    QTest::newRow("inicio") << "cmbStartTime";
    QTest::newRow("finalización") << "cmbEndTime";
}

// On the day the clocks go forward in Madrid (29 March 2026, 02:00 becomes
// 03:00) OK refuses a start or end at 02:30, a time that day does not have:
// the message says why and the box takes the focus; nothing is stored.
void TstFrmEditEvent::horaQueElRelojSalta()
{
    QFETCH(QString, caja);
    // Declared first so that the zone is in force before the dates below are built; QDateTime
    // works out local times with the zone in use.
    const prueba::ZonaHoraria madrid("Europe/Madrid");
    prueba::BaseDePrueba b(QStringLiteral("sqlite"));
    REQUIERE_BASE(b);
    auto &s = b.sesion();
    Calendario cal(s);
    QVERIFY(cal.ok);
    cal.control.ShowDay(QDate(2026, 3, 29));
    // From 01:00 to 04:00, so 02:30 lies between them. Used as start or as end it keeps the order
    // right, and the missing hour is the sole ground for refusing.
    cal.control.ActiveView()->SetSelection(QDateTime(QDate(2026, 3, 29), QTime(1, 0)),
        QDateTime(QDate(2026, 3, 29), QTime(4, 0)), false);
    prueba::AvisosGuionados avisos;
    frmEditEvent dlg(&cal.control, nullptr, &s);
    dlg.NewEvent();
    dlg.show();
    QVERIFY(QTest::qWaitForWindowActive(&dlg));
    auto *hora = hijo<QComboBox>(dlg, qPrintable(caja));
    hora->setEditText(agenda::TextoHora(QTime(2, 30)));
    // 02:30 is a good time in itself; it can be refused only together with the date, so the check
    // has to join the two.
    QTest::mouseClick(hijo<QPushButton>(dlg, "cmdOk"), Qt::LeftButton);
    QVERIFY(dlg.isVisible());
    QCOMPARE(filas(s), 0);
    QCOMPARE(avisos.mostrados.size(), 1);
    QVERIFY2(avisos.mostrados.first().texto.contains(QStringLiteral("no existe ese día")),
        qPrintable(avisos.mostrados.first().texto));
    QVERIFY(hora->hasFocus() || hora->isAncestorOf(QApplication::focusWidget()));
    dlg.reject();
}

// Two ways for a write to fail on each engine: a database that accepts no writes, and a lock held
// by a second connection.
void TstFrmEditEvent::baseQueRechaza_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<bool>("bloqueo");
    for (const QString &m : prueba::motores()) {
        QTest::addRow("%s solo lectura", qPrintable(m)) << m << false;
        QTest::addRow("%s bloqueo de otro puesto", qPrintable(m)) << m << true;
    }
}

// A write the database refuses (a read-only file, a read-only server
// session, a lock another workstation holds past the wait) is told and the
// editor stays open with what was typed.
void TstFrmEditEvent::baseQueRechaza()
{
    QFETCH(QString, motor);
    QFETCH(bool, bloqueo);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    auto &s = b.sesion();
    // The tables are brought up to date while writing is still possible; after the next step the
    // schema could no longer be changed.
    QVERIFY(esquema::ActualizaEsquema(s));
    if (!bloqueo)
        QVERIFY(prueba::hazSoloLectura(b));
    Calendario cal(s);
    QVERIFY(cal.ok);
    std::unique_ptr<db::ClsBaseDatos> otroPuesto;
    if (bloqueo) {
        // The other workstation's open transaction holds the events table;
        // this one waits a second, not the thirty of a workstation.
        otroPuesto = b.otraConexion();
        QVERIFY(otroPuesto && otroPuesto->Conectado());
        QVERIFY(otroPuesto->IniciarTransaccion());
        // On PostgreSQL this lock stops other sessions from writing but lets them read, so the
        // editor can still open. On the other engines an insert left in an open transaction does
        // the holding.
        QVERIFY(otroPuesto->Ejecutar(s.motor() == db::Motor::PostgreSQL
                ? QStringLiteral("LOCK TABLE CalendarEvents IN EXCLUSIVE MODE")
                : QStringLiteral("INSERT INTO CalendarEvents (Subject) VALUES ('otro puesto')")));
        // Has to come before the save, which waits for the lock; the refusal then arrives after
        // about a second.
        s.Conexion().setCommandTimeout(1);
    }
    cal.control.ActiveView()->SetSelection(
        momento("2026-03-05T09:00:00"), momento("2026-03-05T10:00:00"), false);
    prueba::AvisosGuionados avisos;
    frmEditEvent dlg(&cal.control, nullptr, &s);
    dlg.NewEvent();
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    teclea(dlg, "txtSubject", QStringLiteral("Visita al cliente"));
    teclea(dlg, "TxtCli", QStringLiteral("C0001"));
    QTest::mouseClick(hijo<QPushButton>(dlg, "cmdOk"), Qt::LeftButton);
    QVERIFY(dlg.isVisible());
    QCOMPARE(dlg.result(), 0);
    // One failure gives one message, not one from the storage and another from the editor.
    QCOMPARE(avisos.mostrados.size(), 1);
    // Only the beginning is compared, as what follows may differ between engines and kinds of
    // failure.
    QVERIFY(
        avisos.mostrados.first().texto.startsWith(QStringLiteral("No se pudo guardar el evento.")));
    // A failed save must not leave its transaction open, or later work on this connection would go
    // on inside it.
    QVERIFY(!s.EnTransaccion());
    QCOMPARE(hijo<QLineEdit>(dlg, "txtSubject")->text(), QStringLiteral("Visita al cliente"));
    QCOMPARE(hijo<QLineEdit>(dlg, "TxtCli")->text(), QStringLiteral("C0001"));
    QVERIFY(QDir().mkpath(QStringLiteral(TARVISOL_CAPTURAS)));
    // The picture is named after the data row, with blanks turned into underscores, so the rows do
    // not overwrite each other's file.
    QVERIFY(dlg.grab().save(
        QStringLiteral(TARVISOL_CAPTURAS "/frmEditEvent_rechazado_%1.png")
            .arg(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_'))));
    dlg.reject();
    // The other connection undoes its insert before the count; until then the table may still be
    // held and its row is not settled.
    if (otroPuesto)
        QVERIFY(otroPuesto->DeshacerTransaccion());
    QCOMPARE(filas(s), 0);
}

// Each engine is tried with the three answers of the error dialog. The answer travels as an int
// because it is queued as one.
void TstFrmEditEvent::relacionadosQueNoSeLeen_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<int>("respuesta");
    for (const QString &m : prueba::motores()) {
        QTest::addRow("%s reintentar", qPrintable(m)) << m << int(vb::vbRetry);
        QTest::addRow("%s ignorar", qPrintable(m)) << m << int(vb::vbIgnore);
        QTest::addRow("%s abortar", qPrintable(m)) << m << int(vb::vbAbort);
    }
}

// The editor's read of the event's links fails: the error dialog tells it.
// Retry reads them again; Ignore opens the editor with the links the calendar
// read, locked, and OK keeps them; Abort closes it and stores nothing. Never
// are the links stored empty over the event's.
void TstFrmEditEvent::relacionadosQueNoSeLeen()
{
    QFETCH(QString, motor);
    QFETCH(int, respuesta);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    auto &s = b.sesion();
    Calendario cal(s);
    QVERIFY(cal.ok);
    CalendarEvent e;
    e.Subject = QStringLiteral("Visita");
    e.StartDateTime = momento("2026-03-05T10:00:00");
    e.EndDateTime = momento("2026-03-05T11:00:00");
    e.Cuenta = QStringLiteral("C0001");
    e.Mantenimiento = QStringLiteral("EQ1");
    e.TC = QStringLiteral("OT");
    e.IdComprobante = QStringLiteral("000100000001X");
    int id = 0;
    QVERIFY(cal.control.StoreNewEvent(e, nullptr, &id));
    // Read before the failure is set up, so this event already carries the links that Ignore falls
    // back on.
    const auto leido = cal.proveedor.ReadEvent(id);
    QVERIFY(leido);

    prueba::AvisosGuionados avisos;
    // The answer is queued before the editor opens, since the dialog appears in the middle of
    // ModifyEvent.
    avisos.respuestas << respuesta;
    // Clears the hand-over texts again, so that links shown later cannot be left over from storing
    // the event.
    AdicionalKovo::InicializaAdic();
    frmEditEvent dlg(&cal.control, nullptr, &s);
    // Makes the statement that matches the pattern fail. In the Retry row the repeated read has to
    // get through while this is still in place.
    prueba::FallaDeSentencia falla(
        QRegularExpression(QStringLiteral("^select \\* from CalendarEvents where EventID")));
    dlg.ModifyEvent(*leido);
    // Ended before OK, so that the save and the reads after it run undisturbed and the outcome
    // depends on the answer alone.
    falla.Fin();
    QVERIFY(!avisos.mostrados.isEmpty());
    // The low four bits of a message box style hold the set of buttons; the mask drops the icon
    // and default-button bits above them.
    QCOMPARE(avisos.mostrados.first().botones & 0xF, int(vb::vbAbortRetryIgnore));

    auto *cli = hijo<QLineEdit>(dlg, "TxtCli");
    auto *numero = hijo<QLineEdit>(dlg, "TxtIdComprobante");
    QCOMPARE(dlg.Abandonado(), respuesta == vb::vbAbort);
    if (respuesta != vb::vbAbort) {
        QCOMPARE(cli->text(), QStringLiteral("C0001"));
        QCOMPARE(numero->text(), QStringLiteral("000100000001X"));
        // After Ignore the boxes show links the editor could not confirm, so they are locked;
        // after Retry they were read and can be edited.
        QCOMPARE(cli->isEnabled(), respuesta == vb::vbRetry);
    }
    hijo<QLineEdit>(dlg, "txtSubject")->setText(QStringLiteral("Cambiada"));
    // OK is pressed in the Abort row too: an abandoned editor has to stay rejected and write
    // nothing even then.
    QTest::mouseClick(hijo<QPushButton>(dlg, "cmdOk"), Qt::LeftButton);
    QCOMPARE(dlg.result(), respuesta == vb::vbAbort ? int(QDialog::Rejected)
                                                    : int(QDialog::Accepted));

    const auto guardado = cal.proveedor.ReadEvent(id);
    QVERIFY(guardado);
    QCOMPARE(guardado->Subject,
        respuesta == vb::vbAbort ? QStringLiteral("Visita") : QStringLiteral("Cambiada"));
    // The links are expected whole after all three answers, while the subject changes in two of
    // them. A save with blank links would show here.
    QCOMPARE(guardado->Cuenta, QStringLiteral("C0001"));
    QCOMPARE(guardado->Mantenimiento, QStringLiteral("EQ1"));
    QCOMPARE(guardado->TC, QStringLiteral("OT"));
    QCOMPARE(guardado->IdComprobante, QStringLiteral("000100000001X"));
}

// Rows with valid times are accepted and compared with the stored event; those with null times are
// refused and compared by their message.
void TstFrmEditEvent::fechasYHorasTecleadas_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("formaHora"); // the workstation's time form
    QTest::addColumn<QString>("caja");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QDateTime>("inicio"); // invalid: refused
    QTest::addColumn<QDateTime>("fin");
    QTest::addColumn<QString>("mensaje");
    const QString h24 = QStringLiteral("HH:mm:ss");
    const QString h12 = QStringLiteral("h:mm:ss AP");
    const QDateTime nueve = momento("2026-03-05T09:00:00");
    const QDateTime diez = momento("2026-03-05T10:00:00");
    const QString antes = QStringLiteral("La finalización del evento es anterior a su inicio.");
    for (const QString &m : prueba::motores()) {
        // Starts a row with the engine filled in and returns it, so that each case streams the
        // other columns in the order they were added.
        const auto fila = [&m](const char *nombre) -> QTestData & {
            return QTest::addRow("%s, %s", nombre, qPrintable(m)) << m;
        };
        // Not 00:30, the first start time the list offers.
        fila("medianoche tecleada como 0")
            << h24 << "cmbStartTime"
            << "0" << momento("2026-03-05T00:00:00") << diez << "";
        // 11:45 is not on a half hour, so it cannot come from the list and has to be taken from
        // the text.
        fila("fin a las 11:45") << h24 << "cmbEndTime"
                                << "11:45" << nueve << momento("2026-03-05T11:45:00") << "";
        // Only the date moves; the end keeps its 10:00, which gives 10:00 on the 6th.
        fila("fin al dia siguiente") << h24 << "cmbEndDate"
                                     << "06/03/2026" << nueve << momento("2026-03-06T10:00:00")
                                     << "";
        // A date in a time box is no time: not the start at midnight.
        fila("fecha en la hora de inicio")
            << h24 << "cmbStartTime"
            << "06/03/2026" << QDateTime() << QDateTime()
            << "La hora de inicio «06/03/2026» no es una hora.";
        fila("hora en la fecha de inicio")
            << h24 << "cmbStartDate"
            << "9:30" << QDateTime() << QDateTime()
            << "La fecha de inicio «9:30» no es una fecha.";
        fila("palabra en la fecha de fin")
            << h24 << "cmbEndDate"
            << "pronto" << QDateTime() << QDateTime()
            << "La fecha de finalización «pronto» no es una fecha.";
        fila("hora de fin en blanco") << h24 << "cmbEndTime"
                                      << "" << QDateTime() << QDateTime()
                                      << "La hora de finalización «» no es una hora.";
        // On a 12-hour workstation 2:30 is the small hours, not 2:30 PM: the
        // end then comes before the start.
        fila("2:30 en doce horas") << h12 << "cmbEndTime"
                                   << "2:30" << QDateTime() << QDateTime() << antes;
        // With the marker the same digits mean 14:30, after the start at 09:00, so this row is
        // accepted.
        fila("2:30 PM en doce horas")
            << h12 << "cmbEndTime"
            << "2:30 PM" << nueve << momento("2026-03-05T14:30:00") << "";
    }
}

// A date or time typed key by key in the editor's four lists is read as
// typed, on a 24-hour and a 12-hour workstation: a time list takes a time,
// a date list a date, no completion puts another time in its place; what is
// neither is told in Spanish, the caret back in its box and nothing stored.
void TstFrmEditEvent::fechasYHorasTecleadas()
{
    QFETCH(QString, motor);
    QFETCH(QString, formaHora);
    QFETCH(QString, caja);
    QFETCH(QString, texto);
    QFETCH(QDateTime, inicio);
    QFETCH(QDateTime, fin);
    QFETCH(QString, mensaje);
    // Fixes the order of day and month: 06/03/2026 has to mean 6 March and not 3 June, whatever
    // the machine's settings.
    const prueba::FechaCortaDePrueba corta(QStringLiteral("dd/MM/yyyy"));
    const QString formaAntes = ModGlobal::Regional().FormatoHora;
    // The time form is a global. The guard restores it on the way out, also when a failed
    // comparison returns from the middle of the test.
    const auto restaura = qScopeGuard([&] { ModGlobal::Regional().FormatoHora = formaAntes; });
    // Set before the editor is built, because the texts of its time lists are made in this form.
    ModGlobal::Regional().FormatoHora = formaHora;
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    auto &s = b.sesion();
    Calendario cal(s);
    QVERIFY(cal.ok);
    cal.control.ActiveView()->SetSelection(
        momento("2026-03-05T09:00:00"), momento("2026-03-05T10:00:00"), false);
    prueba::AvisosGuionados avisos;
    frmEditEvent dlg(&cal.control, nullptr, &s);
    QVERIFY(abreNuevo(dlg));
    auto *lista = hijo<QComboBox>(dlg, qPrintable(caja));
    // Written key by key, since completion acts on single keys: after the first digit the list
    // could offer an entry and leave that in the box.
    prueba::Escribe(lista, texto, prueba::Tecleo::Teclas);
    // Checked before OK, so that a text replaced while typing is told apart from one misread when
    // saving.
    QCOMPARE(lista->currentText(), texto);
    QTest::mouseClick(hijo<QPushButton>(dlg, "cmdOk"), Qt::LeftButton);
    if (!mensaje.isEmpty()) {
        QVERIFY(dlg.isVisible());
        QCOMPARE(filas(s), 0);
        QCOMPARE(avisos.mostrados.size(), 1);
        QCOMPARE(avisos.mostrados.first().texto, mensaje);
        // An end before the start sends the user to the end date.
        QWidget *foco = mensaje.contains(QStringLiteral("anterior a su inicio"))
            ? hijo<QWidget>(dlg, "cmbEndDate")
            : lista;
        QVERIFY(foco->isAncestorOf(QApplication::focusWidget()) || foco->hasFocus());
        // The refused text stays in the box for the user to correct; it is not replaced by the
        // last good value.
        QCOMPARE(lista->currentText(), texto);
        dlg.reject();
        return;
    }
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QVERIFY(avisos.mostrados.isEmpty());
    QCOMPARE(filas(s), 1);
    // The one row is read back through the provider, so the dates compared are those a later
    // opening would get.
    const auto e = cal.proveedor.ReadEvent(
        s.AbrirRecordset(QStringLiteral("SELECT EventID FROM CalendarEvents"))
            .Entero(QStringLiteral("EventID")));
    QVERIFY(e);
    QCOMPARE(e->StartDateTime, inicio);
    QCOMPARE(e->EndDateTime, fin);
}

void TstFrmEditEvent::recordatorioTecleado_data()
{
    QTest::addColumn<QString>("decimal"); // the workstation's decimal symbol
    QTest::addColumn<int>("forma"); // prueba::Tecleo
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("minutos"); // -1: refused
    // Crosses typing and pasting with the decimal comma and point, because completion works on
    // keys while a pasted text arrives whole.
    for (const prueba::Tecleo forma : { prueba::Tecleo::Teclas, prueba::Tecleo::Pegado }) {
        for (const char *d : { ",", "." }) {
            const auto fila = [d, forma](const char *nombre) -> QTestData & {
                return QTest::addRow("%s, decimal «%s», %s", nombre, d, prueba::NombreTecleo(forma))
                    << QString::fromLatin1(d) << int(forma);
            };
            fila("45 minutos") << "45" << 45;
            // The list's "2 Horas" and "10 minutos" begin with these.
            fila("dos, no dos horas") << "2" << 2;
            fila("uno, no diez") << "1 minuto" << 1;
            // 1.5 hours times 60 is 90. The comma has to be understood on a workstation whose
            // decimal symbol is the point as well.
            fila("hora y media con coma") << "1,5 h" << 90;
            // Three days of 1440 minutes each make 4320.
            fila("tres dias") << "3 dias" << 4320;
            // Number parsers commonly read this as 100000; as a reminder it has to be refused, not
            // stored as that many minutes.
            fila("exponente") << "1e5" << -1;
            // A good number does not save an unknown unit: the 5 must not be taken alone as
            // minutes.
            fila("unidad desconocida") << "5 xyz" << -1;
        }
    }
}

// A reminder typed or pasted in the editor's list is stored as that many
// minutes, on a workstation of decimal comma or point; a text that does not
// read whole is refused in Spanish with the caret back in the list.
void TstFrmEditEvent::recordatorioTecleado()
{
    QFETCH(QString, decimal);
    QFETCH(int, forma);
    QFETCH(QString, texto);
    QFETCH(int, minutos);
    // The decimal symbol is set before the editor is built and before the text is read.
    prueba::SimbolosDePrueba simbolos(decimal);
    // Keeps the created events in a list, so no database is needed. It is declared before the
    // control, which holds a pointer to it, and so is destroyed after it.
    prueba::ProveedorFalso proveedor;
    CalendarControl control;
    control.SetDataProvider(&proveedor);
    control.ActiveView()->SetSelection(
        momento("2026-03-05T09:00:00"), momento("2026-03-05T10:00:00"), false);
    prueba::AvisosGuionados avisos;
    frmEditEvent dlg(&control);
    QVERIFY(abreNuevo(dlg));
    // The click goes to the left end, on the tick itself: the default is the centre of the widget,
    // which on a wide check box can fall beside its text and do nothing.
    QTest::mouseClick(hijo<QCheckBox>(dlg, "chkReminder"), Qt::LeftButton, {},
        QPoint(8, hijo<QCheckBox>(dlg, "chkReminder")->height() / 2));
    auto *lista = hijo<QComboBox>(dlg, "cmbReminder");
    QVERIFY(lista->isEnabled());
    prueba::Escribe(lista, texto, prueba::Tecleo(forma));
    // Completion could have turned "2" into "2 Horas" by now, which would store 120 minutes in
    // place of 2.
    QCOMPARE(lista->currentText(), texto);
    QTest::mouseClick(hijo<QPushButton>(dlg, "cmdOk"), Qt::LeftButton);
    if (minutos < 0) {
        QVERIFY(dlg.isVisible());
        // Nothing may reach the provider from a refused text, not even an event without its
        // reminder.
        QVERIFY(proveedor.creados.isEmpty());
        QCOMPARE(avisos.mostrados.size(), 1);
        QCOMPARE(avisos.mostrados.first().texto,
            QStringLiteral("El recordatorio no es un tiempo: elija uno de la lista o escriba uno "
                           "como \"45 minutos\" o \"2 horas\"."));
        QVERIFY(lista->isAncestorOf(QApplication::focusWidget()) || lista->hasFocus());
        dlg.reject();
        return;
    }
    QVERIFY(avisos.mostrados.isEmpty());
    QCOMPARE(proveedor.creados.size(), 1);
    QVERIFY(proveedor.creados.first().IsReminder);
    QCOMPARE(proveedor.creados.first().ReminderMinutesBeforeStart, minutos);
}

// One row has no sound and one has a path that is not the editor's own, so writing the editor's
// sound over either would be noticed.
void TstFrmEditEvent::sonidoSinTocar_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("sonido");
    for (const QString &m : prueba::motores()) {
        QTest::addRow("sin sonido, %s", qPrintable(m)) << m << QString();
        QTest::addRow("sonido propio, %s", qPrintable(m)) << m << QStringLiteral("/opt/timbre.wav");
    }
}

// An event with a reminder opened and saved untouched keeps the sound it
// was stored with, none included: the editor writes its own sound only on
// a reminder it switches on.
void TstFrmEditEvent::sonidoSinTocar()
{
    QFETCH(QString, motor);
    QFETCH(QString, sonido);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    auto &s = b.sesion();
    Calendario cal(s);
    QVERIFY(cal.ok);
    CalendarEvent e;
    e.Subject = QStringLiteral("Visita");
    e.StartDateTime = momento("2026-03-05T14:00:00");
    e.EndDateTime = momento("2026-03-05T15:00:00");
    // The reminder is already on when the event is stored; the editor opens it ticked and nobody
    // switches it on.
    e.IsReminder = true;
    e.ReminderMinutesBeforeStart = 15;
    e.RemainderSoundFile = sonido;
    int id = 0;
    QVERIFY(cal.proveedor.CreateEvent(e, id));
    // Reads the column itself, so a value filled in by the provider while reading cannot hide what
    // is stored.
    const auto sonidoGuardado = [&s, id] {
        return s.AbrirRecordset(QStringLiteral("SELECT RemainderSoundFile AS S FROM CalendarEvents "
                                               "WHERE EventID = ?"),
                    { id })
            .Texto(QStringLiteral("S"));
    };
    // Shows that the storage kept the sound as given, so a difference after OK can be put down to
    // the editor.
    QCOMPARE(sonidoGuardado(), sonido);

    frmEditEvent dlg(&cal.control, nullptr, &s);
    dlg.ModifyEvent(*cal.proveedor.ReadEvent(id));
    QVERIFY(hijo<QCheckBox>(dlg, "chkReminder")->isChecked());
    // Pressed with no box touched: the save writes back what was loaded, including values the
    // window has no box for.
    hijo<QPushButton>(dlg, "cmdOk")->click();
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(sonidoGuardado(), sonido);
    // The minutes also make the trip through the list's text and back, from 15 to "15 minutos" and
    // again to 15.
    QCOMPARE(cal.proveedor.ReadEvent(id)->ReminderMinutesBeforeStart, 15);
}

// This main creates the QApplication the widgets need; the moc include after it supplies the code
// for the Q_OBJECT class defined above.
QTEST_MAIN(TstFrmEditEvent)
#include "tst_frmeditevent.moc"
