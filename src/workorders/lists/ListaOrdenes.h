#pragma once

#include "platform/widgets/ClsProgreso.h"

#include <QColor>
#include <QDate>
#include <QFont>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVector>

#include <functional>

class QLabel;
class QLineEdit;
class QListWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace tarvisol::ordenes {

// Columns of the work-order list, 0-based as the tree widget counts them.
enum ColumnaOT {
    ColOrden = 0,
    ColAsunto,
    ColCliente,
    ColMaquina,
    ColDescMaquina,
    ColFechaCarga,
    ColFechaInicio,
    ColFechaFin,
    ColResponsable,
    ColEstado,
    ColCodigoEstado,
    ColSerie,
    ColImporte,
    ColPRCosto,
    ColImportePRC,
    ColPRVenta,
    ColImportePRV,
    ColDomicilio,
    ColOrigen,
    ColRepeticion,
    ColUsuario,
    ColMatricula,
    ColEspaciador,
    ColumnasOT
};

// The five amount columns: hidden, and never filled, for a user who may not
// see amounts.
bool EsColumnaImporte(int columna);

// The font of the work-order list: Times New Roman 8.25 pt, or the
// metric-compatible Liberation Serif where it is not installed.
QFont FuenteLista();

// Rebuilds the columns of the work-order list `lvwDB` with the user's stored
// widths and positions; the five amount columns are 1100 twips wide when
// amounts are shown, hidden otherwise. The blank spacer column stays last.
// The list takes the font of `FuenteLista`.
void InicializaListV(QWidget *formulario, QTreeWidget *lvwDB, bool muestraImportes);

// The 1-based index of the first column whose caption, trimmed, equals
// `titulo` trimmed, regardless of case; 0 when there is none.
int IndiceColumna(const QTreeWidget *lista, const QString &titulo);

// The sort criterion a header click gives: the caption itself for the columns
// the list sorts on its own, one of the three date columns of the database
// for the date columns, and the criterion unchanged for any other column.
// `recarga` says whether the list is to be read again from the database.
QString CriterioDeColumna(const QString &titulo, const QString &actual, bool *recarga);

// Every column, hidden amount columns and spacer included, 1695 twips wide;
// for a user who may not see amounts the amount columns stay hidden.
void RestauraColumnas(QTreeWidget *lvwDB, bool muestraImportes);

// The technician filter of a work-order load: the quoted codes of the
// selected technicians, "" when all technicians are wanted or none is selected.
QString FiltroTecnicosOT(bool verTodas, const QListWidget *lstTecnicos);
// The SQL condition of that filter ("" when the filter is empty).
QString CondicionTecnicos(const QString &filtroTecnicos);

// What a work-order load filters on: the tab's boxes as typed.
struct FiltroOrdenes
{
    int estado = 0; // 0 pending, 1 finished, 2 all, 3 invoiced
    QString fechaDesde; // estimated start from this day
    QString fechaHasta; // ... up to this day, the whole day included
    QString cliente; // account, exact
    QString matricula; // plate, exact
    QString top; // most orders listed; 500 when it holds no number above 0
    QString contenido; // text inside the order (name, comments, lines)
    QStringList tecnicos; // codes; empty: every technician
    bool agrupar = false; // grouped by account / origin order / start
    QString codigoEstado; // current status code the orders must have
    bool ocultaCliente = false; // "..." instead of the customer
    bool muestraImportes = true; // false: no amount is read or shown
    QString ordenColumna; // the shared sort criterion
};

// The date a filter box holds ("dd/mm/yyyy", "d/m/yy" or ISO); invalid when
// it holds no date.
QDate FechaDeFiltro(const QString &texto);
// What a "Top" box holds, the row limit of the work-order and task lists:
// a whole number typed (ModGlobal::LeeNumeroTecleado for an integer column)
// above 0 is the limit; a blank box or 0 asks for none, the 500 rows of
// LimiteDeFiltro; anything else ("2,5", "2.000" where "." groups
// thousands, "abc", "-5") is refused, `motivo` saying why in Spanish.
struct TopDeFiltro
{
    bool rechazado = false;
    int limite = 500;
    QString motivo;
};
TopDeFiltro LeeTopDeFiltro(const QString &texto);
// The row limit of a "Top" box as LeeTopDeFiltro reads it; 500 for a box
// that asks for none, and for one the window has refused.
int LimiteDeFiltro(const QString &texto);
// Whether a "Top" box may be read; when its text is refused, says why
// ("La cantidad de registros informada es incorrecta: ...!!!", as the other
// boxes refuse a typed number) and puts the caret back in the box, its text
// selected. A null box holds none.
bool CompruebaTop(QLineEdit *caja);
// Whether a date filter box may be read: blank, or a date as every typed
// date is read (FechaDeFiltro). A text that is no date is refused, in
// Spanish with the caret back in the box and its text selected, rather than
// listing every date as if the box were blank. A null box holds none.
bool CompruebaFechaDeFiltro(QLineEdit *caja);

// The statement of a load with its bound values.
struct ConsultaOrdenes
{
    QString sql;
    QVariantList valores;
    bool ordenEnSql = false; // the statement orders the rows itself
};
ConsultaOrdenes ArmaConsultaOrdenes(const FiltroOrdenes &filtro);

// One row of the list: an order or, in the grouped view, a group header.
struct FilaOrden
{
    bool cabecera = false;
    // "  OT" + IdComprobante + " " + IdComplemento; a header's key is "  OT"
    // and its row number.
    QString clave;
    QStringList textos; // ColumnasOT - 1 texts (the spacer stays empty)
    int icono = 0; // 1 pending, 2 invoiced, 3 finished, 4 cancelled
    bool negrita = false; // branch 0001, 0002, 0003
    QColor color; // branch colour, invalid for the list's default
    bool estadoNegrita = false;
    QColor estadoColor; // colour of "Codigo Estado"
    bool repeticionNegrita = false; // master order of a repeating schedule
    double importe = 0;
    // What the cells of dates and amounts hold, by column (null for a cell
    // of text, or one that shows none): the moment a date cell shows, an
    // amount as its cell shows it, rounded. Each cell keeps it as its value
    // (RolValorOrden), which the export writes instead of the text.
    QVector<QVariant> valores;
};

struct ResultadoOrdenes
{
    QVector<FilaOrden> filas;
    double total = 0;
    int ordenes = 0; // order rows (headers aside)
    bool error = false; // the statement failed
    bool detenida = false; // the user stopped the load
};

// Reads the orders the filter selects: one statement for the orders with
// everything their columns show, one for the status catalogue, whatever the
// number of rows. `avanza` is called at each step and answers false when the
// user asked to stop. An order applied by more than one voucher is listed
// and counted once; a cancelled order is never listed.
ResultadoOrdenes LeeOrdenes(
    const FiltroOrdenes &filtro, const std::function<bool()> &avanza = {});

// Fills `lvwDB` with the rows read (the list keeps each row's key in its first
// column's user data) and writes the total to `lblTotal` when the user may see
// amounts. Columns left at their default width grow to fit their texts.
void LlenaLista(QTreeWidget *lvwDB, const ResultadoOrdenes &r, const FiltroOrdenes &filtro,
    QLabel *lblTotal = nullptr);

// The whole load. Past EsperaProgresoMs it shows the progress window
// "Cargando Datos", which can stop it: the rows listed so far stay and the
// total stays empty. A failed read empties the list and goes to the error
// dialog: Retry reads again, Ignore goes on with no rows, Abort stops (-1).
// Returns the orders listed.
inline constexpr int EsperaProgresoMs = ClsProgreso::EsperaAntesDeMostrarMs;
int CargaOrdenes(QTreeWidget *lvwDB, const FiltroOrdenes &filtro, QLabel *lblTotal = nullptr);

// The total label's text: "Total:" and the amount with two decimals, right-aligned in 15.
QString TextoTotal(double total);

// Whether `texto` occurs in the work order numbered `nroOT` (any complement):
// in its name, its comments, its task lines' descriptions or codes, its
// supply lines' descriptions or article codes, or its observation lines. The
// text is bound as a pattern: quotes, "%" and "_" are taken literally, the
// blanks around it count.
bool ExisteContenido(const QString &nroOT, const QString &texto);

// The SQL condition of that search on the order row `alias` with the bound
// values it needs: the same search inside a list load.
QString CondicionContenido(const QString &alias, const QString &texto, QVariantList &valores);

// Writes the layout of the two work lists to the program's INI file, as the
// refresh button does before it reloads: width and display position of the
// work-order columns kept there ("LongDiario", "PosDiario"), each technician
// entry's selection, the sort criterion ("ColumnOrder"), the all-salespeople
// option, then the work-request columns ("NPLongDiario", "NPPosDiario"), each
// salesperson's selection and the criterion again ("NPColumnOrder"). Nothing
// after the options when the work-order list has no columns, nothing of the
// work-request list when it has none.
void GrabaListasIni(const QTreeWidget *lvwDB, const QListWidget *lstTecnicos,
    const QString &ordenColumna, bool todosVendedores, const QTreeWidget *lvwNP,
    const QListWidget *lstVen);

// Fills a salespeople list from v_ta_vendedores: name, 50 blanks, code; nothing selected.
void CargarVendedores(QListWidget *lst);

} // namespace tarvisol::ordenes
