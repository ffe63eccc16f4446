/*
 * Fills the amount, tax, lot, pending quantity and measure cells of an article line from its
 * stored fields. The steps run in order and later ones read cells back: the line total in column
 * 18 is built from columns 7, 15, 40 and 93, so the quantity must be in the row beforehand.
 * Amounts are multiplied by the exchange rate when the load converts currency. Purchases and sales
 * part ways at several points, and the measures at the end concern only sales with the Maderera
 * setting on. The first failed read ends the work with false, leaving the cells written so far.
 */
#include "vouchers/entry/LineaArticulo.h"

#include "platform/core/ClsUtilidades.h"
#include "platform/database/ClsBaseDatos.h"
#include "session/Ayudantes.h"
#include "session/FormatoRegional.h"
#include "session/ParametrosGenerales.h"
#include "vouchers/entry/Comunes.h"
#include "vouchers/entry/Redondeo.h"

#include <cmath>

namespace tarvisol::comprobantes {

namespace {

// White text: the measure cells that do not apply to the line keep their
// text but do not show it.
constexpr unsigned TextoBlanco = 0xFFFFFF;

} // namespace

bool FilaEnCarga::importes()
{
    QString t;
    const struct
    {
        int columna;
        const char *nombre;
    } montos[] = { { 38, "Costo" }, { 17, "Importe_S_IVA" }, { 40, "Impuestos" } };
    for (const auto &m : montos) {
        if (!importe(m.nombre, t))
            return false;
        pone(m.columna, t);
    }
    // The fuel transport tax is an amount even when the line has none.
    if (e.ConvertirMoneda) {
        double itc = 0;
        double c = 0;
        if (!numero("itc", itc) || !cotizacion(c))
            return false;
        // An itc of 2 at a rate of 10 is stored as 20. The line total below reads this cell, so it
        // must already be converted.
        pone(93, ModGlobal::TextoNumero(itc * c));
    } else {
        if (!copia(93, "itc"))
            return false;
    }
    if (!importe("Total", t))
        return false;
    // A first value: the VAT-included case below may replace it before the line total is worked
    // out.
    pone(15, t);

    // A line priced from a list with VAT included shows its total with VAT
    // and the unit price that gives it.
    QVariant idLista;
    if (!campo("IdLista", idLista))
        return false;
    // Purchases and lines without a price list skip this block, so column 26 keeps what it had.
    if (!e.EsTipoCompra && !idLista.isNull()) {
        QVariant idArticulo;
        if (!campo("IdArticulo", idArticulo))
            return false;
        // The list code is brought to width 4 before the search; only lists of type 'V' are looked
        // at.
        const db::Recordset precios = s.AbrirRecordset(
            QStringLiteral("SELECT CONIVA FROM VT_MA_PRECIOS_ARTICULOS WHERE IDARTICULO = ? AND "
                           "IDLISTA = ? AND TIPOLISTA = 'V'"),
            { TextoValor(idArticulo),
                ClsUtilidades::FormatoCodigo(TextoValor(idLista).trimmed(), 4) });
        if (!precios.Abierto())
            return falla(QStringLiteral("No se pudo leer la lista de precios: %1")
                             .arg(s.Errors().PrimeraDescripcion()));
        // An article that is not in the list counts as priced without VAT.
        pone(26,
            !precios.Eof()
                    && TextoBandera(precios.Valor(QStringLiteral("CONIVA"))) == QLatin1String("-1")
                ? QStringLiteral("-1")
                : QStringLiteral("0"));
        if (celda(26) == QLatin1String("-1")) {
            double sinIva = 0, precio = 0, totalFinal = 0, total = 0;
            bool nulos[4] = {};
            if (!numero("Importe_S_IVA", sinIva, &nulos[0]) || !numero("Importe", precio, &nulos[1])
                || !numero("TotalFinal", totalFinal, &nulos[2])
                || !numero("Total", total, &nulos[3]))
                return false;
            const bool conValores = !nulos[0] && !nulos[1] && !nulos[2] && !nulos[3];
            // The amounts are compared as whole fractions of a unit, so noise in the doubles does
            // not make equal prices differ. Absolute values let lines with negative totals qualify
            // too. With both prices at 100, Total 200, TotalFinal 242 and a quantity of 2, column
            // 15 becomes 242 and column 14 becomes 121.
            if (conValores
                && std::llround(sinIva * UnidadMoneda) == std::llround(precio * UnidadMoneda)
                && std::fabs(totalFinal) > std::fabs(total)) {
                double cantidad = 0;
                bool sinCantidad = false;
                if (!numero("Cantidad", cantidad, &sinCantidad))
                    return false;
                // The unit price is a division by the quantity, so a zero stops the load with a
                // message.
                if (cantidad == 0)
                    return falla(QStringLiteral("La línea no tiene cantidad para calcular su "
                                                "precio con IVA."));
                // Converted like every other amount of the line.
                double c = 1;
                // The rate stays 1 when nothing is converted, which lets both formulas below serve
                // either case.
                if (e.ConvertirMoneda && !cotizacion(c))
                    return false;
                pone(15, ModGlobal::TextoNumero(totalFinal * c));
                pone(14,
                    ModGlobal::FmtMoneda(
                        ModGlobal::TextoNumero(totalFinal * c / cantidad), -1, false));
            }
        }
    }

    // On an NP voucher these four cells are left as they were.
    if (e.TC.trimmed().compare(QLatin1String("NP"), Qt::CaseInsensitive) != 0) {
        const struct
        {
            int columna;
            const char *nombre;
        } lotes[] = { { 21, "Nro_Lote" }, { 22, "Nro_Serie" }, { 37, "ControladoPor" },
            { 36, "IdOrigen" } };
        for (const auto &l : lotes) {
            if (!copia(l.columna, l.nombre))
                return false;
        }
    }

    QVariant v;
    if (!campo("Exento", v))
        return false;
    pone(16, TextoBandera(v));

    if (!e.EsTipoCompra) {
        double alicuota = 0;
        if (!numero("AlicIVA", alicuota))
            return false;
        // A rate of zero or less is not copied, so column 33 keeps its earlier content.
        if (alicuota > 0) {
            if (!copia(33, "AlicIVA"))
                return false;
        }
    } else {
        if (!campo("Precio_Lista", v))
            return false;
        // A purchase line without a list price leaves column 79 alone. Without conversion the
        // stored value goes in as text, with no arithmetic on it.
        if (!v.isNull()) {
            double precioLista = 0;
            double c = 0;
            if (!e.ConvertirMoneda)
                pone(79, TextoValor(v));
            else if (numero("Precio_Lista", precioLista) && cotizacion(c))
                pone(79, ModGlobal::TextoNumero(precioLista * c));
            else
                return false;
        }
        if (!campo("CodigoArtProveedor", v))
            return false;
        pone(75, TextoValor(v));
    }

    // The line total as shown: total plus quantity times taxes and fuel tax.
    double total = 0, cantidad = 0, impuestos = 0, itc = 0;
    // Read from the grid, not from the stored fields, so that converted amounts and a total
    // replaced by the one with VAT are the ones used.
    if (!celdaNumero(fila, 15, total) || !celdaNumero(fila, 7, cantidad)
        || !celdaNumero(fila, 40, impuestos) || !celdaNumero(fila, 93, itc))
        return false;
    double suma = 0;
    // The first sum passes through its text form before the fuel tax is added, so it carries the
    // precision of that text. Total 200, quantity 2, taxes 5 and fuel tax 1 give 210, then 212.
    LeeNumero(ModGlobal::TextoNumero(total + cantidad * impuestos), suma);
    pone(18, ModGlobal::TextoNumero(suma + cantidad * itc));

    // The voucher-entry program shows the pending quantity it was handed; elsewhere it is the
    // line's quantity less what was applied, so 10 with 4 applied leaves 6.
    if (EnEntradaComprobantes()) {
        pone(23, ModGlobal::TextoNumero(e.Pendiente));
    } else {
        double cantidadLinea = 0;
        bool sinCantidad = false;
        if (!numero("Cantidad", cantidadLinea, &sinCantidad))
            return false;
        // A null quantity is an error here, while a stored zero is accepted.
        if (sinCantidad)
            return falla(QStringLiteral("La línea no tiene cantidad."));
        pone(23, ModGlobal::TextoNumero(cantidadLinea - e.Aplicada));
    }

    pone(69, e.SucNroLetra.trimmed());

    if (e.EsTipoCompra || !ModGlobal::Maderera)
        return true;
    QVariant idArticulo;
    if (!campo("IdArticulo", idArticulo))
        return false;
    // The lookup returns only a text, so failure is told by the error list; an error left from
    // before would be taken for its own.
    s.Errors().Clear();
    QString pide = s.BuscaValor(QStringLiteral("V_MA_ARTICULOS"), TextoValor(idArticulo),
                        QStringLiteral("PIDEMEDIDAS"), QStringLiteral("IDARTICULO"))
                       .trimmed();
    if (!s.Errors().isEmpty())
        return falla(QStringLiteral("No se pudo leer si el artículo pide medidas: %1")
                         .arg(s.Errors().PrimeraDescripcion()));
    // A blank answer, with no error, means that the article does not ask for measures.
    if (pide.isEmpty())
        pide = QStringLiteral("FALSO");
    const bool pideMedidas = ModGlobal::ConvierteBooleano(pide, true);
    pone(83, pideMedidas ? QStringLiteral("1") : QStringLiteral("0"));
    // The text colour applies to the current cell, so painting moves the grid's Col and Row and
    // leaves them on the last cell painted.
    const auto pinta = [this](int columna) {
        g.Col = columna;
        g.Row = fila;
        g.setCellForeColor(TextoBlanco);
    };
    if (pideMedidas) {
        if (!copia(3, "ESPESOR") || !copia(4, "Ancho"))
            return false;
        // Column 8 is filled only when the unit in column 5 is the MadTiras one, so the unit must
        // be loaded before this step. With another unit the cell is just hidden.
        if (celda(5).trimmed().compare(ModGlobal::MadTiras.trimmed(), Qt::CaseInsensitive) == 0) {
            if (!copia(8, "Equiv_UDBase"))
                return false;
        } else {
            pinta(8);
        }
    } else {
        pinta(3);
        pinta(4);
        pinta(8);
    }
    return true;
}

} // namespace tarvisol::comprobantes
