#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

class QFont;
class QTableView;
class QTableWidget;
class QWidget;

namespace tarvisol::comprobantes {

// A voucher-entry grid held in memory: texts in rows and columns, the header
// in row 0, column widths in twips (0 hides a column), a current cell and a
// back colour per cell. The voucher engine works on these models only; a
// window shows one through a TablaGrilla (or copies it with VuelcaEnTabla).
class ModeloGrilla
{
public:
    explicit ModeloGrilla(const QString &nombre = QString()) : Name(nombre) { }

    QString Name;

    // Empties every cell (headers too) and forgets the colours; the rows,
    // columns, widths and alignments stay.
    void Clear();

    int Rows() const { return m_filas; }
    void setRows(int filas);
    int Cols() const { return m_columnas; }
    void setCols(int columnas);

    // The current cell. Out-of-range values are kept as given: the
    // operations that use them check.
    int Row = 0;
    int Col = 0;

    int ColWidth(int columna) const;
    void setColWidth(int columna, int ancho);
    // 0 is the default alignment, 1 left-aligned.
    int ColAlignment(int columna) const;
    void setColAlignment(int columna, int alineacion);

    // Text of a cell; "" outside the grid.
    QString TextMatrix(int fila, int columna) const;
    // False (and nothing written) outside the grid.
    bool setTextMatrix(int fila, int columna, const QString &texto);
    // The cells counted row after row: an index below Cols() is a header.
    void setTextArray(int indice, const QString &texto);

    // Back colour of the current cell (00BBGGRR; -1 none).
    bool setCellBackColor(unsigned color) { return pinta(m_colores, color); }
    long long CellBackColor(int fila, int columna) const
    {
        return colorDe(m_colores, fila, columna);
    }
    // Text colour of the current cell (00BBGGRR; -1 none).
    bool setCellForeColor(unsigned color) { return pinta(m_coloresTexto, color); }
    long long CellForeColor(int fila, int columna) const
    {
        return colorDe(m_coloresTexto, fila, columna);
    }

    // What an operation that may fail half-way undoes with: Marca notes the
    // grid as it is now, Deshace takes it back to that (cells, rows,
    // columns, colours, widths, alignments, name and current cell) and tells
    // the window, Olvida keeps what was done since. Only what is written
    // after the mark is kept to undo it, not a copy of the grid, so that a
    // mark costs the same whatever the grid holds. Marks nest: undoing or
    // forgetting one does the same to those made after it.
    int Marca();
    void Deshace(int marca);
    void Olvida(int marca);

    // A window may be told of every change (the table adapter repaints).
    std::function<void()> Cambio;

private:
    bool dentro(int fila, int columna) const;
    void avisa() const;
    // A colour for the current cell; false outside the grid.
    bool pinta(QHash<qint64, unsigned> &colores, unsigned color);
    static long long colorDe(const QHash<qint64, unsigned> &colores, int fila, int columna);

    int m_filas = 0;
    int m_columnas = 0;
    QVector<QStringList> m_celdas;
    QVector<int> m_anchos;
    QVector<int> m_alineacion;
    QHash<qint64, unsigned> m_colores;
    QHash<qint64, unsigned> m_coloresTexto;

