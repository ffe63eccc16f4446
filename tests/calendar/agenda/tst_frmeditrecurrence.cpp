/*
 * Drives the recurrence window of the event editor with simulated mouse and keyboard input, and
 * checks what reaches the window's pattern, the editor and the database rows. Most tests build a
 * Calendario over a fresh test database, open the editor on it, and register a callback that works
 * the recurrence window once it appears; the editor's own OK then stores the result, which is read
 * back through the provider or counted with SQL. The last two tests open the recurrence window
 * alone, over an event held in memory, to check how bad or unusual input is reported. Tests that
 * need a database run once per engine.
 */
#include "calendar/agenda/EditorEvento.h"
#include "calendar/agenda/Utils.h"
#include "calendar/agenda/frmEditEvent.h"
#include "calendar/agenda/frmEditRecurrence.h"
#include "calendar/storage/AdicionalKovo.h"
#include "calendar/storage/FixtureCalendario.h"
#include "calendar/storage/providerSQLServer.h"
#include "platform/calendar/CalendarControl.h"
#include "platform/calendar/CalendarRecurrence.h"
#include "platform/calendar/CalendarView.h"
#include "session/ModGlobal.h"
#include "session/esquema/EsquemaBase.h"
#include "support/AvisosGuionados.h"
#include "support/SimbolosDePrueba.h"
#include "support/TecleoDePrueba.h"
#include "support/BaseDePrueba.h"
#include "support/ControlesDePrueba.h"
#include "support/FechasDePrueba.h"
#include "support/VentanaModal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QtTest>

using namespace tarvisol;
using namespace tarvisol::calendar;
using tarvisol::agenda::frmEditEvent;
using tarvisol::agenda::frmEditRecurrence;
namespace rec = tarvisol::agenda::recurrencia;

// Lets the window's whole set of boxes travel as one test column: idaYVuelta_data adds it with
// addColumn and idaYVuelta gets it back with QFETCH, and both need the type known to Qt's
// meta-type system.
Q_DECLARE_METATYPE(tarvisol::agenda::recurrencia::Campos)

namespace {

using prueba::momento;

using prueba::hijo;

// A click on an option's circle (a click beyond its text does nothing).
void marca(QWidget &w, const char *nombre)
{
    // The point is 8 pixels from the left edge at half the height, so it falls on the circle
    // however wide the widget is laid out.
    auto *opcion = hijo<QAbstractButton>(w, nombre);
    QTest::mouseClick(opcion, Qt::LeftButton, {}, QPoint(8, opcion->height() / 2));
}

// Replaces a box's text as a user does: select all, then type.
void teclea(QWidget *caja, const QString &texto)
{
    // Ctrl+A leaves the old text selected, so the first key typed replaces it. An empty text sends
    // no keys at all, and the box would then keep its old content.
    caja->setFocus();
    QTest::keyClick(caja, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(caja, texto);
}

// Runs a counting query and returns its single number. The query must name its result column N,
// since that is the field read here.
int cuenta(db::ClsBaseDatos &s, const char *sql)
{
    return int(s.AbrirRecordset(QString::fromLatin1(sql)).Entero(QStringLiteral("N")));
}

// The window on an event of 10/03/2026 from 9 to 10, outside any calendar,
// on 01/03/2026.
void sobreEventoSuelto(frmEditRecurrence &v)
{
    CalendarEvent e;
    e.StartDateTime = momento("2026-03-10T09:00:00");
    e.EndDateTime = momento("2026-03-10T10:00:00");
    // Fixing today's date keeps the window's default dates the same on whatever day the test runs;
    // datosInvalidos relies on it when it expects 06/03/2026 as the default end date.
    v.Hoy = QDate(2026, 3, 1);
    v.m_pMasterEvent = e;
}

// Saves a picture of the window under a name of its own in the captures folder, creating the
// folder when it is missing. A failed check here marks the test as failed but returns only from
// this function, so the caller goes on.
void captura(QWidget &w, const QString &nombre)
{
    const QString carpeta = QStringLiteral(TARVISOL_CAPTURAS);
    QVERIFY(QDir().mkpath(carpeta));
    QVERIFY(w.grab().save(carpeta + QStringLiteral("/frmEditRecurrence_%1.png").arg(nombre)));
}

// A calendar over the provider on one engine's database.
struct Calendario : prueba::CalendarioDePrueba
{
    // Starts in the day view of Tuesday 10 March 2026 with 09:00 to 10:00 selected. The selection
    // matters: a new event takes its time from it, which is why the tests expect a start at 09:00
    // and a length of 60 minutes.
    explicit Calendario(db::ClsBaseDatos &s)
        : CalendarioDePrueba(s, DayView, QDate(2026, 3, 10))
    {
        control.ActiveView()->SetSelection(
            momento("2026-03-10T09:00:00"), momento("2026-03-10T10:00:00"), false);
    }
    // The id of the last master stored.
    int ultimoMaestro(db::ClsBaseDatos &s) const
    {
        // State 1 marks a master row. Taking the highest EventID as the last one stored relies on
        // ids growing with each insert, and lets a test find its series without having been told
        // the id.
        return int(s.AbrirRecordset(QStringLiteral("SELECT MAX(EventID) AS N FROM CalendarEvents "
                                                   "WHERE RecurrenceState = 1"))
                       .Entero(QStringLiteral("N")));
    }
    // A daily series from Monday 2 March at 09:00 for an hour, ten times.
    int serieDiaria()
    {
        // Stores the series straight through the control, without any window, so tests that start
        // from an existing series don't depend on the editor. Ten daily occurrences from 2 March
        // run to 11 March. Returns the master's id, or 0 when the control refuses the event.
        CalendarEvent e;
        e.Subject = QStringLiteral("Guardia");
        CalendarRecurrencePattern p;
        p.EventStartTime = QTime(9, 0);
        p.EventDuration = 60;
        p.PatternStartDate = QDate(2026, 3, 2);
        p.Options.Type = RecurrenceType::Daily;
        p.setEndMethod(PatternEnd::AfterOccurrences);
        p.PatternEndAfterOccurrences = 10;
        int id = 0;
        return control.StoreNewEvent(e, &p, &id) ? id : 0;
    }
    // The occurrence the calendar shows on a day.
    std::optional<CalendarEvent> ocurrencia(const QDate &dia)
    {
        // The day has to be shown first, because Events() lists what the current view covers. This
        // leaves the view on that day.
        control.ShowDay(dia);
        for (const CalendarEvent &e : control.Events()) {
            // Only untouched occurrences match. A day whose occurrence has been changed or deleted
            // is held as an exception, so asking for it again gives an empty result, as does a day
            // outside the series.
            if (e.RecurrenceState == EventRecurrence::Occurrence && e.StartDateTime.date() == dia)
                return e;
        }
        return std::nullopt;
    }
};

// What the window shows that belongs to the pattern: the time, the page
// chosen with its values, and the range.
QStringList proyeccion(const rec::Campos &c)
{
    // The duration is compared as minutes, not as text, because the box may come back worded
    // differently from what was put in, such as \"90\" against a text with its unit. A duration
    // that can't be read becomes -1.
    QStringList r { c.horaInicio,
        QString::number(agenda::Utils::LeeDuracion(c.duracion).value_or(-1)),
        QString::number(c.pagina) };
    // Only the chosen page counts. The pattern keeps one recurrence type, so boxes on the other
    // pages aren't stored and come back with whatever the window fills in by default.
    switch (c.pagina) {
    case rec::Diaria:
        // With \"every working day\" chosen, the number of days has no meaning, so an empty text
        // takes its place and a difference in that box is ignored.
        r << QString::number(c.cadaDiaLaboral) << (c.cadaDiaLaboral ? QString() : c.cadaNDias);
        break;
    case rec::Semanal:
        r << c.cadaNSemanas << QString::number(c.diasSemana);
        break;
    case rec::Mensual:
        r << QString::number(c.mensualEl);
        // Each monthly form has its own interval box: one for a fixed day of the month and another
        // for \"the second Tuesday\" kind. Only the boxes of the form in use are added; the yearly
        // page follows the same scheme.
        if (c.mensualEl)
            r << QString::number(c.mensualOrdinal) << QString::number(c.mensualTipoDia)
              << c.mensualElCadaNMeses;
        else
            r << QString::number(c.mensualDiaDelMes) << c.mensualCadaNMeses;
        break;
    case rec::Anual:
        r << QString::number(c.anualEl);
        if (c.anualEl)
            r << QString::number(c.anualOrdinal) << QString::number(c.anualTipoDia)
              << QString::number(c.anualElMes);
        else
            r << QString::number(c.anualMes) << QString::number(c.anualDiaDelMes);
        break;
    }
    r << c.fechaInicio << QString::number(int(c.fin));
    // The count and the end date are added only for the range end that uses them. idaYVuelta fills
    // both boxes every time, so comparing the unused one would fail although nothing was lost.
    if (c.fin == rec::FinRango::TrasRepeticiones)
        r << c.repeticiones;
    if (c.fin == rec::FinRango::PorFecha)
        r << c.fechaFin;
    return r;
}

} // namespace

// Each test with a \"motor\" column repeats once per database engine, while datosInvalidos and
// numerosTecleados need no database. The slots share no state besides the globals that init sets
// again, so they can run alone or in any order.
class TstFrmEditRecurrence : public QObject
{
    Q_OBJECT

private slots:
    // Dates as the program shows them on a machine without a language of its
    // own.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina)); }
    // QtTest calls this before each test function and again before each of its data rows, so a row
    // never inherits the agenda or the user left by the one before.
    void init()
    {
        ModGlobal::AgendaActual = QStringLiteral("USR1");
        ModGlobal::UsuarioSesion = QStringLiteral("USR1");
        AdicionalKovo::InicializaAdic();
    }

