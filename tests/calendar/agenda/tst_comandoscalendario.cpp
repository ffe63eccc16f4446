/*
 * Exercises the calendar's commands end to end: menus, toolbar, pop-ups, dialogs, themes, vetoes
 * and the drawing examples. Most tests build an Escena, trigger an item or send an event, and
 * compare what the hooks, the fake storage or the control recorded. Modal dialogs and pop-ups
 * would block, so their answers are set up before the action that opens them. The modal counter
 * and the regional formats are process-wide, so tests that change them put them back before their
 * checks or through a scope guard. The database tests run once per engine, with the rows coming
 * from the matching _data slot.
 */
#include "calendar/agenda/CalendarioAgenda.h"
#include "calendar/agenda/ComandosCalendario.h"
#include "calendar/agenda/DibujoCalendario.h"
#include "calendar/agenda/AccionesPeriferia.h"
#include "calendar/agenda/RecursosEjemplo.h"
#include "calendar/agenda/ReglasCalendario.h"
#include "calendar/storage/FrmBuscarAg.h"
#include "support/VentanaModal.h"
#include "calendar/agenda/frmEditEvent.h"
#include "calendar/agenda/frmReminders.h"
#include "platform/calendar/CalendarControl.h"
#include "platform/calendar/CalendarDayView.h"
#include "platform/calendar/CalendarMonthView.h"
#include "platform/calendar/ProveedorFalso.h"
#include "session/Ayudantes.h"
#include "session/Configuracion.h"
#include "session/FormatoRegional.h"
#include "session/ModGlobal.h"
#include "session/SesionGlobal.h"
#include "support/BaseDePrueba.h"
#include "support/FechasDePrueba.h"

#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QContextMenuEvent>
#include <QLabel>
#include <QTreeWidget>
#include <QLineEdit>
#include <QMenu>
#include <QSettings>
#include <QToolBar>
#include <QScopeGuard>
#include <QtTest>

using namespace tarvisol;
using namespace tarvisol::agenda;
using namespace tarvisol::calendar;

namespace {

using prueba::dt;

using prueba::evento;

// A calendar on the week of Monday 14 December 2026 over a fake storage,
// with one event on Monday 09:00-10:00 and a daily series at 15:00, and the
// commands over it with every hook recording its calls.
struct Escena
{
    // The toolbar and the label are created as children of this window and Qt deletes them with
    // it, which is why the pointers below have no delete.
    QWidget ventana;
    prueba::ProveedorFalso proveedor;
    CalendarControl *control = nullptr;
    ComandosCalendario *comandos = nullptr;
    QToolBar *barra = nullptr;
    QLabel *fechas = nullptr;
    // One entry per hook call, in call order. Tests compare the whole list, so an unexpected extra
    // call fails as surely as an absent one.
    QStringList llamadas;
    QList<CalendarEvent> abiertos;
    // Empty means the question was cancelled, which is the state a new scene starts in.
    std::optional<CalendarEvent> respuestaEliminar; // what the question answers
    // The modal counter as seen from inside a hook. It starts at -1 so that "no hook ran" can be
    // told from "ran with no dialog counted".
    int modalesDurante = -1;
    QString menuMostrado;
    // Copied while the pop-up hook runs, because the commands drop their context event as soon as
    // the menu closes.
    std::optional<CalendarEvent> eventoDuranteMenu;
    QString elegir; // the item the scripted pop-up chooses
    // Invalid until a test sets it, and an invalid date stands for a search closed without a
    // choice.
    QDate fechaBuscada;
    int idVisita = 0;
    int idSerie = 0;

    // Order matters here: the control gets its date, size and view before the storage is attached,
    // the commands come next, and the recorded calls are wiped last.
    explicit Escena(int vista = WeekView)
    {
        control = new CalendarControl(&ventana);
        // The first event added, so its id is the 1 that the deletion rows expect in "DeleteEvent
        // 1".
        idVisita = proveedor.agrega(evento("Visita", "2026-12-14 09:00", "2026-12-14 10:00"));
        // The series starts on 1 December, well before the week on view, so each day from the 14th
        // to the 20th has a 15:00 occurrence. The 60 minutes match the 15:00-16:00 of the master
        // event.
        CalendarRecurrencePattern p;
        p.EventStartTime = QTime(15, 0);
        p.EventDuration = 60;
        p.PatternStartDate = QDate(2026, 12, 1);
        p.Options.Type = RecurrenceType::Daily;
        idSerie
            = proveedor.agregaSerie(evento("Guardia", "2026-12-01 15:00", "2026-12-01 16:00"), p);
        // Pins the control's idea of today to Wednesday 16 December 2026, 10:40, so layout and
        // dates do not follow the machine's clock.
        control->SetToday(dt("2026-12-16 10:40"));
        control->resize(1000, 700);
        control->SetViewType(vista);
        control->ShowDay(QDate(2026, 12, 16));
        control->SetDataProvider(&proveedor);

        AccionesCalendario a;
        // Builds a hook that notes its name and the modal counter at that moment. The counter has
        // to be read inside the call, since it is back to its old value once the command returns.
        const auto registra = [this](const char *nombre) {
            return [this, nombre] {
                llamadas << QString::fromLatin1(nombre);
                modalesDurante = agenda::ModalFormsRunningCounter;
            };
        };
        a.NuevoEvento = registra("NuevoEvento");
        a.AbrirEvento = [this](CalendarEvent &e) {
            llamadas << QStringLiteral("AbrirEvento");
            abiertos << e;
            modalesDurante = agenda::ModalFormsRunningCounter;
        };
        // Stands in for the delete question: it records that it was asked and returns the prepared
        // answer, so no dialog opens.
        a.EventoAEliminar = [this](const CalendarEvent &) {
            llamadas << QStringLiteral("Pregunta");
            return respuestaEliminar;
        };
        a.ZonaHoraria = registra("ZonaHoraria");
        a.ImportarNotas = registra("ImportarNotas");
        a.Imprimir = registra("Imprimir");
        a.CompartirAgenda = registra("CompartirAgenda");
        // The start date goes into the log in ISO form, so the comparison does not depend on the
        // locale.
        a.BuscarAgenda = [this](const QDate &desde, const QString &agenda) {
            llamadas << QStringLiteral("Buscar %1 %2").arg(desde.toString(Qt::ISODate), agenda);
            return fechaBuscada;
        };
        comandos = new ComandosCalendario(&ventana, control, nullptr, a);
        // A path that should not exist, so the outcome does not depend on files installed on the
        // machine.
        comandos->CarpetaPrograma = QStringLiteral("/nonexistent");
        // Takes the place of showing the pop-up, which would wait for a user. It records the menu
        // and the event, then triggers the item named in elegir if it is enabled. The trigger runs
        // inside this call, so the command still finds the context event set.
        comandos->Emergente = [this](QMenu *menu, const QPoint &) {
            menuMostrado = menu->objectName();
            eventoDuranteMenu = comandos->m_pContextEvent();
            for (QAction *item : menu->actions()) {
                if (item->objectName() == elegir && item->isEnabled())
                    item->trigger();
            }
        };
        barra = new QToolBar(&ventana);
        comandos->CreaBarra(barra);
        fechas = new QLabel(&ventana);
        comandos->setLblDate(fechas);
        ventana.resize(1000, 760);
        ventana.show();
        // Brings 09:00 and 11:00 into the visible part of the day view, where the tests aim their
        // clicks. It follows show() and the resize so that it works on the final geometry.
        control->dayView()->ScrollToTime(QTime(7, 0));
        // Forgets the reads made while the scene was being built, so a test sees just the storage
        // calls it caused.
        proveedor.olvidaLlamadas();
    }

