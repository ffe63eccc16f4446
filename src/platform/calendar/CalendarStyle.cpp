/*
 * Supplies the calendar's colours and paints event boxes with their text. Colours come from a
 * palette that PaletteScope makes active for the current thread, with a standard one behind it,
 * while event colours are derived from the labels. paintEventBox draws in layers: the box with its
 * status stripe and edges, then arrows, then icons or marks, and last the text, with each layer
 * narrowing the room left for the next. Text is laid out once and drawn from that layout where
 * possible, because painting a busy view repeats this for many boxes.
 */
#include "platform/calendar/CalendarStyle.h"

#include <QFontMetrics>
#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QPolygonF>
#include <QRegularExpression>
#include <QTextDocument>
#include <QTextLayout>
#include <QtMath>

namespace tarvisol::calendar {

// The label numbered 0 stands first on purpose: labelBase uses the first entry's colour for an
// event whose label is not found.
QList<CalendarLabel> defaultLabels()
{
    return {
        { 0, QStringLiteral("Ninguna"), QColor(0x5b, 0x86, 0xc9) },
        { 1, QStringLiteral("Importante"), QColor(0xde, 0x4f, 0x47) },
        { 2, QStringLiteral("Negocios"), QColor(0x3f, 0x78, 0xd0) },
        { 3, QStringLiteral("Personal"), QColor(0x4f, 0x9f, 0x4a) },
        { 4, QStringLiteral("Vacaciones"), QColor(0x8f, 0x98, 0xa3) },
        { 5, QStringLiteral("Asistencia obligatoria"), QColor(0xee, 0x8a, 0x2f) },
        { 6, QStringLiteral("Requiere viaje"), QColor(0x35, 0xa9, 0xc4) },
        { 7, QStringLiteral("Requiere preparacion"), QColor(0x9c, 0x9a, 0x34) },
        { 8, QStringLiteral("Cumpleanos"), QColor(0x95, 0x5c, 0xc6) },
        { 9, QStringLiteral("Aniversario"), QColor(0x2a, 0x9d, 0x84) },
        { 10, QStringLiteral("Llamada telefonica"), QColor(0xd9, 0xb3, 0x1c) },
    };
}

namespace style {

namespace {
// Kept per thread, so a scope on one thread does not change the colours of another. Null while no
// scope is open.
thread_local const CalendarPalette *g_active = nullptr;

const CalendarPalette &active()
{
    // Built on first use and then kept, since every colour function passes through here.
    static const CalendarPalette standard = themePalette(Office2007Theme);
    return g_active ? *g_active : standard;
}
} // namespace

// Remembers the palette in force before replacing it, so scopes can be nested. Only the address is
// kept: the palette must outlive the scope.
PaletteScope::PaletteScope(const CalendarPalette &palette)
    : m_previous(g_active)
{
    g_active = &palette;
}

// Puts back the outer palette, or null for the standard one. Nested scopes must therefore end in
// the reverse order of their creation, as local variables do.
PaletteScope::~PaletteScope()
{
    g_active = m_previous;
}

// Like the colour functions after it, this looks up the active palette on each call, so a colour
// fetched inside a PaletteScope may differ from one fetched outside.
QColor background()
{
    return active().background;
}
QColor offHours()
{
    return active().offHours;
}
QColor headerBackground()
{
    return active().headerBackground;
}
QColor headerText()
{
    return active().headerText;
}
QColor gridHour()
{
    return active().gridHour;
}
QColor gridHalf()
{
    return active().gridHalf;
}
QColor dayLine()
{
    return active().dayLine;
}
QColor allDayBand()
{
    return active().allDayBand;
}
QColor accent()
{
    return active().accent;
}
QColor selection()
{
    return active().selection;
}
QColor todayTint()
{
    return active().todayTint;
}
QColor nowLine()
{
    return active().nowLine;
}
QColor otherMonth()
{
    return active().otherMonth;
}
QColor mutedText()
{
    return active().mutedText;
}

// An entry whose colour is invalid is skipped as if it were not there. An unknown number takes the
// first label's colour, and an empty list a fixed blue.
static QColor labelBase(int labelId, const QList<CalendarLabel> &labels)
{
    for (const CalendarLabel &l : labels) {
        if (l.LabelID == labelId && l.Color.isValid())
            return l.Color;
    }
    return labels.isEmpty() ? QColor(0x5b, 0x86, 0xc9) : labels.first().Color;
}

// t is the share of b: 0 gives a unchanged and 1 gives b.
static QColor mix(const QColor &a, const QColor &b, double t)
{
    return QColor::fromRgbF(float(a.redF() * (1 - t) + b.redF() * t),
        float(a.greenF() * (1 - t) + b.greenF() * t), float(a.blueF() * (1 - t) + b.blueF() * t));
}

QColor labelFill(int labelId, const QList<CalendarLabel> &labels)
{
    // Mostly white, so that dark text stays readable on it: a channel of 91 becomes 91 * 0.22 +
    // 255 * 0.78, about 219.
    return mix(labelBase(labelId, labels), Qt::white, 0.78);
}

QColor labelBorder(int labelId, const QList<CalendarLabel> &labels)
{
    // Dividing the brightness by 1.25 keeps the border in the label's hue but visible against the
    // pale fill.
    return labelBase(labelId, labels).darker(125);
}

QColor busyColor(int busyStatus)
{
    switch (busyStatus) {
    case BusyFree:
        return QColor(0xff, 0xff, 0xff);
    case BusyTentative:
        return QColor(0x3f, 0x6f, 0xc6);
    case BusyOutOfOffice:
        return QColor(0x83, 0x3f, 0xa8);
    case BusyBusy:
    // A status not listed is shown as busy.
    default:
        return QColor(0x2f, 0x5f, 0xb8);
    }
}

} // namespace style

// Fills in the event's fields and then swaps the known elements for HTML ones. Elements not in the
// table pass through as they are.
QString markupToRichText(const QString &markup, const CalendarEvent &event)
{
    QString html = markup;
    // The fields go in escaped, before the elements are replaced, so a subject that contains angle
    // brackets is shown as text and not taken for an element.
    html.replace(QLatin1String("/Calendar/Events/Event/Subject"), event.Subject.toHtmlEscaped());
    html.replace(QLatin1String("/Calendar/Events/Event/Body"), event.Body.toHtmlEscaped());
    html.replace(QLatin1String("/Calendar/Events/Event/Location"), event.Location.toHtmlEscaped());
    struct Element
    {
        const char *name;
        const char *open;
        const char *close;
    };
    static const Element elements[] = { { "StackPanel", "<div>", "</div>" },
        { "TextBlock", "<p>", "</p>" }, { "Bold", "<b>", "</b>" }, { "Italic", "<i>", "</i>" },
        { "Underline", "<u>", "</u>" }, { "Run", "<span>", "</span>" },
        { "Hyperlink", "<u>", "</u>" }, { "LineBreak", "<br>", "" } };
    for (const Element &e : elements) {
        const QString name = QLatin1String(e.name);
        // The word boundary keeps Run from matching a longer name that begins with it. Attributes
        // are matched along with the tag and so dropped.
        const QRegularExpression open(
            QStringLiteral("<") + name + QStringLiteral("\\b[^>]*?(/?)>"));
        html.replace(open, QLatin1String(e.open));
        html.replace(QStringLiteral("</") + name + QLatin1Char('>'), QLatin1String(e.close));
    }
    return html;
}

// From 9:00 to 10:30 gives 09:00 - 10:30. Without a valid end after the start only the start is
// shown. Dates are left out, even when the two days differ.
QString timeRangeText(const QDateTime &start, const QDateTime &end)
{
    const QString fmt = QStringLiteral("HH:mm");
    if (!end.isValid() || end <= start)
        return start.toString(fmt);
    return start.toString(fmt) + QStringLiteral(" - ") + end.toString(fmt);
}

// Lays `text` out in lines of `width` inside `box` from `y` on, as many as fit;
// the last line that fits is elided. Returns the y after the last line. The
// lines are drawn as laid out, not shaped a second time by drawText.
static int drawWrapped(QPainter &p, const QString &text, const QRect &box, int y, int maxLines)
{
    const QFontMetrics fm(p.font());
    QTextLayout layout(text, p.font());
    QTextOption option;
    // Long words (voucher numbers) break anywhere rather than run out of the box.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    int lines = 0;
    int drawn = 0; // lines laid out to be drawn as they are
    QString elided;
    int elidedY = 0;
    while (lines < maxLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(box.width());
        // Line positions count from the top of the box, because the lines are later drawn with the
        // box's corner as origin.
        line.setPosition(QPointF(0, y - box.top()));
        const bool lastRoom = (y + 2 * fm.height() > box.bottom() + 1) || lines + 1 == maxLines;
        const bool more = line.textStart() + line.textLength() < text.length();
        if (lastRoom && more) {
            // Elides all the text that remains, not just this line's part, so that the ellipsis
            // appears; simplified() turns line breaks into spaces. The line is not counted in
            // drawn, or it would be painted twice.
            elided = fm.elidedText(text.mid(line.textStart()).simplified(), Qt::ElideRight,
                box.width());
            elidedY = y;
            y += fm.height();
            ++lines;
            break;
        }
        ++drawn;
        y += fm.height();
        ++lines;
        if (y + fm.height() > box.bottom() + 1)
            break;
    }
    // The layout has to be finished before its lines can be drawn.
    layout.endLayout();
    for (int i = 0; i < drawn; ++i)
        layout.lineAt(i).draw(&p, QPointF(box.left(), box.top()));
    if (!elided.isEmpty())
        p.drawText(QRect(box.left(), elidedY, box.width(), fm.height()), Qt::AlignLeft, elided);
    return y;
}

// One line of text shaped once: measured, then drawn from the same layout, and
// when it does not fit, cut where the room ends with an ellipsis after it
// (what an elided text shows, without shaping the text twice more).
class LineaDeTexto
{
public:
    // No wrapping and a very generous width keep the whole text on one line, so that its natural
    // width can be measured whatever the box.
    LineaDeTexto(const QString &texto, const QFont &fuente)
        : m_layout(texto, fuente)
        , m_fuente(fuente)
    {
        QTextOption option;
        option.setWrapMode(QTextOption::NoWrap);
        m_layout.setTextOption(option);
        m_layout.beginLayout();
        m_linea = m_layout.createLine();
        if (m_linea.isValid())
            m_linea.setLineWidth(100000);
        m_layout.endLayout();
    }

