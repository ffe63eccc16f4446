#include "calendar/agenda/CalendarioAgenda.h"
#include "calendar/storage/FixtureCalendario.h"
#include "calendar/storage/providerSQLServer.h"
#include "platform/calendar/CalendarControl.h"
#include "platform/calendar/CalendarRecurrence.h"
#include "session/ModGlobal.h"
#include "session/SesionGlobal.h"
#include "session/esquema/EsquemaBase.h"
#include "support/BaseDePrueba.h"
#include "support/PlanDeConsulta.h"

#include <QtTest>

using namespace tarvisol;
using namespace tarvisol::calendar;
using prueba::evento;
using prueba::momento;

namespace {

const QString Conexion = QStringLiteral("Provider=Custom;DSN=tarvisol");

// A weekly series on Tuesdays and Thursdays at 09:00 stored as the control
// stores one (master, pattern, master again), with one changed and one
// deleted occurrence in March 2026.
int creaSerie(providerSQLServer &p, const QDate &inicio, const char *agenda)
{
    prueba::ComoUsuario como(QString::fromLatin1(agenda)); // its owner writes it
    CalendarRecurrencePattern pat;
    pat.EventStartTime = QTime(9, 0);
    pat.EventDuration = 60;
    pat.PatternStartDate = inicio;
    pat.Options.Type = RecurrenceType::Weekly;
    pat.Options.weekly.DayOfWeekMask = DayMask::Tuesday | DayMask::Thursday;
    CalendarEvent m;
    m.Subject = QStringLiteral("serie");
    m.NombreAgenda = QString::fromLatin1(agenda);
    m.RecurrenceState = EventRecurrence::Master;
    const auto span = SeriesSpan(pat);
    m.StartDateTime = span.first;
    m.EndDateTime = span.second;
    int mid = 0;
    int pid = 0;
    if (!p.CreateEvent(m, mid))
        return 0;
    pat.MasterEventID = mid;
    if (!p.CreateRPattern(pat, pid))
        return 0;
    m.EventID = mid;
    m.RecurrencePatternID = pid;
    if (!p.UpdateEvent(m))
        return 0;

    CalendarEvent cambiada = m;
    cambiada.RecurrenceState = EventRecurrence::Exception;
    cambiada.RExceptionStartTimeOrig = momento("2026-03-12T09:00:00");
    cambiada.RExceptionEndTimeOrig = momento("2026-03-12T10:00:00");
    cambiada.StartDateTime = momento("2026-03-13T15:00:00");
    cambiada.EndDateTime = momento("2026-03-13T16:00:00");
    CalendarEvent borrada = m;
    borrada.RecurrenceState = EventRecurrence::Exception;
    borrada.StartDateTime = borrada.RExceptionStartTimeOrig = momento("2026-03-24T09:00:00");
    borrada.EndDateTime = borrada.RExceptionEndTimeOrig = momento("2026-03-24T10:00:00");
    borrada.ISRecurrenceExceptionDeleted = true;
    // An exception of another month: not needed for March.
    CalendarEvent lejana = borrada;
    lejana.StartDateTime = lejana.RExceptionStartTimeOrig = momento("2026-06-02T09:00:00");
    lejana.EndDateTime = lejana.RExceptionEndTimeOrig = momento("2026-06-02T10:00:00");
    int id = 0;
    if (!p.CreateEvent(cambiada, id) || !p.CreateEvent(borrada, id) || !p.CreateEvent(lejana, id))
        return 0;
    return mid;
}

// Many finished events long before the days shown, in one statement.
bool llenaPasado(db::ClsBaseDatos &s, int filas)
{
    return s.Ejecutar(
        QStringLiteral("INSERT INTO CalendarEvents (Subject, StartDateTime, EndDateTime, "
                       "RecurrenceState, NombreAgenda) "
                       "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                       "WHERE i < ?) SELECT 'pasado', ?, ?, 0, 'USR1' FROM n"),
        { filas, momento("2019-05-06T10:00:00"), momento("2019-05-06T11:00:00") });
}

QStringList vistos(const QList<CalendarEvent> &eventos)
{
    QStringList r;
    for (const CalendarEvent &e : eventos)
        r << e.StartDateTime.toString(QStringLiteral("MM-dd HH:mm ")) + e.Subject;
    return r;
}

} // namespace

