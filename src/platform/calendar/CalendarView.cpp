/*
 * Carries the interaction the calendar's views share: selecting slots and events, dragging,
 * keyboard commands, clipboard, in-place editing, tool tips and the host's say in texts and
 * colours. A concrete view supplies geometry through HitTest(), dragTimeAt(), EventRect() and
 * selectionRect(); the input handlers turn that into changes of selection or drag state. A drag
 * works on a copy that eventsToPaint() puts among the stored events, and the control is asked to
 * store it on release. The slot range and the selected event are separate state, so selecting an
 * event leaves the range as it was.
 */
#include "platform/calendar/CalendarView.h"

#include "platform/calendar/CalendarControl.h"
#include "platform/calendar/CalendarLayout.h"
#include "platform/calendar/CalendarStyle.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <functional>

namespace tarvisol::calendar {

namespace {

// The in-place editor of a new event: Enter or leaving it stores the text,
// Esc drops it.
class InPlaceEdit : public QLineEdit
{
public:
    using QLineEdit::QLineEdit;
    // Called with true to store the text and false to drop it. finishInPlace() empties it, hence
    // the tests before each call.
    std::function<void(bool)> finish;

protected:
    void keyPressEvent(QKeyEvent *e) override
    {
        // The key is not passed on, so it does not reach the view, whose own Esc handling would
        // clear the event selection.
        if (e->key() == Qt::Key_Escape) {
            if (finish)
                finish(false);
            return;
        }
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            if (finish)
                finish(true);
            return;
        }
        QLineEdit::keyPressEvent(e);
    }
    void focusOutEvent(QFocusEvent *e) override
    {
        QLineEdit::focusOutEvent(e);
        // A popup such as the editor's own context menu takes the focus only for a while and must
        // not end the editing.
        if (finish && e->reason() != Qt::PopupFocusReason)
            finish(true);
    }
};

} // namespace

