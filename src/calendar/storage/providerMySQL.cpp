/*
 * Keeps the calendar's events and recurrence patterns in a MySQL database. OpenDB connects and
 * checks the tables, which may leave the store read-only. A write asks puedeEscribir first, then
 * runs through escribe, in a transaction of its own or in the group opened by BeginChanges.
 * Failures pass through anota, which keeps the first reason, and terminaCambio tells it after the
 * transaction. Reads are guarded by puedeLeer and closed by lecturaCorrecta. m_callado holds back
 * calls to a silent server, and m_incierto keeps a retry from adding rows twice.
 */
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
// actualizaTablas walks this list for the engine check as well as for the columns, so a table
// missing here would get neither.
const ColumnasLargas TextosLargos[] = {
    { "CalendarEvents",
        { QStringLiteral("Body"), QStringLiteral("CustomPropertiesXMLData"),
            QStringLiteral("CustomIconsIDs") } },
    { "CalendarRecurrencePatterns", { QStringLiteral("CustomPropertiesXMLData") } },
};

} // namespace

providerMySQL::providerMySQL()
{
    // What the connection goes without, or could not do, is the
    // administrator's: the user's work goes on.
    m_conexion.setRegistro(
        [](const QString &texto) { ModGlobal::AnotaLog(QStringLiteral("providerMySQL"), texto); });
}

providerMySQL::~providerMySQL()
{
    CloseDB();
}

db::ConexionMySQL::Parametros providerMySQL::LeeConexion(const QString &conexion)
{
    db::ConexionMySQL::Parametros p;
    p.Servidor = ValorDeConexion(conexion, { QStringLiteral("Server"), QStringLiteral("Host") });
    // A missing or non-numeric port becomes 0.
    p.Puerto = ValorDeConexion(conexion, { QStringLiteral("Port") }).toInt();
    p.BaseDeDatos = ValorDeConexion(conexion, { QStringLiteral("Database"), QStringLiteral("DB") });
    // The DSN serves as the database name only when neither "Database" nor "DB" gives one: the
    // dialog's default "DSN=Calendar_MySQL" opens the database Calendar_MySQL.
    if (p.BaseDeDatos.isEmpty())
        p.BaseDeDatos = ValorDeConexion(conexion, { QStringLiteral("DSN") });
    p.Usuario = ValorDeConexion(conexion, { QStringLiteral("Uid"), QStringLiteral("User") });
    p.Socket = ValorDeConexion(conexion, { QStringLiteral("Socket") });
    // The password is taken from the environment alone; a password item in the text is not read.
    p.Clave = qEnvironmentVariable(VariableClave);
    p.EsperaSegundos = EsperaDeConexion(conexion);
    return p;
}

bool providerMySQL::OpenDB(const QString &conexion)
{
    // Opening again starts afresh: the read-only state and its texts belong to the connection
    // before.
    CloseDB();
    QString motivo;
    // Only the length is tested, so that mid has a full prefix to cut: "Provider=MAPI;" has 14
    // characters and is refused here.
    if (conexion.size() < LargoPrefijoMySQL)
        motivo = QStringLiteral("texto de conexión no válido");
    else if (!m_conexion.Abrir(LeeConexion(conexion.mid(LargoPrefijoMySQL))))
        motivo = m_conexion.UltimoError();
    if (!motivo.isEmpty()) {
        // Apart from the reason, as the other stores tell it.
        tarvisol::MsgBox(QStringLiteral("Cannot open SQL Server DB: ") + motivo, vb::vbOKOnly);
        return false;
    }
    m_abierto = true;
    actualizaTablas();
    // A read-only calendar still counts as opened: the user is warned and the result is true.
    if (m_soloLectura)
        tarvisol::MsgBox(m_avisoSoloLectura, vb::vbOKOnly | vb::vbExclamation);
    return true;
}