class TstVentanaCalendario : public QObject
{
    Q_OBJECT

private slots:
    void init() { ModGlobal::AgendaActual = QStringLiteral("USR1"); }

    void ventanaComoDiaADia_data() { prueba::motores_data(); }
    void ventanaComoDiaADia();
    void recargaCuestaLoMismo_data() { prueba::motores_data(); }
    void recargaCuestaLoMismo();
    void abrirLeeUnaVez_data() { prueba::motores_data(); }
    void abrirLeeUnaVez();
    void planUsaElIndice_data() { prueba::motores_data(); }
    void planUsaElIndice();
    void fechasISO_data();
    void fechasISO();
};

// The days read at once show exactly what reading them day by day and
// pattern by pattern showed: events touching the days, the agendas on show,
// the occurrences with their changed and deleted ones.
void TstVentanaCalendario::ventanaComoDiaADia()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    auto &s = b.sesion();
    QVERIFY(esquema::ActualizaEsquema(s));
    providerSQLServer p(&s);
    QVERIFY(p.OpenDB(Conexion));
    p.FiltroAgenda = QStringList { QStringLiteral("USR1"), QStringLiteral("QUILLON") };

    int id = 0;
    for (const CalendarEvent &e :
        { evento("antes", "2026-02-20T08:00:00", "2026-02-27T09:00:00", "USR1"),
            evento("cruza", "2026-03-08T22:00:00", "2026-03-09T00:00:00", "USR1"),
            evento("borde", "2026-03-01T00:00:00", "2026-03-09T00:00:00", "QUILLON"),
            evento("dentro", "2026-03-10T08:00:00", "2026-03-10T09:00:00", "USR1"),
            evento("ajeno", "2026-03-10T08:00:00", "2026-03-10T09:00:00", "USR2"),
            evento("largo", "2026-01-01T08:00:00", "2026-06-01T09:00:00", "QUILLON"),
            evento("despues", "2026-04-20T00:00:00", "2026-04-20T01:00:00", "USR1") }) {
        prueba::ComoUsuario como(e.NombreAgenda);
        QVERIFY(p.CreateEvent(e, id));
    }
    QVERIFY(creaSerie(p, QDate(2026, 3, 3), "USR1") > 0);
    QVERIFY(creaSerie(p, QDate(2016, 3, 1), "USR2") > 0); // not on show

    // A month view from Monday 9 March to Sunday 19 April.
    const QDate primero(2026, 3, 9);
    const QDate ultimo(2026, 4, 19);
    const CalendarWindowData ventana = p.RetrieveWindow(primero, ultimo);
    const CalendarWindowData diaADia = p.CalendarDataProvider::RetrieveWindow(primero, ultimo);

    const auto asuntosOrdenados = [](const CalendarWindowData &v) {
        QStringList r;
        for (const CalendarEvent &e : v.Events)
            r << e.Subject;
        r.sort();
        return r;
    };
    QCOMPARE(
        asuntosOrdenados(ventana), (QStringList { "borde", "cruza", "dentro", "largo", "serie" }));
    QCOMPARE(asuntosOrdenados(ventana), asuntosOrdenados(diaADia));
    QCOMPARE(ventana.Patterns.size(), 1);
    // Only the exceptions that matter for these days came along.
    QCOMPARE(ventana.Patterns.begin()->Exceptions.size(), 2);

    const QDateTime desde(primero, QTime(0, 0));
    const QDateTime hasta(ultimo.addDays(1), QTime(0, 0));
    for (const CalendarEvent &m : ventana.Events) {
        if (m.RecurrenceState != EventRecurrence::Master)
            continue;
        QCOMPARE(vistos(occurrencesInRange(
                     m, ventana.Patterns.value(m.RecurrencePatternID), desde, hasta)),
            vistos(occurrencesInRange(
                m, diaADia.Patterns.value(m.RecurrencePatternID), desde, hasta)));
    }
}

