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

// Reads and fills the request's report; false with `error` when the file is
// not a definition, a formula cannot be read or a query fails.
bool Llena(const PeticionReporte &peticion, ReporteLleno &reporte, QString *error);

// Paints the report on `impresora` (already set up), page header and footer
// on every page; the number of pages painted.
int Pinta(QPrinter &impresora, const ReporteLleno &reporte);

// Runs a request to its destination.
ResultadoReporte Ejecuta(const PeticionReporte &peticion);

// Makes Ejecuta the report runner's engine.
void InstalaMotorReportes();

} // namespace tarvisol::reportes
