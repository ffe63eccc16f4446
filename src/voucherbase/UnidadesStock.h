#pragma once

#include <QString>

namespace tarvisol::db {
class ClsBaseDatos;
}
namespace tarvisol::comprobantes {
class ModeloGrilla;
}

// The units of an article: its base unit, the equivalences between its
// units (S_TA_EQUIV: 1 IDUNIDAD is COEFICIENTE IDUNIDAD_EQUIV), quantities
// converted between them and the stock balance in one unit.
namespace tarvisol::stock {

// The article's base unit, trimmed; "" when the article has no row.
QString ObtieneUnidadBase(db::ClsBaseDatos &s, const QString &Articulo);

// The equivalence between `UnidadEquivalente` and `UnidadBase` of an article,
// looked up in both directions.
struct Equivalencia
{
    bool existe = false;
    // How a quantity in the equivalent unit becomes one in the base unit:
    // "/" divide by Coeficiente (a row from base to equivalent), "*" multiply.
    QString Operador;
    double Coeficiente = 0;
    bool SinUnidad = false; // the base unit is blank: nothing to convert from
};
// An empty `UnidadBase` stands for the article's base unit and comes back
// holding it.
Equivalencia IdArticuloTieneEquivalencias(db::ClsBaseDatos &s, const QString &Articulo,
    const QString &UnidadEquivalente, QString &UnidadBase);

// `Cantidad` given in `UnidadA` expressed in `UnidadB`: 0 when no
// equivalence joins them. An empty `UnidadA` is the article's base unit and
// comes back holding it. Unit codes that differ only in letter case are the
// same unit.
double ConvierteUnidad(db::ClsBaseDatos &s, const QString &Articulo, QString &UnidadA,
    double Cantidad, const QString &UnidadB);
// `Cantidad` given in `UnidadB` expressed in `UnidadA`: unchanged when no
// equivalence joins them.
double ConvierteUnidadInversa(db::ClsBaseDatos &s, const QString &Articulo, QString &UnidadA,
    double Cantidad, const QString &UnidadB);

// The stock of an article in one unit, in one deposit or, with a blank
// deposit, over all of them; with the kilogram setting (USA_STK_STOCK_UDKG)
// the stock in the base unit, the unit aside, summed over all deposits when
// none is given. An empty article leaves `Stock` as it was; no balance is 0.
// False when the read failed (the session's errors say why).
bool ControlStock(db::ClsBaseDatos &s, const QString &IdDeposito, const QString &IdArticulo,
    const QString &Equivalencia, double &Stock);

// Fills columns 62 (cubic metres), 63 (bundles, unless column 94 holds "-1")
// and 64 (kilograms) of the grid's current row from its quantity: a copy of
// the equivalent quantity (column 10) when the line's equivalent unit
// (column 9) is the configured one, else the line's quantity converted.
void CompletaCantidadesEquivalentes(db::ClsBaseDatos &s, comprobantes::ModeloGrilla &Grilla);

} // namespace tarvisol::stock
