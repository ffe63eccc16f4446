/*
 * Holds what a calendar shows (view type, anchor day, options, theme) and keeps three stacked
 * views in step with it. The path is the same for most changes: a setter alters the state,
 * updateDays derives the days on view in m_days, Reload reads their events through the data
 * provider into m_events, and ViewChanged tells the listeners. Edits go the other way: the event
 * is turned into the rows that storage keeps for it, written through the provider and read back by
 * Reload. Work on a whole series is bracketed by BeginChanges and EndChanges, so that its rows are
 * stored or dropped together.
 */
#include "platform/calendar/CalendarControl.h"

#include "platform/calendar/CalendarDataProvider.h"
#include "platform/calendar/CalendarDayView.h"
#include "platform/calendar/CalendarLayout.h"
#include "platform/calendar/CalendarMonthView.h"
#include "platform/calendar/CalendarRecurrence.h"
#include "platform/calendar/CalendarReminders.h"
#include "platform/calendar/CalendarTimelineView.h"

#include <QLabel>
#include <QLocale>
#include <QMetaMethod>
#include <QPrinter>
#include <QSet>
#include <QStackedLayout>
#include <QHBoxLayout>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace tarvisol::calendar {

// A number outside 1 to 7 counts as Monday. Monday itself comes in as 2 and goes out as 1, and
// Sunday, 1, has to wrap round to 7.
int CalendarViewOptions::qtFirstDayOfWeek() const
{
    // Sunday 1 .. Saturday 7 -> Monday 1 .. Sunday 7.
    if (FirstDayOfWeek < 1 || FirstDayOfWeek > 7)
        return 1;
    return FirstDayOfWeek == 1 ? 7 : FirstDayOfWeek - 1;
}

// Members of a series are matched by pattern and original start, not by EventID or state. An
// occurrence and the exception that replaced it therefore count as the same event, even when the
// exception has been moved to another time. Everything else must agree in both id and state, so a
// master never matches one of its own occurrences.
bool sameViewEvent(const CalendarEvent &a, const CalendarEvent &b)
{
    const auto inSeries = [](const CalendarEvent &e) {
        return e.RecurrenceState == EventRecurrence::Occurrence
            || e.RecurrenceState == EventRecurrence::Exception;
    };
    if (inSeries(a) && inSeries(b))
        return a.RecurrencePatternID == b.RecurrencePatternID
            && sameLocalTime(a.RExceptionStartTimeOrig, b.RExceptionStartTimeOrig);
    return a.EventID == b.EventID && a.RecurrenceState == b.RecurrenceState;
}

// Gives the start of the first occurrence and the end of the last one. A 30 minute event at 09:00
// whose pattern starts on 1 March and ends on 5 March spans 1 March 09:00 to 5 March 09:30.
QPair<QDateTime, QDateTime> SeriesSpan(const CalendarRecurrencePattern &pattern)
{
    const QTime at = pattern.EventStartTime.isValid() ? pattern.EventStartTime : QTime(0, 0);
    // Minutes become seconds. The widening to 64 bits comes before the product, so a long duration
    // cannot overflow, and a negative one counts as zero.
    const qint64 length = qint64(qMax(0, pattern.EventDuration)) * 60;
    const QDateTime start = occurrenceStart(pattern.PatternStartDate, at);
    // A series without end, or whose count runs past any calendar, is kept
    // open to the far future.
    QDate last = lastOccurrenceDate(pattern);
    // The day is one short of the end of year 9999, so a last occurrence that runs past midnight
    // by up to a day still ends within four-digit years.
    if (!last.isValid() && pattern.PatternStartDate.isValid())
        last = QDate(9999, 12, 30);
    // A last day before the first would give a span that ends before it starts, so the series is
    // then taken as its first day alone.
    if (!last.isValid() || last < pattern.PatternStartDate)
        last = pattern.PatternStartDate;
    return { start, occurrenceStart(last, at).addSecs(length) };
}

