#include "calendar/storage/providerMySQL.h"
#include "calendar/storage/TextoConexion.h"

#include "calendar/storage/AdicionalKovo.h"
#include "calendar/storage/FallosAgenda.h"
#include "calendar/storage/SQLDataHelper.h"
#include "platform/core/ClsUtilidades.h"
#include "platform/widgets/Avisos.h"
#include "session/ModGlobal.h"

namespace tarvisol::calendar {

namespace {

constexpr int LargoPrefijoMySQL = 16; // "Provider=Custom;"

// The long-text columns of the two tables: an earlier script made them TEXT,
// which holds 65,535 bytes.
struct ColumnasLargas
{
    const char *tabla;
    QStringList columnas;
};
const ColumnasLargas TextosLargos[] = {
    { "CalendarEvents",
        { QStringLiteral("Body"), QStringLiteral("CustomPropertiesXMLData"),
            QStringLiteral("CustomIconsIDs") } },
    { "CalendarRecurrencePatterns", { QStringLiteral("CustomPropertiesXMLData") } },
};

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
    actualizaTablas();
    return true;
}

void providerMySQL::actualizaTablas()
{
    for (const ColumnasLargas &t : TextosLargos) {
        const QString tabla = QString::fromLatin1(t.tabla);
        const db::Recordset motor = m_conexion.AbrirRecordset(
            QStringLiteral("SELECT ENGINE FROM information_schema.TABLES "
                           "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = ?"),
            { tabla });
        if (motor.Eof())
            continue; // no such table: its reads will say so
        QStringList cambios;
        // Only InnoDB keeps a group of changes whole or not at all.
        if (motor.Texto(0).compare(QLatin1String("InnoDB"), Qt::CaseInsensitive) != 0)
            cambios << QStringLiteral("ENGINE = InnoDB");
        db::Recordset cortas = m_conexion.AbrirRecordset(
            QStringLiteral("SELECT COLUMN_NAME FROM information_schema.COLUMNS "
                           "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = ? "
                           "AND DATA_TYPE IN ('tinytext', 'text')"),
            { tabla });
        QStringList halladas;
        for (; !cortas.Eof(); cortas.MoveNext())
            halladas << cortas.Texto(0);
        // The names written are the code's own, never the server's.
        for (const QString &c : t.columnas) {
            if (halladas.contains(c, Qt::CaseInsensitive))
                cambios << QStringLiteral("MODIFY ") + c + QStringLiteral(" MEDIUMTEXT");
        }
        if (cambios.isEmpty())
            continue;
        const QString cambio = cambios.join(QStringLiteral(", "));
        if (!m_conexion.Ejecutar(
                QStringLiteral("ALTER TABLE ") + tabla + QLatin1Char(' ') + cambio)) {
            ModGlobal::AnotaLog(QStringLiteral("providerMySQL.OpenDB"),
                QStringLiteral("No se pudo poner al día la tabla %1 del calendario MySQL (%2): %3")
                    .arg(tabla, cambio, m_conexion.UltimoError()));
        }
    }
}

void providerMySQL::CloseDB()
{
    m_conexion.Cerrar();
    m_abierto = false;
    m_enGrupo = false;
}

bool providerMySQL::lecturaCorrecta(bool correcta)
{
    if (correcta) {
        m_lecturaFallida.clear();
        return true;
    }
    if (m_enGrupo) {
        if (m_motivoGrupo.isEmpty())
            m_motivoGrupo = m_conexion.UltimoError();
    } else {
        AvisaLecturaFallida(m_conexion.UltimoFallo(), m_lecturaFallida);
    }
    return false;
}

bool providerMySQL::falla(const QString &motivo, bool evento)
{
    m_ultimoError = !motivo.isEmpty()         ? motivo
        : !m_conexion.UltimoError().isEmpty() ? m_conexion.UltimoError()
                                              : QStringLiteral("Error desconocido");
    if (m_enGrupo) {
        if (m_motivoGrupo.isEmpty())
            m_motivoGrupo = m_ultimoError;
    } else if (evento) {
        AvisaEventoNoGuardado(m_ultimoError);
    } else {
        AvisaCambioNoGuardado(m_ultimoError);
    }
    return false;
}

bool providerMySQL::BeginChanges()
{
    if (!m_abierto || m_enGrupo)
        return false;
    m_ultimoError.clear();
    m_motivoGrupo.clear();
    if (!m_conexion.IniciarTransaccion())
        return falla();
    m_enGrupo = true;
    return true;
}

bool providerMySQL::EndChanges(bool keep)
{
    if (!m_enGrupo)
        return keep;
    m_enGrupo = false;
    bool ok = keep;
    if (keep) {
        ok = m_conexion.ConfirmarTransaccion();
        if (!ok && m_motivoGrupo.isEmpty())
            m_motivoGrupo = m_conexion.UltimoError();
    }
    if (!ok) {
        m_conexion.DeshacerTransaccion();
        // Told only now, with the transaction ended and nothing kept.
        falla(m_motivoGrupo);
    }
    return ok;
}

bool providerMySQL::ClaimSingleEvent(int eventId)
{
    if (!m_abierto)
        return false;
    m_ultimoError.clear();
    QVariantList valores;
    const QString sql = SQLDataHelper::MakeClaimSingleEventSQL(eventId, valores);
    int filas = 0;
    if (!m_conexion.Ejecutar(sql, valores, nullptr, &filas))
        return falla();
    if (filas == 1)
        return true;
    const db::Recordset rs = m_conexion.AbrirRecordset(
        QStringLiteral("SELECT EventID FROM CalendarEvents WHERE EventID = ?"), { eventId });
    if (!rs.Abierto())
        return falla();
    return falla(rs.Eof() ? MotivoEventoBorrado() : MotivoYaEsSerie());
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
    if (!lecturaCorrecta(rs.Abierto()))
        return {};
    return SQLDataHelper::EventosDesdeRS(rs, false);
}

CalendarWindowData providerMySQL::RetrieveWindow(const QDate &firstDay, const QDate &lastDay)
{
    if (!m_abierto || !firstDay.isValid() || !lastDay.isValid() || lastDay < firstDay)
        return CalendarWindowData();
    // The same three range queries as the program's own storage, over every
    // agenda.
    const SQLDataHelper sinFiltro;
    bool correcta = true;
    CalendarWindowData ventana = sinFiltro.LeeVentana(
        firstDay, lastDay, [&](const QString &sql, const QVariantList &valores) {
            if (!correcta)
                return db::Recordset();
            db::Recordset rs = m_conexion.AbrirRecordset(sql, valores);
            correcta = rs.Abierto();
            return rs;
        });
    if (!lecturaCorrecta(correcta))
        return CalendarWindowData();
    return ventana;
}

std::optional<CalendarEvent> providerMySQL::ReadEvent(int eventId)
{
    if (!m_abierto)
        return std::nullopt;
    const db::Recordset rs = m_conexion.AbrirRecordset(
        QStringLiteral("SELECT * FROM CalendarEvents WHERE EventID = ?"), { eventId });
    if (!lecturaCorrecta(rs.Abierto()))
        return std::nullopt;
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
    std::optional<CalendarRecurrencePattern> p;
    bool correcta = rs.Abierto();
    if (correcta) {
        p = SQLDataHelper::PatronDesdeFila(rs);
        correcta = !p || leeExcepciones(*p);
    }
    if (!lecturaCorrecta(correcta))
        return std::nullopt;
    return p;
}

bool providerMySQL::CreateEvent(const CalendarEvent &event, int &newEventId)
{
    if (!m_abierto)
        return false;
    m_ultimoError.clear();
    if (const QString motivo = SQLDataHelper::MotivoNoGuardable(event); !motivo.isEmpty())
        return falla(motivo, true);
    QVariantList valores;
    const QString sql = MakeCreateEventSQL(event, valores);
    QVariant id;
    if (!m_conexion.Ejecutar(sql, valores, &id))
        return falla(QString(), true);
    if (!id.isValid())
        return falla(QStringLiteral("El servidor no dio el número del evento nuevo."), true);
    newEventId = id.toInt();
    return true;
}

bool providerMySQL::UpdateEvent(const CalendarEvent &event)
{
    if (!m_abierto)
        return false;
    m_ultimoError.clear();
    if (const QString motivo = SQLDataHelper::MotivoNoGuardable(event); !motivo.isEmpty())
        return falla(motivo, true);
    QVariantList valores;
    const QString sql = MakeUpdateEventSQL(event, valores);
    int filas = 0;
    if (!m_conexion.Ejecutar(sql, valores, nullptr, &filas))
        return falla(QString(), true);
    // The connection counts the rows found, changed or not.
    if (filas != 1)
        return falla(MotivoEventoBorrado(), true);
    return true;
}

bool providerMySQL::DeleteEvent(const CalendarEvent &event)
{
    if (!m_abierto)
        return false;
    m_ultimoError.clear();
    if (!m_conexion.Ejecutar(
            QStringLiteral("DELETE FROM CalendarEvents WHERE EventID = ?"), { event.EventID }))
        return falla();
    return true;
}

bool providerMySQL::CreateRPattern(const CalendarRecurrencePattern &pattern, int &newPatternId)
{
    if (!m_abierto)
        return false;
    m_ultimoError.clear();
    QVariantList valores;
    const QString sql = MakeCreatePatternSQL(pattern, valores);
    QVariant id;
    if (!m_conexion.Ejecutar(sql, valores, &id))
        return falla();
    if (!id.isValid())
        return falla(QStringLiteral("El servidor no dio el número de la serie nueva."));
    newPatternId = id.toInt();
    return true;
}

bool providerMySQL::UpdateRPattern(const CalendarRecurrencePattern &pattern)
{
    if (!m_abierto)
        return false;
    m_ultimoError.clear();
    QVariantList valores;
    const QString sql = MakeUpdatePatternSQL(pattern, valores);
    int filas = 0;
    if (!m_conexion.Ejecutar(sql, valores, nullptr, &filas))
        return falla();
    if (filas != 1)
        return falla(QStringLiteral("La serie ya no existe: otro puesto la ha borrado."));
    return true;
}

bool providerMySQL::DeleteRPattern(const CalendarRecurrencePattern &pattern)
{
    if (!m_abierto)
        return false;
    m_ultimoError.clear();
    if (!m_conexion.Ejecutar(
            QStringLiteral("DELETE FROM CalendarRecurrencePatterns WHERE RecurrencePatternID = ?"),
            { pattern.RecurrencePatternID }))
        return falla();
    return true;
}

QList<CalendarEvent> providerMySQL::GetUpcomingEvents(const QDateTime &from, int periodMinutes)
{
    if (!m_abierto)
        return {};
    QVariantList valores;
    const QString sql = MakeGetUpcomingEventsSQL(from, periodMinutes, valores);
    db::Recordset rs = m_conexion.AbrirRecordset(sql, valores);
    if (!lecturaCorrecta(rs.Abierto()))
        return {};
    return SQLDataHelper::EventosDesdeRS(rs, false);
}

} // namespace tarvisol::calendar
