#pragma once

#include <QIcon>
#include <QString>

class QTreeWidget;

namespace tarvisol::tareas {

// Rewrites, from its stored row, the first row of the task list `lista`
// whose "ID" column shows `id`: priority (picture and text), order, dates,
// task, description, observations, technicians and the columns from "ID"
// to "Fh. Entrega"; the customer, project and the last four columns keep
// what the last load wrote. Dates are written as every list shows them.
// `diarios` reads the daily record of that id instead of the task line. A
// row that is not in the list, or no longer in the database, is left as it
// is.
void RefrescarTareaLista(QTreeWidget *lista, const QString &id, bool diarios);

// The pictures of the four priorities (high, intermediate, low, other) that
// a task list row shows; none for any other number.
QIcon IconoPrioridad(int prioridad);

} // namespace tarvisol::tareas
