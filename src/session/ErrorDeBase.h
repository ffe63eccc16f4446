#pragma once

#include <QString>

namespace tarvisol::db {
class ClsBaseDatos;
}

namespace ModGlobal {

// The common error dialog (MuestraError) for a failed statement of
// `sesion`: its first error (the cause), or "Error de la base de datos" when
// the list is empty. Returns the button pressed.
int MuestraErrorDeBase(tarvisol::db::ClsBaseDatos &sesion, int botones = 18,
                       const QString &rutina = QString());

} // namespace ModGlobal