// Reloading the calendar runs the same few statements for one day, a week or
// six weeks, and however many rows lie outside the days shown; opening the
// storage reads the days once.
void TstVentanaCalendario::recargaCuestaLoMismo()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    auto &s = b.sesion();
    QVERIFY(esquema::ActualizaEsquema(s));
    providerSQLServer p(&s);
    QVERIFY(p.OpenDB(Conexion));
    p.FiltroAgenda = QStringList { QStringLiteral("USR1") };
    int id = 0;
    prueba::ComoUsuario como(QStringLiteral("USR1"));
    QVERIFY(
        p.CreateEvent(evento("dentro", "2026-03-10T08:00:00", "2026-03-10T09:00:00", "USR1"), id));
    QVERIFY(creaSerie(p, QDate(2026, 3, 3), "USR1") > 0);

    CalendarControl control;
    control.ShowDay(QDate(2026, 3, 10));
    const auto cuesta = [&](int vista) {
        control.SetViewType(vista);
        const quint64 antes = s.SentenciasEjecutadas();
        control.Reload();
        return s.SentenciasEjecutadas() - antes;
    };

    const quint64 antes = s.SentenciasEjecutadas();
    control.SetDataProvider(&p);
    const quint64 alAbrir = s.SentenciasEjecutadas() - antes;
    QVERIFY(!control.Events().isEmpty());

    const quint64 dia = cuesta(DayView);
    const quint64 semana = cuesta(WeekView);
    const quint64 mes = cuesta(MonthView);
    QCOMPARE(dia, quint64(3)); // events, patterns, exceptions
    QCOMPARE(semana, dia);
    QCOMPARE(mes, dia);
    QCOMPARE(alAbrir, dia);
    const QStringList delMes = vistos(control.Events());

    QVERIFY(llenaPasado(s, 3000));
    QVERIFY(creaSerie(p, QDate(2016, 3, 1), "USR1") > 0);
    QCOMPARE(cuesta(MonthView), mes);
    QCOMPARE(control.Events().size(), delMes.size() + 11); // the old series in those weeks
}

// Opening the storage for the calendar tab reads the days on show once.
void TstVentanaCalendario::abrirLeeUnaVez()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    providerSQLServer p(&ModGlobal::BaseDatos());
    QVERIFY(p.OpenDB(Conexion));
    QVERIFY(creaSerie(p, QDate(2026, 3, 3), "USR1") > 0);

    CalendarControl control;
    control.ShowDay(QDate(2026, 3, 10));
    agenda::CalendarioAgenda agenda;
    agenda.setControl(&control);
    const quint64 antes = ModGlobal::BaseDatos().SentenciasEjecutadas();
    QVERIFY(agenda.OpenProvider(agenda::CalendarioAgenda::ProveedorSQLServer, Conexion));
    QCOMPARE(ModGlobal::BaseDatos().SentenciasEjecutadas() - antes, quint64(3));
    QVERIFY(!control.Events().isEmpty());
    ModGlobal::ReiniciaProceso();
}