    // Rounded up, so a box made exactly this wide passes the fit test in dibuja.
    int ancho() const { return m_linea.isValid() ? qCeil(m_linea.naturalTextWidth()) : 0; }

    // Left-aligned and centred vertically in `caja`, as drawText would.
    void dibuja(QPainter &p, const QRect &caja) const
    {
        // The ellipsis is drawn with the painter's own font, so the caller must set it to the font
        // given to the constructor. The pen is the caller's as well.
        if (!m_linea.isValid() || caja.width() <= 0)
            return;
        const QFontMetrics fm(m_fuente);
        const QPointF origen(caja.left(), caja.top() + (caja.height() - fm.height()) / 2);
        if (ancho() <= caja.width()) {
            m_linea.draw(&p, origen);
            return;
        }
        const QString puntos(QChar(0x2026));
        const int anchoPuntos = fm.horizontalAdvance(puntos);
        // The nearest boundary may lie past the room: step back to one before it.
        const qreal limite = caja.width() - anchoPuntos;
        // In a box 100 wide with an ellipsis of 10 the limit is 90. If the nearest boundary is at
        // 92 and the one before at 85, the text is cut at 85 and the ellipsis follows there.
        int corte = m_linea.xToCursor(limite, QTextLine::CursorBetweenCharacters);
        while (corte > 0 && m_linea.cursorToX(corte) > limite)
            corte = m_layout.previousCursorPosition(corte);
        // Rounded down, so that the clip does not let in the edge of the next character.
        const int x = corte > 0 ? qFloor(m_linea.cursorToX(corte)) : 0;
        if (x > 0) {
            p.save();
            // Intersecting keeps whatever clip the caller has set; the restore below brings it
            // back for the ellipsis.
            p.setClipRect(QRect(caja.left(), caja.top(), x, caja.height()), Qt::IntersectClip);
            m_linea.draw(&p, origen);
            p.restore();
        }
        // Where nothing fits before it, the ellipsis stands alone, and in a box narrower than the
        // ellipsis nothing is drawn. This form of drawText takes the baseline, hence the ascent.
        if (x + anchoPuntos <= caja.width())
            p.drawText(QPointF(caja.left() + x, origen.y() + fm.ascent()), puntos);
    }

private:
    QTextLayout m_layout;
    QFont m_fuente;
    // Only a handle into m_layout, so it is usable just as long as that layout lives.
    QTextLine m_linea;
};

// The texture of a tentative event's stripe: diagonal lines in its colour on
// white, made once per colour; a texture fills a plain rectangle in one pass,
// where a pattern brush under a clip path sends the raster engine through its
// thread pool for every box.
static const QPixmap &tentativeTexture(const QColor &colour)
{
    static QHash<QRgb, QPixmap> textures;
    auto it = textures.find(colour.rgba());
    if (it == textures.end()) {
        QPixmap tile(8, 8);
        tile.fill(Qt::white);
        QPainter tp(&tile);
        tp.fillRect(tile.rect(), QBrush(colour, Qt::BDiagPattern));
        // The painter must let go of the tile before the tile is copied into the hash.
        tp.end();
        it = textures.insert(colour.rgba(), tile);
    }
    // Refers to an entry of the hash, which may move when another colour is added, so use it at
    // once instead of keeping it.
    return *it;
}

// Saves the painter's state first, so every way out after that point has to restore it. A box
// under 3 pixels either way is not painted at all.
void paintEventBox(QPainter &p, const QRect &rect, const CalendarEvent &event,
    const QList<CalendarLabel> &labels, const EventPaintOptions &options)
{
    if (rect.width() < 3 || rect.height() < 3)
        return;
    p.save();
    // The half-pixel inset centres smooth outlines on the pixels; the plain rectangles below use
    // whole coordinates instead.
    const QRectF box = QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5);

