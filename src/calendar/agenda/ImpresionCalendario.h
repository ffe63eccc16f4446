#pragma once

#include <QDateTime>
#include <QString>

namespace tarvisol::calendar {
class CalendarControl;
struct CalendarDateTexts;
struct CalendarPrintOptions;
} // namespace tarvisol::calendar

namespace tarvisol::agenda {

// The title of the print preview window.
inline const QString TituloVistaPrevia = QStringLiteral("Vista previa de la agenda");

// The header and footer of a print-out: the program and the agenda's title,
// the page's number among all pages; the date and time it was printed at
// (`ahora`, in the regional short date and time forms).
void PreparaImpresion(
    calendar::CalendarPrintOptions &opciones, const QString &agenda, const QDateTime &ahora);

// The page set-up's date boxes as every date box of the program: the
// workstation's short date with the four-digit year (TextoFechaCaja), read
// back in its order (LeeFechaTexto).
calendar::CalendarDateTexts FechasDeCajas();

// The calendar menu's printing commands over the main window's calendar.
// Page set-up shows the control's page set-up (FechasDeCajas); printing sets the header and
// footer and prints through the print dialog; the preview sets the same
// header and footer and its title, and opens modally at 200, 200, 800 by 600.
// A print either makes that was not made is told in a box.
void mnuPageSetup_Click(calendar::CalendarControl *control);
void mnuPrintCalendar_Click(
    calendar::CalendarControl *control, const QString &agenda, const QDateTime &ahora);
void mnuPrintPreview_Click(
    calendar::CalendarControl *control, const QString &agenda, const QDateTime &ahora);

} // namespace tarvisol::agenda