void providerMySQL::actualizaTablas()
{
    QStringList sinTransacciones;
    QStringList sinLeer; // tables whose engine could not be read
    QString errorDeLectura;
    for (const ColumnasLargas &t : TextosLargos) {
        const QString tabla = QString::fromLatin1(t.tabla);
        // The left join keeps the row of a table whose engine is not listed in ENGINES; it then
        // counts as one without transactions rather than as a missing table.
        const db::Recordset motor = m_conexion.AbrirRecordset(
            QStringLiteral("SELECT T.ENGINE, E.TRANSACTIONS FROM information_schema.TABLES T "
                           "LEFT JOIN information_schema.ENGINES E ON E.ENGINE = T.ENGINE "
                           "WHERE T.TABLE_SCHEMA = DATABASE() AND T.TABLE_NAME = ?"),
            { tabla });
        if (!motor.Abierto()) {
            // Not known to keep a group of changes whole: no change is
            // written to it.
            errorDeLectura = m_conexion.UltimoError();
            ModGlobal::AnotaLog(QStringLiteral("providerMySQL.OpenDB"),
                QStringLiteral("No se pudo leer el motor de la tabla %1 del calendario MySQL: %2")
                    .arg(tabla, errorDeLectura));
            sinLeer << tabla;
            continue;
        }
        if (motor.Eof())
            continue; // no such table: its reads will say so
        QStringList cambios;
        // Only an engine with transactions keeps a group of changes whole or
        // not at all: a series, a deletion of one.
        const bool transaccional
            = motor.Texto(1).compare(QLatin1String("YES"), Qt::CaseInsensitive) == 0;
        // Anything but "YES" leads here: a MyISAM table, listed with "NO", is asked to become
        // InnoDB.
        if (!transaccional)
            cambios << QStringLiteral("ENGINE = InnoDB");
        // Only the two short types are asked for, so a column that is already MEDIUMTEXT or
        // LONGTEXT is not touched, let alone made smaller.
        db::Recordset cortas = m_conexion.AbrirRecordset(
            QStringLiteral("SELECT COLUMN_NAME FROM information_schema.COLUMNS "
                           "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = ? "
                           "AND DATA_TYPE IN ('tinytext', 'text')"),
            { tabla });
        // Unread, the short columns stay as they are; a text too long for
        // one is refused when it is saved.
        if (!cortas.Abierto())
            ModGlobal::AnotaLog(QStringLiteral("providerMySQL.OpenDB"),
                QStringLiteral("No se pudieron leer las columnas de texto de la tabla %1 del "
                               "calendario MySQL: %2")
                    .arg(tabla, m_conexion.UltimoError()));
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
        // Everything a table needs goes in one statement, which is accepted or refused as a whole,
        // for instance "ALTER TABLE CalendarEvents ENGINE = InnoDB, MODIFY Body MEDIUMTEXT".
        const QString cambio = cambios.join(QStringLiteral(", "));
        if (!m_conexion.Ejecutar(
                QStringLiteral("ALTER TABLE ") + tabla + QLatin1Char(' ') + cambio)) {
            ModGlobal::AnotaLog(QStringLiteral("providerMySQL.OpenDB"),
                QStringLiteral("No se pudo poner al día la tabla %1 del calendario MySQL (%2): %3")
                    .arg(tabla, cambio, m_conexion.UltimoError()));
            // A refusal closes the store for writing only when the engine was part of it; short
            // columns alone leave it writable.
            if (!transaccional)
                sinTransacciones << tabla + QStringLiteral(" (") + motor.Texto(0)
                        + QLatin1Char(')');
        }
    }
    if (sinTransacciones.isEmpty() && sinLeer.isEmpty())
        return;
    // One such table is enough to stop all writing, because a series has its rows in both tables.
    m_soloLectura = true;
    // Said when it opens, and again for each change refused.
    QStringList porques, haceres;
    if (!sinTransacciones.isEmpty()) {
        porques << QStringLiteral("sus tablas %1 son de un motor que no guarda un cambio entero "
                                  "o nada, y este usuario no tiene permiso para pasarlas a InnoDB")
                       .arg(sinTransacciones.join(QStringLiteral(", ")));
        haceres << QStringLiteral("Pida al administrador del servidor que ejecute \"ALTER TABLE "
                                  "<tabla> ENGINE = InnoDB\" en cada una (o que dé a este usuario "
                                  "el permiso ALTER en esa base) y vuelva a abrir el calendario.");
    }
    if (!sinLeer.isEmpty()) {
        // The text shows the error of the last table that failed; the log has one entry for each.
        porques << QStringLiteral("no se pudo comprobar que sus tablas %1 guarden un cambio entero "
                                  "o nada (%2)")
                       .arg(sinLeer.join(QStringLiteral(", ")), errorDeLectura);
        haceres << QStringLiteral("Vuelva a abrir el calendario cuando el servidor responda.");
    }
    const QString porque = porques.join(QStringLiteral("; "));
    const QString hacer = haceres.join(QLatin1Char(' '));
    // Two texts with the same causes and remedies: this longer one is shown once on opening, the
    // shorter one below is the reason given for each refused change.
    m_avisoSoloLectura = QStringLiteral("El calendario de la %1 se abre solo para consultar: %2. "
                                        "Una serie guardada allí podría quedar a medias, así "
                                        "que no se guardará ningún cambio. %3")
                             .arg(m_conexion.Destino(), porque, hacer);
    m_motivoSoloLectura = QStringLiteral("El calendario de la %1 está abierto solo para "
                                         "consultar: %2. %3")
                              .arg(m_conexion.Destino(), porque, hacer);
}

