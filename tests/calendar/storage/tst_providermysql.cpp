#include "calendar/agenda/CalendarioAgenda.h"
#include "calendar/storage/AdicionalKovo.h"
#include "calendar/storage/AlmacenesDePrueba.h"
#include "calendar/storage/FixtureCalendario.h"
#include "calendar/storage/providerMySQL.h"
#include "platform/calendar/CalendarControl.h"
#include "platform/database/ConexionMySQL.h"
#include "platform/database/ObservadorSentencias.h"
#include "support/AvisosGuionados.h"
#include "support/FallaDeSentencia.h"
#include "support/LogDePrueba.h"
#include "support/RedCortable.h"
#include "support/Relevo.h"

#include <QFile>
#include <QRandomGenerator>
#include <QtEndian>
#include <QtTest>

#include <memory>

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

// A trigger that refuses the rows of `tabla` for which `condicion` holds, for
// the failure injected in a write.
QString disparador(const char *cuando, const char *tabla, const char *condicion = "TRUE")
{
    return QStringLiteral("CREATE TRIGGER falla %1 ON %2 FOR EACH ROW IF %3 THEN "
                          "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'fallo inyectado'; END IF")
        .arg(QLatin1String(cuando), QLatin1String(tabla), QLatin1String(condicion));
}

int cuenta(BaseMySQL &b, const char *tabla)
{
    return b.valor(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(tabla)).toInt();
}

// Ends the provider's connection from another one, as a restart of the
// server does: the server ends it and the next statement finds it gone.
bool cortaConexion(BaseMySQL &b, providerMySQL &p)
{
    const qlonglong id = p.conexion()
                             .AbrirRecordset(QStringLiteral("SELECT CONNECTION_ID()"))
                             .Valor(0)
                             .toLongLong();
    return id > 0 && b.ejecuta(QStringLiteral("KILL CONNECTION ") + QString::number(id));
}

// A database of its own, the store open on it and a calendar over the store.
struct AgendaMySQL
{
    AgendaMySQL()
        : ok(base.valida && proveedor.OpenDB(base.conexion()))
    {
        control.SetDataProvider(&proveedor);
    }
    BaseMySQL base;
    providerMySQL proveedor;
    CalendarControl control;
    bool ok;
};

// Weekly on Tuesdays at 09:00 for an hour from 3 March 2026, its occurrence
// of 10 March deleted.
CalendarRecurrencePattern martesSin10()
{
    CalendarRecurrencePattern p = prueba::martes();
    CalendarEvent borrada
        = evento(QStringLiteral("semanal"), "2026-03-10T09:00:00", "2026-03-10T10:00:00");
    borrada.RecurrenceState = EventRecurrence::Exception;
    borrada.RExceptionStartTimeOrig = borrada.StartDateTime;
    borrada.RExceptionEndTimeOrig = borrada.EndDateTime;
    borrada.ISRecurrenceExceptionDeleted = true;
    p.Exceptions << borrada;
    return p;
}

// A login of the test's own on the database of `b` that may read and write
// its rows but not change its tables (no ALTER): the store is opened with it
// (its password the store's while the object lives), and it is dropped at
// the end.
class LoginSinAlter
{
public:
    // `derechos`: what the login may do on the database's tables.
    explicit LoginSinAlter(
        BaseMySQL &b, const QString &derechos = QStringLiteral("SELECT, INSERT, UPDATE, DELETE"))
        : m_b(b)
        , m_nombre(QStringLiteral("tv_sin_alter_%1").arg(QRandomGenerator::global()->generate()))
        , m_anterior(qgetenv(providerMySQL::VariableClave))
    {
        const QString clave = QStringLiteral("c%1").arg(QRandomGenerator::global()->generate());
        // Names and password made here, of letters and digits only.
        ok = b.ejecuta(QStringLiteral("CREATE USER '%1'@'127.0.0.1' IDENTIFIED BY '%2'")
                           .arg(m_nombre, clave))
            // A database name in a GRANT is a pattern: its "_" is taken as
            // itself.
            && b.ejecuta(QStringLiteral("GRANT %1 ON `%2`.* TO '%3'@'127.0.0.1'")
                             .arg(derechos,
                                 QString(b.nombre).replace(QLatin1Char('_'),
                                     QStringLiteral("\\_")),
                                 m_nombre));
        qputenv(providerMySQL::VariableClave, clave.toUtf8());
    }
    ~LoginSinAlter()
    {
        qputenv(providerMySQL::VariableClave, m_anterior);
        m_b.ejecuta(QStringLiteral("DROP USER IF EXISTS '%1'@'127.0.0.1'").arg(m_nombre));
    }
    // Through a relay at `relevo`, when given (conexionMySQL).
    QString conexion(quint16 relevo = 0) const
    {
        return prueba::conexionMySQL(m_b.nombre, m_nombre, relevo);
    }
    bool ok = false;

private:
    BaseMySQL &m_b;
    QString m_nombre;
    QByteArray m_anterior;
};

// The tables as the earlier script made them: long texts TEXT and, with
// `motor`, that engine.
bool tablasAnteriores(BaseMySQL &b, const char *motor = nullptr)
{
    const QString engine
        = motor ? QStringLiteral("ENGINE = ") + QLatin1String(motor) + QStringLiteral(", ")
                : QString();
    return b.ejecuta(QStringLiteral("ALTER TABLE CalendarEvents ") + engine
               + QStringLiteral("MODIFY Body TEXT, MODIFY CustomPropertiesXMLData TEXT, "
                                "MODIFY CustomIconsIDs TEXT"))
        && b.ejecuta(QStringLiteral("ALTER TABLE CalendarRecurrencePatterns ") + engine
            + QStringLiteral("MODIFY CustomPropertiesXMLData TEXT"));
}

// Every row of both tables, to compare before and after.
QString filas(BaseMySQL &b)
{
    return b.valor(QStringLiteral("SELECT CONCAT(IFNULL((SELECT GROUP_CONCAT(CONCAT_WS('|', "
                                  "EventID, Subject, StartDateTime, RecurrenceState, "
                                  "RecurrencePatternID) ORDER BY EventID) FROM CalendarEvents), "
                                  "''), ' / ', IFNULL((SELECT GROUP_CONCAT(RecurrencePatternID) "
                                  "FROM CalendarRecurrencePatterns), ''))"))
        .toString();
}

// A packet of the MySQL protocol: its length, its number in the exchange,
// and what it carries.
QByteArray paquete(int numero, const QByteArray &cuerpo)
{
    QByteArray p(4, '\0');
    qToLittleEndian<quint32>(quint32(cuerpo.size()), p.data());
    p[3] = char(numero);
    return p + cuerpo;
}

// The first packet of a server of the protocol's version 10 that asks for
// the usual log-in (mysql_native_password).
QByteArray saludoDeServidor()
{
    QByteArray c("\x0a" "5.5.5-10.11.0-prueba");
    c += '\0';
    c += QByteArray::fromHex("07000000"); // the connection's id
    c += QByteArray("abcdefgh") + '\0'; // the first part of the log-in's seed
    // Long password, database named, protocol 4.1, secure connection; the
    // log-in's plugin named (the upper half).
    c += QByteArray::fromHex("0982" "21" "0200" "0800" "15");
    c += QByteArray(10, '\0');
    c += QByteArray("ijklmnopqrst") + '\0';
    c += QByteArray("mysql_native_password") + '\0';
    return paquete(0, c);
}

// A relay of the test's own between the store and the test server which,
// once told to, answers each new connection as something that is not a
// MariaDB server would: with its own first packet and, to the log-in, with
// its own answer (none: it only greets). The connections it joined before
// go on reaching the server. It can also spoil the server's answer to a
// statement that has reached the server, change what the store sends, and
// drop the store's side of its connections while the server's side stays.
class RelevoAjeno : public prueba::Relevo<>
{
public:
    RelevoAjeno()
        : Relevo(qEnvironmentVariable("TARVISOL_TEST_MYHOST"),
            quint16(qEnvironmentVariableIntValue("TARVISOL_TEST_MYPORT")))
    {
        arranca();
    }
    ~RelevoAjeno() override { termina(); }

