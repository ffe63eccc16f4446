#include "calendar/storage/FixtureCalendario.h"
#include "calendar/storage/providerSQLServer.h"
#include "platform/calendar/CalendarRecurrence.h"
#include "session/ModGlobal.h"
#include "session/esquema/EsquemaBase.h"
#include "support/AvisosGuionados.h"
#include "support/BaseDePrueba.h"

#include "platform/database/OperacionesSesion.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace tarvisol;
using namespace tarvisol::calendar;
using prueba::evento;
using prueba::momento;

namespace {

const QString Conexion = QStringLiteral("Provider=Custom;DSN=tarvisol");

QStringList asuntos(const QList<CalendarEvent> &eventos)
{
    QStringList r;
    for (const CalendarEvent &e : eventos)
        r << e.Subject;
    return r;
}

// Stores a fixture event as the owner of its agenda.
bool crea(providerSQLServer &p, const CalendarEvent &e, int &id)
{
    prueba::ComoUsuario como(e.NombreAgenda);
    return p.CreateEvent(e, id);
}

} // namespace

class TstProviderSQLServer : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        ModGlobal::AgendaActual = QStringLiteral("USR1");
        ModGlobal::UsuarioSesion = QStringLiteral("USR1");
    }

    void eventosDelDia_data() { prueba::motores_data(); }
    void eventosDelDia();
    void mesDeUnMaestroSemanal_data() { prueba::motores_data(); }
    void mesDeUnMaestroSemanal();
    void crearActualizarBorrar_data() { prueba::motores_data(); }
    void crearActualizarBorrar();
    void idsDeDosConexiones_data() { prueba::motores_data(); }
    void idsDeDosConexiones();
    void proveedorCerrado_data() { prueba::motores_data(); }
    void proveedorCerrado();
    void recordatoriosPendientes_data() { prueba::motores_data(); }
    void recordatoriosPendientes();
    void recordatoriosEnLosLimites_data() { prueba::motores_data(); }
    void recordatoriosEnLosLimites();
    void lecturaFallidaSeAvisa_data() { prueba::motores_data(); }
    void lecturaFallidaSeAvisa();
};

// A day gives the ordinary events and masters that touch it, in the agendas
// on show only; an event ending at midnight touches the day it ends on.
void TstProviderSQLServer::eventosDelDia()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    auto &s = b.sesion();
    QVERIFY(esquema::ActualizaEsquema(s));

    providerSQLServer p(&s);
    QVERIFY(p.OpenDB(Conexion));
    const CalendarEvent filas[] = {
        evento("largo", "2025-12-31T10:00:00", "2026-01-02T10:00:00", "USR1"),
        evento("hasta medianoche", "2025-12-31T22:00:00", "2026-01-01T00:00:00", "USR1"),
        evento("grupal", "2026-01-01T08:00:00", "2026-01-01T09:00:00", "QUILLON"),
        evento("propio", "2026-01-01T23:00:00", "2026-01-01T23:30:00", "USR1"),
        evento("ajeno", "2026-01-01T12:00:00", "2026-01-01T13:00:00", "USR2"),
        evento("ayer", "2025-12-31T08:00:00", "2025-12-31T23:59:59", "USR1"),
        evento("manana", "2026-01-02T00:00:00", "2026-01-02T01:00:00", "USR1"),
    };
    for (const CalendarEvent &e : filas) {
        int id = 0;
        QVERIFY(crea(p, e, id));
    }
    // Exceptions are read with their pattern, never as a day's events.
    CalendarEvent ex = evento("excepcion", "2026-01-01T10:00:00", "2026-01-01T11:00:00", "USR1");
    ex.RecurrenceState = EventRecurrence::Exception;
    ex.RecurrencePatternID = 1;
    int id = 0;
    QVERIFY(p.CreateEvent(ex, id));

    const struct
    {
        QStringList filtro;
        QStringList esperados;
    } casos[] = {
        { { "USR1", "QUILLON" }, { "largo", "hasta medianoche", "grupal", "propio" } },
        { { "USR2" }, { "ajeno" } },
        { {}, { "largo", "hasta medianoche", "grupal", "ajeno", "propio" } },
    };
    for (const auto &c : casos) {
        p.FiltroAgenda = c.filtro;
        QCOMPARE(asuntos(p.RetrieveDayEvents(QDate(2026, 1, 1))), c.esperados);
        QVERIFY(p.RetrieveDayEvents(QDate(2026, 2, 1)).isEmpty());
    }
}

