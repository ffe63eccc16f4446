#pragma once

#include <QString>

#include <functional>

namespace tarvisol::db {
class ClsBaseDatos;
}

namespace ModGlobal {

// The common error dialog (MuestraError) for a failed statement of
// `sesion`: its first error (the cause), or "Error de la base de datos" when
// the list is empty. Returns the button pressed.
int MuestraErrorDeBase(tarvisol::db::ClsBaseDatos &sesion, int botones = 18,
                       const QString &rutina = QString());

// Runs `lee`, with the session's errors cleared before each try, until it
// answers true or the error dialog of its failure is answered other than
// Retry. 0 when it succeeded; else the button that ended the tries.
int ReintentaLectura(tarvisol::db::ClsBaseDatos &sesion, const std::function<bool()> &lee,
                     int botones = 18, const QString &rutina = QString());

} // namespace ModGlobal