    void contesta(const QByteArray &saludo, const QByteArray &respuesta)
    {
        enHilo([this, saludo, respuesta] {
            m_saludo = saludo;
            m_respuesta = respuesta;
        });
    }

    // The server's answer to the next statement sent that holds `texto` is
    // replaced by a malformed packet, once the server has given it.
    void malograRespuestaA(const QByteArray &texto)
    {
        enHilo([this, texto] { m_malogra = texto; });
    }

    // What the store sends reaches the server with each `de` replaced by
    // `a`, of the same length so that the packets stay whole: a statement
    // the server then refuses as its own (empty: nothing replaced).
    void cambiaDelPrograma(const QByteArray &de, const QByteArray &a)
    {
        cambiaDelPrograma(de.isEmpty() ? QList<std::pair<QByteArray, QByteArray>>()
                                       : QList<std::pair<QByteArray, QByteArray>> { { de, a } });
    }
    // Several texts so, each replaced by its own.
    void cambiaDelPrograma(const QList<std::pair<QByteArray, QByteArray>> &cambios)
    {
        enHilo([this, cambios] { m_cambios = cambios; });
    }

    // Ends the store's side of every connection joined so far, as a
    // connection lost on the way (a workstation whose address changed, a
    // router that forgot it): the server's side stays open and the server
    // learns nothing. Connections made later pass as before.
    void sueltaAlPrograma()
    {
        enHilo([this] {
            for (prueba::ParDeRelevo *p : pares()) {
                QObject::disconnect(p->programa, nullptr, p->servidor, nullptr);
                QObject::disconnect(p->servidor, nullptr, p->programa, nullptr);
                p->programa->abort();
            }
        });
    }

private:
    void une(prueba::ParDeRelevo *p) override
    {
        QTcpSocket *programa = p->programa;
        QTcpSocket *servidor = p->servidor;
        if (!m_saludo.isEmpty()) {
            servidor->abort();
            programa->write(m_saludo);
            QObject::connect(programa, &QTcpSocket::readyRead, raiz(),
                [programa, respuesta = m_respuesta] {
                    programa->readAll();
                    if (!respuesta.isEmpty())
                        programa->write(respuesta);
                });
            return;
        }
        // Once spoilt, nothing more of the server's reaches the program.
        struct Malogro
        {
            bool pedido = false;
            bool hecho = false;
        };
        const auto malogro = std::make_shared<Malogro>();
        const auto delPrograma = [this, programa, servidor, malogro] {
            QByteArray datos = programa->readAll();
            for (const auto &[de, a] : std::as_const(m_cambios))
                datos.replace(de, a);
            if (!m_malogra.isEmpty() && datos.contains(m_malogra)) {
                m_malogra.clear();
                malogro->pedido = true;
            }
            servidor->write(datos);
        };
        const auto delServidor = [programa, servidor, malogro] {
            const QByteArray datos = servidor->readAll();
            if (!malogro->pedido) {
                programa->write(datos);
            } else if (!datos.isEmpty() && !malogro->hecho) {
                malogro->hecho = true;
                programa->write(paquete(1, QByteArray::fromHex("00fc")));
            }
        };
        QObject::connect(programa, &QTcpSocket::readyRead, servidor, delPrograma);
        QObject::connect(servidor, &QTcpSocket::readyRead, programa, delServidor);
        QObject::connect(programa, &QTcpSocket::disconnected, servidor,
            [servidor] { servidor->disconnectFromHost(); });
        QObject::connect(servidor, &QTcpSocket::disconnected, programa,
            [programa] { programa->disconnectFromHost(); });
        delServidor();
        delPrograma();
    }

    QByteArray m_saludo;
    QByteArray m_respuesta;
    QByteArray m_malogra;
    QList<std::pair<QByteArray, QByteArray>> m_cambios;
};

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
    void escriturasRechazadas_data();
    void escriturasRechazadas();
    void lecturasFallidas_data();
    void lecturasFallidas();
    void serieEnteraONada_data();
    void serieEnteraONada();
    void conexionPerdida_data();
    void conexionPerdida();
    void esperaAcotada();
    void eventoBorradoPorOtroPuesto_data();
    void eventoBorradoPorOtroPuesto();
    void textosLargos_data();
    void textosLargos();
    void socketSinOpciones();
    void tablasSinTransacciones_data();
    void tablasSinTransacciones();
    void rechazosEnCastellano_data();
    void rechazosEnCastellano();
    void fallasDelClienteEnCastellano_data();
    void fallasDelClienteEnCastellano();
    void respuestaMalformada_data();
    void respuestaMalformada();
    void aperturaConLecturaQueFalla_data();
    void aperturaConLecturaQueFalla();
    void limitesDelServidor_data();
    void limitesDelServidor();
    void corteDentroDeUnCambio_data();
    void corteDentroDeUnCambio();
    void conexionAnteriorTerminada_data();
    void conexionAnteriorTerminada();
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
    QVERIFY(
        avisos.mostrados.first().texto.startsWith(QLatin1String("Cannot open SQL Server DB: ")));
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

// A write the server refuses answers false and is told once, in Spanish,
// with the server's reason: an event's save (from the editor, or a drag and
// drop through the calendar) as "No se pudo guardar el evento.", any other
// change as the program's database store tells it.
void TstProviderMySQL::escriturasRechazadas_data()
{
    QTest::addColumn<QString>("operacion");
    QTest::addColumn<QString>("disparo");
    QTest::addColumn<QString>("aviso");
    const QString evento = QStringLiteral("No se pudo guardar el evento.\n");
    const QString cambio = QStringLiteral("No se pudo guardar el cambio en la agenda.\n");
    QTest::newRow("new event") << "crear" << disparador("BEFORE INSERT", "CalendarEvents")
                               << evento;
    QTest::newRow("changed event")
        << "cambiar" << disparador("BEFORE UPDATE", "CalendarEvents") << evento;
    QTest::newRow("event dropped on another hour")
        << "arrastrar" << disparador("BEFORE UPDATE", "CalendarEvents") << evento;
    QTest::newRow("deleted event")
        << "borrar" << disparador("BEFORE DELETE", "CalendarEvents") << cambio;
    QTest::newRow("new pattern") << "patron"
                                 << disparador("BEFORE INSERT", "CalendarRecurrencePatterns")
                                 << cambio;
}

void TstProviderMySQL::escriturasRechazadas()
{
    QFETCH(QString, operacion);
    QFETCH(QString, disparo);
    QFETCH(QString, aviso);
    REQUIERE_MYSQL();
    AgendaMySQL a;
    QVERIFY(a.ok);
    BaseMySQL &b = a.base;
    providerMySQL &p = a.proveedor;
    CalendarControl &control = a.control;
    control.SetViewType(DayView);
    control.ShowDay(QDate(2026, 3, 5));
    CalendarEvent e
        = evento(QStringLiteral("visita"), "2026-03-05T09:00:00", "2026-03-05T10:00:00");
    QVERIFY(p.CreateEvent(e, e.EventID));
    control.Reload();
    QVERIFY(b.ejecuta(disparo));

    prueba::AvisosGuionados avisos;
    int id = 0;
    bool ok = true;
    if (operacion == QLatin1String("crear")) {
        ok = p.CreateEvent(e, id);
    } else if (operacion == QLatin1String("cambiar")) {
        e.Subject = QStringLiteral("cambiada");
        ok = p.UpdateEvent(e);
    } else if (operacion == QLatin1String("arrastrar")) {
        // What a view does when an event is dropped on another hour.
        CalendarEvent movido = control.Events().value(0);
        QCOMPARE(movido.EventID, e.EventID);
        movido.StartDateTime = movido.StartDateTime.addSecs(3600);
        movido.EndDateTime = movido.EndDateTime.addSecs(3600);
        ok = control.ChangeEvent(movido);
    } else if (operacion == QLatin1String("borrar")) {
        ok = p.DeleteEvent(e);
    } else {
        ok = p.CreateRPattern(martesSin10(), id);
    }
    QVERIFY(!ok);
    QCOMPARE(avisos.mostrados.size(), 1);
    const QString texto = avisos.mostrados.first().texto;
    QVERIFY2(texto.startsWith(aviso) && texto.contains(QStringLiteral("fallo inyectado")),
        qPrintable(texto));
    QVERIFY(!p.UltimoError().isEmpty());
    QVERIFY(!p.conexion().EnTransaccion());
    QCOMPARE(cuenta(b, "CalendarEvents"), 1);
    QCOMPARE(p.ReadEvent(e.EventID)->StartDateTime, momento("2026-03-05T09:00:00"));
}

