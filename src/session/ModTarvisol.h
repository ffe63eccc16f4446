#pragma once

#include <functional>

class QWidget;

namespace ModTarvisol {

// The program's entry: opens the session, upgrades the schema, shows the main
// window made by `ventanaPrincipal` and runs the event loop. Returns the
// process exit code. Without a session the user is told why and the program
// ends normally with SalidaSinSesion.
int Main(const std::function<QWidget *()> &ventanaPrincipal);
// What Main does before its window: the session from the command line (the
// user told why when there is none: false) and the schema's upgrade.
bool Arranca();
inline constexpr int SalidaSinSesion = 1;

// Upgrades the schema while its stamp is empty.
void ActualizarBase();

} // namespace ModTarvisol
