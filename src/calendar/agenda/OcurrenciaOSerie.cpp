/*
 * Settles which event an open or a delete acts on when the event picked may belong to a series.
 * EventoAAbrir and EventoAEliminar decide whether to ask, put the question through the callback,
 * and turn to MaestroDeLaSerie when the answer is the series. An empty result stops the action; it
 * does not tell a cancelled question from a master that could not be read.
 */
#include "calendar/agenda/OcurrenciaOSerie.h"

#include "platform/calendar/CalendarDataProvider.h"

namespace tarvisol::agenda {

using calendar::CalendarEvent;
using calendar::EventRecurrence;

std::optional<CalendarEvent> MaestroDeLaSerie(
    const CalendarEvent &evento, calendar::CalendarDataProvider *proveedor)
{
    if (evento.RecurrenceState == EventRecurrence::Master)
        return evento;
    if (!proveedor || evento.RecurrenceState == EventRecurrence::NotRecurring)
        return std::nullopt;
    // Two reads lead to the master: the event's pattern id gives the pattern, and the pattern's
    // master id gives the event.
    const auto patron = proveedor->ReadRPattern(evento.RecurrencePatternID);
    if (!patron)
        return std::nullopt;
    auto maestro = proveedor->ReadEvent(patron->MasterEventID);
    // The state is checked again, so a pattern that points at anything but a master yields
    // nothing.
    if (!maestro || maestro->RecurrenceState != EventRecurrence::Master)
        return std::nullopt;
    return maestro;
}

std::optional<CalendarEvent> EventoAAbrir(const CalendarEvent &evento,
    calendar::CalendarDataProvider *proveedor, const PreguntaOcurrencia &pregunta)
{
    if (!evento.isRecurring())
        return evento;
    if (!pregunta)
        return std::nullopt;
    const std::optional<bool> soloEste = pregunta(evento.Subject, false);
    if (!soloEste)
        return std::nullopt;
    // A picked master comes straight back from here, even without a provider.
    if (!*soloEste)
        return MaestroDeLaSerie(evento, proveedor);
    return evento;
}

std::optional<CalendarEvent> EventoAEliminar(const CalendarEvent &evento,
    calendar::CalendarDataProvider *proveedor, const PreguntaOcurrencia &pregunta)
{
    if (evento.RecurrenceState != EventRecurrence::Occurrence
        && evento.RecurrenceState != EventRecurrence::Exception)
        return evento;
    if (!pregunta)
        return std::nullopt;
    const std::optional<bool> soloEste = pregunta(evento.Subject, true);
    if (!soloEste)
        return std::nullopt;
    if (!*soloEste)
        return MaestroDeLaSerie(evento, proveedor);
    return evento;
}

} // namespace tarvisol::agenda
