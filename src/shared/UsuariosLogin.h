#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

// What the change of user reads and writes in the suite's user table, kept
// out of the window.
namespace tarvisol::login {

// The users of this program (not groups), by name. `leidos`, when given,
// is false when the list could not be read (the session's errors say why).
QStringList UsuariosDelPrograma(bool *leidos = nullptr);

// A user of this program as TA_USUARIOS keeps it (never the password).
struct UsuarioGuardado
{
    bool existe = false;
    bool leido = true; // false: the row could not be read (the session's errors say why)
    QVariant id;
    QString nombre; // trimmed
    QString caja; // as stored
};

// The first row (by ID) of the user named `nombre` in this program.
UsuarioGuardado LeeUsuario(const QString &nombre);

// Why a password check did not pass.
enum class Rechazo {
    ClaveIncorrecta, // the password or the user
    Bloqueado, // too many failed tries of the user: no check was made
    Ocupado, // another session holds the user's check past the lock time-out
    Falla, // a statement of the check failed: the session's errors say which
};

// What the change of user tells its user for that reason (Spanish).
QString TextoDeRechazo(Rechazo motivo);

// Whether `tecleada` is the stored password of that user (letter case and
// blanks compared exactly). A password still in the old scrambled form that
// matches is replaced by its hash. On a server neither the hash nor the
// password travels: the program answers a one-time challenge of the
// database's functions with what the typed password gives, in steps each
// committed before the next (on a session of its own, same login, for the
// first two when the session is inside a transaction), each check waits a
// second there, and after a few failed tries the user is refused for a
// while (no check is made then). A user proved there becomes one of the
// session's, whose mail password the session may read. `motivo`, when the
// check does not pass, says why.
bool ClaveDeUsuario(const QString &nombre, const QString &tecleada, Rechazo *motivo);
// The same, `bloqueado` true when the user was refused for his failed tries.
bool ClaveDeUsuario(const QString &nombre, const QString &tecleada, bool *bloqueado = nullptr);

} // namespace tarvisol::login
