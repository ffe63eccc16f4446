/*
 * Splits a range of dates into pages and paints them on a paged device. The list from pagesFor()
 * travels in a PrintJob to printPages(), which for each page paints the header and footer bands
 * first, since their heights decide the body, then the title, and then either a month grid or an
 * hour grid. Lengths are given in points and turned into device pixels, so the same job keeps its
 * proportions on devices of different resolution. Each painting step sets the fonts and pens it
 * needs on the one shared painter.
 */
#include "platform/calendar/CalendarPrinting.h"

#include "platform/calendar/CalendarLayout.h"

#include <QLocale>
#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>

namespace tarvisol::calendar::printing {

namespace {

// A page's geometry in device pixels, with the length of one point.
struct Hoja
{
    QRect area;
    double pt = 1;
    // At 600 dots per inch a point is 600 / 72 = 8.33 pixels, so px(4) gives 33.
    int px(double puntos) const { return qRound(puntos * pt); }
};

QFont fuente(double puntos, bool negrita = false)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPointSizeF(puntos);
    f.setBold(negrita);
    return f;
}

// Decides between the band at the top and the hour grid, and both places ask it, so no event is
// painted in both. An event from 22:00 to 02:00 lasts 240 minutes and stays in the grid, on two
// days; one of 1440 minutes or more goes to the band.
bool enBandaDeDias(const CalendarEvent &e)
{
    return e.IsAllDayEvent || e.durationMinutes() >= 24 * 60;
}

QList<CalendarEvent> delDia(const QList<CalendarEvent> &eventos, const QDate &dia)
{
    QList<CalendarEvent> r;
    for (const CalendarEvent &e : eventos)
        if (e.touchesDay(dia))
            r << e;
    return r;
}

// Header and footer bands: three texts each, left, centre and right.
int pintaBanda(QPainter &p, const Hoja &h, const PrintHeaderFooter &t, int pagina, int paginas,
    bool arriba)
{
    const QString textos[] = { pageText(t.Text1, pagina, paginas),
        pageText(t.Text2, pagina, paginas), pageText(t.Text3, pagina, paginas) };
    p.setFont(fuente(8.5));
    const QFontMetrics fm = p.fontMetrics();
    // The tallest of the three texts sets the height for all: two line breaks in one of them make
    // a band of three lines.
    int lineas = 1;
    for (const QString &s : textos)
        lineas = qMax(lineas, int(s.count(QLatin1Char('\n'))) + 1);
    const int alto = lineas * fm.lineSpacing() + h.px(4);
    const QRect banda = arriba ? QRect(h.area.left(), h.area.top(), h.area.width(), alto)
                               : QRect(h.area.left(), h.area.bottom() - alto, h.area.width(), alto);
    const int tercio = banda.width() / 3;
    const Qt::Alignment vertical = arriba ? Qt::AlignTop : Qt::AlignBottom;
    p.setPen(Qt::black);
    p.drawText(QRect(banda.left(), banda.top(), tercio, banda.height()),
        Qt::AlignLeft | vertical, textos[0]);
    p.drawText(QRect(banda.left() + tercio, banda.top(), tercio, banda.height()),
        Qt::AlignHCenter | vertical, textos[1]);
    // The last text takes what the division by three leaves over: of 1000 pixels, the thirds are
    // 333, 333 and 334.
    p.drawText(QRect(banda.left() + 2 * tercio, banda.top(), banda.width() - 2 * tercio,
                   banda.height()),
        Qt::AlignRight | vertical, textos[2]);
    p.setPen(QPen(QColor(120, 120, 120), h.px(0.5)));
    const int y = arriba ? banda.bottom() : banda.top();
    p.drawLine(banda.left(), y, banda.right(), y);
    // Returns the height used plus a gap of 6 points, which the caller takes off the body.
    return alto + h.px(6);
}

// Works from top to bottom, as each part's height fixes where the next begins: day captions, the
// band of long events, then the hours in what remains. Boxes for timed events come last, over the
// grid.
void pintaGrillaHoraria(
    QPainter &p, const Hoja &h, QRect cuerpo, const PrintJob &job, const PrintPage &pagina)
{
    const QList<QDate> &dias = pagina.Days;
    const CalendarViewOptions &o = job.ViewOptions;
    const QList<CalendarEvent> eventos = [&] {
        QList<CalendarEvent> r;
        for (const CalendarEvent &e : job.Events)
            for (const QDate &d : dias)
                if (e.touchesDay(d)) {
                    r << e;
                    // Leaves the loop at the first day touched, so an event over several days of
                    // the page is listed once.
                    break;
                }
        return r;
    }();

    // The hours printed: the work day, stretched to the timed events.
    int primera = o.WorkDayStartTime.hour();
    // A work day ending at 17:30 needs the 17 row, so the end rounds up to 18; one ending at 17:00
    // stays at 17.
    int ultima = o.WorkDayEndTime.minute() > 0 ? o.WorkDayEndTime.hour() + 1
                                                : o.WorkDayEndTime.hour();
    for (const CalendarEvent &e : eventos) {
        if (enBandaDeDias(e))
            continue;
        for (const QDate &d : dias) {
            layout::DayInterval iv;
            if (layout::intervalOnDay(e.StartDateTime, e.EndDateTime, d, 15, &iv)) {
                // The start rounds down and the end rounds up to whole hours: an event from 7:45
                // (465) to 18:10 (1090) stretches the page to 7 and 19. The interval is asked for
                // with the same 15 as when the boxes are painted, so both work on the same
                // minutes.
                primera = qMin(primera, iv.startMinutes / 60);
                ultima = qMax(ultima, (iv.endMinutes + 59) / 60);
            }
        }
    }
    // Keeps at least one hour, as the row height is divided by this span, and never goes past
    // midnight.
    ultima = qBound(primera + 1, ultima, 24);

    p.setFont(fuente(8));
    const QFontMetrics fm = p.fontMetrics();
    const int escala = fm.horizontalAdvance(QStringLiteral("00:00")) + h.px(8);
    const int cabecera = fm.lineSpacing() + h.px(6);
    // The columns start to the right of the hour scale, and columnas[i] belongs to dias[i]
    // throughout.
    const QVector<QRect> columnas = layout::dayColumns(cuerpo.left() + escala, cuerpo.top(),
        cuerpo.width() - escala, cuerpo.height(), int(dias.size()));

    // Day captions.
    const QLocale local;
    for (int i = 0; i < dias.size(); ++i) {
        const QRect c(columnas[i].left(), cuerpo.top(), columnas[i].width(), cabecera);
        p.fillRect(c, style::headerBackground());
        p.setPen(Qt::black);
        p.setFont(fuente(8, true));
        p.drawText(c, Qt::AlignCenter, local.toString(dias[i], QStringLiteral("ddd d/M")));
    }

    // The band of all-day and multi-day events.
    QVector<layout::DaySpan> tramos;
    QList<CalendarEvent> enBanda;
    for (const CalendarEvent &e : eventos) {
        layout::DaySpan t;
        // tramos and enBanda grow together, so that one index later finds an event, its span and
        // its lane.
        if (enBandaDeDias(e) && layout::spanOnDays(e.StartDateTime, e.EndDateTime, dias, &t)) {
            tramos << t;
            enBanda << e;
        }
    }
    // Lanes count from 0, so the band needs the highest plus one. With no long events it shrinks
    // to its 4 points of padding.
    const QVector<int> carriles = layout::layoutLanes(tramos);
    int nCarriles = 0;
    for (int c : carriles)
        nCarriles = qMax(nCarriles, c + 1);
    const int barra = fm.lineSpacing() + h.px(3);
    const int banda = nCarriles * (barra + h.px(2)) + h.px(4);
    const int topBanda = cuerpo.top() + cabecera;
    p.fillRect(QRect(cuerpo.left(), topBanda, cuerpo.width(), banda), style::allDayBand());
    for (int i = 0; i < enBanda.size(); ++i) {
        // The bar runs from the left edge of its first day's column to the right edge of its last,
        // less a point at each side.
        const QRect r(columnas[tramos[i].first].left() + h.px(1),
            topBanda + h.px(2) + carriles[i] * (barra + h.px(2)),
            columnas[tramos[i].last].right() - columnas[tramos[i].first].left() - h.px(2), barra);
        EventPaintOptions eo;
        eo.compact = true;
        eo.showTime = false;
        p.setFont(fuente(7.5));
        paintEventBox(p, r, enBanda[i], job.Labels, eo);
    }

    // The time grid.
    const int topGrilla = topBanda + banda;
    const int horas = ultima - primera;
    layout::TimeGrid grilla;
    grilla.slotMinutes = 60;
    // Whole pixels per hour: 2005 pixels over 10 hours give rows of 200, and the 5 left over stay
    // empty at the foot.
    grilla.rowHeight = qMax(1, (cuerpo.bottom() - topGrilla) / horas);
    // The grid counts minutes from midnight, so its top is moved up by the hours not printed. With
    // a first hour of 8, rows of 200 and the grid at 500, the top is -1100 and 8:00 falls back on
    // 500.
    grilla.top = topGrilla - primera * grilla.rowHeight;
    const int inicioTrabajo = o.WorkDayStartTime.hour() * 60 + o.WorkDayStartTime.minute();
    const int finTrabajo = o.WorkDayEndTime.hour() * 60 + o.WorkDayEndTime.minute();
    for (int hora = primera; hora < ultima; ++hora) {
        const int y = grilla.yForMinutes(hora * 60);
        for (int i = 0; i < dias.size(); ++i) {
            // A row is judged by the minute it starts. For a day from 8:30 to 17:30, the 8:00 row
            // is shaded as off hours and the 17:00 row counts as work.
            const bool laborable = (o.WorkWeekMask & layout::weekdayBit(dias[i]))
                && hora * 60 >= inicioTrabajo && hora * 60 < finTrabajo;
            p.fillRect(QRect(columnas[i].left(), y, columnas[i].width(), grilla.rowHeight),
                laborable ? style::background() : style::offHours());
        }
        p.setPen(QPen(style::gridHour(), h.px(0.5)));
        p.drawLine(cuerpo.left(), y, cuerpo.right(), y);
        p.setPen(Qt::black);
        p.setFont(fuente(8));
        p.drawText(QRect(cuerpo.left(), y + h.px(1), escala - h.px(4), fm.lineSpacing()),
            Qt::AlignRight | Qt::AlignTop, QStringLiteral("%1:00").arg(hora));
    }
    p.setPen(QPen(style::dayLine(), h.px(0.5)));
    for (const QRect &c : columnas)
        p.drawLine(c.left(), cuerpo.top(), c.left(), cuerpo.bottom());
    p.drawRect(cuerpo.adjusted(0, 0, -1, -1));

    // Timed events, side by side where they overlap.
    p.save();
    // Keeps the boxes and the line of the current time within the hours printed; a time before the
    // first hour would otherwise be drawn across the captions. The restore at the end lifts the
    // clip for the next page.
    p.setClipRect(QRect(cuerpo.left(), topGrilla, cuerpo.width(), cuerpo.bottom() - topGrilla));
    for (int i = 0; i < dias.size(); ++i) {
        QList<CalendarEvent> delDiaHora;
        QVector<layout::DayInterval> intervalos;
        for (const CalendarEvent &e : delDia(eventos, dias[i])) {
            layout::DayInterval iv;
            if (!enBandaDeDias(e)
                && layout::intervalOnDay(e.StartDateTime, e.EndDateTime, dias[i], 15, &iv)) {
                delDiaHora << e;
                intervalos << iv;
            }
        }
        // Gives the place of each interval among those it overlaps, in the same order as
        // delDiaHora and intervalos.
        const QVector<layout::SideBySide> lugares = layout::layoutSideBySide(intervalos);
        for (int k = 0; k < delDiaHora.size(); ++k) {
            const QRect r
                = layout::eventRect(columnas[i], grilla, intervalos[k], lugares[k], h.px(1.5));
            EventPaintOptions eo;
            eo.timeText = timeRangeText(delDiaHora[k].StartDateTime, delDiaHora[k].EndDateTime);
            p.setFont(fuente(7.5));
            paintEventBox(p, r, delDiaHora[k], job.Labels, eo);
        }
    }
    // The current time, when the mark is printed.
    if ((job.TimeMarkFlags & 4) && (job.TimeMarkFlags & 3) && job.Now.isValid()) {
        const int y = grilla.yForMinutes(job.Now.time().hour() * 60 + job.Now.time().minute());
        for (int i = 0; i < dias.size(); ++i) {
            if ((job.TimeMarkFlags & 2) || dias[i] == job.Now.date()) {
                p.setPen(QPen(style::nowLine(), h.px(1)));
                p.drawLine(columnas[i].left(), y, columnas[i].right(), y);
            }
        }
    }
    p.restore();
}

// Unlike the hour grid's band, it draws no bars across days: an event of several days is repeated
// in each cell it touches.
void pintaMes(QPainter &p, const Hoja &h, QRect cuerpo, const PrintJob &job, const PrintPage &pagina)
{
    const QList<QDate> &dias = pagina.Days;
    const int semanas = int(dias.size()) / 7;
    // Fewer than seven days give no grid, which also protects the headings below, as they read the
    // first seven days.
    if (semanas == 0)
        return;
    p.setFont(fuente(8, true));
    const QFontMetrics fmCab = p.fontMetrics();
    const int cabecera = fmCab.lineSpacing() + h.px(6);
    const QVector<QRect> columnas = layout::dayColumns(
        cuerpo.left(), cuerpo.top(), cuerpo.width(), cabecera, 7);
    const QLocale local;
    for (int c = 0; c < 7; ++c) {
        p.fillRect(columnas[c], style::headerBackground());
        p.setPen(Qt::black);
        // The names come from the days of the first row, so they follow whatever day the weeks
        // start on.
        p.drawText(columnas[c], Qt::AlignCenter, local.dayName(dias[c].dayOfWeek()));
    }
    const QRect rejilla(cuerpo.left(), cuerpo.top() + cabecera, cuerpo.width(),
        cuerpo.height() - cabecera);
    const QVector<QRect> celdas = layout::monthCells(rejilla, semanas, 7);
    p.setFont(fuente(7.5));
    const QFontMetrics fm = p.fontMetrics();
    const int linea = fm.lineSpacing() + h.px(2);
    for (int i = 0; i < dias.size() && i < celdas.size(); ++i) {
        const QRect celda = celdas[i];
        const bool delMes = dias[i].month() == pagina.Month.month();
        p.fillRect(celda, delMes ? style::background() : style::otherMonth());
        p.setPen(QPen(style::dayLine(), h.px(0.5)));
        p.drawRect(celda);
        p.setPen(delMes ? Qt::black : style::mutedText());
        p.setFont(fuente(8, true));
        p.drawText(celda.adjusted(h.px(2), h.px(1), -h.px(3), 0), Qt::AlignRight | Qt::AlignTop,
            QString::number(dias[i].day()));
        p.setFont(fuente(7.5));
        QList<CalendarEvent> eventos = delDia(job.Events, dias[i]);
        // The first line of the cell belongs to the day number. A cell 100 high with lines of 12
        // and a margin of 2 holds (100 - 12 - 2) / 12 = 7 events.
        const int caben = qMax(0, (celda.height() - linea - h.px(2)) / linea);
        int y = celda.top() + linea;
        for (int k = 0; k < eventos.size(); ++k) {
            // The last line turns into a count only when events are left over. With room for 4 and
            // 6 events, three are painted and the fourth line says "+3 más", from 6 - 3; with
            // exactly 4 events all are painted.
            const bool ultimaLinea = k == caben - 1 && eventos.size() > caben;
            if (k >= caben)
                break;
            const QRect r(celda.left() + h.px(2), y, celda.width() - h.px(4), linea - h.px(1));
            if (ultimaLinea) {
                p.setPen(style::mutedText());
                p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter,
                    QStringLiteral("+%1 más").arg(eventos.size() - k));
                break;
            }
            EventPaintOptions eo;
            eo.compact = true;
            eo.showTime = !eventos[k].IsAllDayEvent;
            eo.timeText = eventos[k].StartDateTime.toString(QStringLiteral("HH:mm"));
            paintEventBox(p, r, eventos[k], job.Labels, eo);
            y += linea;
        }
    }
}

} // namespace

