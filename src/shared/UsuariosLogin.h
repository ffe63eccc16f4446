#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

// What the change of user reads and writes in the suite's user table, kept
// out of the window.
namespace tarvisol::login {

// The users of this program (not groups), by name.
QStringList UsuariosDelPrograma();

// A user of this program as TA_USUARIOS keeps it (never the password).
struct UsuarioGuardado
{
    bool existe = false;
    QVariant id;
    QString nombre; // trimmed
    QString caja; // as stored
};

// The first row (by ID) of the user named `nombre` in this program.
UsuarioGuardado LeeUsuario(const QString &nombre);

// Whether `tecleada` is the stored password of that user (letter case and
// blanks compared exactly). A password still in the old scrambled form that
// matches is replaced by its hash. On a server neither the hash nor the
// password travels: the program answers a one-time challenge of the
// database's functions with what the typed password gives, each check waits
// a second there, and after a few failed tries the user is refused for a
// while (`bloqueado` then true, and no check is made). A user proved there
// becomes one of the session's, whose mail password the session may read.
bool ClaveDeUsuario(const QString &nombre, const QString &tecleada, bool *bloqueado = nullptr);

} // namespace tarvisol::login