// A read the server refuses (here its table is gone) shows no events and is
// told in the error dialog, once while the cause lasts; a reminder that falls
// due is not missed in silence either.
void TstProviderMySQL::lecturasFallidas_data()
{
    QTest::addColumn<QString>("lector");
    for (const char *lector : { "dia", "ventana", "evento", "serie", "recordatorios" })
        QTest::newRow(lector) << QString::fromLatin1(lector);
}

void TstProviderMySQL::lecturasFallidas()
{
    QFETCH(QString, lector);
    REQUIERE_MYSQL();
    AgendaMySQL a;
    QVERIFY(a.ok);
    BaseMySQL &b = a.base;
    providerMySQL &p = a.proveedor;
    CalendarControl &control = a.control;
    CalendarEvent e
        = evento(QStringLiteral("semanal"), "2026-03-03T09:00:00", "2026-03-03T10:00:00");
    e.IsReminder = true;
    e.ReminderMinutesBeforeStart = 15;
    int id = 0;
    const CalendarRecurrencePattern patron = martesSin10();
    QVERIFY(control.StoreNewEvent(e, &patron, &id));
    const int idPatron = p.ReadEvent(id)->RecurrencePatternID;
    // How many of what each reader gives.
    const auto lee = [&]() -> int {
        if (lector == QLatin1String("dia"))
            return int(p.RetrieveDayEvents(QDate(2026, 3, 3)).size());
        if (lector == QLatin1String("ventana"))
            return int(p.RetrieveWindow(QDate(2026, 3, 1), QDate(2026, 3, 31)).Events.size());
        if (lector == QLatin1String("evento"))
            return p.ReadEvent(id) ? 1 : 0;
        if (lector == QLatin1String("serie")) {
            const auto leido = p.ReadRPattern(idPatron);
            return leido ? int(leido->Exceptions.size()) : 0;
        }
        return int(p.GetUpcomingEvents(momento("2026-03-03T08:50:00"), 0).size());
    };
    QCOMPARE(lee(), 1);

    prueba::AvisosGuionados avisos;
    QVERIFY(b.ejecuta(QStringLiteral("RENAME TABLE CalendarEvents TO CalendarEventsPerdidos")));
    QCOMPARE(lee(), 0);
    QCOMPARE(avisos.mostrados.size(), 1);
    QVERIFY2(avisos.mostrados.first().texto.contains(QStringLiteral("No se pudo leer la agenda")),
        qPrintable(avisos.mostrados.first().texto));
    QCOMPARE(lee(), 0);
    QCOMPARE(avisos.mostrados.size(), 1);

    QVERIFY(b.ejecuta(QStringLiteral("RENAME TABLE CalendarEventsPerdidos TO CalendarEvents")));
    QCOMPARE(lee(), 1);
    QCOMPARE(avisos.mostrados.size(), 1);
}

// A series is stored whole or not at all: whichever of its steps the server
// refuses, no row of it is left, the user is told once the transaction has
// ended, and storing it again makes one series. Deleting a series whose
// master the server will not delete leaves all of it.
void TstProviderMySQL::serieEnteraONada_data()
{
    QTest::addColumn<QString>("disparo");
    QTest::newRow("its pattern") << disparador("BEFORE INSERT", "CalendarRecurrencePatterns");
    QTest::newRow("its master tied to the pattern")
        << disparador("BEFORE UPDATE", "CalendarEvents");
    QTest::newRow("its deleted occurrence")
        << disparador("BEFORE INSERT", "CalendarEvents", "NEW.RecurrenceState = 3");
}

void TstProviderMySQL::serieEnteraONada()
{
    QFETCH(QString, disparo);
    REQUIERE_MYSQL();
    AgendaMySQL a;
    QVERIFY(a.ok);
    BaseMySQL &b = a.base;
    providerMySQL &p = a.proveedor;
    CalendarControl &control = a.control;
    const CalendarEvent e
        = evento(QStringLiteral("semanal"), "2026-03-03T09:00:00", "2026-03-03T10:00:00");
    const CalendarRecurrencePattern patron = martesSin10();

    prueba::AvisosGuionados avisos;
    QVERIFY(b.ejecuta(disparo));
    QVERIFY(!control.StoreNewEvent(e, &patron));
    QCOMPARE(cuenta(b, "CalendarEvents"), 0);
    QCOMPARE(cuenta(b, "CalendarRecurrencePatterns"), 0);
    QCOMPARE(avisos.mostrados.size(), 1);
    QVERIFY2(avisos.mostrados.first().texto.contains(QStringLiteral("fallo inyectado")),
        qPrintable(avisos.mostrados.first().texto));
    QVERIFY(!p.conexion().EnTransaccion());

    QVERIFY(b.ejecuta(QStringLiteral("DROP TRIGGER falla")));
    int id = 0;
    QVERIFY(control.StoreNewEvent(e, &patron, &id));
    QCOMPARE(cuenta(b, "CalendarEvents"), 2);
    QCOMPARE(cuenta(b, "CalendarRecurrencePatterns"), 1);

    QVERIFY(b.ejecuta(disparador("BEFORE DELETE", "CalendarEvents", "OLD.RecurrenceState = 1")));
    QVERIFY(!control.RemoveEvent(*p.ReadEvent(id)));
    QCOMPARE(cuenta(b, "CalendarEvents"), 2);
    QCOMPARE(cuenta(b, "CalendarRecurrencePatterns"), 1);
    QCOMPARE(avisos.mostrados.size(), 2);
}

// A connection the server ended (a restart, here a KILL from another
// connection) is made again by the next call, which answers; inside a group
// of changes the group fails whole and says so, and the call after it works.
void TstProviderMySQL::conexionPerdida_data()
{
    QTest::addColumn<QString>("despues");
    QTest::newRow("a read") << "leer";
    QTest::newRow("a write") << "escribir";
    QTest::newRow("a step of a series") << "serie";
    QTest::newRow("a read that cannot connect again") << "sin base";
}

