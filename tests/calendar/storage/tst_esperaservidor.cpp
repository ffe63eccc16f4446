// A calendar store whose server stops answering (its processes stopped: its
// system still takes what is sent, nothing comes back), on both stores that
// have a server: the program's database on PostgreSQL and a MySQL server.
// The shared test servers are never stopped: a relay of the test's own
// stands between the store and its server and stalls (RelevoCongelable), so
// only the store's connection waits. SQLite has no server to stop; its one
// wait, a lock another workstation holds, is bounded by the session.
//
// Each store is opened with a bound of one second, or of a few where the
// time taken is checked ("Timeout=1" in its connection text, as a user may
// write it in the storage chooser).

#include "calendar/storage/AlmacenesDePrueba.h"
#include "calendar/storage/FixtureCalendario.h"
#include "calendar/storage/RelevoCongelable.h"
#include "platform/calendar/CalendarControl.h"
#include "session/ModGlobal.h"
#include "support/AvisosGuionados.h"
#include "support/LogDePrueba.h"

#include <QtTest>

using namespace tarvisol;
using namespace tarvisol::calendar;
using prueba::evento;

namespace {

// One store through the relay, with a calendar over it showing the week of
// 5 March 2026, and the server read apart from the relay.
class AlmacenCongelable
{
public:
    // `guardia`: seconds after which the relay goes on by itself; `espera`:
    // the store's bound, in seconds.
    explicit AlmacenCongelable(const QString &motor, int guardia = 15, int espera = 1)
        : motor(motor)
    {
        const QString cota = QStringLiteral(";Timeout=%1").arg(espera);
        control.SetViewType(WeekView);
        control.ShowDay(QDate(2026, 3, 5));
        if (motor == QLatin1String("mysql")) {
            if (!prueba::hayMySQL())
                return;
            m_mysql = std::make_unique<prueba::BaseMySQL>();
            if (!m_mysql->valida)
                return;
            m_relevo = std::make_unique<prueba::RelevoCongelable>(
                qEnvironmentVariable("TARVISOL_TEST_MYHOST"),
                quint16(qEnvironmentVariableIntValue("TARVISOL_TEST_MYPORT")), guardia);
            m_my = std::make_unique<providerMySQL>();
            if (!m_my->OpenDB(m_mysql->conexion(m_relevo->puerto()) + cota))
                return;
            conexionId
                = m_my->conexion().AbrirRecordset("SELECT CONNECTION_ID()").Valor(0).toLongLong();
        } else {
            m_base = std::make_unique<prueba::BaseDePrueba>(motor);
            if (!m_base->valida() || !esquema::ActualizaEsquema(m_base->sesion()))
                return;
            m_relevo = std::make_unique<prueba::RelevoCongelable>(
                m_base->servidor, quint16(m_base->puerto ? m_base->puerto : 5432), guardia);
            m_sesion = std::make_unique<db::ClsBaseDatos>();
            m_base->configura(*m_sesion);
            m_sesion->Servidor = QStringLiteral("127.0.0.1");
            m_sesion->Puerto = m_relevo->puerto();
            if (!m_sesion->Conectar(false))
                return;
            m_pg = std::make_unique<providerSQLServer>(m_sesion.get());
            if (!m_pg->OpenDB(QStringLiteral("Provider=Custom;DSN=tarvisol") + cota))
                return;
            conexionId = m_sesion->AbrirRecordset("SELECT pg_backend_pid()").Valor(0).toLongLong();
        }
        control.SetDataProvider(&proveedor());
        m_valida = conexionId > 0;
    }

    bool valida() const { return m_valida; }
    QString razonParaOmitir() const
    {
        if (motor != QLatin1String("mysql"))
            return prueba::razonParaOmitir(motor);
        if (prueba::hayMySQL() || qEnvironmentVariableIsSet("TARVISOL_TEST_REQUIERE_MYSQL"))
            return QString();
        return QStringLiteral("Sin servidor MySQL de prueba (scripts/mysql-prueba.sh)");
    }
    CalendarDataProvider &proveedor()
    {
        return m_my ? static_cast<CalendarDataProvider &>(*m_my) : *m_pg;
    }
    prueba::RelevoCongelable &relevo() { return *m_relevo; }

