// The calendar's flows with each of their statements failed in turn: the
// failure is told, and what is stored afterwards is what the answer given
// allows (nothing read wrongly written back, nothing of an aborted change
// left behind).

#include "calendar/agenda/CalendarioAgenda.h"
#include "calendar/agenda/FrmCompartirAgenda.h"
#include "calendar/agenda/ImportaCalendario.h"
#include "calendar/agenda/frmEditEvent.h"
#include "calendar/agenda/frmEditRecurrence.h"
#include "calendar/agenda/frmReminders.h"
#include "calendar/storage/AdicionalKovo.h"
#include "calendar/storage/FixtureCalendario.h"
#include "calendar/storage/FrmBuscarAg.h"
#include "calendar/storage/FrmMemo_Aviso.h"
#include "calendar/storage/Rt_Agenda.h"
#include "calendar/storage/providerSQLServer.h"
#include "mainwindow/frmMain.h"
#include "platform/calendar/CalendarControl.h"
#include "platform/calendar/CalendarReminders.h"
#include "session/ModGlobal.h"
#include "support/BaseDePrueba.h"
#include "support/ControlesDePrueba.h"
#include "support/FechasDePrueba.h"
#include "support/LogDePrueba.h"
#include "support/PartesDePrueba.h"
#include "support/ProcesoDePrueba.h"
#include "support/RecorridoDeFallas.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QtTest>

using namespace tarvisol;
using namespace tarvisol::calendar;
using tarvisol::agenda::frmEditEvent;
using tarvisol::agenda::frmEditRecurrence;
using prueba::hijo;
using prueba::momento;

namespace {

using db::ClaseDeFalla;

struct Clase
{
    const char *nombre;
    ClaseDeFalla clase;
};
const Clase SinTabla { "sin tabla", ClaseDeFalla::SinTabla };
const Clase Perdida { "conexión perdida", ClaseDeFalla::ConexionPerdida };
// A flow that only reads; one that writes (its transaction lost with the
// connection). A lock another workstation holds is refused as any other
// failed statement is: the calendar's own tests drive it.
const QList<Clase> Lee { SinTabla };
const QList<Clase> Escribe { SinTabla, Perdida };
const QList<Clase> Agrega = Escribe;

// The columns motor, clase and flujo, one row per engine, flow and kind.
void filas(const QList<QPair<const char *, QList<Clase>>> &flujos)
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<int>("clase");
    QTest::addColumn<QString>("flujo");
    for (const QString &m : prueba::motores()) {
        for (const auto &[flujo, clases] : flujos) {
            for (const Clase &c : clases)
                QTest::addRow("%s, %s, %s", qPrintable(m), c.nombre, flujo)
                    << m << int(c.clase) << QString::fromUtf8(flujo);
        }
    }
}

// Runs `accion` on the modal window T when it comes up during this flow's
// run; a window that never came (the flow stopped before) leaves nothing
// pending for the next run.
template <typename T> class AlAparecer
{
public:
    explicit AlAparecer(std::function<void(T *)> accion)
        : m_vivo(std::make_shared<bool>(true))
    {
        espera(std::move(accion), m_vivo, 300);
    }
    ~AlAparecer() { *m_vivo = false; }

private:
    static void espera(std::function<void(T *)> accion, std::shared_ptr<bool> vivo, int intentos)
    {
        QTimer::singleShot(10, [accion, vivo, intentos] {
            if (!*vivo)
                return;
            if (auto *v = qobject_cast<T *>(QApplication::activeModalWidget()))
                accion(v);
            else if (intentos > 0)
                espera(accion, vivo, intentos - 1);
        });
    }
    std::shared_ptr<bool> m_vivo;
};

// An order "OT 000100000001X" of customer C0001 with two tasks, dated
// 1 January 2026.
const QString Orden = QStringLiteral("000100000001X");

