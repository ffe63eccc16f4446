#pragma once

#include "platform/calendar/CalendarEvent.h"
#include "platform/calendar/CalendarTheme.h"

#include <QColor>
#include <QList>
#include <QString>

class QPainter;
class QRect;
class QFont;

// Colours, labels and the drawing of one event box, shared by the views.
namespace tarvisol::calendar {

// A label the user gives an event (CalendarEvent::LabelID).
struct CalendarLabel
{
    int LabelID = 0;
    QString Name;
    QColor Color;
};

// The control's labels: "Ninguna" (0) and the ten coloured ones.
QList<CalendarLabel> defaultLabels();

// Busy status of an event (CalendarEvent::BusyStatus).
enum CalendarBusyStatus { BusyFree = 0, BusyTentative = 1, BusyBusy = 2, BusyOutOfOffice = 3 };

// The palette the views draw with: the one of the theme on show while a
// PaletteScope is alive (each view opens one for its painting), else the
// Office 2007 blue one.
namespace style {
class PaletteScope
{
public:
    explicit PaletteScope(const CalendarPalette &palette);
    ~PaletteScope();
    PaletteScope(const PaletteScope &) = delete;
    PaletteScope &operator=(const PaletteScope &) = delete;

private:
    const CalendarPalette *m_previous;
};

QColor background();
QColor offHours(); // cells outside the work hours
QColor headerBackground();
QColor headerText();
QColor gridHour(); // line at the full hour
QColor gridHalf(); // line between the rows of an hour
QColor dayLine(); // line between days
QColor allDayBand();
QColor accent(); // today and the selection
QColor selection(); // fill of selected cells
QColor todayTint(); // wash over today's column or cell
QColor nowLine(); // the current time
QColor otherMonth(); // month cells of the neighbouring months
QColor mutedText();

// The soft fill and the darker border of an event with this label.
QColor labelFill(int labelId, const QList<CalendarLabel> &labels);
QColor labelBorder(int labelId, const QList<CalendarLabel> &labels);
QColor busyColor(int busyStatus);
} // namespace style

// How a box is drawn: the full box of the day views, a bar of the all-day
// band and the month view.
struct EventPaintOptions
{
    bool selected = false;
    bool ghost = false; // the outline shown while dragging
    bool showTime = true;
    bool compact = false; // one line: time and subject side by side
    QString timeText;
    bool alwaysShowTime = false; // the time also in a narrow one-line box
    // A bar cut at the edge of the days shown (or of a week row): a small
    // arrow says the event goes on.
    bool continuesBefore = false;
    bool continuesAfter = false;
    // A fill the theme gives this event instead of its label's colour.
    QColor fill;
    // The images of the event's custom icons (CalendarEvent::CustomIcons),
    // drawn in a row at its top right; none drawn without them.
    const QMap<int, QPixmap> *icons = nullptr;
    // A markup text (rich text with the event's fields) drawn instead of the
    // subject and place.
    QString markup;
    // The marks of a reminder and of a private event drawn as glyphs of the
    // font beside the recurrence mark (the control's UseOutlookFontGlyphs).
    bool glyphs = false;
};

void paintEventBox(QPainter &p, const QRect &rect, const CalendarEvent &event,
    const QList<CalendarLabel> &labels, const EventPaintOptions &options);

// The markup of an event as rich text: the elements StackPanel, TextBlock,
// Bold, Italic, Underline, Run, Hyperlink and LineBreak become their rich-text
// forms (their attributes dropped), and "/Calendar/Events/Event/Subject",
// ".../Body" and ".../Location" the event's texts.
QString markupToRichText(const QString &markup, const CalendarEvent &event);

// "09:00 - 10:30" (or "09:00" for an event without length).
QString timeRangeText(const QDateTime &start, const QDateTime &end);

} // namespace tarvisol::calendar