    void conTecladoYRaton_data() { prueba::motores_data(); }
    void conTecladoYRaton();
    void idaYVuelta_data();
    void idaYVuelta();
    void simpleCanceladoSigueSimple_data() { prueba::motores_data(); }
    void simpleCanceladoSigueSimple();
    void borrarRepeticion_data() { prueba::motores_data(); }
    void borrarRepeticion();
    void excepcionesSePierden_data() { prueba::motores_data(); }
    void excepcionesSePierden();
    void ocurrenciaEditaLaSerie_data() { prueba::motores_data(); }
    void ocurrenciaEditaLaSerie();
    void datosInvalidos();
    void numerosTecleados_data();
    void numerosTecleados();
};

// A new weekly series made with the mouse and the keyboard, from the event
// editor's "Repeticiones" to the rows and the calendar.
void TstFrmEditRecurrence::conTecladoYRaton()
{
    // The column comes from prueba::motores_data, which the matching _data slot calls; the name
    // fetched here must be the one added there.
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    auto &s = b.sesion();
    Calendario cal(s);
    QVERIFY(cal.ok);

    frmEditEvent editor(&cal.control, nullptr, &s);
    editor.NewEvent();
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    teclea(hijo<QLineEdit>(editor, "txtSubject"), QStringLiteral("Ronda"));

    // A failed check inside the callback returns only from the callback. The flag is set as its
    // last step, so checking it afterwards catches both a callback that stopped early and a window
    // that never appeared.
    bool visto = false;
    // The callback has to be registered before the button is clicked: the click doesn't return
    // until the recurrence window closes, so everything done to that window happens in here.
    prueba::alAparecer<frmEditRecurrence>([&](frmEditRecurrence *v) {
        QVERIFY(QTest::qWaitForWindowExposed(v));
        QCOMPARE(v->windowTitle(), QStringLiteral("Edit Recurrence"));
        // A new series of the event's own time, weekly on its weekday.
        QCOMPARE(hijo<QComboBox>(*v, "cmbEventStartTime")->currentText(), QStringLiteral("09:00"));
        QCOMPARE(
            hijo<QComboBox>(*v, "cmbEventDuration")->currentText(), QStringLiteral("60 minutes"));
        QCOMPARE(hijo<QLabel>(*v, "txtEventEndTime")->text(), QStringLiteral("10:00"));
        QCOMPARE(hijo<QLineEdit>(*v, "ddPatternStartDate")->text(),
            agenda::TextoFecha(QDate(2026, 3, 10)));
        // 10 March 2026 is a Tuesday, so a new series proposes a weekly repetition with that day
        // ticked and no other weekday needed, and without an end.
        QVERIFY(hijo<QRadioButton>(*v, "optRecWeekly")->isChecked());
        QVERIFY(hijo<QCheckBox>(*v, "chkWeeklyTusday")->isChecked());
        QVERIFY(!hijo<QCheckBox>(*v, "chkWeeklyMonday")->isChecked());
        QVERIFY(hijo<QRadioButton>(*v, "optPatternNoEnd")->isChecked());
        // There is nothing to remove yet. idaYVuelta checks the other side: on a stored series the
        // button is enabled.
        QVERIFY(!hijo<QPushButton>(*v, "btnRemoveRecurrence")->isEnabled());
        captura(*v, QStringLiteral("semanal"));
        const char *paginas[] = { "optRecDaily", "optRecMonthly", "optRecYearly" };
        const char *nombres[] = { "diaria", "mensual", "anual" };
        for (int i = 0; i < 3; ++i) {
            marca(*v, paginas[i]);
            // The stack holds daily, weekly, monthly and yearly at 0 to 3. The loop leaves out
            // weekly, already checked above, so i = 0, 1 and 2 must show pages 0, 2 and 3.
            QCOMPARE(hijo<QStackedWidget>(*v, "stackPages")->currentIndex(), i == 0 ? 0 : i + 1);
            captura(*v, QString::fromLatin1(nombres[i]));
        }
        // The monthly lists start on the selected day: Tuesday the 10th.
        QCOMPARE(hijo<QComboBox>(*v, "cmbMonthlyDayOfMonth")->currentText(), QStringLiteral("10"));
        QCOMPARE(
            hijo<QComboBox>(*v, "cmbMonthlyDayOfWeek")->currentText(), QStringLiteral("martes"));
        QCOMPARE(hijo<QComboBox>(*v, "cmbYearlyTheMonth")->currentText(), QStringLiteral("Marzo"));
        // Coming back to weekly must keep what that page held: Tuesday isn't ticked again below,
        // yet the stored mask is expected to have it along with Thursday.
        marca(*v, "optRecWeekly");

        teclea(hijo<QLineEdit>(*v, "txtWeeklyNWeeks"), QStringLiteral("2"));
        QTest::mouseClick(hijo<QCheckBox>(*v, "chkWeeklyThursday"), Qt::LeftButton, {},
            QPoint(8, hijo<QCheckBox>(*v, "chkWeeklyThursday")->height() / 2));
        auto *inicio = hijo<QComboBox>(*v, "cmbEventStartTime");
        // Typing a start time alone doesn't refresh the end label; leaving the box does. With the
        // duration still at 60 minutes, 08:30 gives 09:30.
        teclea(inicio->lineEdit(), QStringLiteral("08:30"));
        QTest::keyClick(inicio->lineEdit(), Qt::Key_Tab); // leaving it recomputes the end
        QCOMPARE(hijo<QLabel>(*v, "txtEventEndTime")->text(), QStringLiteral("09:30"));
        // Unlike the start time, the duration refreshes the end label while it is being typed, so
        // there is no Tab here: 08:30 plus 90 minutes is 10:00.
        teclea(hijo<QComboBox>(*v, "cmbEventDuration")->lineEdit(), QStringLiteral("90"));
        QCOMPARE(hijo<QLabel>(*v, "txtEventEndTime")->text(), QStringLiteral("10:00"));
        marca(*v, "optPatternEndAfter");
        teclea(hijo<QLineEdit>(*v, "txtPatternEndAfter"), QStringLiteral("6"));
        captura(*v, QStringLiteral("tecleada"));
        auto *ok = hijo<QPushButton>(*v, "btnOK");
        // A focused push button is pressed with Space, so this closes the window from the
        // keyboard, where other tests use the mouse.
        ok->setFocus();
        QTest::keyClick(ok, Qt::Key_Space);
        visto = true;
    });
    QTest::mouseClick(hijo<QPushButton>(editor, "btnRecurrence"), Qt::LeftButton);
    QVERIFY(visto);
    // A master's times are its pattern's: the editor hides them now.
    QVERIFY(hijo<QWidget>(editor, "cmbStartDate")->isHidden());
    // The recurrence window's OK only changes the event held by the editor. It is already a master
    // there, but no pattern row may exist until the editor's own OK.
    QCOMPARE(editor.Evento().RecurrenceState, EventRecurrence::Master);
    QCOMPARE(cuenta(s, "SELECT COUNT(*) AS N FROM CalendarRecurrencePatterns"), 0);

    QTest::mouseClick(hijo<QPushButton>(editor, "cmdOk"), Qt::LeftButton);
    QCOMPARE(editor.result(), int(QDialog::Accepted));
    const int id = cal.ultimoMaestro(s);
    const auto maestro = cal.proveedor.ReadEvent(id);
    QVERIFY(maestro);
    QCOMPARE(maestro->Subject, QStringLiteral("Ronda"));
    // Master and pattern point at each other: the event row keeps the pattern's id, and the
    // pattern row keeps the master's EventID. Both directions are checked because reading a series
    // starts from the event.
    const auto p = cal.proveedor.ReadRPattern(maestro->RecurrencePatternID);
    QVERIFY(p);
    QCOMPARE(p->MasterEventID, id);
    QCOMPARE(p->Options.Type, RecurrenceType::Weekly);
    QCOMPARE(p->Options.weekly.WeekInterval, 2);
    QCOMPARE(p->Options.weekly.DayOfWeekMask, DayMask::Tuesday | DayMask::Thursday);
    QCOMPARE(p->EventStartTime, QTime(8, 30));
    QCOMPARE(p->EventDuration, 90);
    QCOMPARE(p->PatternStartDate, QDate(2026, 3, 10));
    QCOMPARE(p->endMethod(), PatternEnd::AfterOccurrences);
    QCOMPARE(p->PatternEndAfterOccurrences, 6);

    QStringList dias;
    // Every second week from 10 March on Tuesday and Thursday gives 10 and 12 March, 24 and 26
    // March, then 7 and 9 April, which makes six. The limit of 31 December lies well past that, so
    // it is the count that ends the list.
    for (const QDate &d : patternDates(*p, QDate(2026, 12, 31)))
        dias << d.toString(QStringLiteral("MM-dd"));
    QCOMPARE(dias, (QStringList { "03-10", "03-12", "03-24", "03-26", "04-07", "04-09" }));
    cal.control.SetViewType(MonthView);
    // The calendar must agree with the stored pattern. The month view around 15 March shows the
    // four March occurrences at the new time of 08:30; the two in April fall outside it.
    cal.control.ShowDay(QDate(2026, 3, 15));
    QStringList vistas;
    for (const CalendarEvent &e : cal.control.Events()) {
        if (e.Subject == QLatin1String("Ronda"))
            vistas << e.StartDateTime.toString(QStringLiteral("MM-dd HH:mm"));
    }
    QCOMPARE(vistas, (QStringList { "03-10 08:30", "03-12 08:30", "03-24 08:30", "03-26 08:30" }));
}

// Each row pairs the contents of the boxes with the four numbers the stored options must give: the
// recurrence type, then three values whose meaning depends on that type. The range end isn't a
// column, since the test itself goes through all three.
void TstFrmEditRecurrence::idaYVuelta_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<rec::Campos>("campos");
    QTest::addColumn<QList<int>>("opciones");