    QColor fill = style::labelFill(event.LabelID, labels);
    QColor border = style::labelBorder(event.LabelID, labels);
    // A fill given by the caller overrides the label, and the border then follows that fill.
    if (options.fill.isValid()) {
        fill = options.fill;
        border = options.fill.darker(150);
    }
    if (options.ghost) {
        // Only while dragging: one box, drawn smooth.
        p.setRenderHint(QPainter::Antialiasing, true);
        fill.setAlphaF(0.55f);
        p.setPen(QPen(border, 1.5, Qt::DashLine));
        p.setBrush(fill);
        p.drawRoundedRect(box, 3, 3);
        p.restore();
        // The outline drawn while dragging carries no stripe, arrows or text.
        return;
    }
    // A month or a busy week paints hundreds of boxes: each is made of plain
    // rectangles on the pixel grid (its corners cut by one pixel), which the
    // raster engine fills directly, rather than of antialiased paths.
    const int l = rect.left();
    const int t = rect.top();
    const int w = rect.width();
    const int h = rect.height();
    if (options.selected) {
        // A soft shadow lifts the selected event from the grid.
        p.fillRect(QRect(l + 2, t + 2, w, h), QColor(0, 0, 0, 40));
    }
    // Narrow boxes get a thinner stripe to leave room for text. The value is the offset of the
    // separating line: with 5, the status colour fills pixels 1 to 4 and the line stands at 5.
    const int stripe = rect.width() >= 24 ? 5 : 3;
    const QColor busy = style::busyColor(event.BusyStatus);
    p.fillRect(QRect(l + 1, t + 1, w - 2, h - 2), fill);
    // Busy-status stripe along the left edge; a tentative event's is hatched.
    const QRect stripeRect(l + 1, t + 1, stripe - 1, h - 2);
    if (event.BusyStatus == BusyTentative)
        p.fillRect(stripeRect, QBrush(tentativeTexture(busy)));
    else
        p.fillRect(stripeRect, busy);
    const QColor edge = options.selected ? border.darker(140) : border;
    p.fillRect(QRect(l + stripe, t + 1, 1, h - 2), border);
    // The edges start two pixels in, and the single pixels set below at one in from each corner
    // join them. At the top left, (0,0), (1,0) and (0,1) stay unpainted, which makes the corner
    // look rounded.
    p.fillRect(QRect(l + 2, t, w - 4, 1), edge);
    p.fillRect(QRect(l + 2, t + h - 1, w - 4, 1), edge);
    p.fillRect(QRect(l, t + 2, 1, h - 4), edge);
    p.fillRect(QRect(l + w - 1, t + 2, 1, h - 4), edge);
    for (const QPoint &corner : { QPoint(l + 1, t + 1), QPoint(l + w - 2, t + 1),
             QPoint(l + 1, t + h - 2), QPoint(l + w - 2, t + h - 2) })
        p.fillRect(QRect(corner, QSize(1, 1)), edge);
    if (options.selected) {
        // Its border twice as thick, inside.
        p.fillRect(QRect(l + 2, t + 1, w - 4, 1), edge);
        p.fillRect(QRect(l + 2, t + h - 2, w - 4, 1), edge);
        p.fillRect(QRect(l + 1, t + 2, 1, h - 4), edge);
        p.fillRect(QRect(l + w - 2, t + 2, 1, h - 4), edge);
    }

