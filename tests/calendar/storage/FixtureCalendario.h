#pragma once

#include "calendar/storage/providerSQLServer.h"
#include "platform/calendar/CalendarControl.h"
#include "platform/calendar/CalendarEvent.h"
#include "platform/calendar/CalendarRecurrencePattern.h"
#include "platform/database/ClsBaseDatos.h"
#include "platform/database/FuncionesSQLite.h"
#include "session/ModGlobal.h"
#include "session/esquema/EsquemaBase.h"
#include "support/BaseDePrueba.h"
#include "support/FechasDePrueba.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>

#include <optional>

namespace prueba {

// Works as another user while it lives: the calendar lets a user write only
// his own agenda and the group agenda, so rows of other agendas are made as
// their owners.
class ComoUsuario
{
public:
    explicit ComoUsuario(const QString &usuario)
        : m_anterior(ModGlobal::UsuarioSesion)
    {
        if (!usuario.trimmed().isEmpty())
            ModGlobal::UsuarioSesion = usuario;
    }
    ~ComoUsuario() { ModGlobal::UsuarioSesion = m_anterior; }
    ComoUsuario(const ComoUsuario &) = delete;
    ComoUsuario &operator=(const ComoUsuario &) = delete;

private:
    QString m_anterior;
};

// An event of that subject from `inicio` to `fin` ("2026-03-05T09:00:00"),
// in the agenda `agenda` (none when empty), every other field left default.
inline tarvisol::calendar::CalendarEvent evento(
    const char *asunto, const char *inicio, const char *fin, const char *agenda = "")
{
    tarvisol::calendar::CalendarEvent e;
    e.Subject = QString::fromLatin1(asunto);
    e.StartDateTime = momento(inicio);
    e.EndDateTime = momento(fin);
    e.NombreAgenda = QString::fromLatin1(agenda);
    return e;
}

// The connection text the calendar's provider is opened with in the tests.
inline const QString ConexionCalendario = QStringLiteral("Provider=Custom;DSN=tarvisol");

// The calendar control over the SQL provider on one engine's database, the
// schema brought up to date, showing `dia` in the view `vista`.
struct CalendarioDePrueba
{
    CalendarioDePrueba(tarvisol::db::ClsBaseDatos &s, int vista, const QDate &dia)
        : proveedor(&s)
    {
        ok = tarvisol::esquema::ActualizaEsquema(s) && proveedor.OpenDB(ConexionCalendario);
        control.SetDataProvider(&proveedor);
        control.SetViewType(vista);
        control.ShowDay(dia);
    }
    // The event of that subject the calendar shows on `dia`, read afresh.
    std::optional<tarvisol::calendar::CalendarEvent> mostrado(
        const QString &asunto, const QDate &dia)
    {
        control.Reload();
        for (const tarvisol::calendar::CalendarEvent &e : control.Events()) {
            if (e.Subject == asunto && e.StartDateTime.date() == dia)
                return e;
        }
        return std::nullopt;
    }
    tarvisol::calendar::providerSQLServer proveedor;
    tarvisol::calendar::CalendarControl control;
    bool ok = false;
};

// Weekly on Tuesdays at 09:00 for an hour, from 3 March 2026, without end.
inline tarvisol::calendar::CalendarRecurrencePattern martes()
{
    using namespace tarvisol::calendar;
    CalendarRecurrencePattern p;
    p.EventStartTime = QTime(9, 0);
    p.EventDuration = 60;
    p.PatternStartDate = QDate(2026, 3, 3);
    p.Options.Type = RecurrenceType::Weekly;
    p.Options.weekly.DayOfWeekMask = DayMask::Tuesday;
    return p;
}

// An event with a value in every column, none of them a default.
inline tarvisol::calendar::CalendarEvent eventoCompleto()
{
    using namespace tarvisol::calendar;
    CalendarEvent e;
    e.Subject = QStringLiteral("Visita técnica 'urgente'");
    e.Location = QStringLiteral("Planta \"Norte\"");
    e.Body = QStringLiteral("Línea 1\r\nLínea 2");
    e.IsMeeting = true;
    e.IsPrivate = true;
    e.LabelID = 4;
    e.BusyStatus = 2;
    e.ImportanceLevel = 1;
    e.StartDateTime = momento("2026-03-05T09:07:03");
    e.EndDateTime = momento("2026-03-05T11:30:00");
    e.IsAllDayEvent = true;
    e.IsReminder = true;
    e.ReminderMinutesBeforeStart = 15;
    e.RemainderSoundFile = QStringLiteral("aviso.wav");
    e.RecurrenceState = EventRecurrence::NotRecurring;
    e.CustomProperties.set(QStringLiteral("Contacto"), QStringLiteral("Gómez & Cía"));
    e.CustomIcons = { -1, 3 };
    e.ScheduleID = 9;
    e.Cuenta = QStringLiteral("  C0001 ");
    e.Mantenimiento = QStringLiteral(" 12 ");
    e.TC = QStringLiteral(" OT ");
    e.IdComprobante = QStringLiteral(" 000100000001X ");
    return e;
}

// A work order with two tasks on complements 0 and 1, dated 1 January.
inline bool creaOrden(tarvisol::db::ClsBaseDatos &s, const QString &tc, const QString &id)
{
    const QDateTime antes = momento("2026-01-01T08:00:00");
    return s.Ejecutar(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, "
                                     "FECHA, FECHAESTINICIO, CUENTA) VALUES (?, ?, 0, ?, ?, ?)"),
               { tc, id, antes, antes, QStringLiteral("C0001") })
        && s.Ejecutar(QStringLiteral("INSERT INTO V_MV_CPTETAREAS (TC, IDCOMPROBANTE, "
                                     "IDCOMPLEMENTO, IDTAREA, FECHAESTINICIO) "
                                     "VALUES (?, ?, 0, '   1', ?)"),
            { tc, id, antes })
        && s.Ejecutar(QStringLiteral("INSERT INTO V_MV_CPTETAREAS (TC, IDCOMPROBANTE, "
                                     "IDCOMPLEMENTO, IDTAREA, FECHAESTINICIO) "
                                     "VALUES (?, ?, 1, '   2', ?)"),
            { tc, id, antes });
}