    // A right click at `pos` of the view on show.
    void clicDerecho(const QPoint &pos)
    {
        // sendEvent delivers at once: when this returns, the pop-up hook has already run and its
        // results can be read. Anything the hook needs, such as elegir, must be set beforehand.
        QContextMenuEvent e(QContextMenuEvent::Mouse, pos, control->ActiveView()->mapToGlobal(pos));
        QApplication::sendEvent(control->ActiveView(), &e);
    }
};

} // namespace

// Qt Test runs the private slots in the order declared here. A slot whose name ends in _data fills
// the table for the slot of the same name without the suffix, which then runs once per row.
class TstComandosCalendario : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the tests and sends the QStandardPaths locations to test folders, so the
    // user's own files stay untouched.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void menuCalendario();
    void menusContextualesPorLugar_data();
    void menusContextualesPorLugar();
    void comandos_data();
    void comandos();
    void eliminar_data();
    void eliminar();
    void administradorDeRecursos_data();
    void administradorDeRecursos();
    void barraDeHerramientas();
    void busquedaYTitulo();
    void leyendaDeBusqueda_data();
    void leyendaDeBusqueda();
    void busquedaElegida_data();
    void busquedaElegida();
    void vetosYAlmuerzoEnElControl();
    void vetosDesdeOpcionesAvanzadas();
    void etiquetaDeFechas();
    void temasCambianLaPaleta();
    // The rows come from the shared list of database engines, which supplies the "motor" column
    // the test fetches.
    void temaGuardadoYRestaurado_data() { prueba::motores_data(); }
    void temaGuardadoYRestaurado();
    void interruptorDeRecordatorios();
    void iconosDelDia_data();
    void iconosDelDia();
    void textosDeItems_data();
    void textosDeItems();
    void partesDelTema();
    void capturaEjemplos();
    void recordatoriosAlFrente();
    void ejemplosSinLlamador();
};

// The menu holds its items in order, with their shortcuts; the advanced
// options and the reminders item start disabled, items without a dialog stay
// so; dropping the menu down enables by the reminders and the 2007 theme.
void TstComandosCalendario::menuCalendario()
{
    Escena e;
    QMenu *menu = e.comandos->Menu(QStringLiteral("mnuCalendar"));
    QVERIFY(menu);
    QCOMPARE(menu->title(), QStringLiteral("Calendario"));
    QStringList titulos;
    // Separators are written as "-" so that their places are compared together with the captions.
    for (QAction *a : menu->actions())
        titulos << (a->isSeparator() ? QStringLiteral("-") : a->text());
    // The long rows of dashes are captions of ordinary actions, not separators, so they appear in
    // the list with their full text.
    QCOMPARE(titulos,
        (QStringList { "&Abrir", "-", "Editar Etiquetas", "Configuracion de &Pagina", "&Imprimir",
            "Vista &Preliminar", "&Opciones", "Abrir Administrador de Recursos",
            "&Opciones Avanzadas", "Importar Datos de Version Anterior", "-", "Office 2000 Theme",
            "Office XP Theme", "Office 2003 Theme", "Office 2007 Theme (Blue)",
            "Office 2007 Theme (Silver)", "Office 2007 Theme (Black)",
            "---------------------------------------------", "Toggle Caption Bar - Timeline mode",
            "    Customize Office 2007 Theme", "Toggle RTL-non-RTL mode", "Enable Markup feature",
            "---------------------------------------------", "Show custom icons example",
            "Show dynamic customization example", "Show custom text example", "-",
            "&Ventana de Recordatorios" }));
    QCOMPARE(e.comandos->Item(QStringLiteral("mnuPrintCalendar"))->shortcut(),
        QKeySequence(Qt::CTRL | Qt::Key_P));
    QCOMPARE(e.comandos->Item(QStringLiteral("mnuReminders"))->shortcut(),
        QKeySequence(Qt::CTRL | Qt::Key_R));
    QVERIFY(!e.comandos->Item(QStringLiteral("mnuAdvancedOptions"))->isEnabled());
    QVERIFY(!e.comandos->Item(QStringLiteral("mnuReminders"))->isEnabled());
    QVERIFY(!e.comandos->Item(QStringLiteral("mnuOpenDataProvider"))->isEnabled()); // no chooser
    QVERIFY(e.comandos->Item(QStringLiteral("mnuPrintCalendar"))->isEnabled());

    e.control->EnableReminders(true);
    // The enabled states are worked out when the menu drops down. Without this call the reminders
    // item would keep the disabled state it started with, even though the control now has
    // reminders on.
    e.comandos->mnuCalendar_Click();
    QVERIFY(e.comandos->Item(QStringLiteral("mnuReminders"))->isEnabled());
    QVERIFY(e.comandos->Item(QStringLiteral("mnuCustomIcons"))->isEnabled()); // 2007 at first
    // Changes both conditions together: the reminders go off and the theme leaves the 2007 family.
    // One more drop-down must then disable the reminders item and the five items that need the
    // 2007 theme.
    e.comandos->AplicaTema(QStringLiteral("2003"));
    e.control->EnableReminders(false);
    e.comandos->mnuCalendar_Click();
    QVERIFY(!e.comandos->Item(QStringLiteral("mnuReminders"))->isEnabled());
    // Passing the name as the message makes a failure say which of the five items was left
    // enabled.
    for (const char *n : { "mnuCustomIcons", "mnuShowDynamicCustomization",
             "mnuShowTheme2007CaptionBar", "mnuCustomizeTheme2007", "mnuEnableMarkup" })
        QVERIFY2(!e.comandos->Item(QLatin1String(n))->isEnabled(), n);
}

// A right click on an event pops the event menu (the event is the menu's
// while it is up), on the day view's time scale the time-scale menu, anywhere
// else the new-event menu.
void TstComandosCalendario::menusContextualesPorLugar_data()
{
    // "lugar" is a word the test turns into a point, and "menu" is the object name of the pop-up
    // expected at that point.
    QTest::addColumn<int>("vista");
    QTest::addColumn<QString>("lugar");
    QTest::addColumn<QString>("menu");
    QTest::newRow("evento") << int(WeekView) << "evento"
                            << "mnuContexEditEvent";
    QTest::newRow("escala de tiempo") << int(DayView) << "escala"
                                      << "mnuContextTimeScale";
    QTest::newRow("celda libre") << int(WeekView) << "celda"
                                 << "mnuContextNewEvent";
    QTest::newRow("celda del mes") << int(MonthView) << "mes"
                                   << "mnuContextNewEvent";
}

void TstComandosCalendario::menusContextualesPorLugar()
{
    QFETCH(int, vista);
    QFETCH(QString, lugar);
    QFETCH(QString, menu);
    Escena e(vista);
    QPoint pos;
    CalendarDayView *dia = e.control->dayView();
    // The points come from the view's own rectangles, so they follow changes of font or row
    // height. For the time scale only the height is taken from the 11:00 slot, and x = 5 stays in
    // the strip at the left edge. In the month the point is 10 pixels in and 4 up from the cell's
    // bottom-left corner, clear of the daily occurrence that cell also holds.
    if (lugar == QLatin1String("evento"))
        pos = dia->EventRect(e.proveedor.eventos.value(e.idVisita)).center();
    else if (lugar == QLatin1String("escala"))
        pos = QPoint(5, dia->SlotRect(QDate(2026, 12, 16), QTime(11, 0)).center().y());
    else if (lugar == QLatin1String("celda"))
        pos = dia->SlotRect(QDate(2026, 12, 16), QTime(11, 0)).center();
    else
        pos = e.control->monthView()->CellRect(QDate(2026, 12, 23)).bottomLeft() + QPoint(10, -4);
    e.clicDerecho(pos);
    QCOMPARE(e.menuMostrado, menu);
    // Just the "evento" row may have an event during the menu. On the other rows a value here
    // would mean the menu acts on something that was not clicked.
    QCOMPARE(e.eventoDuranteMenu.has_value(), lugar == QLatin1String("evento"));
    if (e.eventoDuranteMenu)
        QCOMPARE(e.eventoDuranteMenu->Subject, QStringLiteral("Visita"));
    QVERIFY(!e.comandos->m_pContextEvent()); // cleared once the menu closed
}

