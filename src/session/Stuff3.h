#pragma once

#include <QDateTime>
#include <QString>

class QWidget;

namespace tarvisol::db { class ClsBaseDatos; }

// The SQL script runner: runs a script file batch by batch on a database
// session, retrying while objects that a batch refers to are still missing,
// and writes the statements that failed into a result file.
namespace stuff3 {

// The configuration key that holds the access code for lines that drop or
// truncate a table, and the code used while the key is empty.
inline constexpr const char *ClaveCodigoAcceso = "CodigoAccesoScripts";
inline constexpr const char *CodigoAccesoPorDefecto = "MORK@";
// The access code in force (letter case significant).
QString CodigoAcceso();

// True when the line drops or truncates a table (in any letter case) other
// than the work tables that scripts may empty freely.
bool EsLineaDestructiva(const QString &linea);

// Runs the script at `rutaScript`. Batch mode (the default) splits the file at
// lines "GO" or "/" and runs the batches up to 20 times while one fails for a
// missing object; `filtro` not empty sends only the batches that contain it.
// `accesoConcedido` set skips the access-code question; a right code sets it.
// `sesion` null runs on the main session. Returns the result file's path
// (empty when nothing was run); errors are logged there and announced at the
// end unless the session's additional parameter is "Automatica". A run that
// logged nothing leaves no file there.
// `completo`, when given, tells whether the whole script was read and run
// without a logged error (the errors that mean "already there" or "not there
// yet" aside): false for a missing file, a refused access code, a views
// script whose confidentiality setting could not be read, or a failed batch.
QString Ejecutar(const QString &rutaScript, QWidget *ventana, const QString &filtro,
                 bool &accesoConcedido, bool modoDirecto = false,
                 tarvisol::db::ClsBaseDatos *sesion = nullptr, bool *completo = nullptr);

// Shows a status text on the window's "picStatus" label; nothing without a window.
void MuestraEstado(const QString &texto, QWidget *ventana);

// The placeholders of a batch replaced: <DATE>, <NOW>, <DATE+YEAR>,
// <DATE-YEAR> and <DATABASE> (the session's database name in capitals).
// The dates go into SQL, so they take the form both engines read
// (FechaSQL), whatever the workstation's formats.
QString ReemplazaMarcas(const QString &lote, const QDateTime &ahora, const QString &baseDeDatos);

} // namespace stuff3
