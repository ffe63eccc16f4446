/*
 * Calendar store that reads and writes events and recurrence patterns through a database session
 * it uses but neither opens nor closes. Queries pass through lee, which bounds the wait for the
 * server and turns new session errors into a failed read. Changes pass through escribe, which runs
 * a step in the open group, in a transaction the caller already has, or in one of its own. A step
 * that fails leaves its first reason in m_motivo, and cuentaCambio tells the user after the
 * store's own transaction has ended. OpenDB must succeed first, and grouped changes go between
 * BeginChanges and EndChanges.
 */
#include "calendar/storage/providerSQLServer.h"

#include "calendar/storage/AdicionalKovo.h"
#include "calendar/storage/FallosAgenda.h"
#include "calendar/storage/TextoConexion.h"
#include "platform/database/ClsBaseDatos.h"
#include "platform/database/DesenlaceGuardado.h"
#include "platform/widgets/Avisos.h"
#include "session/ModGlobal.h"

namespace tarvisol::calendar {

namespace {
constexpr int LargoPrefijoSQLServer = 16; // "Provider=Custom;"
}

// Bounds the wait for the server during one scope and publishes that wait in m_acotada, where
// sinRespuesta finds it. Scopes must not be nested: the inner one would leave m_acotada null while
// the outer one still runs.
struct providerSQLServer::Acotada
{
    explicit Acotada(providerSQLServer &p)
        : proveedor(p)
        , espera(p.sesion(), p.m_espera)
    {
        proveedor.m_acotada = &espera;
    }
    // The pointer is cleared before the member espera is destroyed, so m_acotada does not outlive
    // what it points to.
    ~Acotada() { proveedor.m_acotada = nullptr; }
    providerSQLServer &proveedor;
    db::EsperaAcotada espera;
};

providerSQLServer::providerSQLServer(db::ClsBaseDatos *sesion)
    : m_sesion(sesion)
{
}

providerSQLServer::~providerSQLServer()
{
    CloseDB();
}

// Resolved at each call: a store built with a null session follows whatever ModGlobal::BaseDatos()
// returns at that moment.
db::ClsBaseDatos &providerSQLServer::sesion() const
{
    return m_sesion ? *m_sesion : ModGlobal::BaseDatos();
}

// Cuts by length without comparing the prefix: "Provider=Custom;DSN=x" gives "DSN=x", while texts
// of 15 or 16 characters both give an empty string.
QString providerSQLServer::GetDSN(const QString &conexion)
{
    return conexion.size() < LargoPrefijoSQLServer ? QString() : conexion.mid(LargoPrefijoSQLServer);
}

// Makes no connection: it needs a session that is already connected, and takes from the text the
// longest wait for a call. A text of just the 16 prefix characters is long enough to be accepted.
bool providerSQLServer::OpenDB(const QString &conexion)
{
    // Dropped first, so that a failed reopening leaves the store closed even if it was open
    // before.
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
    m_espera = EsperaDeConexion(GetDSN(conexion));
    m_abierto = true;
    return true;
}

// Closes the store alone; the session stays connected for its other users.
void providerSQLServer::CloseDB()
{
    m_abierto = false;
}

// Meaningful only while an Acotada is alive; outside one it answers false, so code that must tell
// a timeout from another failure has to ask within the scope.
bool providerSQLServer::sinRespuesta() const
{
    return m_acotada && m_acotada->Agotada();
}

// Gate for reads and changes alike. A closed store fails without recording a reason; a silent
// server leaves its reason in m_ultimoError.
bool providerSQLServer::puedeLeer()
{
    if (!m_abierto)
        return false;
    if (!m_callado.Callado())
        return true;
    // Told when the server was found silent, earlier in this action.
    m_ultimoError = m_callado.Motivo();
    // Inside a group the silence becomes the reason of the whole group, marked as already told so
    // that EndChanges does not show it a second time.
    if (m_enGrupo && m_motivo.isEmpty()) {
        m_motivo = m_ultimoError;
        m_motivoContado = true;
    }
    return false;
}

// Judges a read by the growth of the session's error list, since the list is not emptied
// beforehand. With 2 errors before and 3 after, Item(2) is the first new one. `agotada` comes as a
// value because the bounded wait is over by now.
bool providerSQLServer::lecturaCorrecta(int erroresAntes, bool agotada)
{
    db::ClsBaseDatos &s = sesion();
    if (s.Errors().Count() <= erroresAntes) {
        // Forgetting the last cause lets the same failure be told again if it returns after a good
        // read.
        m_lecturaFallida.clear();
        return true;
    }
    db::ErrorConexion error = s.Errors().Item(erroresAntes);
    if (agotada) {
        // The cut connection's words would say it was lost: it was waited
        // for as long as it may.
        error.NativeError = db::NativeError::FalloConexion;
        error.Description = db::TextoEsperaAgotada(s.Destino(), m_espera);
        // From here on puedeLeer refuses further calls, so that one action does not wait the full
        // time again for each query.
        m_callado.Calla(error.Description);
    }
    // No dialog inside a group: its transaction is still open, and a message box would keep its
    // locks until the user answered. The reason waits for EndChanges.
    if (m_enGrupo) {
        if (m_motivo.isEmpty()) {
            m_motivo = error.Description;
            m_motivoContado = false;
        }
        m_ultimoError = m_motivo;
    } else {
        AvisaLecturaFallida(error, m_lecturaFallida);
        m_callado.SueltaAlVolver();
    }
    return false;
}

// Runs `lectura` under one bounded wait, however many queries it makes, and returns whether its
// results may be used.
bool providerSQLServer::lee(const std::function<void()> &lectura)
{
    // Set before the gate, so that a read refused there also counts as failed and its empty result
    // is not taken for an empty calendar.
    m_lecturaFallo = true;
    if (!puedeLeer())
        return false;
    const int antes = sesion().Errors().Count();
    bool agotada = false;
    {
        Acotada acotada(*this);
        lectura();
        // Taken inside the scope, because the wait object is gone when lecturaCorrecta shows its
        // dialog.
        agotada = acotada.espera.Agotada();
    }
    m_lecturaFallo = !lecturaCorrecta(antes, agotada);
    return !m_lecturaFallo;
}

QList<CalendarEvent> providerSQLServer::RetrieveDayEvents(const QDate &day)
{
    // Copied before each statement is built, since the filter can change between calls and the
    // helper works with its own copy.
    m_helper.FiltroAgenda = FiltroAgenda;
    QVariantList valores;
    const QString sql = m_helper.MakeRetrieveDayEventsSQL(day, valores);
    db::Recordset rs;
    if (!lee([&] { rs = sesion().AbrirRecordset(sql, valores); }))
        return {};
    return SQLDataHelper::EventosDesdeRS(rs, false);
}

CalendarWindowData providerSQLServer::RetrieveWindow(const QDate &firstDay, const QDate &lastDay)
{
    // A missing or reversed range gives an empty window without a query; a single day, first equal
    // to last, is accepted.
    if (!firstDay.isValid() || !lastDay.isValid() || lastDay < firstDay)
        return CalendarWindowData();
    m_helper.FiltroAgenda = FiltroAgenda;
    CalendarWindowData ventana;
    // The helper runs its queries through the callback, so they share one wait and one error
    // check. If one fails the partly filled window is discarded.
    if (!lee([&] {
            ventana = m_helper.LeeVentana(
                firstDay, lastDay, [this](const QString &sql, const QVariantList &valores) {
                    return sesion().AbrirRecordset(sql, valores);
                });
        }))
        return CalendarWindowData();
    return ventana;
}

std::optional<CalendarEvent> providerSQLServer::ReadEvent(int eventId)
{
    db::Recordset rs;
    if (!lee([&] {
            rs = sesion().AbrirRecordset(
                QStringLiteral("SELECT * FROM CalendarEvents WHERE EventID = ?"), { eventId });
        }))
        return std::nullopt;
    return SQLDataHelper::CreateEventFromRS(rs, false);
}

std::optional<CalendarRecurrencePattern> providerSQLServer::ReadRPattern(int patternId)
{
    std::optional<CalendarRecurrencePattern> patron;
    if (!lee([&] {
            const db::Recordset rs = sesion().AbrirRecordset(
                QStringLiteral(
                    "SELECT * FROM CalendarRecurrencePatterns WHERE RecurrencePatternID = ?"),
                { patternId });
            // The conversion receives the session too, so it stays inside the bounded read: errors
            // it adds there make the whole read fail.
            if (rs.Abierto())
                patron = SQLDataHelper::CreateRPatternFromRS(rs, sesion());
        }))
        return std::nullopt;
    return patron;
}

QList<CalendarEvent> providerSQLServer::GetUpcomingEvents(const QDateTime &from, int periodMinutes)
{
    m_helper.FiltroAgenda = FiltroAgenda;
    QVariantList valores;
    const QString sql = m_helper.MakeGetUpcomingEventsSQL(sesion(), from, periodMinutes, valores);
    db::Recordset rs;
    if (!lee([&] { rs = sesion().AbrirRecordset(sql, valores); }))
        return {};
    return SQLDataHelper::EventosDesdeRS(rs, false);
}

// --- Changes ------------------------------------------------------------

bool providerSQLServer::anota(const QString &motivo)
{
    db::ClsBaseDatos &s = sesion();
    // An empty `motivo` falls back to the session's first error, so this must run before anything
    // clears that list.
    QString m = !motivo.isEmpty()
        ? motivo
        : s.Errors().PrimeraDescripcion(QStringLiteral("Error desconocido"));
    // A wait that ran out replaces even a reason given by the caller, because the error left by
    // the cut connection would mislead.
    if (sinRespuesta()) {
        m = db::TextoEsperaAgotada(s.Destino(), m_espera);
        m_callado.Calla(m);
    }
    // Later failures are often consequences of the first, so they do not overwrite it.
    if (m_motivo.isEmpty()) {
        m_motivo = m;
        m_motivoContado = false;
    }
    m_ultimoError = m_motivo;
    return false;
}

// Ends the store's own transaction and returns true only when the COMMIT is confirmed. It must run
// inside an Acotada, because both the COMMIT and anota depend on the bounded wait.
bool providerSQLServer::terminaTransaccion(bool ok, bool &incierto)
{
    db::ClsBaseDatos &s = sesion();
    incierto = false;
    if (!ok) {
        if (s.EnTransaccion())
            s.DeshacerTransaccion();
        return false;
    }
    // Old errors are removed so that the reason recorded below belongs to the COMMIT.
    s.Errors().Clear();
    if (s.ConfirmarTransaccion())
        return true;
    // The session asked the server what became of a COMMIT whose answer
    // was lost; only when it could not may the change have been kept. The
    // store tells that in its own words, with the loss as the reason.
    incierto = db::DesenlaceUltimoGuardado(s) == db::DesenlaceGuardado::Incierto;
    // With an empty text anota chooses for itself: the timeout message if the wait ran out,
    // otherwise the session's first error.
    anota(incierto && !sinRespuesta()
            ? db::TextoDeFalla(db::FallaComun::ConexionPerdida, s.motor(), s.Destino())
            : QString());
    if (s.EnTransaccion())
        s.DeshacerTransaccion();
    return false;
}

// Closes the books on a change whose transaction has ended: `ok` false with `incierto` true is
// kept as uncertain, so that a later attempt can look for its rows. `evento` picks the wording of
// the message.
bool providerSQLServer::cuentaCambio(bool ok, bool incierto, bool evento)
{
    using Final = CambioIncierto::Final;
    m_incierto.Termina(ok ? Final::Guardado : incierto ? Final::Incierto : Final::NoGuardado);
    if (!ok) {
        if (m_motivo.isEmpty())
            m_motivo = QStringLiteral("Error desconocido");
        m_ultimoError = m_motivo;
        // Named for the words that tell later what became of it.
        if (incierto)
            db::NombraGuardadoPendiente(sesion(),
                evento ? QStringLiteral("el evento") : QStringLiteral("el cambio en la agenda"));
        // Told only now, with the transaction ended and the wait over.
        if (!m_motivoContado) {
            if (incierto)
                evento ? AvisaEventoIncierto(m_motivo) : AvisaCambioIncierto(m_motivo);
            else
                evento ? AvisaEventoNoGuardado(m_motivo) : AvisaCambioNoGuardado(m_motivo);
        }
    }
    // Comes after the message box, so the silence still holds for calls made while the box is
    // open.
    m_callado.SueltaAlVolver();
    return ok;
}

bool providerSQLServer::escribe(bool evento, const std::function<bool()> &paso)
{
    m_ultimoError.clear();
    if (!puedeLeer())
        return false;
    db::ClsBaseDatos &s = sesion();
    // Every way of failing records its reason (anota).
    if (m_enGrupo) {
        // A step of a group neither commits nor tells: its reason stays in m_motivo, and the
        // caller decides through EndChanges.
        Acotada acotada(*this);
        return paso();
    }
    m_motivo.clear();
    m_motivoContado = false;
    if (s.EnTransaccion()) {
        // The caller's transaction: the caller ends it and tells the user.
        bool ok = false;
        {
            Acotada acotada(*this);
            ok = paso();
        }
        m_callado.SueltaAlVolver();
        return ok;
    }
    m_incierto.Empieza();
    bool ok = false;
    bool incierto = false;
    {
        Acotada acotada(*this);
        // A change reads its row before it writes it: the write lock is
        // taken first, so that another workstation's commit in between
        // makes it wait its turn, never refused at once.
        ok = (s.IniciarTransaccionEscritura() || anota()) && paso();
        // Kept in the same scope as the step; the message in cuentaCambio comes after it, so the
        // time the user takes to answer does not count as waiting for the server.
        ok = terminaTransaccion(ok, incierto);
    }
    return cuentaCambio(ok, incierto, evento);
}

// Gives three answers: true or false when the query worked, and no value when it failed. Treating
// a failure as "not there" could insert a row twice.
CambioIncierto::Existe providerSQLServer::existe()
{
    return [this](CambioIncierto::Tabla tabla, int id) -> std::optional<bool> {
        db::ClsBaseDatos &s = sesion();
        // A stale error would make a good query look failed, as the count is tested against zero.
        s.Errors().Clear();
        const db::Recordset rs = s.AbrirRecordset(tabla == CambioIncierto::Tabla::Eventos
                ? QStringLiteral("SELECT EventID FROM CalendarEvents WHERE EventID = ?")
                : QStringLiteral("SELECT RecurrencePatternID FROM CalendarRecurrencePatterns "
                                 "WHERE RecurrencePatternID = ?"),
            { id });
        if (!rs.Abierto() || s.Errors().Count() > 0)
            return std::nullopt;
        return !rs.Eof();
    };
}

// True with `hecho` empty means the row must be inserted; true with an id means the earlier
// uncertain change did add it.
bool providerSQLServer::buscaIncierta(
    CambioIncierto::Tabla tabla, const QVariantList &valores, std::optional<int> &hecho)
{
    return m_incierto.Busca(tabla, valores, existe(), hecho) || anota();
}

bool providerSQLServer::puedeCambiarEvento(int eventId)
{
    db::ClsBaseDatos &s = sesion();
    s.Errors().Clear();
    const auto cabecera = SQLDataHelper::LeeCabecera(s, eventId);
    // No header without errors means the event is gone, which is no reason to refuse; the
    // statement that follows then decides.
    if (!cabecera)
        return s.Errors().Count() == 0 || anota();
    if (!SQLDataHelper::PuedeEscribir(cabecera->NombreAgenda, &s))
        return anota(SQLDataHelper::MotivoSoloLectura(cabecera->NombreAgenda));
    return true;
}

// A pattern has no agenda of its own here: the right to change it is that of its master event. A
// pattern that no longer exists is let through.
bool providerSQLServer::puedeCambiarPatron(int patternId)
{
    db::ClsBaseDatos &s = sesion();
    s.Errors().Clear();
    const db::Recordset rs
        = s.AbrirRecordset(QStringLiteral("SELECT MasterEventID FROM CalendarRecurrencePatterns "
                                          "WHERE RecurrencePatternID = ?"),
            { patternId });
    if (!rs.Abierto())
        return anota();
    if (rs.Eof())
        return true;
    return puedeCambiarEvento(int(rs.Entero(QStringLiteral("MasterEventID"))));
}

// Groups do not nest: a second call returns false and leaves the open group as it was.
bool providerSQLServer::BeginChanges()
{
    if (m_enGrupo)
        return false;
    m_ultimoError.clear();
    if (!puedeLeer())
        return false;
    db::ClsBaseDatos &s = sesion();
    m_motivo.clear();
    m_motivoContado = false;
    m_incierto.Empieza();
    // When the caller already has a transaction the group joins it, and EndChanges will then
    // neither commit nor undo.
    m_grupoPropio = !s.EnTransaccion();
    if (m_grupoPropio) {
        bool ok = false;
        {
            Acotada acotada(*this);
            ok = s.IniciarTransaccionEscritura() || anota();
        }
        if (!ok)
            return cuentaCambio(false, false, false);
    }
    m_enGrupo = true;
    return true;
}

// Without an open group it hands `keep` back, so a caller need not remember whether BeginChanges
// worked.
bool providerSQLServer::EndChanges(bool keep)
{
    if (!m_enGrupo)
        return keep;
    m_enGrupo = false;
    if (!m_grupoPropio) {
        // The caller's transaction: it commits or rolls back.
        if (!keep && m_ultimoError.isEmpty())
            m_ultimoError = m_motivo;
        // Passed whatever `keep` says, because the outcome is decided later by the caller's
        // transaction.
        m_incierto.Termina(CambioIncierto::Final::NoGuardado);
        m_callado.SueltaAlVolver();
        return keep;
    }
    bool ok = false;
    bool incierto = false;
    {
        Acotada acotada(*this);
        ok = terminaTransaccion(keep, incierto);
    }
    // The caller may give up without any step having recorded a failure; the message still needs a
    // reason.
    if (!keep && m_motivo.isEmpty())
        m_motivo = sesion().Errors().PrimeraDescripcion(QStringLiteral("Error desconocido"));
    return cuentaCambio(ok, incierto, false);
}

// Succeeds when the guarded UPDATE changes exactly one row, so that of two workstations claiming
// the same event one gets 1 and the other 0.
bool providerSQLServer::ClaimSingleEvent(int eventId)
{
    if (!m_abierto)
        return false;
    return escribe(false, [&] {
        bool hecho = false;
        if (!m_incierto.BuscaReclamo(eventId, existe(), hecho))
            return anota();
        // The earlier uncertain claim did reach the database. Running the UPDATE again would find
        // the event already claimed and report a false conflict, so it is noted again and
        // accepted.
        if (hecho) {
            m_incierto.AnotaReclamo(eventId);
            return true;
        }
        if (!puedeCambiarEvento(eventId))
            return false;
        db::ClsBaseDatos &s = sesion();
        s.Errors().Clear();
        QVariantList valores;
        const QString sql = SQLDataHelper::MakeClaimSingleEventSQL(eventId, valores);
        int filas = 0;
        if (!s.Ejecutar(sql, valores, &filas))
            return anota();
        if (filas == 1) {
            m_incierto.AnotaReclamo(eventId);
            return true;
        }
        // Zero rows has two causes, told apart by reading the event again. The error count is
        // checked next, since a failed read would look like a deleted event.
        const bool existe = SQLDataHelper::LeeCabecera(s, eventId).has_value();
        if (s.Errors().Count() > 0)
            return anota();
        return anota(existe ? MotivoYaEsSerie() : MotivoEventoBorrado());
    });
}

bool providerSQLServer::CreateEvent(const CalendarEvent &event, int &newEventId)
{
    if (!m_abierto)
        return false;
    m_helper.FiltroAgenda = FiltroAgenda;
    return escribe(true, [&] {
        const QVariantList valores = m_helper.ValoresEvento(event);
        std::optional<int> hecho;
        if (!buscaIncierta(CambioIncierto::Tabla::Eventos, valores, hecho))
            return false;
        int id = hecho.value_or(0);
        // The row is already there, so nothing is inserted and its id is reused.
        if (hecho) {
            AdicionalKovo::InicializaAdic();
        } else if (!m_helper.PutEventToRS(sesion(), event, &id)) {
            return anota(m_helper.UltimoError);
        }
        m_incierto.Anota(CambioIncierto::Tabla::Eventos, valores, id);
        // Written before the transaction ends: the id is valid only if CreateEvent returns true,
        // as the COMMIT can still fail.
        newEventId = id;
        return true;
    });
}

bool providerSQLServer::UpdateEvent(const CalendarEvent &event)
{
    if (!m_abierto)
        return false;
    m_helper.FiltroAgenda = FiltroAgenda;
    // Called without an id pointer, unlike in CreateEvent, where PutEventToRS returns the new
    // row's id through it.
    return escribe(true, [&] {
        return m_helper.PutEventToRS(sesion(), event) || anota(m_helper.UltimoError);
    });
}

bool providerSQLServer::DeleteEvent(const CalendarEvent &event)
{
    if (!m_abierto)
        return false;
    return escribe(false, [&] {
        if (!puedeCambiarEvento(event.EventID))
            return false;
        // The number of rows is not asked for, so deleting an event that is already gone counts as
        // done.
        return sesion().Ejecutar(QStringLiteral("DELETE FROM CalendarEvents WHERE EventID = ?"),
                   { event.EventID })
            || anota();
    });
}

bool providerSQLServer::CreateRPattern(const CalendarRecurrencePattern &pattern, int &newPatternId)
{
    if (!m_abierto)
        return false;
    return escribe(false, [&] {
        // A MasterEventID of 0 names no event, so there is no agenda to check.
        if (pattern.MasterEventID != 0 && !puedeCambiarEvento(pattern.MasterEventID))
            return false;
        const QVariantList valores = SQLDataHelper::ValoresPatron(pattern);
        std::optional<int> hecho;
        if (!buscaIncierta(CambioIncierto::Tabla::Patrones, valores, hecho))
            return false;
        int id = hecho.value_or(0);
        // Inserts only when the uncertain change left no such row; either way the id is noted, so
        // that this change can be found if its own COMMIT goes unanswered.
        if (!hecho && !SQLDataHelper::PutRPatternToRS(sesion(), pattern, &id))
            return anota();
        m_incierto.Anota(CambioIncierto::Tabla::Patrones, valores, id);
        newPatternId = id;
        return true;
    });
}

bool providerSQLServer::UpdateRPattern(const CalendarRecurrencePattern &pattern)
{
    if (!m_abierto)
        return false;
    return escribe(false, [&] {
        if (!puedeCambiarPatron(pattern.RecurrencePatternID))
            return false;
        return SQLDataHelper::PutRPatternToRS(sesion(), pattern) || anota();
    });
}

bool providerSQLServer::DeleteRPattern(const CalendarRecurrencePattern &pattern)
{
    if (!m_abierto)
        return false;
    return escribe(false, [&] {
        // Checked while the row still exists, since the master event that gives the right is read
        // from it.
        if (!puedeCambiarPatron(pattern.RecurrencePatternID))
            return false;
        return sesion().Ejecutar(QStringLiteral("DELETE FROM CalendarRecurrencePatterns "
                                                "WHERE RecurrencePatternID = ?"),
                   { pattern.RecurrencePatternID })
            || anota();
    });
}

} // namespace tarvisol::calendar
