#pragma once

#include "calendar/storage/ServidorSinRespuesta.h"
#include "platform/calendar/CalendarDataProvider.h"
#include "platform/database/ConexionMySQL.h"

#include <QString>
#include <QVariantList>

#include <functional>

namespace tarvisol::calendar {

// The calendar's data provider over a MySQL or MariaDB database that holds
// the tables CalendarEvents and CalendarRecurrencePatterns (created by
// scripts/calendario-mysql.sql). It shows the events of every agenda (it has
// no agenda filter), writes rows without an agenda name and does not move
// the dates of the work orders events are tied to: that calendar is not the
// program's database.
//
// Its connection text is "Provider=Custom;" followed by items key=value
// separated by ";": Server (or Host), Port, Database, Uid (or User), Socket,
// and DSN, which names the database when Database is not given, and Timeout,
// the seconds a call may wait for the server (db::EsperaServidorSegundos when
// not given). The password is never part of the text: it comes from the
// environment variable TARVISOL_CLAVE_MYSQL.
//
// What it cannot do it tells as the store over the program's database does:
// a read the server refused in the error dialog ("No se pudo leer la agenda
// ..."), once while the same cause lasts; a change it could not save in a
// message box ("No se pudo guardar el evento." ...), when no group of changes
// is open, else when the group has ended and been undone. A lost connection
// is made again at the next call, which ends the earlier connection where
// the server still holds it, and a transaction whose workstation was cut
// off is ended by the server (see db::ConexionMySQL); what the connection
// could not do there goes to the error log. Every change is one
// transaction: when the answer to its COMMIT is lost, the user is told that
// it may have been kept, and saving it again finds it (CambioIncierto). A
// server that did not answer is not waited for again in the same action
// (ServidorCallado).
class providerMySQL : public CalendarDataProvider
{
public:
    providerMySQL();
    ~providerMySQL() override;

    // Opens the connection; on failure shows "Cannot open SQL Server DB: "
    // followed by the reason and stays closed. Tables made by an earlier
    // script are brought up to the current one (long texts, transactions);
    // when the server refuses that, the reason goes to the error log and a
    // text too long for its column is refused when written. Tables whose
    // engine keeps no transactions (MyISAM) and that this login may not
    // change are opened to be read only, and the user is told so and what to
    // do: a change there could be left half made.
    bool OpenDB(const QString &conexion);
    void CloseDB();
    bool Abierto() const { return m_abierto; }
    bool SoloLectura() const { return m_soloLectura; }

    static constexpr const char *VariableClave = "TARVISOL_CLAVE_MYSQL";
    // The connection settings of a connection text (after its prefix).
    static db::ConexionMySQL::Parametros LeeConexion(const QString &conexion);

    // The statements, their values to bind in `valores`.
    static QString MakeRetrieveDayEventsSQL(const QDate &dia, QVariantList &valores);
    // The INSERT stores the links of the event as they are; the UPDATE
    // trims them and fits the maintenance code to its width.
    static QString MakeCreateEventSQL(const CalendarEvent &evento, QVariantList &valores);
    static QString MakeUpdateEventSQL(const CalendarEvent &evento, QVariantList &valores);
    static QString MakeCreatePatternSQL(
        const CalendarRecurrencePattern &patron, QVariantList &valores);
    static QString MakeUpdatePatternSQL(
        const CalendarRecurrencePattern &patron, QVariantList &valores);
    static QString MakeGetUpcomingEventsSQL(
        const QDateTime &desde, int minutos, QVariantList &valores);

    QList<CalendarEvent> RetrieveDayEvents(const QDate &day) override;
    CalendarWindowData RetrieveWindow(const QDate &firstDay, const QDate &lastDay) override;
    std::optional<CalendarEvent> ReadEvent(int eventId) override;
    std::optional<CalendarRecurrencePattern> ReadRPattern(int patternId) override;
    bool CreateEvent(const CalendarEvent &event, int &newEventId) override;
    bool UpdateEvent(const CalendarEvent &event) override;
    bool DeleteEvent(const CalendarEvent &event) override;
    bool CreateRPattern(const CalendarRecurrencePattern &pattern, int &newPatternId) override;
    bool UpdateRPattern(const CalendarRecurrencePattern &pattern) override;
    bool DeleteRPattern(const CalendarRecurrencePattern &pattern) override;
    QList<CalendarEvent> GetUpcomingEvents(const QDateTime &from, int periodMinutes) override;

    // A group of changes is one transaction of the connection.
    bool BeginChanges() override;
    bool EndChanges(bool keep) override;
    // A guarded update whose row count decides, held by the group's
    // transaction until it ends.
    bool ClaimSingleEvent(int eventId) override;
    // Why the last change failed; empty after one that worked.
    QString UltimoError() const { return m_ultimoError; }
    bool LecturaFallida() const override { return m_lecturaFallo; }

    db::ConexionMySQL &conexion() { return m_conexion; }

private:
    bool leeExcepciones(CalendarRecurrencePattern &patron);
    void actualizaTablas();
    // A call may go to the server: the store is open and the server was not
    // found silent earlier in this action (then the call fails quietly).
    bool puedeLeer();
    // A change may be made: as puedeLeer, and the tables keep transactions
    // (else the change is refused and told, as `evento` an event's save).
    bool puedeEscribir(bool evento);
    // After a read: true when it worked; else the failure is told (or, inside
    // a group, kept for the group's end).
    bool lecturaCorrecta(bool correcta);
    // Records why the change under way failed (the connection's reason when
    // `motivo` is empty); the first reason of a change is the one told.
    // Always false.
    bool anota(const QString &motivo = QString());
    // Runs `paso` as a change: inside the open group, or as a change of its
    // own in a transaction of its own, told as `evento` an event's save.
    bool escribe(bool evento, const std::function<bool()> &paso);
    bool empiezaCambio();
    // Commits (`ok`) or undoes the change under way and, when it failed,
    // tells why, or that it may have been kept, once the transaction has
    // ended. Returns whether it was kept.
    bool terminaCambio(bool ok, bool evento);
    CambioIncierto::Existe existe();
    // A row about to be added that the uncertain change may have added:
    // its id in `hecho`. False when that cannot be known (recorded).
    bool buscaIncierta(
        CambioIncierto::Tabla tabla, const QVariantList &valores, std::optional<int> &hecho);

    db::ConexionMySQL m_conexion;
    bool m_abierto = false;
    bool m_soloLectura = false;
    QString m_avisoSoloLectura; // told when it opens so
    QString m_motivoSoloLectura; // why a change is refused then
    bool m_enGrupo = false;
    QString m_motivo; // the first failure of the change under way
    bool m_motivoContado = false; // it was told already (the server found silent)
    QString m_ultimoError;
    bool m_lecturaFallo = false;
    QString m_lecturaFallida; // the cause last told of a failed read
    ServidorCallado m_callado;
    CambioIncierto m_incierto;
};

} // namespace tarvisol::calendar
