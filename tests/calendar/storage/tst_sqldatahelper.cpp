#include "calendar/storage/AdicionalKovo.h"
#include "calendar/storage/FixtureCalendario.h"
#include "calendar/storage/SQLDataHelper.h"
#include "session/ModGlobal.h"
#include "session/esquema/EsquemaBase.h"
#include "support/AvisosGuionados.h"
#include "support/BaseDePrueba.h"

#include <QtTest>

using namespace tarvisol;
using namespace tarvisol::calendar;
using prueba::momento;

namespace {

db::Recordset filaEvento(db::ClsBaseDatos &s, int id)
{
    return s.AbrirRecordset(
        QStringLiteral("SELECT * FROM CalendarEvents WHERE EventID = ?"), { id });
}

int cuentaEventos(db::ClsBaseDatos &s)
{
    return int(s.AbrirRecordset(QStringLiteral("SELECT COUNT(*) AS N FROM CalendarEvents"))
                   .Entero(QStringLiteral("N")));
}

} // namespace

class TstSQLDataHelper : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void eventoIdaYVuelta_data() { prueba::motores_data(); }
    void eventoIdaYVuelta();
    void estadoDeRecurrencia_data() { prueba::motores_data(); }
    void estadoDeRecurrencia();
    void agendaDelEventoEscrito_data();
    void agendaDelEventoEscrito();
    void patronIdaYVuelta_data() { prueba::motores_data(); }
    void patronIdaYVuelta();
    void eventoMueveSuOrdenDeTrabajo_data() { prueba::motores_data(); }
    void eventoMueveSuOrdenDeTrabajo();
    void debeMoverComprobante_data();
    void debeMoverComprobante();
    void fallaNoMueveNada_data() { prueba::motores_data(); }
    void fallaNoMueveNada();
    void eventoArrastradoConservaSusEnlaces_data() { prueba::motores_data(); }
    void eventoArrastradoConservaSusEnlaces();
};

void TstSQLDataHelper::init()
{
    AdicionalKovo::InicializaAdic();
    ModGlobal::AgendaActual = QStringLiteral("USR1");
    ModGlobal::UsuarioSesion = QStringLiteral("USR1");
}

// Every column of an event survives a write and a read; the links are stored
// trimmed and the maintenance code at width 25; a read leaves the row's links
// in the hand-over texts and a write empties them.
void TstSQLDataHelper::eventoIdaYVuelta()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    auto &s = b.sesion();
    QVERIFY(esquema::ActualizaEsquema(s));

    SQLDataHelper h;
    const CalendarEvent e = prueba::eventoCompleto();
    AdicionalKovo::gTC = QStringLiteral("XX"); // left from elsewhere: never written
    int id = 0;
    QVERIFY(h.PutEventToRS(s, e, &id));
    QVERIFY(id > 0);
    QVERIFY(AdicionalKovo::gTC.isEmpty());

    const db::Recordset rs = filaEvento(s, id);
    QVERIFY(!rs.Eof());
    QCOMPARE(rs.Texto("Mantenimiento"), QString(23, QLatin1Char(' ')) + QStringLiteral("12"));
    QCOMPARE(rs.Texto("Cuenta"), QStringLiteral("C0001"));
    QCOMPARE(rs.Texto("TC"), QStringLiteral("OT"));
    QCOMPARE(rs.Texto("IdComprobante"), QStringLiteral("000100000001X"));
    QCOMPARE(rs.Texto("NombreAgenda"), QStringLiteral("USR1"));
    QCOMPARE(int(rs.Entero("IsMeeting")), 1);

    const auto leido = SQLDataHelper::CreateEventFromRS(rs, false);
    QVERIFY(leido);
    CalendarEvent esperado = e;
    esperado.EventID = id;
    esperado.Cuenta = QStringLiteral("C0001");
    esperado.Mantenimiento = rs.Texto("Mantenimiento");
    esperado.TC = QStringLiteral("OT");
    esperado.IdComprobante = QStringLiteral("000100000001X");
    esperado.NombreAgenda = QStringLiteral("USR1");
    QCOMPARE(*leido, esperado);
    QCOMPARE(AdicionalKovo::gMantenimiento, esperado.Mantenimiento);
    QCOMPARE(AdicionalKovo::gIdComprobante, QStringLiteral("000100000001X"));

    // A flag stored as any non-zero number reads as set and is written as 1.
    QVERIFY(s.Ejecutar("UPDATE CalendarEvents SET IsMeeting = 5 WHERE EventID = ?", { id }));
    const auto otra = SQLDataHelper::CreateEventFromRS(filaEvento(s, id), false);
    QVERIFY(otra && otra->IsMeeting);
    QVERIFY(h.PutEventToRS(s, *otra));
    QCOMPARE(int(filaEvento(s, id).Entero("IsMeeting")), 1);

    // At the end of the rows: no event, and the hand-over texts stay.
    AdicionalKovo::gCuenta = QStringLiteral("queda");
    QVERIFY(!SQLDataHelper::CreateEventFromRS(db::Recordset(), false));
    QCOMPARE(AdicionalKovo::gCuenta, QStringLiteral("queda"));

    // An event without texts or links stores empty texts, not Null.
    CalendarEvent vacio;
    vacio.StartDateTime = e.StartDateTime;
    vacio.EndDateTime = e.EndDateTime;
    int idVacio = 0;
    QVERIFY(h.PutEventToRS(s, vacio, &idVacio));
    const db::Recordset vacios = s.AbrirRecordset(
        QStringLiteral("SELECT COUNT(*) FROM CalendarEvents WHERE EventID = ? AND Subject = '' "
                       "AND Location = '' AND Body = '' AND RemainderSoundFile = '' "
                       "AND CustomPropertiesXMLData = '' AND CustomIconsIDs = '' AND TC = '' "
                       "AND IdComprobante = '' AND Mantenimiento = '' AND Cuenta = ''"),
        { idVacio });
    QCOMPARE(vacios.Texto(0), QStringLiteral("1"));
}