    // Shared by all the cases: 08:30, 90 minutes, starting on 2 March. These differ from what the
    // window proposes for the selection at 09:00 on 10 March, so a box that was ignored would show
    // up in the checks.
    rec::Campos base = rec::CamposIniciales(QDate(2026, 3, 10));
    base.horaInicio = QStringLiteral("08:30");
    base.duracion = QStringLiteral("90");
    base.fechaInicio = agenda::TextoFecha(QDate(2026, 3, 2));
    struct Caso
    {
        const char *nombre;
        rec::Campos campos;
        QList<int> opciones;
    };
    QList<Caso> casos;
    rec::Campos c = base;
    c.pagina = rec::Diaria;
    c.cadaNDias = QStringLiteral("3");
    // Type 1 is daily: an interval of 3 and the working-day flag at 0. The next case keeps the
    // same page and turns the flag on, with the interval back at 1.
    casos.append({ "cada 3 dias", c, { 1, 3, 0, 0 } });
    c.cadaDiaLaboral = true;
    c.cadaNDias = QStringLiteral("1");
    casos.append({ "cada dia laboral", c, { 1, 1, 1, 0 } });
    c = base;
    c.pagina = rec::Semanal;
    c.cadaNSemanas = QStringLiteral("2");
    c.diasSemana = DayMask::Monday | DayMask::Wednesday | DayMask::Friday;
    // The weekday mask adds one bit per day: Monday 2, Wednesday 8 and Friday 32, which makes 42.
    casos.append({ "semanal", c, { 2, 2, 2 | 8 | 32, 0 } });
    c = base;
    c.pagina = rec::Mensual;
    // The day is a position in a list that starts at 0, so 14 selects day 15, the number expected
    // in the stored options.
    c.mensualDiaDelMes = 14;
    c.mensualCadaNMeses = QStringLiteral("2");
    casos.append({ "mensual dia 15", c, { 3, 2, 15, 0 } });
    // Still the monthly page, but with the \"the\" form, which is a type of its own, 4. Position 4
    // in the ordinal list is stored as 5, the last one, and day kind 1 as the mask 62, that is 2 +
    // 4 + 8 + 16 + 32, Monday to Friday.
    c.mensualEl = true;
    c.mensualOrdinal = 4;
    c.mensualTipoDia = 1;
    c.mensualElCadaNMeses = QStringLiteral("1");
    casos.append({ "mensual ultimo dia de semana", c, { 4, 1, 5, 62 } });
    c = base;
    c.pagina = rec::Anual;
    // Month and day are list positions too: 2 is March, stored as 3, and 30 is day 31.
    c.anualMes = 2;
    c.anualDiaDelMes = 30;
    casos.append({ "anual 31 de marzo", c, { 5, 3, 31, 0 } });
    // Position 1 is the second, stored as 2; day kind 5 is Tuesday, stored as its mask 4; and
    // position 10 is November, stored as 11.
    c.anualEl = true;
    c.anualOrdinal = 1;
    c.anualTipoDia = 5;
    c.anualElMes = 10;
    casos.append({ "anual segundo martes de noviembre", c, { 6, 11, 2, 4 } });