// The order's date, its estimated start and its tasks' estimated starts.
inline QStringList fechasOrden(tarvisol::db::ClsBaseDatos &s, const QString &tc, const QString &id)
{
    QStringList r;
    auto rs = s.AbrirRecordset(QStringLiteral("SELECT FECHA, FECHAESTINICIO FROM V_MV_CPTE "
                                              "WHERE TC = ? AND IDCOMPROBANTE = ?"),
        { tc, id });
    for (; !rs.Eof(); rs.MoveNext())
        r << rs.Fecha(QStringLiteral("FECHA")).toString(Qt::ISODate)
          << rs.Fecha(QStringLiteral("FECHAESTINICIO")).toString(Qt::ISODate);
    rs = s.AbrirRecordset(
        QStringLiteral("SELECT FECHAESTINICIO FROM V_MV_CPTETAREAS "
                       "WHERE TC = ? AND IDCOMPROBANTE = ? ORDER BY IDCOMPLEMENTO"),
        { tc, id });
    for (; !rs.Eof(); rs.MoveNext())
        r << rs.Fecha(QStringLiteral("FECHAESTINICIO")).toString(Qt::ISODate);
    return r;
}

// Leaves the test's session on a database that refuses every write, as a
// workstation finds one: SQLite, a copy of the file made read-only (mode
// 0444) and opened read-only, because the tests may run as root, whom file
// modes do not stop; PostgreSQL, the session in read-only mode.
inline bool hazSoloLectura(BaseDePrueba &b)
{
    tarvisol::db::ClsBaseDatos &s = b.sesion();
    if (s.motor() == tarvisol::db::Motor::PostgreSQL)
        return s.Ejecutar(QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY"));
    // One file, without a write-ahead log beside it.
    if (!s.Ejecutar(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"))
        || !s.Ejecutar(QStringLiteral("PRAGMA journal_mode = DELETE")))
        return false;
    const QString copia = QDir(b.carpeta).filePath(QStringLiteral("solo_lectura.db"));
    QSqlDatabase db = s.baseQt();
    db.close();
    if (!QFile::copy(s.RutaArchivo(), copia)
        || !QFile::setPermissions(
            copia, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther))
        return false;
    db.setDatabaseName(copia);
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=1000"));
    return db.open() && tarvisol::db::RegistraFuncionesSQLite(db);
}

} // namespace prueba