// The pattern id is stored for masters and exceptions only; an exception
// keeps the times it replaces and its deleted flag.
void TstSQLDataHelper::estadoDeRecurrencia()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    auto &s = b.sesion();
    QVERIFY(esquema::ActualizaEsquema(s));
    SQLDataHelper h;

    const struct
    {
        EventRecurrence estado;
        int patronGuardado;
    } casos[] = { { EventRecurrence::NotRecurring, 0 }, { EventRecurrence::Master, 5 },
        { EventRecurrence::Occurrence, 0 }, { EventRecurrence::Exception, 5 } };
    for (const auto &c : casos) {
        CalendarEvent e = prueba::eventoCompleto();
        e.RecurrenceState = c.estado;
        e.RecurrencePatternID = 5;
        e.RExceptionStartTimeOrig = momento("2026-03-04T09:00:00");
        e.RExceptionEndTimeOrig = momento("2026-03-04T10:00:00");
        e.ISRecurrenceExceptionDeleted = true;
        int id = 0;
        QVERIFY(h.PutEventToRS(s, e, &id));
        const db::Recordset rs = filaEvento(s, id);
        QCOMPARE(int(rs.Entero("RecurrenceState")), int(c.estado));
        QCOMPARE(int(rs.Entero("RecurrencePatternID")), c.patronGuardado);
        if (c.estado == EventRecurrence::Exception) {
            const auto ex = SQLDataHelper::CreateEventFromRS(rs, true);
            QVERIFY(ex);
            QCOMPARE(ex->RecurrenceState, EventRecurrence::Exception);
            QCOMPARE(ex->RExceptionStartTimeOrig, momento("2026-03-04T09:00:00"));
            QCOMPARE(ex->RExceptionEndTimeOrig, momento("2026-03-04T10:00:00"));
            QVERIFY(ex->ISRecurrenceExceptionDeleted);
            // A deleted occurrence stored without times of its own still reads.
            QVERIFY(s.Ejecutar("UPDATE CalendarEvents SET StartDateTime = NULL, "
                               "EndDateTime = NULL WHERE EventID = ?",
                { id }));
            const auto sinHoras = SQLDataHelper::CreateEventFromRS(filaEvento(s, id), true);
            QVERIFY(sinHoras);
            QCOMPARE(sinHoras->StartDateTime, momento("2026-03-04T09:00:00"));
        }
    }
}

// A new event goes to the group agenda when the agendas on show include it,
// else to the one agenda on show, else to the user's own; an agenda chosen
// in the list but not applied to the calendar plays no part; an event that
// has an agenda keeps it.
void TstSQLDataHelper::agendaDelEventoEscrito_data()
{
    QTest::addColumn<QStringList>("filtro");
    QTest::addColumn<QString>("propia");
    QTest::addColumn<QString>("esperada");
    QTest::newRow("agenda grupal") << QStringList { "QUILLON" } << QString() << "QUILLON";
    QTest::newRow("todos") << QStringList { "USR2", "USR1", "QUILLON" } << QString() << "QUILLON";
    QTest::newRow("agenda personal") << QStringList { "USR1" } << QString() << "USR1";
    QTest::newRow("sin filtro") << QStringList() << QString() << "USR1";
    QTest::newRow("agenda de otro aplicada")
        << QStringList { "XQUILLONX" } << QString() << "XQUILLONX";
    QTest::newRow("evento de otra agenda movido en todos")
        << QStringList { "USR2", "USR1", "QUILLON" } << "USR2"
        << "USR2";
}

