#pragma once

#include "platform/calendar/CalendarStyle.h"
#include "platform/calendar/CalendarTypes.h"

#include <QLineEdit>
#include <QPointer>
#include <QWidget>

namespace tarvisol::calendar {

class CalendarControl;

// What the day and month views share: the selection of days or times and of
// one event, hit tests, dragging events, in-place creation and the keys
// (Delete, typing). The subclasses give the geometry.
class CalendarView : public QWidget
{
    Q_OBJECT

public:
    explicit CalendarView(CalendarControl *control);

    // The days on show.
    int DaysCount() const;
    QDate Days(int index) const;

    // What lies under the mouse cursor, or under `pos` (view coordinates).
    HitTestInfo HitTest() const;
    virtual HitTestInfo HitTest(const QPoint &pos) const = 0;

    // The selected days or time range ([begin, end), all-day when whole days
    // are selected); false when nothing is selected.
    bool GetSelection(QDateTime *begin, QDateTime *end, bool *allDay) const;
    void SetSelection(const QDateTime &begin, const QDateTime &end, bool allDay);
    // Shows `day`; with `select` it also becomes the selection.
    void ShowDay(const QDate &day, bool select = true);

    // The selected event, if any.
    std::optional<ViewEvent> SelectedEvent() const;
    void SelectEvent(const CalendarEvent &event);
    void ClearEventSelection();

    // Cut, copy and paste of the selected event. Paste puts a copy of the
    // event last cut or copied at the start of the selection, with its
    // duration, as a new event (filed where the provider files new events);
    // all three go through the provider like any change.
    bool CanCut() const;
    bool CanCopy() const;
    bool CanPaste() const;
    void Cut();
    void Copy();
    void Paste();

    // Starts the in-place editor on the selection, as typing does.
    bool StartInPlaceCreate(const QString &initialText = QString());
    // Edits the subject of the selected event in place (F2).
    bool StartInPlaceEdit();
    QLineEdit *InPlaceEditor() const { return m_inPlace; }

    // Where an event (its first piece) is drawn; invalid when not on view.
    virtual QRect EventRect(const CalendarEvent &event) const = 0;

    // Called by the control after the days or the events changed.
    virtual void refresh();

protected:
    // Geometry the subclasses give.
    // The rect of the selection, for the in-place editor.
    virtual QRect selectionRect() const = 0;
    // The time a drag at `pos` stands for: the slot start in a day grid, the
    // day's midnight in the all-day band and the month view.
    virtual QDateTime dragTimeAt(const QPoint &pos, bool *allDayArea) const = 0;
    // True when moving an event vertically changes its time (day grid).
    virtual bool dragChangesTime(bool allDayArea) const = 0;
    // True when the rows of the view are weeks (the month view): Up and Down
    // then move by seven days instead of one time slot.
    virtual bool rowsAreWeeks() const = 0;
    // Scrolls so that the moving end of the selection is on view.
    virtual void ensureSelectionVisible() { }
    // The rows of minutes a drag snaps to.
    int slotMinutes() const;

    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void contextMenuEvent(QContextMenuEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool event(QEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;

    // The events to draw: the control's, with the one being dragged at its
    // new place.
    QList<CalendarEvent> eventsToPaint() const;
    bool isSelected(const CalendarEvent &event) const;
    // A drag of an event or of a selection is under way.
    bool isDragging() const { return m_drag == DragMode::Event || m_drag == DragMode::Selecting; }
    bool isDragged(const CalendarEvent &event) const;
    bool selectionContains(const QDateTime &slotStart, bool allDay) const;
    // The options' AddNewText in the selected free slot of the focused view.
    void paintAddNewHint(QPainter &p) const;
    // The event as it is drawn on `day`: the host's texts, its markup, the
    // theme's colours and custom icons.
    void dressEvent(CalendarEvent &event, const QDate &day, EventPaintOptions &options) const;
    // Lets the host set the custom icons of the events drawn on one day.
    void prepareDayEvents(const QList<CalendarEvent *> &events) const;
    // The control's days on show.
    QList<QDate> shownDays() const;
    // The same for every day shown, over a view's placed events, each drawn
    // under the day its member `day` holds.
    template <class Placed>
    void prepareEventsByDay(QList<Placed> &placed, QDate Placed::*day) const
    {
        for (const QDate &d : shownDays()) {
            QList<CalendarEvent *> group;
            for (Placed &pl : placed) {
                if (pl.*day == d)
                    group << &pl.event;
            }
            if (!group.isEmpty())
                prepareDayEvents(group);
        }
    }
    // A one-line bar of `event` drawn on `day`: the time text unless it is an
    // all-day event, and the arrows of a bar cut short of its start (before
    // `first`) or of its end (after `last`).
    void paintEventBar(QPainter &p, const QRect &rect, const CalendarEvent &event,
        const QDate &day, const QDate &first, const QDate &last, const QString &timeText,
        bool alwaysShowTime = false) const;
    // The frame around a view that has the keyboard focus.
    void paintFocusFrame(QPainter &p) const;
    // A text shown for `day` (or an event), after the host's answer when the
    // control asks it for that kind.
    QString itemText(int kind, const QString &text, const QDate &day, int count = 0,
        const std::optional<ViewEvent> &event = std::nullopt) const;
    // Asks the host about a theme part when the control is to.
    void themePart(int part, const QVariant &param) const;

    // Range selection from `from` to `to` (both slot starts, or midnights for
    // whole days), ordered and made to cover both ends.
    void selectRange(const QDateTime &from, const QDateTime &to, bool allDay);
    // Keyboard movement of the selection (arrows, Home, End, page keys).
    void moveSelection(int key, bool extend);

    QPoint m_lastMousePos;

    CalendarControl *m_control;

    QDateTime m_selBegin;
    QDateTime m_selEnd;
    bool m_selAllDay = false;
    QDateTime m_selAnchor; // the fixed end of a range the keyboard or mouse extends
    QDateTime m_selCursor; // the moving end

    bool m_hasSelectedEvent = false;
    CalendarEvent m_selectedEvent;

private:
    enum class DragMode { None, Pending, Selecting, Event };
    void openInPlaceEditor(QRect r, const QString &text, bool selectAll);
    void finishInPlace(bool commit);
    void endDrag(bool commit);

    DragMode m_drag = DragMode::None;
    QPoint m_pressPos;
    HitTestInfo m_pressHit;
    Qt::KeyboardModifiers m_pressModifiers;
    int m_dragOperation = 0;
    CalendarEvent m_dragOriginal;
    CalendarEvent m_dragCurrent;
    QDateTime m_dragStartTime;
    bool m_dragAllDayArea = false;

    QPointer<QLineEdit> m_inPlace;
    QDateTime m_inPlaceBegin;
    QDateTime m_inPlaceEnd;
    bool m_inPlaceAllDay = false;
    bool m_inPlaceEditing = false; // the subject of m_inPlaceEvent, not a new event
    CalendarEvent m_inPlaceEvent;
};

} // namespace tarvisol::calendar