    // Rows of a table, read apart from the relay.
    int cuenta(const char *tabla)
    {
        const QString sql = QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(tabla);
        if (m_mysql)
            return m_mysql->valor(sql).toInt();
        return m_base->sesion().AbrirRecordset(sql).Valor(0).toInt();
    }
    // The server has ended the store's first connection: it has read all
    // that the store sent on it, its end included.
    bool primeraConexionTerminada()
    {
        if (m_mysql) {
            const QString sql = QStringLiteral(
                "SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID = ?");
            return m_mysql->valor(sql, { conexionId }).toInt() == 0;
        }
        const QString sql
            = QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE pid = ?");
        return m_base->sesion().AbrirRecordset(sql, { conexionId }).Valor(0).toInt() == 0;
    }

    QString motor;
    CalendarControl control;
    qint64 conexionId = 0;

private:
    bool m_valida = false;
    std::unique_ptr<prueba::BaseMySQL> m_mysql;
    std::unique_ptr<prueba::BaseDePrueba> m_base;
    std::unique_ptr<prueba::RelevoCongelable> m_relevo;
    std::unique_ptr<db::ClsBaseDatos> m_sesion;
    std::unique_ptr<providerMySQL> m_my;
    std::unique_ptr<providerSQLServer> m_pg;
};

// The stores with a server.
void conServidor_data()
{
    QTest::addColumn<QString>("motor");
    QTest::newRow("postgresql") << QStringLiteral("postgresql");
    QTest::newRow("mysql") << QStringLiteral("mysql");
}

// What the calendar's next action does: the program is back in its event
// loop first.
void siguienteAccion()
{
    QCoreApplication::processEvents();
}

} // namespace

class TstEsperaServidor : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        ModGlobal::AgendaActual = QStringLiteral("USR1");
        ModGlobal::UsuarioSesion = QStringLiteral("USR1");
        m_log = std::make_unique<prueba::LogDePrueba>();
    }
    void cleanup() { m_log.reset(); }

    void lecturaAcotada_data() { conServidor_data(); }
    void lecturaAcotada();
    void siguienteAccionAcotada_data() { conServidor_data(); }
    void siguienteAccionAcotada();
    void guardadoAcotado_data();
    void guardadoAcotado();
    void respuestaPerdida_data();
    void respuestaPerdida();

private:
    std::unique_ptr<prueba::LogDePrueba> m_log;
};

// A read of the calendar on a server that stopped answering ends at the
// store's bound, while the server is still stopped, and is told once, saying
// that the server did not answer; the server is not asked again in that
// action. Once it goes on, the next action shows the calendar again.
void TstEsperaServidor::lecturaAcotada()
{
    QFETCH(QString, motor);
    AlmacenCongelable a(motor);
    REQUIERE_ALMACEN(a);
    int id = 0;
    QVERIFY(a.proveedor().CreateEvent(
        evento("visita", "2026-03-05T09:00:00", "2026-03-05T10:00:00", "USR1"), id));
    a.control.Reload();
    QCOMPARE(a.control.Events().size(), 1);

    prueba::AvisosGuionados avisos;
    a.relevo().congela();
    a.control.Reload();
    QVERIFY2(a.relevo().congelado() && !a.relevo().reanudadoPorGuardia(),
        "la lectura esperó hasta que el servidor siguió");
    QVERIFY(a.control.Events().isEmpty());
    QVERIFY(!a.proveedor().ReadEvent(id)); // the same action: not asked again
    QCOMPARE(avisos.mostrados.size(), 1);
    const QString texto = avisos.mostrados.first().texto;
    QVERIFY2(texto.contains(QStringLiteral("No se pudo leer la agenda"))
            && texto.contains(QStringLiteral("no respondió en 1 segundo ")),
        qPrintable(texto));
    QCOMPARE(a.relevo().conexiones(), 1);

    a.relevo().reanuda();
    siguienteAccion();
    a.control.Reload();
    QCOMPARE(a.control.Events().size(), 1);
    QCOMPARE(avisos.mostrados.size(), 1);
}

