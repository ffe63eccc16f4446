#include "vouchers/entry/Redondeo.h"

#include "platform/core/ClsUtilidades.h"
#include "session/FormatoRegional.h"

namespace tarvisol::comprobantes {

Moneda AMoneda(const QString &texto)
{
    // As typed: a fifth decimal 5 goes away from zero, as the database keeps it.
    return ModGlobal::DiezMilesimos(ClsUtilidades::ConvierteAMoneda(texto.trimmed()));
}

Moneda MultiplicaMoneda(Moneda a, Moneda b)
{
    const __int128 p = __int128(a) * b;
    __int128 q = p / UnidadMoneda;
    const __int128 r = p % UnidadMoneda;
    const __int128 doble = (r < 0 ? -r : r) * 2;
    if (doble > UnidadMoneda || (doble == UnidadMoneda && (q % 2) != 0))
        q += p < 0 ? -1 : 1;
    return Moneda(q);
}

QString TextoCantidad(Moneda m)
{
    return ModGlobal::TextoNumero(MonedaADoble(m));
}

} // namespace tarvisol::comprobantes
