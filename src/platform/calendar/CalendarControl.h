#pragma once

#include "platform/calendar/CalendarPageSetup.h"
#include "platform/calendar/CalendarPrinting.h"
#include "platform/calendar/CalendarRecurrencePattern.h"
#include "platform/calendar/CalendarResources.h"
#include "platform/calendar/CalendarStyle.h"
#include "platform/calendar/CalendarTheme.h"
#include "platform/calendar/CalendarTypes.h"

#include <QSet>
#include <QVariant>
#include <QWidget>

#include <memory>

class QBoxLayout;
class QLabel;
class QScrollBar;
class QToolButton;
class QPagedPaintDevice;
class QPrinter;
class QStackedLayout;

namespace tarvisol::calendar {

class CalendarDataProvider;
class CalendarReminders;
struct CalendarReminder;
class CalendarView;
class CalendarDayView;
class CalendarMonthView;
class CalendarTimelineView;

// The calendar control of the agenda: day, work-week, week, month and timeline
// views of the events a data provider gives. It keeps no data of its own: Reload reads
// the days shown through the provider (recurring masters are expanded into
// their occurrences here), and every change the user makes with the mouse or
// the keyboard is handed to the provider before the days are read again.
//
// The host reacts to the signals, which carry the names of the events it
// handles; it can veto drags, deletions and in-place creation through
// EditOperationCheck.
class CalendarControl : public QWidget
{
    Q_OBJECT

public:
    explicit CalendarControl(QWidget *parent = nullptr);
    ~CalendarControl() override;

    // The storage. The control does not own it; nullptr shows no events.
    void SetDataProvider(CalendarDataProvider *provider);
    CalendarDataProvider *DataProvider() const { return m_provider; }

    // Day, work week, week or month (CalendarViewType).
    int ViewType() const { return m_viewType; }
    void SetViewType(int viewType);

    // The view on show.
    CalendarView *ActiveView() const;
    CalendarDayView *dayView() const { return m_dayView; }
    CalendarMonthView *monthView() const { return m_monthView; }
    CalendarTimelineView *timelineView() const { return m_timelineView; }

    const CalendarViewOptions &ViewOptions() const { return m_options; }
    void SetViewOptions(const CalendarViewOptions &options);
    // Minutes per row of the day views (5, 6, 10, 15, 30 or 60).
    void SetTimeScale(int minutes);

    const QList<CalendarLabel> &Labels() const { return m_labels; }
    void SetLabels(const QList<CalendarLabel> &labels);

    // How the control behaves: in-place editing, the current-time mark, the
    // minutes of the time scale.
    const CalendarControlOptions &Options() const { return m_controlOptions; }
    void SetOptions(const CalendarControlOptions &options);
    // Scrolling of a view (CalendarViewType) in one direction; on at first.
    // The day and week views scroll vertically through the day; a
    // horizontal bar under the day views and the timeline moves the days on
    // show a day at a time, a vertical bar beside the month view a week.
    bool ScrollEnabled(int viewType, Qt::Orientation orientation) const;
    void EnableScroll(int viewType, Qt::Orientation orientation, bool on);

    // Time zones: the calendar's own (the system's unless set), every zone
    // it offers (the additional zone is one of them), and the additional
    // zone the day views show beside their time scale while
    // ViewOptions().ShowAdditionalTimeZone.
    const CalendarTimeZone &CurrentTimeZone() const;
    void SetCurrentTimeZone(const CalendarTimeZone &zone);
    QList<CalendarTimeZone> &TimeZones();
    void SetAdditionalTimeZone(const CalendarTimeZone &zone);

    // The resources of the calendar's resources configuration, as last
    // applied to it.
    const QList<CalendarResourceView> &Resources() const { return m_resources; }
    void SetResources(const QList<CalendarResourceView> &resources) { m_resources = resources; }
    // The schedules of the store on show (the event editor offers them);
    // empty until the host gives them.
    const CalendarSchedules &Schedules() const { return m_schedules; }
    void SetSchedules(const CalendarSchedules &schedules) { m_schedules = schedules; }

    // Tool tips on the events at all (on at first). Whether a tip is the
    // full one (subject, time and place) or the subject alone is the view
    // option TooltipEnabled, a switch of its own.
    bool ToolTipsEnabled() const { return m_toolTips; }
    void EnableToolTips(bool on) { m_toolTips = on; }

    // Printing of the view on show: the header, footer and range of the
    // print-out, the preview's title, the page set-up dialog, the print
    // dialog and the preview window. PrintTo draws the pages on a printer or
    // a PDF writer without any dialog and returns how many it drew. A print
    // from the dialogs to a file writes it whole or not at all; one that
    // was not made is told by PrintFailed (PrintCalendar returns false).
    // The page set-up's date boxes write and read dates as `fechas` says.
    CalendarPrintOptions &PrintOptions() { return m_printOptions; }
    CalendarPreviewOptions &PreviewOptions() { return m_previewOptions; }
    void PageSetup(const CalendarDateTexts &fechas = {});
    bool PrintCalendar(int flags = 0);
    void PrintPreview(bool modal, int left, int top, int width, int height);
    int PrintTo(QPagedPaintDevice &device);
    // The days the print-out covers: the range set in PrintOptions, else the
    // days on show (the month on show for the month view).
    QPair<QDate, QDate> PrintRange() const;
    // The events (occurrences included) of the days from `first` to `last`,
    // read through the provider.
    QList<CalendarEvent> ReadEvents(const QDate &first, const QDate &last) const;

