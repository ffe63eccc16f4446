#include "calendar/storage/AlmacenesDePrueba.h"
#include "calendar/storage/FixtureCalendario.h"
#include "calendar/storage/providerSQLServer.h"
#include "platform/calendar/CalendarControl.h"
#include "platform/calendar/CalendarRecurrence.h"
#include "platform/calendar/CalendarView.h"
#include "session/ModGlobal.h"
#include "session/esquema/EsquemaBase.h"
#include "support/AvisosGuionados.h"
#include "support/BaseDePrueba.h"
#include "platform/database/FuncionesSQLite.h"
#include "platform/database/ObservadorSentencias.h"

#include <QDeadlineTimer>
#include <QSemaphore>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QtTest>

#include <sqlite3.h>

#include <atomic>

using namespace tarvisol;
using namespace tarvisol::calendar;
using prueba::evento;
using prueba::momento;

namespace {

// Answers the message boxes and notes whether a transaction was open while
// each one waited.
class AvisosSinTransaccion : public prueba::AvisosGuionados
{
public:
    explicit AvisosSinTransaccion(db::ClsBaseDatos &s)
        : m_s(s)
    {
    }
    int MsgBox(const QString &texto, int botones, const QString &titulo) override
    {
        conTransaccion += m_s.EnTransaccion() ? 1 : 0;
        return prueba::AvisosGuionados::MsgBox(texto, botones, titulo);
    }
    int conTransaccion = 0;

private:
    db::ClsBaseDatos &m_s;
};

int cuenta(db::ClsBaseDatos &s, const char *sql)
{
    return int(s.AbrirRecordset(QString::fromLatin1(sql)).Entero(QStringLiteral("N")));
}

// Every row of both tables, to compare before and after.
QStringList filas(db::ClsBaseDatos &s)
{
    QStringList r;
    for (auto rs = s.AbrirRecordset(QStringLiteral(
             "SELECT EventID, Subject, StartDateTime, RecurrenceState, RecurrencePatternID, "
             "ISRecurrenceExceptionDeleted, NombreAgenda FROM CalendarEvents ORDER BY EventID"));
         !rs.Eof(); rs.MoveNext()) {
        QStringList c;
        for (int i = 0; i < 7; ++i)
            c << rs.Valor(i).toString();
        r << c.join(QLatin1Char('|'));
    }
    for (auto rs = s.AbrirRecordset(
             QStringLiteral("SELECT RecurrencePatternID, MasterEventID, OptionsData1 "
                            "FROM CalendarRecurrencePatterns ORDER BY RecurrencePatternID"));
         !rs.Eof(); rs.MoveNext())
        r << QStringLiteral("patron %1|%2|%3")
                 .arg(rs.Valor(0).toString(), rs.Valor(1).toString(), rs.Valor(2).toString());
    return r;
}

// Runs DDL as written (a trigger body holds ";"), outside the session's
// statement splitting.
bool ddl(db::ClsBaseDatos &s, const QString &sql)
{
    QSqlQuery q(s.baseQt());
    if (!q.exec(sql)) {
        qWarning() << q.lastError().text();
        return false;
    }
    return true;
}

// A trigger that refuses, for the failure injected in a write: new pattern
// rows, or deleting a series' master.
bool creaFallo(db::ClsBaseDatos &s, bool enPatron)
{
    if (s.motor() == db::Motor::SQLite) {
        return ddl(s,
            enPatron ? QStringLiteral("CREATE TRIGGER falla BEFORE INSERT ON "
                                      "CalendarRecurrencePatterns BEGIN "
                                      "SELECT RAISE(ABORT, 'fallo inyectado'); END")
                     : QStringLiteral("CREATE TRIGGER falla BEFORE DELETE ON CalendarEvents "
                                      "WHEN OLD.RecurrenceState = 1 BEGIN "
                                      "SELECT RAISE(ABORT, 'fallo inyectado'); END"));
    }
    return ddl(s,
               QStringLiteral("CREATE FUNCTION falla() RETURNS trigger AS $$ BEGIN "
                              "IF TG_OP = 'INSERT' THEN RAISE EXCEPTION 'fallo inyectado'; "
                              "ELSIF OLD.RecurrenceState = 1 THEN "
                              "RAISE EXCEPTION 'fallo inyectado'; END IF; RETURN OLD; END $$ "
                              "LANGUAGE plpgsql"))
        && ddl(s,
            enPatron ? QStringLiteral("CREATE TRIGGER falla BEFORE INSERT ON "
                                      "CalendarRecurrencePatterns FOR EACH ROW EXECUTE "
                                      "FUNCTION falla()")
                     : QStringLiteral("CREATE TRIGGER falla BEFORE DELETE ON CalendarEvents "
                                      "FOR EACH ROW EXECUTE FUNCTION falla()"));
}

bool quitaFallo(db::ClsBaseDatos &s, bool enPatron)
{
    if (s.motor() == db::Motor::SQLite)
        return ddl(s, QStringLiteral("DROP TRIGGER falla"));
    return ddl(s,
               QStringLiteral("DROP TRIGGER falla ON %1")
                   .arg(enPatron ? QStringLiteral("CalendarRecurrencePatterns")
                                 : QStringLiteral("CalendarEvents")))
        && ddl(s, QStringLiteral("DROP FUNCTION falla()"));
}

using prueba::martes;

// Another workstation's writer on the same SQLite file, in a thread of its
// own: once told, it adds a row of its own in a transaction and commits.
// `listo` is released as soon as it has committed or found the database's
// write lock held (SQLite's busy handler), after which it goes on trying
// until it commits, for a bounded time.
class OtroEscritor : public QThread
{
public:
    explicit OtroEscritor(const QString &archivo)
        : m_archivo(archivo)
    {
    }
    QSemaphore orden;
    QSemaphore listo;
    std::atomic<bool> espero { false };
    std::atomic<bool> grabo { false };

protected:
    void run() override
    {
        const QString nombre = QStringLiteral("otro-escritor");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nombre);
            db.setDatabaseName(m_archivo);
            if (db.open() && orden.tryAcquire(1, 60000)) {
                sqlite3_busy_handler(db::ManejadorSQLite(db), &OtroEscritor::ocupada, this);
                QSqlQuery q(db);
                grabo = q.exec(QStringLiteral("BEGIN"))
                    && q.exec(QStringLiteral("INSERT INTO OTRO_PUESTO (N) VALUES (1)"))
                    && q.exec(QStringLiteral("COMMIT"));
            }
        }
        QSqlDatabase::removeDatabase(nombre);
        listo.release();
    }