// The next action on a server still stopped waits one bound again, also
// where it must open the connection anew (the one cut at the bound): the
// opening's own wait for the server is no longer than the store's bound
// (it was 10 seconds on PostgreSQL, whatever the bound).
void TstEsperaServidor::siguienteAccionAcotada()
{
    QFETCH(QString, motor);
    // The relay goes on by itself after 8 seconds: two reads of a bound of
    // one second each end long before.
    AlmacenCongelable a(motor, 8);
    REQUIERE_ALMACEN(a);
    int id = 0;
    QVERIFY(a.proveedor().CreateEvent(
        evento("visita", "2026-03-05T09:00:00", "2026-03-05T10:00:00", "USR1"), id));
    prueba::AvisosGuionados avisos;
    a.relevo().congela();
    a.control.Reload();
    QCOMPARE(avisos.mostrados.size(), 1);
    siguienteAccion();
    a.control.Reload();
    QVERIFY2(a.relevo().congelado() && !a.relevo().reanudadoPorGuardia(),
        "la nueva conexión esperó más que la cota del almacén");
    QVERIFY(a.control.Events().isEmpty());
    // The same failure of the calendar's read, told once.
    QCOMPARE(avisos.mostrados.size(), 1);
    a.relevo().reanuda();
}

// One OK on a server that stopped answering waits one bound, while the
// server is still stopped, and shows one message, which says that nothing
// was saved and names that bound: the calendar's reload after it does not
// wait for the server again (no new connection is tried), nor does the save
// itself when its transaction could not even begin (a new connection tried
// then was a second wait, 3 bounds in all on MySQL's defaults). Once the
// server goes on and has read all the store sent, nothing of the change is
// stored: a transaction cut before its COMMIT is undone by the server, also
// when its INSERT had already reached it (the server would have done an
// insert made alone).
void TstEsperaServidor::guardadoAcotado_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("cuando");
    QTest::addColumn<bool>("serie");
    QTest::addColumn<QString>("aviso");
    QTest::addColumn<int>("espera");
    const QString evento = QStringLiteral("No se pudo guardar el evento.\n");
    const QString cambio = QStringLiteral("No se pudo guardar el cambio en la agenda.\n");
    for (const QString m : { QStringLiteral("postgresql"), QStringLiteral("mysql") }) {
        // A bound of a few seconds where a second wait could follow the
        // first, so that one wait and two tell apart with room.
        QTest::newRow(qPrintable(m + ": an event, the server stopped before"))
            << m << "antes" << false << evento << 3;
        QTest::newRow(qPrintable(m + ": an event, stopped as its insert arrives"))
            << m << "insert" << false << evento << 1;
        QTest::newRow(qPrintable(m + ": a series, stopped as its pattern arrives"))
            << m << "insert" << true << cambio << 1;
    }
}

void TstEsperaServidor::guardadoAcotado()
{
    QFETCH(QString, motor);
    QFETCH(QString, cuando);
    QFETCH(bool, serie);
    QFETCH(QString, aviso);
    QFETCH(int, espera);
    AlmacenCongelable a(motor, 15, espera);
    REQUIERE_ALMACEN(a);
    CalendarEvent e
        = evento("congelado-al-llegar", "2026-03-03T09:00:00", "2026-03-03T10:00:00", "USR1");
    const CalendarRecurrencePattern patron = prueba::martes();
    prueba::AvisosGuionados avisos;
    if (cuando == QLatin1String("antes"))
        a.relevo().congela();
    else if (serie)
        a.relevo().congelaAl("CalendarRecurrencePatterns");
    else
        a.relevo().congelaAl("congelado-al-llegar");

    QElapsedTimer reloj;
    reloj.start();
    QVERIFY(!a.control.StoreNewEvent(e, serie ? &patron : nullptr));
    const qint64 tardo = reloj.elapsed();
    QVERIFY2(a.relevo().congelado() && !a.relevo().reanudadoPorGuardia(),
        "el guardado esperó hasta que el servidor siguió");
    QVERIFY2(tardo < (espera + 2) * 1000,
        qPrintable(QStringLiteral("el guardado esperó %1 ms, con una cota de %2 s")
                       .arg(tardo)
                       .arg(espera)));
    QCOMPARE(avisos.mostrados.size(), 1);
    const QString texto = avisos.mostrados.first().texto;
    QVERIFY2(texto.startsWith(aviso)
            && texto.contains(QStringLiteral("no respondió en %1 ").arg(espera)),
        qPrintable(texto));
    QCOMPARE(a.relevo().conexiones(), 1);

    a.relevo().reanuda();
    QTRY_VERIFY_WITH_TIMEOUT(a.primeraConexionTerminada(), 10000);
    QCOMPARE(a.cuenta("CalendarEvents"), 0);
    QCOMPARE(a.cuenta("CalendarRecurrencePatterns"), 0);
}

