#pragma once

#include <QString>

class QSqlDatabase;

namespace tarvisol::db {

// The password hashed by the PostgreSQL client library for `usuario`, with
// the method the server asks for (its "password_encryption"); empty when the
// connection is not a PostgreSQL one or the library cannot hash it.
QString CifraClavePostgres(QSqlDatabase &db, const QString &clave, const QString &usuario);

// True when the PostgreSQL connection of `db` is lost (the server closed it,
// was restarted or ended the session). With `leerPendiente` it first reads,
// without waiting, what the server sent since the last statement, so that a
// connection the server ended while the program was idle is found before a
// statement is sent on it.
bool ConexionPostgresPerdida(const QSqlDatabase &db, bool leerPendiente = false);

// What cancels the statement that a PostgreSQL connection runs, from any
// thread: taken from the connection by the thread that uses it (null when
// the connection is not a PostgreSQL one), used by another, and freed by the
// first once the connection no longer runs anything.
void *PreparaCancelacionPostgres(const QSqlDatabase &db);
// Asks the server to stop the statement running (nothing when none runs).
void CancelaPostgres(void *cancelacion);
void LiberaCancelacionPostgres(void *cancelacion);

// The socket of the PostgreSQL connection of `db` (-1 when it is not one or
// has none): shut from another thread, it makes a read that waits for the
// server fail at once.
int SocketPostgres(const QSqlDatabase &db);

} // namespace tarvisol::db
