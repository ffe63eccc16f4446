// The control's options, time zones and printing.
#include "platform/calendar/CalendarControl.h"

#include "platform/calendar/CalendarDayView.h"
#include "platform/calendar/CalendarMonthView.h"
#include "platform/calendar/CalendarPageSetup.h"
#include "platform/impresion/ImpresionEntera.h"

#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace tarvisol::calendar {

void CalendarControl::SetOptions(const CalendarControlOptions &options)
{
    m_controlOptions = options;
    m_dayView->refresh();
    updateNavigation();
    Redraw();
}

// The set holds what is switched off, so an empty set means that every view scrolls both ways. The
// key packs both arguments into one number: view type 3 gives 6 for vertical and 7 for horizontal,
// so no two pairs share a key. EnableScroll must build it the same way.
bool CalendarControl::ScrollEnabled(int viewType, Qt::Orientation orientation) const
{
    return !m_scrollOff.contains(viewType * 2 + (orientation == Qt::Horizontal ? 1 : 0));
}

void CalendarControl::EnableScroll(int viewType, Qt::Orientation orientation, bool on)
{
    const int clave = viewType * 2 + (orientation == Qt::Horizontal ? 1 : 0);
    if (on)
        m_scrollOff.remove(clave);
    else
        m_scrollOff.insert(clave);
    m_dayView->refresh();
    updateNavigation();
}

const CalendarTimeZone &CalendarControl::CurrentTimeZone() const
{
    // Filled on first use, which is why the member is mutable. The year comes from Now(), so a day
    // fixed with SetToday counts here; setting a zone that is not valid brings the system's back
    // on the next call.
    if (!m_currentZone.isValid())
        m_currentZone = CalendarTimeZone::system(Now().date().year());
    return m_currentZone;
}

void CalendarControl::SetCurrentTimeZone(const CalendarTimeZone &zone)
{
    m_currentZone = zone;
    Redraw();
}

QList<CalendarTimeZone> &CalendarControl::TimeZones()
{
    // The caller gets the list itself and may change it; a list left empty is filled again on the
    // next call.
    if (m_timeZones.isEmpty())
        m_timeZones = availableTimeZones(Now().date().year());
    return m_timeZones;
}

void CalendarControl::SetAdditionalTimeZone(const CalendarTimeZone &zone)
{
    // The zone is kept in the view options, so PrintTo passes it on with them.
    m_options.AdditionalTimeZone = zone;
    m_dayView->refresh();
    Redraw();
}

QPrinter &CalendarControl::printer()
{
    // Made on first use and then kept, so the page set-up, the print dialog and the preview all
    // work on the same printer settings.
    if (!m_printer) {
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        m_printer->setPageOrientation(QPageLayout::Landscape);
        m_printer->setDocName(QStringLiteral("Agenda"));
    }
    return *m_printer;
}

QPair<QDate, QDate> CalendarControl::PrintRange() const
{
    // Both dates must be valid for the set range to count; given in reverse order, they are
    // swapped.
    if (m_printOptions.DateFrom.isValid() && m_printOptions.DateTo.isValid())
        return { qMin(m_printOptions.DateFrom, m_printOptions.DateTo),
            qMax(m_printOptions.DateFrom, m_printOptions.DateTo) };
    if (m_viewType == MonthView) {
        // The first of next month less one day gives the month's length: an anchor of 15 February
        // 2024 gives 1 to 29 February.
        const QDate primero(m_anchor.year(), m_anchor.month(), 1);
        return { primero, primero.addMonths(1).addDays(-1) };
    }
    if (m_days.isEmpty())
        return { m_anchor, m_anchor };
    return { m_days.first(), m_days.last() };
}

int CalendarControl::PrintTo(QPagedPaintDevice &device)
{
    const auto [desde, hasta] = PrintRange();
    printing::PrintJob job;
    job.ViewType = m_viewType;
    job.Pages = printing::pagesFor(
        m_viewType, desde, hasta, m_options.qtFirstDayOfWeek(), m_options.WorkWeekMask);
    // Must come before the read below, which takes the first and last page.
    if (job.Pages.isEmpty())
        return 0;
    // The events are read for the days the pages hold, not for desde to hasta, as the page layout
    // also depends on the week settings.
    job.Events = ReadEvents(job.Pages.first().Days.first(), job.Pages.last().Days.last());
    job.Labels = m_labels;
    job.ViewOptions = m_options;
    job.Options = m_printOptions;
    job.TimeMarkFlags = m_controlOptions.DayViewCurrentTimeMarkFlags;
    job.Now = Now();
    return printing::printPages(device, job);
}

void CalendarControl::PageSetup(const CalendarDateTexts &fechas)
{
    const auto [desde, hasta] = PrintRange();
    CalendarPageSetup d(&printer(), desde, hasta, this, fechas);
    if (d.exec() == QDialog::Accepted) {
        // From here on PrintRange returns these dates, whatever days are on show.
        m_printOptions.DateFrom = d.Desde();
        m_printOptions.DateTo = d.Hasta();
    }
}

bool CalendarControl::PrintCalendar(int)
{
    QPrintDialog d(&printer(), this);
    d.setWindowTitle(QStringLiteral("Imprimir"));
    // Cancelling returns false too, but without PrintFailed.
    if (d.exec() != QDialog::Accepted)
        return false;
    QString motivo;
    if (impresion::ImprimeEntero(
            printer(), [this](QPrinter &p) { return PrintTo(p); }, &motivo)
        > 0)
        return true;
    emit PrintFailed(motivo);
    return false;
}

void CalendarControl::PrintPreview(bool modal, int left, int top, int width, int height)
{
    auto *d = new QPrintPreviewDialog(&printer(), this);
    d->setAttribute(Qt::WA_DeleteOnClose);
    d->setWindowTitle(m_previewOptions.Title);
    d->setGeometry(left, top, width, height);
    // The same request draws the preview's pages and prints them from its
    // print button.
    connect(d, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter *destino) {
        // Only real output goes through ImprimeEntero; preview pages are drawn directly and their
        // count is ignored.
        if (impresion::EsVistaPrevia(*destino)) {
            PrintTo(*destino);
            return;
        }
        QString motivo;
        if (impresion::ImprimeEntero(
                *destino, [this](QPrinter &p) { return PrintTo(p); }, &motivo)
            == 0)
            emit PrintFailed(motivo);
    });
    if (modal)
        d->exec();
    else
        d->show();
}

} // namespace tarvisol::calendar