private:
    static int ocupada(void *yo, int veces)
    {
        auto *otro = static_cast<OtroEscritor *>(yo);
        if (veces == 0) {
            otro->espero = true;
            otro->listo.release();
        }
        QThread::msleep(1);
        return veces < 60000 ? 1 : 0;
    }
    QString m_archivo;
};

// The calendar control over the provider on one engine's database, on the
// week of Tuesday 10 March 2026.
struct Calendario : prueba::CalendarioDePrueba
{
    explicit Calendario(db::ClsBaseDatos &s)
        : CalendarioDePrueba(s, WeekView, QDate(2026, 3, 10))
    {
    }
};

} // namespace

class TstEscrituraCalendario : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        ModGlobal::UsuarioSesion = QStringLiteral("USR1");
        ModGlobal::AgendaActual = QStringLiteral("USR1");
    }

    void agendaDelEventoNuevo_data() { prueba::motores_data(); }
    void agendaDelEventoNuevo();
    void agendaDelEventoPegado_data();
    void agendaDelEventoPegado();
    void lectorNoEscribe_data() { prueba::motores_data(); }
    void lectorNoEscribe();
    void ordenSigueSoloASuEvento_data() { prueba::motores_data(); }
    void ordenSigueSoloASuEvento();
    void serieEnteraONada_data() { prueba::motores_data(); }
    void serieEnteraONada();
    void baseQueRechaza_data() { prueba::motores_data(); }
    void baseQueRechaza();
    void serieDesdeDosPuestos_data() { prueba::almacenes_data(); }
    void serieDesdeDosPuestos();
    void horasDelCambioDeHora_data();
    void horasDelCambioDeHora();
    void asuntoEnCaracteres_data();
    void asuntoEnCaracteres();
    void otroPuestoEntreLecturaYEscritura_data();
    void otroPuestoEntreLecturaYEscritura();
};

