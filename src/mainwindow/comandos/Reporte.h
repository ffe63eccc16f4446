#pragma once

#include "platform/reports/ClsReportes.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace tarvisol::mainwindow {

// The arguments of the main window's report operation.
struct ArgumentosReporte
{
    QString NombreRep; // a name in the report folder, or a path when it holds a separator
    QStringList Orden; // sort fields
    QString Formula; // selection formula of the main report
    QString gConnString; // connection text; blank for the report's own
    // Formulas 0 to 4; one left out is not touched.
    std::array<std::optional<QString>, 5> TituloParametro;
    QString SR1, SR2, SR3; // sub-reports that get the connection
    QString SR4; // a sub-report, optionally "name|selection formula"
};

// Builds the report request: the report file (the folder, the name and
// ".rpt" unless the name is a path), the connection and its parts, the
// formulas, the sort fields and the sub-reports. `carpeta` must not be blank.
PeticionReporte ArmaPeticionReporte(const ArgumentosReporte &a, const QString &carpeta);

// The main window's report operation: builds the request from the report
// runner's folder and runs it, telling the user when the folder is not set or
// the run fails (Retry runs it again).
void Reporte(const ArgumentosReporte &a);

} // namespace tarvisol::mainwindow
