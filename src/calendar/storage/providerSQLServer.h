#pragma once

#include "calendar/storage/SQLDataHelper.h"
#include "platform/calendar/CalendarDataProvider.h"

#include <QString>
#include <QStringList>

namespace tarvisol::db {
class ClsBaseDatos;
}

namespace tarvisol::calendar {

// The calendar's data provider over the program's database (SQLite or
// PostgreSQL): events and patterns are rows of CalendarEvents and
// CalendarRecurrencePatterns, days and reminders are restricted to the agendas
// of FiltroAgenda.
//
// It works on the session it is given, or on ModGlobal::BaseDatos() when none
// is. Until OpenDB succeeds (and after CloseDB) it answers nothing and refuses
// every change.
class providerSQLServer : public CalendarDataProvider
{
public:
    explicit providerSQLServer(db::ClsBaseDatos *sesion = nullptr);
    ~providerSQLServer() override;

    // Opens the storage for a connection text "Provider=Custom;..." (the text
    // after the prefix names the data source; the provider serves the
    // session's own database). When the session is not connected it shows
    // "Cannot open SQL Server DB: " and the reason, and stays closed.
    bool OpenDB(const QString &conexion);
    void CloseDB();
    bool Abierto() const { return m_abierto; }

    // The agendas on show (names as stored in NombreAgenda); empty shows all.
    QStringList FiltroAgenda;

    // The connection text without its "Provider=Custom;" prefix (16
    // characters); empty for a shorter text.
    static QString GetDSN(const QString &conexion);

    QList<CalendarEvent> RetrieveDayEvents(const QDate &day) override;
    // At most three queries, whatever the number of days and rows.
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

    // A group of changes is one transaction of the session (joining one the
    // caller opened, which the caller then ends). Why a change failed is told
    // in a message box once no transaction is open: at once for a change made
    // alone, when the group ends for a change inside one; never while a
    // transaction of the caller's is open (the reason is left in UltimoError).
    bool BeginChanges() override;
    bool EndChanges(bool keep) override;
    // A guarded update whose row count decides, held by the group's
    // transaction until it ends.
    bool ClaimSingleEvent(int eventId) override;
    // Why the last change failed; empty after one that worked.
    QString UltimoError() const { return m_ultimoError; }

    SQLDataHelper &helper() { return m_helper; }

private:
    db::ClsBaseDatos &sesion() const;
    // Records why a change failed and tells the user when no transaction is
    // open; always false. An empty reason takes the session's first error.
    bool falla(const QString &motivo);
    // The write rule of a stored event or of a pattern's master: false (and
    // told) when the row belongs to an agenda the user may only see.
    bool puedeCambiarEvento(int eventId);
    bool puedeCambiarPatron(int patternId);
    // After a read: a read the database refused (a damaged file, a lost
    // server) is shown with the engine's reason and logged, so that the
    // calendar is never shown empty in silence; the same reason is told once
    // until a read succeeds again. True when the read succeeded.
    bool lecturaCorrecta(int erroresAntes);

    db::ClsBaseDatos *m_sesion;
    SQLDataHelper m_helper;
    bool m_abierto = false;
    bool m_enGrupo = false;
    bool m_grupoPropio = false; // the group began the session's transaction
    QString m_motivoGrupo; // the first failure inside the group
    QString m_ultimoError;
    QString m_lecturaFallida; // the reason last told of a failed read
};

} // namespace tarvisol::calendar
