#pragma once

#include "platform/calendar/CalendarEvent.h"
#include "platform/calendar/CalendarTimeZone.h"

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QStringList>
#include <QTime>
#include <optional>

// Values the calendar control hands to its host: what lies under the mouse,
// the operation the user is about to make, the cell about to be drawn and
// the view settings the host may change.
namespace tarvisol::calendar {

// The views of the control (CalendarControl::ViewType). Day, work week, week
// and month carry the numbers the host's toolbar uses; the timeline shows the
// days of a week along one time axis.
enum CalendarViewType {
    DayView = 0,
    WorkWeekView = 1,
    WeekView = 2,
    MonthView = 3,
    TimelineView = 5,
};

// What a point of a view is (HitTestInfo::HitCode). Flags can combine: an
// event in the all-day band is AllDayArea | EventBody. 4096 is the time scale
// of the day views, a number the host tests.
enum CalendarHitCode {
    HitNothing = 0,
    HitDayViewCell = 1, // a time slot of a day view
    HitAllDayArea = 2, // the all-day band of a day view
    HitDayHeader = 4, // a day's caption
    HitEventBody = 16, // inside an event
    HitEventResizeBegin = 32, // the top edge of a timed event (drag to change its start)
    HitEventResizeEnd = 64, // the bottom edge (drag to change its end)
    HitMonthCell = 256, // a day cell of the month view
    HitTimeScale = 4096, // the time scale at the left of a day view
};

// Edit operations the host may veto (EditOperationParams::Operation): 1 to 4
// are the drags, 14 creating an event in place by typing into the selection.
enum CalendarEditOperation {
    EditDragCopy = 1,
    EditDragMove = 2,
    EditDragResizeBegin = 3,
    EditDragResizeEnd = 4,
    EditSubject = 5, // editing the subject in place (F2)
    EditDeleteEvent = 9,
    EditInPlaceCreateEvent = 14,
};

// The kind of change a SelectionChange reports.
enum CalendarSelectionKind {
    SelectionDays = 0,
    SelectionEvents = 1,
};

// An event as a view shows it: the event (an occurrence of a series carries
// its master's id and pattern) and the day it is drawn on.
struct ViewEvent
{
    CalendarEvent Event;
    QDate Day;
};

// What a point of the active view holds.
struct HitTestInfo
{
    int HitCode = HitNothing;
    // The event under the point; empty on free space, the time scale and the
    // captions.
    std::optional<tarvisol::calendar::ViewEvent> ViewEvent;
    QDate Day; // the day under the point, when there is one
    QDateTime Time; // the start of the slot under the point (day views)
    bool AllDay = false;
};

// An operation the user is about to make; the host may cancel it.
struct EditOperationParams
{
    int Operation = 0;
    QList<tarvisol::calendar::ViewEvent> ViewEvents; // the events it works on
};

// One time slot of a day view about to be drawn; the host may change its
// colour.
struct DayCellParams
{
    QDateTime StartTime;
    QDateTime EndTime;
    bool StateFlag = false; // the cell is selected
    bool WorkTime = false; // inside the work hours of a work day
    QColor BackgroundColor;
};

// What a text the control asks its host for is (ItemTextArgs::Kind); the
// host's ItemTextQueryFlags say which of them it is asked for.
enum CalendarItemTextKind {
    ItemTextSubject = 1, // the subject drawn in an event
    ItemTextLocation = 2, // the place drawn after the subject
    ItemTextDayViewHeader = 4, // the caption of a day in the day view
    ItemTextWeekViewHeader = 8, // the caption of a day in the week views
    ItemTextMonthViewDay = 16, // the day number of a month cell
    ItemTextMonthViewMore = 32, // the count of events that did not fit a month cell
    ItemTextToolTip = 64, // the tool tip of an event
    ItemTextBody = 65536,
    ItemTextMarkupTemplate = 67108864, // the markup an event is drawn with
};

// A text the control is about to show; the host may replace Text.
struct ItemTextArgs
{
    int Kind = 0;
    QString Text;
    std::optional<tarvisol::calendar::ViewEvent> ViewEvent;
    QDate Day;
    int Count = 0;
};

// The parts of the Office 2007 theme the control asks its host about before
// drawing them (ThemePartDraw), when the host's ThemePartDrawFlags name them.
// The parameter each one carries is given beside it.
enum CalendarThemePart {
    ThemePartTimeScaleHeader = 1, // the time scale; 1 for the only scale
    ThemePartTimeScaleCaption = 2, // the corner above the time scale; 0
    ThemePartTimeScaleRow = 4, // an hour of the time scale; {Minutes, index}
    ThemePartDayCell = 16, // a cell of the day views; {Date, Time}
    ThemePartEvent = 64, // an event; the CalendarEvent
    ThemePartMonthDay = 4096, // the number strip of a month cell; {Date}
    ThemePartMonthWeek = 16384, // a week row of the month view; its index
    ThemePartDayHeader = 32768, // the caption of a day (or a weekday); its index
};

// Settings of the views. Weekdays follow the host's numbering: Sunday 1 ..
// Saturday 7 for FirstDayOfWeek, bits Sunday 1 .. Saturday 64 for the mask.
struct CalendarViewOptions
{
    int WorkWeekMask = 2 | 4 | 8 | 16 | 32; // Monday to Friday
    int FirstDayOfWeek = 2; // Monday
    QTime WorkDayStartTime = QTime(8, 0);
    QTime WorkDayEndTime = QTime(17, 0);
    int TimeScale = 30; // minutes per row of the day views
    int WeeksCount = 6; // weeks of the month view (2..6)
    // The month view's day-header formats (QLocale date formats) of a day
    // cell's number strip: an ordinary day; a day that begins a month where
    // the strip is narrow; the same where it is wide; any day where even the
    // first does not fit (layout::monthDayHeader).
    QStringList MonthDayHeaderFormats = { QStringLiteral("d"), QStringLiteral("d MMM"),
        QStringLiteral("d MMM"), QStringLiteral("d") };

