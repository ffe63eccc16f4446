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

    SQLDataHelper &helper() { return m_helper; }

private:
    db::ClsBaseDatos &sesion() const;

    db::ClsBaseDatos *m_sesion;
    SQLDataHelper m_helper;
    bool m_abierto = false;
};

} // namespace tarvisol::calendar
