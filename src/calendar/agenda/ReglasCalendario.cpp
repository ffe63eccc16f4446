/*
 * Answers questions about dates and edits from the arguments alone, keeping no state between
 * calls. VetaOperacion and ColorAlmuerzo both take their weekdays from DiaSemanaDomingo1, so 1 and
 * 7 are the weekend in each, while GetMonday works on Qt's own numbers.
 */
#include "calendar/agenda/ReglasCalendario.h"

#include "session/FormatoRegional.h"

#include <algorithm>

namespace tarvisol::agenda {

QDate GetMonday(const QDate &fecha)
{
    const int dia = fecha.dayOfWeek(); // Monday 1 .. Sunday 7
    return dia <= 4 ? fecha.addDays(1 - dia) : fecha.addDays(-2);
}

int DiaSemanaDomingo1(const QDate &fecha)
{
    // The remainder turns Sunday's 7 into 0, so Sunday gives 1 and Saturday 6 + 1 = 7.
    return fecha.dayOfWeek() % 7 + 1; // Qt: Monday 1 .. Sunday 7
}

bool VetaOperacion(const calendar::EditOperationParams &operacion, bool sinArrastrarSeries,
    bool sinCrearFinDeSemana, const std::optional<SeleccionVista> &seleccion)
{
    bool cancelar = false;
    const int op = operacion.Operation;
    if (sinArrastrarSeries && op >= calendar::EditDragCopy && op <= calendar::EditDragResizeEnd
        && !operacion.ViewEvents.isEmpty()
        && operacion.ViewEvents.first().Event.RecurrenceState
            != calendar::EventRecurrence::NotRecurring)
        cancelar = true;
    if (sinCrearFinDeSemana && op == calendar::EditInPlaceCreateEvent && seleccion) {
        // The ends are put in order first, since a selection may run backwards.
        const QDate desde = std::min(seleccion->inicio, seleccion->fin).date();
        const QDate hasta = std::max(seleccion->inicio, seleccion->fin).date();
        qint64 n = desde.daysTo(hasta);
        const int w = DiaSemanaDomingo1(desde);
        if (seleccion->todoElDia && n > 0)
            --n;
        // w + n is the last day's number without wrapping: Thursday to Saturday is 5 + 2 = 7, and
        // longer spans stay above 7. An all-day Friday ends on Saturday's midnight, so n drops
        // from 1 to 0 and 6 passes.
        if (w + n >= 7 || w == 1)
            cancelar = true;
    }
    return cancelar;
}

std::optional<QColor> ColorAlmuerzo(const calendar::DayCellParams &celda)
{
    if (celda.StateFlag || !celda.StartTime.isValid())
        return std::nullopt;
    const QTime t = celda.StartTime.time();
    const int d = DiaSemanaDomingo1(celda.StartTime.date());
    // The cell that starts at 14:00 is already outside the lunch hour.
    if (t >= QTime(13, 0) && t < QTime(14, 0) && d != 1 && d != 7)
        return QColor(198, 198, 198);
    return std::nullopt;
}

QString TextoFechasVista(const QList<QDate> &dias, const QString &anterior)
{
    if (dias.isEmpty())
        return anterior;
    const QString primero = ModGlobal::TextoFechaLarga(dias.first());
    if (dias.size() == 1)
        return primero;
    return primero + QStringLiteral(" - ") + ModGlobal::TextoFechaLarga(dias.last());
}

} // namespace tarvisol::agenda