    // The day the views are built around; the days shown follow from it and
    // the view type.
    QDate AnchorDate() const { return m_anchor; }
    void ShowDay(const QDate &day);
    // The day view with the days from `first` to `last` side by side (at
    // most 14); the anchor becomes the middle one, so a view chosen next is
    // built around it. The range holds until the view type or the day on
    // show changes.
    void ShowDays(const QDate &first, const QDate &last);
    // Moves the days shown one period (day, week or month) back or forward.
    void ShowPrevious();
    void ShowNext();
    QList<QDate> DaysShown() const { return m_days; }

    // Reads the days shown through the provider again and redraws.
    void Reload();
    void Redraw();

    // The events of the days shown, occurrences of recurring events
    // included, as last read; sorted by start.
    const QList<CalendarEvent> &Events() const { return m_events; }

    // Changes through the provider, each followed by a reload; false when the
    // provider refused or there is none.
    // A new event: stored as it is; with a pattern it is stored as the
    // master of a series (event, pattern, the event again with the pattern's
    // id, then the pattern's exceptions, all kept or none), its start and end
    // stretched over the whole series so that every day of it finds the
    // master.
    bool StoreNewEvent(const CalendarEvent &event,
        const CalendarRecurrencePattern *pattern = nullptr, int *newEventId = nullptr);
    // A changed event. An occurrence becomes a new exception of its series
    // (it keeps the start and end the pattern gave it as the original ones).
    // With a pattern the event becomes or stays the master of that series:
    // the pattern is stored (created when it has no id yet, its dropped
    // exceptions deleted) and the master's span follows it. A single event
    // that still names the pattern it had (RecurrencePatternID) was a master
    // whose recurrence was taken away: that pattern and its exceptions are
    // deleted. Changes of a series are kept whole or not at all.
    bool ChangeEvent(
        const CalendarEvent &event, const CalendarRecurrencePattern *pattern = nullptr);
    // Removes an event. An occurrence is removed as a deleted exception, an
    // exception is marked deleted, a master is removed with its pattern and
    // exceptions (all of them or, when one fails, none).
    bool RemoveEvent(const CalendarEvent &event);

    // The event last cut or copied in any view.
    const std::optional<CalendarEvent> &clipboardEvent() const { return m_clipboard; }
    void setClipboardEvent(const CalendarEvent &event) { m_clipboard = event; }

    // Today for the drawing (today's highlight and the current-time line);
    // tests fix it.
    void SetToday(const QDateTime &now)
    {
        m_fixedNow = now;
        update();
    }
    QDateTime Now() const;

    // True when the host listens to DeleteRequest and so deletes events itself.
    bool hostDeletes() const;

    // Asks the host whether an operation may go ahead; true when not vetoed.
    bool checkEditOperation(int operation, const QList<ViewEvent> &events);

    // The look: Office 2000, XP, 2003 or 2007 (CalendarThemeKind; 2007 at
    // first). For 2007 the visual style file chooses blue (none), silver or
    // black by its name. Each change applies the theme's palette afresh.
    int ThemeKind() const { return m_themeKind; }
    void SetThemeKind(int kind);
    QString VisualStyleFile() const { return m_visualStyleFile; }
    void SetVisualStyleFile(const QString &file);
    const CalendarPalette &Palette() const { return m_palette; }
    // The Office 2007 theme object while that theme is on; nullptr otherwise.
    CalendarThemeOffice2007 *ThemeOffice2007() const;

    // Which texts the host is asked for (ItemTextQuery) and which theme parts
    // it may recolour (ThemePartDraw): bits of CalendarItemTextKind and
    // CalendarThemePart; -1 is all of them, 0 none (as at first).
    int ItemTextQueryFlags() const { return m_itemTextFlags; }
    void SetItemTextQueryFlags(int flags);
    int ThemePartDrawFlags() const { return m_themePartFlags; }
    void SetThemePartDrawFlags(int flags);
    // True when the host is asked for this text or theme part now.
    bool asksItemText(int kind) const { return (m_itemTextFlags & kind) != 0; }
    bool asksThemePart(int kind) const;

    // Events drawn from their markup template (the custom property
    // "ztoMarkupTemplate") while on.
    bool MarkupEnabled() const { return m_markup; }
    void SetMarkupEnabled(bool on);
    // Right-to-left layout of the control's own parts.
    bool RightToLeft() const { return layoutDirection() == Qt::RightToLeft; }
    void SetRightToLeft(bool on);
    // A bar above the views with the dates on show.
    bool ShowCaptionBar() const { return m_showCaptionBar; }
    void SetShowCaptionBar(bool on);