void TstProviderMySQL::conexionPerdida()
{
    QFETCH(QString, despues);
    REQUIERE_MYSQL();
    AgendaMySQL a;
    QVERIFY(a.ok);
    BaseMySQL &b = a.base;
    providerMySQL &p = a.proveedor;
    const CalendarEvent e
        = evento(QStringLiteral("visita"), "2026-03-05T09:00:00", "2026-03-05T10:00:00");
    int id = 0;
    QVERIFY(p.CreateEvent(e, id));
    prueba::AvisosGuionados avisos;

    if (despues == QLatin1String("leer")) {
        QVERIFY(cortaConexion(b, p));
        QCOMPARE(p.RetrieveDayEvents(QDate(2026, 3, 5)).size(), 1);
    } else if (despues == QLatin1String("sin base")) {
        // The server answers no more for this database, as a stopped one
        // would not: the read says why.
        QVERIFY(b.ejecuta(QStringLiteral("DROP DATABASE ") + b.nombre));
        QVERIFY(cortaConexion(b, p));
        QVERIFY(p.RetrieveDayEvents(QDate(2026, 3, 5)).isEmpty());
        QCOMPARE(avisos.mostrados.size(), 1);
        const QString texto = avisos.mostrados.first().texto;
        QVERIFY2(texto.contains(QStringLiteral("No se pudo leer la agenda"))
                && texto.contains(QStringLiteral("no tiene la base de datos")),
            qPrintable(texto));
        return;
    } else if (despues == QLatin1String("escribir")) {
        QVERIFY(cortaConexion(b, p));
        QVERIFY(p.CreateEvent(e, id));
        QCOMPARE(cuenta(b, "CalendarEvents"), 2);
    } else {
        QVERIFY(p.BeginChanges());
        CalendarEvent maestro = e;
        maestro.RecurrenceState = EventRecurrence::Master;
        int idMaestro = 0;
        QVERIFY(p.CreateEvent(maestro, idMaestro));
        QVERIFY(cortaConexion(b, p));
        int idPatron = 0;
        QVERIFY(!p.CreateRPattern(martesSin10(), idPatron));
        QVERIFY(avisos.mostrados.isEmpty());
        QVERIFY(!p.EndChanges(true));
        QCOMPARE(avisos.mostrados.size(), 1);
        const QString texto = avisos.mostrados.first().texto;
        QVERIFY2(texto.contains(QStringLiteral("Se perdió la conexión"))
                && texto.contains(QStringLiteral("no se guardó")),
            qPrintable(texto));
        QCOMPARE(cuenta(b, "CalendarEvents"), 1);
        QCOMPARE(p.RetrieveDayEvents(QDate(2026, 3, 5)).size(), 1);
        return;
    }
    QVERIFY(avisos.mostrados.isEmpty());
    QCOMPARE(p.conexion().UltimoError(), QString());
}

// A statement the server does not answer in time is given up with a reason
// that says so, and the connection serves the next one.
void TstProviderMySQL::esperaAcotada()
{
    REQUIERE_MYSQL();
    db::ConexionMySQL c;
    auto parametros = prueba::administradorMySQL();
    parametros.EsperaSegundos = 1;
    QVERIFY(c.Abrir(parametros));
    QVERIFY(!c.AbrirRecordset(QStringLiteral("SELECT SLEEP(4)")).Abierto());
    QVERIFY2(c.UltimoError().contains(QStringLiteral("no respondió en 1 segundo ")),
        qPrintable(c.UltimoError()));
    QCOMPARE(c.UltimoFallo().NativeError, db::NativeError::FalloConexion);
    QCOMPARE(c.AbrirRecordset(QStringLiteral("SELECT 7")).Valor(0).toInt(), 7);
}

// A save of an event or series another workstation deleted meanwhile is
// refused and told, and leaves no row; a save that changes nothing is not
// taken for one.
void TstProviderMySQL::eventoBorradoPorOtroPuesto_data()
{
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QString>("aviso"); // empty: saved
    QTest::newRow("event deleted by another workstation")
        << "evento"
        << "El evento ya no existe: otro puesto lo ha borrado.";
    QTest::newRow("series deleted by another workstation")
        << "serie"
        << "La serie ya no existe: otro puesto la ha borrado.";
    QTest::newRow("event saved unchanged") << "igual"
                                           << "";
}

void TstProviderMySQL::eventoBorradoPorOtroPuesto()
{
    QFETCH(QString, caso);
    QFETCH(QString, aviso);
    REQUIERE_MYSQL();
    BaseMySQL b;
    QVERIFY(b.valida);
    providerMySQL p, otro;
    QVERIFY(p.OpenDB(b.conexion()));
    QVERIFY(otro.OpenDB(b.conexion()));
    CalendarEvent e
        = evento(QStringLiteral("visita"), "2026-03-05T09:00:00", "2026-03-05T10:00:00");
    QVERIFY(p.CreateEvent(e, e.EventID));
    CalendarRecurrencePattern patron = martesSin10();
    patron.Exceptions.clear();
    QVERIFY(p.CreateRPattern(patron, patron.RecurrencePatternID));

    prueba::AvisosGuionados avisos;
    bool ok = false;
    if (caso == QLatin1String("evento")) {
        QVERIFY(otro.DeleteEvent(e));
        e.Subject = QStringLiteral("cambiada");
        ok = p.UpdateEvent(e);
    } else if (caso == QLatin1String("serie")) {
        QVERIFY(otro.DeleteRPattern(patron));
        patron.EventDuration = 90;
        ok = p.UpdateRPattern(patron);
    } else {
        ok = p.UpdateEvent(*p.ReadEvent(e.EventID));
    }
    QCOMPARE(ok, aviso.isEmpty());
    if (aviso.isEmpty()) {
        QVERIFY(avisos.mostrados.isEmpty());
        return;
    }
    QCOMPARE(avisos.mostrados.size(), 1);
    QVERIFY2(
        avisos.mostrados.first().texto.endsWith(aviso), qPrintable(avisos.mostrados.first().texto));
    QCOMPARE(cuenta(b, "CalendarEvents") + cuenta(b, "CalendarRecurrencePatterns"), 1);
}

// A body or custom property of 64 KiB and more comes back whole, also in
// tables made by the earlier script (TEXT columns, a table engine without
// transactions), which the store brings up to date when it opens them.
void TstProviderMySQL::textosLargos_data()
{
    QTest::addColumn<bool>("tablasAnteriores");
    QTest::newRow("tables of the current script") << false;
    QTest::newRow("tables of the earlier script") << true;
}

void TstProviderMySQL::textosLargos()
{
    QFETCH(bool, tablasAnteriores);
    REQUIERE_MYSQL();
    BaseMySQL b;
    QVERIFY(b.valida);
    if (tablasAnteriores) {
        QVERIFY(b.ejecuta(
            QStringLiteral("ALTER TABLE CalendarEvents ENGINE = MyISAM, MODIFY Body TEXT, "
                           "MODIFY CustomPropertiesXMLData TEXT, MODIFY CustomIconsIDs TEXT")));
        QVERIFY(b.ejecuta(QStringLiteral("ALTER TABLE CalendarRecurrencePatterns "
                                         "ENGINE = MyISAM, MODIFY CustomPropertiesXMLData TEXT")));
    }
    providerMySQL p;
    QVERIFY(p.OpenDB(b.conexion()));
    prueba::AvisosGuionados avisos;
    CalendarEvent e = evento(QStringLiteral("largo"), "2026-03-05T09:00:00", "2026-03-05T10:00:00");
    e.Body = QString(40000, QChar(0x00F1)); // 80,000 bytes in UTF-8
    e.CustomProperties.set(QStringLiteral("Notas"), QString(70000, QLatin1Char('x')));
    int id = 0;
    QVERIFY(p.CreateEvent(e, id));
    CalendarRecurrencePattern patron = martesSin10();
    patron.Exceptions.clear();
    patron.CustomProperties.set(QStringLiteral("Notas"), QString(66000, QLatin1Char('y')));
    int idPatron = 0;
    QVERIFY(p.CreateRPattern(patron, idPatron));
    QVERIFY(avisos.mostrados.isEmpty());

    const auto leido = p.ReadEvent(id);
    QVERIFY(leido);
    QCOMPARE(leido->Body, e.Body);
    QCOMPARE(leido->CustomProperties, e.CustomProperties);
    QCOMPARE(p.ReadRPattern(idPatron)->CustomProperties, patron.CustomProperties);
    QCOMPARE(b.valor(QStringLiteral("SELECT COUNT(*) FROM information_schema.TABLES "
                                    "WHERE TABLE_SCHEMA = DATABASE() AND ENGINE = 'InnoDB'"))
                 .toInt(),
        2);
}

