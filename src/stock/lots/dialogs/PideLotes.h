#pragma once

#include <QString>

namespace tarvisol::db {
class ClsBaseDatos;
}
namespace tarvisol::comprobantes {
class ModeloGrilla;
}

// How a voucher-entry window asks the lots, serial numbers, sizes or
// storage positions of one article line, and gets them back as packed texts
// (columns 21 and 22 of the article grid). Cancel hands back what the line
// held before.
namespace tarvisol::stock {

// Incoming stock: one lot, serial number or size per unit. A quantity of
// exactly 0 asks nothing and empties both texts.
void PideSerieLote(db::ClsBaseDatos &s, double Cantidad, bool Serie, bool Lote, bool Talle,
    const QString &Articulo, const QString &SerieAnt, const QString &LoteAnt, QString &SerieNvo,
    QString &LoteNvo);

// Outgoing stock: the lots and series with stock in the deposit, less what
// the voucher's other lines of the article take (`Grilla`), with the
// quantity taken from each. With `MostrarForm` false nothing is shown: the
// proposal is taken as it stands (the automatic pick), or refused with its
// message, handing back the previous texts. An empty deposit becomes the
// default one (in the caller's variable too), even for a quantity of 0,
// which asks nothing and leaves the outputs alone. `Cantidad` may come back
// adjusted to what was given.
void PideSerieLote_Salidas(db::ClsBaseDatos &s, double &Cantidad, bool Serie, bool Lote, bool Talle,
    const QString &Articulo, const QString &Descripcion, QString &Deposito, const QString &SeriesLoteAnt,
    const QString &CantidadANT, QString &SeriesLoteNvo, QString &CantidadesNvo,
    const comprobantes::ModeloGrilla &Grilla, bool MostrarForm);

// Storage positions (and lots) over which the line's quantity is spread. A
// quantity of exactly 0 asks nothing and empties both texts.
void PidePosicionLote(db::ClsBaseDatos &s, double Cantidad, bool Posicion, bool Lote,
    const QString &IdUnidad, const QString &Articulo, const QString &Deposito, const QString &PosicionAnt,
    const QString &LoteAnt, QString &PosicionNVO, QString &LoteNvo);

// The lot-series items (column 21) and quantities (column 22) of every line
// of `Articulo` in the article grid, joined as one packed text each.
void CuentaLotesEnGrilla(const comprobantes::ModeloGrilla &Grilla, const QString &Articulo,
    QString &LotesEnGrid, QString &CantidadesEnGrid);

} // namespace tarvisol::stock