CalendarView::CalendarView(CalendarControl *control)
    : QWidget(control)
    , m_control(control)
{
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, moves arrive only while a button is down, and mouseMoveEvent() could not
    // show the resize cursor over an event's edge.
    setMouseTracking(true);
    // Qt no longer clears the background, so the paintEvent() of a view has to fill its whole
    // area.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

int CalendarView::DaysCount() const
{
    return m_control->DaysShown().size();
}

QDate CalendarView::Days(int index) const
{
    const QList<QDate> days = m_control->DaysShown();
    // An index out of range gives an invalid date; moveSelection() relies on this when no day is
    // on show.
    return index >= 0 && index < days.size() ? days.at(index) : QDate();
}

HitTestInfo CalendarView::HitTest() const
{
    // Answers for the last position the handlers stored. The keyboard paths set it too, so signals
    // without a position, such as DblClick, can be resolved with this call.
    return HitTest(m_lastMousePos);
}

// The end is exclusive. Callers may pass null for values they don't need; on false nothing is
// written.
bool CalendarView::GetSelection(QDateTime *begin, QDateTime *end, bool *allDay) const
{
    if (!m_selBegin.isValid() || !m_selEnd.isValid())
        return false;
    if (begin)
        *begin = m_selBegin;
    if (end)
        *end = m_selEnd;
    if (allDay)
        *allDay = m_selAllDay;
    return true;
}

// Takes the range as given, without the ordering and the added slot of selectRange(). Anchor and
// cursor both go to the beginning, so a following Shift+arrow extends from there.
void CalendarView::SetSelection(const QDateTime &begin, const QDateTime &end, bool allDay)
{
    m_selBegin = begin;
    m_selEnd = end;
    m_selAllDay = allDay;
    m_selAnchor = begin;
    m_selCursor = begin;
    update();
    emit m_control->SelectionChange(SelectionDays);
}

void CalendarView::ShowDay(const QDate &day, bool select)
{
    m_control->ShowDay(day);
    if (select) {
        const QDateTime midnight(day, QTime(0, 0));
        // Equal ends with the all-day flag select the whole day, up to the next midnight.
        // selectRange() emits nothing itself, so the signal follows here.
        selectRange(midnight, midnight, true);
        emit m_control->SelectionChange(SelectionDays);
    }
}

std::optional<ViewEvent> CalendarView::SelectedEvent() const
{
    if (!m_hasSelectedEvent)
        return std::nullopt;
    // The day is the one the event starts on, not that of the piece that was clicked.
    return ViewEvent { m_selectedEvent, m_selectedEvent.StartDateTime.date() };
}

void CalendarView::SelectEvent(const CalendarEvent &event)
{
    m_hasSelectedEvent = true;
    m_selectedEvent = event;
    update();
    emit m_control->SelectionChange(SelectionEvents);
}

void CalendarView::ClearEventSelection()
{
    // Callers clear without checking first; the early return keeps them from announcing a change
    // that did not happen.
    if (!m_hasSelectedEvent)
        return;
    m_hasSelectedEvent = false;
    update();
    emit m_control->SelectionChange(SelectionEvents);
}

bool CalendarView::CanCut() const
{
    return m_hasSelectedEvent && m_control->DataProvider();
}

bool CalendarView::CanCopy() const
{
    return m_hasSelectedEvent;
}

bool CalendarView::CanPaste() const
{
    return m_control->clipboardEvent().has_value() && m_selBegin.isValid()
        && m_control->DataProvider();
}

void CalendarView::Copy()
{
    if (m_hasSelectedEvent)
        m_control->setClipboardEvent(m_selectedEvent);
}

void CalendarView::Cut()
{
    if (!CanCut())
        return;
    // A copy, since refresh() can rewrite or drop m_selectedEvent. The clipboard is filled before
    // the removal, so it holds the event even if the control refuses to remove it.
    const CalendarEvent event = m_selectedEvent;
    m_control->setClipboardEvent(event);
    if (m_control->RemoveEvent(event))
        ClearEventSelection();
}

void CalendarView::Paste()
{
    if (!CanPaste())
        return;
    CalendarEvent event = *m_control->clipboardEvent();
    // Taken before the start changes, as the end is computed from the new start plus this length.
    const qint64 length = event.StartDateTime.secsTo(event.EndDateTime);
    // A copy is a plain event of its own, never part of a series, and a new
    // one: it goes to the agenda a new event goes to, not to the one it was
    // copied from.
    event.EventID = 0;
    event.NombreAgenda.clear();
    event.RecurrenceState = EventRecurrence::NotRecurring;
    event.RecurrencePatternID = 0;
    event.RExceptionStartTimeOrig = QDateTime();
    event.RExceptionEndTimeOrig = QDateTime();
    event.ISRecurrenceExceptionDeleted = false;
    // An event from 9:00 to 10:30 pasted onto a selected day stays at 9:00 to 10:30 there; pasted
    // onto a slot at 14:00 it runs from 14:00 to 15:30.
    if (event.IsAllDayEvent || m_selAllDay) {
        // Onto a day: timed events keep their hour, all-day events their days.
        const QTime at = event.IsAllDayEvent ? QTime(0, 0) : event.StartDateTime.time();
        event.StartDateTime = QDateTime(m_selBegin.date(), at);
    } else {
        event.StartDateTime = m_selBegin;
    }
    event.EndDateTime = event.StartDateTime.addSecs(length);
    int newId = 0;
    // The new id has to be in the event before it is selected, so that refresh() can look for it
    // among the control's events.
    if (m_control->StoreNewEvent(event, nullptr, &newId)) {
        event.EventID = newId;
        SelectEvent(event);
        refresh();
    }
}

// Repaints after the events have changed. m_selectedEvent is a copy, so it is replaced by the
// matching event of the control, which may have new times or texts.
void CalendarView::refresh()
{
    if (m_hasSelectedEvent) {
        // Keep the selection on the event's fresh copy; drop it when gone.
        bool found = false;
        for (const CalendarEvent &e : m_control->Events()) {
            if (sameViewEvent(e, m_selectedEvent)) {
                m_selectedEvent = e;
                found = true;
                break;
            }
        }
        m_hasSelectedEvent = found;
    }
    update();
}

int CalendarView::slotMinutes() const
{
    // At least one minute: with 0 a range of one slot would be empty and the arrow keys would not
    // move.
    return qMax(1, m_control->ViewOptions().TimeScale);
}

// Gives the events with the running drag applied, so the preview needs no change in the store. A
// copy adds the dragged event beside the original; a move or resize puts it in the original's
// place.
QList<CalendarEvent> CalendarView::eventsToPaint() const
{
    QList<CalendarEvent> events = m_control->Events();
    if (m_drag != DragMode::Event)
        return events;
    if (m_dragOperation == EditDragCopy) {
        events << m_dragCurrent;
        return events;
    }
    for (CalendarEvent &e : events) {
        if (sameViewEvent(e, m_dragOriginal))
            e = m_dragCurrent;
    }
    return events;
}

bool CalendarView::isSelected(const CalendarEvent &event) const
{
    // During a drag the highlight follows the dragged event, not the selected one.
    if (m_drag == DragMode::Event)
        return isDragged(event);
    return m_hasSelectedEvent && sameViewEvent(event, m_selectedEvent);
}

bool CalendarView::isDragged(const CalendarEvent &event) const
{
    // While copying, original and copy differ in nothing but their times, so these are compared as
    // well to tell the two apart.
    return m_drag == DragMode::Event && sameViewEvent(event, m_dragCurrent)
        && event.StartDateTime == m_dragCurrent.StartDateTime
        && event.EndDateTime == m_dragCurrent.EndDateTime;
}

bool CalendarView::selectionContains(const QDateTime &slotStart, bool allDay) const
{
    if (!m_selBegin.isValid() || m_selAllDay != allDay)
        return false;
    // Half open: the slot that starts exactly at the end is not part of the selection. The all-day
    // band and the time slots never match each other's range.
    return slotStart >= m_selBegin && slotStart < m_selEnd;
}

// Orders the ends for the range but keeps anchor and cursor in the direction of the gesture. With
// 30-minute slots, from 10:00 to 9:00 selects 9:00 to 10:30, anchor 10:00, cursor 9:00. All-day,
// Tuesday to Thursday ends on Friday at midnight. Emits no signal; that is left to the caller.
void CalendarView::selectRange(const QDateTime &from, const QDateTime &to, bool allDay)
{
    const QDateTime a = qMin(from, to);
    const QDateTime b = qMax(from, to);
    m_selBegin = a;
    m_selEnd = allDay ? QDateTime(b.date().addDays(1), QTime(0, 0))
                      : b.addSecs(qint64(slotMinutes()) * 60);
    m_selAllDay = allDay;
    m_selAnchor = from;
    m_selCursor = to;
    update();
}

void CalendarView::moveSelection(int key, bool extend)
{
    // With nothing selected the first key only places the selection on the first day shown,
    // whichever key it was.
    if (!m_selBegin.isValid()) {
        const QDate first = Days(0);
        if (!first.isValid())
            return;
        const bool allDay = rowsAreWeeks();
        const QDateTime start(
            first, allDay ? QTime(0, 0) : m_control->ViewOptions().WorkDayStartTime);
        selectRange(start, start, allDay);
        emit m_control->SelectionChange(SelectionDays);
        return;
    }
    const bool allDay = m_selAllDay;
    const qint64 slot = qint64(slotMinutes()) * 60;
    QDateTime cursor = m_selCursor.isValid() ? m_selCursor : m_selBegin;
    switch (key) {
    case Qt::Key_Left:
        cursor = cursor.addDays(-1);
        break;
    case Qt::Key_Right:
        cursor = cursor.addDays(1);
        break;
    case Qt::Key_Up:
        // Where rows are weeks, up and down move seven days. Elsewhere they stay within the day:
        // with 30-minute slots the cursor stops at 00:00 going up and at 23:30 going down.
        if (rowsAreWeeks())
            cursor = cursor.addDays(-7);
        else if (!allDay && cursor.time() >= QTime(0, 0).addSecs(int(slot)))
            cursor = cursor.addSecs(-slot);
        break;
    case Qt::Key_Down:
        if (rowsAreWeeks())
            cursor = cursor.addDays(7);
        else if (!allDay && cursor.addSecs(slot).date() == cursor.date())
            cursor = cursor.addSecs(slot);
        break;
    case Qt::Key_PageUp:
        // The control moves first, so DaysCount() already counts the days of the new period.
        m_control->ShowPrevious();
        cursor = cursor.addDays(-qint64(qMax(1, DaysCount())));
        break;
    case Qt::Key_PageDown:
        m_control->ShowNext();
        cursor = cursor.addDays(qMax(1, DaysCount()));
        break;
    case Qt::Key_Home:
        if (!allDay && !rowsAreWeeks())
            cursor = QDateTime(cursor.date(), m_control->ViewOptions().WorkDayStartTime);
        break;
    case Qt::Key_End:
        if (!allDay && !rowsAreWeeks()) {
            const QTime end = m_control->ViewOptions().WorkDayEndTime;
            // The cursor names the start of a slot, so the last one of a work day that ends at
            // 17:00 with 30-minute slots is 16:30.
            cursor = QDateTime(cursor.date(), end).addSecs(-slot);
        }
        break;
    default:
        return;
    }
    // Must come before ensureSelectionVisible(), as the cursor may have left the days on show.
    if (!m_control->DaysShown().contains(cursor.date()))
        m_control->ShowDay(cursor.date());
    // With Shift the anchor stays and the range grows or shrinks at the cursor; otherwise both
    // ends move together.
    const QDateTime anchor = extend ? m_selAnchor : cursor;
    ClearEventSelection();
    selectRange(anchor, cursor, allDay);
    ensureSelectionVisible();
    emit m_control->SelectionChange(SelectionDays);
}

void CalendarView::mousePressEvent(QMouseEvent *e)
{
    m_lastMousePos = e->position().toPoint();
    setFocus(Qt::MouseFocusReason);
    // The host hears of the button before the selection changes, but after the position is stored,
    // so HitTest() without arguments already answers for this press.
    emit m_control->MouseButton(e->button(), e->modifiers(), m_lastMousePos);

    const HitTestInfo hit = HitTest(m_lastMousePos);
    if (hit.ViewEvent) {
        if (!isSelected(hit.ViewEvent->Event))
            SelectEvent(hit.ViewEvent->Event);
        if (e->button() == Qt::LeftButton) {
            // Not a drag yet: mouseMoveEvent() waits for the start distance, so a slightly shaky
            // click moves nothing. The hit is kept because the pointer may have left the event, or
            // its edge, by then.
            m_drag = DragMode::Pending;
            m_pressPos = m_lastMousePos;
            m_pressHit = hit;
            m_pressModifiers = e->modifiers();
            m_dragStartTime = dragTimeAt(m_lastMousePos, &m_dragAllDayArea);
        }
        return;
    }
    if (!hit.Day.isValid())
        return;

    ClearEventSelection();
    bool allDayArea = false;
    const QDateTime t = dragTimeAt(m_lastMousePos, &allDayArea);
    if (!t.isValid())
        return;
    if (e->button() == Qt::RightButton) {
        // A right click inside the selection keeps it for the menu.
        if (!selectionContains(t, allDayArea)) {
            selectRange(t, t, allDayArea);
            emit m_control->SelectionChange(SelectionDays);
        }
        return;
    }
    if (e->button() != Qt::LeftButton)
        return;
    // Shift extends from the old anchor only inside the same area, as a range can't be part
    // all-day and part timed.
    if ((e->modifiers() & Qt::ShiftModifier) && m_selBegin.isValid() && m_selAllDay == allDayArea)
        selectRange(m_selAnchor, t, allDayArea);
    else
        selectRange(t, t, allDayArea);
    m_drag = DragMode::Selecting;
    emit m_control->SelectionChange(SelectionDays);
}

void CalendarView::mouseMoveEvent(QMouseEvent *e)
{
    m_lastMousePos = e->position().toPoint();

    if (m_drag == DragMode::None) {
        // Show where an event can be resized or moved.
        const HitTestInfo hit = HitTest(m_lastMousePos);
        if (hit.HitCode & (HitEventResizeBegin | HitEventResizeEnd))
            setCursor(Qt::SizeVerCursor);
        else
            unsetCursor();
        return;
    }

    if (m_drag == DragMode::Selecting) {
        bool allDayArea = false;
        const QDateTime t = dragTimeAt(m_lastMousePos, &allDayArea);
        // Positions in the other area are ignored, so the range keeps its last state until the
        // pointer comes back.
        if (t.isValid() && allDayArea == m_selAllDay) {
            selectRange(m_selAnchor, t, m_selAllDay);
        }
        return;
    }

    if (m_drag == DragMode::Pending) {
        if ((m_lastMousePos - m_pressPos).manhattanLength() < QApplication::startDragDistance())
            return;
        const CalendarEvent &event = m_pressHit.ViewEvent->Event;
        int operation = EditDragMove;
        // An edge hit decides for resizing even with Ctrl held. For the rest, Ctrl counts if it
        // was down at the press or is down now.
        if (m_pressHit.HitCode & HitEventResizeBegin)
            operation = EditDragResizeBegin;
        else if (m_pressHit.HitCode & HitEventResizeEnd)
            operation = EditDragResizeEnd;
        else if ((e->modifiers() | m_pressModifiers) & Qt::ControlModifier)
            operation = EditDragCopy;
        // The host is asked once, as the drag begins. After a refusal the state is None, so
        // further moves do nothing until the next press.
        if (!m_control->checkEditOperation(operation, { *m_pressHit.ViewEvent })) {
            m_drag = DragMode::None;
            return;
        }
        m_drag = DragMode::Event;
        setCursor(operation == EditDragResizeBegin || operation == EditDragResizeEnd
                ? Qt::SizeVerCursor
                : Qt::SizeAllCursor);
        m_dragOperation = operation;
        m_dragOriginal = event;
        m_dragCurrent = event;
    }

    // Dragging an event.
    bool allDayArea = false;
    const QDateTime t = dragTimeAt(m_lastMousePos, &allDayArea);
    if (!t.isValid() || !m_dragStartTime.isValid())
        return;
    // Times are worked out from the original on each move, not from the last preview, so rounding
    // and clamping do not add up.
    const QDateTime &s = m_dragOriginal.StartDateTime;
    const QDateTime &en = m_dragOriginal.EndDateTime;
    QPair<QDateTime, QDateTime> times { s, en };
    const int slot = slotMinutes();
    switch (m_dragOperation) {
    case EditDragResizeBegin:
        if (!allDayArea)
            times = layout::resizedStart(s, en, t, slot);
        break;
    case EditDragResizeEnd:
        // dragTimeAt() gives the start of a slot while the event should end with it, so one slot
        // is added: over 10:30 with 30-minute slots, the end is 11:00.
        if (!allDayArea)
            times = layout::resizedEnd(s, en, t.addSecs(qint64(slot) * 60), slot);
        break;
    default: {
        // Only the distance from the press counts, so the event keeps its place under the pointer.
        // From Monday 10:00 to Wednesday 11:30 gives 2 days and 90 minutes; a view whose
        // dragChangesTime() is false keeps the minutes at 0.
        const int dayDelta = int(m_dragStartTime.date().daysTo(t.date()));
        int minuteDelta = 0;
        if (dragChangesTime(m_dragAllDayArea) && !allDayArea)
            minuteDelta = (m_dragStartTime.time().secsTo(t.time())) / 60;
        times = layout::moved(s, en, dayDelta, minuteDelta);
        break;
    }
    }
    // Repaints only when the times really change, as many moves stay within one slot.
    if (times.first != m_dragCurrent.StartDateTime || times.second != m_dragCurrent.EndDateTime) {
        m_dragCurrent.StartDateTime = times.first;
        m_dragCurrent.EndDateTime = times.second;
        update();
    }
}

void CalendarView::mouseReleaseEvent(QMouseEvent *e)
{
    m_lastMousePos = e->position().toPoint();
    if (m_drag == DragMode::Event) {
        endDrag(true);
        return;
    }
    // A range being selected is already in place and a pending press never became a drag, so there
    // is nothing to store.
    m_drag = DragMode::None;
}

// Ends the drag, storing the result if commit is set and the times differ. The state is reset
// before the control is called, so a repaint from then on shows stored events and not the preview.
void CalendarView::endDrag(bool commit)
{
    const CalendarEvent original = m_dragOriginal;
    CalendarEvent changed = m_dragCurrent;
    const int operation = m_dragOperation;
    m_drag = DragMode::None;
    unsetCursor();
    update();
    if (!commit
        || (changed.StartDateTime == original.StartDateTime
            && changed.EndDateTime == original.EndDateTime))
        return;
    if (operation == EditDragCopy) {
        // The copy is a plain event of its own, never part of the series.
        changed.EventID = 0;
        changed.RecurrenceState = EventRecurrence::NotRecurring;
        changed.RecurrencePatternID = 0;
        changed.RExceptionStartTimeOrig = QDateTime();
        changed.RExceptionEndTimeOrig = QDateTime();
        int newId = 0;
        if (m_control->StoreNewEvent(changed, nullptr, &newId)) {
            changed.EventID = newId;
            SelectEvent(changed);
            refresh();
        }
        return;
    }
    if (m_control->ChangeEvent(changed)) {
        m_selectedEvent = changed;
        // A single occurrence that was changed is from now on an exception of its series. The
        // selection takes that state before refresh() searches for it.
        if (changed.RecurrenceState == EventRecurrence::Occurrence)
            m_selectedEvent.RecurrenceState = EventRecurrence::Exception;
        m_hasSelectedEvent = true;
        refresh();
    }
}

void CalendarView::mouseDoubleClickEvent(QMouseEvent *e)
{
    m_lastMousePos = e->position().toPoint();
    if (e->button() != Qt::LeftButton)
        return;
    // No drag may stay open while the host reacts to the double click, for instance with a dialog.
    m_drag = DragMode::None;
    emit m_control->DblClick();
}

void CalendarView::contextMenuEvent(QContextMenuEvent *e)
{
    QPoint pos = e->pos();
    // The menu key carries no useful mouse position, so the menu opens on the selection, and
    // HitTest() without arguments then answers for that place.
    if (e->reason() == QContextMenuEvent::Keyboard) {
        const QRect r = selectionRect();
        if (r.isValid())
            pos = r.center();
    }
    m_lastMousePos = pos;
    emit m_control->ContextMenuRequest(mapToGlobal(pos));
}

void CalendarView::keyPressEvent(QKeyEvent *e)
{
    const bool shift = e->modifiers() & Qt::ShiftModifier;
    switch (e->key()) {
    case Qt::Key_Escape:
        if (m_drag == DragMode::Event) {
            // Drops the preview. The button is still down, but with the state at None further
            // moves and the release change nothing.
            endDrag(false);
            return;
        }
        ClearEventSelection();
        return;
    case Qt::Key_Delete:
        // A host that deletes by itself gets only the request, and the selection stays. Otherwise
        // the host may veto, and the selection is cleared once the control has removed the event.
        if (m_hasSelectedEvent && m_control->hostDeletes()) {
            emit m_control->DeleteRequest(
                ViewEvent { m_selectedEvent, m_selectedEvent.StartDateTime.date() });
            return;
        }
        if (m_hasSelectedEvent) {
            const CalendarEvent event = m_selectedEvent;
            if (m_control->checkEditOperation(
                    EditDeleteEvent, { ViewEvent { event, event.StartDateTime.date() } })) {
                if (m_control->RemoveEvent(event))
                    ClearEventSelection();
            }
        }
        return;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        moveSelection(e->key(), shift);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_hasSelectedEvent) {
            // Enter opens the selected event as a double click on it does.
            const QRect r = EventRect(m_selectedEvent);
            if (r.isValid()) {
                // DblClick has no position of its own, so the stored one is moved onto the event
                // first.
                m_lastMousePos = r.center();
                emit m_control->DblClick();
            }
        } else {
            StartInPlaceCreate();
        }
        return;
    case Qt::Key_F2:
        if (m_hasSelectedEvent) {
            if (m_control->Options().EnableInPlaceEditEventSubject_ByF2)
                StartInPlaceEdit();
        } else {
            StartInPlaceCreate();
        }
        return;
    default:
        break;
    }
    if (e->matches(QKeySequence::Copy)) {
        Copy();
        return;
    }
    if (e->matches(QKeySequence::Cut)) {
        Cut();
        return;
    }
    if (e->matches(QKeySequence::Paste)) {
        Paste();
        return;
    }
    const QString text = e->text();
    const bool command = e->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
    // Printable text typed with no event selected opens the editor with that first character in
    // it. Ctrl and Alt combinations are left to the base class.
    if (!command && !text.isEmpty() && text.at(0).isPrint() && !m_hasSelectedEvent) {
        StartInPlaceCreate(text);
        return;
    }
    QWidget::keyPressEvent(e);
}

