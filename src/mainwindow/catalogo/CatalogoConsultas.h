#pragma once

#include <QString>

namespace ModGlobal {
// Full path of the lookup catalogue "consultas.jxw" in the program's data folder.
QString RutaCatalogoConsultas();
// Writes the default lookup catalogue.
void GeneraCatalogoConsultas();
} // namespace ModGlobal
