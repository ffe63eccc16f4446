#pragma once

class QSqlDatabase;

namespace tarvisol::db {

// Gives an open SQLite connection the text rules of the ERP database: the
// collation "CI" compares without regard to case over all of Unicode (SQLite's
// own NOCASE folds only ASCII, so "Pérez" and "PÉREZ" would differ), and
// LIKE, UPPER and LOWER work on accented letters too.
bool RegistraFuncionesSQLite(QSqlDatabase &db);

// True when SQLite opened the connection's main database read-only (a file
// the user may not write).
bool SQLiteSoloLectura(QSqlDatabase &db);

} // namespace tarvisol::db