// Returns the text unchanged unless the host asked for this kind. The result is read right after
// the signal, so a handler has to set Text before it returns.
QString CalendarView::itemText(int kind, const QString &text, const QDate &day, int count,
    const std::optional<ViewEvent> &event) const
{
    if (!m_control->asksItemText(kind))
        return text;
    ItemTextArgs args;
    args.Kind = kind;
    args.Text = text;
    args.Day = day;
    args.Count = count;
    args.ViewEvent = event;
    emit m_control->ItemTextQuery(args);
    return args.Text;
}

void CalendarView::themePart(int part, const QVariant &param) const
{
    if (m_control->asksThemePart(part))
        emit m_control->ThemePartDraw(part, param);
}

void CalendarView::dressEvent(
    CalendarEvent &event, const QDate &day, EventPaintOptions &options) const
{
    // Taken before the texts are replaced, so each query shows the host the event as stored and
    // not its own earlier answers.
    const ViewEvent viewEvent { event, day };
    options.glyphs = m_control->Options().UseOutlookFontGlyphs;
    event.Subject = itemText(ItemTextSubject, event.Subject, day, 0, viewEvent);
    event.Location = itemText(ItemTextLocation, event.Location, day, 0, viewEvent);
    if (m_control->MarkupEnabled())
        options.markup = itemText(ItemTextMarkupTemplate,
            event.CustomProperties.value(QStringLiteral("ztoMarkupTemplate")).toString(), day, 0,
            viewEvent);
    if (CalendarThemeOffice2007 *theme = m_control->ThemeOffice2007()) {
        options.icons = &theme->CustomIcons;
        if (m_control->asksThemePart(ThemePartEvent)) {
            auto &colours = theme->PartGroup1.Cells.EventColours;
            // The theme object is shared by all events. Without the reset, an event the host
            // leaves alone would take the colour set for the one before it; an invalid colour
            // keeps the usual fill.
            colours.StyleA.Color = QColor();
            colours.StyleB.Color = QColor();
            emit m_control->ThemePartDraw(ThemePartEvent, QVariant::fromValue(event));
            const QColor fill = event.IsAllDayEvent ? colours.StyleA.Color : colours.StyleB.Color;
            if (fill.isValid())
                options.fill = fill;
        }
    }
}