// The calendar over the program's database store, on the week of 5 March
// 2026, as the calendar tab opens it for the session user's agenda "USR1".
struct Agenda
{
    explicit Agenda(db::ClsBaseDatos &s)
        : proveedor(&s)
    {
        proveedor.FiltroAgenda = QStringList { QStringLiteral("USR1") };
        ok = proveedor.OpenDB(prueba::ConexionCalendario);
        control.SetToday(momento("2026-03-05T08:30:00"));
        control.SetDataProvider(&proveedor);
        control.SetViewType(WeekView);
        control.ShowDay(QDate(2026, 3, 5));
    }
    // A single event of the order on 5 March from 10:00 to 11:00, with a
    // reminder an hour before.
    int visita()
    {
        CalendarEvent e = prueba::evento("Visita", "2026-03-05T10:00:00", "2026-03-05T11:00:00");
        e.Cuenta = QStringLiteral("C0001");
        e.Mantenimiento = QStringLiteral("EQ1");
        e.TC = QStringLiteral("OT");
        e.IdComprobante = Orden;
        e.IsReminder = true;
        e.ReminderMinutesBeforeStart = 60;
        int id = 0;
        return control.StoreNewEvent(e, nullptr, &id) ? id : 0;
    }
    // A daily round at 09:00 for an hour from 2 March 2026, its occurrence
    // of 4 March moved to 12:00; the master's id.
    int ronda()
    {
        CalendarEvent maestro
            = prueba::evento("Ronda", "2026-03-02T09:00:00", "2026-03-02T10:00:00");
        CalendarRecurrencePattern p;
        p.EventStartTime = QTime(9, 0);
        p.EventDuration = 60;
        p.PatternStartDate = QDate(2026, 3, 2);
        p.Options.Type = RecurrenceType::Daily;
        int id = 0;
        if (!control.StoreNewEvent(maestro, &p, &id))
            return 0;
        auto o = ocurrencia(QDate(2026, 3, 4));
        if (!o)
            return 0;
        o->StartDateTime = momento("2026-03-04T12:00:00");
        o->EndDateTime = momento("2026-03-04T13:00:00");
        return control.ChangeEvent(*o) ? id : 0;
    }
    std::optional<CalendarEvent> ocurrencia(const QDate &dia)
    {
        control.Reload();
        for (const CalendarEvent &e : control.Events()) {
            if (e.RecurrenceState == EventRecurrence::Occurrence && e.StartDateTime.date() == dia)
                return e;
        }
        return std::nullopt;
    }
    std::optional<CalendarEvent> evento(int id) { return proveedor.ReadEvent(id); }

    providerSQLServer proveedor;
    CalendarControl control;
    bool ok = false;
};

} // namespace

class TstFallasCalendario : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init()
    {
        prueba::ReiniciaProcesoVentana(m_datos.path());
        AdicionalKovo::InicializaAdic();
    }
    void cleanup() { ModGlobal::ReiniciaProceso(); }

    void almacen_data();
    void almacen() { almacenCorre(); }
    void almacenSeries_data();
    void almacenSeries() { almacenCorre(); }
    void recordatorios_data();
    void recordatorios();
    void editorDeEventos_data();
    void editorDeEventos() { editorCorre(); }
    void editorDeOcurrencias_data();
    void editorDeOcurrencias() { editorCorre(); }
    void comandos_data();
    void comandos();
    void ventana_data();
    void ventana();

private:
    void almacenCorre();
    void editorCorre();
    // Opens the program's session on a new database, user USR1 on the
    // agenda "USR1", with the order and an account.
    bool abre(prueba::BaseDePrueba &b)
    {
        if (!prueba::IniciaSesion(b.parametroTexto()))
            return false;
        ModGlobal::UsuarioSesion = QStringLiteral("USR1");
        ModGlobal::AgendaActual = QStringLiteral("USR1");
        db::ClsBaseDatos &s = ModGlobal::BaseDatos();
        return prueba::creaOrden(s, QStringLiteral("OT"), Orden)
            && s.Ejecutar(QStringLiteral("INSERT INTO MA_CUENTAS (Codigo, Descripcion, "
                                         "TipoVista) VALUES ('C0001', 'Cliente Uno', 'cl')"));
    }
    // The walk over the session, named after the row.
    std::unique_ptr<prueba::RecorridoDeFallas> recorrido(prueba::BaseDePrueba &b, int clase)
    {
        m_otra = b.otraConexion();
        if (!m_otra || !m_otra->Conectado())
            return nullptr;
        auto r = std::make_unique<prueba::RecorridoDeFallas>(ModGlobal::BaseDatos(), *m_otra);
        r->nombre = QString::fromUtf8(QTest::currentDataTag());
        r->clase = ClaseDeFalla(clase);
        // The login's row, stamped to the minute before the walk: a run in
        // the next minute would take it for another.
        r->ignoraTabla(QStringLiteral("CONTROL_ACCESO"));
        return r;
    }

    QTemporaryDir m_datos;
    std::unique_ptr<db::ClsBaseDatos> m_otra;
};

