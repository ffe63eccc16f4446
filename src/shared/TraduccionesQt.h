#pragma once

class QCoreApplication;

namespace tarvisol {

// Installs Qt's own Spanish texts (the buttons of message boxes and dialogs,
// "Cancelar" rather than "Cancel") into the application, once. False when the
// translations are not installed (package qt6-translations-l10n).
bool CargaTraduccionesQt(QCoreApplication *aplicacion);

} // namespace tarvisol