void providerMySQL::CloseDB()
{
    m_conexion.Cerrar();
    m_abierto = false;
    m_soloLectura = false;
    m_avisoSoloLectura.clear();
    m_motivoSoloLectura.clear();
    m_enGrupo = false;
}

bool providerMySQL::puedeLeer()
{
    // A store that is not open fails without a message and without setting a reason.
    if (!m_abierto)
        return false;
    if (!m_callado.Callado())
        return true;
    // Told when the server was found silent, earlier in this action.
    m_ultimoError = m_callado.Motivo();
    // Within a group the silence also becomes the group's reason, unless it has one already. It is
    // marked as told, so that terminaCambio does not show a second message for the same silence.
    if (m_enGrupo && m_motivo.isEmpty()) {
        m_motivo = m_ultimoError;
        m_motivoContado = true;
    }
    return false;
}

bool providerMySQL::puedeEscribir(bool evento)
{
    // The old error is cleared first, so that after a refusal m_ultimoError speaks of this call.
    // `evento` only chooses the wording of the message.
    m_ultimoError.clear();
    if (!puedeLeer())
        return false;
    if (!m_soloLectura)
        return true;
    m_ultimoError = m_motivoSoloLectura;
    if (m_enGrupo)
        anota(m_motivoSoloLectura);
    else if (evento)
        AvisaEventoNoGuardado(m_motivoSoloLectura);
    else
        AvisaCambioNoGuardado(m_motivoSoloLectura);
    return false;
}

bool providerMySQL::lecturaCorrecta(bool correcta)
{
    // Each read that reached the server reports its result here, and m_lecturaFallo lets an empty
    // result be told from a failed one.
    m_lecturaFallo = !correcta;
    if (correcta) {
        m_lecturaFallida.clear();
        return true;
    }
    // From here on puedeLeer refuses further calls without reaching the server, so they do not
    // each wait for the full bound.
    if (m_conexion.SinRespuesta())
        m_callado.Calla(m_conexion.UltimoError());
    if (m_enGrupo) {
        // In a group nothing is shown yet, because its transaction is still open; terminaCambio
        // tells it and schedules the release. Outside a group nobody else would, so the other
        // branch does both, and without SueltaAlVolver the store would stay silent.
        anota(m_conexion.UltimoError());
    } else {
        AvisaLecturaFallida(m_conexion.UltimoFallo(), m_lecturaFallida);
        m_callado.SueltaAlVolver();
    }
    return false;
}

