#pragma once

#include <QString>

namespace tarvisol::db {
class ClsBaseDatos;
}

// How much of an article is in stock, by deposit, lot, serial number,
// position and unit. They read and never write; a failed read gives 0 and
// leaves its error on the session.
namespace tarvisol::stock {

// The word that, given for a filter, means no filter on it (any letter case).
bool EsIgnorar(const QString &valor);

// The stock of an article. With lot and series both "Ignorar" it is the
// balance in one unit (ControlStock): a deposit "Ignorar" becomes the
// default deposit and a unit "Ignorar" the article's base unit, both handed
// back. Otherwise the sum of STK_SERIES_Y_LOTES for the article filtered by
// every deposit, lot, series and position that is neither blank nor
// "Ignorar"; an article tracked by series only leaves out rows with a lot,
// one tracked by lot only rows with a series.
double ObtieneStock(db::ClsBaseDatos &s, const QString &IdArticulo, QString &IdDeposito,
    const QString &NroLote, const QString &NroSerie, const QString &IdPosicion, QString &IdUnidad);

// The stock of one lot of an article in a deposit; an empty lot is the
// stock kept without lot.
double ObtieneStockLOTE(db::ClsBaseDatos &s, const QString &IdArticulo, const QString &IdDeposito,
    const QString &NroLote);

// The balance in `UdBase` and the same balance in `udEquivBuscada` (0 when
// that is empty or no equivalence joins the units).
void ObtieneStockxEquiv(db::ClsBaseDatos &s, const QString &IdDeposito, const QString &IdArticulo,
    const QString &UdBase, const QString &udEquivBuscada, double &StockUdBase, double &StockEquiv);

} // namespace tarvisol::stock
