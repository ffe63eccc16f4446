#pragma once

#include "platform/database/Recordset.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>

namespace tarvisol::db {

class ClsBaseDatos;

// A write sent outside a transaction is committed by the server as it runs:
// when its answer is lost with the connection, the session cannot tell
// whether it was kept, and the caller that says "not saved" and runs it again
// may store it twice. A transaction's COMMIT is asked after instead
// (ClsBaseDatos::ConfirmarTransaccion). These run a save as a transaction of
// its own.

// Runs `escribe` (the statements of one save on `s`) in a transaction of its
// own, begun as a write (SQLite takes the write lock at once), and commits
// it; rolls it back when `escribe` answers false. Joins a transaction already
// open on `s`, whose owner ends it. False when `escribe` failed or the commit
// did not keep the changes: the errors of `s` say why, and
// DesenlaceUltimoGuardado whether they may have been kept after all.
bool EnTransaccionPropia(ClsBaseDatos &s, const std::function<bool()> &escribe);

// One statement so (as ClsBaseDatos::Ejecutar, with its rows affected).
bool EjecutarEnTransaccion(
    ClsBaseDatos &s, const QString &sql, const QVariantList &valores = {}, int *filas = nullptr);

// A read that calls a function that writes, so (as ClsBaseDatos::
// AbrirRecordset); the session's errors say whether it and its commit went.
Recordset AbrirEnTransaccion(ClsBaseDatos &s, const QString &sql, const QVariantList &valores);

// Whether `sql` (one statement) changes what the database keeps: data
// (INSERT, UPDATE, DELETE, MERGE, REPLACE, TRUNCATE, COPY), objects and
// rights (CREATE, DROP, ALTER, GRANT, REVOKE, COMMENT, ...), a data-changing
// WITH, a persistent PRAGMA setting, or a read that calls a function that
// writes (FuncionesQueEscriben). Settings of the connection (SET, the other
// PRAGMAs) and transaction words do not.
bool EsSentenciaQueEscribe(const QString &sql);

// The functions a SELECT may call that change what the database keeps, in
// lower case: the sequences' and the program's own that are not declared
// STABLE or IMMUTABLE.
const QStringList &FuncionesQueEscriben();

// The record of writes outside a transaction, for the test suite: when the
// environment names a file (TARVISOL_REGISTRO_AUTOCOMMIT), the session
// appends to it, for each writing statement it sends outside a transaction,
// a line with the executable, the return addresses of the call stack in it
// (offsets, for addr2line) and the statement; each stack once per process.
// Nothing is done, nor the environment read again, when it names none.
void AnotaEscrituraSuelta(const QString &sql);

} // namespace tarvisol::db