    // The result is every case on every engine. The engine goes into the row's name, so a failure
    // says which database it happened on.
    for (const QString &motor : prueba::motores()) {
        for (const Caso &caso : casos)
            QTest::addRow("%s %s", qPrintable(motor), caso.nombre)
                << motor << caso.campos << caso.opciones;
    }
}

// Every pattern type, with each of the three range ends, goes from the
// window's boxes to the rows and comes back to the same boxes.
void TstFrmEditRecurrence::idaYVuelta()
{
    QFETCH(QString, motor);
    QFETCH(rec::Campos, campos);
    QFETCH(QList<int>, opciones);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    auto &s = b.sesion();
    Calendario cal(s);
    QVERIFY(cal.ok);

    // The three range ends share one database, so each round leaves its series behind. That is why
    // the rows are looked up through the newest master and why three patterns are expected at the
    // end.
    for (const rec::FinRango fin :
        { rec::FinRango::SinFin, rec::FinRango::TrasRepeticiones, rec::FinRango::PorFecha }) {
        rec::Campos c = campos;
        c.fin = fin;
        c.repeticiones = QStringLiteral("7");
        c.fechaFin = agenda::TextoFecha(QDate(2027, 6, 30));

        frmEditEvent editor(&cal.control, nullptr, &s);
        editor.NewEvent();
        prueba::alAparecer<frmEditRecurrence>([&](frmEditRecurrence *v) {
            // Sets the boxes directly, as typing is covered by other tests; what matters here is
            // the way from the boxes to the rows.
            v->PonCampos(c);
            QTest::mouseClick(hijo<QPushButton>(*v, "btnOK"), Qt::LeftButton);
        });
        hijo<QPushButton>(editor, "btnRecurrence")->click();
        QTest::mouseClick(hijo<QPushButton>(editor, "cmdOk"), Qt::LeftButton);
        QCOMPARE(editor.result(), int(QDialog::Accepted));

        const int id = cal.ultimoMaestro(s);
        const auto maestro = cal.proveedor.ReadEvent(id);
        QVERIFY(maestro);
        const auto p = cal.proveedor.ReadRPattern(maestro->RecurrencePatternID);
        QVERIFY(p);
        const auto datos = p->Options.toOptionsData();
        // The four values are copied into a list because that is the type of the expected column,
        // and QCOMPARE needs both sides alike.
        QCOMPARE((QList<int> { datos[0], datos[1], datos[2], datos[3] }), opciones);
        QCOMPARE(p->EventStartTime, QTime(8, 30));
        QCOMPARE(p->EventDuration, 90);
        QCOMPARE(p->PatternStartDate, QDate(2026, 3, 2));
        // The window's range-end values must match the numbers stored in the pattern row, since
        // one is compared with the other without any translation.
        QCOMPARE(p->PatternEndMethod, int(fin));
        if (fin == rec::FinRango::TrasRepeticiones)
            QCOMPARE(p->PatternEndAfterOccurrences, 7);
        if (fin == rec::FinRango::PorFecha)
            QCOMPARE(p->PatternEndDate, QDate(2027, 6, 30));

        // Opened again, the series shows the same boxes.
        frmEditEvent otro(&cal.control, nullptr, &s);
        // A second editor starts from the master as read from the database, so the boxes checked
        // next can't come from anything the first editor still held.
        otro.ModifyEvent(*maestro);
        rec::Campos vuelta;
        prueba::alAparecer<frmEditRecurrence>([&](frmEditRecurrence *v) {
            // The boxes are read while the window is open, then Cancel closes it, so looking at
            // the series changes nothing.
            vuelta = v->Campos();
            QVERIFY(hijo<QPushButton>(*v, "btnRemoveRecurrence")->isEnabled());
            QTest::mouseClick(hijo<QPushButton>(*v, "btnCancel"), Qt::LeftButton);
        });
        hijo<QPushButton>(otro, "btnRecurrence")->click();
        QCOMPARE(proyeccion(vuelta), proyeccion(c));
        // Leaves the second editor without storing, so the count after the loop shows only the
        // series made by the first editor of each round.
        otro.reject();
    }
    // One pattern for each range end. More would mean that reopening a series had written another
    // one.
    QCOMPARE(cuenta(s, "SELECT COUNT(*) AS N FROM CalendarRecurrencePatterns"), 3);
}