// Each command reaches its target; dialogs count as modal while open.
void TstComandosCalendario::comandos_data()
{
    // A filled "llamada" names the hook the item must reach. An empty one marks a command that
    // changes the control itself, and the test then checks that item's own effect.
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("llamada");
    QTest::newRow("nuevo evento") << "mnuNewEvent"
                                  << "NuevoEvento";
    // This item sits in another menu than "mnuNewEvent" and must end in the same hook.
    QTest::newRow("nuevo evento de la escala") << "mnuNewEvent2"
                                               << "NuevoEvento";
    QTest::newRow("zona horaria") << "mnuChangeTimeZone"
                                  << "ZonaHoraria";
    QTest::newRow("importar notas") << "MnuMigrar"
                                    << "ImportarNotas";
    QTest::newRow("imprimir") << "mnuPrintCalendar"
                              << "Imprimir";
    QTest::newRow("escala de 10 minutos") << "mnuTimeScale_4"
                                          << "";
    QTest::newRow("texto propio") << "mnuCustomText"
                                  << "";
    QTest::newRow("dibujo dinamico") << "mnuShowDynamicCustomization"
                                     << "";
    QTest::newRow("markup") << "mnuEnableMarkup"
                            << "";
    QTest::newRow("derecha a izquierda") << "mnuRTL"
                                         << "";
    QTest::newRow("barra de titulo") << "mnuShowTheme2007CaptionBar"
                                     << "";
}

void TstComandosCalendario::comandos()
{
    QFETCH(QString, item);
    QFETCH(QString, llamada);
    Escena e;
    QAction *a = e.comandos->Item(item);
    QVERIFY(a);
    QVERIFY(a->isEnabled());
    a->trigger();
    if (!llamada.isEmpty()) {
        // Comparing with a one-entry list also proves that the command reached no second hook.
        QCOMPARE(e.llamadas, QStringList { llamada });
        // The import and print hooks are left out of the modal check. For the others the counter
        // must read exactly 1 inside the hook: raised once, and not twice by nested code.
        if (llamada != QLatin1String("ImportarNotas") && llamada != QLatin1String("Imprimir"))
            QCOMPARE(e.modalesDurante, 1);
        // The counter is shared by the whole process. A command that left it raised would make
        // later code believe a dialog is still open, and the resources manager, for one, would
        // then refuse to open.
        QCOMPARE(agenda::ModalFormsRunningCounter, 0);
        return;
    }
    // Switches of the display never write into the calendar.
    QVERIFY(e.proveedor.creados.isEmpty());
    if (item == QLatin1String("mnuTimeScale_4")) {
        QCOMPARE(e.control->ViewOptions().TimeScale, 10);
    } else if (item == QLatin1String("mnuCustomText")) {
        // -1 has all bits set, so the control asks for a text for each kind of item. Switching the
        // example off brings the mask to 0 and the control asks for none.
        QCOMPARE(e.control->ItemTextQueryFlags(), -1);
        QVERIFY(a->isChecked());
        a->trigger();
        QCOMPARE(e.control->ItemTextQueryFlags(), 0);
        QVERIFY(!a->isChecked());
    } else if (item == QLatin1String("mnuShowDynamicCustomization")) {
        // The same convention as the text flags: -1 asks for the drawing of each part of the
        // theme.
        QCOMPARE(e.control->ThemePartDrawFlags(), -1);
        QVERIFY(a->isChecked());
    } else if (item == QLatin1String("mnuEnableMarkup")) {
        QVERIFY(e.control->MarkupEnabled());
        QVERIFY(a->isChecked());
        // Off and on again. The second switching-on must not write anything either, so the example
        // cannot leave events behind by being toggled.
        a->trigger();
        a->trigger();
        QVERIFY(e.proveedor.creados.isEmpty());
    } else if (item == QLatin1String("mnuRTL")) {
        QVERIFY(e.control->RightToLeft());
        a->trigger();
        QVERIFY(!e.control->RightToLeft());
    } else if (item == QLatin1String("mnuShowTheme2007CaptionBar")) {
        // The item drives two things at once: with the caption bar shown the calendar goes to the
        // month view, and with it hidden to the timeline view.
        QVERIFY(e.control->ShowCaptionBar());
        QCOMPARE(e.control->ViewType(), int(MonthView));
        a->trigger();
        QVERIFY(!e.control->ShowCaptionBar());
        QCOMPARE(e.control->ViewType(), int(TimelineView));
    }
}

// The resources manager is not opened while a calendar dialog is; closed
// with OK the calendar reads its days again, cancelled it is left alone.
void TstComandosCalendario::administradorDeRecursos_data()
{
    // "conModal" simulates a calendar dialog already open, "acepta" is the manager's result,
    // "abierto" says whether it may open, and "relee" whether the control must read its storage
    // afterwards.
    QTest::addColumn<bool>("conModal");
    QTest::addColumn<bool>("acepta");
    QTest::addColumn<bool>("abierto");
    QTest::addColumn<bool>("relee");
    QTest::newRow("aceptado") << false << true << true << true;
    QTest::newRow("cancelado") << false << false << true << false;
    QTest::newRow("con un dialogo abierto") << true << true << false << false;
}

void TstComandosCalendario::administradorDeRecursos()
{
    QFETCH(bool, conModal);
    QFETCH(bool, acepta);
    QFETCH(bool, abierto);
    QFETCH(bool, relee);
    Escena e;
    bool llamado = false;
    int modales = -1;
    AccionesCalendario a;
    // A second set of commands over the same control, because the scene's own commands have no
    // hook for the resources manager. The hook's return value plays the part of OK or Cancel.
    a.AdministradorRecursos = [&] {
        llamado = true;
        modales = agenda::ModalFormsRunningCounter;
        return acepta;
    };
    ComandosCalendario comandos(&e.ventana, e.control, nullptr, a);
    QAction *item = comandos.Item(QStringLiteral("mnuResourcesManager"));
    QVERIFY(item->isEnabled());
    // Attaching the second commands may have touched the storage, so the count starts again here
    // and "relee" reflects the manager alone.
    e.proveedor.olvidaLlamadas();
    // Raised and lowered by hand around the trigger. It is lowered before the first comparison
    // because a failed QCOMPARE returns from the function and would otherwise leave the shared
    // counter raised for the tests that follow.
    if (conModal)
        ++agenda::ModalFormsRunningCounter;
    item->trigger();
    if (conModal)
        --agenda::ModalFormsRunningCounter;
    QCOMPARE(llamado, abierto);
    if (abierto)
        QCOMPARE(modales, 1);
    // Any storage call counts as a new reading. After a cancel, or when the manager was refused,
    // the list must still be empty.
    QCOMPARE(!e.proveedor.llamadas.isEmpty(), relee);
}

// Deleting follows one rule from the menu and from the Delete key: a single
// event goes at once, an occurrence asks first and a cancelled question
// removes nothing.
void TstComandosCalendario::eliminar_data()
{
    QTest::addColumn<bool>("tecla");
    QTest::addColumn<bool>("ocurrencia");
    QTest::addColumn<bool>("cancela");
    QTest::addColumn<QStringList>("esperados");
    // A single event is removed by its id. Removing one occurrence leaves the series in place and
    // stores an exception to it, which is why the expected change there is a CreateEvent and not a
    // DeleteEvent.
    QTest::newRow("menu, evento") << false << false << false << QStringList { "DeleteEvent 1" };
    QTest::newRow("tecla, evento") << true << false << false << QStringList { "DeleteEvent 1" };
    QTest::newRow("menu, ocurrencia cancelada") << false << true << true << QStringList {};
    QTest::newRow("tecla, ocurrencia cancelada") << true << true << true << QStringList {};
    QTest::newRow("menu, ocurrencia") << false << true << false << QStringList { "CreateEvent" };
    QTest::newRow("tecla, ocurrencia") << true << true << false << QStringList { "CreateEvent" };
}

