#include "calendar/storage/providerMySQL.h"
#include "calendar/storage/TextoConexion.h"

#include "calendar/storage/AdicionalKovo.h"
#include "calendar/storage/SQLDataHelper.h"
#include "platform/core/ClsUtilidades.h"
#include "platform/widgets/Avisos.h"

namespace tarvisol::calendar {

namespace {

constexpr int LargoPrefijoMySQL = 16; // "Provider=Custom;"


} // namespace

providerMySQL::providerMySQL() = default;

providerMySQL::~providerMySQL()
{
    CloseDB();
}

db::ConexionMySQL::Parametros providerMySQL::LeeConexion(const QString &conexion)
{
    db::ConexionMySQL::Parametros p;
    p.Servidor = ValorDeConexion(conexion, { QStringLiteral("Server"), QStringLiteral("Host") });
    p.Puerto = ValorDeConexion(conexion, { QStringLiteral("Port") }).toInt();
    p.BaseDeDatos = ValorDeConexion(conexion, { QStringLiteral("Database"), QStringLiteral("DB") });
    if (p.BaseDeDatos.isEmpty())
        p.BaseDeDatos = ValorDeConexion(conexion, { QStringLiteral("DSN") });
    p.Usuario = ValorDeConexion(conexion, { QStringLiteral("Uid"), QStringLiteral("User") });
    p.Socket = ValorDeConexion(conexion, { QStringLiteral("Socket") });
    p.Clave = qEnvironmentVariable(VariableClave);
    return p;
}

bool providerMySQL::OpenDB(const QString &conexion)
{
    CloseDB();
    QString motivo;
    if (conexion.size() < LargoPrefijoMySQL)
        motivo = QStringLiteral("texto de conexión no válido");
    else if (!m_conexion.Abrir(LeeConexion(conexion.mid(LargoPrefijoMySQL))))
        motivo = m_conexion.UltimoError();
    if (!motivo.isEmpty()) {
        tarvisol::MsgBox(QStringLiteral("Cannot open SQL Server DB") + motivo, vb::vbOKOnly);
        return false;
    }
    m_abierto = true;
    return true;
}

void providerMySQL::CloseDB()
{
    m_conexion.Cerrar();
    m_abierto = false;
}

QString providerMySQL::MakeRetrieveDayEventsSQL(const QDate &dia, QVariantList &valores)
{
    const SQLDataHelper sinFiltro;
    return sinFiltro.MakeRetrieveDayEventsSQL(dia, valores);
}

QString providerMySQL::MakeCreateEventSQL(const CalendarEvent &evento, QVariantList &valores)
{
    QStringList columnas = SQLDataHelper::ColumnasPropiasEvento();
    columnas << QStringLiteral("tc") << QStringLiteral("IdComprobante")
             << QStringLiteral("Mantenimiento") << QStringLiteral("Cuenta");
    valores = SQLDataHelper::ValoresPropiosEvento(evento);
    valores << ClsUtilidades::TextoNoNulo(evento.TC)
            << ClsUtilidades::TextoNoNulo(evento.IdComprobante)
            << ClsUtilidades::TextoNoNulo(evento.Mantenimiento)
            << ClsUtilidades::TextoNoNulo(evento.Cuenta);
    AdicionalKovo::InicializaAdic();
    return QStringLiteral("INSERT INTO CalendarEvents (") + columnas.join(QStringLiteral(", "))
        + QStringLiteral(") VALUES (") + SQLDataHelper::Marcas(int(columnas.size()))
        + QLatin1Char(')');
}

QString providerMySQL::MakeUpdateEventSQL(const CalendarEvent &evento, QVariantList &valores)
{
    QStringList columnas = SQLDataHelper::ColumnasPropiasEvento();
    columnas << QStringLiteral("Mantenimiento") << QStringLiteral("Cuenta")
             << QStringLiteral("tc") << QStringLiteral("idcomprobante");
    valores = SQLDataHelper::ValoresPropiosEvento(evento);
    valores << ClsUtilidades::TextoNoNulo(
        ClsUtilidades::FormatoCodigo(evento.Mantenimiento.trimmed(), 25))
            << ClsUtilidades::TextoNoNulo(evento.Cuenta.trimmed())
            << ClsUtilidades::TextoNoNulo(evento.TC.trimmed())
            << ClsUtilidades::TextoNoNulo(evento.IdComprobante.trimmed()) << evento.EventID;
    AdicionalKovo::InicializaAdic();
    return QStringLiteral("UPDATE CalendarEvents SET ") + SQLDataHelper::Asignaciones(columnas)
        + QStringLiteral(" WHERE EventID = ?");
}

QString providerMySQL::MakeCreatePatternSQL(
    const CalendarRecurrencePattern &patron, QVariantList &valores)
{
    valores = SQLDataHelper::ValoresPatron(patron);
    return QStringLiteral("INSERT INTO CalendarRecurrencePatterns (")
        + SQLDataHelper::ColumnasPatron().join(QStringLiteral(", ")) + QStringLiteral(") VALUES (")
        + SQLDataHelper::Marcas(int(SQLDataHelper::ColumnasPatron().size())) + QLatin1Char(')');
}

QString providerMySQL::MakeUpdatePatternSQL(
    const CalendarRecurrencePattern &patron, QVariantList &valores)
{
    valores = SQLDataHelper::ValoresPatron(patron);
    valores << patron.RecurrencePatternID;
    return QStringLiteral("UPDATE CalendarRecurrencePatterns SET ")
        + SQLDataHelper::Asignaciones(SQLDataHelper::ColumnasPatron())
        + QStringLiteral(" WHERE RecurrencePatternID = ?");
}

QString providerMySQL::MakeGetUpcomingEventsSQL(
    const QDateTime &desde, int minutos, QVariantList &valores)
{
    // The reminder time of a row: its start less its reminder minutes.
    const QString aviso = QStringLiteral(
        "ADDDATE(StartDateTime, INTERVAL -1*ReminderMinutesBeforeStart MINUTE)");
    const QDateTime hasta = desde.addSecs(qint64(minutos) * 60);
    valores = { int(EventRecurrence::NotRecurring), int(EventRecurrence::Master),
        int(EventRecurrence::Master), int(EventRecurrence::Exception), hasta, hasta };
    return QStringLiteral("SELECT * FROM CalendarEvents WHERE RecurrenceState IN (?, ?) "
                          "AND (IsReminder <> 0 OR (RecurrenceState = ? AND "
                          "RecurrencePatternID IN (SELECT RecurrencePatternID "
                          "FROM CalendarEvents WHERE RecurrenceState = ? AND IsReminder <> 0 "
                          "AND ")
        + aviso + QStringLiteral(" <= ?))) AND ") + aviso
        + QStringLiteral(" <= ? ORDER BY StartDateTime, EventID");
}

QList<CalendarEvent> providerMySQL::RetrieveDayEvents(const QDate &day)
{
    if (!m_abierto)
        return {};
    QVariantList valores;
    const QString sql = MakeRetrieveDayEventsSQL(day, valores);
    db::Recordset rs = m_conexion.AbrirRecordset(sql, valores);
    return SQLDataHelper::EventosDesdeRS(rs, false);
}

CalendarWindowData providerMySQL::RetrieveWindow(const QDate &firstDay, const QDate &lastDay)
{
    if (!m_abierto || !firstDay.isValid() || !lastDay.isValid() || lastDay < firstDay)
        return CalendarWindowData();
    // The same three range queries as the program's own storage, over every
    // agenda.
    const SQLDataHelper sinFiltro;
    return sinFiltro.LeeVentana(
        firstDay, lastDay, [this](const QString &sql, const QVariantList &valores) {
            return m_conexion.AbrirRecordset(sql, valores);
        });
}

std::optional<CalendarEvent> providerMySQL::ReadEvent(int eventId)
{
    if (!m_abierto)
        return std::nullopt;
    const db::Recordset rs = m_conexion.AbrirRecordset(
        QStringLiteral("SELECT * FROM CalendarEvents WHERE EventID = ?"), { eventId });
    return SQLDataHelper::CreateEventFromRS(rs, false);
}

bool providerMySQL::leeExcepciones(CalendarRecurrencePattern &patron)
{
    db::Recordset rs = m_conexion.AbrirRecordset(
        QStringLiteral("SELECT * FROM CalendarEvents WHERE RecurrenceState = ? "
                       "AND RecurrencePatternID = ? ORDER BY EventID"),
        { int(EventRecurrence::Exception), patron.RecurrencePatternID });
    if (!rs.Abierto())
        return false;
    patron.Exceptions += SQLDataHelper::EventosDesdeRS(rs, true);
    return true;
}

std::optional<CalendarRecurrencePattern> providerMySQL::ReadRPattern(int patternId)
{
    if (!m_abierto)
        return std::nullopt;
    const db::Recordset rs = m_conexion.AbrirRecordset(
        QStringLiteral("SELECT * FROM CalendarRecurrencePatterns WHERE RecurrencePatternID = ?"),
        { patternId });
    std::optional<CalendarRecurrencePattern> p = SQLDataHelper::PatronDesdeFila(rs);
    if (!p || !leeExcepciones(*p))
        return std::nullopt;
    return p;
}

bool providerMySQL::CreateEvent(const CalendarEvent &event, int &newEventId)
{
    if (!m_abierto)
        return false;
    QVariantList valores;
    const QString sql = MakeCreateEventSQL(event, valores);
    QVariant id;
    if (!m_conexion.Ejecutar(sql, valores, &id) || !id.isValid())
        return false;
    newEventId = id.toInt();
    return true;
}

bool providerMySQL::UpdateEvent(const CalendarEvent &event)
{
    if (!m_abierto)
        return false;
    QVariantList valores;
    const QString sql = MakeUpdateEventSQL(event, valores);
    return m_conexion.Ejecutar(sql, valores);
}

bool providerMySQL::DeleteEvent(const CalendarEvent &event)
{
    if (!m_abierto)
        return false;
    return m_conexion.Ejecutar(
        QStringLiteral("DELETE FROM CalendarEvents WHERE EventID = ?"), { event.EventID });
}

bool providerMySQL::CreateRPattern(const CalendarRecurrencePattern &pattern, int &newPatternId)
{
    if (!m_abierto)
        return false;
    QVariantList valores;
    const QString sql = MakeCreatePatternSQL(pattern, valores);
    QVariant id;
    if (!m_conexion.Ejecutar(sql, valores, &id) || !id.isValid())
        return false;
    newPatternId = id.toInt();
    return true;
}

bool providerMySQL::UpdateRPattern(const CalendarRecurrencePattern &pattern)
{
    if (!m_abierto)
        return false;
    QVariantList valores;
    const QString sql = MakeUpdatePatternSQL(pattern, valores);
    return m_conexion.Ejecutar(sql, valores);
}

bool providerMySQL::DeleteRPattern(const CalendarRecurrencePattern &pattern)
{
    if (!m_abierto)
        return false;
    return m_conexion.Ejecutar(
        QStringLiteral("DELETE FROM CalendarRecurrencePatterns WHERE RecurrencePatternID = ?"),
        { pattern.RecurrencePatternID });
}

QList<CalendarEvent> providerMySQL::GetUpcomingEvents(const QDateTime &from, int periodMinutes)
{
    if (!m_abierto)
        return {};
    QVariantList valores;
    const QString sql = MakeGetUpcomingEventsSQL(from, periodMinutes, valores);
    db::Recordset rs = m_conexion.AbrirRecordset(sql, valores);
    return SQLDataHelper::EventosDesdeRS(rs, false);
}

} // namespace tarvisol::calendar
