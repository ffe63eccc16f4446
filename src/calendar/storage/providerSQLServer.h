#pragma once

#include "calendar/storage/SQLDataHelper.h"
#include "calendar/storage/ServidorSinRespuesta.h"
#include "platform/calendar/CalendarDataProvider.h"
#include "platform/database/SesionAparte.h"

#include <QString>
#include <QStringList>

#include <functional>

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
//
// No call waits for a server longer than the store's bound (the connection
// text's "Timeout", db::EsperaServidorSegundos by default): a server that
// does not answer by then has the session's connection cut
// (db::EsperaAcotada), and the call fails and is told, as the MySQL store's
// do. The rest of that action does not wait for it again (ServidorCallado).
// A change made alone is one transaction of the store's own: when the answer
// to its COMMIT is lost, the user is told that it may have been kept, and
// saving it again finds it (CambioIncierto).
class providerSQLServer : public CalendarDataProvider
{
public:
    explicit providerSQLServer(db::ClsBaseDatos *sesion = nullptr);
    ~providerSQLServer() override;

    // Opens the storage for a connection text "Provider=Custom;..." (the text
    // after the prefix names the data source; the provider serves the
    // session's own database; its item "Timeout" is the store's bound). When
    // the session is not connected it shows "Cannot open SQL Server DB: " and
    // the reason, and stays closed.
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
    // alone, when the group ends for a change inside one; never inside a
    // transaction of the caller's (the reason is left in UltimoError).
    bool BeginChanges() override;
    bool EndChanges(bool keep) override;
    // A guarded update whose row count decides, held by the group's
    // transaction until it ends.
    bool ClaimSingleEvent(int eventId) override;
    // Why the last change failed; empty after one that worked.
    QString UltimoError() const { return m_ultimoError; }
    bool LecturaFallida() const override { return m_lecturaFallo; }

    SQLDataHelper &helper() { return m_helper; }

private:
    // While it lives, what the store sends on the session waits for the
    // server no longer than the store's bound.
    struct Acotada;

    db::ClsBaseDatos &sesion() const;
    // The server did not answer within the bound of the call under way.
    bool sinRespuesta() const;
    // A call may go to the server: the store is open and the server was not
    // found silent earlier in this action (then the call fails quietly).
    bool puedeLeer();
    // Runs a read of the store, bounded: false (told, or inside a group kept
    // for its end) when the database refused it.
    bool lee(const std::function<void()> &lectura);
    // Records why the change under way failed (an empty reason takes the
    // session's first error; a call the server did not answer says so); the
    // first reason of a change is the one told. Always false.
    bool anota(const QString &motivo = QString());
    // Runs `paso` as a change: inside the open group or the caller's
    // transaction, or as a change of its own in a transaction of its own,
    // told as `evento` an event's save.
    bool escribe(bool evento, const std::function<bool()> &paso);
    // Inside the bound: commits (`ok`) or undoes the store's transaction;
    // `incierto` when the COMMIT went and its answer was lost.
    bool terminaTransaccion(bool ok, bool &incierto);
    // After it: tells why the change failed, or that it may have been kept.
    bool cuentaCambio(bool ok, bool incierto, bool evento);
    CambioIncierto::Existe existe();
    bool buscaIncierta(
        CambioIncierto::Tabla tabla, const QVariantList &valores, std::optional<int> &hecho);
    // The write rule of a stored event or of a pattern's master: false (and
    // recorded) when the row belongs to an agenda the user may only see.
    bool puedeCambiarEvento(int eventId);
    bool puedeCambiarPatron(int patternId);
    // After a read: a read the database refused (a damaged file, a lost
    // server) is shown with the engine's reason and logged, so that the
    // calendar is never shown empty in silence; the same reason is told once
    // until a read succeeds again. True when the read succeeded.
    bool lecturaCorrecta(int erroresAntes, bool agotada);

    db::ClsBaseDatos *m_sesion;
    SQLDataHelper m_helper;
    bool m_abierto = false;
    int m_espera = db::EsperaServidorSegundos;
    db::EsperaAcotada *m_acotada = nullptr;
    bool m_enGrupo = false;
    bool m_grupoPropio = false; // the group began the session's transaction
    QString m_motivo; // the first failure of the change under way
    bool m_motivoContado = false; // it was told already (the server found silent)
    QString m_ultimoError;
    bool m_lecturaFallo = false;
    QString m_lecturaFallida; // the reason last told of a failed read
    ServidorCallado m_callado;
    CambioIncierto m_incierto;
};

} // namespace tarvisol::calendar
