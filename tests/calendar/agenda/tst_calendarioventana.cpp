#include "calendar/agenda/CalendarioAgenda.h"
#include "calendar/agenda/ComandosCalendario.h"
#include "calendar/agenda/frmEditEvent.h"
#include "calendar/storage/frmCalendarDataChooser.h"
#include "mainwindow/frmMain.h"
#include "platform/calendar/CalendarControl.h"
#include "platform/calendar/CalendarDayView.h"
#include "platform/calendar/CalendarMemoryProvider.h"
#include "platform/database/ClsBaseDatos.h"
#include "session/ModGlobal.h"
#include "support/AvisosGuionados.h"
#include "support/BaseDePrueba.h"
#include "support/IdiomaDePrueba.h"
#include "support/ProcesoDePrueba.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolBar>
#include <QtTest>

using tarvisol::agenda::CalendarioAgenda;
using tarvisol::calendar::CalendarControl;
using tarvisol::db::ClsBaseDatos;

namespace {

// The tables of other subsystems the main window reads at load.
bool preparaBase(ClsBaseDatos &s)
{
    for (const char *d : { "CREATE TABLE V_TA_TECNICOS (IDTECNICO {TEXTO(4)}, NOMBRE {TEXTO(50)}, "
                           "USUARIOASOCIADO {TEXTO(50)}, OCULTARCLIENTE {BIT})",
             "CREATE TABLE V_TA_CAJAS (IDCAJAS {TEXTO(4)}, DESCRIPCION {TEXTO(50)})" }) {
        const QString tabla = QString::fromLatin1(d).section(QLatin1Char(' '), 2, 2);
        if (!s.ExisteTabla(tabla) && !s.Ejecutar(s.AdaptarDDL(QLatin1String(d))))
            return false;
    }
    return true;
}

// Triggers `accion` and gives the class of the modal window it opened (closed
// at once, as by its close button), with the calendar dialogs counted while
// it was up; empty when none opened.
QString ventanaModalDe(QAction *accion, int *modales = nullptr)
{
    QString clase;
    QTimer::singleShot(0, [&] {
        if (QWidget *w = QApplication::activeModalWidget()) {
            clase = QString::fromLatin1(w->metaObject()->className())
                        .section(QLatin1String("::"), -1);
            if (modales)
                *modales = tarvisol::agenda::ModalFormsRunningCounter;
            w->close();
        }
    });
    accion->trigger();
    QCoreApplication::processEvents(); // the closer, when nothing opened
    return clase;
}

} // namespace

// The calendar commands in the real main window: the "Calendario" menu, the
// calendar toolbar, the reminders switch across a restart and the import of
// work orders from the "Operaciones" menu.
class tst_CalendarioVentana : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_datos.path());
    }
    void init() { prueba::ReiniciaProcesoVentana(m_datos.path()); }
    void cleanup() { ModGlobal::ReiniciaProceso(); }

    void menuBarraEInterruptor_data() { prueba::motores_data(); }
    void menuBarraEInterruptor();
    void comandosAbrenSusVentanas_data() { prueba::motores_data(); }
    void comandosAbrenSusVentanas();
    void capturaTemas_data() { prueba::motores_data(); }
    void capturaTemas();
    void almacenEnArchivo_data() { prueba::motores_data(); }
    void almacenEnArchivo();
    void inicioDelControl_data();
    void inicioDelControl();
    void fechasSobreElCalendario_data();
    void fechasSobreElCalendario();

private:
    QTemporaryDir m_datos;
};