bool providerMySQL::anota(const QString &motivo)
{
    // The reason given comes first, then the connection's last error, then a fixed text, so
    // m_motivo cannot be left empty by a failure. The result is false in every case, which lets
    // callers write "|| anota()" or return it directly.
    const QString m = !motivo.isEmpty()       ? motivo
        : !m_conexion.UltimoError().isEmpty() ? m_conexion.UltimoError()
                                              : QStringLiteral("Error desconocido");
    if (m_conexion.SinRespuesta())
        m_callado.Calla(m);
    // The first reason stays: if one step fails because its event was deleted and a later step of
    // the group fails too, the user is told about the deleted event.
    if (m_motivo.isEmpty()) {
        m_motivo = m;
        m_motivoContado = false;
    }
    m_ultimoError = m_motivo;
    return false;
}

bool providerMySQL::empiezaCambio()
{
    // The reason left by the change before must go, since anota would otherwise keep it and the
    // user would be told an old failure.
    m_motivo.clear();
    m_motivoContado = false;
    m_incierto.Empieza();
    return m_conexion.IniciarTransaccion() || anota();
}

bool providerMySQL::terminaCambio(bool ok, bool evento)
{
    bool incierto = false;
    // When the transaction could not be started there is nothing to commit or undo, and the code
    // goes straight to telling the reason.
    if (m_conexion.EnTransaccion()) {
        if (ok) {
            // The commit decides the result from here on: steps that all succeeded still end as a
            // failure when it is not confirmed.
            ok = m_conexion.ConfirmarTransaccion();
            if (!ok) {
                incierto = m_conexion.ResultadoIncierto();
                anota();
            }
        } else {
            m_conexion.DeshacerTransaccion();
        }
    }
    using Final = CambioIncierto::Final;
    // Only a commit with an unknown outcome ends as Incierto. A failed step or a refused commit is
    // NoGuardado, which keeps an earlier uncertain change available to the next retry.
    m_incierto.Termina(ok ? Final::Guardado : incierto ? Final::Incierto : Final::NoGuardado);
    if (!ok) {
        // A failure can arrive without a reason, as with EndChanges(false), and anota then
        // supplies one.
        if (m_motivo.isEmpty())
            anota();
        m_ultimoError = m_motivo;
        // Told only now, with the transaction ended.
        if (!m_motivoContado) {
            if (incierto)
                evento ? AvisaEventoIncierto(m_motivo) : AvisaCambioIncierto(m_motivo);
            else
                evento ? AvisaEventoNoGuardado(m_motivo) : AvisaCambioNoGuardado(m_motivo);
        }
    }
    // Runs after any message, and also on success, where it does nothing unless the server is
    // marked silent.
    m_callado.SueltaAlVolver();
    return ok;
}

// No transaction of the store waits for the user: a change, or a group of
// them, sends its statements one after the other and tells what it could
// not do once its transaction has ended. The server ends a transaction
// left waiting for its next statement (db::ConexionMySQL), and that bound
// rests on this.
bool providerMySQL::escribe(bool evento, const std::function<bool()> &paso)
{
    // Every way of failing records its reason (anota).
    if (m_enGrupo)
        return paso();
    // If the start fails the steps are skipped, but terminaCambio still runs to tell the reason.
    // In a group, by contrast, the step's result goes back to the caller, who decides in
    // EndChanges.
    const bool ok = empiezaCambio() && paso();
    return terminaCambio(ok, evento);
}

CambioIncierto::Existe providerMySQL::existe()
{
    // The three answers must stay apart: no value when the query failed, false when it found no
    // row, true when it found one. Taking a failed query for "no row" would make the retry insert
    // the row again.
    return [this](CambioIncierto::Tabla tabla, int id) -> std::optional<bool> {
        const db::Recordset rs = m_conexion.AbrirRecordset(tabla == CambioIncierto::Tabla::Eventos
                ? QStringLiteral("SELECT EventID FROM CalendarEvents WHERE EventID = ?")
                : QStringLiteral("SELECT RecurrencePatternID FROM CalendarRecurrencePatterns "
                                 "WHERE RecurrencePatternID = ?"),
            { id });
        if (!rs.Abierto())
            return std::nullopt;
        return !rs.Eof();
    };
}