// The answer to a change's COMMIT is lost (the server stopped as it arrived):
// the message says that it may have been saved, not that it was not. When
// the server goes on it reads the COMMIT and keeps the change; saving it
// again, without changes, finds it and stores no second copy. When the
// COMMIT never reached the server (it died stopped), saving again stores it
// once.
void TstEsperaServidor::respuestaPerdida_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<bool>("serie");
    QTest::addColumn<bool>("llego");
    QTest::addColumn<QString>("aviso");
    const QString evento = QStringLiteral("No se sabe si el evento se guardó");
    const QString cambio = QStringLiteral("No se sabe si el cambio en la agenda se guardó");
    for (const QString m : { QStringLiteral("postgresql"), QStringLiteral("mysql") }) {
        QTest::newRow(qPrintable(m + ": an event, kept")) << m << false << true << evento;
        QTest::newRow(qPrintable(m + ": a series, kept")) << m << true << true << cambio;
        QTest::newRow(qPrintable(m + ": a series, the COMMIT lost on the way"))
            << m << true << false << cambio;
    }
}

void TstEsperaServidor::respuestaPerdida()
{
    QFETCH(QString, motor);
    QFETCH(bool, serie);
    QFETCH(bool, llego);
    QFETCH(QString, aviso);
    AlmacenCongelable a(motor);
    REQUIERE_ALMACEN(a);
    const CalendarEvent e
        = evento("semanal", "2026-03-03T09:00:00", "2026-03-03T10:00:00", "USR1");
    CalendarRecurrencePattern patron = prueba::martes();
    CalendarEvent borrada = e;
    borrada.RecurrenceState = EventRecurrence::Exception;
    borrada.StartDateTime = borrada.StartDateTime.addDays(7);
    borrada.EndDateTime = borrada.EndDateTime.addDays(7);
    borrada.RExceptionStartTimeOrig = borrada.StartDateTime;
    borrada.RExceptionEndTimeOrig = borrada.EndDateTime;
    borrada.ISRecurrenceExceptionDeleted = true;
    patron.Exceptions << borrada;
    const CalendarRecurrencePattern *p = serie ? &patron : nullptr;
    const int filas = serie ? 2 : 1;
    const int patrones = serie ? 1 : 0;

    prueba::AvisosGuionados avisos;
    a.relevo().congelaAl("COMMIT");
    QVERIFY(!a.control.StoreNewEvent(e, p));
    QVERIFY(a.relevo().congelado() && !a.relevo().reanudadoPorGuardia());
    QCOMPARE(avisos.mostrados.size(), 1);
    const QString texto = avisos.mostrados.first().texto;
    QVERIFY2(texto.startsWith(aviso)
            && texto.contains(QStringLiteral("no respondió en 1 segundo "))
            && texto.contains(QStringLiteral("Puede que se haya guardado")),
        qPrintable(texto));
    QCOMPARE(a.relevo().conexiones(), 1);

    if (llego) {
        a.relevo().reanuda();
        QTRY_COMPARE_WITH_TIMEOUT(a.cuenta("CalendarEvents"), filas, 10000);
    } else {
        a.relevo().descarta();
        QTRY_VERIFY_WITH_TIMEOUT(a.primeraConexionTerminada(), 10000);
        QCOMPARE(a.cuenta("CalendarEvents"), 0);
    }
    siguienteAccion();
    int id = 0;
    QVERIFY(a.control.StoreNewEvent(e, p, &id));
    QCOMPARE(avisos.mostrados.size(), 1);
    QCOMPARE(a.cuenta("CalendarEvents"), filas);
    QCOMPARE(a.cuenta("CalendarRecurrencePatterns"), patrones);
    const auto guardado = a.proveedor().ReadEvent(id);
    QVERIFY(guardado);
    QCOMPARE(guardado->Subject, e.Subject);
    if (serie) {
        const auto leido = a.proveedor().ReadRPattern(guardado->RecurrencePatternID);
        QVERIFY(leido);
        QCOMPARE(leido->MasterEventID, id);
        QCOMPARE(leido->Exceptions.size(), 1);
    }
}

QTEST_MAIN(TstEsperaServidor)
#include "tst_esperaservidor.moc"
