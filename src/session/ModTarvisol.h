#pragma once

#include <functional>

class QWidget;

namespace ModTarvisol {

// The program's entry: opens the session, upgrades the schema, shows the main
// window made by `ventanaPrincipal` and runs the event loop. Returns the
// process exit code (non-zero when no session could be opened).
int Main(const std::function<QWidget *()> &ventanaPrincipal);

// Upgrades the schema while its stamp is empty.
void ActualizarBase();

} // namespace ModTarvisol
