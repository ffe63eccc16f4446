#include "calendar/storage/providerSQLServer.h"

#include "calendar/storage/FallosAgenda.h"
#include "platform/database/ClsBaseDatos.h"
#include "platform/widgets/Avisos.h"
#include "session/ModGlobal.h"

namespace tarvisol::calendar {

namespace {
constexpr int LargoPrefijoSQLServer = 16; // "Provider=Custom;"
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
    return conexion.size() < LargoPrefijoSQLServer ? QString() : conexion.mid(LargoPrefijoSQLServer);
}

bool providerSQLServer::OpenDB(const QString &conexion)
{
    m_abierto = false;
    QString motivo;
    if (conexion.size() < LargoPrefijoSQLServer) {
        motivo = QStringLiteral("texto de conexión no válido");
    } else if (!sesion().Conectado()) {
        motivo = sesion().Errors().PrimeraDescripcion(
            QStringLiteral("La conexión con la base de datos no está abierta"));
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

bool providerSQLServer::lecturaCorrecta(int erroresAntes)
{
    db::ClsBaseDatos &s = sesion();
    if (s.Errors().Count() <= erroresAntes) {
        m_lecturaFallida.clear();
        return true;
    }
    AvisaLecturaFallida(s.Errors().Item(erroresAntes), m_lecturaFallida);
    return false;
}

QList<CalendarEvent> providerSQLServer::RetrieveDayEvents(const QDate &day)
{
    if (!m_abierto)
        return {};
    m_helper.FiltroAgenda = FiltroAgenda;
    QVariantList valores;
    const QString sql = m_helper.MakeRetrieveDayEventsSQL(day, valores);
    const int antes = sesion().Errors().Count();
    db::Recordset rs = sesion().AbrirRecordset(sql, valores);
    if (!lecturaCorrecta(antes))
        return {};
    return SQLDataHelper::EventosDesdeRS(rs, false);
}

CalendarWindowData providerSQLServer::RetrieveWindow(const QDate &firstDay, const QDate &lastDay)
{
    if (!m_abierto || !firstDay.isValid() || !lastDay.isValid() || lastDay < firstDay)
        return CalendarWindowData();
    m_helper.FiltroAgenda = FiltroAgenda;
    const int antes = sesion().Errors().Count();
    CalendarWindowData ventana = m_helper.LeeVentana(
        firstDay, lastDay, [this](const QString &sql, const QVariantList &valores) {
            return sesion().AbrirRecordset(sql, valores);
        });
    if (!lecturaCorrecta(antes))
        return CalendarWindowData();
    return ventana;
}

std::optional<CalendarEvent> providerSQLServer::ReadEvent(int eventId)
{
    if (!m_abierto)
        return std::nullopt;
    const int antes = sesion().Errors().Count();
    const db::Recordset rs = sesion().AbrirRecordset(
        QStringLiteral("SELECT * FROM CalendarEvents WHERE EventID = ?"), { eventId });
    if (!lecturaCorrecta(antes))
        return std::nullopt;
    return SQLDataHelper::CreateEventFromRS(rs, false);
}

std::optional<CalendarRecurrencePattern> providerSQLServer::ReadRPattern(int patternId)
{
    if (!m_abierto)
        return std::nullopt;
    const int antes = sesion().Errors().Count();
    const db::Recordset rs = sesion().AbrirRecordset(
        QStringLiteral("SELECT * FROM CalendarRecurrencePatterns WHERE RecurrencePatternID = ?"),
        { patternId });
    if (!lecturaCorrecta(antes))
        return std::nullopt;
    return SQLDataHelper::CreateRPatternFromRS(rs, sesion());
}

bool providerSQLServer::falla(const QString &motivo)
{
    db::ClsBaseDatos &s = sesion();
    m_ultimoError = !motivo.isEmpty()
        ? motivo
        : s.Errors().PrimeraDescripcion(QStringLiteral("Error desconocido"));
    if (m_enGrupo) {
        if (m_motivoGrupo.isEmpty())
            m_motivoGrupo = m_ultimoError;
    } else if (!s.EnTransaccion()) {
        AvisaCambioNoGuardado(m_ultimoError);
    }
    return false;
}

bool providerSQLServer::puedeCambiarEvento(int eventId)
{
    db::ClsBaseDatos &s = sesion();
    const auto cabecera = SQLDataHelper::LeeCabecera(s, eventId);
    if (!cabecera)
        return s.Errors().Count() == 0 || falla(QString());
    if (!SQLDataHelper::PuedeEscribir(cabecera->NombreAgenda, &s))
        return falla(SQLDataHelper::MotivoSoloLectura(cabecera->NombreAgenda));
    return true;
}

bool providerSQLServer::puedeCambiarPatron(int patternId)
{
    db::ClsBaseDatos &s = sesion();
    s.Errors().Clear();
    const db::Recordset rs
        = s.AbrirRecordset(QStringLiteral("SELECT MasterEventID FROM CalendarRecurrencePatterns "
                                          "WHERE RecurrencePatternID = ?"),
            { patternId });
    if (!rs.Abierto())
        return falla(QString());
    if (rs.Eof())
        return true;
    return puedeCambiarEvento(int(rs.Entero(QStringLiteral("MasterEventID"))));
}

bool providerSQLServer::BeginChanges()
{
    if (!m_abierto || m_enGrupo)
        return false;
    db::ClsBaseDatos &s = sesion();
    m_ultimoError.clear();
    m_motivoGrupo.clear();
    m_grupoPropio = !s.EnTransaccion();
    if (m_grupoPropio && !s.IniciarTransaccion())
        return falla(QString());
    m_enGrupo = true;
    return true;
}

bool providerSQLServer::EndChanges(bool keep)
{
    if (!m_enGrupo)
        return keep;
    db::ClsBaseDatos &s = sesion();
    m_enGrupo = false;
    if (!m_grupoPropio) {
        // The caller's transaction: it commits or rolls back.
        if (!keep && m_ultimoError.isEmpty())
            m_ultimoError = m_motivoGrupo;
        return keep;
    }
    bool ok = keep;
    if (keep) {
        s.Errors().Clear();
        ok = s.ConfirmarTransaccion();
        if (!ok && m_motivoGrupo.isEmpty())
            m_motivoGrupo = s.Errors().PrimeraDescripcion(QStringLiteral("Error desconocido"));
    }
    if (!ok) {
        if (s.EnTransaccion())
            s.DeshacerTransaccion();
        // Told only now, with the transaction ended and nothing kept.
        falla(m_motivoGrupo);
    }
    return ok;
}

bool providerSQLServer::ClaimSingleEvent(int eventId)
{
    if (!m_abierto)
        return false;
    m_ultimoError.clear();
    if (!puedeCambiarEvento(eventId))
        return false;
    db::ClsBaseDatos &s = sesion();
    s.Errors().Clear();
    QVariantList valores;
    const QString sql = SQLDataHelper::MakeClaimSingleEventSQL(eventId, valores);
    int filas = 0;
    if (!s.Ejecutar(sql, valores, &filas))
        return falla(QString());
    if (filas == 1)
        return true;
    const bool existe = SQLDataHelper::LeeCabecera(s, eventId).has_value();
    if (s.Errors().Count() > 0)
        return falla(QString());
    return falla(existe ? MotivoYaEsSerie() : MotivoEventoBorrado());
}

bool providerSQLServer::CreateEvent(const CalendarEvent &event, int &newEventId)
{
    if (!m_abierto)
        return false;
    m_ultimoError.clear();
    m_helper.FiltroAgenda = FiltroAgenda;
    int id = 0;
    if (!m_helper.PutEventToRS(sesion(), event, &id)) {
        // The helper told the user when the transaction was its own.
        if (m_enGrupo && m_motivoGrupo.isEmpty())
            m_motivoGrupo = m_helper.UltimoError;
        m_ultimoError = m_helper.UltimoError;
        return false;
    }
    newEventId = id;
    return true;
}

bool providerSQLServer::UpdateEvent(const CalendarEvent &event)
{
    if (!m_abierto)
        return false;
    m_ultimoError.clear();
    m_helper.FiltroAgenda = FiltroAgenda;
    if (!m_helper.PutEventToRS(sesion(), event)) {
        if (m_enGrupo && m_motivoGrupo.isEmpty())
            m_motivoGrupo = m_helper.UltimoError;
        m_ultimoError = m_helper.UltimoError;
        return false;
    }
    return true;
}

bool providerSQLServer::DeleteEvent(const CalendarEvent &event)
{
    if (!m_abierto)
        return false;
    m_ultimoError.clear();
    if (!puedeCambiarEvento(event.EventID))
        return false;
    if (!sesion().Ejecutar(
            QStringLiteral("DELETE FROM CalendarEvents WHERE EventID = ?"), { event.EventID }))
        return falla(QString());
    return true;
}

bool providerSQLServer::CreateRPattern(const CalendarRecurrencePattern &pattern, int &newPatternId)
{
    if (!m_abierto)
        return false;
    m_ultimoError.clear();
    if (pattern.MasterEventID != 0 && !puedeCambiarEvento(pattern.MasterEventID))
        return false;
    int id = 0;
    if (!SQLDataHelper::PutRPatternToRS(sesion(), pattern, &id))
        return falla(QString());
    newPatternId = id;
    return true;
}

bool providerSQLServer::UpdateRPattern(const CalendarRecurrencePattern &pattern)
{
    if (!m_abierto)
        return false;
    m_ultimoError.clear();
    if (!puedeCambiarPatron(pattern.RecurrencePatternID))
        return false;
    if (!SQLDataHelper::PutRPatternToRS(sesion(), pattern))
        return falla(QString());
    return true;
}

bool providerSQLServer::DeleteRPattern(const CalendarRecurrencePattern &pattern)
{
    if (!m_abierto)
        return false;
    m_ultimoError.clear();
    if (!puedeCambiarPatron(pattern.RecurrencePatternID))
        return false;
    if (!sesion().Ejecutar(
            QStringLiteral("DELETE FROM CalendarRecurrencePatterns WHERE RecurrencePatternID = ?"),
            { pattern.RecurrencePatternID }))
        return falla(QString());
    return true;
}

QList<CalendarEvent> providerSQLServer::GetUpcomingEvents(const QDateTime &from, int periodMinutes)
{
    if (!m_abierto)
        return {};
    m_helper.FiltroAgenda = FiltroAgenda;
    QVariantList valores;
    const QString sql = m_helper.MakeGetUpcomingEventsSQL(sesion(), from, periodMinutes, valores);
    db::Recordset rs = sesion().AbrirRecordset(sql, valores);
    return SQLDataHelper::EventosDesdeRS(rs, false);
}

} // namespace tarvisol::calendar
