#pragma once

#include <QString>

#include <functional>

class QPrinter;

namespace tarvisol::impresion {

// Whether the pages painted on `impresora` go to a file (the print dialog's
// printing to a file), and not to a printer or a preview.
bool ImprimeAArchivo(const QPrinter &impresora);
// Whether `impresora` draws a preview's pages: the preview window asks for
// them as it asks for those its print button prints.
bool EsVistaPrevia(const QPrinter &impresora);

// Prints with `pinta` (which paints the pages and returns how many, 0 when
// the printer could not start) on `impresora` as the print dialog left it.
// A printer set to write a file writes it whole or not at all: the pages go
// to a new file beside it, which takes its place only when the painting
// ended and the file ends as a PDF ends; a full disk, a folder that takes
// no file, a file the user may not write or a print killed half-way leave
// the file that was there as it was. The printer keeps the file's name.
// The number of pages printed; 0 when the print was not made, with the
// reason in Spanish in `motivo`.
int ImprimeEntero(
    QPrinter &impresora, const std::function<int(QPrinter &)> &pinta, QString *motivo = nullptr);

} // namespace tarvisol::impresion
