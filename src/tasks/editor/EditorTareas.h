#pragma once

#include <QStringList>

class QToolBar;
class QWidget;

namespace tarvisol::tareas {

// Sets up the task toolbar's buttons: each action is named by its key and
// carries its tool tip ("Nuevo" "[F3] Nuevo", ...).
void ConfigurarBotonesTareas(QToolBar *tbarTareas);

// Empties the task editor's entry fields under `editor` (text boxes bound
// to a field), except the filter fields named in `camposFiltro`.
void LimpiarTarea(QWidget *editor, const QStringList &camposFiltro);

} // namespace tarvisol::tareas