void tst_CalendarioVentana::menuBarraEInterruptor()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QString conexion;
    QVERIFY(ModGlobal::IniciaSesion(false, b.parametroTexto(), conexion, 3));
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    QVERIFY(preparaBase(s));
    prueba::AvisosGuionados avisos;
    avisos.respuestaPorDefecto = tarvisol::vb::vbYes;
    CalendarioAgenda::GrabaRecordatoriosHabilitados(false);
    // A work order without a time of day, on a Wednesday (a working day,
    // shown by the work-week view) some weeks ahead of the day the suite
    // runs on: the import takes the orders from today on.
    QDate miercoles = QDate::currentDate().addDays(30);
    while (miercoles.dayOfWeek() != Qt::Wednesday)
        miercoles = miercoles.addDays(1);
    QVERIFY(s.Ejecutar("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, FECHAESTINICIO, "
                       "NOMBRE, SUCURSALCUENTA, COMENTARIOS) "
                       "VALUES ('OT', '000100000009X', 0, ?, 'Gómez', '0', 'revisar')",
        { QDateTime(miercoles, QTime(0, 0)) }));

    {
        frmMain w;
        w.show();
        QVERIFY(w.Cargado());
        auto *calendario = w.findChild<CalendarControl *>("CalendarControl");
        QVERIFY(calendario);
        // The switch as it was written at the last close.
        QVERIFY(!calendario->RemindersActive());

        QMenu *menu = nullptr;
        for (QAction *a : w.menuBar()->actions()) {
            if (a->menu() && a->menu()->objectName() == QLatin1String("mnuCalendar"))
                menu = a->menu();
        }
        QVERIFY(menu);
        QCOMPARE(menu->title(), QStringLiteral("Calendario"));
        QCOMPARE(w.findChild<QToolBar *>("Toolbar4")->actions().size(), 20);
        QVERIFY(!w.findChild<QLabel *>("lblDate")->text().isEmpty());

        // "Insertar Ordenes de Trabajo (Desde Fecha Actual)" puts the order in
        // the calendar and shows it.
        calendario->ShowDay(miercoles);
        QAction *incluir = nullptr;
        for (QAction *a : w.menuBar()->actions()) {
            if (a->menu()) {
                for (QAction *i : a->menu()->actions())
                    if (i->objectName() == QLatin1String("MnuIncOT"))
                        incluir = i;
            }
        }
        QVERIFY(incluir);
        ModGlobal::AgendaActual = s.Usuario;
        incluir->trigger();
        QStringList vistos;
        for (const auto &e : calendario->Events())
            vistos << e.Subject + e.StartDateTime.toString(QStringLiteral(" HH:mm"));
        QVERIFY2(vistos.contains(QStringLiteral("Gómez (revisar) 10:00")),
            qPrintable(vistos.join(QLatin1Char(','))));

        calendario->EnableReminders(true);
        w.close();
    }
    // The next start reads what the close wrote.
    QVERIFY(CalendarioAgenda::LeeRecordatoriosHabilitados());
}

// In the real window each calendar command reaches its own window: the
// storage chooser, the label editor (modeless), the view settings, the
// resources manager, the event editor, the agenda search and the agenda
// sharing; the calendar dialogs count as modal while up and no longer after.
void tst_CalendarioVentana::comandosAbrenSusVentanas()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QString conexion;
    QVERIFY(ModGlobal::IniciaSesion(false, b.parametroTexto(), conexion, 3));
    QVERIFY(preparaBase(ModGlobal::BaseDatos()));
    prueba::AvisosGuionados avisos;
    avisos.respuestaPorDefecto = tarvisol::vb::vbYes;

    frmMain w;
    w.show();
    QVERIFY(w.Cargado());
    const auto accion = [&w](const char *nombre) {
        QAction *a = w.findChild<QAction *>(QLatin1String(nombre));
        if (!a)
            qWarning("sin %s", nombre);
        return a;
    };

    const struct
    {
        const char *item;
        const char *ventana;
        bool cuentaComoModal;
    } casos[] = {
        { "mnuOpenDataProvider", "frmCalendarDataChooser", false },
        { "mnuSettings", "frmSettings", true },
        { "mnuResourcesManager", "frmResourcesManager", true },
        { "mnuNewEvent", "frmEditEvent", true },
        { "mnuNewEvent2", "frmEditEvent", true },
        { "Buscar", "FrmBuscarAg", false },
        { "Compartir", "FrmCompartirAgenda", false },
    };
    for (const auto &c : casos) {
        QAction *a = accion(c.item);
        QVERIFY(a);
        QVERIFY2(a->isEnabled(), c.item);
        int modales = -1;
        QCOMPARE(ventanaModalDe(a, &modales), QLatin1String(c.ventana));
        if (c.cuentaComoModal)
            QVERIFY2(modales > 0, c.item);
        QCOMPARE(tarvisol::agenda::ModalFormsRunningCounter, 0);
    }
    // The storage chooser cancelled leaves the calendar's storage open.
    QVERIFY(w.findChild<CalendarControl *>("CalendarControl")->DataProvider());

    // The label editor is a modeless window of its own; it keeps the main
    // window as owner so that it closes with the program.
    accion("MnuEtiquetas")->trigger();
    QWidget *etiquetas = nullptr;
    for (QWidget *t : QApplication::topLevelWidgets()) {
        if (QString::fromLatin1(t->metaObject()->className())
                .endsWith(QLatin1String("FrmEtiquetas"))
            && t->isVisible())
            etiquetas = t;
    }
    QVERIFY(etiquetas);
    QVERIFY(etiquetas->isWindow());
    QVERIFY(!QApplication::activeModalWidget());
    etiquetas->close();

    // Nothing opens the advanced options.
    QVERIFY(!accion("mnuAdvancedOptions")->isEnabled());
}

