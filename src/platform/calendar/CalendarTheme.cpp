/*
 * Turns a theme kind and a visual style name into a colour palette, converts colour numbers, and
 * does the work of the Office 2007 theme object. That object takes its values in layers: reset()
 * writes a whole palette over the parts, then DoPropExchange() replaces single colours from a
 * file. The order matters, because reset() overwrites each colour the file can set. The icons live
 * in a map of their own that reset() leaves alone, and a later load replaces an icon of the same
 * number.
 */
#include "platform/calendar/CalendarTheme.h"

#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>

#include <algorithm>
#include <functional>

namespace tarvisol::calendar {

namespace {

// Takes 0xRRGGBB, the reverse byte order of colorFromNumber(): 0x1f6fd1 gives red 31, green 111,
// blue 209.
QColor c(int rgb)
{
    return QColor((rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff);
}

CalendarPalette office2007Blue()
{
    // The values are matched to the CalendarPalette fields by position alone. Since all are
    // colours, a field moved or inserted in the struct shifts them without a compile error; change
    // every palette here along with it.
    return { c(0xffffff), c(0xf3f5f8), c(0xf7f8fa), c(0x333d4a), c(0xd8dde4), c(0xeceff3),
        c(0xcfd5dd), c(0xeef1f5), c(0x1f6fd1), c(0xcde0fa), c(0xfdf7e3), c(0xe03c31), c(0xf4f5f7),
        c(0x6b7582) };
}

} // namespace

CalendarPalette themePalette(int themeKind, const QString &visualStyleFile)
{
    // The three older kinds return here and ignore the style file; Office 2007 and any unknown
    // number go on to the name tests below.
    switch (themeKind) {
    case Office2000Theme:
        // Grey captions, yellow working hours, navy selection.
        return { c(0xffffd5), c(0xf2e7a6), c(0xd4d0c8), c(0x000000), c(0xa9a69e), c(0xd8d4c4),
            c(0x808080), c(0xc8c4bc), c(0x0a246a), c(0xb6bdd2), c(0xfffbe6), c(0xc00000),
            c(0xe9e5d4), c(0x505050) };
    case OfficeXPTheme:
        // Beige captions, white working hours, blue selection.
        return { c(0xffffff), c(0xf7f3e3), c(0xdcd6c2), c(0x2b2b2b), c(0xcbc4ad), c(0xe7e2d1),
            c(0xb2aa91), c(0xe9e4d2), c(0x316ac5), c(0xc1d2ee), c(0xfff6d8), c(0xd33a2c),
            c(0xf1eee3), c(0x6e6a5e) };
    case Office2003Theme:
        // Blue captions and grid, pale blue hours outside work.
        return { c(0xffffff), c(0xe3ecfa), c(0xc3daf9), c(0x15428b), c(0xa5bfe1), c(0xd5e3f6),
            c(0x8db2e3), c(0xdbe8fb), c(0x002d96), c(0xf9d68a), c(0xfff7d7), c(0xe2412c),
            c(0xeef3fb), c(0x4b6690) };
    default:
        break;
    }
    // The text may stand anywhere in the path, folders included. Silver is tested first, so a path
    // holding both words gives the silver palette.
    if (visualStyleFile.contains(QLatin1String("Silver"), Qt::CaseInsensitive))
        return { c(0xffffff), c(0xeeeff2), c(0xe4e6ec), c(0x3b4252), c(0xc9ccd4), c(0xe3e5ea),
            c(0xb4b8c2), c(0xe8eaef), c(0x5c6677), c(0xd9dde5), c(0xfaf6e9), c(0xd2463a),
            c(0xf2f3f5), c(0x6c7280) };
    // The one palette with light caption text on a dark caption ground, so those two colours must
    // change together.
    if (visualStyleFile.contains(QLatin1String("Black"), Qt::CaseInsensitive))
        return { c(0xffffff), c(0xe6e6e6), c(0x4b4b4b), c(0xf2f2f2), c(0xc4c4c4), c(0xe2e2e2),
            c(0x8c8c8c), c(0xd6d6d6), c(0xd87b00), c(0xf7dcaa), c(0xfdf2dd), c(0xd23a2e),
            c(0xefefef), c(0x5f5f5f) };
    return office2007Blue();
}

QColor rgbClamped(qint64 red, qint64 green, qint64 blue)
{
    // Clamps while still 64 bits wide, so a huge number cannot wrap when narrowed to int: 300
    // becomes 255 and -20 becomes 0.
    const auto fit = [](qint64 v) { return int(std::clamp<qint64>(v, 0, 255)); };
    return QColor(fit(red), fit(green), fit(blue));
}

QColor colorFromNumber(qint64 bgr)
{
    // A negative number becomes black; without this, -1 has all its bits set and would come out
    // white.
    if (bgr < 0)
        bgr = 0;
    // Bits above the lowest 24 are dropped, so 0x0000ff is pure red and 0x1000000 is black.
    return QColor(int(bgr & 0xff), int((bgr >> 8) & 0xff), int((bgr >> 16) & 0xff));
}

QBrush CalendarFillStyle::brush(const QRectF &area) const
{
    // Two equal colours also give a plain brush, which is the state reset() leaves, so a gradient
    // appears only once one of the two is changed.
    if (Options.Mode == 0 || !Color1.isValid() || Color1 == Color2)
        return QBrush(Color2);
    // The gradient is fixed to the coordinates of this area, so the brush suits only the rectangle
    // it was made for; ask for a new one for each cell.
    QLinearGradient g(area.topLeft(), area.bottomLeft());
    g.setColorAt(0, Color1);
    g.setColorAt(1, Color2);
    return QBrush(g);
}

void CalendarThemeOffice2007::reset(const CalendarPalette &p)
{
    QFont base;
    DayView.TimeScale.Caption = { base, p.headerText };
    DayView.TimeScale.LineColor = p.gridHour;
    DayView.TimeScale.TimeTextBigBase = { base, p.headerText };
    PartGroup1.Scale.Color = p.headerBackground;
    PartGroup1.Scale.Flag = true;
    PartGroup1.Scale.Text1 = { base, p.headerText };
    PartGroup1.Scale.Text2 = { base, p.mutedText };
    PartGroup1.Scale.Text3 = { base, p.mutedText };
    PartGroup1.Cells.Fill = { p.background, p.background, { 1 } };
    // The invalid colour clears any event fill a host had set, so events go back to their label
    // colours.
    PartGroup1.Cells.EventColours.StyleA = { base, QColor() };
    PartGroup1.Cells.EventColours.StyleB = { base, QColor() };
    PartGroup2.Fill = { p.background, p.background, { 1 } };
    PartGroup2.Header = { p.headerBackground, p.headerBackground, { 1 } };
    PartGroup2.Days.Fill = { p.background, p.background, { 1 } };
    PartGroup2.Days.Color = p.headerText;
}

bool CalendarThemeOffice2007::DoPropExchange(const QString &file, const QString &section)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    // Colours are gathered first and written to the members only at the end, so each failing
    // return leaves the theme as it was.
    QMap<QString, QColor> values;
    bool inSection = false;
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            // Cuts off the first and last characters, so the line must end with the bracket:
            // "[Blue]" gives "Blue", but "[Blue] x" matches nothing. A section that occurs twice
            // is read as one, the later value winning.
            inSection = line.mid(1, line.size() - 2).compare(section, Qt::CaseInsensitive) == 0;
            continue;
        }
        const int eq = int(line.indexOf(QLatin1Char('=')));
        // Skips lines without "=" and lines with nothing before it.
        if (!inSection || eq <= 0)
            continue;
        const QColor colour(line.mid(eq + 1).trimmed());
        if (colour.isValid())
            values.insert(line.left(eq).trimmed().toLower(), colour);
    }
    if (values.isEmpty())
        return false;
    // The keys read were lower-cased, so names added here must be lower case too. The event
    // colours and the fill of the day-number strip cannot be set from the file.
    const std::pair<const char *, QColor *> members[] = {
        { "dayview.timescale.caption.color", &DayView.TimeScale.Caption.Color },
        { "dayview.timescale.linecolor", &DayView.TimeScale.LineColor },
        { "dayview.timescale.timetextbigbase.color", &DayView.TimeScale.TimeTextBigBase.Color },
        { "partgroup1.scale.color", &PartGroup1.Scale.Color },
        { "partgroup1.scale.text1.color", &PartGroup1.Scale.Text1.Color },
        { "partgroup1.scale.text2.color", &PartGroup1.Scale.Text2.Color },
        { "partgroup1.scale.text3.color", &PartGroup1.Scale.Text3.Color },
        { "partgroup1.cells.fill.color1", &PartGroup1.Cells.Fill.Color1 },
        { "partgroup1.cells.fill.color2", &PartGroup1.Cells.Fill.Color2 },
        { "partgroup2.fill.color1", &PartGroup2.Fill.Color1 },
        { "partgroup2.fill.color2", &PartGroup2.Fill.Color2 },
        { "partgroup2.header.color1", &PartGroup2.Header.Color1 },
        { "partgroup2.header.color2", &PartGroup2.Header.Color2 },
        { "partgroup2.days.color", &PartGroup2.Days.Color },
    };
    // Unknown keys are passed over, and the result is still true if the section held any valid
    // colour.
    for (const auto &[name, member] : members) {
        const auto v = values.constFind(QLatin1String(name));
        if (v != values.constEnd())
            *member = *v;
    }
    return true;
}