// The host works on copies, and of these only the icons go back. They are matched by position, so
// the list has to keep its order; the second bound covers one that comes back shorter.
void CalendarView::prepareDayEvents(const QList<CalendarEvent *> &events) const
{
    QList<CalendarEvent> group;
    for (const CalendarEvent *e : events)
        group << *e;
    emit m_control->PrepareDayEvents(group);
    for (int i = 0; i < events.size() && i < group.size(); ++i)
        events[i]->CustomIcons = group.at(i).CustomIcons;
}

QList<QDate> CalendarView::shownDays() const
{
    return m_control->DaysShown();
}

void CalendarView::paintEventBar(QPainter &p, const QRect &rect, const CalendarEvent &event,
    const QDate &day, const QDate &first, const QDate &last, const QString &timeText,
    bool alwaysShowTime) const
{
    EventPaintOptions o;
    o.selected = isSelected(event);
    o.compact = true;
    o.showTime = !event.IsAllDayEvent;
    if (o.showTime)
        o.timeText = timeText;
    o.alwaysShowTime = alwaysShowTime;
    o.continuesBefore = event.StartDateTime.date() < first;
    // One second less, so that an event ending at midnight after the last day does not count as
    // going on.
    o.continuesAfter = event.EndDateTime.addSecs(-1).date() > last;
    // The host's texts go into this copy; the selection test above has already used the real
    // event.
    CalendarEvent shown = event;
    dressEvent(shown, day, o);
    paintEventBox(p, rect, shown, m_control->Labels(), o);
}

