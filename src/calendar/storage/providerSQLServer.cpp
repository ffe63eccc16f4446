#include "calendar/storage/providerSQLServer.h"

#include "platform/database/ClsBaseDatos.h"
#include "platform/widgets/Avisos.h"
#include "session/ModGlobal.h"

namespace tarvisol::calendar {

namespace {
constexpr int LargoPrefijo = 16; // "Provider=Custom;"
}

providerSQLServer::providerSQLServer(db::ClsBaseDatos *sesion)
    : m_sesion(sesion)
{
}

providerSQLServer::~providerSQLServer()
{
    CloseDB();
}

db::ClsBaseDatos &providerSQLServer::sesion() const
{
    return m_sesion ? *m_sesion : ModGlobal::BaseDatos();
}

QString providerSQLServer::GetDSN(const QString &conexion)
{
    return conexion.size() < LargoPrefijo ? QString() : conexion.mid(LargoPrefijo);
}

bool providerSQLServer::OpenDB(const QString &conexion)
{
    m_abierto = false;
    QString motivo;
    if (conexion.size() < LargoPrefijo) {
        motivo = QStringLiteral("texto de conexión no válido");
    } else if (!sesion().Conectado()) {
        motivo = sesion().Errors().Count() > 0
            ? sesion().Errors().Item(0).Description
            : QStringLiteral("La conexión con la base de datos no está abierta");
    }
    if (!motivo.isEmpty()) {
        tarvisol::MsgBox(QStringLiteral("Cannot open SQL Server DB: ") + motivo, vb::vbOKOnly);
        return false;
    }
    m_abierto = true;
    return true;
}

void providerSQLServer::CloseDB()
{
    m_abierto = false;
}

QList<CalendarEvent> providerSQLServer::RetrieveDayEvents(const QDate &day)
{
    QList<CalendarEvent> eventos;
    if (!m_abierto)
        return eventos;
    m_helper.FiltroAgenda = FiltroAgenda;
    QVariantList valores;
    const QString sql = m_helper.MakeRetrieveDayEventsSQL(day, valores);
    db::Recordset rs = sesion().AbrirRecordset(sql, valores);
    for (; !rs.Eof(); rs.MoveNext()) {
        if (const auto e = SQLDataHelper::CreateEventFromRS(rs, false))
            eventos.append(*e);
    }
    return eventos;
}

CalendarWindowData providerSQLServer::RetrieveWindow(const QDate &firstDay, const QDate &lastDay)
{
    CalendarWindowData ventana;
    if (!m_abierto || !firstDay.isValid() || !lastDay.isValid() || lastDay < firstDay)
        return ventana;
    m_helper.FiltroAgenda = FiltroAgenda;
    QVariantList valores;
    db::Recordset rs = sesion().AbrirRecordset(
        m_helper.MakeRetrieveWindowSQL(firstDay, lastDay, valores), valores);
    bool conMaestros = false;
    for (; !rs.Eof(); rs.MoveNext()) {
        if (const auto e = SQLDataHelper::CreateEventFromRS(rs, false)) {
            ventana.Events.append(*e);
            conMaestros = conMaestros || e->RecurrenceState == EventRecurrence::Master;
        }
    }
    if (!conMaestros)
        return ventana;

    rs = sesion().AbrirRecordset(
        m_helper.MakeWindowPatternsSQL(firstDay, lastDay, valores), valores);
    for (; !rs.Eof(); rs.MoveNext()) {
        if (const auto p = SQLDataHelper::PatronDesdeFila(rs))
            ventana.Patterns.insert(p->RecurrencePatternID, *p);
    }
    rs = sesion().AbrirRecordset(
        m_helper.MakeWindowExceptionsSQL(firstDay, lastDay, valores), valores);
    for (; !rs.Eof(); rs.MoveNext()) {
        if (const auto e = SQLDataHelper::CreateEventFromRS(rs, true)) {
            auto patron = ventana.Patterns.find(e->RecurrencePatternID);
            if (patron != ventana.Patterns.end())
                patron->Exceptions.append(*e);
        }
    }
    return ventana;
}

std::optional<CalendarEvent> providerSQLServer::ReadEvent(int eventId)
{
    if (!m_abierto)
        return std::nullopt;
    const db::Recordset rs = sesion().AbrirRecordset(
        QStringLiteral("SELECT * FROM CalendarEvents WHERE EventID = ?"), { eventId });
    return SQLDataHelper::CreateEventFromRS(rs, false);
}

std::optional<CalendarRecurrencePattern> providerSQLServer::ReadRPattern(int patternId)
{
    if (!m_abierto)
        return std::nullopt;
    const db::Recordset rs = sesion().AbrirRecordset(
        QStringLiteral("SELECT * FROM CalendarRecurrencePatterns WHERE RecurrencePatternID = ?"),
        { patternId });
    return SQLDataHelper::CreateRPatternFromRS(rs, sesion());
}

bool providerSQLServer::CreateEvent(const CalendarEvent &event, int &newEventId)
{
    if (!m_abierto)
        return false;
    m_helper.FiltroAgenda = FiltroAgenda;
    int id = 0;
    if (!m_helper.PutEventToRS(sesion(), event, &id))
        return false;
    newEventId = id;
    return true;
}

bool providerSQLServer::UpdateEvent(const CalendarEvent &event)
{
    if (!m_abierto)
        return false;
    m_helper.FiltroAgenda = FiltroAgenda;
    return m_helper.PutEventToRS(sesion(), event);
}

bool providerSQLServer::DeleteEvent(const CalendarEvent &event)
{
    if (!m_abierto)
        return false;
    return sesion().Ejecutar(
        QStringLiteral("DELETE FROM CalendarEvents WHERE EventID = ?"), { event.EventID });
}

bool providerSQLServer::CreateRPattern(const CalendarRecurrencePattern &pattern, int &newPatternId)
{
    if (!m_abierto)
        return false;
    int id = 0;
    if (!SQLDataHelper::PutRPatternToRS(sesion(), pattern, &id))
        return false;
    newPatternId = id;
    return true;
}

bool providerSQLServer::UpdateRPattern(const CalendarRecurrencePattern &pattern)
{
    if (!m_abierto)
        return false;
    return SQLDataHelper::PutRPatternToRS(sesion(), pattern);
}

bool providerSQLServer::DeleteRPattern(const CalendarRecurrencePattern &pattern)
{
    if (!m_abierto)
        return false;
    return sesion().Ejecutar(
        QStringLiteral("DELETE FROM CalendarRecurrencePatterns WHERE RecurrencePatternID = ?"),
        { pattern.RecurrencePatternID });
}

QList<CalendarEvent> providerSQLServer::GetUpcomingEvents(const QDateTime &from, int periodMinutes)
{
    QList<CalendarEvent> eventos;
    if (!m_abierto)
        return eventos;
    m_helper.FiltroAgenda = FiltroAgenda;
    QVariantList valores;
    const QString sql = m_helper.MakeGetUpcomingEventsSQL(sesion(), from, periodMinutes, valores);
    db::Recordset rs = sesion().AbrirRecordset(sql, valores);
    for (; !rs.Eof(); rs.MoveNext()) {
        if (const auto e = SQLDataHelper::CreateEventFromRS(rs, false))
            eventos.append(*e);
    }
    return eventos;
}

} // namespace tarvisol::calendar