// A new event is filed under the agenda of the filter the calendar was
// opened with: the group agenda for the group entry and for "Todos", the
// one agenda on show otherwise, the user's own without a filter; an entry
// chosen in the list and not applied (ModGlobal::AgendaActual) plays no part.
void TstEscrituraCalendario::agendaDelEventoNuevo()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    auto &s = b.sesion();
    Calendario cal(s);
    QVERIFY(cal.ok);
    ModGlobal::AgendaActual = QStringLiteral("USR2");
    const struct
    {
        QStringList filtro;
        QString agenda;
    } casos[] = {
        { { "QUILLON" }, "QUILLON" },
        { { "USR1" }, "USR1" },
        { { "USR2", "USR1", "QUILLON" }, "QUILLON" },
        { {}, "USR1" },
    };
    for (const auto &c : casos) {
        cal.proveedor.FiltroAgenda = c.filtro;
        int id = 0;
        QVERIFY(cal.control.StoreNewEvent(
            evento("nuevo", "2026-03-10T09:00:00", "2026-03-10T10:00:00"), nullptr, &id));
        QCOMPARE(cal.proveedor.ReadEvent(id)->NombreAgenda, c.agenda);
    }
}

void TstEscrituraCalendario::agendaDelEventoPegado_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("origen"); // the agenda of the event copied
    QTest::addColumn<QStringList>("filtro"); // the agendas on show when pasting
    QTest::addColumn<QString>("agenda"); // where the copy goes
    for (const QString &m : prueba::motores()) {
        QTest::addRow("grupal pegado en la propia, %s", qPrintable(m))
            << m << "QUILLON" << QStringList { "USR1" } << "USR1";
        QTest::addRow("propio pegado en Todos, %s", qPrintable(m))
            << m << "USR1" << QStringList { "USR2", "USR1", "QUILLON" } << "QUILLON";
        QTest::addRow("propio pegado en la propia, %s", qPrintable(m))
            << m << "USR1" << QStringList { "USR1" } << "USR1";
    }
}

// A pasted event is a new event: it goes where a new event goes under the
// agendas on show (agendaDelEventoNuevo), not to the agenda it was copied
// from, and the calendar shows it where it was pasted.
void TstEscrituraCalendario::agendaDelEventoPegado()
{
    QFETCH(QString, motor);
    QFETCH(QString, origen);
    QFETCH(QStringList, filtro);
    QFETCH(QString, agenda);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    auto &s = b.sesion();
    Calendario cal(s);
    QVERIFY(cal.ok);
    cal.proveedor.FiltroAgenda = { origen };
    int id = 0;
    QVERIFY(cal.proveedor.CreateEvent(
        evento("copiado", "2026-03-10T09:00:00", "2026-03-10T10:00:00", qPrintable(origen)), id));
    const auto original = cal.mostrado(QStringLiteral("copiado"), QDate(2026, 3, 10));
    QVERIFY(original);
    CalendarView *vista = cal.control.ActiveView();
    vista->SelectEvent(*original);
    vista->Copy();

    cal.proveedor.FiltroAgenda = filtro;
    vista->SetSelection(momento("2026-03-12T15:00:00"), momento("2026-03-12T15:30:00"), false);
    QVERIFY(vista->CanPaste());
    vista->Paste();
    auto rs = s.AbrirRecordset(QStringLiteral("SELECT NombreAgenda, StartDateTime FROM "
                                              "CalendarEvents WHERE EventID <> ?"),
        { id });
    QVERIFY(!rs.Eof());
    QCOMPARE(rs.Texto(QStringLiteral("NombreAgenda")), agenda);
    QCOMPARE(cal.proveedor.ReadEvent(id)->NombreAgenda, origen);
    const auto pegado = cal.mostrado(QStringLiteral("copiado"), QDate(2026, 3, 12));
    QVERIFY(pegado);
    QCOMPARE(pegado->StartDateTime, momento("2026-03-12T15:00:00"));
    QCOMPARE(pegado->EndDateTime, momento("2026-03-12T16:00:00"));
}