bool providerMySQL::buscaIncierta(
    CambioIncierto::Tabla tabla, const QVariantList &valores, std::optional<int> &hecho)
{
    // A true result with `hecho` empty means the row still has to be inserted; false means it must
    // not be, because the fate of the earlier one could not be read.
    return m_incierto.Busca(tabla, valores, existe(), hecho) || anota();
}

bool providerMySQL::BeginChanges()
{
    // Groups do not nest: a second BeginChanges is refused and leaves the first one running.
    if (m_enGrupo || !puedeEscribir(false))
        return false;
    // The failed start is ended and told here, with m_enGrupo still false, so a later EndChanges
    // has no group to end and merely hands back its argument.
    if (!empiezaCambio())
        return terminaCambio(false, false);
    m_enGrupo = true;
    return true;
}

bool providerMySQL::EndChanges(bool keep)
{
    if (!m_enGrupo)
        return keep;
    // From here a write opens a transaction of its own again. The result can be false although
    // `keep` was true, when the commit fails.
    m_enGrupo = false;
    return terminaCambio(keep, false);
}

bool providerMySQL::ClaimSingleEvent(int eventId)
{
    if (!puedeEscribir(false))
        return false;
    return escribe(false, [&] {
        bool hecho = false;
        if (!m_incierto.BuscaReclamo(eventId, existe(), hecho))
            return anota();
        if (hecho) {
            // The earlier change already made this event a master, so the statement below would
            // find no single event to claim. The claim is noted again so that it is still known if
            // this commit also goes unanswered.
            m_incierto.AnotaReclamo(eventId);
            return true;
        }
        QVariantList valores;
        const QString sql = SQLDataHelper::MakeClaimSingleEventSQL(eventId, valores);
        int filas = 0;
        if (!m_conexion.Ejecutar(sql, valores, nullptr, &filas))
            return anota();
        // The statement matches the event only while it is single. With no row matched, the query
        // below tells an event that was deleted from one that is already a series.
        if (filas == 1) {
            m_incierto.AnotaReclamo(eventId);
            return true;
        }
        const db::Recordset rs = m_conexion.AbrirRecordset(
            QStringLiteral("SELECT EventID FROM CalendarEvents WHERE EventID = ?"), { eventId });
        if (!rs.Abierto())
            return anota();
        return anota(rs.Eof() ? MotivoEventoBorrado() : MotivoYaEsSerie());
    });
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
    // These four must follow the order of the column names added above, as each value is bound to
    // its mark by position alone.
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
    // The extra columns come in another order than in MakeCreateEventSQL, and the values below
    // follow this one. EventID goes last, for the mark in the WHERE clause.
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
    // The id is added after the pattern's values because its mark is the last one in the
    // statement.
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
    // The product is made in 64 bits, so a long period in minutes does not overflow an int.
    const QDateTime hasta = desde.addSecs(qint64(minutos) * 60);
    // In the order of the marks: the two states of the IN list, the master, the exception, then
    // the limit for the exception and the limit for the row itself. From 09:00 with 60 minutes the
    // limit is 10:00, so an event at 10:10 with a 15-minute reminder, due at 09:55, is returned.
    // There is no lower limit: reminders already past are returned too.
    valores = { int(EventRecurrence::NotRecurring), int(EventRecurrence::Master),
        int(EventRecurrence::Master), int(EventRecurrence::Exception), hasta, hasta };
    // A master without a reminder of its own is also returned when an exception of its series has
    // one that is due, since exceptions are not listed by themselves.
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
    if (!puedeLeer())
        return {};
    QVariantList valores;
    const QString sql = MakeRetrieveDayEventsSQL(day, valores);
    db::Recordset rs = m_conexion.AbrirRecordset(sql, valores);
    // The caller gets an empty list both for a day without events and for a failed read; the
    // failure has been recorded or told by lecturaCorrecta.
    if (!lecturaCorrecta(rs.Abierto()))
        return {};
    return SQLDataHelper::EventosDesdeRS(rs, false);
}