// The socket's name reaches the driver as that name only: a ";" in it, which
// would add an option of the driver's, is refused.
void TstProviderMySQL::socketSinOpciones()
{
    REQUIERE_MYSQL();
    auto parametros = prueba::administradorMySQL();
    parametros.Socket = QStringLiteral("/tmp/no.sock;MYSQL_OPT_RECONNECT=1");
    db::ConexionMySQL c;
    QVERIFY(!c.Abrir(parametros));
    QVERIFY2(c.UltimoError().contains(QStringLiteral("socket")), qPrintable(c.UltimoError()));

    BaseMySQL b;
    QVERIFY(b.valida);
    prueba::AvisosGuionados avisos;
    providerMySQL p;
    QVERIFY(!p.OpenDB(b.conexion() + QStringLiteral(";Socket={/tmp/no.sock;CLIENT_COMPRESS}")));
    QCOMPARE(avisos.mostrados.size(), 1);
    QVERIFY(
        avisos.mostrados.first().texto.startsWith(QLatin1String("Cannot open SQL Server DB: ")));
}

// Tables of the earlier script whose engine keeps no transactions (MyISAM),
// opened by a login that may not change them: the store opens them to be
// read, says so and what to do, shows their events, and refuses every
// change, told, leaving the tables as they were; a series could otherwise be
// left half stored (its master and pattern without the rest) while the user
// is told nothing was saved.
void TstProviderMySQL::tablasSinTransacciones_data()
{
    QTest::addColumn<QString>("cambio");
    QTest::addColumn<QString>("aviso");
    const QString evento = QStringLiteral("No se pudo guardar el evento.\n");
    const QString cambio = QStringLiteral("No se pudo guardar el cambio en la agenda.\n");
    QTest::newRow("a new event") << "nuevo" << evento;
    QTest::newRow("a changed event") << "cambiar" << evento;
    QTest::newRow("a new series") << "serie" << cambio;
    QTest::newRow("a single event made a series") << "hacerSerie" << cambio;
    QTest::newRow("a deleted event") << "borrar" << cambio;
}

void TstProviderMySQL::tablasSinTransacciones()
{
    QFETCH(QString, cambio);
    QFETCH(QString, aviso);
    REQUIERE_MYSQL();
    BaseMySQL b;
    QVERIFY(b.valida);
    QVERIFY(tablasAnteriores(b, "MyISAM"));
    CalendarEvent guardado
        = evento(QStringLiteral("visita"), "2026-03-05T09:00:00", "2026-03-05T10:00:00");
    QVariantList valores;
    QVERIFY(b.ejecuta(providerMySQL::MakeCreateEventSQL(guardado, valores), valores));
    guardado.EventID = b.valor(QStringLiteral("SELECT MAX(EventID) FROM CalendarEvents")).toInt();
    LoginSinAlter login(b);
    QVERIFY(login.ok);

    prueba::AvisosGuionados avisos;
    providerMySQL p;
    QVERIFY(p.OpenDB(login.conexion()));
    QVERIFY(p.SoloLectura());
    QCOMPARE(avisos.mostrados.size(), 1);
    const QString apertura = avisos.mostrados.first().texto;
    QVERIFY2(apertura.contains(QStringLiteral("se abre solo para consultar"))
            && apertura.contains(QStringLiteral("CalendarEvents (MyISAM)"))
            && apertura.contains(QStringLiteral("ENGINE = InnoDB")),
        qPrintable(apertura));
    CalendarControl control;
    control.SetViewType(WeekView);
    control.ShowDay(QDate(2026, 3, 5));
    control.SetDataProvider(&p);
    QCOMPARE(control.Events().size(), 1);

    const QString antes = filas(b);
    const CalendarRecurrencePattern patron = prueba::martes();
    CalendarEvent otro
        = evento(QStringLiteral("otra"), "2026-03-03T09:00:00", "2026-03-03T10:00:00");
    CalendarEvent cambiado = control.Events().first();
    cambiado.Subject = QStringLiteral("cambiada");
    bool ok = true;
    if (cambio == QLatin1String("nuevo"))
        ok = control.StoreNewEvent(otro);
    else if (cambio == QLatin1String("cambiar"))
        ok = control.ChangeEvent(cambiado);
    else if (cambio == QLatin1String("serie"))
        ok = control.StoreNewEvent(otro, &patron);
    else if (cambio == QLatin1String("hacerSerie"))
        ok = control.ChangeEvent(control.Events().first(), &patron);
    else
        ok = control.RemoveEvent(control.Events().first());
    QVERIFY(!ok);
    QCOMPARE(avisos.mostrados.size(), 2);
    const QString texto = avisos.mostrados.last().texto;
    QVERIFY2(texto.startsWith(aviso)
            && texto.contains(QStringLiteral("abierto solo para consultar")),
        qPrintable(texto));
    QCOMPARE(filas(b), antes);
    QCOMPARE(b.valor(QStringLiteral("SELECT COUNT(*) FROM information_schema.TABLES "
                                    "WHERE TABLE_SCHEMA = DATABASE() AND ENGINE = 'MyISAM'"))
                 .toInt(),
        2);
    QCOMPARE(control.Events().size(), 1);
}

// The server's refusals of a value or a statement too big for it reach the
// user in the program's words with what to do, not in the server's words,
// whichever language the server speaks to the store (its messages are the
// session's: the shared server's own language is left as it is): a body
// longer than its column (tables of the earlier script that the login may
// not widen), an event bigger than the server takes at once, and a save
// refused to a login that may only read.
void TstProviderMySQL::rechazosEnCastellano_data()
{
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QString>("dice");
    QTest::addColumn<QString>("idioma"); // the server's messages to the store
    QTest::addColumn<QString>("servidorDice"); // in its words, never in the box
    const QString columna = QStringLiteral("más largo de lo que admite la columna \"Body\"");
    QTest::newRow("a body longer than its column, English server")
        << "columna" << columna << "en_US" << "Data too long";
    QTest::newRow("a body longer than its column, Spanish server")
        << "columna" << columna << "es_ES" << "Datos demasiado largos";
    QTest::newRow("an event bigger than the server takes at once, English server")
        << "paquete" << "max_allowed_packet" << "en_US" << "Got a packet";
    QTest::newRow("an event bigger than the server takes at once, Spanish server")
        << "paquete" << "max_allowed_packet" << "es_ES" << "Obtenido un paquete";
    const QString permiso = QStringLiteral("No tiene permiso para agregar datos a la tabla "
                                           "\"CalendarEvents\"");
    QTest::newRow("a login that may only read, English server")
        << "permiso" << permiso << "en_US" << "INSERT command denied";
    // The server's words as it wrote them, in any language, for the error
    // log: never its UTF-8 read byte by byte ("fÃ¼r").
    QTest::newRow("a login that may only read, German server")
        << "permiso" << permiso << "de_DE" << "INSERT Befehl nicht erlaubt für Benutzer";
    QTest::newRow("a login that may only read, French server")
        << "permiso" << permiso << "fr_FR" << "La commande 'INSERT' est interdite à l'utilisateur";
}