// A master stored with a weekly pattern, one changed and one deleted
// occurrence gives the month's occurrences the user expects.
void TstProviderSQLServer::mesDeUnMaestroSemanal()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    auto &s = b.sesion();
    QVERIFY(esquema::ActualizaEsquema(s));
    providerSQLServer p(&s);
    QVERIFY(p.OpenDB(Conexion));
    p.FiltroAgenda = QStringList { QStringLiteral("USR1") };

    // The three steps of a new recurring event.
    CalendarEvent m = evento("semanal", "2026-03-03T09:00:00", "2026-03-03T10:00:00", "USR1");
    m.RecurrenceState = EventRecurrence::Master;
    int mid = 0;
    QVERIFY(p.CreateEvent(m, mid));
    CalendarRecurrencePattern pat;
    pat.MasterEventID = mid;
    pat.EventStartTime = QTime(9, 0);
    pat.EventDuration = 60;
    pat.PatternStartDate = QDate(2026, 3, 3);
    pat.Options.Type = RecurrenceType::Weekly;
    pat.Options.weekly.DayOfWeekMask = DayMask::Tuesday | DayMask::Thursday;
    int pid = 0;
    QVERIFY(p.CreateRPattern(pat, pid));
    m.EventID = mid;
    m.RecurrencePatternID = pid;
    QVERIFY(p.UpdateEvent(m));

    CalendarEvent cambiada = m;
    cambiada.RecurrenceState = EventRecurrence::Occurrence;
    cambiada.StartDateTime = momento("2026-03-12T09:00:00");
    cambiada.EndDateTime = momento("2026-03-12T10:00:00");
    cambiada.RExceptionStartTimeOrig = cambiada.StartDateTime;
    cambiada.RExceptionEndTimeOrig = cambiada.EndDateTime;
    cambiada.MakeException();
    cambiada.StartDateTime = momento("2026-03-13T15:00:00");
    cambiada.EndDateTime = momento("2026-03-13T16:00:00");
    QVERIFY(p.CreateEvent(cambiada, cambiada.EventID));
    CalendarEvent borrada = m;
    borrada.RecurrenceState = EventRecurrence::Exception;
    borrada.StartDateTime = borrada.RExceptionStartTimeOrig = momento("2026-03-24T09:00:00");
    borrada.EndDateTime = borrada.RExceptionEndTimeOrig = momento("2026-03-24T10:00:00");
    borrada.ISRecurrenceExceptionDeleted = true;
    QVERIFY(p.CreateEvent(borrada, borrada.EventID));

    // What the calendar does for March: the day gives the master, the
    // master's pattern gives the occurrences.
    const auto delDia = p.RetrieveDayEvents(QDate(2026, 3, 3));
    QCOMPARE(delDia.size(), 1);
    QCOMPARE(delDia.first().RecurrenceState, EventRecurrence::Master);
    QCOMPARE(delDia.first().RecurrencePatternID, pid);
    const auto leido = p.ReadRPattern(pid);
    QVERIFY(leido);
    QCOMPARE(leido->Exceptions.size(), 2);
    QStringList mes;
    for (const CalendarEvent &e : occurrencesInRange(delDia.first(), *leido,
             momento("2026-03-01T00:00:00"), momento("2026-04-01T00:00:00")))
        mes << e.StartDateTime.toString(QStringLiteral("dd HH:mm"));
    QCOMPARE(mes,
        (QStringList { "03 09:00", "05 09:00", "10 09:00", "13 15:00", "17 09:00", "19 09:00",
            "26 09:00", "31 09:00" }));

    // Deleting the pattern leaves the master and exceptions in place.
    QVERIFY(p.DeleteRPattern(*leido));
    QVERIFY(!p.ReadRPattern(pid));
    QVERIFY(p.ReadEvent(mid));
    QVERIFY(p.ReadEvent(borrada.EventID));
}

