#include "calendar/storage/providerMySQL.h"

#include "calendar/storage/AdicionalKovo.h"
#include "calendar/storage/SQLDataHelper.h"
#include "platform/core/ClsUtilidades.h"
#include "platform/widgets/Avisos.h"

namespace tarvisol::calendar {

namespace {

constexpr int LargoPrefijo = 16; // "Provider=Custom;"

QVariant fecha(const QDateTime &d)
{
    return d.isValid() ? QVariant(d) : QVariant(QMetaType::fromType<QDateTime>());
}

QVariant fecha(const QDate &d)
{
    return fecha(d.isValid() ? QDateTime(d, QTime(0, 0)) : QDateTime());
}

// The occurrences' time of day on the pattern's first date.
QDateTime horaDelPatron(const CalendarRecurrencePattern &p)
{
    const QDate dia = p.PatternStartDate.isValid() ? p.PatternStartDate : QDate(1899, 12, 30);
    return QDateTime(dia, p.EventStartTime.isValid() ? p.EventStartTime : QTime(0, 0));
}

bool conPatron(const CalendarEvent &e)
{
    return e.RecurrenceState == EventRecurrence::Master
        || e.RecurrenceState == EventRecurrence::Exception;
}

// The columns an event writes and their values, the links apart.
const QStringList &columnasEvento()
{
    static const QStringList c { QStringLiteral("Subject"), QStringLiteral("Location"),
        QStringLiteral("Body"), QStringLiteral("IsMeeting"), QStringLiteral("IsPrivate"),
        QStringLiteral("LabelID"), QStringLiteral("BusyStatus"), QStringLiteral("ImportanceLevel"),
        QStringLiteral("StartDateTime"), QStringLiteral("EndDateTime"),
        QStringLiteral("IsAllDayEvent"), QStringLiteral("IsReminder"),
        QStringLiteral("ReminderMinutesBeforeStart"), QStringLiteral("RemainderSoundFile"),
        QStringLiteral("RecurrenceState"), QStringLiteral("RecurrencePatternID"),
        QStringLiteral("RExceptionStartTimeOrig"), QStringLiteral("RExceptionEndTimeOrig"),
        QStringLiteral("ISRecurrenceExceptionDeleted"), QStringLiteral("CustomPropertiesXMLData"),
        QStringLiteral("CustomIconsIDs"), QStringLiteral("ScheduleID") };
    return c;
}

QVariantList valoresEvento(const CalendarEvent &e)
{
    return { e.Subject, e.Location, e.Body, e.IsMeeting ? 1 : 0, e.IsPrivate ? 1 : 0, e.LabelID,
        e.BusyStatus, e.ImportanceLevel, fecha(e.StartDateTime), fecha(e.EndDateTime),
        e.IsAllDayEvent ? 1 : 0, e.IsReminder ? 1 : 0, e.ReminderMinutesBeforeStart,
        e.RemainderSoundFile, int(e.RecurrenceState), conPatron(e) ? e.RecurrencePatternID : 0,
        fecha(e.RExceptionStartTimeOrig), fecha(e.RExceptionEndTimeOrig),
        e.ISRecurrenceExceptionDeleted ? 1 : 0, e.CustomProperties.saveToText(),
        e.CustomIcons.saveToText(), e.ScheduleID };
}

const QStringList &columnasPatron()
{
    static const QStringList c { QStringLiteral("MasterEventID"),
        QStringLiteral("EventStartTime"), QStringLiteral("EventDuration"),
        QStringLiteral("PatternStartDate"), QStringLiteral("PatternEndMethod"),
        QStringLiteral("PatternEndDate"), QStringLiteral("PatternEndAfterOccurrences"),
        QStringLiteral("OptionsData1"), QStringLiteral("OptionsData2"),
        QStringLiteral("OptionsData3"), QStringLiteral("OptionsData4"),
        QStringLiteral("CustomPropertiesXMLData") };
    return c;
}

QVariantList valoresPatron(const CalendarRecurrencePattern &p)
{
    const auto o = p.Options.toOptionsData();
    return { p.MasterEventID, fecha(horaDelPatron(p)), p.EventDuration, fecha(p.PatternStartDate),
        p.PatternEndMethod, fecha(p.PatternEndDate), p.PatternEndAfterOccurrences, o[0], o[1],
        o[2], o[3], p.CustomProperties.saveToText() };
}

QString marcas(int n)
{
    QStringList m;
    for (int i = 0; i < n; ++i)
        m << QStringLiteral("?");
    return m.join(QStringLiteral(", "));
}

QString asignaciones(const QStringList &columnas)
{
    QStringList a;
    for (const QString &c : columnas)
        a << c + QStringLiteral(" = ?");
    return a.join(QStringLiteral(", "));
}

QString valorItem(const QString &conexion, const QStringList &claves)
{
    for (const QString &item : conexion.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const int igual = item.indexOf(QLatin1Char('='));
        if (igual <= 0)
            continue;
        const QString clave = item.left(igual).trimmed();
        for (const QString &c : claves)
            if (clave.compare(c, Qt::CaseInsensitive) == 0)
                return item.mid(igual + 1).trimmed();
    }
    return QString();
}

} // namespace

providerMySQL::providerMySQL() = default;

providerMySQL::~providerMySQL()
{
    CloseDB();
}

db::ConexionMySQL::Parametros providerMySQL::LeeConexion(const QString &conexion)
{
    db::ConexionMySQL::Parametros p;
    p.Servidor = valorItem(conexion, { QStringLiteral("Server"), QStringLiteral("Host") });
    p.Puerto = valorItem(conexion, { QStringLiteral("Port") }).toInt();
    p.BaseDeDatos = valorItem(conexion, { QStringLiteral("Database"), QStringLiteral("DB") });
    if (p.BaseDeDatos.isEmpty())
        p.BaseDeDatos = valorItem(conexion, { QStringLiteral("DSN") });
    p.Usuario = valorItem(conexion, { QStringLiteral("Uid"), QStringLiteral("User") });
    p.Socket = valorItem(conexion, { QStringLiteral("Socket") });
    p.Clave = qEnvironmentVariable(VariableClave);
    return p;
}

bool providerMySQL::OpenDB(const QString &conexion)
{
    CloseDB();
    QString motivo;
    if (conexion.size() < LargoPrefijo)
        motivo = QStringLiteral("texto de conexión no válido");
    else if (!m_conexion.Abrir(LeeConexion(conexion.mid(LargoPrefijo))))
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
    QStringList columnas = columnasEvento();
    columnas << QStringLiteral("tc") << QStringLiteral("IdComprobante")
             << QStringLiteral("Mantenimiento") << QStringLiteral("Cuenta");
    valores = valoresEvento(evento);
    valores << evento.TC << evento.IdComprobante << evento.Mantenimiento << evento.Cuenta;
    AdicionalKovo::InicializaAdic();
    return QStringLiteral("INSERT INTO CalendarEvents (") + columnas.join(QStringLiteral(", "))
        + QStringLiteral(") VALUES (") + marcas(int(columnas.size())) + QLatin1Char(')');
}

QString providerMySQL::MakeUpdateEventSQL(const CalendarEvent &evento, QVariantList &valores)
{
    QStringList columnas = columnasEvento();
    columnas << QStringLiteral("Mantenimiento") << QStringLiteral("Cuenta")
             << QStringLiteral("tc") << QStringLiteral("idcomprobante");
    valores = valoresEvento(evento);
    valores << ClsUtilidades::FormatoCodigo(evento.Mantenimiento.trimmed(), 25)
            << evento.Cuenta.trimmed() << evento.TC.trimmed() << evento.IdComprobante.trimmed()
            << evento.EventID;
    AdicionalKovo::InicializaAdic();
    return QStringLiteral("UPDATE CalendarEvents SET ") + asignaciones(columnas)
        + QStringLiteral(" WHERE EventID = ?");
}

QString providerMySQL::MakeCreatePatternSQL(
    const CalendarRecurrencePattern &patron, QVariantList &valores)
{
    valores = valoresPatron(patron);
    return QStringLiteral("INSERT INTO CalendarRecurrencePatterns (")
        + columnasPatron().join(QStringLiteral(", ")) + QStringLiteral(") VALUES (")
        + marcas(int(columnasPatron().size())) + QLatin1Char(')');
}

QString providerMySQL::MakeUpdatePatternSQL(
    const CalendarRecurrencePattern &patron, QVariantList &valores)
{
    valores = valoresPatron(patron);
    valores << patron.RecurrencePatternID;
    return QStringLiteral("UPDATE CalendarRecurrencePatterns SET ")
        + asignaciones(columnasPatron()) + QStringLiteral(" WHERE RecurrencePatternID = ?");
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
    QList<CalendarEvent> eventos;
    if (!m_abierto)
        return eventos;
    QVariantList valores;
    const QString sql = MakeRetrieveDayEventsSQL(day, valores);
    db::Recordset rs = m_conexion.AbrirRecordset(sql, valores);
    for (; !rs.Eof(); rs.MoveNext()) {
        if (const auto e = SQLDataHelper::CreateEventFromRS(rs, false))
            eventos.append(*e);
    }
    return eventos;
}

CalendarWindowData providerMySQL::RetrieveWindow(const QDate &firstDay, const QDate &lastDay)
{
    CalendarWindowData ventana;
    if (!m_abierto || !firstDay.isValid() || !lastDay.isValid() || lastDay < firstDay)
        return ventana;
    // The same three range queries as the program's own storage, over every
    // agenda.
    const SQLDataHelper sinFiltro;
    QVariantList valores;
    db::Recordset rs = m_conexion.AbrirRecordset(
        sinFiltro.MakeRetrieveWindowSQL(firstDay, lastDay, valores), valores);
    bool conMaestros = false;
    for (; !rs.Eof(); rs.MoveNext()) {
        if (const auto e = SQLDataHelper::CreateEventFromRS(rs, false)) {
            ventana.Events.append(*e);
            conMaestros = conMaestros || e->RecurrenceState == EventRecurrence::Master;
        }
    }
    if (!conMaestros)
        return ventana;
    rs = m_conexion.AbrirRecordset(
        sinFiltro.MakeWindowPatternsSQL(firstDay, lastDay, valores), valores);
    for (; !rs.Eof(); rs.MoveNext()) {
        if (const auto p = SQLDataHelper::PatronDesdeFila(rs))
            ventana.Patterns.insert(p->RecurrencePatternID, *p);
    }
    rs = m_conexion.AbrirRecordset(
        sinFiltro.MakeWindowExceptionsSQL(firstDay, lastDay, valores), valores);
    for (; !rs.Eof(); rs.MoveNext()) {
        if (const auto e = SQLDataHelper::CreateEventFromRS(rs, true)) {
            auto patron = ventana.Patterns.find(e->RecurrencePatternID);
            if (patron != ventana.Patterns.end())
                patron->Exceptions.append(*e);
        }
    }
    return ventana;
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
    for (; !rs.Eof(); rs.MoveNext()) {
        if (const auto e = SQLDataHelper::CreateEventFromRS(rs, true))
            patron.Exceptions.append(*e);
    }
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
    QList<CalendarEvent> eventos;
    if (!m_abierto)
        return eventos;
    QVariantList valores;
    const QString sql = MakeGetUpcomingEventsSQL(from, periodMinutes, valores);
    db::Recordset rs = m_conexion.AbrirRecordset(sql, valores);
    for (; !rs.Eof(); rs.MoveNext()) {
        if (const auto e = SQLDataHelper::CreateEventFromRS(rs, false))
            eventos.append(*e);
    }
    return eventos;
}

} // namespace tarvisol::calendar
