#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace tarvisol::db {

// One lock that keeps readers out of a table: the table ("public.ta_tareas")
// and who holds it, as the server's log of the login check names him: "la
// sesión 4711 (login carla)" or "la transacción preparada 'x' (login
// carla)" (a prepared transaction outlives its session and the server's
// restarts, until it is committed or rolled back). Control characters of a
// name are written "?".
struct Retencion
{
    QString tabla;
    QString quien;
    bool preparada = false; // held by a prepared transaction, not a session
    qint64 proceso = 0;     // the session's server process
};

// Who holds, on a PostgreSQL connection's database, a lock that a reader
// of the schema public waits on (ACCESS EXCLUSIVE: LOCK TABLE, ALTER
// TABLE, ...): on table `tabla` of that schema, or on any of its tables
// when empty. This connection's own locks are left out. Empty when nothing
// holds one, or when the catalogue could not be read. It names its
// functions by their pg_catalog names.
QList<Retencion> QuienRetiene(QSqlDatabase &db, const QString &tabla = QString());

// The holders as one text: "la tabla public.ta_tareas la retiene la
// transacción preparada 'x' (login carla)", several joined by "; ".
QString TextoRetenciones(const QList<Retencion> &retenciones);

// What the server's administrator does about them: a prepared transaction
// is rolled back in its database, a session ended. Empty when there are none.
QString RemedioRetenciones(const QList<Retencion> &retenciones);

} // namespace tarvisol::db