// Create gives the row's own id; update rewrites exactly that row and fails
// for a missing one; delete removes only that row; a read by id ignores the
// agendas on show.
void TstProviderSQLServer::crearActualizarBorrar()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    auto &s = b.sesion();
    QVERIFY(esquema::ActualizaEsquema(s));
    providerSQLServer p(&s);
    QVERIFY(p.OpenDB(Conexion));
    p.FiltroAgenda = QStringList { QStringLiteral("USR1") };

    int a = 0, c = 0;
    QVERIFY(p.CreateEvent(evento("a", "2026-01-01T08:00:00", "2026-01-01T09:00:00", "QUILLON"), a));
    QVERIFY(p.CreateEvent(evento("c", "2026-01-01T08:00:00", "2026-01-01T09:00:00", ""), c));
    QVERIFY(a > 0 && c > 0 && a != c);
    auto leido = p.ReadEvent(a);
    QVERIFY(leido);
    QCOMPARE(leido->Subject, QStringLiteral("a"));
    QCOMPARE(p.ReadEvent(c)->NombreAgenda, QStringLiteral("USR1"));

    leido->Subject = QStringLiteral("a2");
    QVERIFY(p.UpdateEvent(*leido));
    QCOMPARE(p.ReadEvent(a)->Subject, QStringLiteral("a2"));
    QCOMPARE(p.ReadEvent(c)->Subject, QStringLiteral("c"));
    CalendarEvent falta = *leido;
    falta.EventID = a + c + 100;
    prueba::AvisosGuionados avisos;
    QVERIFY(!p.UpdateEvent(falta));
    QCOMPARE(avisos.mostrados.size(), 1);
    QVERIFY(avisos.mostrados.first().texto.contains(QStringLiteral("ya no existe")));

    QVERIFY(p.DeleteEvent(*leido));
    QVERIFY(!p.ReadEvent(a));
    QVERIFY(p.ReadEvent(c));
}

// Two workstations storing events at the same time each get the id of the
// row they inserted.
void TstProviderSQLServer::idsDeDosConexiones()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    auto &s1 = b.sesion();
    QVERIFY(esquema::ActualizaEsquema(s1));
    auto s2 = b.otraConexion();
    QVERIFY(s2 && s2->Conectado());
    providerSQLServer p1(&s1), p2(s2.get());
    QVERIFY(p1.OpenDB(Conexion));
    QVERIFY(p2.OpenDB(Conexion));

    QMap<int, QString> dados;
    auto crea = [&](providerSQLServer &p, const QString &asunto) {
        CalendarEvent e = evento("", "2026-01-01T08:00:00", "2026-01-01T09:00:00", "USR1");
        e.Subject = asunto;
        int id = 0;
        QVERIFY(p.CreateEvent(e, id));
        QVERIFY(!dados.contains(id));
        dados.insert(id, asunto);
    };
    if (motor == QLatin1String("postgresql")) {
        // The first workstation's insert is still uncommitted when the second
        // one inserts and commits.
        QVERIFY(s1.IniciarTransaccion());
        crea(p1, QStringLiteral("uno"));
        crea(p2, QStringLiteral("dos"));
        QVERIFY(s1.ConfirmarTransaccion());
    }
    for (int i = 0; i < 4; ++i) {
        crea(p1, QStringLiteral("p1-%1").arg(i));
        crea(p2, QStringLiteral("p2-%1").arg(i));
    }
    for (auto it = dados.cbegin(); it != dados.cend(); ++it)
        QCOMPARE(p1.ReadEvent(it.key())->Subject, it.value());
}

