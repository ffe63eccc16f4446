/*
 * Gives the storage interface its default range read, built from the single-day and single-pattern
 * reads, and its default check that a row is still a single event.
 */
#include "platform/calendar/CalendarDataProvider.h"

#include <QSet>

namespace tarvisol::calendar {

CalendarWindowData CalendarDataProvider::RetrieveWindow(const QDate &firstDay, const QDate &lastDay)
{
    CalendarWindowData window;
    QSet<int> seen;
    for (QDate day = firstDay; day.isValid() && day <= lastDay; day = day.addDays(1)) {
        for (const CalendarEvent &e : RetrieveDayEvents(day)) {
            // An event of three days comes back from three day reads; only the first is kept.
            if (seen.contains(e.EventID))
                continue;
            seen.insert(e.EventID);
            window.Events << e;
            if (e.RecurrenceState == EventRecurrence::Master
                && !window.Patterns.contains(e.RecurrencePatternID)) {
                // A master whose pattern is not found stays in Events without an entry in
                // Patterns.
                if (const auto pattern = ReadRPattern(e.RecurrencePatternID))
                    window.Patterns.insert(e.RecurrencePatternID, *pattern);
            }
        }
    }
    return window;
}

bool CalendarDataProvider::ClaimSingleEvent(int eventId)
{
    const auto stored = ReadEvent(eventId);
    return stored && stored->RecurrenceState == EventRecurrence::NotRecurring;
}

} // namespace tarvisol::calendar
