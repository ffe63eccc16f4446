#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace tarvisol::db {
class AperturaAparte;
class ClsBaseDatos;
}

// The statistics database: a second database beside the main one (a second
// file for SQLite, a second database on the same PostgreSQL server) with a
// configuration table of its own, created on first use.
namespace ModGlobal {

// The statistics database's name: fixed for the program, so that every ERP
// database of a server shares one; the environment variable
// TARVISOL_BASE_ESTADISTICA may name another.
QString NombreBaseEstadistica();
// The statistics login (PostgreSQL; TARVISOL_USUARIO_ESTADISTICA may name
// another) and its password: the environment variable
// TARVISOL_CLAVE_ESTADISTICA, else the scrambled value of "ClaveEstadistica"
// in the INI file's "BaseDeDatos" section, else the program's default.
QString UsuarioEstadistica();
QString ClaveEstadistica();

// What the start told the user when it left the statistics database
// unused (another login may create objects in its schema public, or left
// some there); empty when it did not. The session then stays closed until
// the next opening, and reads of the statistics configuration find no key.
QString MotivoEstadisticaSinUso();
void OlvidaEstadisticaSinUso();

// Opens the statistics session (creating the database and its login when
// missing) and sets TiempoEspera from its key "TimeOut" (group
// "BaseDeDatos"; 0 means 360 seconds; a value under 30 seconds is logged
// and left aside). Never stops the program: without statistics the
// time-out stays 360.
void ConectaBaseEstadistica();

// The same opening for a window that must go on answering: what it reads on
// the main session (whether the database and its logins exist, whether
// their rights are in place) runs here, the statistics session's log-in on
// another thread; `listo` runs here, through the event loop, once the
// session has been handed back and TiempoEspera set. Until then
// BaseEstadistica() is not to be touched but through the returned object's
// Espera. An opening that has more to do than log in (a server without the
// statistics database, a login with the built-in password, the embedded
// database) runs here whole, `listo` with it, and null is returned.
std::unique_ptr<tarvisol::db::AperturaAparte> ConectaBaseEstadisticaAparte(
    std::function<void()> listo);

// Whether the rights the statistics database's owner gives are in place,
// as a session of any database of the server reads them: PUBLIC may not
// connect to it, and the group of the program's users (`grupo`, when there
// is one) and the statistics login (`login`, when there is one) each have
// their policy on its configuration there.
bool DerechosEstadisticaEnSuSitio(tarvisol::db::ClsBaseDatos &s, const QString &nombre,
    const QString &grupo, const QString &login);

// Creates the statistics database with its schema script "completojxe.sql"
// of the program folder and reopens the statistics session on it. False when
// the script is missing, the login may not create databases (told to the
// user once) or the session cannot be opened.
bool CreaBaseEstadistica(const QString &servidor, const QString &baseDeDatos,
                         const QString &login, const QString &clave);

// Makes sure the statistics database exists and that `login` may work in it
// without any administrator right. `sesion` null uses the main session and
// is set to it.
void CreaUsuarioBase(QString &baseDeDatos, QString &login, QString &clave,
                     tarvisol::db::ClsBaseDatos *&sesion);

} // namespace ModGlobal
