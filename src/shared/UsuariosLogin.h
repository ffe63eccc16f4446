#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

// What the change of user reads and writes in the suite's user table, kept
// out of the window.
namespace tarvisol::login {

// The users of this program (not groups), by name.
QStringList UsuariosDelPrograma();

// A user of this program as TA_USUARIOS keeps it.
struct UsuarioGuardado
{
    bool existe = false;
    QVariant id;
    QString nombre; // trimmed
    QString clave; // as stored: a hash or the old scrambled form
    QString caja; // as stored
};

// The first row (by ID) of the user named `nombre` in this program.
UsuarioGuardado LeeUsuario(const QString &nombre);

// Replaces the stored password of user `id` by `hash`.
void GuardaClave(const QVariant &id, const QString &hash);

} // namespace tarvisol::login
