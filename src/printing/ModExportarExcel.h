#pragma once

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

class QTableWidget;

// Export of the program's lists and grids to a spreadsheet file (.xlsx),
// opened with the spreadsheet program of the desktop. Any list can go out:
// fill a Grilla (column titles, widths, rows of cell texts with the numbers
// and dates the cells hold) and write it with EscribeLibro, or hand a
// QTableWidget to ExportarGrilla.
namespace ModExportarExcel {

// A list as it is exported: the column captions, their widths in twips (a
// column of 50 or less stays out) and the cell texts row by row (without the
// caption row); a row shorter than the captions has empty cells at its end.
// A cell's own look, as the grid shows it.
struct EstiloCelda
{
    QColor fondo; // invalid: white
    double puntos = 0; // 0: the grid's size
    bool negrita = false;
};

struct Grilla
{
    QStringList titulos;
    QList<int> anchos;
    QList<QStringList> filas;
    // The grid's own look goes along: each data cell in Tahoma with its fill,
    // bold and size (its own, or the grid's). Off, the data cells are in the
    // sheet's 8 points, as every other cell.
    bool aspectoDeCeldas = false;
    double tamanioLetra = 8; // points of the grid's cells, with aspectoDeCeldas
    // By row and grid column, when the cells' look goes along (grids).
    QList<QList<EstiloCelda>> estilos;
    // Sheet columns (from 1, as they come out) whose cells stay texts even
    // when they read as numbers or dates.
    QList<int> columnasTexto;
    bool apaisado = false; // the sheet prints on landscape pages
    bool vistaPrevia = false; // the sheet opens in its page layout view
    int filasEnBlanco = 0; // empty sheet rows between the caption row and the data
    // The last column out keeps the sheet's default width (the grid exports,
    // whose width list ends one short).
    bool ultimaSinAncho = false;
    // The progress window counts rows ("3 de 10") instead of showing the
    // text of each cell written.
    bool avancePorFila = false;
    // A date goes in alone, its time of day left out (the formatted grid
    // export); otherwise a date with a time keeps it.
    bool fechasSinHora = false;
    // What each cell holds where it is no text, by row and grid column: the
    // moment of a date cell, the number of a number cell (a list's cell
    // keeps it as its value, RolValorOrden). The cell goes in as that date
    // or number; a cell with neither (an invalid moment, NaN, or missing)
    // goes in as its text, whatever the text looks like: a code "0001" or
    // an identity number "20.123.456" is never read as a number.
    QList<QList<QDateTime>> fechas;
    QList<QList<double>> numeros;
};

// The number a list cell keeps as its value (RolValorOrden), for
// Grilla::numeros; NaN where it keeps none or another kind of value.
double NumeroDeValor(const QVariant &valor);
// The moment a list cell keeps as its value (a QDate or QDateTime in
// RolValorOrden), for Grilla::fechas; invalid for any other value.
QDateTime FechaDeValor(const QVariant &valor);

// The grid's captions, widths, texts, the numbers and dates its cells keep
// (RolValorOrden) and the cells' look; hidden columns have width 0.
Grilla DeTabla(const QTableWidget *tabla);

// Writes the workbook: one sheet, every cell in 8 points; the titles (red, 16 points,
// bold; the first with the server's date and time at the last column) when
// not empty; the caption row (grey, bordered, blue letters); then one row
// per grid row. Only columns wider than 50 twips go out, side by side, each
// as wide as on screen (the last one at the default width with
// ultimaSinAncho). A cell goes in as what it holds: its date (fechas) or
// its number (numeros), so that they can be summed and sorted, or else its
// text trimmed, never read back as a number or a date, on every desktop.
// False, with the reason in `error`, when the file cannot be written.
//
// `avance`, when given, is called before each data cell is written, with
// the row (from 0, of `grilla.filas`), the grid column and the cell's text.
bool EscribeLibro(const QString &ruta, const Grilla &grilla, const QString &titulo1,
    const QString &titulo2, const QDateTime &fechaServidor, QString *error = nullptr,
    const std::function<void(int fila, int columna, const QString &texto)> &avance = {});

// Writes the grid to a new workbook in the temporary folder, named after
// `prefijo` and the time ("PL93005.xlsx", "PL93005_1.xlsx" when that one
// exists), under the progress window "Exportando a Excel". Returns its path,
// or "" after telling the user why it could not be written.
QString EscribeLibroTemporal(const QString &prefijo, const Grilla &grilla,
    const QString &titulo1 = QString(), const QString &titulo2 = QString());

// Opens an exported file with the desktop's program for its type. When the
// desktop has none, or it cannot be started, the user is told where the
// file was written. False then.
bool AbreArchivoExportado(const QString &ruta);

// Exports the grid to a new workbook in the temporary folder and opens it,
// in its page layout view with `vistaPrevia`. Unless
// `forzarExcel`, a configuration "USAEXCEL" set and not "SI" first asks
// whether the office suite is wanted: OK writes the grid's HTML table page
// instead ("PL" and the time without leading zeros, ".ods", in the private
// temporary folder) and opens it in the suite's spreadsheet (LibreOffice
// Calc, when installed; else the desktop's program), Cancel goes on to the
// workbook. Returns the file's path ("" when it could not be written, after
// telling the user).
QString ExportarGrilla(const QTableWidget *grilla, bool vistaPrevia, const QString &titulo1,
    const QString &titulo2, bool forzarExcel);

// As ExportarGrilla to the spreadsheet, with the sheet columns `colTexto1`
// to `colTexto3` (from 1; 0 or less: none) kept as texts, and a date cell
// written as its date alone.
QString ExportarGrillaConFormato(const QTableWidget *grilla, bool vistaPrevia,
    const QString &titulo1, const QString &titulo2, int colTexto1, int colTexto2, int colTexto3);

// The HTML table page of a grid (lines, each ended by CR LF when written):
// the company's name and the title (or "Detalle Remitos") in capitals over
// one table of the shown columns (those of 50 twips or less, hidden ones,
// stay out, as in the workbook). Rows whose first cell has the background `resaltado` are
// yellow, and so is their last cell when it has it too. Every text is
// escaped, and characters outside ASCII go as references.
QStringList PaginaGrilla(const Grilla &grilla, const QString &titulo, const QString &empresa,
    const QString &carpetaPrograma, const QColor &resaltado);

// Writes the page of `grilla` to `archivo`, with the configured company name
// ("NOMBRE") and the tool tips' background as the highlight. False, with the
// reason in `error`, when it cannot be written.
bool GeneraHTML(const QString &archivo, const Grilla &grilla, const QString &titulo,
    QString *error = nullptr);

} // namespace ModExportarExcel
