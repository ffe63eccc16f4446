#pragma once

#include <QColor>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

namespace tarvisol::db {
class ClsBaseDatos;
}

// The finished-task analysis: the finished tasks of work orders over a
// period, counted by client and day, technician and day, or technician and
// client, for the totals grid, the detail grid and the pie chart. Kept out
// of the window so that it is tested without widgets.
namespace tarvisol::tareas {

enum class Agrupacion { ClienteDia, TecnicoDia, TecnicoCliente };

// "CD", "TD" or "TC".
QString CodigoAgrupacion(Agrupacion a);

// What the search counts: tasks whose estimated start lies in the period
// (an invalid day leaves that end open), of one client (empty: all), with
// any of the technicians as first or second technician (empty: all).
struct SeleccionAnalisis
{
    QDate desde;
    QDate hasta;
    QString cuenta;
    QStringList tecnicos; // codes, blanks around them ignored
};

// A finished task of a work order, with the names the grids show.
struct TareaFinalizada
{
    qlonglong id = 0;
    QString cuenta;
    QString nombreCuenta;
    QDate dia; // of the estimated start
    QString tarea;
    QString tecnico; // as stored
    QString nombreTecnico;
    QString tecnico2;
    QString nombreTecnico2;
};

// The finished tasks of the selection, read with one statement, in account,
// day and row order; `leido` false when the database refused the read.
QVector<TareaFinalizada> LeeTareasFinalizadas(
    db::ClsBaseDatos &s, const SeleccionAnalisis &sel, bool *leido = nullptr);

// A technician of the window's list.
struct TecnicoAnalisis
{
    QString codigo; // trimmed
    QString nombre;
};

// Every technician, by name; `leido` false when the database refused the read.
QVector<TecnicoAnalisis> LeeTecnicosAnalisis(db::ClsBaseDatos &s, bool *leido = nullptr);

// The lookup of the client box: the customers (VT_CLIENTES, no supplier),
// by name, keyed by "Codigo".
inline constexpr char SqlCuentasAnalisis[]
    = "SELECT CODIGO, RAZON_SOCIAL FROM VT_CLIENTES ORDER BY RAZON_SOCIAL";

// The name (trimmed) of account `codigo` (trimmed); false when there is none.
// `leido` false when the database refused the read.
bool LeeNombreCuenta(
    db::ClsBaseDatos &s, const QString &codigo, QString *nombre, bool *leido = nullptr);

// A line of the totals grid: a group line (client or technician, with the
// group's total) followed by its detail lines (a day, or a client, with its
// count). A detail line names what the detail grid lists for it.
struct LineaTotales
{
    bool grupo = false;
    QString columna1; // group: code; detail: the day (dd/MM/yyyy) or the account
    QString columna2; // group: name; detail: the client's name ("TC" only)
    int cantidad = 0;
    // Detail lines: the key (account or technician code, trimmed), kept
    // apart from the grouping it belongs to, and the day or account.
    QString clave;
    Agrupacion agrupacion = Agrupacion::ClienteDia;
    QDate dia;
    QString cuenta;
};

// The totals grid of the tasks. A task with a first and a second technician
// counts under each of them in "TD" and "TC" (a task whose second
// technician is blank counts once). Groups follow each other by code, days
// in date order.
QVector<LineaTotales> Totales(const QVector<TareaFinalizada> &tareas, Agrupacion a);

// The tasks behind a detail line of the totals (none for a group line), in
// account, day and row order: those of the line's client on its day ("CD"),
// of the line's technician, as first or second, on its day ("TD") or for
// its client ("TC").
QVector<TareaFinalizada> Detalle(const QVector<TareaFinalizada> &tareas, const LineaTotales &l);

// A technician cell of the detail grid: code trimmed, "-", name.
QString TextoTecnico(const QString &codigo, const QString &nombre);

// The pie chart's entries: one key (client account, technician code, or
// technician code, "-" and account) and its count, in key order. Keys are
// compared without regard to case and kept whole.
struct EntradaGrafico
{
    QString clave;
    double cantidad = 0;
    QString nombre; // client or technician name
    QString nombre2; // "TC": the client's name
};
QVector<EntradaGrafico> EntradasGrafico(const QVector<TareaFinalizada> &tareas, Agrupacion a);

// The order of the chart box ("Alfabetico", "Ascendiente", "Descendiente";
// any other text sorts as "Descendiente"): keys ascending, numbers as
// numbers, or counts ascending or descending. Equal entries keep their order.
void OrdenarGrafico(QVector<EntradaGrafico> &entradas, const QString &orden);

// A slice of the pie and its legend line.
struct ValorGrafico
{
    double valor = 0;
    QColor color;
    QString texto;
};

// The chart values of the entries in their order (those with a count),
// each with its legend text: "(%" share with two decimals and the
// program's decimal sign ") " key "-" name " (" count ")"; for "TC"
// technician code "-" name "|-" client name. Colours are left invalid.
QVector<ValorGrafico> ValoresGrafico(const QVector<EntradaGrafico> &entradas, Agrupacion a);

// A random colour for each value.
void ColoresAlAzar(QVector<ValorGrafico> &valores);

} // namespace tarvisol::tareas
