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

// Keeps the PostgreSQL client library's own texts (a refused connection, a
// lost one, a time-out) untranslated, whatever the desktop's language, so
// that they can be told apart where the library gives no state; the C
// library, the desktop and the server keep their languages. Done once, before
// the first connection to a server; loads the client library.
void MensajesLibpqSinTraducir();

// Where and as whom a connection to a PostgreSQL server is opened.
struct DatosConexionPostgres
{
    QString servidor;
    int puerto = 0; // 0: the client library's default
    QString base;
    QString usuario;
    QString clave;
    int esperaSegundos = 10; // the whole log-in, reaching the server included
    // The server's settings given with the log-in (libpq's "options"), as
    // the session's own log-in gives them; empty: the environment's
    // PGOPTIONS, if any.
    QString opciones;
};

// The SQLSTATE of the server's refusal of a log-in with `datos` (wrong user or
// password, no such database, no right to connect, too many connections),
// which the client library gives only with its words and Qt drops: asked
// again through the client library itself. Empty when the server gave no
// refusal of its own (not reached, or the log-in went through this time).
// The password goes to the client library in memory only: never in an
// argument list, the environment or a log.
QString EstadoAlConectarPostgres(const DatosConexionPostgres &datos);

// What one log-in with `datos` through the client library came to.
struct IntentoPostgres
{
    bool hecho = false; // the client library was there and tried
    bool entro = false; // the server let it in (the connection is closed again)
    QString estado;     // the SQLSTATE of the server's refusal; empty without one
    QString mensaje;    // the client library's words, the server's among them
};

// One log-in with `datos`, closed at once, that tells why the server refused
// it with the words and the state of that same refusal: a wrong password is
// tried once (the server counts each failed authentication), not once more
// to learn the state that Qt drops. Bounded as EstadoAlConectarPostgres is;
// the password goes the same way.
IntentoPostgres IntentaConectarPostgres(const DatosConexionPostgres &datos);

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
