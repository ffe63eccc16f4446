#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

class QTableWidget;

// Export of the program's grids to a spreadsheet file (.xlsx), opened with
// the program the desktop associates with it.
namespace ModExportarExcel {

// A grid as it is exported: the column captions, their widths in twips and
// the cell texts row by row (without the caption row).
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
// as wide as on screen. A cell is its text trimmed; a text that reads as a
// positive amount with a decimal comma gets a point; texts that read as
// numbers or dates go in as such. False, with the reason in `error`, when
// the file cannot be written.
bool EscribeLibro(const QString &ruta, const Grilla &grilla, const QString &titulo1,
    const QString &titulo2, const QDateTime &fechaServidor, QString *error = nullptr);

// Exports the grid to a new workbook in the temporary folder and opens it.
// `vistaPrevia` and `forzarExcel` are kept for the callers: the desktop's
// spreadsheet program shows the file, whatever the office suite. Returns the
// file's path ("" when it could not be written, after telling the user).
QString ExportarGrilla(const QTableWidget *grilla, bool vistaPrevia, const QString &titulo1,
    const QString &titulo2, bool forzarExcel);

} // namespace ModExportarExcel