void TstProviderMySQL::rechazosEnCastellano()
{
    QFETCH(QString, caso);
    QFETCH(QString, dice);
    QFETCH(QString, idioma);
    QFETCH(QString, servidorDice);
    REQUIERE_MYSQL();
    BaseMySQL b;
    QVERIFY(b.valida);
    std::unique_ptr<LoginSinAlter> login;
    CalendarEvent e
        = evento(QStringLiteral("largo"), "2026-03-05T09:00:00", "2026-03-05T10:00:00");
    if (caso == QLatin1String("columna")) {
        QVERIFY(tablasAnteriores(b));
        login = std::make_unique<LoginSinAlter>(b);
        QVERIFY(login->ok);
        e.Body = QString(70000, QLatin1Char('x'));
    } else if (caso == QLatin1String("permiso")) {
        providerMySQL duenio;
        QVERIFY(duenio.OpenDB(b.conexion()));
        login = std::make_unique<LoginSinAlter>(b, QStringLiteral("SELECT"));
        QVERIFY(login->ok);
    } else {
        const qlonglong limite
            = b.valor(QStringLiteral("SELECT @@max_allowed_packet")).toLongLong();
        QVERIFY(limite > 0 && limite < 64 * 1024 * 1024);
        e.Body = QString(int(limite) + 1024, QLatin1Char('x'));
    }
    prueba::AvisosGuionados avisos;
    providerMySQL p;
    QVERIFY(p.OpenDB(login ? login->conexion() : b.conexion()));
    QVERIFY(!p.SoloLectura());
    QVERIFY(avisos.mostrados.isEmpty());
    QVERIFY(p.conexion().Ejecutar(QStringLiteral("SET SESSION lc_messages = ?"), { idioma }));
    int id = 0;
    QVERIFY(!p.CreateEvent(e, id));
    const QString delServidor = p.conexion().UltimoFallo().TextoMotor;
    QVERIFY2(delServidor.contains(servidorDice), qPrintable(delServidor));
    QCOMPARE(avisos.mostrados.size(), 1);
    const QString texto = avisos.mostrados.first().texto;
    QVERIFY2(texto.startsWith(QStringLiteral("No se pudo guardar el evento.\n"))
            && texto.contains(dice) && !texto.contains(servidorDice),
        qPrintable(texto.left(400)));
    QCOMPARE(cuenta(b, "CalendarEvents"), 0);
    if (caso == QLatin1String("permiso"))
        return;
    // The connection serves the next save.
    e.Body = QStringLiteral("corto");
    QVERIFY(p.CreateEvent(e, id));
}

// A failure of the client library itself (whose words are English whatever
// the user's language), here met where something that is not a MariaDB
// server answers the store's port, is told in the program's words, with its
// number and what to do, wherever the store meets it: as it opens, at a read
// (the error dialog) and at a save; the library's words go to the error log
// only. The store goes on once the server answers again.
void TstProviderMySQL::fallasDelClienteEnCastellano_data()
{
    QTest::addColumn<QByteArray>("saludo");
    QTest::addColumn<QByteArray>("respuesta");
    QTest::addColumn<int>("numero");
    QTest::addColumn<QString>("bibliotecaDice");
    QTest::newRow("a server of another protocol's version")
        << paquete(0, QByteArray::fromHex("0961626300")) << QByteArray() << 2007
        << "Protocol mismatch";
    QTest::newRow("a malformed answer to the log-in")
        << saludoDeServidor() << paquete(2, QByteArray::fromHex("00fc")) << 2027
        << "malformed packet";
}

void TstProviderMySQL::fallasDelClienteEnCastellano()
{
    QFETCH(QByteArray, saludo);
    QFETCH(QByteArray, respuesta);
    QFETCH(int, numero);
    QFETCH(QString, bibliotecaDice);
    REQUIERE_MYSQL();
    BaseMySQL b;
    QVERIFY(b.valida);
    RelevoAjeno relevo;
    QVERIFY(relevo.puerto() != 0);
    const QString conexion = b.conexion(relevo.puerto());
    providerMySQL p;
    QVERIFY(p.OpenDB(conexion));
    const CalendarEvent e
        = evento(QStringLiteral("visita"), "2026-03-05T09:00:00", "2026-03-05T10:00:00");
    int id = 0;
    QVERIFY(p.CreateEvent(e, id));

    prueba::LogDePrueba log;
    prueba::AvisosGuionados avisos;
    relevo.contesta(saludo, respuesta);
    // The read finds its connection gone and opens it again.
    QVERIFY(cortaConexion(b, p));
    QVERIFY(p.RetrieveDayEvents(QDate(2026, 3, 5)).isEmpty());
    QCOMPARE(p.conexion().UltimoFallo().SqlState, QString::number(numero));
    QVERIFY2(p.conexion().UltimoFallo().TextoMotor.contains(bibliotecaDice, Qt::CaseInsensitive),
        qPrintable(p.conexion().UltimoFallo().TextoMotor));
    int nuevo = 0;
    QVERIFY(!p.CreateEvent(e, nuevo));
    providerMySQL otro;
    QVERIFY(!otro.OpenDB(conexion));

    const QStringList inicios { QStringLiteral("Ha ocurrido el Siguiente Error"),
        QStringLiteral("No se pudo guardar el evento.\n"),
        QStringLiteral("Cannot open SQL Server DB: ") };
    QCOMPARE(avisos.mostrados.size(), inicios.size());
    for (int i = 0; i < inicios.size(); ++i) {
        const QString texto = avisos.mostrados.at(i).texto;
        QVERIFY2(texto.startsWith(inicios.at(i))
                && texto.contains(QStringLiteral("No se pudo comunicar con el servidor"))
                && texto.contains(QStringLiteral("error %1.").arg(numero))
                && texto.contains(QStringLiteral("Compruebe que el servidor esté en marcha"))
                && !texto.contains(bibliotecaDice, Qt::CaseInsensitive),
            qPrintable(texto));
    }
    QVERIFY2(log.Lee().contains(bibliotecaDice, Qt::CaseInsensitive), qPrintable(log.Lee()));

    relevo.contesta(QByteArray(), QByteArray());
    QCOMPARE(p.RetrieveDayEvents(QDate(2026, 3, 5)).size(), 1);
    QVERIFY(p.CreateEvent(e, nuevo));
    QCOMPARE(cuenta(b, "CalendarEvents"), 2);
}

// A failure of the client library on the answer to a statement that had
// reached the server leaves the connection in a state the library no longer
// answers for: it is taken as lost, and the next call opens it again. The
// start of a save is sent again on the new connection; a step inside it
// fails the save whole (the server undoes the transaction with the
// connection); a COMMIT whose answer was spoilt may have been kept, and is
// told so, never as not saved.
void TstProviderMySQL::respuestaMalformada_data()
{
    QTest::addColumn<QByteArray>("sentencia"); // what the spoilt answer is to
    QTest::addColumn<QString>("aviso"); // empty: saved
    QTest::addColumn<int>("guardados");
    const QString causa = QStringLiteral("No se pudo comunicar con el servidor");
    QTest::newRow("the transaction's start") << QByteArray("BEGIN") << "" << 1;
    // The statement's values travel with its execution, not with its text.
    QTest::newRow("the event's insert")
        << QByteArray("visita-malograda")
        << "No se pudo guardar el evento.\n" + causa << 0;
    QTest::newRow("the commit") << QByteArray("COMMIT")
                                << "No se sabe si el evento se guardó: la respuesta del "
                                   "servidor no llegó.\n"
            + causa << 1;
}

void TstProviderMySQL::respuestaMalformada()
{
    QFETCH(QByteArray, sentencia);
    QFETCH(QString, aviso);
    QFETCH(int, guardados);
    REQUIERE_MYSQL();
    BaseMySQL b;
    QVERIFY(b.valida);
    RelevoAjeno relevo;
    QVERIFY(relevo.puerto() != 0);
    providerMySQL p;
    QVERIFY(p.OpenDB(b.conexion(relevo.puerto())));
    prueba::AvisosGuionados avisos;
    relevo.malograRespuestaA(sentencia);
    const CalendarEvent e = evento(
        QStringLiteral("visita-malograda"), "2026-03-05T09:00:00", "2026-03-05T10:00:00");
    int id = 0;
    QCOMPARE(p.CreateEvent(e, id), aviso.isEmpty());
    if (aviso.isEmpty()) {
        QVERIFY(avisos.mostrados.isEmpty());
    } else {
        QCOMPARE(avisos.mostrados.size(), 1);
        const QString texto = avisos.mostrados.first().texto;
        QVERIFY2(texto.startsWith(aviso) && !texto.contains(QStringLiteral("malformed")),
            qPrintable(texto));
    }
    QCOMPARE(cuenta(b, "CalendarEvents"), guardados);
    QCOMPARE(p.RetrieveDayEvents(QDate(2026, 3, 5)).size(), guardados);
    QCOMPARE(relevo.conexiones(), 2);
}