// Cancelling the recurrence of a single event leaves it single: the editor
// keeps its boxes and OK stores one plain event.
void TstFrmEditRecurrence::simpleCanceladoSigueSimple()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    auto &s = b.sesion();
    Calendario cal(s);
    QVERIFY(cal.ok);
    frmEditEvent editor(&cal.control, nullptr, &s);
    editor.NewEvent();
    prueba::alAparecer<frmEditRecurrence>([&](frmEditRecurrence *v) {
        // Changing the start time writes the pattern at once: Cancel drops it.
        teclea(hijo<QComboBox>(*v, "cmbEventStartTime")->lineEdit(), QStringLiteral("15:00"));
        // Escape cancels the window after the pattern has already been given 15:00, so the test
        // covers undoing a change and not just leaving the window untouched.
        QTest::keyClick(v, Qt::Key_Escape);
    });
    hijo<QPushButton>(editor, "btnRecurrence")->click();
    QCOMPARE(editor.Evento().RecurrenceState, EventRecurrence::NotRecurring);
    QVERIFY(!editor.Patron());
    QVERIFY(!hijo<QWidget>(editor, "cmbStartDate")->isHidden());
    // The editor still shows 09:00: the 15:00 typed in the cancelled window must not leak into the
    // single event.
    QCOMPARE(
        hijo<QComboBox>(editor, "cmbStartTime")->currentText(), agenda::TextoHora(QTime(9, 0)));
    QTest::mouseClick(hijo<QPushButton>(editor, "cmdOk"), Qt::LeftButton);
    // One row with state 0 and one row in total, so neither a master nor an exception was stored
    // along the way.
    QCOMPARE(cuenta(s, "SELECT COUNT(*) AS N FROM CalendarEvents WHERE RecurrenceState = 0"), 1);
    QCOMPARE(cuenta(s, "SELECT COUNT(*) AS N FROM CalendarEvents"), 1);
    QCOMPARE(cuenta(s, "SELECT COUNT(*) AS N FROM CalendarRecurrencePatterns"), 0);
}

// "Borrar Repeticion" on a stored series with a changed and a deleted
// occurrence: the pattern and the exceptions go, the master stays as a single
// event at the series' first occurrence.
void TstFrmEditRecurrence::borrarRepeticion()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    auto &s = b.sesion();
    Calendario cal(s);
    QVERIFY(cal.ok);
    const int id = cal.serieDiaria();
    QVERIFY(id > 0);
    auto borrada = cal.ocurrencia(QDate(2026, 3, 4));
    QVERIFY(borrada);
    // Removing one occurrence doesn't take a row away; it adds one with state 3 that marks the gap
    // in the series. The change below adds another, which gives the two exceptions counted.
    QVERIFY(cal.control.RemoveEvent(*borrada));
    auto cambiada = cal.ocurrencia(QDate(2026, 3, 5));
    QVERIFY(cambiada);
    cambiada->StartDateTime = momento("2026-03-05T16:00:00");
    cambiada->EndDateTime = momento("2026-03-05T17:00:00");
    QVERIFY(cal.control.ChangeEvent(*cambiada));
    QCOMPARE(cuenta(s, "SELECT COUNT(*) AS N FROM CalendarEvents WHERE RecurrenceState = 3"), 2);

    frmEditEvent editor(&cal.control, nullptr, &s);
    // The master is read again by its id so that the editor works on the series itself and not on
    // one of its days. Its date boxes are hidden because a master's times belong to its pattern.
    editor.ModifyEvent(*cal.proveedor.ReadEvent(id));
    QVERIFY(hijo<QWidget>(editor, "cmbStartDate")->isHidden());
    prueba::alAparecer<frmEditRecurrence>([&](frmEditRecurrence *v) {
        auto *borrar = hijo<QPushButton>(*v, "btnRemoveRecurrence");
        QVERIFY(borrar->isEnabled());
        // This single click also closes the recurrence window, so the callback needs no OK after
        // it.
        QTest::mouseClick(borrar, Qt::LeftButton);
    });
    hijo<QPushButton>(editor, "btnRecurrence")->click();
    QCOMPARE(editor.Evento().RecurrenceState, EventRecurrence::NotRecurring);
    QVERIFY(!hijo<QWidget>(editor, "cmbStartDate")->isHidden());
    // The date boxes come back filled from the pattern's start, 2 March, and not from the day the
    // calendar last showed, which was the 5th.
    QCOMPARE(hijo<QComboBox>(editor, "cmbStartDate")->currentText(),
        agenda::TextoFecha(QDate(2026, 3, 2)));
    QTest::mouseClick(hijo<QPushButton>(editor, "cmdOk"), Qt::LeftButton);
    QCOMPARE(editor.result(), int(QDialog::Accepted));

    QCOMPARE(cuenta(s, "SELECT COUNT(*) AS N FROM CalendarRecurrencePatterns"), 0);
    // Only the former master is left. It keeps its id, as the read below shows, so the series was
    // turned into a single event in place and not replaced by a new row.
    QCOMPARE(cuenta(s, "SELECT COUNT(*) AS N FROM CalendarEvents"), 1);
    const auto simple = cal.proveedor.ReadEvent(id);
    QVERIFY(simple);
    QCOMPARE(simple->RecurrenceState, EventRecurrence::NotRecurring);
    QCOMPARE(simple->RecurrencePatternID, 0);
    QCOMPARE(simple->StartDateTime, momento("2026-03-02T09:00:00"));
    QCOMPARE(simple->EndDateTime, momento("2026-03-02T10:00:00"));
}

