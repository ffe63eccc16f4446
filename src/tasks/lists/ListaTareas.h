#pragma once

#include "shared/ConfigFormulario.h"
#include "tasks/editor/RefrescoLista.h"

#include <QColor>
#include <QDateTime>
#include <QIcon>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>

#include <functional>

class QFontMetrics;
class QListWidget;
class QTreeWidget;
class QWidget;

namespace tarvisol::db {
class ClsBaseDatos;
}

namespace tarvisol::tareas {

// What the tasks tab lists, as its four option buttons choose it.
enum ModoTareas {
    ModoPendientes = 0, // task lines of work orders without a real end date
    ModoFinalizadas = 1, // task lines with one
    ModoRealizadas = 2, // the technicians' daily work records
    ModoAmbas = 3, // the finished task lines, then the pending ones in red
};

// Columns of the task list, 0-based as the tree widget counts them.
enum ColumnaTarea {
    ColPrioridad = 0,
    ColOrden,
    ColInicio,
    ColFin,
    ColTarea,
    ColDescripcion,
    ColAdicional,
    ColResponsable,
    ColCliente,
    ColProyecto,
    ColId,
    ColUsuario,
    ColPresentacion,
    ColEmision,
    ColExpediente,
    ColEntrega,
    ColMatricula,
    ColEstado,
    ColFactura,
    ColAtraso,
    ColumnasTarea
};

// The twenty columns with their default widths and positions: the date
// captions "Fh.Est.Inicio" and "Fecha Fin" while pending or finished task
// lines are chosen, "Fh.Inicio" and "Fh. Fin" otherwise; the plate column
// takes `tituloMatricula`. The priority column has no caption and is looked
// up as "Prioridad"; the date columns always under their first captions.
QList<ModGlobal::ColumnaLista> ColumnasTareas(int modo, const QString &tituloMatricula);
// The sequence in which the stored positions are restored (each move shifts
// the columns in between): the order's columns up to "ID", then the
// priority, then the rest.
QList<int> OrdenPosicionesTareas();

// The columns that hold dates ("Fh.Est.Inicio", "Fecha Fin", "Fh. Pres.",
// "Fh. Emisión", "Fh. Entrega"): they sort by date.
bool EsColumnaFecha(int columna);
// The width in pixels a date column needs for its widest date and time.
int AnchoColumnaFecha(const QFontMetrics &metrica);

// Rebuilds the columns of `lvwDiario` with the user's stored widths and
// positions, and sets its sort state to the first column, ascending, unsorted.
void InicializaListTareas(
    QWidget *formulario, QTreeWidget *lvwDiario, int modo, const QString &tituloMatricula);

// The 1-based number of the first column whose caption, trimmed, equals
// `titulo` trimmed without regard to case; 0 when none does.
int IndiceColumnaTareas(const QTreeWidget *lvwDiario, const QString &titulo);

// The list's sort state, which the list keeps between loads.
struct EstadoOrden
{
    bool ordenada = false; // the list sorts its rows itself
    int columna = 0;
    Qt::SortOrder orden = Qt::AscendingOrder;
};
EstadoOrden LeeEstadoOrden(const QTreeWidget *lvwDiario);
void GrabaEstadoOrden(QTreeWidget *lvwDiario, const EstadoOrden &estado);

// A click on a column header: "Fh.Est.Inicio" and "Fecha Fin" make the
// database order the rows by the estimated start or the real end (the list
// then stops sorting, ascending), and answer true: the list must be read
// again. Any other column empties `campoOrden`, sorts the rows by that
// column's texts in the direction opposite to the one held, and answers false.
bool ClickColumnaTareas(QTreeWidget *lvwDiario, int columna, QString &campoOrden);

// The sort criteria a header click writes into the shared order text.
inline constexpr const char *OrdenInicio = "V_MV_CPTETAREAS.FECHAESTINICIO";
inline constexpr const char *OrdenFinEstimado = "V_MV_CPTETAREAS.FECHAESTFIN";
inline constexpr const char *OrdenFinReal = "V_MV_CPTETAREAS.FechaRealFin";

// What a load of the task list filters on: the tab's controls as they stand.
struct FiltroTareas
{
    int modo = ModoPendientes;
    // The priority boxes "Alta", "Intermedia", "Baja", "Otras"; none ticked
    // lists priorities 0 to 4.
    bool alta = false;
    bool intermedia = false;
    bool baja = false;
    bool otras = false;
    QString fechaDesde; // "dd/mm/yyyy"; a text that is no date: no condition
    QString fechaHasta; // ... the whole last day included
    QString cliente; // account of the order, as typed
    QString tarea; // task code, stored at width 4
    QString matricula; // plate of the order, blanks around it ignored
    QString top; // rows per pass; 500 when it holds no number above 0
    bool todosTecnicos = false;
    QStringList tecnicos; // chosen codes; none: every technician
    QString campoOrden; // the shared sort criterion
};

// The open ends of the date range as the hidden date fields take them.
inline constexpr const char *FechaDesdeAbierta = "01/01/1980";
inline constexpr const char *FechaHastaAbierta = "31/12/2150";

// The priorities a filter lists.
QVariantList PrioridadesDeFiltro(const FiltroTareas &f);

// One statement of a load with its bound values.
struct ConsultaTareas
{
    QString sql;
    QVariantList valores;
    bool ordenEnSql = false; // the statement orders the rows itself
};
// The statement of the first pass (`segundaPasada` false) or of the second
// pass of the both mode (the pending task lines, by estimated start).
ConsultaTareas ArmaConsultaTareas(const FiltroTareas &f, bool segundaPasada = false);

// One row of the list.
struct FilaTarea
{
    // The type right-aligned in four, the order number, a blank and the row's id.
    QString clave;
    int prioridad = 2; // the picture; a null priority counts as 2
    QStringList textos; // ColumnasTarea texts
    // What the cells of dates and numbers hold, by column (null for a cell
    // of text or one that shows none): the moment a date shows, the
    // priority, the row's id and the days of delay. Each cell keeps it as
    // its value (RolValorOrden), which the export writes instead of the text.
    QVector<QVariant> valores;
    bool segundaPasada = false; // columns 2 to 17 bold and red
    bool estadoVisible = false; // the status cell has a text (drawn in black...)
    bool estadoNegrita = false; // ... or bold in its catalogue colour
    QColor estadoColor;
};

struct ResultadoTareas
{
    QVector<FilaTarea> filas;
    int primeraPasada = 0; // rows of the first pass
    int pasadasCompletas = 0; // passes read to their end
    bool error = false; // a statement failed
    bool detenida = false; // the user stopped the load
};

// Reads the rows the filter selects: one statement per pass with the names,
// the order's header and the current status of every row, and one for the
// status catalogue, whatever the number of rows. `ahora` is the server's
// clock for the delays. `avanza` is called at every step with the caption to
// show (the date of the row being added) and answers false when the user
// asked to stop: the rows read so far stay.
ResultadoTareas LeeTareas(const FiltroTareas &f, const QDateTime &ahora,
    const std::function<bool(const QString &caption)> &avanza = {});

// The days of delay of a task that should have started at `inicio`: the
// calendar days from it to `ahora`; 0 when it is not earlier or has no date.
int DiasAtraso(const QDateTime &inicio, const QDateTime &ahora);
// DiasAtraso as the list shows it: right-aligned in four; "    0" (five
// characters) when it is not earlier or has no date.
QString TextoAtraso(const QDateTime &inicio, const QDateTime &ahora);

// A stored date as the list and the editor show it: the lists' one date
// text (ModGlobal::TextoFechaLista).
QString TextoFecha(const QVariant &fecha);

// The plain text of a stored rich text, carriage returns turned into blanks
// (line feeds stay), as the list shows additional texts.
QString TextoAdicional(const QString &rtf);


// Fills the list with the rows read: each row's key in the first column's
// user data, the priority as its picture over a white text, the status cell
// in its colour, the second pass in bold red. Afterwards the list sorts the
// rows as its sort state says, or keeps the database's order: unsorted when
// the first pass came ordered by the database; in the both mode sorted by
// "Atraso" unless the shared criterion names a column.
void LlenaListaTareas(QTreeWidget *lvwDiario, const ResultadoTareas &r, const FiltroTareas &f);

// Adds the columns the list reads to databases that lack them: the invoice
// number of task lines and the priority of daily records (default 2).
void PreparaColumnasTareas(db::ClsBaseDatos &base);

// The technician filter of a task load ("" when all technicians are wanted).
QString FiltroTecnicosTareas(bool todos, const QListWidget *lstTec);

} // namespace tarvisol::tareas
