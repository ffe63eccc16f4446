#include "vouchers/entry/CargaComprobante.h"

#include "vouchers/entry/Redondeo.h"

#include <cmath>

namespace tarvisol::comprobantes {

// A minimal article row until the full one is written (the article's
// attributes, amounts, lots and series, price unit, merging of equal rows):
// only the code, the description and the quantity brought.
FilaArticulo LlenaFilaArticulo(ClsCmnCptes &, EstadoCarga &e, QString &)
{
    ModeloGrilla &g = *e.MSFlexGrid2;
    const int fila = g.Rows() - 1;
    g.setTextMatrix(fila, 0, e.Lineas.Texto(QStringLiteral("IdArticulo")).trimmed());
    g.setTextMatrix(fila, 1, e.Lineas.Texto(QStringLiteral("Descripcion")));
    const Moneda aplicada = std::llround(e.Aplicada * UnidadMoneda);
    g.setTextMatrix(
        fila, 7, TextoCantidad(AMoneda(e.Lineas.Texto(QStringLiteral("Cantidad"))) - aplicada));
    return FilaArticulo::Cargada;
}

} // namespace tarvisol::comprobantes
