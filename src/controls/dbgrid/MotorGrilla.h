#pragma once

#include "controls/dbgrid/AnalisisConsulta.h"
#include "platform/database/ErroresMotor.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>
#include <QtNumeric>

#include <optional>

namespace tarvisol::db {
class ClsBaseDatos;
} // namespace tarvisol::db

namespace tarvisol::dbgrid {

enum class TipoColumna { Texto, Numero, Fecha, TextoLargo, Binario };

struct Columna
{
    QString nombre; // as the query names it
    TipoColumna tipo = TipoColumna::Texto;
    bool conHora = false; // a date column whose type holds the time of day too
};

// One column of a user's sort.
struct TerminoOrden
{
    QString columna;
    bool descendente = false;
};

// One search condition over the query's columns, with its values bound.
struct TerminoFiltro
{
    QString sql;
    QVariantList valores;
};

// The value kept for the cell at `fila` and `columna` when the values are
// kept row after row for the columns `columnas` only; `ninguno` for any
// other cell.
template <typename T>
T ValorDeCelda(const QVector<int> &columnas, const QVector<T> &valores, int fila, int columna,
    const T &ninguno)
{
    const qsizetype k = columnas.indexOf(columna);
    const qsizetype n = columnas.size();
    if (k < 0 || fila < 0 || (fila + 1) * n > valores.size())
        return ninguno;
    return valores.at(fila * n + k);
}
// The moment kept for a cell of the columns `columnasFecha` (ValorDeCelda);
// invalid for any other cell.
QDateTime MomentoDeCelda(
    const QVector<int> &columnasFecha, const QVector<QDateTime> &fechas, int fila, int columna);

// One page as the grid shows it: the captions and the cell texts, and what
// the cells of numbers and dates hold. The moment of each date cell as far
// as its text shows it (the day, and the time to the second when shown): a
// style with a two-digit year shows no century that its text could be read
// back with. The number of each number cell as the database gave it. Both
// kept for their columns only, row after row in one vector.
struct Pagina
{
    QStringList titulos;
    QVector<QStringList> filas;
    QVector<int> columnasFecha; // positions in `titulos` of the date columns
    QVector<QDateTime> fechas; // per row, one for each of columnasFecha
    QVector<int> columnasNumero; // positions in `titulos` of the number columns
    // Per row, one for each of columnasNumero; NaN for a null, or for a text
    // an SQLite column of numbers holds.
    QVector<double> numeros;
    bool ok = false;
    QString error;
    // The moment of the cell at `fila` and `columna` (of `titulos`);
    // invalid for a cell that is no date.
    QDateTime fecha(int fila, int columna) const
    {
        return MomentoDeCelda(columnasFecha, fechas, fila, columna);
    }
    // The number of the cell; NaN for a cell that holds none.
    double numero(int fila, int columna) const
    {
        return ValorDeCelda(columnasNumero, numeros, fila, columna, qQNaN());
    }
};

// The date and time format of a CONVERT style number (103 dd/mm/yyyy).
QString FormatoEstilo(int estilo);

// The moments a date column's search finds: from `desde`, up to `hasta`
// (not included).
struct LapsoBuscado
{
    QDateTime desde;
    QDateTime hasta;
};
// What a text typed in the search finds in a date column, read as the grid
// shows its dates (in the order of the CONVERT style `estilo`, "dd/MM/yyyy"
// for 103): the day, or the second (the minute, without its seconds) when
// a time is typed with it. A year the style shows with two digits, typed
// so, is that day in the century nearest today and in the centuries before
// and after it (the grid shows 1950 and 2050 alike as "50"). None when the
// text is no date.
QList<LapsoBuscado> LapsosDeFecha(const QString &texto, int estilo);
// The text a number column's search looks for: a number typed as the grid
// shows it (the workstation's decimal symbol, ModGlobal::LeeDecimalTecleado)
// in the form the database writes it ("4,5" looks for "4.5"); any other
// text as typed.
QString TextoBuscadoEnNumero(const QString &texto);

// The search term of a text over the columns (all of them when `columna` is
// negative): a case-blind LIKE where "%" and "_" are literal (for a number
// column, over TextoBuscadoEnNumero), and for a date column the rows of
// LapsosDeFecha (only when the text reads as a date in the grid's style).
// Empty when nothing can be searched; `fechaInvalida` tells that a chosen
// date column got a text that is no date.
std::optional<TerminoFiltro> TerminoBusqueda(const QVector<Columna> &columnas, int columna,
    const QString &texto, db::Motor motor, bool *fechaInvalida = nullptr, int estilo = 103);

// The grid's sort after a click on `columna`: one column (`orden` 1) or the
// column moved to the end of the others (multi-column order).
QList<TerminoOrden> AplicaOrden(
    QList<TerminoOrden> actual, const QString &columna, bool descendente, int orden);

// The ORDER BY text the status bar shows (" Order by [B] Desc , [A] Asc ").
QString TextoOrden(const QList<TerminoOrden> &terminos, const Equivalencias &tabla);

// The paging of one SELECT on the grid's session: the query analysed, its
// columns found, its rows counted once and cut into pages by the server.
// Every identifier put into the statements is a column name the database
// itself reported for the query; values are bound.
class MotorGrilla
{
public:
    explicit MotorGrilla(db::ClsBaseDatos &base) : m_base(base) { }

