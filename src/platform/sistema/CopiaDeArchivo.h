#pragma once

#include <QString>

namespace tarvisol::sistema {

// Copies the file `origen` into `destino`, a file made anew here (what was
// at that name goes first; a link there is never followed), readable by
// its owner only until every byte is on the disk, then given the rights of
// `origen`. False, with why in Spanish in `motivo` (the file the failure
// was met on and its cause, by the system's number), and nothing left at
// `destino`.
bool CopiaEnArchivoNuevo(const QString &origen, const QString &destino, QString *motivo);

} // namespace tarvisol::sistema