void TstSQLDataHelper::agendaDelEventoEscrito()
{
    QFETCH(QStringList, filtro);
    QFETCH(QString, propia);
    QFETCH(QString, esperada);
    SQLDataHelper h;
    h.FiltroAgenda = filtro;
    ModGlobal::AgendaActual = QStringLiteral("USR3"); // chosen, not applied
    CalendarEvent e;
    e.NombreAgenda = propia;
    QCOMPARE(h.NombreAgendaPara(e), esperada);
}

// A pattern keeps every column; only the end its method names is read back;
// its exceptions come with it, the deleted one flagged.
void TstSQLDataHelper::patronIdaYVuelta()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    auto &s = b.sesion();
    QVERIFY(esquema::ActualizaEsquema(s));

    CalendarRecurrencePattern p;
    p.MasterEventID = 31;
    p.EventStartTime = QTime(8, 45);
    p.EventDuration = 90;
    p.PatternStartDate = QDate(2026, 3, 2);
    p.setEndMethod(PatternEnd::ByDate);
    p.PatternEndDate = QDate(2026, 6, 30);
    p.PatternEndAfterOccurrences = 4;
    p.Options.Type = RecurrenceType::MonthlyNth;
    p.Options.monthlyNth.MonthInterval = 2;
    p.Options.monthlyNth.WhichDay = OrdinalLast;
    p.Options.monthlyNth.DayMask = DayMask::WorkDay;
    p.CustomProperties.set(QStringLiteral("Origen"), QStringLiteral("OT"));
    int pid = 0;
    QVERIFY(SQLDataHelper::PutRPatternToRS(s, p, &pid));
    QVERIFY(pid > 0);

    SQLDataHelper h;
    for (bool borrada : { false, true }) {
        CalendarEvent ex = prueba::eventoCompleto();
        ex.RecurrenceState = EventRecurrence::Exception;
        ex.RecurrencePatternID = pid;
        ex.NombreAgenda = borrada ? QStringLiteral("USR9") : QString(); // any agenda
        ex.RExceptionStartTimeOrig
            = momento(borrada ? "2026-04-30T08:45:00" : "2026-03-31T08:45:00");
        ex.RExceptionEndTimeOrig = ex.RExceptionStartTimeOrig.addSecs(90 * 60);
        ex.ISRecurrenceExceptionDeleted = borrada;
        int id = 0;
        prueba::ComoUsuario usuario(ex.NombreAgenda);
        QVERIFY(h.PutEventToRS(s, ex, &id));
    }

    const QString sql
        = QStringLiteral("SELECT * FROM CalendarRecurrencePatterns WHERE RecurrencePatternID = ?");
    auto leido = SQLDataHelper::CreateRPatternFromRS(s.AbrirRecordset(sql, { pid }), s);
    QVERIFY(leido);
    QCOMPARE(leido->Exceptions.size(), 2);
    QVERIFY(!leido->Exceptions.at(0).ISRecurrenceExceptionDeleted);
    QVERIFY(leido->Exceptions.at(1).ISRecurrenceExceptionDeleted);
    QCOMPARE(leido->Exceptions.at(1).RExceptionStartTimeOrig, momento("2026-04-30T08:45:00"));
    CalendarRecurrencePattern esperado = p;
    esperado.RecurrencePatternID = pid;
    esperado.PatternEndAfterOccurrences = CalendarRecurrencePattern().PatternEndAfterOccurrences;
    esperado.Exceptions = leido->Exceptions;
    QCOMPARE(*leido, esperado);

    // After a count only the count is read; with no end neither.
    p.RecurrencePatternID = pid;
    p.setEndMethod(PatternEnd::AfterOccurrences);
    QVERIFY(SQLDataHelper::PutRPatternToRS(s, p));
    leido = SQLDataHelper::CreateRPatternFromRS(s.AbrirRecordset(sql, { pid }), s);
    QVERIFY(leido);
    QCOMPARE(leido->PatternEndAfterOccurrences, 4);
    QVERIFY(!leido->PatternEndDate.isValid());
    p.setEndMethod(PatternEnd::NoEnd);
    QVERIFY(SQLDataHelper::PutRPatternToRS(s, p));
    leido = SQLDataHelper::CreateRPatternFromRS(s.AbrirRecordset(sql, { pid }), s);
    QVERIFY(leido);
    QVERIFY(!leido->PatternEndDate.isValid());
    QCOMPARE(leido->PatternEndAfterOccurrences, 10);

    QVERIFY(!SQLDataHelper::CreateRPatternFromRS(s.AbrirRecordset(sql, { pid + 100 }), s));
}

