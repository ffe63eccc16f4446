#pragma once

#include <QString>

class QStatusBar;
class QWidget;

namespace ModGlobal {

// Status bar panels, by key, in the order they are created.
inline constexpr const char *PanelesBarraEstado[]
    = { "VERSION", "SERVER", "BASEDEDATOS", "USUARIO", "CAJA", "MENSAJE" };

// Puts the six keyed panels (labels named by key) on a window's status bar.
void CreaPanelesBarraEstado(QStatusBar *barra);

// Gives the window the program's icon ("quillon.ico" in the current folder)
// when it has none, and its toolbar "Ferobar1" the style EstiloBarras.
void AplicaIconoYEstilo(QWidget *ventana);

// Fills the status bar with the session's server, login, database, cash box
// and version (once per bar; later calls change only the message) and adds
// the workstation's cash box to V_TA_CAJAS when it is missing.
void CargaBarraEstado(QStatusBar *barra, const QString &mensaje);

// "V." and the program's version numbers.
QString TextoVersion();

} // namespace ModGlobal
