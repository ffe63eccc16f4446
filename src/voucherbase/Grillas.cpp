/*
 * Keeps grids of text in memory, can undo a run of edits to them, and shows them in Qt tables.
 * Writes check their cell against the grid's bounds, record a step when a mark is open, change the
 * data and then call the Cambio callback. Undoing pops those steps newest first and takes the
 * remaining state from the mark. For display a grid is either copied into table items or read on
 * demand by an adapter; both turn grid row 0 into headers, so data row f appears as table row f -
 * 1, and both convert twips to pixels.
 */
#include "voucherbase/Grillas.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QTableView>
#include <QTableWidget>

#include <cmath>

namespace tarvisol::comprobantes {

void ModeloGrilla::Clear()
{
    if (anota())
        anotaTodo();
    // The strings are emptied in place, so every row still holds m_columnas cells, which the reads
    // rely on.
    for (QStringList &fila : m_celdas) {
        for (QString &c : fila)
            c.clear();
    }
    m_colores.clear();
    m_coloresTexto.clear();
    avisa();
}

// Every row holds Cols() cells (setCols keeps them so, and no colour lies
// below the last row): only the rows that come or go are touched, so that a
// grid growing a row at a time does not walk its rows each time.
void ModeloGrilla::setRows(int filas)
{
    filas = qMax(0, filas);
    const int antes = m_filas;
    // The rows about to be cut must be saved before the resize destroys them. Going from 5 rows to
    // 3 stores rows 3 and 4 along with the old count; growing stores only the count.
    if (anota() && filas != antes) {
        Paso p { Paso::Filas, antes, 0, QString(), {} };
        if (filas < antes)
            p.filas = m_celdas.mid(filas);
        m_pasos.append(std::move(p));
    }
    m_filas = filas;
    m_celdas.resize(m_filas);
    // Runs only when the grid grew; new rows need their full set of empty cells before TextMatrix
    // can index them.
    for (int f = antes; f < m_filas; ++f)
        m_celdas[f].resize(m_columnas);
    // Colours are keyed by position, so those of removed rows must go, or rows added later would
    // appear already painted.
    if (m_filas < antes) {
        for (QHash<qint64, unsigned> *colores : { &m_colores, &m_coloresTexto }) {
            if (colores->isEmpty())
                continue;
            for (auto it = colores->begin(); it != colores->end();) {
                if (int(it.key() >> 32) >= m_filas)
                    it = colores->erase(it);
                else
                    ++it;
            }
        }
    }
    avisa();
}

// Pads or cuts each row to the new count and notes the whole grid first, since a change of columns
// touches every row. New columns get width 0, so they stay hidden until setColWidth gives them
// one.
void ModeloGrilla::setCols(int columnas)
{
    if (anota())
        anotaTodo();
    m_columnas = qMax(0, columnas);
    for (QStringList &fila : m_celdas) {
        while (fila.size() < m_columnas)
            fila.append(QString());
        while (fila.size() > m_columnas)
            fila.removeLast();
    }
    m_anchos.resize(m_columnas);
    m_alineacion.resize(m_columnas);
    avisa();
}

int ModeloGrilla::ColWidth(int columna) const
{
    return columna >= 0 && columna < m_columnas ? m_anchos.at(columna) : 0;
}

// Leaves no undo step, because a mark holds its own copy of the widths. Negative widths become 0,
// which hides the column.
void ModeloGrilla::setColWidth(int columna, int ancho)
{
    if (columna >= 0 && columna < m_columnas)
        m_anchos[columna] = qMax(0, ancho);
}

int ModeloGrilla::ColAlignment(int columna) const
{
    return columna >= 0 && columna < m_columnas ? m_alineacion.at(columna) : 0;
}

void ModeloGrilla::setColAlignment(int columna, int alineacion)
{
    if (columna >= 0 && columna < m_columnas)
        m_alineacion[columna] = alineacion;
}

bool ModeloGrilla::dentro(int fila, int columna) const
{
    return fila >= 0 && fila < m_filas && columna >= 0 && columna < m_columnas;
}

QString ModeloGrilla::TextMatrix(int fila, int columna) const
{
    return dentro(fila, columna) ? m_celdas.at(fila).at(columna) : QString();
}

bool ModeloGrilla::setTextMatrix(int fila, int columna, const QString &texto)
{
    if (!dentro(fila, columna))
        return false;
    QString &celda = m_celdas[fila][columna];
    // The former text has to be stored before the assignment below overwrites it through the
    // reference.
    if (anota())
        m_pasos.append(Paso { Paso::Celda, fila, columna, celda, {} });
    celda = texto;
    avisa();
    return true;
}

// With 3 columns, index 7 is row 2, column 1. The check on the column count avoids dividing by
// zero; an index outside the grid is dropped by setTextMatrix.
void ModeloGrilla::setTextArray(int indice, const QString &texto)
{
    if (m_columnas > 0)
        setTextMatrix(indice / m_columnas, indice % m_columnas, texto);
}

bool ModeloGrilla::pinta(QHash<qint64, unsigned> &colores, unsigned color)
{
    if (!dentro(Row, Col))
        return false;
    // Row in the high 32 bits, column in the low 32, so one integer identifies the cell and
    // setRows can get the row back with a shift.
    colores.insert((qint64(Row) << 32) | quint32(Col), color);
    avisa();
    return true;
}

long long ModeloGrilla::colorDe(const QHash<qint64, unsigned> &colores, int fila, int columna)
{
    const auto it = colores.constFind((qint64(fila) << 32) | quint32(columna));
    return it == colores.constEnd() ? -1 : (long long)it.value();
}

// Must run before the change, while the sizes and cells are still the old ones. The copy shares
// its data until the cells are written.
void ModeloGrilla::anotaTodo()
{
    m_pasos.append(Paso { Paso::Todo, m_filas, m_columnas, QString(), m_celdas });
}

// Returns the mark's position in the stack, which Deshace and Olvida take. The step count saved
// here tells how far back an undo has to go.
int ModeloGrilla::Marca()
{
    m_marcas.append(Marcada { m_pasos.size(), Row, Col, Name, m_anchos, m_alineacion, m_colores,
        m_coloresTexto });
    return int(m_marcas.size() - 1);
}

void ModeloGrilla::Deshace(int marca)
{
    if (marca < 0 || marca >= m_marcas.size())
        return;
    const Marcada m = m_marcas.at(marca);
    // Newest first, so each step meets the grid in the shape it had just after that write, and its
    // row and column indexes are valid again.
    while (m_pasos.size() > m.pasos) {
        Paso &p = m_pasos.last();
        switch (p.tipo) {
        case Paso::Celda:
            m_celdas[p.fila][p.columna] = std::move(p.texto);
            break;
        case Paso::Filas:
            // A former count below the present one means the step was a growth, so the extra rows
            // are cut; otherwise the saved rows go back at the end.
            if (p.fila < m_filas)
                m_celdas.resize(p.fila);
            else
                m_celdas.append(std::move(p.filas));
            m_filas = p.fila;
            break;
        case Paso::Todo:
            m_celdas = std::move(p.filas);
            m_filas = p.fila;
            m_columnas = p.columna;
            break;
        }
        m_pasos.removeLast();
    }
    Row = m.Row;
    Col = m.Col;
    Name = m.Name;
    m_anchos = m.anchos;
    m_alineacion = m.alineacion;
    m_colores = m.colores;
    m_coloresTexto = m.coloresTexto;
    // Drops this mark and those made after it, so a mark can be undone only once.
    Olvida(marca);
    avisa();
}

void ModeloGrilla::Olvida(int marca)
{
    if (marca < 0 || marca >= m_marcas.size())
        return;
    m_marcas.resize(marca);
    // While an outer mark remains the steps are kept, because undoing that one still needs them.
    if (m_marcas.isEmpty())
        m_pasos.clear();
}

void ModeloGrilla::avisa() const
{
    if (Cambio)
        Cambio();
}

bool BarraEstadoGrilla::setTexto(int panel, const QString &texto)
{
    if (panel < 1 || panel > Panels.size())
        return false;
    Panels[panel - 1].Text = texto;
    return true;
}

MedidorFuente::MedidorFuente(const QFont &fuente, double puntosPorPulgada)
    : m_ppp(puntosPorPulgada)
{
    const QFontMetricsF metrica(fuente);
    // The metrics are captured by value, as the lambda outlives the constructor's local. Rounding
    // up keeps a fractional width from being cut short.
    m_ancho = [metrica](const QString &texto) {
        return int(std::ceil(metrica.horizontalAdvance(texto)));
    };
}

int MedidorFuente::TextWidth(const QString &texto) const
{
    // An inch is 1440 twips: 10 pixels at 96 per inch give 150 twips.
    return int(std::lround(m_ancho(texto) * 1440.0 / m_ppp));
}

int TwipsAPixeles(int twips, double puntosPorPulgada)
{
    return int(std::lround(twips * puntosPorPulgada / 1440.0));
}

namespace {

// Only the value 1 aligns left; any other, the default 0 included, aligns right.
Qt::Alignment alineacionDe(const ModeloGrilla &grilla, int columna)
{
    return grilla.ColAlignment(columna) == 1 ? Qt::AlignLeft | Qt::AlignVCenter
                                             : Qt::AlignRight | Qt::AlignVCenter;
}

// The grid's colours are 00BBGGRR.
QColor colorDe(long long color)
{
    // Red is the lowest byte: 0xFF8000 gives red 0, green 128, blue 255.
    return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

// Widths in pixels, 0 hiding the column; the row numbers are not shown.
void disponeColumnas(const ModeloGrilla &grilla, QTableView &tabla, double puntosPorPulgada)
{
    tabla.verticalHeader()->setVisible(false);
    for (int c = 0; c < grilla.Cols(); ++c) {
        const int ancho = grilla.ColWidth(c);
        // Set for visible columns too, so that one hidden earlier shows again when its width is no
        // longer 0.
        tabla.setColumnHidden(c, ancho == 0);
        if (ancho > 0)
            tabla.setColumnWidth(c, TwipsAPixeles(ancho, puntosPorPulgada));
    }
}

} // namespace

void VuelcaEnTabla(const ModeloGrilla &grilla, QTableWidget &tabla, double puntosPorPulgada)
{
    // Row 0 becomes the headers; a grid without rows gives 0 here, not -1.
    const int datos = qMax(0, grilla.Rows() - 1);
    tabla.setColumnCount(grilla.Cols());
    tabla.setRowCount(datos);
    tabla.verticalHeader()->setVisible(false);
    for (int c = 0; c < grilla.Cols(); ++c) {
        auto *cabecera = new QTableWidgetItem(grilla.TextMatrix(0, c));
        tabla.setHorizontalHeaderItem(c, cabecera);
        const int ancho = grilla.ColWidth(c);
        tabla.setColumnHidden(c, ancho == 0);
        if (ancho > 0)
            tabla.setColumnWidth(c, TwipsAPixeles(ancho, puntosPorPulgada));
        const Qt::Alignment alineacion = alineacionDe(grilla, c);
        cabecera->setTextAlignment(alineacion);
        for (int f = 1; f <= datos; ++f) {
            auto *item = new QTableWidgetItem(grilla.TextMatrix(f, c));
            item->setTextAlignment(alineacion);
            const long long fondo = grilla.CellBackColor(f, c);
            // Black is 0, a real colour, so only a negative value means none and leaves the
            // table's own background.
            if (fondo >= 0)
                item->setBackground(colorDe(fondo));
            const long long texto = grilla.CellForeColor(f, c);
            if (texto >= 0)
                item->setForeground(colorDe(texto));
            // The table takes ownership of the item and deletes the one it replaces.
            tabla.setItem(f - 1, c, item);
        }
    }
}

} // namespace tarvisol::comprobantes

namespace tarvisol::comprobantes {

TablaGrilla::TablaGrilla(const ModeloGrilla *grilla, QObject *padre)
    : QAbstractTableModel(padre)
{
    Refresca(grilla);
}

// The sizes are held here, not read live, because views must see them change only within a model
// reset. If the grid shrinks before the next call, TextMatrix answers "" for the lost rows.
void TablaGrilla::Refresca(const ModeloGrilla *grilla)
{
    beginResetModel();
    m_grilla = grilla;
    m_filas = grilla ? qMax(0, grilla->Rows() - 1) : 0;
    m_columnas = grilla ? grilla->Cols() : 0;
    endResetModel();
}

int TablaGrilla::rowCount(const QModelIndex &padre) const
{
    // A valid parent is a cell, and cells of a flat table have no children.
    return padre.isValid() ? 0 : m_filas;
}

int TablaGrilla::columnCount(const QModelIndex &padre) const
{
    return padre.isValid() ? 0 : m_columnas;
}

QVariant TablaGrilla::data(const QModelIndex &indice, int rol) const
{
    if (!m_grilla || !indice.isValid())
        return {};
    const int f = indice.row() + 1;
    const int c = indice.column();
    switch (rol) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return m_grilla->TextMatrix(f, c);
    case Qt::TextAlignmentRole:
        return int(alineacionDe(*m_grilla, c));
    case Qt::BackgroundRole: {
        const long long color = m_grilla->CellBackColor(f, c);
        return color >= 0 ? QVariant(QBrush(colorDe(color))) : QVariant();
    }
    case Qt::ForegroundRole: {
        const long long color = m_grilla->CellForeColor(f, c);
        return color >= 0 ? QVariant(QBrush(colorDe(color))) : QVariant();
    }
    default:
        return {};
    }
}

QVariant TablaGrilla::headerData(int seccion, Qt::Orientation orientacion, int rol) const
{
    if (!m_grilla || orientacion != Qt::Horizontal || seccion < 0 || seccion >= m_columnas)
        return QAbstractTableModel::headerData(seccion, orientacion, rol);
    if (rol == Qt::DisplayRole)
        return m_grilla->TextMatrix(0, seccion);
    if (rol == Qt::TextAlignmentRole)
        return int(alineacionDe(*m_grilla, seccion));
    return {};
}

Qt::ItemFlags TablaGrilla::flags(const QModelIndex &indice) const
{
    // The table only shows: the grid is written by the engine.
    return indice.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
}

TablaGrilla *MuestraEnTabla(const ModeloGrilla &grilla, QTableView &tabla, double puntosPorPulgada)
{
    // The cast gives null when the view has no model or one of another type; a new adapter is then
    // made, owned by the view.
    auto *modelo = qobject_cast<TablaGrilla *>(tabla.model());
    if (!modelo) {
        modelo = new TablaGrilla(&grilla, &tabla);
        tabla.setModel(modelo);
    } else {
        modelo->Refresca(&grilla);
    }
    // Comes after the model is set or reset, since widths and hiding apply to columns the view
    // already has.
    disponeColumnas(grilla, tabla, puntosPorPulgada);
    return modelo;
}

} // namespace tarvisol::comprobantes
