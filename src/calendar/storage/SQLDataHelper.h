#pragma once

#include "platform/calendar/CalendarDataProvider.h"
#include "platform/calendar/CalendarEvent.h"
#include "platform/calendar/CalendarRecurrencePattern.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <optional>

namespace tarvisol::db {
class ClsBaseDatos;
class Recordset;
} // namespace tarvisol::db

namespace tarvisol::calendar {

// The group agenda's name in CalendarEvents.NombreAgenda.
inline constexpr const char *AgendaGrupal = "QUILLON";

// Maps calendar events and recurrence patterns to rows of CalendarEvents and
// CalendarRecurrencePatterns (with the program's columns Cuenta,
// Mantenimiento, TC, IdComprobante and NombreAgenda) and back, and writes an
// event together with the dates of the work order it is tied to.
//
// Every value reaches the database bound; the agenda filter is a list of
// agenda names, never SQL text.
class SQLDataHelper
{
public:
    // The agendas on show (names as stored in NombreAgenda); empty shows every
    // agenda. A provider copies its own filter in before each day query.
    QStringList FiltroAgenda;

    // --- Events ---------------------------------------------------------

    // The event of the recordset's current row (not moved); nothing at the
    // end or when the row has no valid start and end. An exception row
    // (`esExcepcion`) also brings the times of the occurrence it replaces and
    // its deleted flag. Every row read also leaves its links in AdicionalKovo.
    static std::optional<CalendarEvent> CreateEventFromRS(
        const db::Recordset &rs, bool esExcepcion);

    // Every event from the recordset's current row to its end, as
    // CreateEventFromRS reads them (rows the calendar cannot place left out).
    static QList<CalendarEvent> EventosDesdeRS(db::Recordset &rs, bool esExcepcion);

    // The columns an event writes, in order, and their values for `evento`
    // (links trimmed, the maintenance code fitted to width 25, NombreAgenda by
    // NombreAgendaPara).
    static const QStringList &ColumnasEvento();
    QVariantList ValoresEvento(const CalendarEvent &evento) const;
    // The leading part of those: the event's own columns and values, without
    // its links (Mantenimiento, Cuenta, TC, IdComprobante) and its agenda.
    static const QStringList &ColumnasPropiasEvento();
    static QVariantList ValoresPropiosEvento(const CalendarEvent &evento);

    // The agenda a written event is filed under: its own when it has one (an
    // event read from its row keeps its agenda when it is moved or changed);
    // for a new event the group agenda when the filter names it (the group
    // agenda and "Todos"), else the one agenda of the filter, else the
    // user's own agenda. The filter is the one the calendar was opened with:
    // an agenda chosen but not applied is not on show and gets nothing.
    QString NombreAgendaPara(const CalendarEvent &evento) const;

    // The user's own agenda: the session user, or the database user of `s`
    // (of ModGlobal::BaseDatos() when null) when that is blank.
    static QString AgendaPropia(const db::ClsBaseDatos *s = nullptr);
    // True when the user may write events of that agenda: his own, the group
    // agenda, or a row of no agenda. An agenda shared with him is for seeing.
    static bool PuedeEscribir(const QString &agenda, const db::ClsBaseDatos *s = nullptr);
    // Why a write into that agenda is refused.
    static QString MotivoSoloLectura(const QString &agenda);

    // Widths of the text columns an editor fills, in characters.
    static constexpr int LargoAsunto = 255;
    static constexpr int LargoUbicacion = 255;
    // The characters of a text as those columns count them: an emoji is one
    // character, not the two UTF-16 halves a QString holds of it.
    static qsizetype Caracteres(const QString &texto);
    // Why the event cannot be stored as it is, in the user's words; empty
    // when it can. A subject or place longer than its column, and a start or
    // end that is no moment (a local time the clock skips when it moves
    // forward): a row without its times could never be read back.
    static QString MotivoNoGuardable(const CalendarEvent &evento);

    // Writes the event's row (a new row when `nuevoId` is given, which then
    // receives the id the database assigned to that insert; else the row of
    // evento.EventID) and, when it should (DebeMoverComprobante), the dates
    // of the work order it is tied to, all in one transaction: a failure
    // anywhere leaves neither the row nor the order changed and returns false.
    // The write is refused when the row's agenda, stored or new, is not one
    // the user may write (PuedeEscribir), and when MotivoNoGuardable gives a
    // reason.
    //
    // On failure the reason is in UltimoError and is shown in a message box
    // once the transaction has ended; inside a transaction the caller opened,
    // the statements join it and nothing is shown: the caller ends the
    // transaction and tells the user. Empties AdicionalKovo when it succeeds.
    bool PutEventToRS(db::ClsBaseDatos &s, const CalendarEvent &evento, int *nuevoId = nullptr);
    // The reason the last write failed.
    QString UltimoError;

    // True when writing `evento` over the row `anterior` (nothing for a new
    // row) moves the voucher it is tied to: an ordinary event or a master
    // tied to a work order ("OT"), newly tied to it or with its start moved.
    // An exception of a series never moves it. Whether the order exists is
    // the statements' business (MueveFechasComprobante).
    static bool DebeMoverComprobante(
        const CalendarEvent &evento, const std::optional<CalendarEvent> &anterior);

