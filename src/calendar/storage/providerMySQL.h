#pragma once

#include "platform/calendar/CalendarDataProvider.h"
#include "platform/database/ConexionMySQL.h"

#include <QString>
#include <QVariantList>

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
// and DSN, which names the database when Database is not given. The
// password is never part of the text: it comes from the environment
// variable TARVISOL_CLAVE_MYSQL.
class providerMySQL : public CalendarDataProvider
{
public:
    providerMySQL();
    ~providerMySQL() override;

    // Opens the connection; on failure shows "Cannot open SQL Server DB"
    // followed by the reason and stays closed.
    bool OpenDB(const QString &conexion);
    void CloseDB();
    bool Abierto() const { return m_abierto; }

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

    db::ConexionMySQL &conexion() { return m_conexion; }

private:
    bool leeExcepciones(CalendarRecurrencePattern &patron);

    db::ConexionMySQL m_conexion;
    bool m_abierto = false;
};

} // namespace tarvisol::calendar