bool CalendarThemeOffice2007::LoadBitmap(const QString &file, const QList<int> &ids)
{
    const QImage image(file);
    if (image.isNull() || ids.isEmpty())
        return false;
    // Whole-number division: a strip 100 pixels wide for 6 ids gives icons of 16 and leaves the
    // last 4 pixels unused. With fewer pixels than ids the width is 0 and the load fails.
    const int w = image.width() / int(ids.size());
    if (w <= 0)
        return false;
    for (int i = 0; i < ids.size(); ++i)
        CustomIcons.insert(ids.at(i), QPixmap::fromImage(image.copy(i * w, 0, w, image.height())));
    return true;
}

void CalendarThemeOffice2007::LoadDefaultIcons()
{
    // Each drawing below uses the coordinates of this 16 by 16 transparent canvas.
    const auto icon = [](const std::function<void(QPainter &)> &draw) {
        QPixmap pm(16, 16);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing, true);
        draw(p);
        return pm;
    };
    // Reminder: a bell.
    CustomIcons.insert(-1, icon([](QPainter &p) {
        QPainterPath bell;
        bell.moveTo(3, 12);
        bell.cubicTo(5, 10, 4, 3, 8, 3);
        bell.cubicTo(12, 3, 11, 10, 13, 12);
        bell.closeSubpath();
        p.setPen(QPen(QColor(0x8a, 0x5a, 0x00), 1));
        p.setBrush(QColor(0xf2, 0xc1, 0x2e));
        p.drawPath(bell);
        p.drawEllipse(QPointF(8, 13.5), 1.5, 1.5);
    }));
    // Occurrence: two arrows in a circle.
    CustomIcons.insert(-2, icon([](QPainter &p) {
        p.setPen(QPen(QColor(0x2f, 0x6f, 0xc6), 2));
        // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock. The
        // two arcs run from 30 to 180 and from 210 to 360 degrees, leaving gaps of 30 between
        // them.
        p.drawArc(QRectF(3, 3, 10, 10), 30 * 16, 150 * 16);
        p.drawArc(QRectF(3, 3, 10, 10), 210 * 16, 150 * 16);
        p.drawLine(QPointF(12, 3), QPointF(12.5, 6.5));
        p.drawLine(QPointF(4, 13), QPointF(3.5, 9.5));
    }));
    // Exception: the arrows crossed out.
    CustomIcons.insert(-3, icon([](QPainter &p) {
        p.setPen(QPen(QColor(0x2f, 0x6f, 0xc6), 2));
        p.drawArc(QRectF(3, 3, 10, 10), 30 * 16, 300 * 16);
        p.setPen(QPen(QColor(0xc6, 0x28, 0x28), 2));
        // Drawn after the arc so that the red stroke lies on top.
        p.drawLine(QPointF(3, 13), QPointF(13, 3));
    }));
    // Private: a padlock.
    CustomIcons.insert(-5, icon([](QPainter &p) {
        p.setPen(QPen(QColor(0x55, 0x55, 0x55), 1.5));
        // Only the upper half of the ellipse, ending at y 6, just above the body that starts at 7.
        p.drawArc(QRectF(5, 2, 6, 8), 0, 180 * 16);
        p.setBrush(QColor(0x88, 0x88, 0x88));
        p.drawRoundedRect(QRectF(3.5, 7, 9, 7), 1.5, 1.5);
    }));
    // The strip: six coloured marks.
    const QColor strip[]
        = { QColor(0xd9, 0x3b, 0x3b), QColor(0x3b, 0x9b, 0x3b), QColor(0x3b, 0x6b, 0xd9),
              QColor(0xe8, 0x9b, 0x1c), QColor(0x8e, 0x4b, 0xc4), QColor(0x1c, 0xa8, 0xa8) };
    for (int i = 0; i < 6; ++i) {
        const QColor colour = strip[i];
        // The icon numbers start at 1 while i starts at 0, so the even i below gives circles to 1,
        // 3 and 5 and rounded squares to 2, 4 and 6.
        CustomIcons.insert(i + 1, icon([colour, i](QPainter &p) {
            p.setPen(QPen(colour.darker(140), 1));
            p.setBrush(colour);
            if (i % 2 == 0)
                p.drawEllipse(QRectF(3, 3, 10, 10));
            else
                p.drawRoundedRect(QRectF(3, 3, 10, 10), 2, 2);
            p.setPen(Qt::white);
            QFont f;
            // A size in pixels, not points, keeps the digit within the 10-pixel shape whatever the
            // screen resolution.
            f.setPixelSize(8);
            f.setBold(true);
            p.setFont(f);
            p.drawText(QRectF(3, 3, 10, 10), Qt::AlignCenter, QString::number(i + 1));
        }));
    }
}

} // namespace tarvisol::calendar
