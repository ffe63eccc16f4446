#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QDateTime>
#include <QHash>
#include <QStringList>
#include <QVector>

namespace tarvisol::dbgrid {

// The rows of one page as the inner grid shows them: column 0 the row
// numbers, then the query's columns; the colours of found cells, of every
// other row and of the sorted column's caption.
class ModeloPagina : public QAbstractTableModel
{
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    // `fechas`: the moment each date cell shows, row after row for the
    // columns `columnasFecha` of `filas`, and `numeros` the number of each
    // cell of the columns `columnasNumero` (MotorGrilla's Pagina); none when
    // empty.
    void muestra(const QStringList &titulos, const QVector<QStringList> &filas, qint64 primera,
        const QVector<int> &columnasFecha = {}, const QVector<QDateTime> &fechas = {},
        const QVector<int> &columnasNumero = {}, const QVector<double> &numeros = {});
    // One empty row under the captions, numbered `primera`.
    void muestraVacia(const QStringList &titulos, qint64 primera);

    QString titulo(int columna) const { return columna == 0 ? QString() : m_titulos.value(columna - 1); }
    QString texto(int fila, int columna) const;
    // The moment a date cell shows; invalid for any other cell.
    QDateTime fecha(int fila, int columna) const;
    // The number a number cell holds; NaN for any other cell. The row
    // numbers of column 0 are the page's first row's number and on.
    double numero(int fila, int columna) const;

    void marca(int fila, int columna, const QColor &color);
    void setColorIntercalado(const QColor &color) { m_intercalado = color; }
    void setColorTitulo(int columna, const QColor &color);

    int rowCount(const QModelIndex &padre = {}) const override;
    int columnCount(const QModelIndex &padre = {}) const override;
    QVariant data(const QModelIndex &i, int rol) const override;
    QVariant headerData(int seccion, Qt::Orientation o, int rol) const override;

private:
    QStringList m_titulos;
    QVector<QStringList> m_filas;
    QVector<int> m_columnasFecha;
    QVector<QDateTime> m_fechas;
    QVector<int> m_columnasNumero;
    QVector<double> m_numeros;
    qint64 m_primera = 1;
    QHash<quint64, QColor> m_marcas;
    QColor m_intercalado;
    int m_columnaTitulo = -1;
    QColor m_colorTitulo;
};

} // namespace tarvisol::dbgrid