#define RECORRE(r, flujo)                                                                    \
    do {                                                                                   \
        const QStringList defectos_ = (r).Recorre(flujo);                                  \
        QVERIFY2((r).Sentencias() > 0, "el flujo no envió sentencias");                    \
        QVERIFY2(defectos_.isEmpty(), qPrintable(defectos_.join(QLatin1Char('\n'))));       \
    } while (false)

void TstFallasCalendario::almacen_data()
{
    filas({ { "leer los días con una serie", Lee }, { "evento nuevo de una orden", Escribe },
        { "mover el evento de una orden", Escribe }, { "borrar un evento", Escribe } });
}

void TstFallasCalendario::almacenSeries_data()
{
    filas({ { "serie nueva", Escribe }, { "borrar una ocurrencia", Escribe },
        { "borrar la serie", Escribe } });
}

// The calendar reading its days and storing, moving and deleting events and
// series, as the views and commands ask it to.
void TstFallasCalendario::almacenCorre()
{
    QFETCH(QString, motor);
    QFETCH(int, clase);
    QFETCH(QString, flujo);
    prueba::LogDePrueba log;
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(abre(b));
    Agenda cal(ModGlobal::BaseDatos());
    QVERIFY(cal.ok);
    const int visita = cal.visita();
    const int ronda = cal.ronda();
    QVERIFY(visita > 0 && ronda > 0);
    const auto evento = cal.evento(visita);
    const auto maestro = cal.evento(ronda);
    const auto ocurrencia = cal.ocurrencia(QDate(2026, 3, 6));
    QVERIFY(evento && maestro && ocurrencia);

    auto r = recorrido(b, clase);
    QVERIFY(r);
    r->unaOperacion = true;
    std::function<void()> f;
    if (flujo == QStringLiteral("leer los días con una serie")) {
        f = [&] { cal.control.Reload(); };
    } else if (flujo == QStringLiteral("evento nuevo de una orden")) {
        f = [&] {
            CalendarEvent e = *evento;
            e.EventID = 0;
            e.StartDateTime = momento("2026-03-06T15:00:00");
            e.EndDateTime = momento("2026-03-06T16:00:00");
            cal.control.StoreNewEvent(e);
        };
    } else if (flujo == QStringLiteral("mover el evento de una orden")) {
        f = [&] {
            CalendarEvent e = *evento;
            e.StartDateTime = e.StartDateTime.addDays(1);
            e.EndDateTime = e.EndDateTime.addDays(1);
            cal.control.ChangeEvent(e);
        };
    } else if (flujo == QStringLiteral("borrar un evento")) {
        f = [&] { cal.control.RemoveEvent(*evento); };
    } else if (flujo == QStringLiteral("serie nueva")) {
        f = [&] {
            CalendarEvent m = prueba::evento("Guardia", "2026-03-03T18:00:00", "2026-03-03T19:00:00");
            CalendarRecurrencePattern p;
            p.EventStartTime = QTime(18, 0);
            p.EventDuration = 60;
            p.PatternStartDate = QDate(2026, 3, 3);
            p.Options.Type = RecurrenceType::Weekly;
            p.Options.weekly.DayOfWeekMask = DayMask::Tuesday;
            cal.control.StoreNewEvent(m, &p);
        };
    } else if (flujo == QStringLiteral("borrar una ocurrencia")) {
        f = [&] { cal.control.RemoveEvent(*ocurrencia); };
    } else {
        f = [&] { cal.control.RemoveEvent(*maestro); };
    }
    RECORRE(*r, f);
}

