#pragma once

#include <QString>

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

// Fills a salespeople list from v_ta_vendedores: name, 50 blanks, code; nothing selected.
void CargarVendedores(QListWidget *lst);

} // namespace tarvisol::ordenes