// An agenda shared with the user is for seeing: he can neither create, move
// nor delete its events, single or recurring; each refusal is told once,
// with no transaction open, and leaves every row as it was.
void TstEscrituraCalendario::lectorNoEscribe()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    auto &s = b.sesion();
    Calendario cal(s);
    QVERIFY(cal.ok);
    int idAjeno = 0;
    {
        prueba::ComoUsuario como(QStringLiteral("USR2"));
        cal.proveedor.FiltroAgenda = { QStringLiteral("USR2") };
        QVERIFY(cal.control.StoreNewEvent(
            evento("ajeno", "2026-03-11T09:00:00", "2026-03-11T10:00:00"), nullptr, &idAjeno));
        CalendarEvent serie = evento("serie ajena", "2026-03-03T09:00:00", "2026-03-03T10:00:00");
        const CalendarRecurrencePattern p = martes();
        QVERIFY(cal.control.StoreNewEvent(serie, &p));
    }
    // USR1 applied the entry of USR2's agenda.
    QCOMPARE(cal.proveedor.ReadEvent(idAjeno)->NombreAgenda, QStringLiteral("USR2"));
    const QStringList antes = filas(s);
    const auto ajeno = cal.mostrado(QStringLiteral("ajeno"), QDate(2026, 3, 11));
    const auto ocurrencia = cal.mostrado(QStringLiteral("serie ajena"), QDate(2026, 3, 10));
    QVERIFY(ajeno && ocurrencia);
    const auto maestro = cal.proveedor.ReadEvent(ocurrencia->EventID);
    QVERIFY(maestro);

    AvisosSinTransaccion avisos(s);
    CalendarEvent movido = *ajeno;
    movido.StartDateTime = movido.StartDateTime.addSecs(3600);
    movido.EndDateTime = movido.EndDateTime.addSecs(3600);
    CalendarEvent disfrazado = movido; // claims the user's own agenda
    disfrazado.NombreAgenda = QStringLiteral("USR1");
    CalendarEvent ocurrenciaMovida = *ocurrencia;
    ocurrenciaMovida.StartDateTime = ocurrenciaMovida.StartDateTime.addSecs(3600);
    const CalendarRecurrencePattern cadaDia = [&] {
        CalendarRecurrencePattern p = *cal.proveedor.ReadRPattern(maestro->RecurrencePatternID);
        p.Options.Type = RecurrenceType::Daily;
        return p;
    }();
    const std::pair<const char *, std::function<bool()>> intentos[] = {
        { "crear",
            [&] {
                return cal.control.StoreNewEvent(
                    evento("mio", "2026-03-12T09:00:00", "2026-03-12T10:00:00"));
            } },
        { "crear serie",
            [&] {
                const CalendarRecurrencePattern p = martes();
                return cal.control.StoreNewEvent(
                    evento("mia", "2026-03-03T09:00:00", "2026-03-03T10:00:00"), &p);
            } },
        { "mover", [&] { return cal.control.ChangeEvent(movido); } },
        { "mover disfrazado", [&] { return cal.control.ChangeEvent(disfrazado); } },
        { "borrar", [&] { return cal.control.RemoveEvent(*ajeno); } },
        { "mover una ocurrencia", [&] { return cal.control.ChangeEvent(ocurrenciaMovida); } },
        { "borrar una ocurrencia", [&] { return cal.control.RemoveEvent(*ocurrencia); } },
        { "cambiar la serie", [&] { return cal.control.ChangeEvent(*maestro, &cadaDia); } },
        { "borrar la serie", [&] { return cal.control.RemoveEvent(*maestro); } },
    };
    for (const auto &[nombre, intento] : intentos) {
        const int mostrados = avisos.mostrados.size();
        QVERIFY2(!intento(), nombre);
        QCOMPARE(avisos.mostrados.size(), mostrados + 1);
        QVERIFY2(avisos.mostrados.last().texto.contains(QStringLiteral("solo para verla")),
            qPrintable(avisos.mostrados.last().texto));
        QCOMPARE(filas(s), antes);
    }
    QCOMPARE(avisos.conTransaccion, 0);
    QVERIFY(!s.EnTransaccion());

    // His own agenda and the group agenda he writes.
    cal.proveedor.FiltroAgenda = { QStringLiteral("USR1") };
    QVERIFY(cal.control.StoreNewEvent(evento("mio", "2026-03-12T09:00:00", "2026-03-12T10:00:00")));
    cal.proveedor.FiltroAgenda = { QStringLiteral("QUILLON") };
    QVERIFY(cal.control.StoreNewEvent(
        evento("de todos", "2026-03-12T11:00:00", "2026-03-12T12:00:00")));
    QCOMPARE(avisos.mostrados.size(), int(std::size(intentos)));
}

