#pragma once

#include <QString>

#include <cmath>

namespace tarvisol::comprobantes {

// The nearest whole number, halves to the even one (2.5 gives 2, 3.5 gives 4).
inline qint64 RedondeaPar(double valor)
{
    return qint64(std::nearbyint(valor));
}

// Amounts in fixed point: ten-thousandths of a unit, as the database's money
// columns keep them.
using Moneda = qint64;
inline constexpr Moneda UnidadMoneda = 10000;

// An amount text ("1.5", "1,5", " 2 ") in ten-thousandths; 0 when it holds no
// number.
Moneda AMoneda(const QString &texto);
// The product of two amounts, rounded to ten-thousandths (halves to even).
Moneda MultiplicaMoneda(Moneda a, Moneda b);
// The amount as a double, for a bound value.
inline double MonedaADoble(Moneda m)
{
    return double(m) / UnidadMoneda;
}

// A quantity as the grids show computed numbers (ModGlobal::TextoNumero).
QString TextoCantidad(Moneda m);

} // namespace tarvisol::comprobantes
