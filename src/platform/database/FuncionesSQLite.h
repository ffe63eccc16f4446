#pragma once

#include <QElapsedTimer>

class QSqlDatabase;
struct sqlite3;

namespace tarvisol::db {

// Gives an open SQLite connection the text rules of the ERP database: the
// collation "CI" orders and compares without regard to case as a citext
// column of a PostgreSQL database created in Spanish does (ComparaOrdenTexto:
// "Pérez" equals "PÉREZ", "ñ" sorts after "n"; SQLite's own NOCASE folds
// only ASCII), and LIKE, UPPER and LOWER work on accented letters too.
bool RegistraFuncionesSQLite(QSqlDatabase &db);

// The SQLite handle of a QSQLITE connection (null for another driver).
sqlite3 *ManejadorSQLite(const QSqlDatabase &db);

// True when SQLite opened the connection's main database read-only (a file
// the user may not write).
bool SQLiteSoloLectura(QSqlDatabase &db);

// How long a connection waits for another connection's write lock, and the
// clock of the current wait.
struct EsperaSQLite
{
    int ms = 0;
    QElapsedTimer reloj;
};

// Makes the connection wait up to `espera->ms` for a lock by trying again
// every millisecond or two. SQLite's own wait sleeps longer and longer
// between tries, so that with several writers waiting the ones asleep miss
// every gap and some run out of time while others keep winning; at a short
// fixed step every waiter gets its turn within the time. `espera` must live
// as long as the connection (or until the next call).
void InstalaEsperaSQLite(QSqlDatabase &db, EsperaSQLite *espera);

// Interrupts whatever the connection runs once `reloj` has passed `ms`
// milliseconds (the statement then fails as interrupted); `reloj` null
// removes the limit. `reloj` must live until then.
void LimitaDuracionSQLite(QSqlDatabase &db, const QElapsedTimer *reloj, int ms);

} // namespace tarvisol::db
