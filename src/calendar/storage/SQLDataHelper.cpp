/*
 * Translates between the calendar's events and recurrence patterns and their rows in
 * CalendarEvents and CalendarRecurrencePatterns. Writes take a column list and a value list that
 * must agree position by position; reads go through small typed readers and LeeFecha, which
 * settles stored times as local moments. PutEventToRS checks the event and the agenda's
 * permission, writes the row and moves the dates of a linked work order in one transaction, its
 * own or the caller's. The query builders return SQL with ? marks and fill the values in the same
 * order, and LeeVentana chains three of them to load a range of days. Reading an event row also
 * overwrites the shared link texts of AdicionalKovo.
 */
#include "calendar/storage/SQLDataHelper.h"

#include "calendar/storage/AdicionalKovo.h"
#include "calendar/storage/FallosAgenda.h"
#include "platform/calendar/CalendarRecurrence.h"
#include "platform/core/ClsUtilidades.h"
#include "platform/database/ClsBaseDatos.h"
#include "platform/database/EscriturasSueltas.h"
#include "session/ModGlobal.h"

#include <algorithm>

namespace tarvisol::calendar {

namespace {

// A date-time to bind: an invalid one is stored as NULL.
QVariant fechaSQL(const QDateTime &d)
{
    return d.isValid() ? QVariant(d) : QVariant();
}

QVariant fechaSQL(const QDate &d)
{
    // A day is bound as its midnight, so the column receives a date-time like the others.
    return d.isValid() ? QVariant(QDateTime(d, QTime(0, 0))) : QVariant();
}

int entero(const db::Recordset &rs, const char *campo)
{
    return int(rs.Entero(QString::fromLatin1(campo)));
}

bool bandera(const db::Recordset &rs, const char *campo)
{
    // Any stored number other than 0 counts as true; the writers here store 1 or 0.
    return rs.Numero(QString::fromLatin1(campo)) != 0;
}

QString texto(const db::Recordset &rs, const char *campo)
{
    return rs.Texto(QString::fromLatin1(campo));
}

QDateTime fecha(const db::Recordset &rs, const char *campo)
{
    // Dates go through LeeFecha rather than the recordset's own conversion, so that hours around a
    // clock change are settled in one place.
    return SQLDataHelper::LeeFecha(rs.Valor(QString::fromLatin1(campo)));
}

// The number of `n` digits at `i` of the text, or -1.
int digitos(const QString &t, int i, int n)
{
    // This length check comes before the characters are read, so a result of 0 or more also proves
    // that the text reaches i + n. LeeFecha relies on that before it looks at the separators.
    if (i + n > t.size())
        return -1;
    int v = 0;
    for (int k = i; k < i + n; ++k) {
        const ushort c = t.at(k).unicode();
        if (c < '0' || c > '9')
            return -1;
        // For "05" the value goes 0, then 0 * 10 + 5 = 5. Callers ask for four digits at most, so
        // an int is wide enough.
        v = v * 10 + (c - '0');
    }
    return v;
}

// The local moment of a stored date and time (see LeeFecha). One conversion
// for the times far from a change of the clock: when the clock read the same
// offset three hours before, the time is neither skipped nor repeated.
QDateTime momentoLocal(const QDate &dia, const QTime &hora)
{
    const QDateTime t(dia, hora);
    // With a clock put forward from 02:00 to 03:00, 06:30 less three hours is 03:30, under the
    // same offset, and returns at once. 05:30 less three hours is 01:30, under the old offset, so
    // it goes on to occurrenceStart.
    if (t.isValid() && t.addSecs(-3 * 3600).offsetFromUtc() == t.offsetFromUtc())
        return t;
    return occurrenceStart(dia, hora);
}

// The occurrences' time of day is kept on the pattern's start date, so that
// the stored value reads naturally; a pattern without start date uses the
// day the date-time types count from.
QDateTime horaDelPatron(const CalendarRecurrencePattern &p)
{
    const QDate dia = p.PatternStartDate.isValid() ? p.PatternStartDate : QDate(1899, 12, 30);
    // The date part is only a carrier: PatronDesdeFila takes back just the time. A pattern without
    // a start time is stored as midnight.
    return QDateTime(dia, p.EventStartTime.isValid() ? p.EventStartTime : QTime(0, 0));
}

// Runs one statement of a write; true when it ran. The session's error list
// is cleared first so that the caller reads this statement's errors.
bool ejecuta(
    db::ClsBaseDatos &s, const QString &sql, const QVariantList &valores, int *filas = nullptr)
{
    s.Errors().Clear();
    return s.Ejecutar(sql, valores, filas);
}

} // namespace

// Builds the SET list of an UPDATE: Subject and Body give "Subject = ?, Body = ?". The values must
// be bound in the order of the columns.
QString SQLDataHelper::Asignaciones(const QStringList &columnas)
{
    QStringList partes;
    for (const QString &c : columnas)
        partes << c + QStringLiteral(" = ?");
    return partes.join(QStringLiteral(", "));
}

// Marcas(3) gives "?, ?, ?", and 0 gives an empty text, which is why condicionAgenda leaves before
// calling it with an empty filter.
QString SQLDataHelper::Marcas(int n)
{
    QStringList marcas;
    for (int i = 0; i < n; ++i)
        marcas << QStringLiteral("?");
    return marcas.join(QStringLiteral(", "));
}

// --- Events -------------------------------------------------------------

std::optional<CalendarEvent> SQLDataHelper::CreateEventFromRS(
    const db::Recordset &rs, bool esExcepcion)
{
    // At the end of the rows nothing is read and the hand-over texts keep what they held. Past
    // this point they are overwritten, even when the row is later refused for its times.
    if (rs.Eof())
        return std::nullopt;

    // Whoever reads a row leaves its links in the hand-over texts, as stored.
    AdicionalKovo::gCuenta = texto(rs, "Cuenta");
    AdicionalKovo::gMantenimiento = texto(rs, "Mantenimiento");
    AdicionalKovo::gTC = texto(rs, "TC");
    AdicionalKovo::gIdComprobante = texto(rs, "IdComprobante");

    CalendarEvent e;
    e.EventID = entero(rs, "EventID");
    e.Subject = texto(rs, "Subject");
    e.Location = texto(rs, "Location");
    e.Body = texto(rs, "Body");
    e.IsMeeting = bandera(rs, "IsMeeting");
    e.IsPrivate = bandera(rs, "IsPrivate");
    e.LabelID = entero(rs, "LabelID");
    e.BusyStatus = entero(rs, "BusyStatus");
    e.ImportanceLevel = entero(rs, "ImportanceLevel");
    e.StartDateTime = fecha(rs, "StartDateTime");
    e.EndDateTime = fecha(rs, "EndDateTime");
    e.IsAllDayEvent = bandera(rs, "IsAllDayEvent");
    e.IsReminder = bandera(rs, "IsReminder");
    e.ReminderMinutesBeforeStart = entero(rs, "ReminderMinutesBeforeStart");
    e.RemainderSoundFile = texto(rs, "RemainderSoundFile");
    e.CustomProperties.loadFromText(texto(rs, "CustomPropertiesXMLData"));
    e.CustomIcons.loadFromText(texto(rs, "CustomIconsIDs"));
    e.ScheduleID = entero(rs, "ScheduleID");
    // Copied from the texts set above, so the event and the hand-over texts carry the same four
    // links.
    e.Cuenta = AdicionalKovo::gCuenta;
    e.Mantenimiento = AdicionalKovo::gMantenimiento;
    e.TC = AdicionalKovo::gTC;
    e.IdComprobante = AdicionalKovo::gIdComprobante;
    e.NombreAgenda = texto(rs, "NombreAgenda");

    const int estado = entero(rs, "RecurrenceState");
    e.RecurrencePatternID = entero(rs, "RecurrencePatternID");
    // The caller's query has already picked exceptions, so the stored state is not consulted and
    // the original times are read without further test.
    if (esExcepcion) {
        e.RecurrenceState = EventRecurrence::Exception;
        e.RExceptionStartTimeOrig = fecha(rs, "RExceptionStartTimeOrig");
        e.RExceptionEndTimeOrig = fecha(rs, "RExceptionEndTimeOrig");
        e.ISRecurrenceExceptionDeleted = bandera(rs, "ISRecurrenceExceptionDeleted");
    } else {
        // Only the master and exception states are recognised; another number, the state of a
        // single occurrence included, is read as an event that does not repeat.
        e.RecurrenceState = estado == int(EventRecurrence::Master) ? EventRecurrence::Master
            : estado == int(EventRecurrence::Exception)            ? EventRecurrence::Exception
                                                                   : EventRecurrence::NotRecurring;
        if (e.RecurrenceState == EventRecurrence::Exception) {
            e.RExceptionStartTimeOrig = fecha(rs, "RExceptionStartTimeOrig");
            e.RExceptionEndTimeOrig = fecha(rs, "RExceptionEndTimeOrig");
            e.ISRecurrenceExceptionDeleted = bandera(rs, "ISRecurrenceExceptionDeleted");
        }
    }
    // A deleted occurrence needs no times of its own: it stands where the
    // occurrence it removes stood.
    if (e.RecurrenceState == EventRecurrence::Exception && !e.StartDateTime.isValid()) {
        // Both times are replaced together, so an end that was stored beside a missing start is
        // not kept.
        e.StartDateTime = e.RExceptionStartTimeOrig;
        e.EndDateTime = e.RExceptionEndTimeOrig;
    }
    if (!e.StartDateTime.isValid() || !e.EndDateTime.isValid())
        return std::nullopt; // the calendar cannot place it
    // A pattern number left on a row that does not repeat would tie the event to a series it is
    // not part of.
    if (e.RecurrenceState == EventRecurrence::NotRecurring)
        e.RecurrencePatternID = 0;
    return e;
}

// Reads from the current row to the end and leaves the recordset there. Rows that
// CreateEventFromRS refuses are skipped without an error, so the list can be shorter than the
// rows. Afterwards the hand-over texts hold the links of the last row read.
QList<CalendarEvent> SQLDataHelper::EventosDesdeRS(db::Recordset &rs, bool esExcepcion)
{
    QList<CalendarEvent> eventos;
    for (; !rs.Eof(); rs.MoveNext()) {
        if (const auto e = CreateEventFromRS(rs, esExcepcion))
            eventos.append(*e);
    }
    return eventos;
}

// These 22 names pair by position with ValoresPropiosEvento. A column added, removed or moved here
// needs the same change there, or values land in the wrong columns.
const QStringList &SQLDataHelper::ColumnasPropiasEvento()
{
    static const QStringList columnas { QStringLiteral("Subject"), QStringLiteral("Location"),
        QStringLiteral("Body"), QStringLiteral("IsMeeting"), QStringLiteral("IsPrivate"),
        QStringLiteral("LabelID"), QStringLiteral("BusyStatus"), QStringLiteral("ImportanceLevel"),
        QStringLiteral("StartDateTime"), QStringLiteral("EndDateTime"),
        QStringLiteral("IsAllDayEvent"), QStringLiteral("IsReminder"),
        QStringLiteral("ReminderMinutesBeforeStart"), QStringLiteral("RemainderSoundFile"),
        QStringLiteral("RecurrenceState"), QStringLiteral("RecurrencePatternID"),
        QStringLiteral("RExceptionStartTimeOrig"), QStringLiteral("RExceptionEndTimeOrig"),
        QStringLiteral("ISRecurrenceExceptionDeleted"), QStringLiteral("CustomPropertiesXMLData"),
        QStringLiteral("CustomIconsIDs"), QStringLiteral("ScheduleID") };
    return columnas;
}

// An empty text of an event is stored as an empty text, not Null.
QVariantList SQLDataHelper::ValoresPropiosEvento(const CalendarEvent &e)
{
    using ClsUtilidades::TextoNoNulo;
    // The pattern number is written only for the two states that refer to a pattern; the others
    // store 0, whatever the event still carries.
    const bool conPatron = e.RecurrenceState == EventRecurrence::Master
        || e.RecurrenceState == EventRecurrence::Exception;
    return { TextoNoNulo(e.Subject), TextoNoNulo(e.Location), TextoNoNulo(e.Body),
        e.IsMeeting ? 1 : 0, e.IsPrivate ? 1 : 0, e.LabelID, e.BusyStatus, e.ImportanceLevel,
        fechaSQL(e.StartDateTime), fechaSQL(e.EndDateTime), e.IsAllDayEvent ? 1 : 0,
        e.IsReminder ? 1 : 0, e.ReminderMinutesBeforeStart, TextoNoNulo(e.RemainderSoundFile),
        int(e.RecurrenceState), conPatron ? e.RecurrencePatternID : 0,
        fechaSQL(e.RExceptionStartTimeOrig), fechaSQL(e.RExceptionEndTimeOrig),
        e.ISRecurrenceExceptionDeleted ? 1 : 0, TextoNoNulo(e.CustomProperties.saveToText()),
        TextoNoNulo(e.CustomIcons.saveToText()), e.ScheduleID };
}

// Adds the voucher links and the agenda after the event's own columns, 27 in all, in the order
// ValoresEvento appends their values.
const QStringList &SQLDataHelper::ColumnasEvento()
{
    static const QStringList columnas = ColumnasPropiasEvento()
        + QStringList { QStringLiteral("Mantenimiento"), QStringLiteral("Cuenta"),
              QStringLiteral("TC"), QStringLiteral("IdComprobante"),
              QStringLiteral("NombreAgenda") };
    return columnas;
}

QVariantList SQLDataHelper::ValoresEvento(const CalendarEvent &e) const
{
    using ClsUtilidades::TextoNoNulo;
    // The links are trimmed before they are stored. The agenda is worked out by NombreAgendaPara,
    // the same call PutEventToRS uses for its permission check, so the name checked is the name
    // written.
    return ValoresPropiosEvento(e)
        + QVariantList { TextoNoNulo(ClsUtilidades::FormatoCodigo(e.Mantenimiento.trimmed(), 25)),
              TextoNoNulo(e.Cuenta.trimmed()), TextoNoNulo(e.TC.trimmed()),
              TextoNoNulo(e.IdComprobante.trimmed()), TextoNoNulo(NombreAgendaPara(e)) };
}

// Picks the agenda an event is filed under, first match first: the event's own, the group agenda
// if it is in the filter, the filter's only agenda, else the user's. With a filter of A alone a
// new event goes to A; with A and B, neither being the group, it goes to the user's own.
QString SQLDataHelper::NombreAgendaPara(const CalendarEvent &evento) const
{
    if (!evento.NombreAgenda.trimmed().isEmpty())
        return evento.NombreAgenda;
    if (FiltroAgenda.contains(QLatin1String(AgendaGrupal)))
        return QString::fromLatin1(AgendaGrupal);
    if (FiltroAgenda.size() == 1)
        return FiltroAgenda.first();
    return AgendaPropia();
}

// The program's session user comes first, then the login of the given database session, or of the
// program's when s is null. The result is trimmed, as PuedeEscribir trims the name it compares
// with it.
QString SQLDataHelper::AgendaPropia(const db::ClsBaseDatos *s)
{
    const QString usuario = ModGlobal::UsuarioSesion.trimmed();
    if (!usuario.isEmpty())
        return usuario;
    return (s ? s->Usuario : ModGlobal::BaseDatos().Usuario).trimmed();
}

// A user may write an unnamed agenda, the group agenda and their own, compared without regard to
// case or outer spaces. Other agendas are for viewing, and MotivoSoloLectura gives the text for
// that refusal.
bool SQLDataHelper::PuedeEscribir(const QString &agenda, const db::ClsBaseDatos *s)
{
    const QString a = agenda.trimmed();
    return a.isEmpty() || a.compare(QLatin1String(AgendaGrupal), Qt::CaseInsensitive) == 0
        || a.compare(AgendaPropia(s), Qt::CaseInsensitive) == 0;
}

QString SQLDataHelper::MotivoSoloLectura(const QString &agenda)
{
    return QStringLiteral("La agenda de %1 está compartida con usted solo para verla: no "
                          "puede crear, cambiar, mover ni borrar sus eventos.")
        .arg(agenda.trimmed());
}

std::optional<CalendarEvent> SQLDataHelper::LeeCabecera(db::ClsBaseDatos &s, int eventId)
{
    // A failed query and a missing row both come back as nothing. With the list cleared here, the
    // caller can tell them apart: errors present mean the query failed, none mean the row is gone.
    s.Errors().Clear();
    const db::Recordset rs = s.AbrirRecordset(
        QStringLiteral("SELECT EventID, NombreAgenda, StartDateTime, TC, IdComprobante, "
                       "RecurrenceState FROM CalendarEvents WHERE EventID = ?"),
        { eventId });
    if (!rs.Abierto() || rs.Eof())
        return std::nullopt;
    // Only the fields needed to check permission and compare the voucher are filled; the rest keep
    // their defaults, so this is no event to save back.
    CalendarEvent e;
    e.EventID = entero(rs, "EventID");
    e.NombreAgenda = texto(rs, "NombreAgenda");
    e.StartDateTime = fecha(rs, "StartDateTime");
    e.TC = texto(rs, "TC");
    e.IdComprobante = texto(rs, "IdComprobante");
    // A stored number outside 0 to 3 is brought to the nearest end before the conversion, so 7
    // becomes 3.
    e.RecurrenceState = EventRecurrence(qBound(0, entero(rs, "RecurrenceState"), 3));
    return e;
}

// Counts a surrogate pair as one character, where size() counts two units. A letter followed by an
// emoji has size 3; at i = 2 the low half follows its high half, so the result is 2. A half
// without its partner still counts as one.
qsizetype SQLDataHelper::Caracteres(const QString &texto)
{
    qsizetype n = texto.size();
    for (qsizetype i = 1; i < texto.size(); ++i) {
        if (texto.at(i).isLowSurrogate() && texto.at(i - 1).isHighSurrogate())
            --n;
    }
    return n;
}

// An empty text means the event can be saved. The first failing check gives the reason, and a text
// of exactly the limit passes.
QString SQLDataHelper::MotivoNoGuardable(const CalendarEvent &evento)
{
    if (Caracteres(evento.Subject) > LargoAsunto)
        return QStringLiteral("El asunto tiene más de %1 caracteres.").arg(LargoAsunto);
    if (Caracteres(evento.Location) > LargoUbicacion)
        return QStringLiteral("La ubicación tiene más de %1 caracteres.").arg(LargoUbicacion);
    // A deleted occurrence may stand on the times of the one it removes, as
    // CreateEventFromRS reads it back.
    const bool sinHoras = !evento.StartDateTime.isValid() || !evento.EndDateTime.isValid();
    // Both original times are required, because the reader fills in start and end from that pair;
    // with one missing the row could not be placed again.
    const bool borrada = evento.RecurrenceState == EventRecurrence::Exception
        && evento.ISRecurrenceExceptionDeleted && evento.RExceptionStartTimeOrig.isValid()
        && evento.RExceptionEndTimeOrig.isValid();
    if (sinHoras && !borrada)
        return QStringLiteral("El inicio o el fin del evento no es una fecha y hora que exista "
                              "(la hora que el reloj salta al pasar al horario de verano no "
                              "existe ese día).");
    return QString();
}

// Inserts when nuevoId is given and updates the row evento.EventID when it is null. The
// transaction belongs to this call only if none was open. In the caller's transaction a failure
// neither rolls back nor tells the user: it returns false with the reason in UltimoError, and the
// caller must end the transaction.
bool SQLDataHelper::PutEventToRS(db::ClsBaseDatos &s, const CalendarEvent &evento, int *nuevoId)
{
    UltimoError.clear();
    // Taken before the write begins its transaction; asked later, the session would answer that
    // one is open in either case.
    const bool propia = !s.EnTransaccion();
    // Tells why the write failed: after the rollback when the transaction
    // is this write's own, else to the caller that ends it.
    const auto falla = [&](const QString &motivo) {
        // The session's error is copied before the rollback, so nothing the rollback does to the
        // error list can change the reason reported. An empty motivo means the reason is in that
        // list.
        UltimoError = !motivo.isEmpty()
            ? motivo
            : s.Errors().PrimeraDescripcion(QStringLiteral("Error desconocido"));
        if (propia && s.EnTransaccion())
            s.DeshacerTransaccion();
        if (propia)
            AvisaEventoNoGuardado(UltimoError);
        return false;
    };

    // The checks that need no stored row come before the transaction, so a refusal here takes no
    // write lock.
    if (const QString motivo = MotivoNoGuardable(evento); !motivo.isEmpty())
        return falla(motivo);
    const QString agenda = NombreAgendaPara(evento);
    if (!PuedeEscribir(agenda, &s))
        return falla(MotivoSoloLectura(agenda));

    // The row is read before it is written: the write lock first.
    if (propia && !s.IniciarTransaccionEscritura())
        return falla(QString());
    // Stays empty for a new event, which DebeMoverComprobante reads as having no earlier date or
    // voucher to compare.
    std::optional<CalendarEvent> anterior;
    if (!nuevoId) {
        anterior = LeeCabecera(s, evento.EventID);
        if (!anterior) {
            return falla(s.Errors().Count() > 0 ? QString() : MotivoEventoBorrado());
        }
        // The stored agenda is checked as well as the new one. Otherwise an event of a view-only
        // agenda could be taken over by saving it under the user's own name.
        if (!PuedeEscribir(anterior->NombreAgenda, &s))
            return falla(MotivoSoloLectura(anterior->NombreAgenda));
    }

    const QStringList &columnas = ColumnasEvento();
    QVariantList valores = ValoresEvento(evento);
    // The number is handed over before the voucher step and the commit, so a caller may use it
    // only when the result is true.
    if (nuevoId) {
        s.Errors().Clear();
        const QVariant id = s.InsertarDevolviendoId(QStringLiteral("INSERT INTO CalendarEvents (")
                + columnas.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (")
                + Marcas(columnas.size()) + QStringLiteral(")"),
            valores, QStringLiteral("EventID"));
        if (!id.isValid() || id.isNull())
            return falla(QString());
        *nuevoId = id.toInt();
    } else {
        // The key goes last, to match the WHERE mark that follows the SET list.
        valores << evento.EventID;
        int filas = 0;
        if (!ejecuta(s,
                QStringLiteral("UPDATE CalendarEvents SET ") + Asignaciones(columnas)
                    + QStringLiteral(" WHERE EventID = ?"),
                valores, &filas))
            return falla(QString());
        // An UPDATE that finds no row is no database error, so the count is what shows that the
        // event was not there.
        if (filas != 1)
            return falla(MotivoEventoBorrado());
    }
    // Done before the commit, so the event and its work order change together or not at all.
    if (DebeMoverComprobante(evento, anterior) && !MueveFechasComprobante(s, evento))
        return falla(QString());
    if (propia && !s.ConfirmarTransaccion())
        return falla(QString());
    // Reached only after the write succeeded; a failure leaves through falla without this call.
    // Within the caller's transaction the commit is still to come.
    AdicionalKovo::InicializaAdic();
    return true;
}

bool SQLDataHelper::DebeMoverComprobante(
    const CalendarEvent &evento, const std::optional<CalendarEvent> &anterior)
{
    // One changed date in a series must not move the order's date; only the event itself or the
    // master of the series does.
    if (evento.RecurrenceState == EventRecurrence::Exception
        || evento.RecurrenceState == EventRecurrence::Occurrence)
        return false;
    const QString tc = evento.TC.trimmed();
    const QString id = evento.IdComprobante.trimmed();
    if (tc.compare(QLatin1String("OT"), Qt::CaseInsensitive) != 0 || id.isEmpty())
        return false;
    // A new event tied to an order sets the order's dates at once.
    if (!anterior)
        return true;
    const bool mismoComprobante = anterior->TC.trimmed().compare(tc, Qt::CaseInsensitive) == 0
        && anterior->IdComprobante.trimmed().compare(id, Qt::CaseInsensitive) == 0;
    // For the same order only a different start counts: lengthening the event from 10:00-11:00 to
    // 10:00-12:00 leaves the order alone, while moving it to 11:00 does not. Tying the event to
    // another order moves that order even if the start stays.
    return !mismoComprobante || anterior->StartDateTime != evento.StartDateTime;
}

// Puts the event's start on the order and on its tasks. It opens no transaction, so the caller's
// must cover both updates: if the second fails, only that rollback undoes the first.
bool SQLDataHelper::MueveFechasComprobante(db::ClsBaseDatos &s, const CalendarEvent &evento)
{
    const QString tc = evento.TC.trimmed();
    const QString id = evento.IdComprobante.trimmed();
    if (tc.isEmpty() && id.isEmpty())
        return true; // tied to no voucher
    // An order that does not exist (a number typed by hand) is left alone.
    s.Errors().Clear();
    const db::Recordset rs = s.AbrirRecordset(
        QStringLiteral("SELECT COUNT(*) AS N FROM V_MV_CPTE WHERE TC = ? AND IDCOMPROBANTE = ?"),
        { tc, id });
    // False sends the caller to the session's error list for the reason, so the list must not be
    // cleared on the way out.
    if (!rs.Abierto() || s.Errors().Count() > 0)
        return false;
    if (rs.Entero(QStringLiteral("N")) == 0)
        return true;
    const QVariant inicio = fechaSQL(evento.StartDateTime);
    return ejecuta(s,
               QStringLiteral("UPDATE V_MV_CPTE SET FECHA = ?, FECHAESTINICIO = ? "
                              "WHERE TC = ? AND IDCOMPROBANTE = ?"),
               { inicio, inicio, tc, id })
        && ejecuta(s,
            QStringLiteral("UPDATE V_MV_CPTETAREAS SET FECHAESTINICIO = ? "
                           "WHERE TC = ? AND IDCOMPROBANTE = ?"),
            { inicio, tc, id });
}

// --- Patterns -----------------------------------------------------------

std::optional<CalendarRecurrencePattern> SQLDataHelper::CreateRPatternFromRS(
    const db::Recordset &rs, db::ClsBaseDatos &s)
{
    // A pattern whose exceptions could not be read is not returned: without them, deleted or moved
    // occurrences would appear again at their old times.
    std::optional<CalendarRecurrencePattern> p = PatronDesdeFila(rs);
    if (!p || !ReadRPatternExceptions(*p, s))
        return std::nullopt;
    return p;
}

// Reads the pattern's row alone; its exceptions are added later, by ReadRPatternExceptions for one
// pattern or by LeeVentana for a range of days.
std::optional<CalendarRecurrencePattern> SQLDataHelper::PatronDesdeFila(const db::Recordset &rs)
{
    if (rs.Eof())
        return std::nullopt;
    CalendarRecurrencePattern p;
    p.RecurrencePatternID = entero(rs, "RecurrencePatternID");
    p.MasterEventID = entero(rs, "MasterEventID");
    p.EventStartTime = fecha(rs, "EventStartTime").time();
    p.EventDuration = entero(rs, "EventDuration");
    p.PatternStartDate = fecha(rs, "PatternStartDate").date();
    p.PatternEndMethod = entero(rs, "PatternEndMethod");
    // The end date or the count is read only when the end method uses it, so a value left in the
    // other column has no effect.
    if (p.endMethod() == PatternEnd::ByDate)
        p.PatternEndDate = fecha(rs, "PatternEndDate").date();
    else if (p.endMethod() == PatternEnd::AfterOccurrences)
        p.PatternEndAfterOccurrences = entero(rs, "PatternEndAfterOccurrences");
    p.Options = RecurrenceOptions::fromOptionsData({ entero(rs, "OptionsData1"),
        entero(rs, "OptionsData2"), entero(rs, "OptionsData3"), entero(rs, "OptionsData4") });
    p.CustomProperties.loadFromText(texto(rs, "CustomPropertiesXMLData"));
    return p;
}

// The 12 columns pair by position with ValoresPatron. RecurrencePatternID is left out because an
// insert gets it from the database and an update uses it in the WHERE.
const QStringList &SQLDataHelper::ColumnasPatron()
{
    static const QStringList columnas { QStringLiteral("MasterEventID"),
        QStringLiteral("EventStartTime"), QStringLiteral("EventDuration"),
        QStringLiteral("PatternStartDate"), QStringLiteral("PatternEndMethod"),
        QStringLiteral("PatternEndDate"), QStringLiteral("PatternEndAfterOccurrences"),
        QStringLiteral("OptionsData1"), QStringLiteral("OptionsData2"),
        QStringLiteral("OptionsData3"), QStringLiteral("OptionsData4"),
        QStringLiteral("CustomPropertiesXMLData") };
    return columnas;
}

QVariantList SQLDataHelper::ValoresPatron(const CalendarRecurrencePattern &p)
{
    const auto opciones = p.Options.toOptionsData();
    return { p.MasterEventID, fechaSQL(horaDelPatron(p)), p.EventDuration,
        fechaSQL(p.PatternStartDate), p.PatternEndMethod, fechaSQL(p.PatternEndDate),
        p.PatternEndAfterOccurrences, opciones[0], opciones[1], opciones[2], opciones[3],
        ClsUtilidades::TextoNoNulo(p.CustomProperties.saveToText()) };
}

bool SQLDataHelper::ReadRPatternExceptions(CalendarRecurrencePattern &patron, db::ClsBaseDatos &s)
{
    s.Errors().Clear();
    // The state written out lets the engines use the index of the exceptions.
    db::Recordset rs = s.AbrirRecordset(QStringLiteral("SELECT * FROM CalendarEvents "
                                                       "WHERE RecurrenceState = ")
            + QString::number(int(EventRecurrence::Exception))
            + QStringLiteral(" AND RecurrencePatternID = ? ORDER BY EventID"),
        { patron.RecurrencePatternID });
    if (!rs.Abierto())
        return false;
    // Appended to what the pattern already holds, so a second call on the same pattern would
    // duplicate its exceptions.
    patron.Exceptions += EventosDesdeRS(rs, true);
    return true;
}

// Follows the same rule as PutEventToRS: nuevoId given inserts, null updates. Unlike it, this
// method neither checks permission nor tells the user; false is all the caller gets, with errors
// left in the session.
bool SQLDataHelper::PutRPatternToRS(
    db::ClsBaseDatos &s, const CalendarRecurrencePattern &patron, int *nuevoId)
{
    const QStringList &columnas = ColumnasPatron();
    QVariantList valores = ValoresPatron(patron);
    s.Errors().Clear();
    if (nuevoId) {
        QVariant id;
        const bool ok = db::EnTransaccionPropia(s, [&] {
            id = s.InsertarDevolviendoId(QStringLiteral("INSERT INTO CalendarRecurrencePatterns (")
                    + columnas.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (")
                    + Marcas(columnas.size()) + QStringLiteral(")"),
                valores, QStringLiteral("RecurrencePatternID"));
            // A missing number makes the step fail, so nuevoId is set only from an insert that
            // gave one.
            return id.isValid() && !id.isNull();
        });
        if (!ok)
            return false;
        *nuevoId = id.toInt();
        return true;
    }
    valores << patron.RecurrencePatternID;
    // The count must come back as exactly 1; an update that matches no pattern is reported as
    // false even though the statement ran.
    int filas = 0;
    return db::EjecutarEnTransaccion(s,
               QStringLiteral("UPDATE CalendarRecurrencePatterns SET ") + Asignaciones(columnas)
                   + QStringLiteral(" WHERE RecurrencePatternID = ?"),
               valores, &filas)
        && filas == 1;
}

// --- Queries ------------------------------------------------------------

QString SQLDataHelper::condicionAgenda(QVariantList &valores) const
{
    // No filter means no condition, so events of every agenda qualify. For A and B the text is "
    // AND NombreAgenda IN (?, ?)" and the two names are appended to valores. A builder must
    // therefore call this when the values of the earlier marks are already in the list.
    if (FiltroAgenda.isEmpty())
        return QString();
    for (const QString &agenda : FiltroAgenda)
        valores << agenda;
    return QStringLiteral(" AND NombreAgenda IN (") + Marcas(FiltroAgenda.size())
        + QStringLiteral(")");
}

// For 10 March the row must start before 11 March 00:00 and end at or after 10 March 00:00. An
// event from 9 March 22:00 to 10 March 00:00 is thus found on both days. Masters are matched by
// their own row's times.
QString SQLDataHelper::MakeRetrieveDayEventsSQL(const QDate &dia, QVariantList &valores) const
{
    // Whole days are compared: an event that ends at midnight still touches
    // the day on which it ends.
    valores = { int(EventRecurrence::NotRecurring), int(EventRecurrence::Master),
        QDateTime(dia.addDays(1), QTime(0, 0)), QDateTime(dia, QTime(0, 0)) };
    return QStringLiteral("SELECT * FROM CalendarEvents WHERE RecurrenceState IN (?, ?) "
                          "AND StartDateTime < ? AND EndDateTime >= ?")
        + condicionAgenda(valores) + QStringLiteral(" ORDER BY StartDateTime, EventID");
}

QString SQLDataHelper::MakeGetUpcomingEventsSQL(
    const db::ClsBaseDatos &s, const QDateTime &desde, int minutos, QVariantList &valores) const
{
    // The reminder time of a row: its start less its reminder minutes.
    const bool lite = s.motor() == db::Motor::SQLite;
    const QString aviso = lite
        ? QStringLiteral("datetime(StartDateTime, (-1 * ReminderMinutesBeforeStart) "
                         "|| ' minutes')")
        : QStringLiteral("(StartDateTime - ReminderMinutesBeforeStart * INTERVAL '1 minute')");
    // Computed per row, that time can be compared only by reading every row.
    // A row whose reminder is due by then starts no later than then plus the
    // largest minutes among the rows with a reminder, a bound on the start
    // that the partial indexes of those rows answer (the largest minutes too).
    const QString mayor = QStringLiteral("(SELECT MAX(ReminderMinutesBeforeStart) "
                                         "FROM CalendarEvents WHERE IsReminder <> 0)");
    // If the largest reminder is 60 minutes and the limit is 10:00, a due row starts by 11:00, so
    // later starts are left out. With no reminder rows MAX is NULL, the comparison is not true and
    // nothing is found.
    const QString tope = lite
        ? QStringLiteral("datetime(?, ") + mayor + QStringLiteral(" || ' minutes')")
        : QStringLiteral("(CAST(? AS TIMESTAMP) + ") + mayor
            + QStringLiteral(" * INTERVAL '1 minute')");
    // Widened before the multiplication: 40,000,000 minutes are 2,400,000,000 seconds, more than
    // an int holds.
    const QDateTime hasta = desde.addSecs(qint64(minutos) * 60);
    // The candidates are gathered by ids, each part through its own index:
    // the rows with a reminder, and the masters of the exceptions with a
    // reminder, whatever the masters' own.
    valores = { int(EventRecurrence::NotRecurring), int(EventRecurrence::Master), hasta };
    const QString agendas = condicionAgenda(valores);
    // These follow the order of the marks after the agenda names: the first start bound, the
    // master state, the second start bound and the exceptions' reminder time. Filling them before
    // condicionAgenda would shift the values whenever a filter is set.
    valores << hasta << int(EventRecurrence::Master) << hasta << hasta;
    return QStringLiteral("SELECT * FROM CalendarEvents WHERE RecurrenceState IN (?, ?) AND ")
        + aviso + QStringLiteral(" <= ?") + agendas
        + QStringLiteral(" AND EventID IN (SELECT EventID FROM CalendarEvents "
                         "WHERE IsReminder <> 0 AND StartDateTime <= ")
        + tope
        + QStringLiteral(" UNION SELECT EventID FROM CalendarEvents WHERE RecurrenceState = ? "
                         "AND RecurrencePatternID IN (SELECT RecurrencePatternID "
                         "FROM CalendarEvents WHERE RecurrenceState = ")
        + QString::number(int(EventRecurrence::Exception))
        + QStringLiteral(" AND IsReminder <> 0 AND StartDateTime <= ") + tope
        + QStringLiteral(" AND ") + aviso
        + QStringLiteral(" <= ?)) ORDER BY StartDateTime, EventID");
}

// Turns a single event into a master only while it is still single. When two sessions try, the
// second finds the state changed and updates no row, so the affected-row count shows who made the
// change.
QString SQLDataHelper::MakeClaimSingleEventSQL(int eventId, QVariantList &valores)
{
    valores = { int(EventRecurrence::Master), eventId, int(EventRecurrence::NotRecurring) };
    return QStringLiteral("UPDATE CalendarEvents SET RecurrenceState = ? "
                          "WHERE EventID = ? AND RecurrenceState = ?");
}

// The subquery shared by the pattern and exception queries. It appends its values and does not
// clear the list, so the callers empty it first and place this text before marks of their own. Its
// conditions mirror MakeRetrieveWindowSQL, so both pick the same masters.
QString SQLDataHelper::maestrosDeVentana(
    const QDate &primero, const QDate &ultimo, QVariantList &valores) const
{
    valores << int(EventRecurrence::Master) << QDateTime(primero, QTime(0, 0))
            << QDateTime(ultimo.addDays(1), QTime(0, 0));
    return QStringLiteral("SELECT RecurrencePatternID FROM CalendarEvents "
                          "WHERE RecurrenceState = ? AND EndDateTime >= ? AND StartDateTime < ?")
        + condicionAgenda(valores);
}

QString SQLDataHelper::MakeRetrieveWindowSQL(
    const QDate &primero, const QDate &ultimo, QVariantList &valores) const
{
    // As the day query over every day shown: a row touches the days when it
    // ends on or after the first midnight and starts before the one after
    // the last day. The end comes first so that the index on the end skips
    // every event that ended before the days shown; the control sorts.
    valores = { int(EventRecurrence::NotRecurring), int(EventRecurrence::Master),
        QDateTime(primero, QTime(0, 0)), QDateTime(ultimo.addDays(1), QTime(0, 0)) };
    // For 10 to 16 March the row must end at or after 10 March 00:00 and start before 17 March
    // 00:00.
    return QStringLiteral("SELECT * FROM CalendarEvents WHERE RecurrenceState IN (?, ?) "
                          "AND EndDateTime >= ? AND StartDateTime < ?")
        + condicionAgenda(valores);
}

QString SQLDataHelper::MakeWindowPatternsSQL(
    const QDate &primero, const QDate &ultimo, QVariantList &valores) const
{
    valores.clear();
    return QStringLiteral("SELECT * FROM CalendarRecurrencePatterns WHERE RecurrencePatternID IN (")
        + maestrosDeVentana(primero, ultimo, valores) + QStringLiteral(")");
}

QString SQLDataHelper::MakeWindowExceptionsSQL(
    const QDate &primero, const QDate &ultimo, QVariantList &valores) const
{
    const QDateTime desde(primero, QTime(0, 0));
    const QDateTime hasta(ultimo.addDays(1), QTime(0, 0));
    valores.clear();
    const QString maestros = maestrosDeVentana(primero, ultimo, valores);
    // One pair for the original times and one for the exception's own, after the subquery's values
    // as in the text. With 10 to 16 March on show, an occurrence moved from the 12th to the 20th
    // matches by the first pair, and one moved from the 20th to the 12th by the second.
    valores << hasta << desde << hasta << desde;
    // The occurrence an exception replaces lies in the days (it must not be
    // shown there), or the exception itself does. The state is written out,
    // not bound, so that the engines see that the index of the exceptions
    // alone serves the statement.
    return QStringLiteral("SELECT * FROM CalendarEvents WHERE RecurrenceState = ")
        + QString::number(int(EventRecurrence::Exception))
        + QStringLiteral(" AND RecurrencePatternID IN (")
        + maestros
        + QStringLiteral(") AND ((RExceptionStartTimeOrig < ? AND RExceptionEndTimeOrig >= ?) "
                         "OR (StartDateTime < ? AND EndDateTime >= ?)) ORDER BY EventID");
}

// Loads the days in up to three steps: events, then the patterns of the masters among them, then
// the exceptions. The caller's abre opens each query. After a failure the result holds what was
// read so far, so the caller must look at the session's errors before taking it as complete.
CalendarWindowData SQLDataHelper::LeeVentana(
    const QDate &primero, const QDate &ultimo, const AbreConsulta &abre) const
{
    CalendarWindowData ventana;
    QVariantList valores;
    // A statement that fails ends the reading with its error standing, for
    // the caller to tell: a later one must not hide it.
    db::Recordset rs = abre(MakeRetrieveWindowSQL(primero, ultimo, valores), valores);
    if (!rs.Abierto())
        return ventana;
    ventana.Events = EventosDesdeRS(rs, false);
    const bool conMaestros = std::any_of(ventana.Events.cbegin(), ventana.Events.cend(),
        [](const CalendarEvent &e) { return e.RecurrenceState == EventRecurrence::Master; });
    // Without a master on these days there are no patterns to expand, which saves the other two
    // queries.
    if (!conMaestros)
        return ventana;
    rs = abre(MakeWindowPatternsSQL(primero, ultimo, valores), valores);
    if (!rs.Abierto())
        return ventana;
    for (; !rs.Eof(); rs.MoveNext()) {
        if (const auto p = PatronDesdeFila(rs))
            ventana.Patterns.insert(p->RecurrencePatternID, *p);
    }
    rs = abre(MakeWindowExceptionsSQL(primero, ultimo, valores), valores);
    if (!rs.Abierto())
        return ventana;
    for (const CalendarEvent &e : EventosDesdeRS(rs, true)) {
        // The patterns are already in the map, so each exception is attached by its number. One
        // whose pattern was not loaded is dropped, having no series to correct.
        auto patron = ventana.Patterns.find(e.RecurrencePatternID);
        if (patron != ventana.Patterns.end())
            patron->Exceptions.append(e);
    }
    return ventana;
}

QDateTime SQLDataHelper::LeeFecha(const QVariant &valor)
{
    // A NULL column becomes an invalid date-time, the counterpart of fechaSQL, which stores an
    // invalid one as NULL.
    if (valor.isNull() || !valor.isValid())
        return QDateTime();
    if (valor.typeId() == QMetaType::QDateTime) {
        const QDateTime d = valor.toDateTime();
        // Only a local value is settled again from its date and clock time; a value with another
        // time specification already names its moment and is returned unchanged.
        return d.timeSpec() == Qt::LocalTime ? momentoLocal(d.date(), d.time()) : d;
    }
    if (valor.typeId() == QMetaType::QString) {
        const QString t = valor.toString();
        // yyyy-MM-dd, then " HH:mm[:ss[.zzz]]" or "T..."
        const int y = digitos(t, 0, 4), mo = digitos(t, 5, 2), d = digitos(t, 8, 2);
        // The third number being found proves at least ten characters, so positions 4 and 7 can be
        // read.
        if (y >= 0 && mo >= 0 && d >= 0 && t.at(4) == QLatin1Char('-')
            && t.at(7) == QLatin1Char('-')) {
            int h = 0, mi = 0, se = 0, ms = 0;
            // Ten characters are a date alone, taken as midnight. Texts of 11 to 15 characters fit
            // neither form and go to the general conversion at the end.
            bool forma = t.size() == 10;
            if (t.size() >= 16 && (t.at(10) == QLatin1Char(' ') || t.at(10) == QLatin1Char('T'))
                && t.at(13) == QLatin1Char(':')) {
                h = digitos(t, 11, 2);
                mi = digitos(t, 14, 2);
                forma = h >= 0 && mi >= 0;
                if (forma && t.size() > 16) {
                    se = t.at(16) == QLatin1Char(':') ? digitos(t, 17, 2) : -1;
                    // Two digits read at position 17 prove a length of 19, so position 19 is
                    // looked at only when the text goes beyond it.
                    forma = se >= 0 && (t.size() == 19 || t.at(19) == QLatin1Char('.'));
                    if (forma && t.size() > 19) {
                        // Up to three decimals are read and the missing ones filled with zeros:
                        // ".5" gives 5, then 50, then 500 ms. Further digits are not read, so
                        // ".9999" gives 999. A point with nothing after it is refused.
                        const int cifras = std::min<int>(3, int(t.size()) - 20);
                        ms = cifras > 0 ? digitos(t, 20, cifras) : -1;
                        for (int k = cifras; k < 3 && ms >= 0; ++k)
                            ms *= 10;
                        forma = ms >= 0;
                    }
                }
            }
            const QDate dia(y, mo, d);
            const QTime hora(h, mi, se, ms);
            // The numbers are checked as a calendar day and a clock time too, so "2024-02-30" has
            // the right shape but is not accepted here.
            if (forma && dia.isValid() && hora.isValid())
                return momentoLocal(dia, hora);
        }
    }
    // Values of other types, and texts that do not fit the fixed layout, are left to the
    // recordset's own conversion.
    return db::Recordset::AFecha(valor);
}

} // namespace tarvisol::calendar