void TstFallasCalendario::recordatorios_data()
{
    filas({ { "descartar el recordatorio de un evento", Escribe },
        { "descartar el de una ocurrencia", Escribe } });
}

// The reminders window fed by the calendar: the due reminders are read, and
// "Descartar" stores the event without its reminder (or the series from the
// next occurrence on).
void TstFallasCalendario::recordatorios()
{
    QFETCH(QString, motor);
    QFETCH(int, clase);
    QFETCH(QString, flujo);
    prueba::LogDePrueba log;
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(abre(b));
    Agenda cal(ModGlobal::BaseDatos());
    QVERIFY(cal.ok);
    if (flujo == QStringLiteral("descartar el recordatorio de un evento")) {
        QVERIFY(cal.visita() > 0);
    } else {
        const int ronda = cal.ronda();
        QVERIFY(ronda > 0);
        auto m = cal.evento(ronda);
        QVERIFY(m);
        m->IsReminder = true;
        m->ReminderMinutesBeforeStart = 60;
        QVERIFY(cal.control.ChangeEvent(*m));
        cal.control.SetToday(momento("2026-03-05T08:30:00"));
    }

    auto r = recorrido(b, clase);
    QVERIFY(r);
    r->unaOperacion = true;
    RECORRE(*r, [&] {
        QWidget duenio;
        auto *ventana = new agenda::frmReminders(&cal.control, &duenio);
        QObject::connect(&cal.control, &CalendarControl::RemindersNotify, ventana,
            &agenda::frmReminders::OnReminders);
        cal.control.EnableReminders(true);
        if (auto *descartar = ventana->findChild<QPushButton *>(QStringLiteral("btnDismiss"));
            descartar && descartar->isEnabled())
            descartar->click();
        cal.control.EnableReminders(false);
    });
}

void TstFallasCalendario::editorDeEventos_data()
{
    filas({ { "editar un evento con sus relacionados", Escribe }, { "evento nuevo", Agrega } });
}

void TstFallasCalendario::editorDeOcurrencias_data()
{
    filas({ { "editar una ocurrencia", Escribe },
        { "abrir la serie desde una ocurrencia", Escribe } });
}

// The event editor on an event with its customer, equipment and voucher,
// on a new event, and on an occurrence of a series (as itself or, through
// "Repeticiones", as its series), accepted.
void TstFallasCalendario::editorCorre()
{
    QFETCH(QString, motor);
    QFETCH(int, clase);
    QFETCH(QString, flujo);
    prueba::LogDePrueba log;
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(abre(b));
    db::ClsBaseDatos &s = ModGlobal::BaseDatos();
    Agenda cal(s);
    QVERIFY(cal.ok);
    const int visita = cal.visita();
    const int ronda = cal.ronda();
    QVERIFY(visita > 0 && ronda > 0);
    const auto ocurrencia = cal.ocurrencia(QDate(2026, 3, 6));
    QVERIFY(ocurrencia);

    auto r = recorrido(b, clase);
    QVERIFY(r);
    r->unaOperacion = true;
    RECORRE(*r, [&] {
        AdicionalKovo::InicializaAdic();
        frmEditEvent dlg(&cal.control, nullptr, &s);
        if (flujo == QStringLiteral("evento nuevo")) {
            dlg.NewEvent();
            hijo<QLineEdit>(dlg, "txtSubject")->setText(QStringLiteral("Visita"));
            hijo<QLineEdit>(dlg, "TxtCli")->setText(QStringLiteral("C0001"));
        } else if (flujo == QStringLiteral("editar un evento con sus relacionados")) {
            // As the calendar holds it.
            const auto leido = cal.proveedor.ReadEvent(visita);
            dlg.ModifyEvent(leido ? *leido : CalendarEvent());
            hijo<QLineEdit>(dlg, "txtSubject")->setText(QStringLiteral("Cambiado"));
        } else {
            dlg.ModifyEvent(*ocurrencia);
            hijo<QLineEdit>(dlg, "txtSubject")->setText(QStringLiteral("Cambiada"));
            if (flujo == QStringLiteral("abrir la serie desde una ocurrencia")) {
                AlAparecer<frmEditRecurrence> cancela([](frmEditRecurrence *v) {
                    hijo<QPushButton>(*v, "btnCancel")->click();
                });
                hijo<QPushButton>(dlg, "btnRecurrence")->click();
            }
        }
        hijo<QPushButton>(dlg, "cmdOk")->click();
    });
}