    // The work order's date and estimated start (V_MV_CPTE) and the
    // estimated start of all its tasks (V_MV_CPTETAREAS) become the event's
    // start, for the event's TC and IdComprobante (trimmed), when such an
    // order exists. False, with the session's errors, when a statement fails;
    // it shows nothing.
    static bool MueveFechasComprobante(db::ClsBaseDatos &s, const CalendarEvent &evento);

    // The stored agenda, start, voucher and recurrence state of an event
    // (other columns left empty), without touching AdicionalKovo; nothing
    // when the row does not exist or cannot be read (then with the errors in
    // the session).
    static std::optional<CalendarEvent> LeeCabecera(db::ClsBaseDatos &s, int eventId);

    // --- Patterns -------------------------------------------------------

    // The pattern of the recordset's current row with its exceptions read
    // over `s`; nothing at the end or when the exceptions cannot be read.
    static std::optional<CalendarRecurrencePattern> CreateRPatternFromRS(
        const db::Recordset &rs, db::ClsBaseDatos &s);
    // The pattern of the recordset's current row alone, without exceptions;
    // nothing at the end.
    static std::optional<CalendarRecurrencePattern> PatronDesdeFila(const db::Recordset &rs);
    static const QStringList &ColumnasPatron();
    static QVariantList ValoresPatron(const CalendarRecurrencePattern &patron);
    // Adds the pattern's stored exceptions (every agenda) to it.
    static bool ReadRPatternExceptions(CalendarRecurrencePattern &patron, db::ClsBaseDatos &s);
    // Writes a pattern row: a new one when `nuevoId` is given, else the row of
    // patron.RecurrencePatternID. Exceptions are events and are not written.
    static bool PutRPatternToRS(
        db::ClsBaseDatos &s, const CalendarRecurrencePattern &patron, int *nuevoId = nullptr);

    // --- Queries --------------------------------------------------------

    // Ordinary events and masters whose start day is not after `dia` and
    // whose end day is not before it, in the agendas of the filter. The
    // values to bind go to `valores`.
    QString MakeRetrieveDayEventsSQL(const QDate &dia, QVariantList &valores) const;
    // Ordinary events and masters with a reminder, or masters with an
    // exception whose reminder is due by `desde` + `minutos`, whose own
    // reminder time is not after then, in the agendas of the filter.
    QString MakeGetUpcomingEventsSQL(const db::ClsBaseDatos &s, const QDateTime &desde, int minutos,
        QVariantList &valores) const;

    // The days from `primero` to `ultimo` read at once, in three queries of
    // the agendas of the filter: the ordinary events and masters that touch
    // them; the patterns of those masters; the exceptions of those patterns
    // that replace an occurrence of these days or fall in them. Each query is
    // bounded by the days (the events' end and start, an index follows them),
    // not by what the table holds before or after.
    QString MakeRetrieveWindowSQL(
        const QDate &primero, const QDate &ultimo, QVariantList &valores) const;
    QString MakeWindowPatternsSQL(
        const QDate &primero, const QDate &ultimo, QVariantList &valores) const;
    QString MakeWindowExceptionsSQL(
        const QDate &primero, const QDate &ultimo, QVariantList &valores) const;
    // Runs those three queries through `abre` (any connection's recordset of
    // a statement and its values) and gathers the window: the events, and
    // the patterns of its masters with their exceptions; no pattern query
    // when no master is among the events.
    using AbreConsulta = std::function<db::Recordset(const QString &, const QVariantList &)>;
    CalendarWindowData LeeVentana(
        const QDate &primero, const QDate &ultimo, const AbreConsulta &abre) const;

    // The guarded update that makes the stored single event a series' master
    // (CalendarDataProvider::ClaimSingleEvent): it changes that row, or none
    // when the event is no longer a single one (or is gone).
    static QString MakeClaimSingleEventSQL(int eventId, QVariantList &valores);

    // "?, ?, ..." for `n` values, and "a = ?, b = ?, ..." for the columns.
    static QString Marcas(int n);
    static QString Asignaciones(const QStringList &columnas);

    // A stored date-time: a date-time value, or a text in the ISO form the
    // database keeps ("yyyy-MM-dd HH:mm:ss", a "T" or milliseconds allowed)
    // read digit by digit; any other text as the recordset reads it. The
    // stores keep the local clock's date and time: on the day the clocks go
    // back a time the clock shows twice reads as the first of the two, as a
    // series places its occurrence (occurrenceStart), so that an event saved
    // then comes back at the moment it was saved; a time the clock skips (a
    // row written elsewhere) reads as the first valid time after it.
    static QDateTime LeeFecha(const QVariant &valor);

private:
    // " AND NombreAgenda IN (?, ...)" for the filter, with its values.
    QString condicionAgenda(QVariantList &valores) const;
    // The masters of the window, as a subquery, with its values.
    QString maestrosDeVentana(
        const QDate &primero, const QDate &ultimo, QVariantList &valores) const;
};

} // namespace tarvisol::calendar