// Changing a series that has exceptions asks first: "Cancel" keeps the
// window open, OK drops the exceptions, from the rows as well.
void TstFrmEditRecurrence::excepcionesSePierden()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    auto &s = b.sesion();
    Calendario cal(s);
    QVERIFY(cal.ok);
    const int id = cal.serieDiaria();
    auto borrada = cal.ocurrencia(QDate(2026, 3, 4));
    QVERIFY(borrada);
    QVERIFY(cal.control.RemoveEvent(*borrada));

    prueba::AvisosGuionados avisos;
    // The answers are used in order, one per question: the first OK click gets \"Cancel\" and the
    // second gets \"OK\".
    avisos.respuestas << vb::vbCancel << vb::vbOK;
    frmEditEvent editor(&cal.control, nullptr, &s);
    editor.ModifyEvent(*cal.proveedor.ReadEvent(id));
    bool seguiaAbierta = false;
    prueba::alAparecer<frmEditRecurrence>([&](frmEditRecurrence *v) {
        // The daily interval goes from 1 to 2. It is a change to the series that puts its
        // exceptions at stake and makes the window ask.
        teclea(hijo<QLineEdit>(*v, "txtDailyEveryNdays"), QStringLiteral("2"));
        auto *ok = hijo<QPushButton>(*v, "btnOK");
        QTest::mouseClick(ok, Qt::LeftButton);
        // Visibility is noted between the two clicks, because after the second one the window is
        // closed and could no longer tell whether the first had kept it open.
        seguiaAbierta = v->isVisible();
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    hijo<QPushButton>(editor, "btnRecurrence")->click();
    QVERIFY(seguiaAbierta);
    QCOMPARE(avisos.mostrados.size(), 2);
    QCOMPARE(avisos.mostrados.first().texto,
        QStringLiteral("Cualquier excepción asociados con esta cita periódica se perderán. "
                       "¿Es esto correcto?"));
    QCOMPARE(avisos.mostrados.first().botones, int(vb::vbOKCancel));
    // In memory the exceptions are already gone, while the row with state 3 is still stored.
    // Cancelling the editor at this point would leave the series as it was.
    QVERIFY(editor.Patron() && editor.Patron()->Exceptions.isEmpty());
    // Nothing is stored before the editor's OK.
    QCOMPARE(cuenta(s, "SELECT COUNT(*) AS N FROM CalendarEvents WHERE RecurrenceState = 3"), 1);

    QTest::mouseClick(hijo<QPushButton>(editor, "cmdOk"), Qt::LeftButton);
    QCOMPARE(cuenta(s, "SELECT COUNT(*) AS N FROM CalendarEvents WHERE RecurrenceState = 3"), 0);
    const auto p = cal.proveedor.ReadRPattern(cal.proveedor.ReadEvent(id)->RecurrencePatternID);
    QVERIFY(p);
    QCOMPARE(p->Options.daily.DayInterval, 2);
    QCOMPARE(p->Exceptions.size(), 0);
    // Still two notices: the question belongs to the recurrence window, and the editor's OK
    // doesn't ask it again.
    QCOMPARE(avisos.mostrados.size(), 2);
}

// "Repeticiones" on an occurrence edits its series: even after Cancel the
// editor goes on with the master, and OK then writes no exception.
void TstFrmEditRecurrence::ocurrenciaEditaLaSerie()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    auto &s = b.sesion();
    Calendario cal(s);
    QVERIFY(cal.ok);
    const int id = cal.serieDiaria();
    const auto ocurrencia = cal.ocurrencia(QDate(2026, 3, 6));
    QVERIFY(ocurrencia);

    frmEditEvent editor(&cal.control, nullptr, &s);
    editor.ModifyEvent(*ocurrencia);
    // Opened on a single day, the editor treats the event as an exception to its series. This is
    // the state that has to be gone after \"Repeticiones\" has been used.
    QCOMPARE(editor.Evento().RecurrenceState, EventRecurrence::Exception);
    prueba::alAparecer<frmEditRecurrence>([&](frmEditRecurrence *v) {
        // The window shows the series and not the day opened: it starts on 2 March, not on the
        // 6th, and ends after its ten occurrences.
        QCOMPARE(hijo<QLineEdit>(*v, "ddPatternStartDate")->text(),
            agenda::TextoFecha(QDate(2026, 3, 2)));
        QVERIFY(hijo<QRadioButton>(*v, "optPatternEndAfter")->isChecked());
        QCOMPARE(hijo<QLineEdit>(*v, "txtPatternEndAfter")->text(), QStringLiteral("10"));
        QTest::mouseClick(hijo<QPushButton>(*v, "btnCancel"), Qt::LeftButton);
    });
    hijo<QPushButton>(editor, "btnRecurrence")->click();
    // The editor now holds the master's id. If it had stayed on the occurrence, its OK would have
    // added an exception row, and the event count below would be 2.
    QCOMPARE(editor.Evento().EventID, id);
    QCOMPARE(editor.Evento().RecurrenceState, EventRecurrence::Master);
    QVERIFY(hijo<QWidget>(editor, "cmbStartDate")->isHidden());
    QTest::mouseClick(hijo<QPushButton>(editor, "cmdOk"), Qt::LeftButton);
    QCOMPARE(cuenta(s, "SELECT COUNT(*) AS N FROM CalendarEvents"), 1);
    QCOMPARE(cuenta(s, "SELECT COUNT(*) AS N FROM CalendarRecurrencePatterns"), 1);
}

// A start time, a date or a month interval the pattern cannot keep is told
// and the window stays open on that box.
void TstFrmEditRecurrence::datosInvalidos()
{
    prueba::AvisosGuionados avisos;
    // There is no editor and no calendar behind this window, so the event set by sobreEventoSuelto
    // is all it knows.
    frmEditRecurrence v(nullptr);
    sobreEventoSuelto(v);
    v.show();
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    // Without a calendar the lists have no selection.
    QCOMPARE(hijo<QComboBox>(v, "cmbMonthlyDayOfMonth")->currentIndex(), -1);
    QCOMPARE(hijo<QLineEdit>(v, "ddPatternEndDate")->text(), agenda::TextoFecha(QDate(2026, 3, 6)));
    QCOMPARE(hijo<QLineEdit>(v, "txtPatternEndAfter")->text(), QStringLiteral("10"));

    auto *inicio = hijo<QComboBox>(v, "cmbEventStartTime");
    // While the text is being typed the label keeps the old end, 10:00. Leaving the box recomputes
    // it, and since \"nueve\" isn't a time the label goes blank.
    teclea(inicio->lineEdit(), QStringLiteral("nueve"));
    QCOMPARE(hijo<QLabel>(v, "txtEventEndTime")->text(), QStringLiteral("10:00"));
    QTest::keyClick(inicio->lineEdit(), Qt::Key_Tab); // leaving it recomputes the end
    QCOMPARE(hijo<QLabel>(v, "txtEventEndTime")->text(), QString());
    QTest::mouseClick(hijo<QPushButton>(v, "btnOK"), Qt::LeftButton);
    QVERIFY(v.isVisible());
    QCOMPARE(avisos.mostrados.size(), 1);
    QCOMPARE(avisos.mostrados.last().texto, QStringLiteral("La hora de inicio no es válida."));

    // Each problem is mended before the next one is caused. OK is expected to report one notice at
    // a time, and an earlier fault left in place would hide the one under test.
    teclea(inicio->lineEdit(), QStringLiteral("09:00"));
    marca(v, "optPatternEndByDate");
    teclea(hijo<QLineEdit>(v, "ddPatternEndDate"), QStringLiteral("pronto"));
    QTest::mouseClick(hijo<QPushButton>(v, "btnOK"), Qt::LeftButton);
    QVERIFY(v.isVisible());
    QCOMPARE(
        avisos.mostrados.last().texto, QStringLiteral("La fecha de finalización no es válida."));

    // Choosing no end takes the unreadable end date out of play, although its text is still in the
    // box, so the next notice can only be about the month interval.
    marca(v, "optPatternNoEnd");
    marca(v, "optRecMonthly");
    teclea(hijo<QLineEdit>(v, "txtMonthlyEveryMonth"), QStringLiteral("0"));
    QTest::mouseClick(hijo<QPushButton>(v, "btnOK"), Qt::LeftButton);
    QVERIFY(v.isVisible());
    QCOMPARE(avisos.mostrados.last().texto,
        QStringLiteral("El intervalo de la repetición debe ser un número entero de 1 o más, no "
                       "«0»."));
    QVERIFY(hijo<QLineEdit>(v, "txtMonthlyEveryMonth")->hasFocus());
    // The refused window can be used further: the focus is still on the faulty box, and a valid 2
    // lets the same OK go through.
    teclea(hijo<QLineEdit>(v, "txtMonthlyEveryMonth"), QStringLiteral("2"));
    QTest::mouseClick(hijo<QPushButton>(v, "btnOK"), Qt::LeftButton);
    QVERIFY(!v.isVisible());
    QVERIFY(v.m_pPattern);
    QCOMPARE(v.m_pPattern->Options.Type, RecurrenceType::MonthlyDay);
    QCOMPARE(v.m_pPattern->Options.monthlyDay.MonthInterval, 2);
    // Day list positions are stored plus one, as 14 becomes day 15 in idaYVuelta_data. With no
    // calendar nothing is selected, position -1, so the day kept is 0.
    QCOMPARE(v.m_pPattern->Options.monthlyDay.DayOfMonth, 0);
    QCOMPARE(v.m_pMasterEvent.RecurrenceState, EventRecurrence::Master);
    QVERIFY(!v.m_bUpdateFromEvent);
    // One notice for each refused OK: the start time, the end date and the interval. The accepted
    // one adds none.
    QCOMPARE(avisos.mostrados.size(), 3);
}