void TstComandosCalendario::eliminar()
{
    QFETCH(bool, tecla);
    QFETCH(bool, ocurrencia);
    QFETCH(bool, cancela);
    QFETCH(QStringList, esperados);
    Escena e;
    CalendarEvent elegido;
    // Takes the event from what the control has on view, so it carries the recurrence data the
    // commands would see. For a series this is the first occurrence the control lists.
    for (const CalendarEvent &x : e.control->Events()) {
        if (ocurrencia ? x.RecurrenceState == EventRecurrence::Occurrence
                       : x.EventID == e.idVisita) {
            elegido = x;
            break;
        }
    }
    // A default event has no subject, so this stops the test when the loop found nothing, before
    // it acts on an empty event.
    QVERIFY(!elegido.Subject.isEmpty());
    if (!cancela)
        e.respuestaEliminar = elegido; // "only this event"
    if (tecla) {
        CalendarView *v = e.control->ActiveView();
        // The key goes to the selected event of the view holding the focus, so both have to be set
        // before it is pressed.
        v->SelectEvent(elegido);
        v->setFocus();
        QTest::keyClick(v, Qt::Key_Delete);
    } else {
        // Chosen before the click, because the pop-up hook runs while the click is being
        // delivered.
        e.elegir = QStringLiteral("mnuDeleteEvent");
        e.clicDerecho(e.control->dayView()->EventRect(elegido).center());
    }
    QCOMPARE(e.proveedor.cambios(), esperados);
    // The question must appear for an occurrence, whether answered or cancelled, and must not
    // appear for a single event.
    QCOMPARE(e.llamadas.contains(QStringLiteral("Pregunta")), ocurrencia);
    // The stored exception has to be marked as deleted. Without that mark it would be a changed
    // occurrence that still shows in the calendar.
    if (ocurrencia && !cancela)
        QVERIFY(e.proveedor.creados.first().ISRecurrenceExceptionDeleted);
}

// The toolbar has its twenty positions; the view buttons choose the view;
// cut, copy and paste are enabled as the view allows, after every command.
void TstComandosCalendario::barraDeHerramientas()
{
    Escena e;
    // Separators count as positions too, so an index into this list matches the place of a button
    // on the bar.
    const QList<QAction *> botones = e.barra->actions();
    QCOMPARE(botones.size(), 20);
    QStringList tips;
    for (QAction *a : botones)
        tips << (a->isSeparator() ? QStringLiteral("-") : a->toolTip());
    QCOMPARE(tips,
        (QStringList { "Dia", "Semana Trabajo", "Semana", "Mes", "-", "Cortar", "Copiar", "Pegar",
            "-", "-", "-", "Abrir Proveedor", "-", "Configurar Pagina", "Vista Previa", "Imprimir",
            "-", "Buscar", "-", "Compartir" }));
    QCOMPARE(botones.at(17)->objectName(), QStringLiteral("Buscar"));
    QCOMPARE(botones.at(19)->objectName(), QStringLiteral("Compartir"));
    QVERIFY(!botones.at(11)->isEnabled()); // no storage chooser
    QVERIFY(botones.at(15)->isEnabled());

    botones.at(3)->trigger();
    QCOMPARE(e.control->ViewType(), int(MonthView));
    QVERIFY(botones.at(3)->isChecked());
    botones.at(0)->trigger();
    QCOMPARE(e.control->ViewType(), int(DayView));

    // Fetched after the change to the day view, because the active view is another object in each
    // kind of view. The test stays in the day view from here on, so the pointer keeps its meaning.
    CalendarView *v = e.control->ActiveView();
    // With nothing selected there is nothing to cut or copy, and nothing has been copied yet, so
    // the three editing buttons must be off.
    v->ClearEventSelection();
    e.comandos->ActualizarBotonesEdicion();
    QVERIFY(!botones.at(5)->isEnabled());
    QVERIFY(!botones.at(6)->isEnabled());
    QVERIFY(!botones.at(7)->isEnabled());
    // The single event is on the 14th while the day view shows the 16th, so its day is brought on
    // view before it is selected.
    e.control->ShowDay(QDate(2026, 12, 14));
    v->SelectEvent(e.proveedor.eventos.value(e.idVisita)); // a selection change refreshes
    QVERIFY(botones.at(5)->isEnabled());
    QVERIFY(botones.at(6)->isEnabled());
    QVERIFY(!botones.at(7)->isEnabled());
    // The click handler counts from 1 while the list above counts from 0: 7 is "Copiar" at index
    // 6, 8 is "Pegar" at index 7, and 20 is "Compartir" at index 19.
    e.comandos->Toolbar4_ButtonClick(7); // copy
    // Pasting needs a target time, so an empty half hour at 12:00 is selected after the copy.
    v->SetSelection(dt("2026-12-14 12:00"), dt("2026-12-14 12:30"), false);
    e.comandos->Toolbar4_ButtonClick(9); // a separator: only the refresh
    QVERIFY(botones.at(7)->isEnabled());
    e.comandos->Toolbar4_ButtonClick(8); // paste
    // The paste must be the one change in storage: neither the copy nor the click on the separator
    // may write.
    QCOMPARE(e.proveedor.cambios(), QStringList { "CreateEvent" });
    e.comandos->Toolbar4_ButtonClick(20);
    // The whole list is compared, so this also shows that the view and editing buttons went
    // through none of the recording hooks.
    QCOMPARE(e.llamadas, QStringList { "CompartirAgenda" });
}

// The search starts from the first day on view in the day agenda's agenda;
// a date chosen shows that day in the day view, none leaves the view. A
// click on the title shows tomorrow in the view on show.
void TstComandosCalendario::busquedaYTitulo()
{
    Escena e(MonthView);
    ModGlobal::AgendaActual = QStringLiteral("USR1");
    // A month on view can begin with days of the month before, so the expected start is asked of
    // the control and not written as 1 December.
    const QDate primero = e.control->DaysShown().first();
    e.comandos->Toolbar4_ButtonClick(18);
    QCOMPARE(e.llamadas,
        QStringList { QStringLiteral("Buscar %1 USR1").arg(primero.toString(Qt::ISODate)) });
    // No date has been prepared, so the search returns an invalid one and the month must stay as
    // it was.
    QCOMPARE(e.control->ViewType(), int(MonthView));

    e.fechaBuscada = QDate(2027, 2, 3);
    e.comandos->Toolbar4_ButtonClick(18);
    QCOMPARE(e.control->ViewType(), int(DayView));
    // The result lies far outside the month on view, so the calendar must both change its view and
    // move to that single day.
    QCOMPARE(e.control->DaysShown(), QList<QDate> { QDate(2027, 2, 3) });

    QLabel titulo(&e.ventana);
    e.comandos->setLblCaption(&titulo);
    e.control->SetViewType(WeekView);
    QTest::mouseClick(&titulo, Qt::LeftButton);
    // Tomorrow is counted from the machine's date, not from the day pinned with SetToday. The week
    // view shows several days, so the check is that tomorrow is among them.
    QVERIFY(e.control->DaysShown().contains(QDate::currentDate().addDays(1)));
    QCOMPARE(e.control->ViewType(), int(WeekView));
}

