#include "calendar/agenda/CalendarioAgenda.h"
#include "calendar/storage/AdicionalKovo.h"
#include "calendar/storage/AlmacenesDePrueba.h"
#include "calendar/storage/FixtureCalendario.h"
#include "calendar/storage/providerMySQL.h"
#include "platform/calendar/CalendarControl.h"
#include "platform/database/ConexionMySQL.h"
#include "support/AvisosGuionados.h"

#include <QFile>
#include <QRandomGenerator>
#include <QtTest>

using namespace tarvisol;
using namespace tarvisol::calendar;
using prueba::momento;

namespace {

using prueba::BaseMySQL;

CalendarEvent evento(const QString &asunto, const char *inicio, const char *fin)
{
    CalendarEvent e;
    e.Subject = asunto;
    e.StartDateTime = momento(inicio);
    e.EndDateTime = momento(fin);
    return e;
}

} // namespace

class TstProviderMySQL : public QObject
{
    Q_OBJECT

private slots:
    void textosDeConexion_data();
    void textosDeConexion();
    void sentencias();
    void eventosEnElServidor();
    void seriesYRecordatorios();
    void servidorInalcanzable();
    void abiertoDesdeLaAgenda();
};

void TstProviderMySQL::textosDeConexion_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("servidor");
    QTest::addColumn<int>("puerto");
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("usuario");
    QTest::newRow("the chooser's default names the database")
        << "DSN=Calendar_MySQL" << "" << 0 << "Calendar_MySQL" << "";
    QTest::newRow("server, port, database and user in any case")
        << "server=db01;PORT=3307;Database=agenda;UID=ana;DSN=otra" << "db01" << 3307 << "agenda"
        << "ana";
    QTest::newRow("a password in the text is not taken")
        << "Host=127.0.0.1;User=luis;Pwd=secreta;DB=cal" << "127.0.0.1" << 0 << "cal" << "luis";
}

// The connection text gives server, port, database and user; the password
// comes from the environment only.
void TstProviderMySQL::textosDeConexion()
{
    QFETCH(QString, texto);
    qputenv(providerMySQL::VariableClave, "de-entorno");
    const auto p = providerMySQL::LeeConexion(texto);
    QTEST(p.Servidor, "servidor");
    QTEST(p.Puerto, "puerto");
    QTEST(p.BaseDeDatos, "base");
    QTEST(p.Usuario, "usuario");
    QCOMPARE(p.Clave, QStringLiteral("de-entorno"));
}

// Every value travels bound: no text of the event reaches the statements.
// The INSERT names no agenda and stores the links as they are; the UPDATE
// trims them and fits the maintenance code; the reminders use ADDDATE.
void TstProviderMySQL::sentencias()
{
    CalendarEvent e = prueba::eventoCompleto();
    e.Subject = QStringLiteral("O'Brien \\ \"50%\"");
    e.EventID = 7;
    QVariantList valores;
    const QString insert = providerMySQL::MakeCreateEventSQL(e, valores);
    QVERIFY(!insert.contains(QLatin1String("O'Brien")));
    QVERIFY(!insert.contains(QLatin1String("NombreAgenda"), Qt::CaseInsensitive));
    QCOMPARE(insert.count(QLatin1Char('?')), valores.size());
    QCOMPARE(valores.first().toString(), e.Subject);
    QCOMPARE(valores.mid(valores.size() - 4),
        (QVariantList { e.TC, e.IdComprobante, e.Mantenimiento, e.Cuenta }));
    QVERIFY(AdicionalKovo::gTC.isEmpty());

    const QString update = providerMySQL::MakeUpdateEventSQL(e, valores);
    QCOMPARE(update.count(QLatin1Char('?')), valores.size());
    QVERIFY(update.endsWith(QLatin1String("WHERE EventID = ?")));
    QCOMPARE(valores.last().toInt(), 7);
    QCOMPARE(valores.mid(valores.size() - 5, 4),
        (QVariantList { QStringLiteral("                       12"), QStringLiteral("C0001"),
            QStringLiteral("OT"), QStringLiteral("000100000001X") }));

    // An event without texts or links binds empty texts, never Null.
    const auto sinTextosNulos = [](const QVariantList &v) {
        for (const QVariant &x : v) {
            if (x.typeId() == QMetaType::QString && x.toString().isNull())
                return false;
        }
        return true;
    };
    const CalendarEvent vacio;
    providerMySQL::MakeCreateEventSQL(vacio, valores);
    QVERIFY(sinTextosNulos(valores));
    providerMySQL::MakeUpdateEventSQL(vacio, valores);
    QVERIFY(sinTextosNulos(valores));

    const QString avisos
        = providerMySQL::MakeGetUpcomingEventsSQL(momento("2026-03-05T09:00:00"), 30, valores);
    QCOMPARE(avisos.count(QLatin1String("ADDDATE(")), 2);
    QCOMPARE(valores.last().toDateTime(), momento("2026-03-05T09:30:00"));
}