// A work order follows its event when the event's own start moves, never
// when an occurrence of a series tied to it is deleted or moved.
void TstEscrituraCalendario::ordenSigueSoloASuEvento()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    auto &s = b.sesion();
    Calendario cal(s);
    QVERIFY(cal.ok);
    cal.proveedor.FiltroAgenda = { QStringLiteral("USR1") };
    const QString numero = QStringLiteral("000100000001X");
    QVERIFY(prueba::creaOrden(s, QStringLiteral("OT"), numero));

    CalendarEvent serie = evento("visita", "2026-03-03T09:00:00", "2026-03-03T10:00:00");
    serie.TC = QStringLiteral("OT");
    serie.IdComprobante = numero;
    const CalendarRecurrencePattern p = martes();
    int id = 0;
    QVERIFY(cal.control.StoreNewEvent(serie, &p, &id));
    // Tied by the new series: the order goes to its first start.
    const QString primera = QStringLiteral("2026-03-03T09:00:00");
    QCOMPARE(prueba::fechasOrden(s, QStringLiteral("OT"), numero),
        (QStringList { primera, primera, primera, primera }));

    auto martes10 = cal.mostrado(QStringLiteral("visita"), QDate(2026, 3, 10));
    QVERIFY(martes10);
    QVERIFY(cal.control.RemoveEvent(*martes10));
    auto martes17 = cal.mostrado(QStringLiteral("visita"), QDate(2026, 3, 10).addDays(7));
    QVERIFY(!martes17); // not on the week shown
    cal.control.ShowDay(QDate(2026, 3, 17));
    martes17 = cal.mostrado(QStringLiteral("visita"), QDate(2026, 3, 17));
    QVERIFY(martes17);
    martes17->StartDateTime = momento("2026-03-18T15:00:00");
    martes17->EndDateTime = momento("2026-03-18T16:00:00");
    QVERIFY(cal.control.ChangeEvent(*martes17));
    QCOMPARE(cuenta(s, "SELECT COUNT(*) AS N FROM CalendarEvents WHERE RecurrenceState = 3"), 2);
    QCOMPARE(prueba::fechasOrden(s, QStringLiteral("OT"), numero),
        (QStringList { primera, primera, primera, primera }));

    // The master rewritten with its own start unchanged leaves the order as
    // the office set it since.
    QVERIFY(s.Ejecutar(QStringLiteral("UPDATE V_MV_CPTE SET FECHA = ? WHERE TC = 'OT'"),
        { momento("2026-04-01T08:00:00") }));
    CalendarEvent maestro = *cal.proveedor.ReadEvent(id);
    maestro.Subject = QStringLiteral("visita mensual");
    QVERIFY(cal.control.ChangeEvent(maestro));
    QCOMPARE(prueba::fechasOrden(s, QStringLiteral("OT"), numero).first(),
        QStringLiteral("2026-04-01T08:00:00"));

    // A single event moved moves its order.
    CalendarEvent simple = evento("entrega", "2026-03-12T10:00:00", "2026-03-12T11:00:00");
    simple.TC = QStringLiteral("OT");
    simple.IdComprobante = numero;
    QVERIFY(cal.control.StoreNewEvent(simple, nullptr, &id));
    CalendarEvent movido = *cal.proveedor.ReadEvent(id);
    movido.StartDateTime = momento("2026-03-13T12:00:00");
    movido.EndDateTime = momento("2026-03-13T13:00:00");
    QVERIFY(cal.control.ChangeEvent(movido));
    const QString nueva = QStringLiteral("2026-03-13T12:00:00");
    QCOMPARE(prueba::fechasOrden(s, QStringLiteral("OT"), numero),
        (QStringList { nueva, nueva, nueva, nueva }));
}