// The order matters: the views must exist before updateDays and showView, and setUpNavigation
// comes before showView, which ends in updateNavigation. No events are read here, since there is
// no provider yet; SetDataProvider makes the first read.
CalendarControl::CalendarControl(QWidget *parent)
    : QWidget(parent)
    , m_labels(defaultLabels())
    , m_anchor(QDate::currentDate())
{
    setObjectName(QStringLiteral("CalendarControl"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_captionBar = new QLabel(this);
    m_captionBar->setObjectName(QStringLiteral("CaptionBar"));
    m_captionBar->setContentsMargins(8, 4, 8, 4);
    m_captionBar->hide();
    column->addWidget(m_captionBar);
    m_stack = new QStackedLayout;
    m_stack->setContentsMargins(0, 0, 0, 0);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addLayout(m_stack, 1);
    column->addLayout(row, 1);
    m_dayView = new CalendarDayView(this);
    m_monthView = new CalendarMonthView(this);
    m_timelineView = new CalendarTimelineView(this);
    m_stack->addWidget(m_dayView);
    m_stack->addWidget(m_monthView);
    m_stack->addWidget(m_timelineView);
    setFocusProxy(m_dayView);
    setUpNavigation(row, column);
    updateDays();
    showView();

    // The current-time line and today's highlight follow the clock.
    auto *clock = new QTimer(this);
    clock->setInterval(60 * 1000);
    connect(clock, &QTimer::timeout, this, &CalendarControl::Redraw);
    clock->start();

    m_reminders = new CalendarReminders(this);
    connect(m_reminders, &CalendarReminders::Notify, this, &CalendarControl::RemindersNotify);
    // The caption follows the signal instead of being set by each method that moves the view, so a
    // new way of changing the days must emit ViewChanged too.
    connect(this, &CalendarControl::ViewChanged, this, &CalendarControl::updateCaptionBar);
    applyTheme();
}

// Rebuilds everything that derives from the theme kind and the style file. The palette comes first
// because both the 2007 theme and the caption's style sheet take their colours from it.
void CalendarControl::applyTheme()
{
    m_palette = themePalette(m_themeKind, m_visualStyleFile);
    if (m_themeKind == Office2007Theme) {
        // Made on first use and then kept, even while another theme is active. Going back to this
        // theme resets the same object from the new palette, so values set on it earlier are not
        // meant to outlast a theme change.
        if (!m_theme2007)
            m_theme2007 = std::make_unique<CalendarThemeOffice2007>();
        m_theme2007->reset(m_palette);
    }
    m_captionBar->setStyleSheet(
        QStringLiteral("QLabel#CaptionBar { background: %1; color: %2; "
                       "font-weight: 600; }")
            .arg(m_palette.headerBackground.name(), m_palette.headerText.name()));
    Redraw();
}

// A kind outside the range is ignored and the present theme stays. The check relies on the theme
// kinds being numbered without gaps.
void CalendarControl::SetThemeKind(int kind)
{
    if (kind < Office2000Theme || kind > Office2007Theme)
        return;
    m_themeKind = kind;
    applyTheme();
}

void CalendarControl::SetVisualStyleFile(const QString &file)
{
    m_visualStyleFile = file;
    applyTheme();
}

// Null under any other theme, although the object may still exist from an earlier use. Callers
// must test the result, as asksThemePart does.
CalendarThemeOffice2007 *CalendarControl::ThemeOffice2007() const
{
    return m_themeKind == Office2007Theme ? m_theme2007.get() : nullptr;
}

void CalendarControl::SetItemTextQueryFlags(int flags)
{
    m_itemTextFlags = flags;
    Redraw();
}

void CalendarControl::SetThemePartDrawFlags(int flags)
{
    m_themePartFlags = flags;
    Redraw();
}

// Both conditions are needed: the part's bit in the flags and the 2007 theme being active. Flags
// set under another theme are kept and take effect once that theme is chosen.
bool CalendarControl::asksThemePart(int kind) const
{
    return (m_themePartFlags & kind) != 0 && ThemeOffice2007();
}

void CalendarControl::SetMarkupEnabled(bool on)
{
    m_markup = on;
    Redraw();
}

void CalendarControl::SetRightToLeft(bool on)
{
    setLayoutDirection(on ? Qt::RightToLeft : Qt::LeftToRight);
    Redraw();
}

// The flag is set before the update because updateCaptionBar does nothing while the bar is off.
// Its text may be stale by then, so showing the bar has to write it again.
void CalendarControl::SetShowCaptionBar(bool on)
{
    m_showCaptionBar = on;
    m_captionBar->setVisible(on);
    updateCaptionBar();
}

// One day gives a single long date, several give the first and the last joined by a dash, in the
// widget's own locale.
void CalendarControl::updateCaptionBar()
{
    if (!m_showCaptionBar || m_days.isEmpty())
        return;
    const QLocale loc = locale();
    QString text = loc.toString(m_days.first(), QLocale::LongFormat);
    if (m_days.size() > 1)
        text += QStringLiteral(" - ") + loc.toString(m_days.last(), QLocale::LongFormat);
    m_captionBar->setText(text);
}

CalendarControl::~CalendarControl() = default;

// A null provider is allowed and leaves the calendar empty, since ReadEvents then returns no
// events and the editing methods return false.
void CalendarControl::SetDataProvider(CalendarDataProvider *provider)
{
    m_provider = provider;
    Reload();
    // Another storage may have other reminders due; asked once the caller's
    // work is done.
    if (m_reminders->Active())
        QTimer::singleShot(0, m_reminders, &CalendarReminders::Check);
}

bool CalendarControl::RemindersActive() const
{
    return m_reminders->Active();
}

void CalendarControl::EnableReminders(bool on)
{
    m_reminders->Enable(on);
}

CalendarView *CalendarControl::ActiveView() const
{
    if (m_viewType == MonthView)
        return m_monthView;
    if (m_viewType == TimelineView)
        return m_timelineView;
    return m_dayView;
}

// Accepts the types from DayView to MonthView and, apart from that range, TimelineView. An unknown
// type or the present one changes nothing and emits nothing.
void CalendarControl::SetViewType(int viewType)
{
    if ((viewType < DayView || viewType > MonthView) && viewType != TimelineView)
        return;
    if (viewType == m_viewType)
        return;
    // Keep the day the user was looking at: the start of the selection when
    // it is on view, else the anchor.
    QDateTime begin;
    // m_days still holds the days of the view being left, so this has to run before the type
    // changes and updateDays replaces them.
    if (ActiveView()->GetSelection(&begin, nullptr, nullptr) && m_days.contains(begin.date()))
        m_anchor = begin.date();
    m_viewType = viewType;
    // Drops a range set by ShowDays, which is why ShowDays changes the view first and sets its
    // range afterwards.
    m_dayRange = {};
    updateDays();
    showView();
    Reload();
    emit ViewChanged();
}

// Values out of range are brought to the nearest limit: a time scale of 90 becomes 60 and a weeks
// count of 1 becomes 2. A range set by ShowDays stays in force, as updateDays prefers it to the
// options.
void CalendarControl::SetViewOptions(const CalendarViewOptions &options)
{
    m_options = options;
    m_options.TimeScale = qBound(1, m_options.TimeScale, 60);
    m_options.WeeksCount = qBound(2, m_options.WeeksCount, 6);
    updateDays();
    Reload();
    emit ViewChanged();
}

// Unlike SetViewOptions, this ignores a scale out of range instead of limiting it. The days on
// view stay the same, so the events are not read again.
void CalendarControl::SetTimeScale(int minutes)
{
    if (minutes <= 0 || minutes > 60 || minutes == m_options.TimeScale)
        return;
    // Keep the same time at the top of the grid.
    const QTime top = m_dayView->TopTime();
    // The top time was taken under the old scale; once the scale changes, the same scroll position
    // would stand for another time.
    m_options.TimeScale = minutes;
    m_dayView->ScrollToTime(top);
    m_dayView->refresh();
    Redraw();
}

void CalendarControl::SetLabels(const QList<CalendarLabel> &labels)
{
    m_labels = labels;
    Redraw();
}

// Makes the day the anchor and gives up any range from ShowDays. Storage is read again only when
// the days on view really change; otherwise a repaint is enough and ViewChanged is not emitted.
void CalendarControl::ShowDay(const QDate &day)
{
    if (!day.isValid())
        return;
    m_anchor = day;
    m_dayRange = {};
    const QList<QDate> before = m_days;
    updateDays();
    if (m_days != before) {
        Reload();
        emit ViewChanged();
    } else {
        Redraw();
    }
}

// Shows a run of days in the day view, at most 14. Asked for 1 to 20 March it shows 1 to 14 March,
// and the anchor becomes 7 March, six days in (13 / 2, rounded down). An invalid or reversed range
// is ignored.
void CalendarControl::ShowDays(const QDate &first, const QDate &last)
{
    if (!first.isValid() || !last.isValid() || last < first)
        return;
    const QDate end = first.daysTo(last) < 14 ? last : first.addDays(13);
    SetViewType(DayView);
    m_dayRange = { first, end };
    m_anchor = first.addDays(first.daysTo(end) / 2);
    const QList<QDate> before = m_days;
    updateDays();
    if (m_days != before) {
        Reload();
        emit ViewChanged();
    }
}

// Moves the anchor by a day, a month or, in the other views, a week. As it goes through ShowDay, a
// range from ShowDays is lost: with 1 to 14 March on view and the anchor on the 7th, the day view
// goes to 6 March.
void CalendarControl::ShowPrevious()
{
    switch (m_viewType) {
    case DayView:
        ShowDay(m_anchor.addDays(-1));
        break;
    case MonthView:
        // Qt shortens the day to fit the month, so 31 March goes to the last day of February, and
        // a later step forward starts from there and not from the 31st.
        ShowDay(m_anchor.addMonths(-1));
        break;
    default:
        ShowDay(m_anchor.addDays(-7));
        break;
    }
}

void CalendarControl::ShowNext()
{
    switch (m_viewType) {
    case DayView:
        ShowDay(m_anchor.addDays(1));
        break;
    case MonthView:
        ShowDay(m_anchor.addMonths(1));
        break;
    default:
        ShowDay(m_anchor.addDays(7));
        break;
    }
}

// Derives m_days from the view type, the anchor and the options; it reads no events, so the caller
// must follow it with Reload when the days differ. An explicit range counts in the day view only.
void CalendarControl::updateDays()
{
    if (m_viewType == DayView && m_dayRange.first.isValid()) {
        m_days.clear();
        for (QDate d = m_dayRange.first; d <= m_dayRange.second; d = d.addDays(1))
            m_days << d;
        return;
    }
    // The cast needs the control's view types and layout::ViewKind to share the same numbers.
    m_days = layout::daysShown(layout::ViewKind(m_viewType), m_anchor, m_options.qtFirstDayOfWeek(),
        m_options.WorkWeekMask, m_options.WeeksCount);
}

void CalendarControl::showView()
{
    CalendarView *view = ActiveView();
    // Asked before the switch, because the page being left is hidden by it and loses the focus.
    // The new view takes the focus only if the old one had it, so changing the view from another
    // widget does not steal it.
    const bool hadFocus = m_stack->currentWidget() && m_stack->currentWidget()->hasFocus();
    m_stack->setCurrentWidget(view);
    setFocusProxy(view);
    if (hadFocus)
        view->setFocus();
    updateNavigation();
}

// Returns the events of both days and those between, ready to draw: single events as stored,
// series as their occurrences, sorted. It changes nothing in the control, so it serves for days
// that are not on view as well. Without a provider or with an invalid range the list is empty.
QList<CalendarEvent> CalendarControl::ReadEvents(const QDate &first, const QDate &last) const
{
    QList<CalendarEvent> events;
    if (!m_provider || !first.isValid() || !last.isValid() || last < first)
        return events;
    // The range runs from the first midnight to the one after the last day, so asking for 5 March
    // alone gives 5 March 00:00 to 6 March 00:00.
    const QDateTime from(first, QTime(0, 0));
    const QDateTime to(last.addDays(1), QTime(0, 0));
    // The days are read at once; masters become their occurrences of these
    // days only.
    const CalendarWindowData window = m_provider->RetrieveWindow(first, last);
    // Remembers which series were expanded, so that a master that comes twice does not double its
    // occurrences and exceptions already placed are not added again.
    QSet<int> expandedPatterns;
    QList<CalendarEvent> looseExceptions;
    for (const CalendarEvent &e : window.Events) {
        if (e.RecurrenceState == EventRecurrence::Master) {
            const auto pattern = window.Patterns.constFind(e.RecurrencePatternID);
            // A master without its pattern in the window cannot be expanded and is not shown
            // itself. Its pattern is not marked as expanded either, so its exceptions still appear
            // further down.
            if (pattern != window.Patterns.constEnd()
                && !expandedPatterns.contains(e.RecurrencePatternID)) {
                events << occurrencesInRange(e, *pattern, from, to);
                expandedPatterns.insert(e.RecurrencePatternID);
            }
            continue;
        }
        if (e.RecurrenceState == EventRecurrence::Exception) {
            // Set aside until the loop ends, because the master that would place it may come later
            // in the list.
            looseExceptions << e;
            continue;
        }
        events << e;
    }
    // An exception the storage gave directly is shown unless its series
    // was expanded, which already placed it.
    for (const CalendarEvent &e : std::as_const(looseExceptions)) {
        if (!e.ISRecurrenceExceptionDeleted && !expandedPatterns.contains(e.RecurrencePatternID))
            events << e;
    }
    // Earlier starts come first and, at the same start, the longer event: 09:00 to 12:00 goes
    // before 09:00 to 10:00. Events equal in both keep the order in which they were gathered.
    std::stable_sort(
        events.begin(), events.end(), [](const CalendarEvent &a, const CalendarEvent &b) {
            if (a.StartDateTime != b.StartDateTime)
                return a.StartDateTime < b.StartDateTime;
            return a.EndDateTime > b.EndDateTime;
        });
    return events;
}

// Replaces m_events with what storage holds for the days on view and refreshes all three views,
// hidden ones too, so that switching never meets old events. The editing methods call it after a
// failure as well, which takes a refused change off the screen.
void CalendarControl::Reload()
{
    m_events.clear();
    if (!m_days.isEmpty())
        m_events = ReadEvents(m_days.first(), m_days.last());
    m_dayView->refresh();
    m_monthView->refresh();
    m_timelineView->refresh();
    updateNavigation();
}

void CalendarControl::Redraw()
{
    if (!m_dayView)
        return;
    m_dayView->update();
    m_monthView->update();
    m_timelineView->update();
}

// Stores a single event, or a whole series when a pattern is given. The new id is handed out only
// on success; on failure the caller's variable keeps its value.
bool CalendarControl::StoreNewEvent(
    const CalendarEvent &event, const CalendarRecurrencePattern *pattern, int *newEventId)
{
    if (!m_provider)
        return false;
    CalendarEvent stored = event;
    int id = 0;
    bool ok = false;
    if (!pattern) {
        ok = m_provider->CreateEvent(stored, id);
    } else if (m_provider->BeginChanges()) {
        // A series, kept whole or not at all: the master first, its pattern
        // with the master's id, the master again with the pattern's id, then
        // the pattern's exceptions.
        stored.RecurrenceState = EventRecurrence::Master;
        // The master's row carries the span of the whole series, not the times of its first
        // occurrence; those live in the pattern.
        const auto span = SeriesSpan(*pattern);
        stored.StartDateTime = span.first;
        stored.EndDateTime = span.second;
        ok = m_provider->CreateEvent(stored, id);
        CalendarRecurrencePattern p = *pattern;
        p.MasterEventID = id;
        int patternId = 0;
        ok = ok && m_provider->CreateRPattern(p, patternId);
        if (ok) {
            stored.EventID = id;
            stored.RecurrencePatternID = patternId;
            // The pattern's id exists only after the pattern is stored, and the pattern needs the
            // master's id, so the master has to be written a second time to close the circle.
            ok = m_provider->UpdateEvent(stored);
        }
        for (CalendarEvent exception : std::as_const(p.Exceptions)) {
            if (!ok)
                break;
            exception.RecurrenceState = EventRecurrence::Exception;
            exception.RecurrencePatternID = patternId;
            int exceptionId = 0;
            ok = m_provider->CreateEvent(exception, exceptionId);
        }
        // The group is closed after a failure too, with ok telling it the outcome. Its own answer
        // replaces ok, so a series whose group could not be completed counts as not stored.
        ok = m_provider->EndChanges(ok);
    }
    if (ok && newEventId)
        *newEventId = id;
    Reload();
    return ok;
}

// Chooses the write by state. A pattern with a master or a single event stores the series; an
// occurrence becomes a new exception; a single event that still carries a pattern id loses its
// series. The rest, which includes exceptions and a master given without a pattern, is a plain
// update.
bool CalendarControl::ChangeEvent(
    const CalendarEvent &event, const CalendarRecurrencePattern *pattern)
{
    if (!m_provider)
        return false;
    bool ok = false;
    if (pattern
        && (event.RecurrenceState == EventRecurrence::Master
            || event.RecurrenceState == EventRecurrence::NotRecurring)) {
        if (m_provider->BeginChanges()) {
            ok = storeSeries(event, *pattern);
            ok = m_provider->EndChanges(ok);
        }
    } else if (event.RecurrenceState == EventRecurrence::Occurrence) {
        // The occurrence keeps the times the pattern gave it as the original
        // ones, so the series knows which occurrence this replaces.
        CalendarEvent exception = event;
        exception.RecurrenceState = EventRecurrence::Exception;
        // Times already filled in are kept. Otherwise the event's present ones are taken as the
        // original, so an occurrence that was moved must arrive with its original times set.
        if (!exception.RExceptionStartTimeOrig.isValid()) {
            exception.RExceptionStartTimeOrig = event.StartDateTime;
            exception.RExceptionEndTimeOrig = event.EndDateTime;
        }
        int id = 0;
        ok = m_provider->CreateEvent(exception, id);
    } else if (event.RecurrenceState == EventRecurrence::NotRecurring
        && event.RecurrencePatternID != 0) {
        // A master whose recurrence was taken away: its pattern and
        // exceptions go with the series, the event stays as a single one.
        if (m_provider->BeginChanges()) {
            ok = removeRecurrence(event);
            ok = m_provider->EndChanges(ok);
        }
    } else {
        ok = m_provider->UpdateEvent(event);
    }
    Reload();
    return ok;
}

// Writes the pattern, then its exceptions, then the master, and stops at the first failure. It
// does not open a group itself: the caller must have called BeginChanges and must pass the result
// to EndChanges.
bool CalendarControl::storeSeries(
    const CalendarEvent &event, const CalendarRecurrencePattern &pattern)
{
    CalendarEvent master = event;
    CalendarRecurrencePattern p = pattern;
    p.MasterEventID = master.EventID;
    bool ok = false;
    if (p.RecurrencePatternID == 0) {
        // A stored event made a series: taken first, so that of two
        // workstations doing it at once one makes the pattern and the other
        // is refused, instead of leaving the first one's pattern orphaned.
        ok = master.EventID == 0 || m_provider->ClaimSingleEvent(master.EventID);
        int patternId = 0;
        ok = ok && m_provider->CreateRPattern(p, patternId);
        p.RecurrencePatternID = patternId;
    } else {
        // The exceptions the pattern no longer has (the recurrence editor
        // drops them all when the pattern changes) go from the storage.
        const auto stored = m_provider->ReadRPattern(p.RecurrencePatternID);
        // A pattern that storage no longer has, or that cannot be read, makes the whole change
        // fail; it is not created anew.
        ok = stored.has_value() && m_provider->UpdateRPattern(p);
        for (const CalendarEvent &old : stored ? stored->Exceptions : QList<CalendarEvent>()) {
            if (!ok)
                break;
            // Matched by id: with 11 and 12 stored and only 12 left in the new pattern, 11 is
            // deleted.
            const bool kept = std::any_of(p.Exceptions.cbegin(), p.Exceptions.cend(),
                [&](const CalendarEvent &e) { return e.EventID == old.EventID; });
            if (!kept && old.EventID != 0)
                ok = m_provider->DeleteEvent(old);
        }
    }
    for (CalendarEvent exception : std::as_const(p.Exceptions)) {
        if (!ok)
            break;
        // An exception with an id already has its row, which is left as stored. Only those with id
        // 0 are new and get one.
        if (exception.EventID != 0)
            continue;
        exception.RecurrenceState = EventRecurrence::Exception;
        exception.RecurrencePatternID = p.RecurrencePatternID;
        int exceptionId = 0;
        ok = m_provider->CreateEvent(exception, exceptionId);
    }
    if (ok) {
        master.RecurrenceState = EventRecurrence::Master;
        master.RecurrencePatternID = p.RecurrencePatternID;
        // Worked out from the pattern as just stored, since a new end date or duration moves the
        // span.
        const auto span = SeriesSpan(p);
        master.StartDateTime = span.first;
        master.EndDateTime = span.second;
        ok = m_provider->UpdateEvent(master);
    }
    return ok;
}

// Turns a master back into a single event. The stored row is read first: the series is deleted
// only if that row is still the master of this same pattern, otherwise just the event is updated.
// A failed read stops here, because it cannot tell which of the two holds. The caller must have
// opened the group.
bool CalendarControl::removeRecurrence(const CalendarEvent &event)
{
    CalendarEvent single = event;
    single.RecurrencePatternID = 0;
    const auto stored = m_provider->ReadEvent(event.EventID);
    if (!stored && m_provider->LecturaFallida())
        return false;
    if (!stored || stored->RecurrenceState != EventRecurrence::Master
        || stored->RecurrencePatternID != event.RecurrencePatternID)
        return m_provider->UpdateEvent(single);
    // The event is updated only after the series' rows have gone, so it is not made single while
    // they remain.
    bool ok = deleteSeriesRows(event.RecurrencePatternID);
    return ok && m_provider->UpdateEvent(single);
}

// Deletes the stored exceptions and then their pattern, leaving the master to the caller. The
// exceptions are found through the pattern, so it has to go last; after a failure nothing more is
// deleted.
bool CalendarControl::deleteSeriesRows(int patternId)
{
    const auto pattern = m_provider->ReadRPattern(patternId);
    if (!pattern) // nothing of the series is left, unless it could not be read
        return !m_provider->LecturaFallida();
    bool ok = true;
    for (const CalendarEvent &exception : pattern->Exceptions) {
        if (ok && exception.EventID != 0)
            ok = m_provider->DeleteEvent(exception);
    }
    return ok && m_provider->DeleteRPattern(*pattern);
}

// What is removed depends on the state: single events and whole series lose their rows, while one
// member of a series is only marked as deleted.
bool CalendarControl::RemoveEvent(const CalendarEvent &event)
{
    if (!m_provider)
        return false;
    bool ok = false;
    switch (event.RecurrenceState) {
    case EventRecurrence::Occurrence: {
        // An occurrence comes from the pattern and has no row to delete. Its removal is therefore
        // stored as a new exception marked deleted, under the original times that tell which
        // occurrence it stands for.
        CalendarEvent exception = event;
        exception.RecurrenceState = EventRecurrence::Exception;
        exception.ISRecurrenceExceptionDeleted = true;
        if (!exception.RExceptionStartTimeOrig.isValid()) {
            exception.RExceptionStartTimeOrig = event.StartDateTime;
            exception.RExceptionEndTimeOrig = event.EndDateTime;
        }
        int id = 0;
        ok = m_provider->CreateEvent(exception, id);
        break;
    }
    case EventRecurrence::Exception: {
        CalendarEvent exception = event;
        // The row stays, marked as deleted. Without it the pattern would produce that occurrence
        // again at its original time.
        exception.ISRecurrenceExceptionDeleted = true;
        ok = m_provider->UpdateEvent(exception);
        break;
    }
    case EventRecurrence::Master:
        // The whole series in one group: its exceptions, the pattern and the
        // master, so that no row of the series is left behind, or none goes.
        if (m_provider->BeginChanges()) {
            ok = deleteSeriesRows(event.RecurrencePatternID) && m_provider->DeleteEvent(event);
            ok = m_provider->EndChanges(ok);
        }
        break;
    case EventRecurrence::NotRecurring:
        ok = m_provider->DeleteEvent(event);
        break;
    }
    Reload();
    return ok;
}

// A valid fixed time takes the place of the clock, so code that needs the present moment should
// ask here and not the system.
QDateTime CalendarControl::Now() const
{
    return m_fixedNow.isValid() ? m_fixedNow : QDateTime::currentDateTime();
}

// True as soon as anything is connected to DeleteRequest.
bool CalendarControl::hostDeletes() const
{
    return isSignalConnected(QMetaMethod::fromSignal(&CalendarControl::DeleteRequest));
}

// Asks the listeners whether an edit may go on. Without one, cancel stays false and the operation
// is allowed. The answer is read right after the emit, so a listener must be connected directly; a
// queued one would answer too late to refuse.
bool CalendarControl::checkEditOperation(int operation, const QList<ViewEvent> &events)
{
    EditOperationParams params;
    params.Operation = operation;
    params.ViewEvents = events;
    bool cancel = false;
    emit EditOperationCheck(params, cancel);
    return !cancel;
}

} // namespace tarvisol::calendar