// Events created, read, changed and deleted on the server: texts as typed,
// dates exact, every agenda on show, no agenda name written, ids as the
// server gave them.
void TstProviderMySQL::eventosEnElServidor()
{
    REQUIERE_MYSQL();
    BaseMySQL b;
    QVERIFY(b.valida);
    providerMySQL p;
    QVERIFY(p.OpenDB(b.conexion()));

    CalendarEvent e = prueba::eventoCompleto();
    e.Subject = QStringLiteral("Visita a O'Brien \\ \"50%\" ñandú");
    e.NombreAgenda = QStringLiteral("USR1");
    int id1 = 0;
    QVERIFY(p.CreateEvent(e, id1));
    int id2 = 0;
    QVERIFY(p.CreateEvent(evento(QStringLiteral("Otro día"), "2026-03-06T08:00:00",
                               "2026-03-06T09:00:00"),
        id2));
    QVERIFY(id1 > 0 && id2 == id1 + 1);
    QVERIFY(b.valor(QStringLiteral("SELECT NombreAgenda FROM CalendarEvents WHERE EventID = ?"),
                 { id1 })
                .isNull());
    QCOMPARE(b.valor(QStringLiteral("SELECT Mantenimiento FROM CalendarEvents WHERE EventID = ?"),
                 { id1 })
                 .toString(),
        QStringLiteral(" 12 "));

    const auto leido = p.ReadEvent(id1);
    QVERIFY(leido);
    QCOMPARE(leido->Subject, e.Subject);
    QCOMPARE(leido->Body, e.Body);
    QCOMPARE(leido->StartDateTime, e.StartDateTime);
    QCOMPARE(leido->EndDateTime, e.EndDateTime);
    QCOMPARE(leido->CustomProperties, e.CustomProperties);

    const auto dia = p.RetrieveDayEvents(QDate(2026, 3, 5));
    QCOMPARE(dia.size(), 1);
    QCOMPARE(dia.first().EventID, id1);

    CalendarEvent cambiado = *leido;
    cambiado.Subject = QStringLiteral("Cambiado");
    cambiado.StartDateTime = momento("2026-03-05T10:00:00");
    QVERIFY(p.UpdateEvent(cambiado));
    QCOMPARE(p.ReadEvent(id1)->Subject, QStringLiteral("Cambiado"));
    QCOMPARE(p.ReadEvent(id1)->StartDateTime, momento("2026-03-05T10:00:00"));
    QCOMPARE(p.ReadEvent(id1)->Mantenimiento, QStringLiteral("                       12"));

    QVERIFY(p.DeleteEvent(cambiado));
    QVERIFY(!p.ReadEvent(id1));
    QVERIFY(p.ReadEvent(id2));
}