// A series is written whole or not at all: a failure between the master and
// the pattern leaves no rows (and the order it is tied to where it was), a
// failure while deleting it leaves all of them; each is told once the
// transaction has ended.
void TstEscrituraCalendario::serieEnteraONada()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    auto &s = b.sesion();
    Calendario cal(s);
    QVERIFY(cal.ok);
    cal.proveedor.FiltroAgenda = { QStringLiteral("USR1") };
    const QString numero = QStringLiteral("000100000001X");
    QVERIFY(prueba::creaOrden(s, QStringLiteral("OT"), numero));
    const QStringList orden = prueba::fechasOrden(s, QStringLiteral("OT"), numero);
    AvisosSinTransaccion avisos(s);

    CalendarEvent serie = evento("visita", "2026-03-03T09:00:00", "2026-03-03T10:00:00");
    serie.TC = QStringLiteral("OT");
    serie.IdComprobante = numero;
    const CalendarRecurrencePattern p = martes();
    QVERIFY(creaFallo(s, true));
    QVERIFY(!cal.control.StoreNewEvent(serie, &p));
    QCOMPARE(filas(s), QStringList());
    QCOMPARE(prueba::fechasOrden(s, QStringLiteral("OT"), numero), orden);
    QCOMPARE(avisos.mostrados.size(), 1);
    QVERIFY2(avisos.mostrados.first().texto.contains(QStringLiteral("fallo inyectado")),
        qPrintable(avisos.mostrados.first().texto));
    QVERIFY(!s.EnTransaccion());
    QVERIFY(quitaFallo(s, true));

    // The same series stored, with a deleted occurrence.
    int id = 0;
    QVERIFY(cal.control.StoreNewEvent(serie, &p, &id));
    const auto martes10 = cal.mostrado(QStringLiteral("visita"), QDate(2026, 3, 10));
    QVERIFY(martes10);
    QVERIFY(cal.control.RemoveEvent(*martes10));
    const QStringList guardada = filas(s);
    QCOMPARE(guardada.size(), 3); // master, exception, pattern

    QVERIFY(creaFallo(s, false));
    QVERIFY(!cal.control.RemoveEvent(*cal.proveedor.ReadEvent(id)));
    QCOMPARE(filas(s), guardada);
    QCOMPARE(avisos.mostrados.size(), 2);
    QVERIFY(quitaFallo(s, false));
    QVERIFY(cal.control.RemoveEvent(*cal.proveedor.ReadEvent(id)));
    QCOMPARE(filas(s), QStringList());
    QCOMPARE(avisos.conTransaccion, 0);
}

// A database that refuses every write (a read-only SQLite file, a
// PostgreSQL session in read-only mode) refuses the event: the calendar is
// told no and the user why; nothing is left half done.
void TstEscrituraCalendario::baseQueRechaza()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    auto &s = b.sesion();
    QVERIFY(esquema::ActualizaEsquema(s));
    QVERIFY(prueba::hazSoloLectura(b));
    providerSQLServer proveedor(&s);
    QVERIFY(proveedor.OpenDB(prueba::ConexionCalendario));
    CalendarControl control;
    control.SetDataProvider(&proveedor);
    AvisosSinTransaccion avisos(s);
    QVERIFY(!control.StoreNewEvent(evento("nuevo", "2026-03-10T09:00:00", "2026-03-10T10:00:00")));
    const CalendarRecurrencePattern p = martes();
    QVERIFY(
        !control.StoreNewEvent(evento("serie", "2026-03-03T09:00:00", "2026-03-03T10:00:00"), &p));
    QCOMPARE(avisos.mostrados.size(), 2);
    QVERIFY(!proveedor.UltimoError().isEmpty());
    QCOMPARE(avisos.conTransaccion, 0);
    QVERIFY(!s.EnTransaccion());
    QCOMPARE(cuenta(s, "SELECT COUNT(*) AS N FROM CalendarEvents"), 0);
}

// Two workstations that turn the same single event into a series leave one
// series: the second, still holding the event as it was, is refused and
// told, and no pattern is left without its master.
void TstEscrituraCalendario::serieDesdeDosPuestos()
{
    QFETCH(QString, motor);
    prueba::AlmacenDePrueba a(motor);
    REQUIERE_ALMACEN(a);
    CalendarControl uno, otro;
    uno.SetDataProvider(&a.puesto());
    otro.SetDataProvider(&a.otroPuesto());
    int id = 0;
    QVERIFY(uno.StoreNewEvent(
        evento("visita", "2026-03-03T09:00:00", "2026-03-03T10:00:00"), nullptr, &id));
    const auto leido = a.otroPuesto().ReadEvent(id);
    QVERIFY(leido);

    prueba::AvisosGuionados avisos;
    CalendarEvent maestro = *a.puesto().ReadEvent(id);
    maestro.RecurrenceState = EventRecurrence::Master;
    const CalendarRecurrencePattern p = martes();
    QVERIFY(uno.ChangeEvent(maestro, &p));
    QVERIFY(avisos.mostrados.isEmpty());

    CalendarEvent tarde = *leido;
    tarde.RecurrenceState = EventRecurrence::Master;
    CalendarRecurrencePattern diaria = martes();
    diaria.Options.Type = RecurrenceType::Daily;
    QVERIFY(!otro.ChangeEvent(tarde, &diaria));
    QCOMPARE(avisos.mostrados.size(), 1);
    QVERIFY2(avisos.mostrados.first().texto.contains(QStringLiteral("serie")),
        qPrintable(avisos.mostrados.first().texto));
    QCOMPARE(a.valor("SELECT COUNT(*) FROM CalendarRecurrencePatterns").toInt(), 1);
    const int patron
        = a.valor("SELECT RecurrencePatternID FROM CalendarRecurrencePatterns").toInt();
    const auto guardado = a.puesto().ReadEvent(id);
    QVERIFY(guardado);
    QCOMPARE(guardado->RecurrenceState, EventRecurrence::Master);
    QCOMPARE(guardado->RecurrencePatternID, patron);
    QCOMPARE(a.puesto().ReadRPattern(patron)->Options.Type, RecurrenceType::Weekly);
}

