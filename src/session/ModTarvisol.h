#pragma once

#include <functional>

class QWidget;

namespace ModTarvisol {

// The program's entry: opens the session, upgrades the schema, shows the main
// window made by `ventanaPrincipal` and runs the event loop. Returns the
// process exit code. Without a session the user is told why and the program
// ends normally.
int Main(const std::function<QWidget *()> &ventanaPrincipal);

// Upgrades the schema while its stamp is empty.
void ActualizarBase();

} // namespace ModTarvisol