// Every mark in the text is replaced, so "&P de &N" on the second of five pages reads "2 de 5".
QString pageText(const QString &text, int page, int pages)
{
    QString r = text;
    r.replace(QLatin1String("&P"), QString::number(page));
    r.replace(QLatin1String("&N"), QString::number(pages));
    return r;
}

QList<PrintPage> pagesFor(
    int viewType, const QDate &from, const QDate &to, int firstDayOfWeek, int workWeekMask)
{
    QList<PrintPage> paginas;
    // A missing date or a reversed range gives no pages, and printPages() then returns 0 without
    // opening the device.
    if (!from.isValid() || !to.isValid() || to < from)
        return paginas;
    switch (viewType) {
    case DayView:
        for (QDate d = from; d <= to; d = d.addDays(1))
            paginas.append({ { d }, QDate() });
        break;
    case MonthView:
        // Counts whole months, starting from the first day of the opening one: 20 January to 3
        // February gives two pages, each with its full month.
        for (QDate mes(from.year(), from.month(), 1); mes <= to; mes = mes.addMonths(1)) {
            PrintPage pagina;
            pagina.Month = mes;
            const QDate ultimo = mes.addMonths(1).addDays(-1);
            // Fills the rows at both ends with days of the neighbouring months. For May 2024 with
            // weeks from Monday it runs from 29 April to 2 June, 35 days. pintaMes() relies on
            // this multiple of seven.
            for (QDate d = layout::startOfWeek(mes, firstDayOfWeek);
                 d <= ultimo || pagina.Days.size() % 7 != 0; d = d.addDays(1))
                pagina.Days << d;
            paginas.append(pagina);
        }
        break;
    default: {
        // An empty mask would leave no days at all, so the full week is printed instead.
        const bool laboral = viewType == WorkWeekView && workWeekMask != 0;
        // Starts at the beginning of the week that holds the first date, so days before it may be
        // printed: Wednesday 15 to Monday 20 May 2024 gives the weeks of the 13th and the 20th.
        for (QDate semana = layout::startOfWeek(from, firstDayOfWeek); semana <= to;
             semana = semana.addDays(7)) {
            PrintPage pagina;
            for (int i = 0; i < 7; ++i) {
                const QDate d = semana.addDays(i);
                if (!laboral || (workWeekMask & layout::weekdayBit(d)))
                    pagina.Days << d;
            }
            if (!pagina.Days.isEmpty())
                paginas.append(pagina);
        }
        break;
    }
    }
    return paginas;
}

