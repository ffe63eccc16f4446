#pragma once

#include "platform/calendar/CalendarEvent.h"

#include <QString>

#include <functional>
#include <optional>

namespace tarvisol::calendar {
class CalendarDataProvider;
}

namespace tarvisol::agenda {

// Asks whether an action on a recurring event concerns the event picked or
// its whole series (`borrar`: the delete wording, else the open wording).
// Nothing when the user cancelled; true for the event alone, false for the
// series.
using PreguntaOcurrencia = std::function<std::optional<bool>(const QString &asunto, bool borrar)>;

// The master event of the series an event belongs to, read through the
// provider; nothing when it cannot be read.
std::optional<calendar::CalendarEvent> MaestroDeLaSerie(
    const calendar::CalendarEvent &evento, calendar::CalendarDataProvider *proveedor);

// The event to open in the editor for an event picked on the calendar. A
// recurring one (master, occurrence or exception) asks first: the series
// gives its master event, the event alone gives the event as picked (the
// editor turns an occurrence into a new exception of its series). Nothing
// when the question was cancelled (or cannot be asked) or the master cannot
// be read.
std::optional<calendar::CalendarEvent> EventoAAbrir(const calendar::CalendarEvent &evento,
    calendar::CalendarDataProvider *proveedor, const PreguntaOcurrencia &pregunta);

// The event to remove for an event picked on the calendar. An occurrence or
// an exception asks first (delete wording): the series gives its master
// event, the event alone gives the event. Masters and single events are
// given as they are, without a question. Nothing when cancelled or the
// master cannot be read.
std::optional<calendar::CalendarEvent> EventoAEliminar(const calendar::CalendarEvent &evento,
    calendar::CalendarDataProvider *proveedor, const PreguntaOcurrencia &pregunta);

} // namespace tarvisol::agenda