QTEST_MAIN(TstProviderMySQL)
// A read of what the tables are that fails as the store opens is not taken
// for an answer: a table whose engine is not known to keep a change whole
// opens the store read-only, saying why; short columns not read stay as
// they are, in the error log. A lost connection is read again.
void TstProviderMySQL::aperturaConLecturaQueFalla_data()
{
    QTest::addColumn<QString>("patron");
    QTest::addColumn<int>("posicion");
    QTest::addColumn<int>("clase");
    QTest::addColumn<bool>("soloLectura");
    QTest::addColumn<QString>("enElLog");
    const QString tablas = QStringLiteral("information_schema\\.TABLES");
    const QString columnas = QStringLiteral("information_schema\\.COLUMNS");
    const int sinTabla = int(tarvisol::db::ClaseDeFalla::SinTabla);
    QTest::newRow("the engine of the events table, no such table")
        << tablas << 1 << sinTabla << true << "el motor de la tabla CalendarEvents";
    QTest::newRow("the engine of the patterns table, lock held")
        << tablas << 2 << int(tarvisol::db::ClaseDeFalla::Bloqueo) << true
        << "el motor de la tabla CalendarRecurrencePatterns";
    QTest::newRow("the engine, connection lost: read again")
        << tablas << 1 << int(tarvisol::db::ClaseDeFalla::ConexionPerdida) << false << "";
    QTest::newRow("the short columns of the events table")
        << columnas << 1 << sinTabla << false
        << "las columnas de texto de la tabla CalendarEvents";
}

void TstProviderMySQL::aperturaConLecturaQueFalla()
{
    QFETCH(QString, patron);
    QFETCH(int, posicion);
    QFETCH(int, clase);
    QFETCH(bool, soloLectura);
    QFETCH(QString, enElLog);
    REQUIERE_MYSQL();
    BaseMySQL b;
    QVERIFY(b.valida);
    QVERIFY(tablasAnteriores(b));
    prueba::LogDePrueba log;
    prueba::AvisosGuionados avisos;
    prueba::FallaDeSentencia falla {
        QRegularExpression(patron), quint64(posicion), tarvisol::db::ClaseDeFalla(clase) };
    providerMySQL p;
    const bool abierto = p.OpenDB(b.conexion());
    QVERIFY(falla.Fin().fallo);
    QVERIFY(abierto);
    QCOMPARE(p.SoloLectura(), soloLectura);
    if (soloLectura) {
        QCOMPARE(avisos.mostrados.size(), 1);
        const QString texto = avisos.mostrados.first().texto;
        QVERIFY2(texto.contains(QStringLiteral("se abre solo para consultar"))
                && texto.contains(QStringLiteral("no se pudo comprobar")),
            qPrintable(texto));
        // Nothing is stored while it is so.
        const QString antes = filas(b);
        int id = 0;
        QVERIFY(!p.CreateEvent(
            evento(QStringLiteral("otra"), "2026-03-03T09:00:00", "2026-03-03T10:00:00"), id));
        QCOMPARE(filas(b), antes);
    } else {
        QVERIFY(avisos.mostrados.isEmpty());
    }
    if (enElLog.isEmpty())
        QCOMPARE(log.Lee(), QString());
    else
        QVERIFY2(log.Lee().contains(enElLog), qPrintable(log.Lee()));
}

// The bounds of the server's end of the store's connection are the
// session's own: an ordinary login (no right over the server) sets them as
// the store opens. A server that refuses one (one that does not have it)
// opens the store all the same, with the others set, and the refusal goes
// to the error log, never to a box.
void TstProviderMySQL::limitesDelServidor_data()
{
    QTest::addColumn<QByteArray>("rechazado"); // the setting the server refuses
    QTest::newRow("every bound taken") << QByteArray();
    QTest::newRow("the idle transaction's bound refused")
        << QByteArray("idle_transaction_timeout");
    QTest::newRow("the read's bound refused") << QByteArray("net_read_timeout");
}

void TstProviderMySQL::limitesDelServidor()
{
    QFETCH(QByteArray, rechazado);
    REQUIERE_MYSQL();
    BaseMySQL b;
    QVERIFY(b.valida);
    LoginSinAlter login(b);
    QVERIFY(login.ok);
    RelevoAjeno relevo;
    QVERIFY(relevo.puerto() != 0);
    prueba::LogDePrueba log;
    prueba::AvisosGuionados avisos;
    // Named so, the setting is one the server does not know.
    if (!rechazado.isEmpty())
        relevo.cambiaDelPrograma(rechazado, rechazado.chopped(1) + 'X');
    providerMySQL p;
    QVERIFY(p.OpenDB(login.conexion(relevo.puerto()) + QStringLiteral(";Timeout=7")));
    relevo.cambiaDelPrograma(QByteArray(), QByteArray());
    QVERIFY(avisos.mostrados.isEmpty());

    const db::Recordset rs = p.conexion().AbrirRecordset(
        QStringLiteral("SELECT @@SESSION.idle_transaction_timeout, @@SESSION.net_read_timeout, "
                       "@@SESSION.net_write_timeout, @@GLOBAL.net_read_timeout"));
    QVERIFY(rs.Abierto());
    const bool ocioso = rechazado != "idle_transaction_timeout";
    const bool lectura = rechazado != "net_read_timeout";
    QCOMPARE(rs.Valor(0).toInt(), ocioso ? db::ConexionMySQL::TransaccionOciosaSegundos : 0);
    QCOMPARE(rs.Valor(1).toInt(), lectura ? 7 : rs.Valor(3).toInt());
    QCOMPARE(rs.Valor(2).toInt(), 7);
    if (rechazado.isEmpty()) {
        QCOMPARE(log.Lee(), QString());
    } else {
        const QString anotado = log.Lee();
        QVERIFY2(anotado.contains(QString::fromLatin1(rechazado))
                && anotado.count(QStringLiteral(" Mensaje ")) == 1,
            qPrintable(anotado));
    }
    // The store works as ever.
    int id = 0;
    QVERIFY(p.CreateEvent(
        evento(QStringLiteral("visita"), "2026-03-05T09:00:00", "2026-03-05T10:00:00"), id));
}

// A workstation cut off from the server inside a change of an event, the
// server's end of its connection left open as a real cut leaves it (the
// link of a network of the test's own goes down; beyond it the relay keeps
// its connection to the server open, as a router does): the server ends
// that session once its transaction has waited for a next statement for
// the store's bound, so that another workstation changes the same event
// within its own wait for the lock (15 seconds). The server kept that
// session for its wait_timeout (8 hours), and every other change of the
// event was refused meanwhile.
void TstProviderMySQL::corteDentroDeUnCambio_data()
{
    QTest::addColumn<QByteArray>("corte"); // what the workstation sends as the link goes
    QTest::addColumn<QString>("aviso");
    QTest::newRow("as the series' pattern is sent, the event claimed")
        << QByteArray("CalendarRecurrencePatterns")
        << "No se pudo guardar el cambio en la agenda.\n";
    QTest::newRow("as the event's save commits")
        << QByteArray("COMMIT") << "No se sabe si el evento se guardó";
}