// The calendar tab of the real window in each theme chosen from the menu,
// kept for looking at: the toolbar, the dates label, the lunch shade of the
// working days and a few events of the week.
void tst_CalendarioVentana::capturaTemas()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QString conexion;
    QVERIFY(ModGlobal::IniciaSesion(false, b.parametroTexto(), conexion, 3));
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    QVERIFY(preparaBase(s));
    prueba::AvisosGuionados avisos;
    avisos.respuestaPorDefecto = tarvisol::vb::vbYes;

    const QDate lunes = QDate::currentDate().addDays(1 - QDate::currentDate().dayOfWeek());
    const struct
    {
        int dia;
        QTime inicio;
        int minutos;
        const char *asunto;
        int etiqueta;
    } eventos[] = {
        { 0, QTime(9, 0), 90, "OT 0001-00004512 Mantenimiento Hotel Mirador", 1 },
        { 1, QTime(10, 30), 60, "Llamar al proveedor de repuestos", 3 },
        { 2, QTime(8, 0), 240, "Instalación de aire acondicionado", 4 },
        { 3, QTime(15, 0), 150, "Capacitación de seguridad", 6 },
        { 4, QTime(16, 0), 60, "Cierre de mes", 2 },
    };
    for (const auto &e : eventos) {
        const QDateTime inicio(lunes.addDays(e.dia), e.inicio);
        QVERIFY(s.Ejecutar(
            QStringLiteral("INSERT INTO CalendarEvents (StartDateTime, EndDateTime, Subject, "
                           "NombreAgenda, RecurrenceState, Location, Body, BusyStatus, "
                           "ImportanceLevel, LabelID, ScheduleID, RecurrencePatternID, "
                           "ISRecurrenceExceptionDeleted, IsAllDayEvent, IsMeeting, IsPrivate, "
                           "IsReminder, ReminderMinutesBeforeStart, RemainderSoundFile, "
                           "CustomPropertiesXMLData, CustomIconsIDs) VALUES (?, ?, ?, ?, 0, '', "
                           "'', 2, 0, ?, 0, 0, 0, 0, 0, 0, 0, 0, '0', '', '')"),
            { inicio, inicio.addSecs(e.minutos * 60), QString::fromUtf8(e.asunto), s.Usuario,
                e.etiqueta }));
    }

    frmMain w;
    w.resize(1280, 860);
    w.show();
    QVERIFY(w.Cargado());
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto *calendario = w.findChild<CalendarControl *>("CalendarControl");
    ModGlobal::AgendaActual = s.Usuario;
    w.findChild<QPushButton *>("Command1")->click(); // "Cambiar Agenda"
    calendario->SetViewType(tarvisol::calendar::WorkWeekView);
    calendario->ShowDay(lunes);
    QVERIFY(calendario->Events().size() >= 5);
    // The calendar tab: the page that holds the control and its toolbar.
    QWidget *pagina = calendario->parentWidget();
    while (pagina->parentWidget() && !qobject_cast<QStackedWidget *>(pagina->parentWidget()))
        pagina = pagina->parentWidget();
    const QString carpeta = QStringLiteral(TARVISOL_CAPTURAS);
    QVERIFY(QDir().mkpath(carpeta));
    const char *temas[] = { "mnuEnableTheme2000", "mnuEnableThemeXP", "mnuEnableTheme2003",
        "mnuEnableTheme2007", "mnuEnableTheme2007Silver", "mnuEnableTheme2007Black" };
    for (const char *tema : temas) {
        QAction *item = w.findChild<QAction *>(QLatin1String(tema));
        QVERIFY(item);
        item->trigger();
        for (const char *otro : temas)
            QCOMPARE(w.findChild<QAction *>(QLatin1String(otro))->isChecked(), otro == tema);
        QCoreApplication::processEvents();
        QVERIFY(pagina->grab().save(
            carpeta + QStringLiteral("/ventana-%1-%2.png").arg(QLatin1String(tema + 9), motor)));
    }
}

