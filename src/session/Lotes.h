#pragma once

#include <QString>
#include <QStringList>

// Writes of several statements run as one transaction on the main session,
// with a row in AUX_ERR for every batch that fails.
namespace ModGlobal {

// Runs the non-blank statements of `sentencias`, one by one, in one
// transaction of the main session (a savepoint when the caller already holds
// one). Any failure rolls the whole batch back; a failure of the commit too.
// Outputs:
// - hayError: set when the batch failed; then nothing of it is stored.
// - numeroError: the native number of the first error (2627 duplicate key,
//   547 reference or check conflict), 0 when none.
// - lote: "BEGIN TRANSACTION " CR CR, then CR + statement for each, then CR.
// - textoError: "number : description" CR LF per error; with `toleraDuplicado`
//   (2627) or `toleraReferencia` (547) the first error's description alone.
// A failed batch leaves one AUX_ERR row, written after the rollback so that it
// stays; with `mostrarMensaje` its error list is shown to the operator. A list
// whose statements are all blank sends nothing and leaves every output but
// hayError as it was.
void GActualizarDatoScript(const QStringList &sentencias, bool &hayError, long &numeroError,
    bool toleraDuplicado, bool toleraReferencia, QString &lote, QString &textoError,
    bool mostrarMensaje);

// Writes the failed-batch row of AUX_ERR on the main session: best effort, it
// never reports and leaves the session's errors as it found them. An empty
// `proceso` becomes the executable's name (in the caller's variable too).
// It never waits for a lock another workstation holds (the failed batch has
// waited once already): a row that meets one is kept in memory and written
// by a later call or batch that finds the database free.
void GrabaErrorSQL(
    const QString &sentencia, QString &proceso, long numeroError, const QString &textoError);
// How many failed-batch rows are kept waiting for the database to be free.
int ErroresSQLPendientes();
// Forgets them (a new process world: no session they belong to).
void OlvidaErroresSQLPendientes();

} // namespace ModGlobal