void CalendarView::paintFocusFrame(QPainter &p) const
{
    if (!hasFocus())
        return;
    p.setPen(QPen(style::accent().lighter(150), 1));
    // A one-pixel outline is drawn at the rectangle's full width and height, so without the -1 its
    // right and bottom lines would fall outside the widget.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void CalendarView::paintAddNewHint(QPainter &p) const
{
    const QString hint = m_control->ViewOptions().AddNewText;
    // Shown only when typing would go to the slot: the view has the focus, no event is selected
    // and no editor is open.
    if (hint.isEmpty() || !hasFocus() || m_hasSelectedEvent || m_inPlace)
        return;
    const QRect r = selectionRect();
    if (!r.isValid() || r.width() < 20)
        return;
    p.save();
    QFont small = font();
    small.setPointSizeF(font().pointSizeF() * 0.9);
    small.setItalic(true);
    p.setFont(small);
    p.setPen(style::mutedText());
    const QFontMetrics fm(small);
    const QRect line(r.left() + 4, r.top() + 2, r.width() - 8, fm.height());
    p.drawText(
        line, Qt::AlignLeft | Qt::AlignVCenter, fm.elidedText(hint, Qt::ElideRight, line.width()));
    p.restore();
}

// Handles tool tips and leaves other events to QWidget. From first to last the order is: tips
// switched off, no event under the mouse, the host's own text, the subject alone, the full tip.
bool CalendarView::event(QEvent *e)
{
    if (e->type() == QEvent::ToolTip && !m_control->ToolTipsEnabled()) {
        QToolTip::hideText();
        e->ignore();
        return true;
    }
    if (e->type() == QEvent::ToolTip) {
        // The whole subject, time and place of the event under the mouse, as
        // boxes often show them cut.
        auto *help = static_cast<QHelpEvent *>(e);
        const HitTestInfo hit = HitTest(help->pos());
        if (!hit.ViewEvent) {
            QToolTip::hideText();
            e->ignore();
            return true;
        }
        const CalendarEvent &ev = hit.ViewEvent->Event;
        if (m_control->asksItemText(ItemTextToolTip)) {
            // The host writes the whole tip, as plain text.
            QString tip
                = itemText(ItemTextToolTip, ev.Subject, hit.ViewEvent->Day, 0, *hit.ViewEvent);
            tip.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            // Escaping comes before the line breaks are put in; the other way round the breaks
            // would show as text.
            QToolTip::showText(help->globalPos(),
                tip.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>")), this);
            return true;
        }
        if (!m_control->ViewOptions().TooltipEnabled) {
            QToolTip::showText(help->globalPos(), ev.Subject.toHtmlEscaped(), this);
            return true;
        }
        QString when;
        if (ev.IsAllDayEvent) {
            // The end of an all-day event is exclusive: Monday 00:00 to Wednesday 00:00 reads
            // Monday - Tuesday.
            const QDate last = ev.EndDateTime.addSecs(-1).date();
            when = locale().toString(ev.StartDateTime.date(), QLocale::ShortFormat);
            if (last > ev.StartDateTime.date())
                when += QStringLiteral(" - ") + locale().toString(last, QLocale::ShortFormat);
        } else if (ev.StartDateTime.date() == ev.EndDateTime.date()) {
            when = locale().toString(ev.StartDateTime.date(), QLocale::ShortFormat)
                + QLatin1Char(' ') + timeRangeText(ev.StartDateTime, ev.EndDateTime);
        } else {
            when = locale().toString(ev.StartDateTime, QLocale::ShortFormat) + QStringLiteral(" - ")
                + locale().toString(ev.EndDateTime, QLocale::ShortFormat);
        }
        // Subject and time go in with a single arg() call, so a "%2" inside the subject is not
        // taken for a place marker.
        QString text = QStringLiteral("<b>%1</b><br>%2").arg(ev.Subject.toHtmlEscaped(), when);
        if (!ev.Location.isEmpty())
            text += QStringLiteral("<br>") + ev.Location.toHtmlEscaped();
        QToolTip::showText(help->globalPos(), text, this);
        return true;
    }
    return QWidget::event(e);
}

void CalendarView::focusInEvent(QFocusEvent *e)
{
    QWidget::focusInEvent(e);
    // The focus frame and the add hint depend on the focus, so both have to be redrawn.
    update();
}

void CalendarView::focusOutEvent(QFocusEvent *e)
{
    QWidget::focusOutEvent(e);
    update();
}

void CalendarView::openInPlaceEditor(QRect r, const QString &text, bool selectAll)
{
    auto *edit = new InPlaceEdit(this);
    edit->setObjectName(QStringLiteral("InPlaceEdit"));
    edit->setFrame(true);
    // One line at the top of the area; the rest of it stays visible.
    r.setHeight(qMax(edit->sizeHint().height(), 22));
    // A narrow event still gets a field to type in: up to 120 pixels, less where the view's right
    // edge is nearer.
    if (r.width() < 80)
        r.setWidth(qMin(120, width() - r.left() - 2));
    edit->setGeometry(r.adjusted(1, 1, -1, 0).intersected(rect()));
    edit->setText(text);
    edit->finish = [this](bool commit) { finishInPlace(commit); };
    m_inPlace = edit;
    edit->show();
    edit->setFocus(Qt::OtherFocusReason);
    // An existing subject is selected so that typing replaces it. After a first typed character
    // the cursor goes to the end, so the next one follows it.
    if (selectAll)
        edit->selectAll();
    else
        edit->setCursorPosition(int(text.size()));
}

bool CalendarView::StartInPlaceCreate(const QString &initialText)
{
    if (m_inPlace || !m_selBegin.isValid() || !m_control->DataProvider()
        || !m_control->Options().EnableInPlaceCreateEvent)
        return false;
    if (!m_control->checkEditOperation(EditInPlaceCreateEvent, {}))
        return false;
    m_inPlaceEditing = false;
    // The range is kept apart from the selection, which may change while the editor is open; the
    // event goes where the editing began.
    m_inPlaceBegin = m_selBegin;
    m_inPlaceEnd = m_selEnd;
    m_inPlaceAllDay = m_selAllDay;
    openInPlaceEditor(selectionRect(), initialText, false);
    return true;
}

bool CalendarView::StartInPlaceEdit()
{
    if (m_inPlace || !m_hasSelectedEvent || !m_control->DataProvider())
        return false;
    const QRect r = EventRect(m_selectedEvent);
    // An event that is not on view has no place for the editor, so the host is not even asked.
    if (!r.isValid())
        return false;
    if (!m_control->checkEditOperation(
            EditSubject, { ViewEvent { m_selectedEvent, m_selectedEvent.StartDateTime.date() } }))
        return false;
    m_inPlaceEditing = true;
    m_inPlaceEvent = m_selectedEvent;
    openInPlaceEditor(r, m_selectedEvent.Subject, true);
    return true;
}

void CalendarView::finishInPlace(bool commit)
{
    if (!m_inPlace)
        return;
    QLineEdit *edit = m_inPlace;
    // Hiding the editor takes its focus and runs its focusOutEvent(). With m_inPlace and finish
    // cleared beforehand, that cannot end the editing a second time or store a text dropped with
    // Esc.
    m_inPlace = nullptr;
    static_cast<InPlaceEdit *>(edit)->finish = nullptr;
    const QString subject = edit->text().trimmed();
    edit->hide();
    // Deleted later because this method is reached from the editor's own key or focus handler,
    // which is still running.
    edit->deleteLater();
    setFocus(Qt::OtherFocusReason);
    if (!commit || subject.isEmpty())
        return;

    if (m_inPlaceEditing) {
        // An unchanged subject is not stored, as a change would turn an occurrence into an
        // exception for nothing.
        if (subject == m_inPlaceEvent.Subject)
            return;
        CalendarEvent changed = m_inPlaceEvent;
        changed.Subject = subject;
        if (m_control->ChangeEvent(changed)) {
            if (changed.RecurrenceState == EventRecurrence::Occurrence)
                changed.RecurrenceState = EventRecurrence::Exception;
            SelectEvent(changed);
            refresh();
        }
        return;
    }

    CalendarEvent event;
    event.Subject = subject;
    event.StartDateTime = m_inPlaceBegin;
    event.EndDateTime = m_inPlaceEnd;
    event.IsAllDayEvent = m_inPlaceAllDay;
    // An all-day event starts out as free time, a timed one as busy.
    event.BusyStatus = m_inPlaceAllDay ? BusyFree : BusyBusy;
    int newId = 0;
    if (m_control->StoreNewEvent(event, nullptr, &newId)) {
        event.EventID = newId;
        SelectEvent(event);
        refresh();
    }
}

} // namespace tarvisol::calendar
