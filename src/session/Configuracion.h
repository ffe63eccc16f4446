#pragma once

#include <QString>
#include <QVariant>

namespace tarvisol::db {
class ClsBaseDatos;
}

// Configuration keys: rows of TA_CONFIGURACION (main database) and of the
// statistics database's table of the same layout.
namespace ModGlobal {

// The configuration table's name on both databases.
extern QString TablaConfiguracion;

// The key's value through the main session: " " (one blank) when the key has
// no row, "" when the session is not connected. `valorAux` receives the row's
// auxiliary value ("" when the key has no row). Keys are found in any case.
// A failed read goes to the error dialog under the routine's name; Ignore
// reads on as a missing key, any other answer gives "". Where another
// session keeps the table from readers (a lock held, on a server, by a
// login of the company's group), the read waits the session's lock
// time-out and the error dialog names what holds it, once: while that
// still holds it, later reads and writes of that session's table wait for
// it no more and tell nothing, the reads going as the answer given then.
// `leida`: whether the table was read (a missing key included); false
// after a failed read whatever the answer, so that a caller who would
// write back what it read writes nothing then.
QString Cfg(const QString &clave, QString *valorAux = nullptr, bool *leida = nullptr);
// As Cfg, without the connected-session test.
QString Cfg2(const QString &clave, QString *valorAux = nullptr);
// As Cfg2, on the statistics database, whose table a login of any
// company may hold so. `leida`: whether the table was read (a missing key
// included).
QString CfgJX(const QString &clave, QString *valorAux = nullptr, bool *leida = nullptr);

// Writes the key (stored trimmed and upper-cased) in one atomic upsert.
// An empty `valorAux` keeps the row's auxiliary value. Failures are silent.
void GrabaDfg(const QString &clave, const QVariant &valor, const QString &valorAux = QString(),
    bool politicaNegocio = false, const QString &grupo = QStringLiteral("DATOS"),
    bool recortar = true);
// As GrabaDfg, on the statistics database.
void GrabaCfgJX(const QString &clave, const QVariant &valor, const QString &valorAux = QString(),
    bool politicaNegocio = false, const QString &grupo = QStringLiteral("DATOS"),
    bool recortar = true);

// The read and the write on a given session; `rutina` names the read in the
// error dialog. The five procedures above are these on their sessions.
// `sigue`, when given, is false when the read failed and its dialog was
// answered other than Retry or Ignore (the value is then ""); `leida` is
// false after a failed read whatever the answer.
QString LeeConfiguracion(tarvisol::db::ClsBaseDatos &base, const QString &clave, QString *valorAux,
    const QString &rutina, bool *sigue = nullptr, bool *leida = nullptr);
// One read of the key that hands its failure back (`leido` false, the
// session's errors kept) instead of showing the error dialog: for reads
// inside a transaction, which the caller rolls back before it tells.
QString IntentaLeerConfiguracion(
    tarvisol::db::ClsBaseDatos &base, const QString &clave, QString *valorAux, bool *leido);
// `auxVacio`: an empty `valorAux` is written too (an auxiliary value that
// no longer applies), instead of keeping the row's. A failure goes to the
// error log and the session's errors are cleared; `motivo`, when given,
// receives its cause.
bool GrabaConfiguracion(tarvisol::db::ClsBaseDatos &base, const QString &clave,
    const QVariant &valor, const QString &valorAux, bool politicaNegocio, const QString &grupo,
    bool recortar, bool auxVacio = false, QString *motivo = nullptr);
// Forgets the holds of the configuration tables told so far: a new start
// in the same process (ReiniciaProceso) tells them again.
void OlvidaConfiguracionRetenida();

} // namespace ModGlobal