    // How times are written on the events of the week and month views: the
    // end time after the start; as a clock face (kept for the settings, the
    // views write times as text); always, even when the box is narrow
    // (TimeDisplayFlags: 1 month start, 2 month end, 4 week start, 8 week
    // end).
    bool WeekShowTimeAsClock = false;
    bool WeekShowEndTime = true;
    bool MonthShowTimeAsClock = false;
    bool MonthShowEndTime = false;
    bool MonthCompressWeekendDays = false; // kept for the settings
    int TimeDisplayFlags = 0;
    // The full tool tip of an event (subject, time and place); off, the tip
    // is the subject alone. Whether tips show at all is the control's
    // EnableToolTips.
    bool TooltipEnabled = true;
    // A hint drawn in a selected free slot, e.g. how to add an event.
    QString AddNewText;

    // Time zones of the day views: the label over the calendar's own time
    // scale, and a second zone shown in a scale of its own beside it.
    QString TimeZoneLabel;
    QString AdditionalTimeZoneLabel;
    bool ShowAdditionalTimeZone = false;
    CalendarTimeZone AdditionalTimeZone; // none while invalid

    // FirstDayOfWeek in Qt's numbering (Monday 1 .. Sunday 7).
    int qtFirstDayOfWeek() const;
};

// How the control behaves (its "Options"): in-place editing, the current-time
// mark and a few drawing choices.
struct CalendarControlOptions
{
    // Editing an event's subject in place: by a click on the selected event,
    // after resizing it, with F2, with Tab.
    bool EnableInPlaceEditEventSubject_ByMouseClick = true;
    bool EnableInPlaceEditEventSubject_AfterEventResize = false;
    bool EnableInPlaceEditEventSubject_ByF2 = true;
    bool EnableInPlaceEditEventSubject_ByTab = false;
    // Typing into a free selection creates an event there.
    bool EnableInPlaceCreateEvent = true;
    // Drawing choices kept for the settings: the glyph font of the icons and
    // the buttons that jump to the previous or next event.
    bool UseOutlookFontGlyphs = false;
    bool EnableDayViewPrevNextEventButtons = false;
    // The minutes ("00") beside each hour of the time scale.
    bool DayViewTimeScaleShowMinutes = true;
    // The current-time line of the day views: bit 1 today only, bit 2 every
    // day on show, bit 4 printed too; 0 none.
    int DayViewCurrentTimeMarkFlags = 1;
};

} // namespace tarvisol::calendar