// A provider whose storage could not be opened says why, refuses changes and
// shows nothing.
void TstProviderSQLServer::proveedorCerrado()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    auto &s = b.sesion();
    QVERIFY(esquema::ActualizaEsquema(s));
    {
        providerSQLServer abierto(&s);
        QVERIFY(abierto.OpenDB(Conexion));
        int id = 0;
        QVERIFY(abierto.CreateEvent(
            evento("x", "2026-01-01T08:00:00", "2026-01-01T09:00:00", "USR1"), id));
    }
    prueba::AvisosGuionados avisos;
    providerSQLServer corto(&s);
    QVERIFY(!corto.OpenDB(QStringLiteral("DSN=x")));
    QCOMPARE(avisos.mostrados.size(), 1);
    QVERIFY(avisos.mostrados.first().texto.startsWith("Cannot open SQL Server DB: "));

    db::ClsBaseDatos sinConexion(QStringLiteral("calendario_sin_conexion"));
    providerSQLServer p(&sinConexion);
    QVERIFY(!p.OpenDB(Conexion));
    QCOMPARE(avisos.mostrados.size(), 2);

    int id = 0;
    const CalendarEvent e = evento("y", "2026-01-01T08:00:00", "2026-01-01T09:00:00", "USR1");
    QVERIFY(!corto.CreateEvent(e, id));
    QVERIFY(!corto.UpdateEvent(e));
    QVERIFY(!corto.DeleteEvent(e));
    QVERIFY(corto.RetrieveDayEvents(QDate(2026, 1, 1)).isEmpty());
    QVERIFY(!corto.ReadEvent(1));
    QVERIFY(corto.GetUpcomingEvents(momento("2026-01-01T07:00:00"), 600).isEmpty());
}

// Due reminders: an event's reminder time (start less its minutes) is not
// after the end of the period; a master counts when one of its exceptions has
// a reminder due; agendas not on show are left out.
void TstProviderSQLServer::recordatoriosPendientes()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    auto &s = b.sesion();
    QVERIFY(esquema::ActualizaEsquema(s));
    providerSQLServer p(&s);
    QVERIFY(p.OpenDB(Conexion));
    p.FiltroAgenda = QStringList { QStringLiteral("USR1") };

    auto conAviso = [](const char *asunto, const char *inicio, int minutos, const char *agenda) {
        CalendarEvent e = evento(asunto, inicio, inicio, agenda);
        e.EndDateTime = e.StartDateTime.addSecs(3600);
        e.IsReminder = minutos >= 0;
        e.ReminderMinutesBeforeStart = qMax(0, minutos);
        return e;
    };
    int id = 0;
    QVERIFY(p.CreateEvent(conAviso("a las 10", "2026-03-05T10:00:00", 15, "USR1"), id));
    QVERIFY(p.CreateEvent(conAviso("a las 12", "2026-03-05T12:00:00", 120, "USR1"), id));
    QVERIFY(p.CreateEvent(conAviso("mas tarde", "2026-03-05T18:00:00", 15, "USR1"), id));
    QVERIFY(p.CreateEvent(conAviso("sin aviso", "2026-03-05T09:00:00", -1, "USR1"), id));
    QVERIFY(crea(p, conAviso("ajeno", "2026-03-05T10:00:00", 15, "USR2"), id));
    CalendarEvent m = conAviso("maestro", "2026-03-01T09:00:00", -1, "USR1");
    m.RecurrenceState = EventRecurrence::Master;
    m.RecurrencePatternID = 77;
    QVERIFY(p.CreateEvent(m, id));
    CalendarEvent ex = conAviso("excepcion", "2026-03-05T10:30:00", 30, "USR1");
    ex.RecurrenceState = EventRecurrence::Exception;
    ex.RecurrencePatternID = 77;
    QVERIFY(p.CreateEvent(ex, id));

    QCOMPARE(asuntos(p.GetUpcomingEvents(momento("2026-03-05T09:30:00"), 15)),
        QStringList { "a las 10" });
    QCOMPARE(asuntos(p.GetUpcomingEvents(momento("2026-03-05T09:30:00"), 10)), (QStringList {}));
    QCOMPARE(asuntos(p.GetUpcomingEvents(momento("2026-03-05T09:50:00"), 20)),
        (QStringList { "maestro", "a las 10", "a las 12" }));
}