    // Analyses the SELECT and finds its columns. An error text (the refusal of
    // a join or a grouping, or the database's reason) when it cannot be paged.
    QString Cargar(const QString &sql, const QString &clave);

    const Equivalencias &equivalencias() const { return m_equivalencias; }
    QString tabla() const { return m_tabla; }
    QString clave() const { return m_clave; }
    // The query's columns the grid can show, in select-list order, without
    // the key column, long texts and binary data.
    const QVector<Columna> &columnas() const { return m_columnas; }
    // Every column a search can name, in select-list order: those of
    // columnas() and the key column where the SELECT names it.
    const QVector<Columna> &camposDeBusqueda() const { return m_busqueda; }
    bool claveEnConsulta() const { return m_claveEnConsulta; }
    // The chosen columns (names of columnas()); empty means all.
    void setElegidas(const QStringList &nombres);
    QStringList elegidas() const { return m_elegidas; }
    // What the grid shows: the chosen (or all) columns, then the key.
    QVector<Columna> visibles() const;

    // Search conditions, joined with AND.
    void agregaFiltro(const TerminoFiltro &t) { m_filtro.append(t); }
    void limpiaFiltro() { m_filtro.clear(); }
    bool hayFiltro() const { return !m_filtro.isEmpty(); }
    QString filtro() const;

    // The sort: 0 the query's own ORDER BY, otherwise the user's terms.
    int ordenSent = 0;
    QList<TerminoOrden> orden;
    int formatoFecha = 103;

    // Counts the (filtered) rows with one COUNT(*).
    bool Contar(QString *error = nullptr);
    qint64 cantidad() const { return m_cantidad; }
    void olvidaCantidad() { m_cantidad = -1; }
    bool contado() const { return m_cantidad >= 0; }
    int tamanioPagina = 100;
    int ultimaPagina() const;

    // Reads one page (1-based) of the visible columns.
    Pagina LeePagina(int pagina);

    QString SqlConteo(QVariantList *valores) const;
    // `invertida`: the statement reads the page from the end (its rows come
    // in the reverse order).
    QString SqlPagina(int pagina, QVariantList *valores, bool *invertida = nullptr) const;

private:
    QString origen(bool paraOrdenar) const;
    QString donde(QVariantList *valores) const;
    QString ordenSql(bool invertido) const;
    QString firma() const;
    bool porClave() const;
    bool descubre(QString *error);

    db::ClsBaseDatos &m_base;
    QString m_sql;
    QString m_base_sql;
    QString m_tabla;
    Equivalencias m_equivalencias;
    QString m_clave;
    bool m_claveEnConsulta = true;
    QVector<Columna> m_todas;    // every column of the query
    QVector<Columna> m_columnas; // those the grid can show
    QVector<Columna> m_busqueda; // those a search can name
    QStringList m_elegidas;
    QList<TerminoFiltro> m_filtro;
    // The query's own order: output columns, or expressions carried as
    // hidden columns of the derived table.
    QList<TerminoOrden> m_ordenPropio;
    QStringList m_ordenOculto;
    qint64 m_cantidad = -1;
    // The page read last: the keys at its ends, under which columns, search,
    // order and size.
    struct Leida
    {
        int pagina = 0;
        QString firma;
        QVariant primeraClave;
        QVariant ultimaClave;
    } m_leida;
};

} // namespace tarvisol::dbgrid