void TstProviderMySQL::corteDentroDeUnCambio()
{
    QFETCH(QByteArray, corte);
    QFETCH(QString, aviso);
    REQUIERE_MYSQL();
    REQUIERE_RED_CORTABLE();
    BaseMySQL b;
    QVERIFY(b.valida);
    providerMySQL otro;
    QVERIFY(otro.OpenDB(b.conexion()));
    CalendarEvent e
        = evento(QStringLiteral("visita"), "2026-03-05T09:00:00", "2026-03-05T10:00:00");
    QVERIFY(otro.CreateEvent(e, e.EventID));
    // The link comes back by itself long after the other workstation's wait.
    prueba::RedCortable red(qEnvironmentVariable("TARVISOL_TEST_MYHOST"),
        quint16(qEnvironmentVariableIntValue("TARVISOL_TEST_MYPORT")), 90);
    QVERIFY2(red.valida(), qPrintable(red.error()));
    providerMySQL puesto;
    CalendarControl control;
    prueba::AvisosGuionados avisos;
    {
        const prueba::RedCortable::EnPrograma enPrograma(red);
        QVERIFY(enPrograma.dentro());
        QVERIFY(puesto.OpenDB(
            prueba::conexionMySQL(b.nombre, qEnvironmentVariable("TARVISOL_TEST_MYUSER"),
                red.puerto(), prueba::RedCortable::DireccionServidor)
            + QStringLiteral(";Timeout=2")));
        control.SetDataProvider(&puesto);
        red.cortaAl(corte);
        CalendarEvent cambio = e;
        cambio.Subject = QStringLiteral("desde el puesto cortado");
        if (corte == "COMMIT") {
            QVERIFY(!control.ChangeEvent(cambio));
        } else {
            const CalendarRecurrencePattern patron = prueba::martes();
            QVERIFY(!control.ChangeEvent(cambio, &patron));
        }
        QVERIFY(red.cortada());
    }
    QCOMPARE(avisos.mostrados.size(), 1);
    QVERIFY2(avisos.mostrados.first().texto.startsWith(aviso),
        qPrintable(avisos.mostrados.first().texto));

    e.Subject = QStringLiteral("desde otro puesto");
    QVERIFY2(otro.UpdateEvent(e), qPrintable(otro.UltimoError()));
    QCOMPARE(avisos.mostrados.size(), 1);
    QVERIFY(!red.repuestaPorGuardia());
    // Nothing of the change that was cut stays.
    QCOMPARE(b.valor(QStringLiteral("SELECT Subject FROM CalendarEvents WHERE EventID = ?"),
                  { e.EventID })
                 .toString(),
        e.Subject);
    QCOMPARE(cuenta(b, "CalendarRecurrencePatterns"), 0);
}

// A store whose connection was lost inside a change while the server's end
// of it stayed open: the store's next call connects again and ends that
// earlier connection of its own, so that the change's locks go at once and
// another workstation changes the same event without waiting for the
// server's bound. Where the server refuses to end it, that goes to the
// error log, with no box, and the call works all the same.
//
// Where the server also refuses the bound of an idle transaction, that
// earlier connection holds the event until the server's wait_timeout (8
// hours): a change of it waits its bound and is told which connection may
// hold it and for how long, not "in a moment".
void TstProviderMySQL::conexionAnteriorTerminada_data()
{
    QTest::addColumn<bool>("rechazada");
    QTest::addColumn<bool>("sinLimite"); // the idle transaction's bound refused too
    QTest::newRow("the earlier connection ended") << false << false;
    QTest::newRow("the server refuses to end it") << true << false;
    QTest::newRow("the server refuses to end it and to bound it") << true << true;
}

void TstProviderMySQL::conexionAnteriorTerminada()
{
    QFETCH(bool, rechazada);
    QFETCH(bool, sinLimite);
    REQUIERE_MYSQL();
    BaseMySQL b;
    QVERIFY(b.valida);
    RelevoAjeno relevo;
    QVERIFY(relevo.puerto() != 0);
    // Named so, the setting is one the server does not know.
    const std::pair<QByteArray, QByteArray> sinOcioso { "idle_transaction_timeout",
        "idle_transaction_timeouX" };
    if (sinLimite)
        relevo.cambiaDelPrograma({ sinOcioso });
    providerMySQL p;
    QVERIFY(p.OpenDB(b.conexion(relevo.puerto())));
    CalendarEvent e
        = evento(QStringLiteral("visita"), "2026-03-05T09:00:00", "2026-03-05T10:00:00");
    QVERIFY(p.CreateEvent(e, e.EventID));
    const qlonglong anterior = p.conexion()
                                   .AbrirRecordset(QStringLiteral("SELECT CONNECTION_ID()"))
                                   .Valor(0)
                                   .toLongLong();
    QVERIFY(anterior > 0);
    const QString quedan
        = QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID = ?");

    prueba::LogDePrueba log;
    prueba::AvisosGuionados avisos;
    QVERIFY(p.BeginChanges());
    e.Subject = QStringLiteral("desde este puesto");
    QVERIFY(p.UpdateEvent(e));
    relevo.sueltaAlPrograma();
    if (rechazada && sinLimite)
        relevo.cambiaDelPrograma({ sinOcioso, { "KILL CONNECTION", "KILL CONNECTIOX" } });
    else if (rechazada)
        relevo.cambiaDelPrograma("KILL CONNECTION", "KILL CONNECTIOX");
    int idPatron = 0;
    QVERIFY(!p.CreateRPattern(prueba::martes(), idPatron));
    QVERIFY(!p.EndChanges(true));
    QCOMPARE(avisos.mostrados.size(), 1);
    QVERIFY2(avisos.mostrados.first().texto.contains(QStringLiteral("Se perdió la conexión")),
        qPrintable(avisos.mostrados.first().texto));
    QCOMPARE(b.valor(quedan, { anterior }).toInt(), 1);

    // The next call connects again.
    QCOMPARE(p.RetrieveDayEvents(QDate(2026, 3, 5)).size(), 1);
    QCOMPARE(avisos.mostrados.size(), 1);
    QCOMPARE(relevo.conexiones(), 2);
    if (rechazada) {
        QCOMPARE(b.valor(quedan, { anterior }).toInt(), 1);
        const QString anotado = log.Lee();
        QVERIFY2(anotado.contains(QString::number(anterior))
                && anotado.contains(QStringLiteral("KILL CONNECTION %1").arg(anterior)),
            qPrintable(anotado));
        if (sinLimite) {
            // The event is held by the earlier connection, which nothing
            // ends: the change waits its bound and names it.
            e.Subject = QStringLiteral("otra vez desde este puesto");
            QVERIFY(!p.UpdateEvent(e));
            const QString dice = p.conexion().UltimoFallo().Description;
            QVERIFY2(dice.contains(QStringLiteral("la conexión %1 (la anterior de este mismo "
                                                  "puesto")
                                       .arg(anterior))
                    && dice.contains(QStringLiteral("wait_timeout"))
                    && dice.contains(QStringLiteral("KILL CONNECTION %1.").arg(anterior))
                    && !dice.contains(QStringLiteral("en unos momentos")),
                qPrintable(dice));
        }
        // Its locks would keep the database from being dropped.
        QVERIFY(b.ejecuta(QStringLiteral("KILL CONNECTION ?"), { anterior }));
        return;
    }
    QCOMPARE(b.valor(quedan, { anterior }).toInt(), 0);
    QCOMPARE(log.Lee(), QString());
    // Another workstation, which waits a second at most for the event.
    QVERIFY(b.ejecuta(QStringLiteral("SET SESSION innodb_lock_wait_timeout = 1")));
    QVERIFY(b.ejecuta(QStringLiteral("UPDATE CalendarEvents SET Subject = ? WHERE EventID = ?"),
        { QStringLiteral("desde otro puesto"), e.EventID }));
}

#include "tst_providermysql.moc"
