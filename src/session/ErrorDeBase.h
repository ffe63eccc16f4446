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

// The error dialog (MuestraErrorDeBase) of a save of `sesion` that failed,
// named `que` for the user. A save whose COMMIT went and whose answer was
// lost may have been kept: the dialog names it and says what its Retry does,
// and Retry asks the server first. The answer is Retry only when the save
// may be stored again (it failed, or the server says it was not kept); when
// the server says it was kept, `*guardado` is set and no Retry is answered.
// Still unknown, the dialog is shown again; unknown for good (the server can
// no longer tell), it is told so with OK alone and Abort is answered.
int MuestraErrorDeGuardado(tarvisol::db::ClsBaseDatos &sesion, const QString &que,
                           int botones = 18, const QString &rutina = QString(),
                           bool *guardado = nullptr);

// Runs `guarda` (one save of `sesion`, in a transaction of its own), with the
// session's errors cleared before each try, until it stores or the dialog of
// its failure (MuestraErrorDeGuardado) is answered other than Retry. 0 when
// it was saved (also when the server said so after a lost answer); else the
// button that ended the tries.
int ReintentaGuardado(tarvisol::db::ClsBaseDatos &sesion, const QString &que,
                      const std::function<bool()> &guarda, int botones = 18,
                      const QString &rutina = QString());

} // namespace ModGlobal