void TstFallasCalendario::comandos_data()
{
    filas({ { "fila de calendario de una orden", Agrega }, { "buscar en la agenda", Lee },
        { "aviso en la agenda", Agrega }, { "importar órdenes", Escribe },
        { "importar notas anteriores", Agrega } });
}

// The calendar's commands that work on the database without the calendar
// control: the calendar row of a work order, the agenda search, an alarm
// in the agenda, the import of work orders and of the old day notes.
void TstFallasCalendario::comandos()
{
    QFETCH(QString, motor);
    QFETCH(int, clase);
    QFETCH(QString, flujo);
    prueba::LogDePrueba log;
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(abre(b));
    db::ClsBaseDatos &s = ModGlobal::BaseDatos();
    Agenda cal(s);
    QVERIFY(cal.ok && cal.visita() > 0);
    // A second order planned for 9 March at 14:00, with no event yet, and
    // the first one's start moved to 6 March; two old notes.
    QVERIFY(s.Ejecutar(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, "
                                      "FECHAESTINICIO, FECHAESTFIN, NOMBRE, SUCURSALCUENTA, "
                                      "COMENTARIOS, CODIGOMANT, CUENTA) VALUES ('OT', "
                                      "'000100000002X', 0, ?, ?, 'Gómez', '0', 'Revisión', "
                                      "'EQ1', 'C0001')"),
        { momento("2026-03-09T14:00:00"), momento("2026-03-09T16:00:00") }));
    QVERIFY(s.Ejecutar(QStringLiteral("UPDATE V_MV_CPTE SET FECHAESTINICIO = ? "
                                      "WHERE IDCOMPROBANTE = ?"),
        { momento("2026-03-06T08:00:00"), Orden }));
    for (const char *nota : { "Llamar a O'Brien", "Pedir repuestos" })
        QVERIFY(s.Ejecutar(QStringLiteral("INSERT INTO MV_AGENDA (FECHA, MENSAJE, NOMBREAGENDA) "
                                          "VALUES (?, ?, 'USR1')"),
            { momento(qstrcmp(nota, "Pedir repuestos") == 0 ? "2019-05-02T10:00:00"
                                                             : "2019-05-02T09:00:00"),
                QString::fromUtf8(nota) }));

    auto r = recorrido(b, clase);
    QVERIFY(r);
    std::function<void()> f;
    if (flujo == QStringLiteral("fila de calendario de una orden")) {
        r->unaOperacion = true;
        f = [&] {
            QString sql;
            Rt_Agenda::InsertAgendaEvent(QStringLiteral("Gómez (Revisión)"),
                QStringLiteral("Revisión"), QStringLiteral("09/03/2026 14:00"),
                QStringLiteral("USR1"), QStringLiteral("OT"), QStringLiteral("000100000002X"),
                QStringLiteral("EQ1"), QStringLiteral("C0001"), false, sql);
        };
    } else if (flujo == QStringLiteral("buscar en la agenda")) {
        f = [&] {
            FrmBuscarAg v;
            v.FechaDesde = QStringLiteral("01/03/2026");
            v.NombreAgenda = QStringLiteral("USR1");
            v.show();
            hijo<QLineEdit>(v, "txtBuscar")->setText(QStringLiteral("visita"));
            v.cmdBuscar_Click();
            v.close();
        };
    } else if (flujo == QStringLiteral("aviso en la agenda")) {
        r->unaOperacion = true;
        f = [&] {
            FrmMemo_Aviso d;
            d.EsAgenda = true;
            d.FechaServidor = [] { return momento("2026-03-05T08:30:00"); };
            d.TxtAvisos()->setPlainText(QStringLiteral("Vence la póliza"));
            d.txtfields(0)->setText(QStringLiteral("10/03/2026"));
            d.txtfields(1)->setText(QStringLiteral("09:30"));
            hijo<QPushButton>(d, "CmdAceptar")->click();
        };
    } else if (flujo == QStringLiteral("importar órdenes")) {
        f = [&] { agenda::ImportaOrdenes(s, QDate(2026, 3, 1), QStringLiteral("USR1")); };
    } else {
        f = [&] { agenda::ImportaNotasAnteriores(s); };
    }
    RECORRE(*r, f);
}

