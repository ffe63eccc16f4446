#pragma once

#include "printing/reportes/MotorReportes.h"

#include <QString>

// The file formats of the report runner's file destination: PDF, an HTML
// page, RTF, a spreadsheet (.xlsx) and the report saved with its data
// ("RPT"), from which the others can be made later without the database.
namespace tarvisol::reportes {

// The usual extension of an export format code ("pdf" for an unknown one).
QString ExtensionDeFormato(int formato);

// Writes the pages in the format of the export code (ClsReportes::Formato*;
// an unknown code writes PDF). False with `error` when the file cannot be
// written.
bool EscribePaginas(const PaginasReporte &paginas, int formato, const QString &archivo,
    QString *error);

// Reads a report saved with its data; false with `error` when the file is
// not one.
bool LeeReporteConDatos(const QString &archivo, PaginasReporte &paginas, QString *error);

} // namespace tarvisol::reportes
