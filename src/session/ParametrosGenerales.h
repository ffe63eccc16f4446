#pragma once

#include <QString>

namespace ModGlobal {
// Loads the configuration globals of the program.
void CargaParametrosGenerales(const QString &carpetaPrograma);
} // namespace ModGlobal
