#pragma once

#include <QString>

namespace tarvisol::calendar {
class CalendarControl;
class CalendarResourcesManager;
} // namespace tarvisol::calendar

// Two set-ups of a calendar with several schedules on calendar files of the
// program folder, which the main window keeps and nothing calls: people and
// rooms in one store, or one person's schedule twice.
namespace tarvisol::agenda {

// Adds the store "CalendarMultipleSchedulesExt.zto_cal" of `carpeta` to the
// manager, with two people and two rooms when it has no schedule, and, when
// the manager has no resource yet, a resource per person and one showing
// both rooms, saved as "CalendarMultipleSchedulesSample.xml" in `carpeta`;
// then applies the manager to the calendar. False when the store could not
// be added.
bool ConfigurarRecursosXml(calendar::CalendarResourcesManager &recursos,
    calendar::CalendarControl &control, const QString &carpeta);

// Opens (or creates) the calendar file "CalendarMultipleSchedulesSample.zto_cal"
// of `carpeta` and shows the second person's schedule twice: as it is and as
// "<name> (+8 hr)". False when the file cannot be opened nor created.
bool ConfigurarRecursosDobles(calendar::CalendarControl &control, const QString &carpeta);

} // namespace tarvisol::agenda
