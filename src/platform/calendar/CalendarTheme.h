#pragma once

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QList>
#include <QMap>
#include <QPixmap>
#include <QString>

// The looks of the calendar control: the palette of each theme and the
// Office 2007 theme object whose parts the host may recolour while drawing.
namespace tarvisol::calendar {

// CalendarControl::ThemeKind.
enum CalendarThemeKind {
    Office2000Theme = 0,
    OfficeXPTheme = 1,
    Office2003Theme = 2,
    Office2007Theme = 3,
};

// The colours the views draw with.
struct CalendarPalette
{
    QColor background; // work-hour cells and the views' ground
    QColor offHours; // cells outside the work hours
    QColor headerBackground;
    QColor headerText;
    QColor gridHour; // line at the full hour
    QColor gridHalf; // line between the rows of an hour
    QColor dayLine; // line between days
    QColor allDayBand;
    QColor accent; // today and the selection
    QColor selection; // fill of selected cells
    QColor todayTint; // wash over today's column or cell
    QColor nowLine; // the current time
    QColor otherMonth; // month cells of the neighbouring months
    QColor mutedText;
};

// The palette of a theme kind. For Office 2007 the visual style file names
// the variant: a name with "Silver" or "Black" in it, else the blue one.
CalendarPalette themePalette(int themeKind, const QString &visualStyleFile = QString());

// A colour number as the host writes them: red in the low byte, then green,
// then blue.
QColor colorFromNumber(qint64 bgr);
// RGB with each component taken as a whole number and kept within 0..255.
QColor rgbClamped(qint64 red, qint64 green, qint64 blue);

struct CalendarTextStyle
{
    QFont Font;
    QColor Color;
};

// Mode 0 fills with Color2 alone; any other mode runs from Color1 at the top
// to Color2 at the bottom.
struct CalendarFillStyle
{
    QColor Color1;
    QColor Color2;
    struct
    {
        int Mode = 1;
    } Options;
    QBrush brush(const QRectF &area) const;
};

// The Office 2007 theme object (CalendarControl::ThemeOffice2007, present
// while that theme is on): the parts a host recolours from ThemePartDraw, and
// the custom icons drawn on events. Its values start from the theme's palette
// and keep what a host writes until the theme is applied again.
class CalendarThemeOffice2007
{
public:
    struct
    {
        struct
        {
            CalendarTextStyle Caption; // the corner above the time scale
            QColor LineColor; // lines of the time scale
            CalendarTextStyle TimeTextBigBase; // the colour of the hours
        } TimeScale;
    } DayView;

    struct
    {
        struct
        {
            QColor Color; // ground of the time scale
            bool Flag = true; // the minutes are written beside the hours
            CalendarTextStyle Text1; // the weight of the hours
            CalendarTextStyle Text2; // minutes beside the hours
            CalendarTextStyle Text3; // times of rows inside the hour
        } Scale;
        struct
        {
            CalendarFillStyle Fill; // work-hour cells of the day views
            struct
            {
                // Fill of the event drawn next: all-day (A) or timed (B); an
                // invalid colour keeps the event's label colour.
                CalendarTextStyle StyleA;
                CalendarTextStyle StyleB;
            } EventColours;
        } Cells;
    } PartGroup1;

    struct
    {
        CalendarFillStyle Fill; // cells of the month view
        CalendarFillStyle Header; // captions of the days
        struct
        {
            CalendarFillStyle Fill; // the day-number strip of a month cell
            QColor Color; // its text
        } Days;
    } PartGroup2;

    // Icons by number: -1 reminder, -2 occurrence, -3 exception, -5 private,
    // 1..6 from a strip.
    QMap<int, QPixmap> CustomIcons;

    // Starts every part from the palette; the custom icons stay.
    void reset(const CalendarPalette &palette);
    // Reads part colours from a settings file of the theme ("nombre=#rrggbb"
    // lines under "[section]"); false, and nothing changed, when it cannot be
    // read.
    bool DoPropExchange(const QString &file, const QString &section);
    // Loads an image as the icons `ids` (a strip is cut in as many equal
    // parts); false when the file is no image.
    bool LoadBitmap(const QString &file, const QList<int> &ids);
    // Our own drawings for the icon numbers, used when no file is there.
    void LoadDefaultIcons();
    void RemoveAllIcons() { CustomIcons.clear(); }
};

} // namespace tarvisol::calendar