// The check finds a row whose reminder falls due exactly now, however many
// minutes before its start it is set, and rows of long ago never dismissed,
// series begun years ago among them (whose occurrences of today are due), but
// nothing a minute later.
void TstProviderSQLServer::recordatoriosEnLosLimites()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    auto &s = b.sesion();
    QVERIFY(esquema::ActualizaEsquema(s));
    providerSQLServer p(&s);
    QVERIFY(p.OpenDB(Conexion));
    p.FiltroAgenda = QStringList { QStringLiteral("USR1") };

    auto conAviso = [](const char *asunto, const char *inicio, int minutos) {
        CalendarEvent e = evento(asunto, inicio, inicio, "USR1");
        e.EndDateTime = e.StartDateTime.addSecs(3600);
        e.IsReminder = minutos >= 0;
        e.ReminderMinutesBeforeStart = qMax(0, minutos);
        return e;
    };
    const int dosSemanas = 14 * 24 * 60;
    int id = 0;
    for (const CalendarEvent &e : {
             conAviso("justo ahora", "2026-03-05T10:15:00", 15),
             conAviso("un minuto tarde", "2026-03-05T10:16:00", 15),
             conAviso("dos semanas antes", "2026-03-19T10:00:00", dosSemanas),
             conAviso("dos semanas y un minuto", "2026-03-19T10:01:00", dosSemanas),
             conAviso("olvidado en 2019", "2019-06-01T09:00:00", 15),
             conAviso("sin aviso", "2026-03-05T09:00:00", -1),
         })
        QVERIFY(p.CreateEvent(e, id));

    // A daily series with a reminder, begun seven years ago.
    CalendarEvent serie = conAviso("serie de 2019", "2019-01-07T10:30:00", 30);
    serie.RecurrenceState = EventRecurrence::Master;
    QVERIFY(p.CreateEvent(serie, serie.EventID));
    CalendarRecurrencePattern diaria;
    diaria.MasterEventID = serie.EventID;
    diaria.EventStartTime = QTime(10, 30);
    diaria.EventDuration = 60;
    diaria.PatternStartDate = QDate(2019, 1, 7);
    diaria.Options.Type = RecurrenceType::Daily;
    diaria.Options.daily.DayInterval = 1;
    QVERIFY(p.CreateRPattern(diaria, diaria.RecurrencePatternID));
    serie.RecurrencePatternID = diaria.RecurrencePatternID;
    QVERIFY(p.UpdateEvent(serie));
    // A series without reminder, begun in 2020, whose moved occurrence of
    // today has one.
    CalendarEvent otra = conAviso("serie sin aviso", "2020-02-03T08:00:00", -1);
    otra.RecurrenceState = EventRecurrence::Master;
    otra.RecurrencePatternID = 4242;
    QVERIFY(p.CreateEvent(otra, id));
    CalendarEvent movida = conAviso("movida a hoy", "2026-03-05T10:20:00", 20);
    movida.RecurrenceState = EventRecurrence::Exception;
    movida.RecurrencePatternID = 4242;
    movida.RExceptionStartTimeOrig = momento("2026-03-05T08:00:00");
    movida.RExceptionEndTimeOrig = momento("2026-03-05T09:00:00");
    QVERIFY(p.CreateEvent(movida, id));

    const QDateTime ahora = momento("2026-03-05T10:00:00");
    const QList<CalendarEvent> pendientes = p.GetUpcomingEvents(ahora, 0);
    QCOMPARE(asuntos(pendientes),
        (QStringList { "serie de 2019", "olvidado en 2019", "serie sin aviso", "justo ahora",
            "dos semanas antes" }));
    QCOMPARE(asuntos(p.GetUpcomingEvents(ahora, 1)),
        (QStringList { "serie de 2019", "olvidado en 2019", "serie sin aviso", "justo ahora",
            "un minuto tarde", "dos semanas antes", "dos semanas y un minuto" }));

    // The series of 2019 read back gives its occurrences of the last day,
    // today's among them, with their reminder.
    const auto patron = p.ReadRPattern(pendientes.first().RecurrencePatternID);
    QVERIFY(patron);
    QStringList ultimoDia;
    for (const CalendarEvent &o : occurrencesInRange(
             pendientes.first(), *patron, ahora.addDays(-1), ahora.addSecs(31 * 60))) {
        QVERIFY(o.IsReminder);
        ultimoDia << o.StartDateTime.toString(QStringLiteral("dd HH:mm"));
    }
    QCOMPARE(ultimoDia, (QStringList { "04 10:30", "05 10:30" }));
}

