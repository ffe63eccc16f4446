#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

class QTableWidget;

// Export of the program's lists and grids to a spreadsheet file (.xlsx),
// opened with the spreadsheet program of the desktop. Any list can go out:
// fill a Grilla (column titles, widths, rows of cell texts) and write it with
// EscribeLibro, or hand a QTableWidget to ExportarGrilla.
namespace ModExportarExcel {

// A list as it is exported: the column captions, their widths in twips (a
// column of 50 or less stays out) and the cell texts row by row (without the
// caption row); a row shorter than the captions has empty cells at its end.
struct Grilla
{
    QStringList titulos;
    QList<int> anchos;
    QList<QStringList> filas;
    double tamanioLetra = 8; // points, of the data cells
};

// The grid's captions, widths and texts; hidden columns have width 0.
Grilla DeTabla(const QTableWidget *tabla);

// Writes the workbook: one sheet, in 8 points; the titles (red, 16 points,
// bold; the first with the server's date and time at the last column) when
// not empty; the caption row (grey, bordered, blue letters); then one row
// per grid row. Only columns wider than 50 twips go out, side by side, each
// as wide as on screen. A cell is its text trimmed; texts that read as
// numbers (amounts with thousands groups and a decimal comma included) or
// dates go in as such, so that they can be summed and sorted. False, with the reason in `error`, when
// the file cannot be written.
bool EscribeLibro(const QString &ruta, const Grilla &grilla, const QString &titulo1,
    const QString &titulo2, const QDateTime &fechaServidor, QString *error = nullptr);

// Writes the grid to a new workbook in the temporary folder, named after
// `prefijo` and the time ("PL93005.xlsx", "PL93005_1.xlsx" when that one
// exists). Returns its path, or "" after telling the user why it could not
// be written.
QString EscribeLibroTemporal(const QString &prefijo, const Grilla &grilla,
    const QString &titulo1 = QString(), const QString &titulo2 = QString());

// Opens an exported file with the desktop's program for its type. When the
// desktop has none, or it cannot be started, the user is told where the
// file was written. False then.
bool AbreArchivoExportado(const QString &ruta);

// Exports the grid to a new workbook in the temporary folder and opens it
// (opening it is the preview: `vistaPrevia` is kept for the callers). Unless
// `forzarExcel`, a configuration "USAEXCEL" set and not "SI" first asks
// whether the office suite is wanted: OK opens the workbook in its
// spreadsheet (LibreOffice Calc, when installed), Cancel with the desktop's
// spreadsheet program. Returns the file's path ("" when it could not be
// written, after telling the user).
QString ExportarGrilla(const QTableWidget *grilla, bool vistaPrevia, const QString &titulo1,
    const QString &titulo2, bool forzarExcel);

} // namespace ModExportarExcel