// A weekly series stored through the calendar control: pattern, master and
// one deleted occurrence come back, the control expands the week; the
// reminders due are found with the server's date arithmetic.
void TstProviderMySQL::seriesYRecordatorios()
{
    REQUIERE_MYSQL();
    BaseMySQL b;
    QVERIFY(b.valida);
    providerMySQL p;
    QVERIFY(p.OpenDB(b.conexion()));

    CalendarControl control;
    control.SetViewType(WeekView);
    control.ShowDay(QDate(2026, 3, 9));
    control.SetDataProvider(&p);
    CalendarRecurrencePattern pat;
    pat.EventStartTime = QTime(9, 0);
    pat.EventDuration = 60;
    pat.PatternStartDate = QDate(2026, 3, 2);
    pat.Options.Type = RecurrenceType::Daily;
    pat.Options.daily.EveryWorkDay = true;
    CalendarEvent m = evento(QStringLiteral("Diaria"), "2026-03-02T09:00:00", "2026-03-02T10:00:00");
    int idMaestro = 0;
    QVERIFY(control.StoreNewEvent(m, &pat, &idMaestro));
    QCOMPARE(control.Events().size(), 5);
    QVERIFY(control.RemoveEvent(control.Events().at(2)));
    QCOMPARE(control.Events().size(), 4);
    const auto maestro = p.ReadEvent(idMaestro);
    QVERIFY(maestro);
    const auto leido = p.ReadRPattern(maestro->RecurrencePatternID);
    QVERIFY(leido);
    QCOMPARE(leido->Exceptions.size(), 1);
    QVERIFY(leido->Exceptions.first().ISRecurrenceExceptionDeleted);

    CalendarEvent aviso = evento(QStringLiteral("Con aviso"), "2026-03-10T12:00:00",
        "2026-03-10T13:00:00");
    aviso.IsReminder = true;
    aviso.ReminderMinutesBeforeStart = 30;
    int idAviso = 0;
    QVERIFY(p.CreateEvent(aviso, idAviso));
    QCOMPARE(p.GetUpcomingEvents(momento("2026-03-10T11:00:00"), 29).size(), 0);
    const auto due = p.GetUpcomingEvents(momento("2026-03-10T11:00:00"), 30);
    QCOMPARE(due.size(), 1);
    QCOMPARE(due.first().EventID, idAviso);
}

// A server that cannot be reached: the provider says so once, stays closed
// and refuses every change.
void TstProviderMySQL::servidorInalcanzable()
{
    QVERIFY2(db::ConexionMySQL::DriverDisponible(), "Falta libqt6sql6-mysql");
    prueba::AvisosGuionados avisos;
    providerMySQL p;
    QVERIFY(!p.OpenDB(QStringLiteral("Provider=Custom;Server=127.0.0.1;Port=1;Database=nada")));
    QCOMPARE(avisos.mostrados.size(), 1);
    QVERIFY(avisos.mostrados.first().texto.startsWith(QLatin1String("Cannot open SQL Server DB")));
    int id = 0;
    QVERIFY(!p.CreateEvent(evento(QStringLiteral("x"), "2026-03-05T09:00:00",
                               "2026-03-05T10:00:00"),
        id));
    QVERIFY(p.RetrieveDayEvents(QDate(2026, 3, 5)).isEmpty());
}

// The storage type the chooser gives for MySQL opens this provider on the
// calendar tab: the calendar shows the server's events, of every agenda.
void TstProviderMySQL::abiertoDesdeLaAgenda()
{
    REQUIERE_MYSQL();
    BaseMySQL b;
    QVERIFY(b.valida);
    {
        providerMySQL p;
        QVERIFY(p.OpenDB(b.conexion()));
        CalendarEvent otra = evento(
            QStringLiteral("De otra agenda"), "2026-03-05T09:00:00", "2026-03-05T10:00:00");
        otra.NombreAgenda = QStringLiteral("OTRO");
        int id = 0;
        QVERIFY(p.CreateEvent(otra, id));
    }
    CalendarControl control;
    control.SetViewType(WeekView);
    control.ShowDay(QDate(2026, 3, 5));
    tarvisol::agenda::CalendarioAgenda agenda;
    agenda.setControl(&control);
    QVERIFY(agenda.OpenProvider(tarvisol::agenda::CalendarioAgenda::ProveedorMySQL, b.conexion()));
    QVERIFY(agenda.ProveedorAbierto());
    QCOMPARE(agenda.m_eActiveDataProvider, tarvisol::agenda::CalendarioAgenda::ProveedorMySQL);
    QVERIFY(dynamic_cast<providerMySQL *>(control.DataProvider()));
    QCOMPARE(control.Events().size(), 1);
    QCOMPARE(control.Events().first().Subject, QStringLiteral("De otra agenda"));
    agenda.GuardaYCierra();
    QVERIFY(!control.DataProvider());
}

QTEST_MAIN(TstProviderMySQL)
#include "tst_providermysql.moc"
