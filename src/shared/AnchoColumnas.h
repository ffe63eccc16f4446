#pragma once

// Fitting a list's columns to their texts without laying out the text of
// every row: the widths are estimated from the advances of the characters
// (a look-up per character and font) and only the rows that can be the
// widest are measured as the view measures them.

#include <QList>

class QFont;
class QTreeWidget;
class QTreeWidgetItem;

namespace tarvisol {

// The items of `items` that can be the widest in any of `columnas`. Items
// whose cells differ in font, icon or check box are weighed apart; within
// each kind the texts estimated within a few pixels of the widest, at most
// `porClase` distinct texts of the widest, and every text of more than one
// line. `fuente` is the view's font (for the cells without a font of their
// own). The result keeps the order of `items`.
QList<QTreeWidgetItem *> FilasMasAnchas(const QList<QTreeWidgetItem *> &items,
    const QList<int> &columnas, const QFont &fuente, int porClase = 8);

// Adds `items` to `lista` (empty, with updates off) after fitting each of
// `columnas` to the widest of them, as resizeColumnToContents would over all
// of them: the view measures only the rows FilasMasAnchas gives, shown alone
// for the moment. A column never gets narrower than it is.
void AgregaAjustandoColumnas(
    QTreeWidget *lista, const QList<QTreeWidgetItem *> &items, const QList<int> &columnas);

} // namespace tarvisol