// The days' query is answered through the index on agenda, end and start,
// not by reading every event that started before the last day shown; the
// exceptions of its series and the reminders check through their own indexes.
void TstVentanaCalendario::planUsaElIndice()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    auto &s = b.sesion();
    QVERIFY(esquema::ActualizaEsquema(s));

    SQLDataHelper h;
    h.FiltroAgenda = QStringList { QStringLiteral("USR1"), QStringLiteral("QUILLON") };
    QVariantList valores;
    const QString sql = h.MakeRetrieveWindowSQL(QDate(2026, 3, 9), QDate(2026, 4, 19), valores);
    const QString conAgenda = prueba::PlanDeConsulta(s, sql, valores);
    QVERIFY2(conAgenda.contains(QLatin1String("IX_CalendarEvents_Ventana"), Qt::CaseInsensitive),
        qPrintable(conAgenda));

    SQLDataHelper todas; // every agenda
    const QString sinFiltro = prueba::PlanDeConsulta(
        s, todas.MakeRetrieveWindowSQL(QDate(2026, 3, 9), QDate(2026, 4, 19), valores), valores);
    QVERIFY2(sinFiltro.contains(QLatin1String("IX_CalendarEvents_Fin"), Qt::CaseInsensitive),
        qPrintable(sinFiltro));

    const QString excepciones = prueba::PlanDeConsulta(
        s, h.MakeWindowExceptionsSQL(QDate(2026, 3, 9), QDate(2026, 4, 19), valores), valores);
    QVERIFY2(excepciones.contains(
                 QLatin1String("IX_CalendarEvents_Excepciones"), Qt::CaseInsensitive),
        qPrintable(excepciones));

    // The reminders check reads the rows with a reminder through their own
    // index, bounded by their start, never the whole table.
    const QString avisos = prueba::PlanDeConsulta(s,
        todas.MakeGetUpcomingEventsSQL(s, QDateTime(QDate(2026, 3, 9), QTime(10, 0)), 0, valores),
        valores);
    static const QRegularExpression indice(QStringLiteral("\\bIX_CalendarEvents_Aviso\\b"),
        QRegularExpression::CaseInsensitiveOption);
    QVERIFY2(indice.match(avisos).hasMatch(), qPrintable(avisos));
    static const QRegularExpression completa(
        QStringLiteral("^(SCAN CalendarEvents|.*Seq Scan on calendarevents)"),
        QRegularExpression::MultilineOption | QRegularExpression::CaseInsensitiveOption);
    QVERIFY2(!completa.match(avisos).hasMatch(), qPrintable(avisos));
}

// Stored dates read straight from their text, the forms both engines give.
void TstVentanaCalendario::fechasISO_data()
{
    QTest::addColumn<QVariant>("valor");
    QTest::addColumn<QDateTime>("esperada");
    const QDateTime d(QDate(2026, 3, 5), QTime(9, 7, 3));
    QTest::newRow("texto con segundos") << QVariant(QStringLiteral("2026-03-05 09:07:03")) << d;
    QTest::newRow("con T") << QVariant(QStringLiteral("2026-03-05T09:07:03")) << d;
    QTest::newRow("con milisegundos")
        << QVariant(QStringLiteral("2026-03-05 09:07:03.250")) << d.addMSecs(250);
    QTest::newRow("sin segundos") << QVariant(QStringLiteral("2026-03-05 09:07"))
                                  << QDateTime(d.date(), QTime(9, 7));
    QTest::newRow("solo fecha") << QVariant(QStringLiteral("2026-03-05"))
                                << QDateTime(d.date(), QTime(0, 0));
    QTest::newRow("fecha y hora") << QVariant(d) << d;
    QTest::newRow("nulo") << QVariant() << QDateTime();
    QTest::newRow("dia imposible")
        << QVariant(QStringLiteral("2026-02-30 10:00:00")) << QDateTime();
    QTest::newRow("no es fecha") << QVariant(QStringLiteral("mañana")) << QDateTime();
}

void TstVentanaCalendario::fechasISO()
{
    QFETCH(QVariant, valor);
    QFETCH(QDateTime, esperada);
    QCOMPARE(SQLDataHelper::LeeFecha(valor), esperada);
}

QTEST_MAIN(TstVentanaCalendario)
#include "tst_ventanacalendario.moc"