// A calendar whose rows cannot be read (a damaged page of the SQLite file, a
// table the server cannot give) is not shown empty in silence: the engine's
// reason is shown and logged, once while it lasts; the start-up check names
// the damage of the file.
void TstProviderSQLServer::lecturaFallidaSeAvisa()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    auto &s = b.sesion();
    QVERIFY(esquema::ActualizaEsquema(s));
    qputenv("TEMP", b.carpeta.toUtf8());
    qputenv("TMP", b.carpeta.toUtf8());
    for (int i = 0; i < 400; ++i) {
        QVERIFY(s.Ejecutar("INSERT INTO CalendarEvents (Subject, Body, StartDateTime, EndDateTime, "
                           "NombreAgenda) VALUES (?, ?, ?, ?, 'USR1')",
            { QStringLiteral("visita %1").arg(i), QString(200, QLatin1Char('x')),
                momento("2026-03-05T09:00:00"), momento("2026-03-05T10:00:00") }));
    }
    QCOMPARE(tarvisol::db::CompruebaArchivo(s), QString());
    if (motor == QLatin1String("sqlite")) {
        // The table's first page overwritten, as a failing disk leaves it.
        const qlonglong raiz = s.AbrirRecordset("SELECT rootpage FROM sqlite_master WHERE "
                                                "name = 'CalendarEvents'")
                                   .Valor(0)
                                   .toLongLong();
        const qlonglong pagina = s.AbrirRecordset("PRAGMA page_size").Valor(0).toLongLong();
        QVERIFY(s.Ejecutar("PRAGMA wal_checkpoint(TRUNCATE)"));
        s.Desconectar();
        QFile archivo(s.RutaArchivo());
        QVERIFY(archivo.open(QIODevice::ReadWrite));
        QVERIFY(archivo.seek((raiz - 1) * pagina));
        QCOMPARE(archivo.write(QByteArray(int(pagina), char(0xA5))), pagina);
        archivo.close();
        QVERIFY(s.Conectar(false));
        QVERIFY(!tarvisol::db::CompruebaArchivo(s).isEmpty());
    } else {
        QVERIFY(s.Ejecutar("ALTER TABLE CalendarEvents RENAME TO CalendarEventsPerdidos"));
    }

    providerSQLServer p(&s);
    QVERIFY(p.OpenDB(Conexion));
    prueba::AvisosGuionados avisos;
    const CalendarWindowData mes = p.RetrieveWindow(QDate(2026, 3, 1), QDate(2026, 3, 31));
    QVERIFY(mes.Events.isEmpty());
    QCOMPARE(avisos.mostrados.size(), 1);
    QVERIFY2(avisos.mostrados.first().texto.contains(QStringLiteral("No se pudo leer la agenda")),
        qPrintable(avisos.mostrados.first().texto));
    // The same reason again is not told twice.
    p.RetrieveDayEvents(QDate(2026, 3, 5));
    QCOMPARE(avisos.mostrados.size(), 1);
    QFile log(QDir(b.carpeta).filePath(QStringLiteral("JXERR.LOG")));
    QVERIFY(log.open(QIODevice::ReadOnly));
    QVERIFY(QString::fromUtf8(log.readAll()).contains(QStringLiteral("No se pudo leer la agenda")));
    qunsetenv("TEMP");
    qunsetenv("TMP");
}

QTEST_GUILESS_MAIN(TstProviderSQLServer)
#include "tst_providersqlserver.moc"
