#pragma once

#include <QString>
#include <QStringList>

class QListWidget;
class QTreeWidget;
class QWidget;

namespace tarvisol::ordenes {

// Rebuilds the columns of the work-order list `lvwDB` with the user's stored
// widths and positions; the five amount columns are 1100 twips wide when
// amounts are shown, hidden otherwise.
void InicializaListV(QWidget *formulario, QTreeWidget *lvwDB, bool muestraImportes);

// The technician filter of a work-order load: the quoted codes of the
// selected technicians, "" when all technicians are wanted or none is selected.
QString FiltroTecnicosOT(bool verTodas, const QListWidget *lstTecnicos);
// The SQL condition of that filter ("" when the filter is empty).
QString CondicionTecnicos(const QString &filtroTecnicos);

// What a work-order load filters on.
struct FiltroOrdenes
{
    int estado = 0; // 0 pending, 1 finished, 2 all, 3 invoiced
    QStringList tecnicos; // codes; empty: every technician
    bool ocultaCliente = false; // "..." instead of the customer
    int top = 500; // at most this many rows
};

// Fills `lvwDB` with the work orders the filter selects, newest first; each
// row keeps its voucher key (TC padded to 4, number, complement) in the
// first column's user data. Returns the rows loaded, -1 when the query failed.
int CargaOrdenes(QTreeWidget *lvwDB, const FiltroOrdenes &filtro);

// Fills a salespeople list from v_ta_vendedores: name, 50 blanks, code; nothing selected.
void CargarVendedores(QListWidget *lst);

} // namespace tarvisol::ordenes