void TstFallasCalendario::ventana_data()
{
    filas({ { "cambiar a la agenda de todos", Lee }, { "lista de agendas", Lee },
        { "compartir la agenda", Escribe }, { "elegir un tema", Agrega } });
}

// The calendar tab of the main window: "Cambiar Agenda" on "Todos", the
// agenda list filled again, "Compartir" and a theme chosen.
void TstFallasCalendario::ventana()
{
    QFETCH(QString, motor);
    QFETCH(int, clase);
    QFETCH(QString, flujo);
    prueba::LogDePrueba log;
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(prueba::IniciaSesion(b.parametroTexto()));
    db::ClsBaseDatos &s = ModGlobal::BaseDatos();
    const QString usuario = ModGlobal::UsuarioSesion;
    QVERIFY(prueba::CreaTecnicosYCajas(s));
    QVERIFY(s.Ejecutar(QStringLiteral("INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, ESGRUPO) "
                                      "VALUES (?, 'RO286DA', 0), ('USR2', 'RO286DA', 0), "
                                      "('USR3', 'RO286DA', 0)"),
        { usuario }));
    QVERIFY(s.Ejecutar(QStringLiteral("INSERT INTO MV_AGENDASCOMPARTIDAS (USUARIO, "
                                      "USUARIOCOMPARTIDO) VALUES ('USR2', ?), (?, 'USR3')"),
        { usuario, usuario }));

    frmMain w;
    w.show();
    QVERIFY(w.Cargado());
    w.SSTabInforme()->setCurrentIndex(frmMain::TabAgenda);
    auto *cbo = w.findChild<QComboBox *>(QStringLiteral("cboAgendas"));
    auto *cambiar = w.findChild<QPushButton *>(QStringLiteral("Command1"));
    auto *compartir = w.findChild<QToolBar *>(QStringLiteral("Toolbar4"))
                          ->findChild<QAction *>(QStringLiteral("Compartir"));
    QVERIFY(cbo && cambiar && compartir);
    cbo->setCurrentIndex(2);

    auto r = recorrido(b, clase);
    QVERIFY(r);
    std::function<void()> f;
    if (flujo == QStringLiteral("cambiar a la agenda de todos")) {
        f = [&] { cambiar->click(); };
    } else if (flujo == QStringLiteral("lista de agendas")) {
        f = [&] { agenda::CalendarioAgenda::CargarAgendas(cbo, usuario); };
    } else if (flujo == QStringLiteral("compartir la agenda")) {
        r->unaOperacion = true;
        f = [&] {
            AlAparecer<agenda::FrmCompartirAgenda> elige([](agenda::FrmCompartirAgenda *v) {
                v->Marca(QStringLiteral("USR2"), true);
                v->Marca(QStringLiteral("USR3"), false);
                v->findChild<QDialogButtonBox *>(QStringLiteral("Botones"))
                    ->button(QDialogButtonBox::Ok)
                    ->click();
            });
            compartir->trigger();
        };
    } else {
        r->unaOperacion = true;
        // As the theme menu does: stored under the user's key, then applied.
        f = [&] { w.Calendario()->AplicaTema(QStringLiteral("2003"), usuario); };
    }
    RECORRE(*r, f);
    w.close();
}

TARVISOL_QTEST_MAIN_EN_PARTES(TstFallasCalendario)
#include "tst_fallascalendario.moc"
