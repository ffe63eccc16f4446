#pragma once

#include "platform/calendar/CalendarTypes.h"

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// The rules the calendar tab applies to the calendar control's events, as
// functions of their arguments: the vetoes of edit operations, the shading of
// the lunch hour and the text of the dates on view.
namespace tarvisol::agenda {

// The weekday counted with Sunday as 1 and Saturday as 7.
int DiaSemanaDomingo1(const QDate &fecha);

// The main window's GetMonday, which nothing calls: the Monday of the week
// for Monday to Thursday, two days before for Friday to Sunday.
QDate GetMonday(const QDate &fecha);

// The selection of the view when an operation is checked.
struct SeleccionVista
{
    QDateTime inicio;
    QDateTime fin;
    bool todoElDia = false;
};

// True when the operation is to be cancelled:
// - with `sinArrastrarSeries`, a drag (operations 1 to 4) whose first event
//   belongs to a series (master, occurrence or exception);
// - with `sinCrearFinDeSemana`, creating an event in place (operation 14) on
//   a selection that starts on a Sunday or reaches a Saturday (an all-day
//   selection ends at the midnight after its last day). Without a selection
//   nothing is cancelled.
bool VetaOperacion(const calendar::EditOperationParams &operacion, bool sinArrastrarSeries,
    bool sinCrearFinDeSemana, const std::optional<SeleccionVista> &seleccion);

// The colour of a day-view cell of the lunch hour (13:00 to 14:00) on a
// working day, Monday to Friday; nothing for any other cell or a selected one.
std::optional<QColor> ColorAlmuerzo(const calendar::DayCellParams &celda);

// The dates on view above the calendar: the system's long date of the only
// day, or of the first and last days joined by " - "; `anterior` when no day
// is on view.
QString TextoFechasVista(const QList<QDate> &dias, const QString &anterior);

} // namespace tarvisol::agenda
