#pragma once

#include <QString>

class QListWidget;
class QTreeWidget;
class QWidget;

namespace tarvisol::tareas {

// Rebuilds the columns of the task list `LvwDiario`; `tituloMatricula` is the
// caption of the plate column (the plate label's caption without its colon).
void InicializaListTareas(
    QWidget *formulario, QTreeWidget *lvwDiario, const QString &tituloMatricula);

// The technician filter of a task load ("" when all technicians are wanted).
QString FiltroTecnicosTareas(bool todos, const QListWidget *lstTec);

} // namespace tarvisol::tareas
