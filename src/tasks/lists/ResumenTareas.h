#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

class QTableWidget;

namespace tarvisol::db { class ClsBaseDatos; }

namespace tarvisol::tareas {

struct FiltroTareas;

// The kinds of rows of the summary grid beside the task list.
enum TipoFilaResumen {
    FilaTitulo = 0, // a section's title: "CANTIDAD" and "CODIGO" beside it
    FilaEstado, // "PENDIENTES" or "FINALIZADAS"
    FilaMatricula, // tasks of one plate
    FilaTecnico, // tasks of one technician
};

struct FilaResumen
{
    int tipo = FilaTitulo;
    QString texto; // column 0: title, status word, plate or technician's name
    QString cantidad; // column 1
    QString codigo; // column 2: key, twenty blanks and "P" or "F"
    QString clave; // the plate or the technician's code the row stands for
    bool pendiente = false; // a count of pending tasks (else finished)
};

// The summary of the task lines that the date range and the technicians of
// the filter select (the other filters do not narrow it): pending and
// finished counts, pending and finished per plate (most tasks first) and
// finished and pending per technician, each section under its title, in
// two statements that read each task line once (by plate, by technician).
// Daily records are not counted, whatever the mode. In the
// both mode the pending counts ignore the date range. Counts leave out the
// tasks of cancelled orders, except the technicians' ones. Read through
// `base`, a session that may belong to another thread (nothing else of the
// program's state is touched); without it, through the program's session.
// A read that fails returns no rows (and `error` true): it stops at its
// first failed statement.
QVector<FilaResumen> LeeResumen(db::ClsBaseDatos &base, const FiltroTareas &f, bool *error = nullptr);
QVector<FilaResumen> LeeResumen(const FiltroTareas &f, bool *error = nullptr);

// The widths (twips) of the count and text columns for a grid `ancho` twips wide.
int AnchoColumnaCantidad(int ancho);
int AnchoColumnaTexto(int ancho);

// Rewrites the grid: three columns sized from its width at this moment, one
// row per summary row, titles bold white on black. Each row keeps its kind,
// key and mark in its first cell for the drill-down.
void LlenaResumen(QTableWidget *msfgTarea, const QVector<FilaResumen> &filas);

// While the summary is being read: the grid keeps what it shows under a
// "Cargando resumen..." notice and shows the busy cursor; `cargando` false
// takes both away.
void MarcaResumenCargando(QTableWidget *msfgTarea, bool cargando);
// Whether the grid shows that notice.
bool ResumenCargando(const QTableWidget *msfgTarea);

// What a double click on a summary row changes in the filters.
struct Desglose
{
    int opcion = -1; // option to select: 0 pending, 1 finished, -1 none
    bool ponMatricula = false;
    QString matricula; // the plate filter's new text
    bool ponTecnico = false;
    QString tecnico; // the one technician to select (customer filter emptied)
};
Desglose DesgloseDeFila(const FilaResumen &fila);
// The same for the grid's row `fila` (nothing for a missing row).
Desglose DesgloseDeGrilla(const QTableWidget *msfgTarea, int fila);

} // namespace tarvisol::tareas
