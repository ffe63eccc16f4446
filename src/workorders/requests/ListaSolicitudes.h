#pragma once

#include <QString>
#include <QStringList>

class QListWidget;
class QTreeWidget;
class QWidget;

namespace tarvisol::db {
class ClsBaseDatos;
}

// The work-request list `LvwNP` of the main window's "Solicitud de Trabajo"
// tab: its columns, its load under the tab's filters and the salespeople
// filter.
namespace tarvisol::solicitudes {

// Rebuilds the nine columns of `LvwNP` with the user's stored widths and
// positions of `formulario` (defaults when none is stored).
void InicializaNP(QWidget *formulario, QTreeWidget *LvwNP);

// The 1-based index of the first column of `lista` whose caption, trimmed,
// equals `titulo` trimmed, without regard to case; the column count plus one
// when none does.
int ObtieneIndiceColumna(const QString &titulo, const QTreeWidget *lista);

// The header click: the list sorts itself by the column's text, ascending,
// until the next load (which keeps sorting by it unless it orders by a date).
void OrdenaPorColumna(QTreeWidget *LvwNP, int columna);

// The selected salespeople of `LstVen` as a list for an SQL IN condition
// ("'  12','   1'"), "" when none is selected.
QString FnVendedores(const QListWidget *LstVen);

// What a load of the request list filters on.
struct FiltroSolicitudes
{
    bool todosVendedores = false; // `chkTodas` ticked: no salespeople filter
    QStringList vendedores; // codes of the selected salespeople; empty: all
    int estado = 0; // 0 pending, 1 processed, 2 invoiced, 3 all
    QString matricula; // plate; "" any
    QString ordenColumna; // the shared sort criterion
};

// A request's state as the list shows it: 1 pending, 2 invoiced, 3 finished.
struct EstadoSolicitud
{
    int numero = 1;
    QString texto;
};
EstadoSolicitud DecideEstado(bool finalizada, const QString &aplicacion);

// The list item key of a request: "  NP", its number, one blank, its complement.
QString ClaveSolicitud(const QString &idComprobante, const QString &idComplemento);

// Rebuilds the columns and fills `LvwNP` with the requests of `s` the filter
// selects; each item's key in the first column's user data. A request applied
// by several vouchers is listed once. Returns the items added, -1 when the
// query failed (the previous items stay; the session's errors say why).
int CargarNP(QWidget *formulario, QTreeWidget *LvwNP, const FiltroSolicitudes &filtro,
    db::ClsBaseDatos &s);

// The request of the list's current item: its number and complement read
// back from the item text ("" when no item is selected).
struct SolicitudElegida
{
    QString idComprobante;
    QString idComplemento;
    bool valida() const { return !idComprobante.isEmpty(); }
};
SolicitudElegida SolicitudSeleccionada(const QTreeWidget *LvwNP);

} // namespace tarvisol::solicitudes