void TstComandosCalendario::leyendaDeBusqueda_data()
{
    QTest::addColumn<QString>("fechaCorta");
    QTest::addColumn<QString>("leyenda");
    // With no format read yet the legend falls back to day, month and four-digit year. The next
    // row has a two-digit year in its format and must still show 2026, so that the text can be
    // read back without doubt about the century.
    QTest::newRow("before the regional check") << QString() << "Desde el 14/12/2026 en agenda USR1";
    QTest::newRow("day, month, two-digit year") << "d/M/yy" << "Desde el 14/12/2026 en agenda USR1";
    QTest::newRow("year first") << "yyyy-MM-dd" << "Desde el 2026-12-14 en agenda USR1";
}

// The search window says from when (the workstation's short date) and in
// which agenda it searches, and reads that day back for its query.
void TstComandosCalendario::leyendaDeBusqueda()
{
    QFETCH(QString, fechaCorta);
    QFETCH(QString, leyenda);
    // The format is global. It is put back right after the dialog closes and before the checks,
    // because a failed check leaves the function at once.
    const QString antes = ModGlobal::FormatoFechaSistema;
    ModGlobal::FormatoFechaSistema = fechaCorta;
    QWidget ventana;
    QString mostrada;
    QDate leida;
    // Has to be registered before the search starts, since that call does not return until its
    // window closes. The text is read back inside the callback, while the window exists and the
    // row's format is still in force, and the reject lets the call return.
    prueba::alAparecer<calendar::FrmBuscarAg>([&](calendar::FrmBuscarAg *w) {
        mostrada = w->LblDesde();
        leida = ModGlobal::LeeFechaTexto(w->FechaDesde).date();
        w->reject();
    });
    const QDate elegida
        = BuscaEnAgendaDesde(&ventana, nullptr, QDate(2026, 12, 14), QStringLiteral("USR1"));
    ModGlobal::FormatoFechaSistema = antes;
    // Closing the window without a choice must yield an invalid date, which the caller takes as
    // "leave the view alone".
    QVERIFY(!elegida.isValid());
    QCOMPARE(mostrada, leyenda);
    QCOMPARE(leida, QDate(2026, 12, 14));
}

void TstComandosCalendario::busquedaElegida_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("formatoHora"); // the workstation's time format
    // Crosses each engine with two time formats, one with colons and one with dots. The dotted
    // form is the one a reader expecting colons would fail to parse.
    for (const QString &m : prueba::motores()) {
        for (const char *hora : { "HH:mm:ss", "HH.mm.ss" })
            QTest::newRow(qPrintable(m + QStringLiteral(", ") + QLatin1String(hora)))
                << m << QString::fromLatin1(hora);
    }
}

// The event picked in the search window takes the calendar to its day,
// whatever the form the workstation writes its time of day in.
void TstComandosCalendario::busquedaElegida()
{
    QFETCH(QString, motor);
    QFETCH(QString, formatoHora);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    // The start has seconds other than zero, so a format that drops or garbles them shows up in
    // the list. The event is one day after the date the search starts from, which puts it within
    // reach.
    QVERIFY(ModGlobal::BaseDatos().Ejecutar(
        QStringLiteral("INSERT INTO CalendarEvents (Subject, StartDateTime, EndDateTime, "
                       "NombreAgenda) VALUES ('Cobranza', ?, ?, 'USR1')"),
        { QDateTime(QDate(2026, 12, 15), QTime(9, 30, 15)),
            QDateTime(QDate(2026, 12, 15), QTime(10, 30)) }));
    // A numeric short date, so that the time's form is all that differs
    // between the rows (the machine's own may carry month names).
    const ModGlobal::ConfiguracionRegional antes = ModGlobal::Regional();
    // A scope guard is used because the checks below can leave the function early. It restores the
    // date and time formats on each way out.
    const auto restaura = qScopeGuard([&] { ModGlobal::Regional() = antes; });
    ModGlobal::Regional().FechaCorta = QStringLiteral("dd/MM/yyyy");
    ModGlobal::Regional().FormatoHora = formatoHora;
    QWidget ventana;
    QString mostrada;
    // Works as the user would: types the text, searches, and picks the one row. Registered first,
    // because the search call below blocks until this closes the window.
    prueba::alAparecer<calendar::FrmBuscarAg>([&](calendar::FrmBuscarAg *w) {
        w->findChild<QLineEdit *>(QStringLiteral("txtBuscar"))->setText(QStringLiteral("Cobranza"));
        w->cmdBuscar_Click();
        auto *lista = w->findChild<QTreeWidget *>(QStringLiteral("LvwBusqueda"));
        // Anything but one row ends the dialog at once, so the test fails on its comparisons and
        // does not hang in an open window.
        if (lista->topLevelItemCount() != 1) {
            w->reject();
            return;
        }
        QTreeWidgetItem *fila = lista->topLevelItem(0);
        // Read before the pick, since the row belongs to the window and may be gone afterwards.
        // With "HH.mm.ss" the text has to end in " 09.30.15", and with "HH:mm:ss" in " 09:30:15".
        mostrada = fila->text(0);
        lista->setCurrentItem(fila);
        // The list's own double-click signal, as the view sends it (a
        // synthetic double click need not reach an offscreen view).
        emit lista->itemDoubleClicked(fila, 0);
        if (w->isVisible())
            w->reject(); // not picked: the comparisons below say so
    });
    const QDate elegida
        = BuscaEnAgendaDesde(&ventana, nullptr, QDate(2026, 12, 14), QStringLiteral("USR1"));
    // The list shows the time in the workstation's form.
    QVERIFY2(mostrada.endsWith(QLatin1Char(' ') + QTime(9, 30, 15).toString(formatoHora)),
        qPrintable(mostrada));
    // The day must come through intact in both formats, so the time's form may not disturb the
    // reading of the chosen row's date.
    QCOMPARE(elegida, QDate(2026, 12, 15));
}

// The control asks the commands: the weekend switch vetoes creating on a
// Saturday, the drag switch a drag of the series; the lunch hour is shaded.
void TstComandosCalendario::vetosYAlmuerzoEnElControl()
{
    Escena e(DayView);
    CalendarView *v = e.control->ActiveView();
    // The event list passed to the check is empty when creating, so the veto has to take its date
    // from this selection. The first check runs with the switch off and shows that the refusal
    // comes from the switch alone.
    v->SetSelection(dt("2026-12-19 10:00"), dt("2026-12-19 10:30"), false); // Saturday
    QVERIFY(e.control->checkEditOperation(EditInPlaceCreateEvent, {}));
    // The switch is a plain public field read at the moment of the check, so setting it takes
    // effect without any refresh.
    e.comandos->DisableInPlaceCreateEvents_ForSaSu = true;
    QVERIFY(!e.control->checkEditOperation(EditInPlaceCreateEvent, {}));

    CalendarEvent ocurrencia;
    // The recurrence state is all that makes this an occurrence. It has no id and is not in
    // storage, so the veto must go by the state alone.
    ocurrencia.RecurrenceState = EventRecurrence::Occurrence;
    QVERIFY(e.control->checkEditOperation(EditDragMove, { ViewEvent { ocurrencia, {} } }));
    e.comandos->DisableDragging_ForRecurrenceEvents = true;
    QVERIFY(!e.control->checkEditOperation(EditDragMove, { ViewEvent { ocurrencia, {} } }));

    // Emits the signal the view sends while painting a cell. The handler changes the structure it
    // receives, so starting from white makes the shade visible in the same variable. 13:30 falls
    // in the lunch hour.
    DayCellParams celda;
    celda.StartTime = dt("2026-12-16 13:30");
    celda.BackgroundColor = Qt::white;
    emit e.control->DayCellDraw(celda);
    QCOMPARE(celda.BackgroundColor, QColor(198, 198, 198));
}