// Writing an event tied to a work order moves the order's date and estimated
// start and all its tasks' estimated starts to the event's start; other
// orders stay, a voucher of another type is never moved, an order that does
// not exist is no failure; the number travels bound.
void TstSQLDataHelper::eventoMueveSuOrdenDeTrabajo()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    auto &s = b.sesion();
    QVERIFY(esquema::ActualizaEsquema(s));
    const QString raro = QStringLiteral("0001'--0001X");
    QVERIFY(prueba::creaOrden(s, "OT", "000100000001X"));
    QVERIFY(prueba::creaOrden(s, "OT", "000100000002X"));
    QVERIFY(prueba::creaOrden(s, "NVDD", raro));
    const QStringList sinCambio = prueba::fechasOrden(s, "OT", "000100000002X");

    SQLDataHelper h;
    int id = 0;
    QVERIFY(h.PutEventToRS(s, prueba::eventoCompleto(), &id));
    const QString inicio = QStringLiteral("2026-03-05T09:07:03");
    QCOMPARE(prueba::fechasOrden(s, "OT", "000100000001X"),
        (QStringList { inicio, inicio, inicio, inicio }));
    QCOMPARE(prueba::fechasOrden(s, "OT", "000100000002X"), sinCambio);

    CalendarEvent aviso = prueba::eventoCompleto();
    aviso.TC = QStringLiteral("NVDD");
    aviso.IdComprobante = raro;
    aviso.StartDateTime = momento("2026-05-01T00:00:00");
    const QStringList avisoAntes = prueba::fechasOrden(s, "NVDD", raro);
    QVERIFY(h.PutEventToRS(s, aviso, &id));
    QCOMPARE(prueba::fechasOrden(s, "NVDD", raro), avisoAntes);

    CalendarEvent sinOrden = prueba::eventoCompleto();
    sinOrden.IdComprobante = raro;
    QVERIFY(h.PutEventToRS(s, sinOrden, &id));
    QCOMPARE(cuentaEventos(s), 3);
}

void TstSQLDataHelper::debeMoverComprobante_data()
{
    QTest::addColumn<int>("estado");
    QTest::addColumn<QString>("tc");
    QTest::addColumn<bool>("nuevo");
    QTest::addColumn<QString>("tcAntes");
    QTest::addColumn<QString>("inicioAntes");
    QTest::addColumn<bool>("mueve");
    const int simple = int(EventRecurrence::NotRecurring);
    const int excepcion = int(EventRecurrence::Exception);
    const QString mismo = QStringLiteral("2026-03-05T09:07:03");
    const QString otro = QStringLiteral("2026-03-04T09:00:00");
    QTest::newRow("nuevo atado a una orden") << simple << "OT" << true << ""
                                             << "" << true;
    QTest::newRow("tipo en minusculas y blancos") << simple << " ot " << true << ""
                                                  << "" << true;
    QTest::newRow("aviso no es orden") << simple << "NVDD" << true << ""
                                       << "" << false;
    QTest::newRow("sin comprobante") << simple << "" << true << ""
                                     << "" << false;
    QTest::newRow("movido") << simple << "OT" << false << "OT" << otro << true;
    QTest::newRow("mismas fechas") << simple << "OT" << false << "OT" << mismo << false;
    QTest::newRow("atado ahora") << simple << "OT" << false << "" << mismo << true;
    QTest::newRow("maestro movido")
        << int(EventRecurrence::Master) << "OT" << false << "OT" << otro << true;
    QTest::newRow("excepcion nueva") << excepcion << "OT" << true << ""
                                     << "" << false;
    QTest::newRow("excepcion movida") << excepcion << "OT" << false << "OT" << otro << false;
    QTest::newRow("ocurrencia") << int(EventRecurrence::Occurrence) << "OT" << true << ""
                                << "" << false;
}