void TstEscrituraCalendario::otroPuestoEntreLecturaYEscritura_data()
{
    // SQLite only: the server locks the row, not the database.
    QTest::addColumn<QString>("motor");
    QTest::newRow("sqlite") << QStringLiteral("sqlite");
}

// An event moved on the embedded database while another workstation writes
// the same file: the move reads its row before it writes it, and the other
// workstation's commit cannot come in between. The other one waits for the
// move and stores its own row after it; the move is stored, never refused
// at once as busy.
void TstEscrituraCalendario::otroPuestoEntreLecturaYEscritura()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    auto &s = b.sesion();
    Calendario cal(s);
    QVERIFY(cal.ok);
    cal.proveedor.FiltroAgenda = { QStringLiteral("USR1") };
    QVERIFY(ddl(s, QStringLiteral("CREATE TABLE OTRO_PUESTO (N INTEGER)")));
    int id = 0;
    QVERIFY(cal.control.StoreNewEvent(
        evento("visita", "2026-03-10T09:00:00", "2026-03-10T10:00:00"), nullptr, &id));
    CalendarEvent movido = *cal.proveedor.ReadEvent(id);
    movido.StartDateTime = momento("2026-03-11T15:00:00");
    movido.EndDateTime = momento("2026-03-11T16:00:00");

    OtroEscritor otro(s.RutaArchivo());
    otro.start();
    // When the move writes its row, having read it, the other workstation
    // writes too, and the move goes on once that one has committed or is
    // waiting for the lock.
    bool avisado = false;
    bool respondio = false;
    db::setObservadorSentencias(s, [&](const QString &sql, const QVariantList &) {
        if (avisado || !s.EnTransaccion()
            || !sql.startsWith(QLatin1String("UPDATE CalendarEvents"), Qt::CaseInsensitive))
            return;
        avisado = true;
        otro.orden.release();
        respondio = otro.listo.tryAcquire(1, 60000);
    });
    AvisosSinTransaccion avisos(s);
    const bool guardado = cal.control.ChangeEvent(movido);
    db::setObservadorSentencias(s, {});
    otro.orden.release(); // a move that never wrote leaves no thread waiting
    QVERIFY(otro.wait(QDeadlineTimer(120000)));

    QVERIFY(avisado);
    QVERIFY(respondio);
    QVERIFY2(guardado, qPrintable(cal.proveedor.UltimoError()));
    QVERIFY(avisos.mostrados.isEmpty());
    QCOMPARE(cal.proveedor.ReadEvent(id)->StartDateTime, momento("2026-03-11T15:00:00"));
    QVERIFY(otro.espero);
    QVERIFY(otro.grabo);
    QCOMPARE(cuenta(s, "SELECT COUNT(*) AS N FROM OTRO_PUESTO"), 1);
}

// The stores keep the local clock's date and time. On the day the clocks go
// forward in Madrid (29 March 2026, 02:00 becomes 03:00) a time the clock
// skips is no moment: the event is refused and the user told. On the day they
// go back (25 October 2026, 03:00 becomes 02:00) an event in the repeated
// hour comes back at the local time it was saved, and at the very moment when
// it is the first of the two times, as a series places its occurrences.
void TstEscrituraCalendario::horasDelCambioDeHora_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("caso");
    for (const QString &m : prueba::motores() + QStringList { QStringLiteral("mysql") }) {
        for (const char *caso : { "hora saltada", "primera de dos", "segunda de dos" })
            QTest::newRow(qPrintable(m + QStringLiteral(": ") + QLatin1String(caso)))
                << m << QString::fromLatin1(caso);
    }
}

