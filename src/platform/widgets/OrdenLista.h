#pragma once

#include <QSortFilterProxyModel>
#include <QTreeWidgetItem>
#include <QVariant>

namespace tarvisol {

// The role in which a list's cell keeps the value it sorts by when its text
// does not order as that value does: a number (shown "1.234,50", or "9"
// beside "10") or a date (shown in the workstation's short date, day
// first). A text there sorts character by character, as a column of codes
// or of dates that the user sorts as written does. A cell without one sorts
// by its text in the program's order.
inline constexpr int RolValorOrden = Qt::UserRole + 0x200;

// Whether a cell's value (RolValorOrden) is a number: one that sorts, and
// goes into a workbook, by value.
bool EsValorNumerico(const QVariant &valor);

// How two cells of one column sort, -1, 0 or 1: by their values when both
// have one of one kind (numbers by value, dates and times by date, texts
// character by character), a cell
// without a value before one with it when the other has a value; otherwise
// by their texts in the program's order of text (case ignored, the Spanish
// rules, the same on every desktop). Null values count as none.
int ComparaCeldas(
    const QVariant &valorA, const QString &textoA, const QVariant &valorB, const QString &textoB);

// A row of a list the user sorts by clicking a header: each column by
// ComparaCeldas on its cells' RolValorOrden and texts. Rows that compare
// equal keep their order (the list's sort is a stable one).
class ItemOrdenTexto : public QTreeWidgetItem
{
public:
    using QTreeWidgetItem::QTreeWidgetItem;

    bool operator<(const QTreeWidgetItem &otro) const override;
};

// The same for a model shown through a sorting proxy: its cells' display
// texts and RolValorOrden.
// Its filter, when set with FiltraTexto, keeps the rows one of whose cells
// holds the text without regard to case as the database finds it (""
// keeps them all).
class ProxyOrdenTexto : public QSortFilterProxyModel
{
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    void FiltraTexto(const QString &texto);

protected:
    bool lessThan(const QModelIndex &izquierda, const QModelIndex &derecha) const override;
    bool filterAcceptsRow(int fila, const QModelIndex &padre) const override;

private:
    QString m_filtro; // in lower case
};

} // namespace tarvisol