    // Arrows of a bar that goes on beyond what is shown.
    int arrowLeft = 0;
    int arrowRight = 0;
    if (options.continuesBefore || options.continuesAfter) {
        p.save();
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(Qt::NoPen);
        p.setBrush(border);
        const qreal cy = box.center().y();
        // Half the arrow's height, and its length: 4 at most, less in boxes under 12 high. It
        // hides the box height h of the outer scope.
        const qreal h = qMin<qreal>(4, box.height() / 3);
        if (options.continuesBefore) {
            const qreal x = box.left() + stripe + 3;
            p.drawPolygon(
                QPolygonF({ QPointF(x, cy), QPointF(x + h, cy - h), QPointF(x + h, cy + h) }));
            // Moves the text clear of the arrow: 8 pixels for a full-sized one.
            arrowLeft = int(h) + 4;
        }
        if (options.continuesAfter) {
            const qreal x = box.right() - 3;
            p.drawPolygon(
                QPolygonF({ QPointF(x, cy), QPointF(x - h, cy - h), QPointF(x - h, cy + h) }));
            arrowRight = int(h) + 4;
        }
        p.restore();
    }

    // Texts.
    const QRect text = rect.adjusted(stripe + 4 + arrowLeft, 2, -4 - arrowRight, -1);
    // Too narrow for any text, so the box, its stripe and its arrows are all that is drawn.
    if (text.width() < 6) {
        p.restore();
        return;
    }
    p.setClipRect(text.adjusted(0, 0, 1, 1));
    const QFont base = p.font();
    QFont subjectFont = base;
    subjectFont.setWeight(QFont::DemiBold);
    QFont smallFont = base;
    // Scales the point size, so the painter's font must be one sized in points.
    smallFont.setPointSizeF(base.pointSizeF() * 0.9);
    const QFontMetrics fm(base);
    const QColor textColor(0x1d, 0x27, 0x33);
    const QColor muted = style::mutedText();