// Builds one row per text typed, each with either the exact message expected or the number the
// pattern must keep. Where a message is given, the 0 in the last column isn't checked.
void TstFrmEditRecurrence::numerosTecleados_data()
{
    QTest::addColumn<QString>("decimal"); // the workstation's decimal symbol
    QTest::addColumn<int>("forma"); // prueba::Tecleo: typed key by key or pasted
    QTest::addColumn<QString>("opciones"); // the options clicked first, by name
    QTest::addColumn<QString>("caja");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("mensaje"); // "" when the pattern takes it
    QTest::addColumn<int>("valor"); // what the pattern keeps
    const QString duracion = QStringLiteral("La duración no es un tiempo válido: %1.");
    const QString intervalo
        = QStringLiteral("El intervalo de la repetición debe ser un número entero de 1 o más%1.");
    const QString repeticiones
        = QStringLiteral("La cantidad de repeticiones debe ser un número entero de 1 o más%1.");
    const QString diario = QStringLiteral("optRecDaily optDailyEveryNdays");
    const QString hasta = QStringLiteral("optPatternEndAfter");
    // The inner %1 survives this first arg(), because arg() doesn't look for place markers in the
    // text it inserts. Each row then fills it with what was typed, so \"1e5\" ends up between the
    // quotation marks.
    const QString unidad = duracion.arg(QStringLiteral(
        "«%1» no es un tiempo: después del número va minutos, horas, días o semanas"));
    // The same rows run typed key by key and pasted, and under both decimal symbols, so their
    // results must not depend on either. Texts whose reading does depend on the symbol have rows
    // of their own after the inner loop.
    for (const prueba::Tecleo forma : { prueba::Tecleo::Teclas, prueba::Tecleo::Pegado }) {
        const char *como = prueba::NombreTecleo(forma);
        for (const char *d : { ",", "." }) {
            // Fills in the two columns that the loops decide, the decimal symbol and the way of
            // typing, and returns the row so that the other five can be streamed after it.
            const auto fila = [d, forma, como](const char *nombre) -> QTestData & {
                return QTest::addRow("%s, decimal «%s», %s", nombre, d, como)
                    << QString::fromLatin1(d) << int(forma);
            };
            // What is typed is read, no list item that begins with it: not
            // "10 minutos", not 10:00.
            fila("duración de un minuto") << ""
                                          << "cmbEventDuration"
                                          << "1"
                                          << "" << 1;
            // The exponent isn't taken as 100000: what follows the number is read as a unit, and
            // \"e5\" isn't one, so the message is the same as for \"5 xyz\".
            fila("duración 1e5") << ""
                                 << "cmbEventDuration"
                                 << "1e5" << unidad.arg("1e5") << 0;
            fila("duración 5 xyz") << ""
                                   << "cmbEventDuration"
                                   << "5 xyz" << unidad.arg("5 xyz") << 0;
            fila("inicio a la hora 1") << ""
                                       << "cmbEventStartTime"
                                       << "1"
                                       << "La hora de inicio no es válida." << 0;
            // A start time is checked in minutes from midnight: 1:30 is 60 + 30 = 90. The bare
            // \"1\" in the row above is refused, so a time needs more than an hour number.
            fila("inicio a las 1:30") << ""
                                      << "cmbEventStartTime"
                                      << "1:30"
                                      << "" << 90;
            fila("duración de la lista") << ""
                                         << "cmbEventDuration"
                                         << "120 minutos (2 horas)"
                                         << "" << 120;
            // One and a half hours is 90 minutes. The comma counts as a decimal here even where
            // the decimal symbol is the point.
            fila("duración en horas con coma") << ""
                                               << "cmbEventDuration"
                                               << "1,5 h"
                                               << "" << 90;
            // A fraction is fine as long as the result is a whole number of minutes: 1,5 hours
            // passes, 1,5 minutes doesn't.
            fila("duración en fracción de minuto")
                << ""
                << "cmbEventDuration"
                << "1,5 minutos" << duracion.arg("«1,5 minutos» no es un número entero de minutos")
                << 0;
            fila("duración sin número") << ""
                                        << "cmbEventDuration"
                                        << "abc" << duracion.arg("«abc» no es un tiempo") << 0;
            // Hours and minutes with a colon are a time of day, valid for the start box but not
            // for a duration.
            fila("duración en horas y minutos")
                << ""
                << "cmbEventDuration"
                << "2:30" << duracion.arg("«2:30» no es un tiempo") << 0;
            fila("duración negativa") << ""
                                      << "cmbEventDuration"
                                      << "-30"
                                      << "La duración no puede ser negativa: «-30»." << 0;
            fila("cada 3 días") << diario << "txtDailyEveryNdays"
                                << "3"
                                << "" << 3;
            fila("cada 0 días") << diario << "txtDailyEveryNdays"
                                << "0" << intervalo.arg(", no «0»") << 0;
            fila("cada abc días") << diario << "txtDailyEveryNdays"
                                  << "abc" << intervalo.arg(": «abc» no es un número") << 0;
            fila("cada 1,5 días") << diario << "txtDailyEveryNdays"
                                  << "1,5" << intervalo.arg(": «1,5» no es un número entero") << 0;
            fila("cada 2.5.1 días") << diario << "txtDailyEveryNdays"
                                    << "2.5.1" << intervalo.arg(": «2.5.1» no es un número") << 0;
            fila("cada -2 semanas") << "optRecWeekly"
                                    << "txtWeeklyNWeeks"
                                    << "-2" << intervalo.arg(", no «-2»") << 0;
            fila("cada 0 meses") << "optRecMonthly"
                                 << "txtMonthlyEveryMonth"
                                 << "0" << intervalo.arg(", no «0»") << 0;
            // An empty box adds nothing to the message, which ends right after \"1 o más\" because
            // there is no text to quote.
            fila("cada ningún mes") << "optRecMonthly optMonthlyThe"
                                    << "txtMonthlyOfEveryTheMonths"
                                    << "" << intervalo.arg("") << 0;
            fila("repeticiones 12") << hasta << "txtPatternEndAfter"
                                    << "12"
                                    << "" << 12;
            fila("repeticiones 0") << hasta << "txtPatternEndAfter"
                                   << "0" << repeticiones.arg(", no «0»") << 0;
            fila("repeticiones abc") << hasta << "txtPatternEndAfter"
                                     << "abc" << repeticiones.arg(": «abc» no es un número") << 0;
            // 2147483648 is one more than the largest 32-bit signed integer. It has ten digits, so
            // it passes the limit on length and is refused for its value; the row with eleven
            // digits below gets the message about length instead.
            fila("repeticiones que pasan de 32 bits")
                << hasta << "txtPatternEndAfter"
                << "2147483648"
                << repeticiones.arg(": «2147483648» pasa del mayor número que guarda la base de "
                                    "datos, 2147483647")
                << 0;
            fila("repeticiones -3") << hasta << "txtPatternEndAfter"
                                    << "-3" << repeticiones.arg(", no «-3»") << 0;
            fila("repeticiones de más")
                << hasta << "txtPatternEndAfter"
                << "99999999999"
                << repeticiones.arg(": «99999999999» tiene más de las 10 cifras enteras que guarda "
                                    "la base de datos")
                << 0;
        }
        // A point before three digits: a thousand times the number where it
        // groups thousands, so no number; a decimal point elsewhere.
        QTest::addRow("duración 1.500 minutos, decimal «,», %s", como)
            << "," << int(forma)
            << ""
            << "cmbEventDuration"
            << "1.500 minutos" << duracion.arg("«1.500» no es un número") << 0;
        // With the point as decimal symbol the text is a number, 1.5, so the complaint is about
        // the fraction of a minute and not about the number itself.
        QTest::addRow("duración 1.500 minutos, decimal «.», %s", como)
            << "." << int(forma)
            << ""
            << "cmbEventDuration"
            << "1.500 minutos" << duracion.arg("«1.500 minutos» no es un número entero de minutos")
            << 0;
        QTest::addRow("cada 1.000 semanas, decimal «,», %s", como)
            << "," << int(forma)
            << "optRecWeekly"
            << "txtWeeklyNWeeks"
            << "1.000" << intervalo.arg(": «1.000» no es un número") << 0;
        // Here 1.000 is plainly 1 with three decimal zeros, a whole number, so it is accepted and
        // kept as 1 and not as a thousand.
        QTest::addRow("cada 1.000 semanas, decimal «.», %s", como) << "." << int(forma)
                                                         << "optRecWeekly"
                                                         << "txtWeeklyNWeeks"
                                                         << "1.000"
                                                         << "" << 1;
    }
}