QString pageTitle(int viewType, const PrintPage &page)
{
    const QLocale local;
    if (page.Days.isEmpty())
        return QString();
    if (viewType == MonthView)
        return local.toString(page.Month, QStringLiteral("MMMM 'de' yyyy"));
    // Goes by the number of days and not by the view, so a work week with a single working day
    // also gets the long title of one day.
    if (page.Days.size() == 1)
        return local.toString(page.Days.first(), QStringLiteral("dddd d 'de' MMMM 'de' yyyy"));
    // The year appears only with the last day, as in "13 de mayo al 19 de mayo de 2024" under a
    // Spanish locale.
    return local.toString(page.Days.first(), QStringLiteral("d 'de' MMMM"))
        + QStringLiteral(" al ")
        + local.toString(page.Days.last(), QStringLiteral("d 'de' MMMM 'de' yyyy"));
}

// Returns the number of pages painted, or 0 when there are none or the painter fails to begin or
// end.
int printPages(QPagedPaintDevice &device, const PrintJob &job)
{
    if (job.Pages.isEmpty())
        return 0;
    QPainter p;
    if (!p.begin(&device))
        return 0;
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    Hoja h;
    h.area = QRect(0, 0, device.width(), device.height());
    // Sets the scale before anything is painted, as every band, margin and line width goes through
    // it.
    h.pt = device.logicalDpiY() / 72.0;
    const int total = int(job.Pages.size());
    for (int i = 0; i < total; ++i) {
        // The painter's begin already opens the first page; asking for one here as well would
        // leave a blank sheet in front.
        if (i > 0)
            device.newPage();
        const PrintPage &pagina = job.Pages.at(i);
        const int arriba = pintaBanda(p, h, job.Options.PageHeader, i + 1, total, true);
        const int abajo = pintaBanda(p, h, job.Options.PageFooter, i + 1, total, false);
        QRect cuerpo = h.area.adjusted(0, arriba, 0, -abajo);
        p.setFont(fuente(13, true));
        p.setPen(Qt::black);
        const int titulo = p.fontMetrics().lineSpacing() + h.px(6);
        p.drawText(QRect(cuerpo.left(), cuerpo.top(), cuerpo.width(), titulo),
            Qt::AlignLeft | Qt::AlignTop, pageTitle(job.ViewType, pagina));
        // Moves only the top edge, so the body loses the title's height and keeps its foot above
        // the footer band.
        cuerpo.setTop(cuerpo.top() + titulo);
        if (job.ViewType == MonthView)
            pintaMes(p, h, cuerpo, job, pagina);
        else
            pintaGrillaHoraria(p, h, cuerpo, job, pagina);
    }
    // The device may still fail when the job is closed, so the count is given only if the end
    // succeeds.
    return p.end() ? total : 0;
}

} // namespace tarvisol::calendar::printing