    // Collects the marks for the right end of the first line: recurrence, then reminder and
    // private when glyphs are wanted.
    QString recurrenceMark;
    if (event.isRecurring())
        recurrenceMark = QString(QChar(0x21bb)); // clockwise arrow
    if (options.glyphs) {
        if (event.IsReminder)
            recurrenceMark += QChar(0x231a); // watch
        if (event.IsPrivate)
            recurrenceMark += QChar(0x2691); // flag
    }

    int markWidth = 0;
    // The event's custom icons, right to left from the top right corner.
    if (options.icons && !event.CustomIcons.isEmpty()) {
        const int side = qMin(16, fm.height());
        int x = text.right() + 1;
        // Runs backwards from the right edge, so the icons read in list order from left to right.
        for (int i = int(event.CustomIcons.size()) - 1; i >= 0; --i) {
            const auto image = options.icons->constFind(event.CustomIcons.at(i));
            // Skips an icon with no image, and one that would leave less than 20 pixels at the
            // left for text.
            if (image == options.icons->constEnd() || x - side < text.left() + 20)
                continue;
            x -= side + 1;
            p.drawPixmap(QRect(x, text.top(), side, side), *image);
        }
        // The room the icons took: two of 16 with their one-pixel gaps give 34, and none drawn
        // gives 0.
        markWidth = text.right() + 1 - x;
        recurrenceMark.clear(); // the icons say it
    }
    if (!options.markup.isEmpty()) {
        // Markup takes the place of time, subject and location together. Icons drawn above stay,
        // and the document is kept clear of them by markWidth.
        QTextDocument doc;
        doc.setDefaultFont(base);
        doc.setDocumentMargin(0);
        doc.setHtml(markupToRichText(options.markup, event));
        doc.setTextWidth(text.width() - markWidth);
        // A QTextDocument draws from the origin, so the painter is moved to the text area; the
        // restore undoes the move.
        p.translate(text.topLeft());
        doc.drawContents(&p, QRectF(0, 0, text.width() - markWidth, text.height()));
        p.restore();
        return;
    }
    if (!recurrenceMark.isEmpty()) {
        // Measured with the base font, which is also the one set for drawing it; the 3 is the gap
        // between text and mark.
        markWidth = fm.horizontalAdvance(recurrenceMark) + 3;
        p.setPen(border.darker(120));
        p.setFont(base);
        p.drawText(QRect(text.right() - markWidth + 3, text.top(), markWidth, fm.height()),
            Qt::AlignRight | Qt::AlignVCenter, recurrenceMark);
    }
    const QRect lineArea = text.adjusted(0, 0, -markWidth, 0);

