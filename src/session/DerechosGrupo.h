#pragma once

#include <QString>

namespace tarvisol::db { class ClsBaseDatos; }

// The program's users on a PostgreSQL server: each logs in with a login of
// his own, a member of one group role to which the program's objects are
// granted. The group and the logins are made by the administrator's script
// (scripts/roles-postgres.sh); the program never makes roles.
namespace ModGlobal {

// The group role of the program's users: "tarvisol_usuarios", or the one
// the environment variable TARVISOL_GRUPO_USUARIOS names.
QString GrupoUsuarios();

// True when the session's server has the role.
bool ExisteRol(tarvisol::db::ClsBaseDatos &s, const QString &rol);

// Grants the tables and sequences of the session's database (and those its
// login makes later; functions every login may run) to the group role,
// when the server has the group, the session's login owns the tables and
// the group lacks them. Does nothing on SQLite. Statements that fail are not
// shown: a start goes on.
void ConcedeObjetosAlGrupo(tarvisol::db::ClsBaseDatos &s);

} // namespace ModGlobal