CalendarWindowData providerMySQL::RetrieveWindow(const QDate &firstDay, const QDate &lastDay)
{
    // An invalid or reversed range gives an empty window with no message and no query.
    if (!firstDay.isValid() || !lastDay.isValid() || lastDay < firstDay || !puedeLeer())
        return CalendarWindowData();
    // The same three range queries as the program's own storage, over every
    // agenda.
    const SQLDataHelper sinFiltro;
    bool correcta = true;
    CalendarWindowData ventana = sinFiltro.LeeVentana(
        firstDay, lastDay, [&](const QString &sql, const QVariantList &valores) {
            // After one query fails the others are not sent, as each could wait for the server
            // again.
            if (!correcta)
                return db::Recordset();
            db::Recordset rs = m_conexion.AbrirRecordset(sql, valores);
            correcta = rs.Abierto();
            return rs;
        });
    // One verdict covers all the queries, so a window with some of its parts missing is discarded
    // and not shown as if it were complete.
    if (!lecturaCorrecta(correcta))
        return CalendarWindowData();
    return ventana;
}

std::optional<CalendarEvent> providerMySQL::ReadEvent(int eventId)
{
    if (!puedeLeer())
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
    // Nothing is told here: ReadRPattern passes the failure to lecturaCorrecta, so the pattern and
    // its exceptions give a single message.
    if (!rs.Abierto())
        return false;
    patron.Exceptions += SQLDataHelper::EventosDesdeRS(rs, true);
    return true;
}

std::optional<CalendarRecurrencePattern> providerMySQL::ReadRPattern(int patternId)
{
    if (!puedeLeer())
        return std::nullopt;
    const db::Recordset rs = m_conexion.AbrirRecordset(
        QStringLiteral("SELECT * FROM CalendarRecurrencePatterns WHERE RecurrencePatternID = ?"),
        { patternId });
    std::optional<CalendarRecurrencePattern> p;
    bool correcta = rs.Abierto();
    if (correcta) {
        p = SQLDataHelper::PatronDesdeFila(rs);
        // A pattern that does not exist is a correct read that returns nothing. If the pattern is
        // found but its exceptions cannot be read, the whole result is dropped, so that a series
        // is not handed over without its changed days.
        correcta = !p || leeExcepciones(*p);
    }
    if (!lecturaCorrecta(correcta))
        return std::nullopt;
    return p;
}

bool providerMySQL::CreateEvent(const CalendarEvent &event, int &newEventId)
{
    if (!puedeEscribir(true))
        return false;
    // Checked before escribe, so an event that cannot be stored does not open a transaction. In a
    // group the reason is also noted for EndChanges.
    if (const QString motivo = SQLDataHelper::MotivoNoGuardable(event); !motivo.isEmpty()) {
        m_ultimoError = motivo;
        if (m_enGrupo)
            return anota(motivo);
        AvisaEventoNoGuardado(motivo);
        return false;
    }
    return escribe(true, [&] {
        QVariantList valores;
        const QString sql = MakeCreateEventSQL(event, valores);
        std::optional<int> hecho;
        // `valores` has two uses: the parameters of the insertion, and what m_incierto compares to
        // recognise the same row when the user saves again. Any value that differed between two
        // saves of an unchanged event would defeat the match.
        if (!buscaIncierta(CambioIncierto::Tabla::Eventos, valores, hecho))
            return false;
        QVariant id = hecho ? QVariant(*hecho) : QVariant();
        if (!hecho && !m_conexion.Ejecutar(sql, valores, &id))
            return anota();
        // Without its number the event could not be noted or given to the caller, so the step
        // fails and its insertion is undone with the transaction.
        if (!id.isValid())
            return anota(QStringLiteral("El servidor no dio el número del evento nuevo."));
        // A row found from the earlier change is noted like a new one, so that it can be found
        // once more if this commit goes unanswered too.
        m_incierto.Anota(CambioIncierto::Tabla::Eventos, valores, id.toInt());
        // Set before the commit, so the number is only good once this method, or EndChanges for a
        // group, has returned true.
        newEventId = id.toInt();
        return true;
    });
}

