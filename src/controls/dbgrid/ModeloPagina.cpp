/*
 * Serves one page of already formatted rows to a table view, with a row-number column put in
 * front. A load replaces the whole page at once; the view then pulls texts and colours through the
 * model's data calls. Grid column c is therefore query column c - 1 in the stored rows, dates and
 * numbers. Cell marks and the coloured caption belong to the page shown, so they are set again
 * after each load.
 */
#include "controls/dbgrid/ModeloPagina.h"

#include "controls/dbgrid/MotorGrilla.h"

namespace tarvisol::dbgrid {

namespace {
quint64 Celda(int fila, int columna)
{
    // The quint32 casts stop a negative column from sign-extending over the row half; row 1,
    // column 2 gives 0x100000002.
    return (quint64(quint32(fila)) << 32) | quint32(columna);
}
} // namespace

void ModeloPagina::muestra(const QStringList &titulos, const QVector<QStringList> &filas,
    qint64 primera, const QVector<int> &columnasFecha, const QVector<QDateTime> &fechas,
    const QVector<int> &columnasNumero, const QVector<double> &numeros)
{
    beginResetModel();
    m_titulos = titulos;
    m_filas = filas;
    m_columnasFecha = columnasFecha;
    m_fechas = fechas;
    m_columnasNumero = columnasNumero;
    m_numeros = numeros;
    m_primera = primera;
    // Marks are keyed by position, so kept ones would colour unrelated cells of the new page.
    m_marcas.clear();
    m_columnaTitulo = -1;
    endResetModel();
}

void ModeloPagina::muestraVacia(const QStringList &titulos, qint64 primera)
{
    // The single empty list counts as one row, whose query cells all read as empty text.
    muestra(titulos, { QStringList() }, primera);
}

QString ModeloPagina::texto(int fila, int columna) const
{
    if (fila < 0 || fila >= m_filas.size())
        return {};
    // With a first row of 51, row 2 shows 53.
    if (columna == 0)
        return QString::number(m_primera + fila);
    return m_filas.at(fila).value(columna - 1);
}

QDateTime ModeloPagina::fecha(int fila, int columna) const
{
    return MomentoDeCelda(m_columnasFecha, m_fechas, fila, columna - 1);
}

double ModeloPagina::numero(int fila, int columna) const
{
    if (fila < 0 || fila >= m_filas.size())
        return qQNaN();
    if (columna == 0)
        return double(m_primera + fila);
    return ValorDeCelda(m_columnasNumero, m_numeros, fila, columna - 1, qQNaN());
}

void ModeloPagina::marca(int fila, int columna, const QColor &color)
{
    m_marcas.insert(Celda(fila, columna), color);
    const QModelIndex i = index(fila, columna);
    emit dataChanged(i, i, { Qt::BackgroundRole });
}

void ModeloPagina::setColorTitulo(int columna, const QColor &color)
{
    m_columnaTitulo = columna;
    m_colorTitulo = color;
    // The whole header is announced because the caption coloured before must lose its colour too.
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

int ModeloPagina::rowCount(const QModelIndex &padre) const
{
    return padre.isValid() ? 0 : m_filas.size();
}

int ModeloPagina::columnCount(const QModelIndex &padre) const
{
    return padre.isValid() ? 0 : m_titulos.size() + 1;
}

QVariant ModeloPagina::data(const QModelIndex &i, int rol) const
{
    if (!i.isValid())
        return {};
    if (rol == Qt::DisplayRole)
        return texto(i.row(), i.column());
    if (rol == Qt::BackgroundRole) {
        // A mark wins over the alternate-row colour.
        const auto m = m_marcas.constFind(Celda(i.row(), i.column()));
        if (m != m_marcas.cend())
            return *m;
        // Every second row of the page (the 2nd, the 4th...), numbers aside.
        if (m_intercalado.isValid() && i.column() > 0 && i.row() % 2 == 1)
            return m_intercalado;
    }
    if (rol == Qt::TextAlignmentRole && i.column() == 0)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant ModeloPagina::headerData(int seccion, Qt::Orientation o, int rol) const
{
    if (o != Qt::Horizontal)
        return QAbstractTableModel::headerData(seccion, o, rol);
    if (rol == Qt::DisplayRole)
        return titulo(seccion);
    if (rol == Qt::BackgroundRole && seccion == m_columnaTitulo)
        return m_colorTitulo;
    return {};
}

} // namespace tarvisol::dbgrid