// The calendar file chosen in the storage chooser: the calendar shows,
// adds, changes and deletes events in it, leaves the database alone, and
// what was stored is there again after the program is restarted and the file
// chosen again.
void tst_CalendarioVentana::almacenEnArchivo()
{
    using tarvisol::calendar::CalendarEvent;
    using tarvisol::calendar::CalendarMemoryProvider;
    using tarvisol::calendar::frmCalendarDataChooser;
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QString conexion;
    QVERIFY(ModGlobal::IniciaSesion(false, b.parametroTexto(), conexion, 3));
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    QVERIFY(preparaBase(s));
    prueba::AvisosGuionados avisos;
    avisos.respuestaPorDefecto = tarvisol::vb::vbYes;
    const QString nombre = QStringLiteral("agenda-%1.xml").arg(motor);
    const QString archivo = QDir(ClsBaseDatos::CarpetaDatos()).filePath(nombre);
    QFile::remove(archivo);
    const auto filasEnLaBase = [&s] {
        return s.AbrirRecordset(QStringLiteral("SELECT COUNT(*) AS N FROM CalendarEvents"))
            .Entero(QStringLiteral("N"));
    };
    const auto filasAntes = filasEnLaBase();

    const auto eligeArchivo = [&nombre](frmMain &w) {
        QTimer::singleShot(0, [&nombre] {
            auto *d = qobject_cast<frmCalendarDataChooser *>(QApplication::activeModalWidget());
            if (!d)
                return;
            d->Opcion(frmCalendarDataChooser::Memoria)->click();
            d->findChild<QLineEdit *>(QStringLiteral("txtConnectionStr"))->setText(nombre);
            d->findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
        });
        w.findChild<QAction *>(QStringLiteral("mnuOpenDataProvider"))->trigger();
        return w.findChild<CalendarControl *>(QStringLiteral("CalendarControl"));
    };
    const QDate lunes = QDate::currentDate().addDays(1 - QDate::currentDate().dayOfWeek());
    const auto evento = [&lunes](const QString &asunto, int dia, int hora, int etiqueta) {
        CalendarEvent e;
        e.Subject = asunto;
        e.StartDateTime = QDateTime(lunes.addDays(dia), QTime(hora, 0));
        e.EndDateTime = e.StartDateTime.addSecs(90 * 60);
        e.LabelID = etiqueta;
        e.BusyStatus = 2;
        return e;
    };
    const auto asuntos = [](CalendarControl *c) {
        QStringList vistos;
        for (const CalendarEvent &e : c->Events())
            vistos << e.Subject;
        vistos.sort();
        return vistos;
    };

    {
        frmMain w;
        w.show();
        QVERIFY(w.Cargado());
        CalendarControl *calendario = eligeArchivo(w);
        QVERIFY(dynamic_cast<CalendarMemoryProvider *>(calendario->DataProvider()));
        calendario->SetViewType(tarvisol::calendar::WorkWeekView);
        calendario->ShowDay(lunes);
        QVERIFY(calendario->Events().isEmpty());
        int visita = 0, borrar = 0;
        QVERIFY(calendario->StoreNewEvent(
            evento(QStringLiteral("Visita al cliente Ñandú"), 0, 9, 1), nullptr, &visita));
        QVERIFY(calendario->StoreNewEvent(evento(QStringLiteral("Cobro 50 €"), 2, 11, 3)));
        QVERIFY(calendario->StoreNewEvent(
            evento(QStringLiteral("Borrar"), 3, 15, 0), nullptr, &borrar));
        CalendarEvent cambiado = *calendario->DataProvider()->ReadEvent(visita);
        cambiado.StartDateTime = cambiado.StartDateTime.addSecs(3600);
        cambiado.EndDateTime = cambiado.EndDateTime.addSecs(3600);
        QVERIFY(calendario->ChangeEvent(cambiado));
        QVERIFY(calendario->RemoveEvent(*calendario->DataProvider()->ReadEvent(borrar)));
        QCOMPARE(asuntos(calendario),
            QStringList(
                { QStringLiteral("Cobro 50 €"), QStringLiteral("Visita al cliente Ñandú") }));
        QVERIFY(!QFile::exists(archivo)); // written when the program ends
        w.close();
    }
    QVERIFY(QFile::exists(archivo));
    QCOMPARE(filasEnLaBase(), filasAntes);

    frmMain w;
    w.resize(1280, 860);
    w.show();
    QVERIFY(w.Cargado());
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    CalendarControl *calendario = eligeArchivo(w);
    QVERIFY(dynamic_cast<CalendarMemoryProvider *>(calendario->DataProvider()));
    calendario->SetViewType(tarvisol::calendar::WorkWeekView);
    calendario->ShowDay(lunes);
    QCOMPARE(asuntos(calendario),
        QStringList({ QStringLiteral("Cobro 50 €"), QStringLiteral("Visita al cliente Ñandú") }));
    for (const CalendarEvent &e : calendario->Events()) {
        if (e.Subject.startsWith(QLatin1String("Visita")))
            QCOMPARE(e.StartDateTime, QDateTime(lunes, QTime(10, 0)));
    }
    // The AGENDA tab on show.
    QWidget *pagina = calendario->parentWidget();
    while (pagina->parentWidget() && !qobject_cast<QStackedWidget *>(pagina->parentWidget()))
        pagina = pagina->parentWidget();
    if (auto *pestanias = qobject_cast<QTabWidget *>(pagina->parentWidget()->parentWidget()))
        pestanias->setCurrentWidget(pagina);
    calendario->dayView()->ScrollToTime(QTime(8, 0));
    QCoreApplication::processEvents();
    const QString carpeta = QStringLiteral(TARVISOL_CAPTURAS);
    QVERIFY(QDir().mkpath(carpeta));
    QVERIFY(w.grab().save(carpeta + QStringLiteral("/almacen-archivo-%1.png").arg(motor)));
    QVERIFY(avisos.mostrados.isEmpty());
}