void TstEscrituraCalendario::horasDelCambioDeHora()
{
    QFETCH(QString, motor);
    QFETCH(QString, caso);
    const prueba::ZonaHoraria madrid("Europe/Madrid");
    prueba::AlmacenDePrueba a(motor);
    REQUIERE_ALMACEN(a);
    CalendarControl control;
    control.SetDataProvider(&a.puesto());
    prueba::AvisosGuionados avisos;
    CalendarEvent e = evento("cambio", "2026-03-29T01:00:00", "2026-03-29T01:00:00");
    if (caso == QLatin1String("hora saltada")) {
        e.StartDateTime = QDateTime(QDate(2026, 3, 29), QTime(2, 30));
        e.EndDateTime = QDateTime(QDate(2026, 3, 29), QTime(4, 0));
        QVERIFY(!control.StoreNewEvent(e));
        QCOMPARE(avisos.mostrados.size(), 1);
        QVERIFY2(avisos.mostrados.first().texto.contains(QStringLiteral("no es una fecha y hora")),
            qPrintable(avisos.mostrados.first().texto));
        QCOMPARE(a.valor("SELECT COUNT(*) FROM CalendarEvents").toInt(), 0);
        return;
    }
    // 02:10 to 02:40 on the clock, before the change (+02:00) or after it.
    const int desfase = caso == QLatin1String("primera de dos") ? 7200 : 3600;
    const QDate dia(2026, 10, 25);
    e.StartDateTime = QDateTime(dia, QTime(2, 10), Qt::OffsetFromUTC, desfase).toLocalTime();
    e.EndDateTime = e.StartDateTime.addSecs(30 * 60);
    QCOMPARE(e.EndDateTime.time(), QTime(2, 40));
    int id = 0;
    QVERIFY(control.StoreNewEvent(e, nullptr, &id));
    QVERIFY(avisos.mostrados.isEmpty());
    const auto uno = a.otroPuesto().ReadEvent(id);
    QVERIFY(uno);
    const CalendarWindowData ventana = a.otroPuesto().RetrieveWindow(dia, dia);
    QCOMPARE(ventana.Events.size(), 1);
    for (const CalendarEvent *leido : { &*uno, &ventana.Events.first() }) {
        QCOMPARE(leido->StartDateTime.date(), dia);
        QCOMPARE(leido->StartDateTime.time(), QTime(2, 10));
        QCOMPARE(leido->EndDateTime.time(), QTime(2, 40));
        QCOMPARE(leido->StartDateTime.secsTo(leido->EndDateTime), 30 * 60);
        QCOMPARE(leido->StartDateTime, occurrenceStart(dia, QTime(2, 10)));
        if (desfase == 7200)
            QCOMPARE(leido->StartDateTime, e.StartDateTime);
    }
}

// A subject's limit counts characters, as the columns do (MySQL's utf8mb4
// and PostgreSQL's VARCHAR(255) count characters, not bytes or UTF-16
// halves): 200 emoji are kept whole, 256 refused with the reason.
void TstEscrituraCalendario::asuntoEnCaracteres_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<int>("emoji");
    for (const QString &m : prueba::motores() + QStringList { QStringLiteral("mysql") }) {
        for (int n : { 200, 255, 256 })
            QTest::newRow(qPrintable(QStringLiteral("%1: %2 emoji").arg(m).arg(n))) << m << n;
    }
}

void TstEscrituraCalendario::asuntoEnCaracteres()
{
    QFETCH(QString, motor);
    QFETCH(int, emoji);
    prueba::AlmacenDePrueba a(motor);
    REQUIERE_ALMACEN(a);
    QString asunto;
    for (int i = 0; i < emoji; ++i)
        asunto += QString::fromUcs4(U"\U0001F600");
    CalendarEvent e = evento("", "2026-03-05T09:00:00", "2026-03-05T10:00:00");
    e.Subject = asunto;
    prueba::AvisosGuionados avisos;
    int id = 0;
    const bool cabe = emoji <= SQLDataHelper::LargoAsunto;
    QCOMPARE(a.puesto().CreateEvent(e, id), cabe);
    if (cabe) {
        QVERIFY(avisos.mostrados.isEmpty());
        QCOMPARE(a.otroPuesto().ReadEvent(id)->Subject, asunto);
        return;
    }
    QCOMPARE(avisos.mostrados.size(), 1);
    QVERIFY2(avisos.mostrados.first().texto.contains(QStringLiteral("más de 255 caracteres")),
        qPrintable(avisos.mostrados.first().texto));
    QCOMPARE(a.valor("SELECT COUNT(*) FROM CalendarEvents").toInt(), 0);
}

QTEST_MAIN(TstEscrituraCalendario)
#include "tst_escrituracalendario.moc"