    // A box without room for two lines is treated like a compact one: time, subject and location
    // share a single line.
    const bool oneLine = options.compact || text.height() < 2 * fm.height();
    QString subject = event.Subject.isEmpty() ? QStringLiteral("(sin asunto)") : event.Subject;
    if (oneLine) {
        int x = lineArea.left();
        // Centres the line within at most two pixels more than its height, so in a tall compact
        // box it stays at the top. With a font height of 15 and 40 of room this is 1 - 1 = 0 below
        // the top.
        const int lineTop
            = text.top() + qMax(0, (qMin(text.height(), fm.height() + 2) - fm.height()) / 2) - 1;
        if (options.showTime && !options.timeText.isEmpty()) {
            p.setFont(smallFont);
            p.setPen(muted);
            const LineaDeTexto hora(options.timeText, smallFont);
            // A time 60 wide needs a line wider than 130, or just wider than 60 when
            // alwaysShowTime is set.
            const int w = hora.ancho();
            // The subject matters more than the time: show the time only
            // when the subject keeps some room.
            if (w + 70 < lineArea.width() || (options.alwaysShowTime && w < lineArea.width())) {
                hora.dibuja(p, QRect(x, lineTop, w, fm.height()));
                // Only a time that was drawn moves the subject to the right.
                x += w + 5;
            }
        }
        // Set on the painter too, as LineaDeTexto draws its ellipsis with the painter's font.
        p.setFont(subjectFont);
        p.setPen(textColor);
        QString line = subject;
        if (!event.Location.isEmpty())
            line += QStringLiteral(" (") + event.Location + QLatin1Char(')');
        LineaDeTexto(line, subjectFont)
            .dibuja(p, QRect(x, lineTop, lineArea.right() - x + 1, fm.height()));
        p.restore();
        return;
    }

    int y = text.top();
    // With room for several lines the time gets a line of its own, but under 70 pixels of width it
    // is dropped unless alwaysShowTime is set.
    if (options.showTime && !options.timeText.isEmpty()
        && (text.width() >= 70 || options.alwaysShowTime)) {
        p.setFont(smallFont);
        p.setPen(muted);
        const QFontMetrics sfm(smallFont);
        const QRect lineaHora(lineArea.left(), y, lineArea.width(), sfm.height());
        // Shaped once when it fits, as it nearly always does.
        const LineaDeTexto hora(options.timeText, smallFont);
        if (hora.ancho() <= lineaHora.width())
            hora.dibuja(p, lineaHora);
        else
            p.drawText(lineaHora, Qt::AlignLeft,
                sfm.elidedText(options.timeText, Qt::ElideRight, lineArea.width()));
        y += sfm.height();
    }
    p.setFont(subjectFont);
    p.setPen(textColor);
    // At most four lines of subject. The y returned is where the location may begin.
    y = drawWrapped(p, subject, QRect(text.left(), y, text.width(), text.bottom() - y + 1), y, 4);
    // The location appears only if a whole line of it still fits under the subject, and takes two
    // lines at most.
    if (!event.Location.isEmpty() && y + fm.height() <= text.bottom() + 1) {
        p.setFont(base);
        p.setPen(muted);
        drawWrapped(
            p, event.Location, QRect(text.left(), y, text.width(), text.bottom() - y + 1), y, 2);
    }
    p.restore();
}

} // namespace tarvisol::calendar