void tst_CalendarioVentana::inicioDelControl_data()
{
    QTest::addColumn<QDate>("hoy");
    QTest::addColumn<QDate>("lunes");
    QTest::newRow("miércoles") << QDate(2026, 12, 16) << QDate(2026, 12, 14);
    QTest::newRow("lunes") << QDate(2026, 12, 21) << QDate(2026, 12, 21);
    QTest::newRow("viernes") << QDate(2027, 1, 1) << QDate(2026, 12, 28);
    QTest::newRow("sábado") << QDate(2026, 12, 19) << QDate(2026, 12, 14);
    QTest::newRow("domingo") << QDate(2026, 12, 20) << QDate(2026, 12, 14);
}

// The calendar starts on the work week around today (read through the day
// view over two days either side), its working day from 05:00 to 21:00,
// open at the start of that day, and with the month view's day headers
// "d", "MMM d", "MMMM d" and "d".
void tst_CalendarioVentana::inicioDelControl()
{
    QFETCH(QDate, hoy);
    QFETCH(QDate, lunes);
    CalendarControl control;
    control.SetToday(QDateTime(hoy, QTime(10, 0)));
    control.ShowDay(hoy.addDays(-30)); // wherever it was before
    CalendarioAgenda cal;
    cal.setControl(&control);
    QStringList vistas;
    QObject::connect(&control, &CalendarControl::ViewChanged, &control, [&] {
        vistas << QStringLiteral("%1 %2 %3")
                      .arg(control.ViewType())
                      .arg(control.DaysShown().first().toString(Qt::ISODate))
                      .arg(control.DaysShown().size());
    });
    cal.PreparaControl(hoy);
    QVERIFY2(vistas.contains(QStringLiteral("0 %1 5").arg(hoy.addDays(-2).toString(Qt::ISODate))),
        qPrintable(vistas.join(" / ")));
    QCOMPARE(control.ViewType(), int(tarvisol::calendar::WorkWeekView));
    QCOMPARE(control.DaysShown(),
        QList<QDate>(
            { lunes, lunes.addDays(1), lunes.addDays(2), lunes.addDays(3), lunes.addDays(4) }));
    const tarvisol::calendar::CalendarViewOptions &o = control.ViewOptions();
    QCOMPARE(o.WorkDayStartTime, QTime(5, 0));
    QCOMPARE(o.WorkDayEndTime, QTime(21, 0));
    QCOMPARE(o.MonthDayHeaderFormats, QStringList({ "d", "MMM d", "MMMM d", "d" }));
    QCOMPARE(control.RemindersActive(), cal.RecordatoriosHabilitados);
    control.resize(900, 600);
    control.show();
    QVERIFY(QTest::qWaitForWindowExposed(&control));
    QVERIFY2(control.dayView()->TopTime() <= QTime(5, 0),
        qPrintable(control.dayView()->TopTime().toString()));
}

