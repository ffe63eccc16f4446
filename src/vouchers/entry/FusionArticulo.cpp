#include "vouchers/entry/LineaArticulo.h"

#include "platform/database/ClsBaseDatos.h"
#include "session/FormatoRegional.h"
#include "session/ParametrosGenerales.h"
#include "voucherbase/UnidadesStock.h"
#include "vouchers/entry/Redondeo.h"

#include <cmath>

namespace tarvisol::comprobantes {

namespace {

bool mismaCelda(const ModeloGrilla &g, int a, int b, int columna)
{
    return g.TextMatrix(a, columna)
               .trimmed()
               .compare(g.TextMatrix(b, columna).trimmed(), Qt::CaseInsensitive)
        == 0;
}

// The same article in the same unit, measures and price per unit.
bool lineasIguales(const ModeloGrilla &g, int i, int l)
{
    return mismaCelda(g, i, l, 0) && mismaCelda(g, i, l, 5)
        && g.TextMatrix(l, 0).trimmed() != QLatin1String("*") && mismaCelda(g, i, l, 3)
        && mismaCelda(g, i, l, 4) && mismaCelda(g, i, l, 13);
}

QString textoMoneda(Moneda m)
{
    return ModGlobal::TextoNumero(MonedaADoble(m));
}

// The mean of two per-unit amounts weighted by their quantities, to four
// decimals.
Moneda promedio(Moneda a, Moneda qa, Moneda b, Moneda qb)
{
    const Moneda suma = MultiplicaMoneda(a, qa) + MultiplicaMoneda(b, qb);
    return Moneda(std::nearbyint(double(suma) / double(qa + qb) * UnidadMoneda));
}

} // namespace

bool FilaEnCarga::cierre()
{
    const int l = fila;
    int destino = l;
    bool fusionada = false;
    Moneda previos[3] = {}; // the kept row's columns 62 to 64 before a merge
    QString t;
    if (!e.EsTipoCompra && ModGlobal::Maderera) {
        if (!copia(12, "Ud_Pr"))
            return false;
        if (!importe("Importe_Ud", t))
            return false;
        pone(13, t);

        // The first earlier row of the same article, unit, measures and
        // price per unit takes the line in.
        int i = 1;
        while (i < l && !lineasIguales(g, i, l))
            ++i;
        if (i < l) {
            double qi = 0, ql = 0, ci = 0, cl = 0;
            if (!celdaNumero(i, 7, qi) || !celdaNumero(l, 7, ql) || !celdaNumero(i, 8, ci)
                || !celdaNumero(l, 8, cl))
                return false;
            const auto moneda = [&](int f, int columna, Moneda &m) {
                double n = 0;
                if (!celdaNumero(f, columna, n))
                    return false;
                m = Moneda(std::llround(n * UnidadMoneda));
                return true;
            };
            Moneda Qi = 0, Ql = 0;
            if (!moneda(i, 7, Qi) || !moneda(l, 7, Ql))
                return false;
            // Quantities that cancel each other have no mean price or
            // length: the line keeps its own row.
            if (qi + ql != 0 && Qi + Ql != 0) {
                // Per-unit columns become means weighted by the quantities,
                // totals and quantities add up.
                Moneda v[2][8] = {};
                const int columnas[] = { 10, 14, 15, 17, 18, 38, 40, 93 };
                for (int k = 0; k < 8; ++k) {
                    if (!moneda(i, columnas[k], v[0][k]) || !moneda(l, columnas[k], v[1][k]))
                        return false;
                }
                for (int k = 0; k < 3; ++k) {
                    if (!moneda(i, 62 + k, previos[k]))
                        return false;
                }
                const double c8 = (ci * qi + cl * ql) / (qi + ql);
                pone(i, 8, ModGlobal::TextoNumero(c8));
                pone(i, 84, textoMoneda(Moneda(std::llround(c8 * UnidadMoneda))));
                pone(i, 10, textoMoneda(v[0][0] + v[1][0]));
                pone(i, 7, textoMoneda(Ql + Qi));
                pone(i, 14, textoMoneda(promedio(v[0][1], Qi, v[1][1], Ql)));
                pone(i, 15, textoMoneda(v[1][2] + v[0][2]));
                pone(i, 17, textoMoneda(promedio(v[0][3], Qi, v[1][3], Ql)));
                pone(i, 18, textoMoneda(v[1][4] + v[0][4]));
                pone(i, 38, textoMoneda(promedio(v[0][5], Qi, v[1][5], Ql)));
                pone(i, 40, textoMoneda(promedio(v[0][6], Qi, v[1][6], Ql)));
                pone(i, 93, textoMoneda(promedio(v[0][7], Qi, v[1][7], Ql)));
                g.setRows(l);
                destino = i;
                fusionada = true;
            }
        }
    }

    // The quantities in the three equivalent units as the line stored them
    // (added to the kept row's after a merge), then worked out again from
    // the row's quantity.
    const struct
    {
        int columna;
        const char *nombre;
    } equivalentes[] = { { 63, "CANT_BL" }, { 64, "CANT_KG" }, { 62, "CANT_M3" } };
    for (const auto &q : equivalentes) {
        QVariant v;
        if (!campo(q.nombre, v))
            return false;
        if (!fusionada) {
            pone(destino, q.columna, TextoValor(v));
            continue;
        }
        double n = 0;
        if (!numeroDe(v, q.nombre, n, nullptr))
            return false;
        pone(destino, q.columna,
            textoMoneda(previos[q.columna - 62] + Moneda(std::llround(n * UnidadMoneda))));
    }
    g.Row = destino;
    s.Errors().Clear();
    stock::CompletaCantidadesEquivalentes(s, g);
    if (!s.Errors().isEmpty())
        return falla(QStringLiteral("No se pudieron calcular las cantidades equivalentes: %1")
                         .arg(s.Errors().PrimeraDescripcion()));
    return true;
}

} // namespace tarvisol::comprobantes