bool providerMySQL::UpdateEvent(const CalendarEvent &event)
{
    if (!puedeEscribir(true))
        return false;
    if (const QString motivo = SQLDataHelper::MotivoNoGuardable(event); !motivo.isEmpty()) {
        m_ultimoError = motivo;
        if (m_enGrupo)
            return anota(motivo);
        AvisaEventoNoGuardado(motivo);
        return false;
    }
    return escribe(true, [&] {
        QVariantList valores;
        const QString sql = MakeUpdateEventSQL(event, valores);
        int filas = 0;
        if (!m_conexion.Ejecutar(sql, valores, nullptr, &filas))
            return anota();
        // The connection counts the rows found, changed or not.
        return filas == 1 || anota(MotivoEventoBorrado());
    });
}

bool providerMySQL::DeleteEvent(const CalendarEvent &event)
{
    if (!puedeEscribir(false))
        return false;
    return escribe(false, [&] {
        const QString sql = QStringLiteral("DELETE FROM CalendarEvents WHERE EventID = ?");
        // The number of rows is not asked for: deleting an event that is already gone counts as
        // done.
        return m_conexion.Ejecutar(sql, { event.EventID }) || anota();
    });
}

bool providerMySQL::CreateRPattern(const CalendarRecurrencePattern &pattern, int &newPatternId)
{
    if (!puedeEscribir(false))
        return false;
    return escribe(false, [&] {
        QVariantList valores;
        const QString sql = MakeCreatePatternSQL(pattern, valores);
        std::optional<int> hecho;
        // The same order as in CreateEvent: look for the row first, insert it only when it was not
        // found, and note it in both cases.
        if (!buscaIncierta(CambioIncierto::Tabla::Patrones, valores, hecho))
            return false;
        QVariant id = hecho ? QVariant(*hecho) : QVariant();
        if (!hecho && !m_conexion.Ejecutar(sql, valores, &id))
            return anota();
        if (!id.isValid())
            return anota(QStringLiteral("El servidor no dio el número de la serie nueva."));
        m_incierto.Anota(CambioIncierto::Tabla::Patrones, valores, id.toInt());
        // Events refer to their series by this number, so a caller that saves both needs them in
        // one group; otherwise a failure between them would leave a pattern without its events.
        newPatternId = id.toInt();
        return true;
    });
}

bool providerMySQL::UpdateRPattern(const CalendarRecurrencePattern &pattern)
{
    if (!puedeEscribir(false))
        return false;
    return escribe(false, [&] {
        QVariantList valores;
        const QString sql = MakeUpdatePatternSQL(pattern, valores);
        int filas = 0;
        // A failed statement gives the connection's error, while one that ran without finding its
        // row gives the text below.
        if (!m_conexion.Ejecutar(sql, valores, nullptr, &filas))
            return anota();
        return filas == 1
            || anota(QStringLiteral("La serie ya no existe: otro puesto la ha borrado."));
    });
}

bool providerMySQL::DeleteRPattern(const CalendarRecurrencePattern &pattern)
{
    if (!puedeEscribir(false))
        return false;
    return escribe(false, [&] {
        // The statement names only the pattern's row. Events that carry its number need deletions
        // of their own, in the same group if all are to go or stay together.
        return m_conexion.Ejecutar(QStringLiteral("DELETE FROM CalendarRecurrencePatterns "
                                                  "WHERE RecurrencePatternID = ?"),
                   { pattern.RecurrencePatternID })
            || anota();
    });
}

QList<CalendarEvent> providerMySQL::GetUpcomingEvents(const QDateTime &from, int periodMinutes)
{
    if (!puedeLeer())
        return {};
    QVariantList valores;
    const QString sql = MakeGetUpcomingEventsSQL(from, periodMinutes, valores);
    db::Recordset rs = m_conexion.AbrirRecordset(sql, valores);
    // As in RetrieveDayEvents, an empty list may mean that no reminder is due or that the read
    // failed.
    if (!lecturaCorrecta(rs.Abierto()))
        return {};
    return SQLDataHelper::EventosDesdeRS(rs, false);
}

} // namespace tarvisol::calendar