// A duration, interval or count typed on a workstation of decimal comma or
// point is kept as typed, or told, with the window open on its box and the
// caret in it: never read as 0, rounded, or cut to another number.
void TstFrmEditRecurrence::numerosTecleados()
{
    QFETCH(QString, decimal);
    QFETCH(int, forma);
    QFETCH(QString, opciones);
    QFETCH(QString, caja);
    QFETCH(QString, texto);
    QFETCH(QString, mensaje);
    QFETCH(int, valor);
    // The decimal symbol is set before the window is built, so everything the window reads or
    // writes from the start already goes by it.
    prueba::SimbolosDePrueba simbolos(decimal);
    prueba::AvisosGuionados avisos;
    frmEditRecurrence v(nullptr);
    sobreEventoSuelto(v);
    v.show();
    v.activateWindow();
    // The window must be active and not just visible, because a widget reports focus only in the
    // active window and the focus is checked at the end.
    QVERIFY(QTest::qWaitForWindowActive(&v));
    // The options are clicked in the order written, since one may lie on a page that the one
    // before it opens: optRecDaily comes before optDailyEveryNdays. An empty column clicks
    // nothing.
    for (const QString &o : opciones.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        marca(v, qPrintable(o));
    QWidget *w = hijo<QWidget>(v, qPrintable(caja));
    auto *combo = qobject_cast<QComboBox *>(w);
    prueba::Escribe(w, texto, prueba::Tecleo(forma));
    // Confirms that the box holds just the text given, before OK is pressed. A list that completed
    // \"1\" to one of its items would be caught here and not mistaken for a misreading later.
    QCOMPARE(combo ? combo->currentText() : qobject_cast<QLineEdit *>(w)->text(), texto);
    QTest::mouseClick(hijo<QPushButton>(v, "btnOK"), Qt::LeftButton);

    if (!mensaje.isEmpty()) {
        QVERIFY(v.isVisible());
        QCOMPARE(avisos.mostrados.size(), 1);
        QCOMPARE(avisos.mostrados.last().texto, mensaje);
        // An editable combo passes the focus to its inner line edit, so either of the two counts
        // as being on the box.
        QVERIFY(w->hasFocus() || (combo && combo->lineEdit()->hasFocus()));
        // A refused text must leave no pattern at all, not one with a default or partly read
        // value.
        QVERIFY(!v.m_pPattern);
        return;
    }
    QVERIFY(!v.isVisible());
    QVERIFY(avisos.mostrados.isEmpty());
    QVERIFY(v.m_pPattern);
    const calendar::RecurrenceOptions &o = v.m_pPattern->Options;
    // Maps each box to the pattern value it feeds, all as whole numbers. The start time is turned
    // into minutes from midnight: 1:30 is 5,400,000 ms, divided by 60,000 gives 90.
    const QMap<QString, int> guardado { { "cmbEventDuration", v.m_pPattern->EventDuration },
        { "cmbEventStartTime", v.m_pPattern->EventStartTime.msecsSinceStartOfDay() / 60000 },
        { "txtPatternEndAfter", v.m_pPattern->PatternEndAfterOccurrences },
        { "txtDailyEveryNdays", o.daily.DayInterval },
        { "txtWeeklyNWeeks", o.weekly.WeekInterval } };
    // A box missing from the map gives -1, which matches no expected value, so a new row for an
    // unlisted box fails instead of passing unnoticed.
    QCOMPARE(guardado.value(caja, -1), valor);
}

// Supplies main() with the application object that widgets need. The generated moc file is
// included after it because the class with Q_OBJECT is declared in this source and not in a
// header.
QTEST_MAIN(TstFrmEditRecurrence)
#include "tst_frmeditrecurrence.moc"
