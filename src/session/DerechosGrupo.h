#pragma once

#include <QString>
#include <QStringList>

namespace tarvisol::db { class ClsBaseDatos; }

// The program's users on a PostgreSQL server: each logs in with a login of
// his own, a member of the group role of his company's database, to which
// that database's objects are granted. The groups and the logins are made by
// the administrator's script (scripts/roles-postgres.sh); the program never
// makes roles.
namespace ModGlobal {

// `nombre` as the server keeps it: cut to its first 63 bytes.
QString NombreDelServidor(const QString &nombre);

// `prefijo` and `nombre` as one name of at most 63 bytes (what the server
// keeps) that no other `nombre` gives: as it stands when it fits, else its
// first 52 bytes (never half a character), "_" and the first 10 hexadecimal
// digits of the SHA-256 of `nombre` in UTF-8.
QString NombreSinChoques(const QString &prefijo, const QString &nombre);

// The name of the group of the users of database `base`:
// "tarvisol_usuarios_" and the database's name as it stands (letter case
// kept), made to fit as NombreSinChoques makes it.
QString GrupoDeLaBase(const QString &base);

// The group role of the program's users on the session's database: the one
// the environment variable TARVISOL_GRUPO_USUARIOS names; else the group of
// the database when the server has it; else, on an installation made before
// each company had its own, the shared "tarvisol_usuarios" when the server
// has that one. Empty when the server has none of them.
QString GrupoUsuarios(tarvisol::db::ClsBaseDatos &s);

// A name in double quotes, inner quotes doubled: any role, database or
// column name may go into a statement.
QString CitaIdentificador(const QString &nombre);

// The mail password kept in the row of user `nombre` of the users' table.
// On a server a login reads only its own row's (the tables' owner any).
// With `leida`: false when the read failed ("" returned), the session's
// errors then left with its reason for the caller to show.
QString ClaveCorreoDeUsuario(
    tarvisol::db::ClsBaseDatos &s, const QString &nombre, bool *leida = nullptr);

// `sql` with each "%N" replaced by the Nth of `nombres`, in one pass: a name
// made from a database's may itself hold "%".
QString PoneNombres(const QString &sql, const QStringList &nombres);

// True when the session's server has the role (the name as it stands).
bool ExisteRol(tarvisol::db::ClsBaseDatos &s, const QString &rol);

// Grants the tables and sequences of the session's database (and those its
// login makes later) and its functions to the group role, when the server
// has the group, the session's login owns the tables and the group lacks
// them. The group gets the users' table without the password columns
// ("Password", "email_Password") and the configuration without the
// company's mail password: those a login reaches through the functions that
// hand each login only its own; the record of the schema steps made only
// to read; the sequences only to read, and to draw from only those that
// give a column's default (an identity column needs no right on its
// sequence). The pass is one transaction, its names resolved in
// pg_catalog: no other session sees the rights as they stand between two
// of its statements. Does nothing on SQLite. A pass that fails is undone
// and written in the error log: a start goes on. One that waited in vain
// for a table whose policies it sets (a login of the group may hold it,
// also in a prepared transaction) is shown to the owner too, once undone,
// naming who holds the table and what the administrator does.
void ConcedeObjetosAlGrupo(tarvisol::db::ClsBaseDatos &s);

// Who besides the database's owner may create objects in the schema
// "public" of the session's database, once the session's login, when it
// owns the database, has taken that right from each of them: "todos los
// logins (PUBLIC)" for PUBLIC (PostgreSQL before 15 gave it to everyone,
// and an upgraded database keeps it), each other role granted it, the
// schema's owner when that is another login, and each member of the
// owner's role ("ana (miembro del rol tarvisol)"), who may act as the owner.
// What any of them made there would run with the rights of whoever's
// session picks it, as soon as it was made: a session the list is not
// empty for must not go on. The owner's login writes in the error log that
// the server did not let it take the right (the schema is the
// administrator's, or a membership); another login only asks, and learns
// in `loQuitaLaDuena` the owner's login when the owner's next start would
// take every right listed (else it is left empty: the administrator must
// act). `revocaciones` gets, for each member, the statement by which the
// administrator takes the membership ("REVOKE tarvisol FROM ana;"). It runs
// before ObjetosAjenos has looked, with the session's search path pinned to
// pg_catalog; the session gets its own path back when the list is empty,
// and keeps the pinned one otherwise. Empty on SQLite.
QStringList CierraEsquemaPublico(tarvisol::db::ClsBaseDatos &s, QString *loQuitaLaDuena = nullptr,
    QStringList *revocaciones = nullptr);

// What the administrator is asked to do where CierraEsquemaPublico left
// `abierto`, with its `revocaciones`: take each membership (the statements
// themselves), and run `instala` where anything else is left.
QString ConsejoEsquemaAbierto(const QStringList &abierto, const QStringList &revocaciones);

// What another login left in the session's database, in any schema but the
// system's: each object that the database's owner does not own, as "tipo
// esquema.nombre (de login)" (the schema itself and each object in it), and
// each extension that neither he nor a superuser owns (db::
// ConsultaObjetosAjenos says which members are left out). In the schema
// public such an object would run with the rights of whoever's session
// picks it; in another schema it is what a login allowed to create in the
// database made, which the program's sessions and its backup never read but
// which the administrator is to remove. The check itself runs with the
// session's search path pinned to pg_catalog (it never calls what it looks
// for); the session gets its own path back when nothing was found, and
// keeps the pinned one otherwise. Empty on SQLite.
QStringList ObjetosAjenos(tarvisol::db::ClsBaseDatos &s);

// Why what ObjetosAjenos named stops a session, in the words its refusal
// uses (without the final stop): what lies in the schema public would run
// in the program's sessions; what lies only in another login's schemas
// does not, but is the administrator's to remove.
QString ExplicaObjetosAjenos(const QStringList &ajenos);

// The other database (neither the session's nor the statistics database)
// that the session's database's own group may connect to: a group that
// already serves another company, as a database whose name is another
// company's cut group name gets. The administrator's script stops there; a
// start does too. Empty when there is none, when
// TARVISOL_GRUPO_USUARIOS names one group for every company, and on SQLite.
QString OtraBaseDelGrupo(tarvisol::db::ClsBaseDatos &s);

} // namespace ModGlobal