void tst_CalendarioVentana::fechasSobreElCalendario_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QLocale>("idioma");
    QTest::addColumn<QString>("etiqueta");
    const struct
    {
        const char *nombre;
        QLocale idioma;
        const char *etiqueta;
    } casos[] = {
        { "alemán", QLocale(QLocale::German, QLocale::Germany),
            "Montag, 14. Dezember 2026 - Freitag, 18. Dezember 2026" },
        { "español", QLocale(QLocale::Spanish, QLocale::Argentina),
            "lunes, 14 de diciembre de 2026 - viernes, 18 de diciembre de 2026" },
        { "inglés, el mes primero", QLocale(QLocale::English, QLocale::UnitedStates),
            "Monday, December 14, 2026 - Friday, December 18, 2026" },
    };
    for (const QString &motor : prueba::motores()) {
        for (const auto &c : casos)
            QTest::addRow("%s, %s", qPrintable(motor), c.nombre)
                << motor << c.idioma << QString::fromUtf8(c.etiqueta);
    }
}

// The label above the calendar gives the first and last days on view in the
// desktop's long date, and the calendar and its month pickers name days and
// months in the desktop's language too.
void tst_CalendarioVentana::fechasSobreElCalendario()
{
    QFETCH(QString, motor);
    QFETCH(QLocale, idioma);
    QFETCH(QString, etiqueta);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QString conexion;
    QVERIFY(ModGlobal::IniciaSesion(false, b.parametroTexto(), conexion, 3));
    QVERIFY(preparaBase(ModGlobal::BaseDatos()));
    prueba::AvisosGuionados avisos;
    avisos.respuestaPorDefecto = tarvisol::vb::vbYes;
    const prueba::IdiomaDePrueba escritorio(idioma);

    frmMain w;
    w.show();
    QVERIFY(w.Cargado());
    auto *calendario = w.findChild<CalendarControl *>("CalendarControl");
    QVERIFY(calendario);
    // A Wednesday of the work week on view: Monday to Friday.
    calendario->ShowDay(QDate(2026, 12, 16));
    QCOMPARE(calendario->DaysShown().size(), 5);
    QCOMPARE(w.findChild<QLabel *>("lblDate")->text(), etiqueta);
    QCOMPARE(calendario->locale(), idioma);
    for (const char *nombre : { "MonthView1", "MonthView2", "wndDatePicker" }) {
        auto *mes = w.findChild<QCalendarWidget *>(QLatin1String(nombre));
        QVERIFY2(mes, nombre);
        QCOMPARE(mes->locale(), idioma);
    }
}

QTEST_MAIN(tst_CalendarioVentana)
#include "tst_calendarioventana.moc"
