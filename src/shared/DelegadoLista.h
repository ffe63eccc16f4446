#pragma once

// The item delegate of the long lists: it paints what the style paints, but
// lays out each cell's text once. The style measures the text to place it,
// lays it out again to see whether it must be cut with an ellipsis and a
// third time to draw it; this delegate measures it in the layout it draws.
// Only under the style whose drawing it follows (Fusion, the program's);
// under any other it leaves the whole cell to the style.

#include <QStyledItemDelegate>

namespace tarvisol {

class DelegadoLista : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override;
};

} // namespace tarvisol