// The switches ticked in the advanced options are the ones the vetoes read.
void TstComandosCalendario::vetosDesdeOpcionesAvanzadas()
{
    QWidget ventana;
    // Built by hand and not through a scene, because the scene's commands have no CalendarioAgenda
    // and these options need one.
    CalendarControl *control = new CalendarControl(&ventana);
    control->SetViewType(DayView);
    control->ShowDay(QDate(2026, 12, 16));
    CalendarioAgenda agenda;
    ComandosCalendario comandos(&ventana, control, &agenda, {});
    ventana.show();
    // Registered before the command that opens the dialog, which waits for it to close. The boxes
    // and the button are looked up by object name, and the click on OK is what hands the ticks
    // over.
    prueba::alAparecer<QDialog>([](QDialog *d) {
        d->findChild<QCheckBox *>(QStringLiteral("chkDisableDragging_ForRecurrenceEvents"))
            ->setChecked(true);
        d->findChild<QCheckBox *>(QStringLiteral("chkDisableInPlaceCreateEvents_ForSaSu"))
            ->setChecked(true);
        d->findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
    });
    // Blocks until the callback has clicked OK, so the switches are already in force for the
    // checks that follow.
    comandos.mnuAdvancedOptions_Click();
    CalendarEvent ocurrencia;
    ocurrencia.RecurrenceState = EventRecurrence::Occurrence;
    QVERIFY(!control->checkEditOperation(EditDragMove, { ViewEvent { ocurrencia, {} } }));
    control->ActiveView()->SetSelection(
        dt("2026-12-19 10:00"), dt("2026-12-19 10:30"), false); // Saturday
    QVERIFY(!control->checkEditOperation(EditInPlaceCreateEvent, {}));
}

// The label shows the long dates on view, one or first and last.
void TstComandosCalendario::etiquetaDeFechas()
{
    Escena e;
    // The expected text uses the control's locale, so the test holds on machines with other
    // regional settings.
    const QLocale l = e.control->locale();
    // No refresh is called: the label has to follow the change of view by itself.
    e.control->SetViewType(DayView);
    QCOMPARE(e.fechas->text(), l.toString(e.control->DaysShown().first(), QLocale::LongFormat));
    e.control->SetViewType(WeekView);
    QCOMPARE(e.fechas->text(),
        l.toString(QDate(2026, 12, 14), QLocale::LongFormat) + QStringLiteral(" - ")
            + l.toString(QDate(2026, 12, 20), QLocale::LongFormat));
}

// Each theme gives the control a palette of its own and checks its item
// alone; the Office 2007 ones give the theme object.
void TstComandosCalendario::temasCambianLaPaleta()
{
    Escena e;
    // The two arrays run in parallel: position i holds a theme's stored value and the object name
    // of its menu item. The first three are not 2007 themes, and the rest depends on that order.
    const char *valores[] = { "2000", "XP", "2003", "2007", "2007S", "2007B" };
    const char *items[] = { "mnuEnableTheme2000", "mnuEnableThemeXP", "mnuEnableTheme2003",
        "mnuEnableTheme2007", "mnuEnableTheme2007Silver", "mnuEnableTheme2007Black" };
    QSet<QString> vistas;
    for (int i = 0; i < 6; ++i) {
        // Sent in lower case, so "2007S" arrives as "2007s" and must still be recognised.
        e.comandos->AplicaTema(QString::fromLatin1(valores[i]).toLower());
        const CalendarPalette &p = e.control->Palette();
        // Three colours joined into one string serve as the palette's fingerprint. The set drops
        // duplicates, so its size reaches 6 only if no two themes share all three.
        vistas.insert(p.headerBackground.name() + p.background.name() + p.accent.name());
        // The first three themes have kinds 0, 1 and 2. The blue, silver and black ones at
        // positions 3 to 5 share kind 3 and differ in their palettes.
        QCOMPARE(e.control->ThemeKind(), i < 3 ? i : 3);
        QCOMPARE(e.control->ThemeOffice2007() != nullptr, i >= 3);
        // Compares all six items for each theme, so one left checked from the previous round is
        // caught.
        for (int j = 0; j < 6; ++j)
            QCOMPARE(e.comandos->Item(QLatin1String(items[j]))->isChecked(), i == j);
    }
    QCOMPARE(vistas.size(), 6);

    // Choosing 2000 with the custom icons on runs their command once more:
    // without the 2007 theme it does nothing.
    e.comandos->AplicaTema(QStringLiteral("2007"));
    // Switched on under the 2007 theme, where the icons can be loaded into the theme object. The
    // tick must then survive the move to a theme that has no such object.
    e.comandos->Item(QStringLiteral("mnuCustomIcons"))->trigger();
    QVERIFY(e.comandos->Item(QStringLiteral("mnuCustomIcons"))->isChecked());
    QVERIFY(!e.control->ThemeOffice2007()->CustomIcons.isEmpty());
    e.comandos->AplicaTema(QStringLiteral("2000"));
    QVERIFY(e.comandos->Item(QStringLiteral("mnuCustomIcons"))->isChecked());
}

// The theme chosen is stored per user and restored at the next start, in any
// letter case; a user without one starts with no theme item checked.
void TstComandosCalendario::temaGuardadoYRestaurado()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    // The user's name is the last part of the configuration key, so it must be set before a theme
    // is chosen.
    ModGlobal::UsuarioSesion = QStringLiteral("ana");
    {
        // Each block stands for one start of the program: the window, control and commands are
        // built anew, and only the database carries over. The commands under test are built over
        // an agenda, unlike the scene's own.
        Escena e;
        CalendarioAgenda agenda;
        ComandosCalendario c(&e.ventana, e.control, &agenda, {});
        c.Item(QStringLiteral("mnuEnableTheme2007Silver"))->trigger();
        // The value stored is the theme's short code, not the caption or the item's name, and the
        // restore reads that code back.
        QCOMPARE(ModGlobal::Cfg(QStringLiteral("THEMEMENU_AGENDA_ana")), QStringLiteral("2007S"));
        QVERIFY(c.Item(QStringLiteral("mnuEnableTheme2007Silver"))->isChecked());
    }
    {
        Escena e;
        CalendarioAgenda agenda;
        ComandosCalendario c(&e.ventana, e.control, &agenda, {});
        c.RestauraTema(QStringLiteral("ana"));
        QVERIFY(c.Item(QStringLiteral("mnuEnableTheme2007Silver"))->isChecked());
        QCOMPARE(
            e.control->VisualStyleFile().endsWith(QLatin1String("Office2007Silver.dll")), true);
    }
    // Written directly in lower case, to show that the restore accepts a value in another case
    // than the menu writes.
    ModGlobal::GrabaDfg(QStringLiteral("THEMEMENU_AGENDA_ana"), QStringLiteral("xp"));
    {
        Escena e;
        CalendarioAgenda agenda;
        ComandosCalendario c(&e.ventana, e.control, &agenda, {});
        c.RestauraTema(QStringLiteral("ana"));
        QCOMPARE(e.control->ThemeKind(), int(OfficeXPTheme));
        QVERIFY(c.Item(QStringLiteral("mnuEnableThemeXP"))->isChecked());
    }
    {
        Escena e;
        CalendarioAgenda agenda;
        ComandosCalendario c(&e.ventana, e.control, &agenda, {});
        // This user has no stored value. The whole menu is checked, so no theme and no example
        // switch may come up ticked by default.
        c.RestauraTema(QStringLiteral("nadie"));
        for (QAction *a : c.Menu(QStringLiteral("mnuCalendar"))->actions())
            QVERIFY2(!a->isChecked(), qPrintable(a->objectName()));
    }
    ModGlobal::ReiniciaProceso();
}

