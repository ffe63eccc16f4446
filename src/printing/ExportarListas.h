#pragma once

#include "printing/ModExportarExcel.h"

#include <QList>
#include <QString>
#include <QStringList>

class QTreeWidget;

// Export of the work lists (work orders, work requests) as they show: an
// HTML page of the shown columns by index, or a spreadsheet of the visible
// columns by display position.
namespace ModExportarExcel {

// A list as the HTML page takes it: captions and cell texts of every column
// by index, hidden ones (width 0) too.
struct ListaHtml
{
    QStringList titulos;
    QList<QStringList> filas;
};
ListaHtml DeLista(const QTreeWidget *lista);

// The grid of a list for the spreadsheet: columns in display order, rows in
// list order, with the numbers and dates the cells keep (RolValorOrden); a
// cell that keeps neither goes out as its text. With `soloTildados` only
// the ticked items.
Grilla DeListaParaLibro(const QTreeWidget *lista, bool soloTildados);

// Non-breaking spaces: "&nbsp" for 1, else n times "&nbsp;" ("" for n <= 0).
QString EspaciosHtml(int n);

// The page's lines (each ended by CR LF when written): a whole HTML page with
// its character set and title, well formed as XML too. Captions and cells
// are trimmed; an empty cell is a non-breaking space. Every text from the
// list or the title is escaped, and characters outside ASCII go as character
// references, so the page reads the same in any code page.
QStringList PaginaHtml(const ListaHtml &lista, const QString &titulo);

// Writes the page to `ruta`, replacing any file of that name. False, with the
// reason in `error`, when it cannot be written.
bool EscribeHtml(const QString &ruta, const ListaHtml &lista, const QString &titulo,
    QString *error = nullptr);

// The titles of the two pages from the caption of the chosen option.
QString TituloOrdenes(const QString &opcion);
QString TituloSolicitudes(const QString &opcion);

// The file name the save dialog gave, with `extension` appended unless it
// already ends in ".htm" or ".xls" (any letter case).
QString NombreConExtension(const QString &nombre, const QString &extension);

// Writes the list's visible columns (wider than 50 twips) to a new workbook
// in the temporary folder, captions on row 1 and the items from row 3, and
// opens it; with `soloTildados` only the ticked items. Returns the file's
// path ("" when it could not be written, after telling the user). With
// `vistaPrevia` the sheet is laid out to print on landscape pages, one page
// wide, and opens in its page layout view.
QString ExportarListView(const QTreeWidget *lista, bool vistaPrevia, bool soloTildados);

} // namespace ModExportarExcel