    // The reminders of the events on show (off at first); their changes come
    // as RemindersNotify.
    CalendarReminders *Reminders() const { return m_reminders; }
    bool RemindersActive() const;
    void EnableReminders(bool on);

signals:
    void DblClick();
    void ContextMenuRequest(const QPoint &globalPos);
    // Before a drag, a deletion with the Delete key or an in-place creation;
    // setting `cancel` to true vetoes it.
    void EditOperationCheck(const tarvisol::calendar::EditOperationParams &params, bool &cancel);
    void SelectionChange(int kind);
    void ViewChanged();
    void MouseButton(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, const QPoint &pos);
    // Once per time slot of a day view before it is drawn.
    void DayCellDraw(tarvisol::calendar::DayCellParams &params);
    // The reminders changed (action as CalendarRemindersAction); `reminder`
    // is the one concerned, nullptr for the whole list.
    void RemindersNotify(int action, const tarvisol::calendar::CalendarReminder *reminder);
    // Before the events of one day are drawn; the host may set their custom
    // icons (CalendarEvent::CustomIcons), which are then drawn.
    void PrepareDayEvents(QList<tarvisol::calendar::CalendarEvent> &events);
    // Before a theme part named by ThemePartDrawFlags is drawn
    // (CalendarThemePart; the parameter as given there).
    void ThemePartDraw(int part, const QVariant &param);
    // Before a text named by ItemTextQueryFlags is shown; the host may change
    // args.Text.
    void ItemTextQuery(tarvisol::calendar::ItemTextArgs &args);
    // The Delete key on the selected event. When the host listens to this
    // signal the deletion is its business; otherwise the control removes the
    // event itself.
    void DeleteRequest(const tarvisol::calendar::ViewEvent &viewEvent);
    // A print from the print dialog or the preview's was not made; the
    // reason, in Spanish.
    void PrintFailed(const QString &reason);

private:
    // The steps of a series change, inside a group of changes of the
    // provider: the pattern (created or updated, with the exceptions it no
    // longer has deleted) and the master; the rows of a series whose
    // recurrence was taken away; the exceptions and pattern of a series.
    bool storeSeries(const CalendarEvent &event, const CalendarRecurrencePattern &pattern);
    bool removeRecurrence(const CalendarEvent &event);
    bool deleteSeriesRows(int patternId);
    void updateDays();
    void showView();
    void applyTheme();
    void updateCaptionBar();
    // The scroll bars that move the days on show and the buttons that jump
    // to the previous or next event (CalendarNavegacion.cpp).
    void setUpNavigation(QBoxLayout *row, QBoxLayout *column);
    void updateNavigation();
    void scrollDays(Qt::Orientation orientation, int steps);
    void jumpToEvent(bool forward);

    CalendarDataProvider *m_provider = nullptr;
    int m_viewType = WorkWeekView;
    CalendarViewOptions m_options;
    QList<CalendarLabel> m_labels;
    QDate m_anchor;
    QPair<QDate, QDate> m_dayRange; // days of the day view set by ShowDays
    QList<QDate> m_days;
    QList<CalendarEvent> m_events;
    QDateTime m_fixedNow;
    std::optional<CalendarEvent> m_clipboard;
    CalendarReminders *m_reminders = nullptr;
    int m_themeKind = Office2007Theme;
    QString m_visualStyleFile;
    CalendarPalette m_palette;
    std::unique_ptr<CalendarThemeOffice2007> m_theme2007;
    int m_itemTextFlags = 0;
    int m_themePartFlags = 0;
    bool m_markup = false;
    bool m_showCaptionBar = false;
    QLabel *m_captionBar = nullptr;
    CalendarControlOptions m_controlOptions;
    QSet<int> m_scrollOff; // view type * 2 + (0 vertical, 1 horizontal)
    mutable CalendarTimeZone m_currentZone;
    QList<CalendarTimeZone> m_timeZones;
    QList<CalendarResourceView> m_resources;
    CalendarSchedules m_schedules;
    bool m_toolTips = true;
    CalendarPrintOptions m_printOptions;
    CalendarPreviewOptions m_previewOptions;
    std::unique_ptr<QPrinter> m_printer;
    QPrinter &printer();

    QStackedLayout *m_stack = nullptr;
    CalendarDayView *m_dayView = nullptr;
    CalendarMonthView *m_monthView = nullptr;
    CalendarTimelineView *m_timelineView = nullptr;
    QScrollBar *m_daysScroll = nullptr; // horizontal, under the views
    QScrollBar *m_weeksScroll = nullptr; // vertical, beside the month view
    QToolButton *m_previousEvent = nullptr;
    QToolButton *m_nextEvent = nullptr;
};

// The start and end a series' master is stored with: from the pattern's
// first day to the end of its last occurrence (far in the future for a series
// without end).
QPair<QDateTime, QDateTime> SeriesSpan(const CalendarRecurrencePattern &pattern);

// True when two events are the same thing on the calendar: the same stored
// row, or the same occurrence of one series.
bool sameViewEvent(const CalendarEvent &a, const CalendarEvent &b);

} // namespace tarvisol::calendar