// The reminders switch is written and read under one key: what was written
// at the end is what the next start reads.
void TstComandosCalendario::interruptorDeRecordatorios()
{
    QTemporaryDir dir;
    // Sends the native per-user settings into the temporary folder. It must come before the first
    // read, otherwise the test would see and change the real user's settings.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
    QVERIFY(CalendarioAgenda::LeeRecordatoriosHabilitados()); // never written: on
    CalendarioAgenda::GrabaRecordatoriosHabilitados(false);
    QVERIFY(!CalendarioAgenda::LeeRecordatoriosHabilitados());
    // As a new process finds it on disk.
    QSettings enDisco(
        dir.filePath(QStringLiteral("Tarvisol/OpcionesCalendario.conf")), QSettings::IniFormat);
    // The file is opened separately, so this reads what reached the disk and not a cached object.
    // Exactly one key may be there: a second would mean that writing and reading use different
    // names.
    QCOMPARE(enDisco.allKeys(), QStringList { CalendarioAgenda::ClaveRecordatorios });
    QVERIFY(!enDisco.value(CalendarioAgenda::ClaveRecordatorios).toBool());
    // Switching on again must store a true value that overrides the false one, not merely rely on
    // the default.
    CalendarioAgenda::GrabaRecordatoriosHabilitados(true);
    QVERIFY(CalendarioAgenda::LeeRecordatoriosHabilitados());
}

// Stored icons are never shown; with the example on, the state icons in
// order and the fixed example icons of the first three events.
void TstComandosCalendario::iconosDelDia_data()
{
    // Each expected text holds the icons of the events, separated by a bar.
    QTest::addColumn<int>("cuantos");
    QTest::addColumn<bool>("propios");
    QTest::addColumn<QString>("esperado");
    // Two events with no icons leave just the bar between them: the stored 9,9 is gone even with
    // the example off.
    QTest::newRow("apagado") << 2 << false << "|";
    // The fixed icons depend on how many events the day has: the first event gets 1,4,5 when
    // alone, 2,5 when there are two and 3 when there are four, each time after its state icons
    // -5,-1,-2.
    QTest::newRow("uno") << 1 << true << "-5,-1,-2,1,4,5";
    QTest::newRow("dos") << 2 << true << "-5,-1,-2,2,5|4,6";
    // The fourth event gets nothing, hence the bar at the end with no text after it.
    QTest::newRow("cuatro") << 4 << true << "-5,-1,-2,3|2,6|6,6|";
}

void TstComandosCalendario::iconosDelDia()
{
    QFETCH(int, cuantos);
    QFETCH(bool, propios);
    QFETCH(QString, esperado);
    QList<CalendarEvent> eventos;
    for (int i = 0; i < cuantos; ++i) {
        CalendarEvent e;
        e.CustomIcons = { 9, 9 }; // stored with the row
        // Only the first event is private, has a reminder and belongs to a series, so the state
        // icons may show up there and nowhere else.
        if (i == 0) {
            e.IsPrivate = true;
            e.IsReminder = true;
            e.RecurrenceState = EventRecurrence::Occurrence;
        }
        eventos << e;
    }
    // Works on the list in place, replacing each event's stored icons.
    dibujo::IconosDelDia(eventos, propios);
    QStringList partes;
    for (const CalendarEvent &e : eventos)
        partes << e.CustomIcons.saveToText();
    QCOMPARE(partes.join(QLatin1Char('|')), esperado);
}

// The texts of the custom-text example and the custom tool tip.
void TstComandosCalendario::textosDeItems_data()
{
    // "tipo" is the kind of item asked for, a single bit in each row. "actual" is the text the
    // control would show without the example.
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QString>("actual");
    QTest::addColumn<QString>("esperado");
    QTest::addColumn<QString>("fechaCorta"); // the workstation's short date
    QTest::newRow("asunto") << 1 << "Visita"
                            << "*Custom subject* Visita" << QString();
    QTest::newRow("agenda") << 2 << "x"
                            << "ScheduleID = 7" << QString();
    QTest::newRow("cuerpo") << 65536 << "x"
                            << "custom BODY text." << QString();
    // Joins the text the control offers with the count passed in: "3" and 5 give "3 - 5".
    QTest::newRow("cuenta") << 32 << "3"
                            << "3 - 5" << QString();
    QTest::newRow("dia del mes") << 8388608 << "x"
                                 << "16" << QString();
    QTest::newRow("anio") << 524288 << "x"
                          << "2026" << QString();
    // A kind the example does not handle must give back the control's text untouched.
    QTest::newRow("sin cambio") << 128 << "igual"
                                << "igual" << QString();
    // Made from the event's id 42, subject A and body B. The two spaces before the first line
    // break and the CR LF pairs are part of the expected text.
    QTest::newRow("tool tip") << 64 << "x"
                              << "ID = [42]  \r\nA\r\n\r\nB" << QString();
    QTest::newRow("dia, antes del control regional") << 16 << "x"
                                                     << "Date:16/12/2026" << QString();
    // The year must come out with four digits even though the workstation's format has two.
    QTest::newRow("dia, fecha corta d/M/yy") << 8 << "x"
                                             << "Date:16/12/2026" << "d/M/yy";
}

void TstComandosCalendario::textosDeItems()
{
    QFETCH(int, tipo);
    QFETCH(QString, actual);
    QFETCH(QString, esperado);
    QFETCH(QString, fechaCorta);
    // Put back before the comparison, which returns on failure and would leave the row's format in
    // force for later tests.
    const QString antes = ModGlobal::FormatoFechaSistema;
    ModGlobal::FormatoFechaSistema = fechaCorta;
    ItemTextArgs a;
    a.Kind = tipo;
    a.Text = actual;
    a.Day = QDate(2026, 12, 16);
    a.Count = 5;
    CalendarEvent e;
    e.EventID = 42;
    e.ScheduleID = 7;
    e.Subject = QStringLiteral("A");
    e.Body = QStringLiteral("B");
    a.ViewEvent = ViewEvent { e, a.Day };
    // The locale is passed explicitly, so the texts do not vary with the machine's language.
    const QString texto = dibujo::TextoItem(a, QLocale(QLocale::Spanish, QLocale::Argentina));
    ModGlobal::FormatoFechaSistema = antes;
    QCOMPARE(texto, esperado);
}

// The dynamic-customization example writes its fixed values into the theme.
void TstComandosCalendario::partesDelTema()
{
    CalendarThemeOffice2007 t;
    // Starts from the full 2007 palette, so the parts the example does not write keep defined
    // colours and fonts.
    t.reset(themePalette(Office2007Theme));
    // The time of day is an argument, so the colours compared below are fixed and do not follow
    // the clock.
    dibujo::ParteDelTema(4,
        QVariantMap { { QStringLiteral("Minutes"), 60 }, { QStringLiteral("index"), 1 } }, t, 30,
        QTime(10, 0, 2));
    QCOMPARE(t.PartGroup1.Scale.Text3.Color, QColor(66, 0, 90));
    QVERIFY(!t.PartGroup1.Scale.Text3.Font.bold());
    QVERIFY(t.PartGroup1.Scale.Text1.Font.bold());
    dibujo::ParteDelTema(32768, 30, t, 30, QTime(10, 0, 2));
    QCOMPARE(t.PartGroup2.Header.Color2, QColor(255, 71, 169));
    QCOMPARE(t.PartGroup2.Header.Options.Mode, 0);
    dibujo::ParteDelTema(2, 0, t, 30, QTime(10, 0, 2));
    QVERIFY(t.DayView.TimeScale.Caption.Font.italic());
    CalendarEvent sinColor;
    sinColor.EventID = 4;
    // Cleared first, so that a colour found later can only have been written by the call under
    // test.
    t.PartGroup1.Cells.EventColours.StyleB.Color = QColor();
    dibujo::ParteDelTema(64, QVariant::fromValue(sinColor), t, 30, QTime());
    QVERIFY(!t.PartGroup1.Cells.EventColours.StyleB.Color.isValid());
    // The example chooses by event id: 4 leaves the colour unset, while 6 receives the fixed one.
    // The time passed is invalid here, so this part must not depend on it.
    sinColor.EventID = 6;
    dibujo::ParteDelTema(64, QVariant::fromValue(sinColor), t, 30, QTime());
    QCOMPARE(t.PartGroup1.Cells.EventColours.StyleB.Color, QColor(255, 200, 0));
}

