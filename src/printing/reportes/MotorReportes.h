#pragma once

#include "platform/reports/ClsReportes.h"
#include "printing/reportes/DefinicionReporte.h"

class QPrinter;

// The rendering engine of the report runner: reads the report definition
// named by a request, fills it from the main database session and prints it
// through Qt's printing (screen preview, printer or PDF file).
namespace tarvisol::reportes {

// A filled report, ready to be painted.
struct ReporteLleno
{
    DefinicionReporte definicion;
    QString cuerpo; // HTML of the body
    RegistroDe primero; // the first main record, for the page header and footer
    QMap<QString, QString> formulas;
};

// A filled report as its pages show it: the page header and footer with the
// record's values put in ({pagina} and {paginas} left for each page) and the
// body. What a report saved with its data holds.
struct PaginasReporte
{
    QString titulo;
    bool apaisado = false;
    double margenMm = 12;
    QString encabezado;
    QString pie;
    QString cuerpo;
};
PaginasReporte Paginas(const ReporteLleno &reporte);

// Reads and fills the request's report; false with `error` when the file is
// not a definition, a formula cannot be read or a query fails.
bool Llena(const PeticionReporte &peticion, ReporteLleno &reporte, QString *error);

// Paints the report on `impresora` (already set up), page header and footer
// on every page; the number of pages painted, 0 when the printer could not
// start or end the document.
int Pinta(QPrinter &impresora, const ReporteLleno &reporte);
int Pinta(QPrinter &impresora, const PaginasReporte &paginas);
// Sets a printer's page as the report asks (A4, orientation, margins, name).
void PreparaImpresora(QPrinter &impresora, const PaginasReporte &paginas);

// Shows the pages in the print preview window, modal, from whose print
// button they print; one printed to a file is written whole or not at all,
// and a print that was not made is told in a box.
void VistaPrevia(const PaginasReporte &paginas);

// Runs a request to its destination.
ResultadoReporte Ejecuta(const PeticionReporte &peticion);

// Makes Ejecuta the report runner's engine.
void InstalaMotorReportes();

} // namespace tarvisol::reportes
