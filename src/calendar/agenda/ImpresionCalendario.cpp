#include "calendar/agenda/ImpresionCalendario.h"

#include "platform/calendar/CalendarControl.h"
#include "platform/widgets/Avisos.h"
#include "session/Ayudantes.h"
#include "session/FormatoRegional.h"

#include <QScopeGuard>

namespace tarvisol::agenda {

namespace {

// A print that was not made is told while the command runs (the preview's
// print button prints inside the modal preview).
auto avisaFallas(calendar::CalendarControl *control)
{
    const QMetaObject::Connection c = QObject::connect(
        control, &calendar::CalendarControl::PrintFailed, control, [](const QString &motivo) {
            MsgBox(motivo, vb::vbCritical, QStringLiteral("Aviso al Operador"));
        });
    return qScopeGuard([c] { QObject::disconnect(c); });
}

} // namespace

void PreparaImpresion(
    calendar::CalendarPrintOptions &opciones, const QString &agenda, const QDateTime &ahora)
{
    opciones.PageHeader.Text1 = QStringLiteral("Tarvisol");
    opciones.PageHeader.Text2 = agenda;
    opciones.PageHeader.Text3 = QStringLiteral("Página &P de &N");
    opciones.PageFooter.Text1
        = QStringLiteral("Fecha: ") + ModGlobal::TextoFechaCortaRegional(ahora.date());
    opciones.PageFooter.Text2.clear();
    opciones.PageFooter.Text3
        = QStringLiteral("Hora: ") + ModGlobal::TextoHoraRegional(ahora.time());
}

calendar::CalendarDateTexts FechasDeCajas()
{
    return { [](const QDate &d) { return ModGlobal::TextoFechaCaja(d); },
        [](const QString &t) { return ModGlobal::LeeFechaTexto(t).date(); } };
}

void mnuPageSetup_Click(calendar::CalendarControl *control)
{
    if (control)
        control->PageSetup(FechasDeCajas());
}

void mnuPrintCalendar_Click(
    calendar::CalendarControl *control, const QString &agenda, const QDateTime &ahora)
{
    if (!control)
        return;
    PreparaImpresion(control->PrintOptions(), agenda, ahora);
    const auto aviso = avisaFallas(control);
    control->PrintCalendar(0);
}

void mnuPrintPreview_Click(
    calendar::CalendarControl *control, const QString &agenda, const QDateTime &ahora)
{
    if (!control)
        return;
    // The preview shows the page as it would print now, header and footer
    // included, not what the last print left.
    PreparaImpresion(control->PrintOptions(), agenda, ahora);
    control->PreviewOptions().Title = TituloVistaPrevia;
    const auto aviso = avisaFallas(control);
    control->PrintPreview(true, 200, 200, 800, 600);
}

} // namespace tarvisol::agenda