// The three example switches and the markup on, for looking at.
void TstComandosCalendario::capturaEjemplos()
{
    Escena e;
    CalendarEvent privado = evento("Privado con aviso", "2026-12-16 11:00", "2026-12-16 12:30");
    privado.IsPrivate = true;
    privado.IsReminder = true;
    e.proveedor.agrega(privado);
    CalendarEvent marcado = evento("Con markup", "2026-12-17 09:00", "2026-12-17 11:00");
    marcado.Body = QStringLiteral("Cuerpo del evento");
    marcado.CustomProperties.set(QStringLiteral("ztoMarkupTemplate"),
        QStringLiteral("<StackPanel><TextBlock><Bold>/Calendar/Events/Event/Subject</Bold>"
                       "</TextBlock><TextBlock><Italic>/Calendar/Events/Event/Body</Italic>"
                       "</TextBlock></StackPanel>"));
    e.proveedor.agrega(marcado);
    // The events went straight into the fake storage after the control had read it, so the control
    // has to read again to show them.
    e.control->Reload();
    for (const char *item : { "mnuCustomIcons", "mnuShowDynamicCustomization", "mnuEnableMarkup" })
        e.comandos->Item(QLatin1String(item))->trigger();
    QVERIFY(e.control->MarkupEnabled());
    e.barra->hide();
    e.fechas->hide();
    // Waits until the window is really on screen, so that the picture shows a finished layout.
    QVERIFY(QTest::qWaitForWindowExposed(&e.ventana));
    const QImage imagen = e.control->grab().toImage();
    // The custom icons are drawn: the reminder's bell on the private event.
    QVERIFY(!e.control->ThemeOffice2007()->CustomIcons.isEmpty());
    // The folder is a string literal supplied by the build. The pictures are meant for the eye:
    // the test checks that they can be written, not what they contain.
    const QString carpeta = QStringLiteral(TARVISOL_CAPTURAS);
    QVERIFY(QDir().mkpath(carpeta));
    QVERIFY(imagen.save(carpeta + QStringLiteral("/ejemplos-dibujo.png")));
    // Switched on last, so the first picture keeps the normal texts and the second shows the
    // custom ones over the same drawing.
    e.comandos->Item(QStringLiteral("mnuCustomText"))->trigger();
    QVERIFY(e.control->grab().save(carpeta + QStringLiteral("/ejemplos-texto.png")));
}

// Reminders due while the main window is still being built come up once it
// is shown, in front of it and active; the Calendario menu still opens
// while they are up.
void TstComandosCalendario::recordatoriosAlFrente()
{
    // Built by hand because a scene shows its window in the constructor, and here the command has
    // to run while the window is still hidden.
    QWidget principal;
    principal.resize(800, 600);
    auto *control = new CalendarControl(&principal);
    prueba::ProveedorFalso proveedor;
    control->SetDataProvider(&proveedor);
    ComandosCalendario comandos(&principal, control, nullptr, {});
    comandos.mnuReminders_Click(); // before the window is shown
    // The reminders window may or may not exist yet. What matters is that it is not visible ahead
    // of its owner.
    QVERIFY(!comandos.Recordatorios() || !comandos.Recordatorios()->isVisible());

    principal.show();
    principal.activateWindow();
    QVERIFY(QTest::qWaitForWindowExposed(&principal));
    // The reminders come up through the event loop after the main window is shown, so the check is
    // repeated for a while instead of made once.
    QTRY_VERIFY(comandos.Recordatorios() && comandos.Recordatorios()->isVisible());
    QTRY_COMPARE(QApplication::activeWindow(), comandos.Recordatorios());

    QMenu *menu = comandos.Menu(QStringLiteral("mnuCalendar"));
    QVERIFY(menu);
    // popup() returns at once, unlike exec(), so the test can go on to see whether the menu opened
    // beside the reminders window.
    menu->popup(principal.mapToGlobal(QPoint(10, 10)));
    QTRY_VERIFY(menu->isVisible());
    QVERIFY(comandos.Item(QStringLiteral("mnuNewEvent2")));
    menu->hide();
}

// What the main window keeps and nothing calls: the Monday rule, the buttons
// of a second toolbar and the two set-ups of several schedules.
void TstComandosCalendario::ejemplosSinLlamador()
{
    const struct
    {
        QDate dia, lunes;
    } casos[] = {
        { QDate(2026, 12, 14), QDate(2026, 12, 14) }, // Monday
        { QDate(2026, 12, 17), QDate(2026, 12, 14) }, // Thursday
        { QDate(2026, 12, 18), QDate(2026, 12, 16) }, // Friday: two days back
        { QDate(2026, 12, 20), QDate(2026, 12, 18) }, // Sunday
    };
    for (const auto &c : casos)
        QCOMPARE(GetMonday(c.dia), c.lunes);

    QToolBar barra;
    // Eight buttons without text or icon, all enabled but the second. What is found on them
    // afterwards was therefore put there by the set-up, including the second being enabled.
    for (int i = 0; i < 8; ++i)
        barra.addAction(QString())->setEnabled(i != 1);
    ConfigurarBotonesAgenda(&barra);
    const QList<QAction *> b = barra.actions();
    // The set-up numbers the buttons from 1, so list index 1 is its position 2 and the untouched
    // index 4 is its position 5.
    QCOMPARE(b.at(1)->data().toString(), QStringLiteral("5"));
    QCOMPARE(b.at(1)->toolTip(), QStringLiteral("Dias habiles"));
    QVERIFY(b.at(1)->isEnabled());
    QCOMPARE(b.at(3)->data().toString(), QStringLiteral("31"));
    QCOMPARE(b.at(6)->toolTip(), QStringLiteral("Copiar"));
    QVERIFY(!b.at(6)->icon().isNull());
    QVERIFY(b.at(4)->data().isNull()); // position 5 is not one of them

    QTemporaryDir carpeta;
    CalendarControl control;
    CalendarResourcesManager recursos;
    // The folder starts empty, so the first run has to create the sample file and the schedules as
    // well as the resources.
    QVERIFY(ConfigurarRecursosXml(recursos, control, carpeta.path()));
    QStringList nombres;
    for (const CalendarResourceView &r : control.Resources())
        nombres << r.Name + QLatin1Char(':') + QString::number(r.ScheduleIDs.size());
    // The number after each name is how many schedules it groups: 1 + 1 + 2 gives the four
    // schedules counted next.
    QCOMPARE(nombres, (QStringList { "Persona 1:1", "Persona 2:1", "Rooms:2" }));
    QCOMPARE(control.Schedules().Count(), 4);
    QVERIFY(QFile::exists(carpeta.filePath(QStringLiteral("CalendarMultipleSchedulesSample.xml"))));
    // A second run finds it all there and adds nothing.
    QVERIFY(ConfigurarRecursosXml(recursos, control, carpeta.path()));
    QCOMPARE(recursos.ResourcesCount(), 3);

    // Replaces the three resources with two that show the same schedules. They differ in their
    // names, the second carrying the eight-hour shift.
    QVERIFY(ConfigurarRecursosDobles(control, carpeta.path()));
    QCOMPARE(control.Resources().size(), 2);
    QCOMPARE(control.Resources().at(1).Name, QStringLiteral("Persona 2 (+8 hr)"));
    QCOMPARE(control.Resources().at(0).ScheduleIDs, control.Resources().at(1).ScheduleIDs);
}

// Supplies main() with a QApplication, which the widgets need. The class is declared in this
// source file and not in a header, so its moc output has to be included below for Q_OBJECT to
// link.
QTEST_MAIN(TstComandosCalendario)
#include "tst_comandoscalendario.moc"