    // The writes since the oldest mark, to undo them in reverse: a cell's
    // former text, the former row count with the rows a shrink took away,
    // or every cell with the former sizes (columns changed, cells cleared).
    struct Paso
    {
        enum Tipo : quint8 { Celda, Filas, Todo } tipo;
        int fila = 0;
        int columna = 0;
        QString texto;
        QVector<QStringList> filas;
    };
    // What a mark restores whole: cheap to keep, as the containers share
    // their data until one of them is written.
    struct Marcada
    {
        qsizetype pasos;
        int Row;
        int Col;
        QString Name;
        QVector<int> anchos;
        QVector<int> alineacion;
        QHash<qint64, unsigned> colores;
        QHash<qint64, unsigned> coloresTexto;
    };
    bool anota() const { return !m_marcas.isEmpty(); }
    void anotaTodo();
    QVector<Paso> m_pasos;
    QVector<Marcada> m_marcas;
};

// Marks a grid for as long as it lives: the work since is kept unless
// Deshace takes the grid back to the mark.
class MarcaGrilla
{
public:
    explicit MarcaGrilla(ModeloGrilla &grilla)
        : m_grilla(&grilla)
        , m_marca(grilla.Marca())
    {
    }
    ~MarcaGrilla()
    {
        if (m_grilla)
            m_grilla->Olvida(m_marca);
    }
    MarcaGrilla(const MarcaGrilla &) = delete;
    MarcaGrilla &operator=(const MarcaGrilla &) = delete;
    void Deshace()
    {
        if (m_grilla)
            m_grilla->Deshace(m_marca);
        m_grilla = nullptr;
    }

private:
    ModeloGrilla *m_grilla;
    int m_marca;
};

// A floating cell editor of the window: its name, the field it edits, the
// lookup table it offers and the characters it takes.
struct CajaTexto
{
    QString Name;
    QString DataField;
    QString Tag;
    int MaxLength = 0;
    bool Visible = true;
    QString Text;
};

// The window's status bar: panels numbered from 1, each with a key and a text.
class BarraEstadoGrilla
{
public:
    struct Panel
    {
        QString Key;
        QString Text;
    };
    QList<Panel> Panels;

    int Count() const { return Panels.size(); }
    // False when the bar has no such panel.
    bool setTexto(int panel, const QString &texto);
};

// The tab control that holds the grids: which tabs show and their captions.
struct PestanasGrilla
{
    bool TabVisible[3] = { true, true, true };
    QString TabCaption[3] = { QStringLiteral("Tareas"), QStringLiteral("Artículos"),
        QStringLiteral("Otros conceptos") };
};

// What measures the widths of the layout: the width, in twips, that a text
// takes in the font in which the grids show their cells.
class Medidor
{
public:
    virtual ~Medidor() = default;
    virtual int TextWidth(const QString &texto) const = 0;
};

// Measures with a font as a screen shows it.
class MedidorFuente : public Medidor
{
public:
    explicit MedidorFuente(const QFont &fuente, double puntosPorPulgada = 96.0);
    int TextWidth(const QString &texto) const override;

private:
    std::function<int(const QString &)> m_ancho;
    double m_ppp;
};

// Twips of a width in pixels at the given dots per inch, and back.
int TwipsAPixeles(int twips, double puntosPorPulgada = 96.0);

// Shows a grid model in a table: row 0 as the column headers, the data rows
// under them, widths in pixels (a width of 0 hides the column), alignments
// and back colours. The table only shows; the model stays the data.
void VuelcaEnTabla(const ModeloGrilla &grilla, QTableWidget &tabla, double puntosPorPulgada = 96.0);

// A grid model shown in a table view as VuelcaEnTabla shows it (row 0 as the
// column headers, the data rows under them, alignments and colours), read
// from the grid when a cell is painted instead of copied cell by cell. The
// rows and columns are those of the grid at the last Refresca: the engine
// writes many cells per change, and a window refreshes once it is done.
// The grid must outlive the model (or be replaced by Refresca first).
class TablaGrilla : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit TablaGrilla(const ModeloGrilla *grilla = nullptr, QObject *padre = nullptr);

    const ModeloGrilla *Grilla() const { return m_grilla; }
    // Shows `grilla` (none: no rows) as it is now.
    void Refresca(const ModeloGrilla *grilla);
    void Refresca() { Refresca(m_grilla); }

    int rowCount(const QModelIndex &padre = QModelIndex()) const override;
    int columnCount(const QModelIndex &padre = QModelIndex()) const override;
    QVariant data(const QModelIndex &indice, int rol = Qt::DisplayRole) const override;
    QVariant headerData(int seccion, Qt::Orientation orientacion,
        int rol = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &indice) const override;

private:
    const ModeloGrilla *m_grilla = nullptr;
    int m_filas = 0;
    int m_columnas = 0;
};

// Shows `grilla` in `tabla` through the table's TablaGrilla (made on the
// first call): its rows as they are now, and its widths in pixels (a width
// of 0 hides the column), as VuelcaEnTabla lays them out.
TablaGrilla *MuestraEnTabla(
    const ModeloGrilla &grilla, QTableView &tabla, double puntosPorPulgada = 96.0);

} // namespace tarvisol::comprobantes