// A work order follows its event only when the event is an ordinary one or
// a master, newly tied to the order or with its start moved; an exception of
// a series never moves it.
void TstSQLDataHelper::debeMoverComprobante()
{
    QFETCH(int, estado);
    QFETCH(QString, tc);
    QFETCH(bool, nuevo);
    QFETCH(QString, tcAntes);
    QFETCH(QString, inicioAntes);
    QFETCH(bool, mueve);
    CalendarEvent e = prueba::eventoCompleto();
    e.RecurrenceState = EventRecurrence(estado);
    e.TC = tc;
    std::optional<CalendarEvent> anterior;
    if (!nuevo) {
        anterior = e;
        anterior->TC = tcAntes;
        anterior->StartDateTime = QDateTime::fromString(inicioAntes, Qt::ISODate);
    }
    QCOMPARE(SQLDataHelper::DebeMoverComprobante(e, anterior), mueve);
}

// When moving the voucher fails, the event is not stored either, the first
// error is shown, and the hand-over texts keep their values.
void TstSQLDataHelper::fallaNoMueveNada()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    auto &s = b.sesion();
    QVERIFY(esquema::ActualizaEsquema(s));
    QVERIFY(prueba::creaOrden(s, "OT", "000100000001X"));
    const QStringList antes = prueba::fechasOrden(s, "OT", "000100000001X");
    QVERIFY(s.Ejecutar("DROP TABLE V_MV_CPTETAREAS"));

    prueba::AvisosGuionados avisos;
    SQLDataHelper h;
    AdicionalKovo::gCuenta = QStringLiteral("C0001");
    int id = 0;
    QVERIFY(!h.PutEventToRS(s, prueba::eventoCompleto(), &id));
    QCOMPARE(avisos.mostrados.size(), 1);
    QVERIFY(!avisos.mostrados.first().texto.isEmpty());
    QVERIFY(!s.EnTransaccion());
    QCOMPARE(cuentaEventos(s), 0);
    QCOMPARE(s.AbrirRecordset("SELECT FECHA FROM V_MV_CPTE").Fecha("FECHA").toString(Qt::ISODate),
        antes.first());
    QCOMPARE(AdicionalKovo::gCuenta, QStringLiteral("C0001"));

    // Inside a transaction of the caller's the failure leaves the rollback to it.
    QVERIFY(s.IniciarTransaccion());
    QVERIFY(!h.PutEventToRS(s, prueba::eventoCompleto(), &id));
    QVERIFY(s.EnTransaccion());
    QVERIFY(s.DeshacerTransaccion());
    QCOMPARE(cuentaEventos(s), 0);
}

// An event moved without the editor writes its own links: reading another
// row in between never ties it to that row's work order.
void TstSQLDataHelper::eventoArrastradoConservaSusEnlaces()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    auto &s = b.sesion();
    QVERIFY(esquema::ActualizaEsquema(s));
    QVERIFY(prueba::creaOrden(s, "OT", "000100000001X"));
    QVERIFY(prueba::creaOrden(s, "OT", "000100000002X"));

    SQLDataHelper h;
    CalendarEvent a = prueba::eventoCompleto();
    CalendarEvent otra = prueba::eventoCompleto();
    otra.IdComprobante = QStringLiteral("000100000002X");
    otra.StartDateTime = momento("2026-02-02T10:00:00");
    int idA = 0, idB = 0;
    QVERIFY(h.PutEventToRS(s, a, &idA));
    QVERIFY(h.PutEventToRS(s, otra, &idB));
    const QStringList ordenB = prueba::fechasOrden(s, "OT", "000100000002X");

    auto leidoA = SQLDataHelper::CreateEventFromRS(filaEvento(s, idA), false);
    QVERIFY(SQLDataHelper::CreateEventFromRS(filaEvento(s, idB), false)); // the last read
    QCOMPARE(AdicionalKovo::gIdComprobante, QStringLiteral("000100000002X"));
    QVERIFY(leidoA);
    leidoA->StartDateTime = momento("2026-03-20T16:00:00");
    leidoA->EndDateTime = momento("2026-03-20T17:00:00");
    QVERIFY(h.PutEventToRS(s, *leidoA));

    QCOMPARE(prueba::fechasOrden(s, "OT", "000100000001X").first(),
        QStringLiteral("2026-03-20T16:00:00"));
    QCOMPARE(prueba::fechasOrden(s, "OT", "000100000002X"), ordenB);
    QCOMPARE(filaEvento(s, idA).Texto("IdComprobante"), QStringLiteral("000100000001X"));
}

QTEST_GUILESS_MAIN(TstSQLDataHelper)
#include "tst_sqldatahelper.moc"
