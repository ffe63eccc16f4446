#pragma once

#include <QString>

// Server data of the main session and the control rows of the remote
// statistics database.
namespace KovoCloud {

// The engine's version, its edition (the engine's name) and the machine of
// the database: the SQLite file's (this one) or the PostgreSQL host's.
void ObtenerDatosServidor(QString &version, QString &edicion, QString &maquina);
// The size of the main database as text ("12.3 MB"); unchanged when unknown.
void ObtenerTamanioBase(QString &tamanio);

// The control rows' table of the remote statistics database, created there
// on first use.
inline constexpr const char *TablaControl = "MV_CONTROL";

// Writes a control row ("A" start, "F" finished, "V" failure) of the process
// into the remote statistics database. With `idControl` 0 it receives the
// new row's number; any other number is kept and written as the row it ends.
// A remote database that cannot be reached is no error: no row.
bool InsertarControl(int &idControl, const QString &tipo, const QString &mensaje);

// The remote statistics session: with a given server, those settings; with
// none, the first and then the second set of settings of the statistics
// configuration ("grServer", "grdbname", "gruser" and "grServer1" ...).
// There is no built-in login: a set without a server is not tried, and the
// password comes from the environment variable TARVISOL_CLAVE_REMOTA or the
// desktop's keyring (service "tarvisol", account user@server), never from a
// table.
bool ConectaBaseRemota(const QString &servidor, const QString &baseDeDatos,
                       const QString &usuario, const QString &clave);
// The remote password of a login, as ConectaBaseRemota finds it.
QString ClaveRemota(const QString &usuario, const QString &servidor);

} // namespace KovoCloud

namespace ModGlobal {
// The settings of the remote session that connected last.
extern QString ServidorRemoto;
extern QString BaseDatosRemota;
extern QString UsuarioRemoto;
} // namespace ModGlobal
