/*
 * Orders list cells by the value stored under RolValorOrden when both cells hold the same kind,
 * and otherwise by their shown text. Tree items and the sorting proxy both hand their cells to
 * ComparaCeldas, so the two kinds of list sort alike. The proxy also filters rows by a text sought
 * in their columns.
 */
#include "platform/widgets/OrdenLista.h"

#include "platform/database/OrdenTexto.h"

#include <QDateTime>
#include <QTreeWidget>

namespace tarvisol {

namespace {

enum class Clase { Ninguna, Numero, Fecha, Texto };

// Null values and types not listed, such as booleans, count as Ninguna and have no value to sort
// by.
Clase claseDe(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return Clase::Ninguna;
    if (EsValorNumerico(v))
        return Clase::Numero;
    switch (v.typeId()) {
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        return Clase::Fecha;
    case QMetaType::QString:
        return Clase::Texto;
    default:
        return Clase::Ninguna;
    }
}

template <typename T> int compara(const T &a, const T &b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// A plain date counts as its midnight, so it sorts before 10:30 of the same day.
QDateTime fechaDe(const QVariant &v)
{
    return v.typeId() == QMetaType::QDate ? v.toDate().startOfDay() : v.toDateTime();
}

} // namespace

bool EsValorNumerico(const QVariant &valor)
{
    if (!valor.isValid() || valor.isNull())
        return false;
    switch (valor.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

int ComparaCeldas(
    const QVariant &valorA, const QString &textoA, const QVariant &valorB, const QString &textoB)
{
    const Clase a = claseDe(valorA);
    const Clase b = claseDe(valorB);
    if (a != Clase::Ninguna && a == b) {
        // Whole numbers compare as such: a double loses the last digits of
        // a long code.
        if (a == Clase::Numero) {
            // As doubles, 9007199254740992 and 9007199254740993 would compare equal.
            const bool enteros = valorA.typeId() != QMetaType::Double
                && valorA.typeId() != QMetaType::Float && valorB.typeId() != QMetaType::Double
                && valorB.typeId() != QMetaType::Float;
            if (enteros)
                return compara(valorA.toLongLong(), valorB.toLongLong());
            return compara(valorA.toDouble(), valorB.toDouble());
        }
        if (a == Clase::Texto)
            return compara(valorA.toString().compare(valorB.toString()), 0);
        return compara(fechaDe(valorA), fechaDe(valorB));
    }
    // A cell without a sortable value goes before one that has it; two such cells, or a number
    // against a date, fall through to the shown text.
    if (a != b && (a == Clase::Ninguna || b == Clase::Ninguna))
        return a == Clase::Ninguna ? -1 : 1;
    return db::ComparaOrdenTexto(textoA, textoB);
}

bool ItemOrdenTexto::operator<(const QTreeWidgetItem &otro) const
{
    // An item outside a tree has no sort column, so column 0 is used.
    const int c = treeWidget() ? treeWidget()->sortColumn() : 0;
    return ComparaCeldas(data(c, RolValorOrden), text(c), otro.data(c, RolValorOrden), otro.text(c))
        < 0;
}

bool ProxyOrdenTexto::lessThan(const QModelIndex &izquierda, const QModelIndex &derecha) const
{
    return ComparaCeldas(izquierda.data(RolValorOrden), izquierda.data(Qt::DisplayRole).toString(),
               derecha.data(RolValorOrden), derecha.data(Qt::DisplayRole).toString())
        < 0;
}

void ProxyOrdenTexto::FiltraTexto(const QString &texto)
{
    // Folded once here; each cell is folded the same way when compared, which makes the search
    // ignore case.
    m_filtro = db::Minusculas(texto);
    invalidateFilter();
}

bool ProxyOrdenTexto::filterAcceptsRow(int fila, const QModelIndex &padre) const
{
    if (m_filtro.isEmpty())
        return QSortFilterProxyModel::filterAcceptsRow(fila, padre);
    const QAbstractItemModel *modelo = sourceModel();
    // One column containing the text anywhere is enough: "12" keeps a row showing 4125.
    for (int c = 0; c < modelo->columnCount(padre); ++c) {
        const QString texto = modelo->index(fila, c, padre).data(Qt::DisplayRole).toString();
        if (db::Minusculas(texto).contains(m_filtro))
            return true;
    }
    return false;
}

} // namespace tarvisol
