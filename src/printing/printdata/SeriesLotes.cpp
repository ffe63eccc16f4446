/*
 * Splits packed series and lot texts with the stock's splitter and lists, for printing, the items
 * that have a quantity.
 */
#include "printing/printdata/SeriesLotes.h"

#include "platform/core/ClsUtilidades.h"
#include "voucherbase/PipeSeriesLotes.h"

namespace ModGlobal {

void Cuenta_Series_Y_Lotes(const QString &Serie_Lote, QStringList &arreglo)
{
    arreglo = tarvisol::stock::DescomponeSerieLote(Serie_Lote);
}

QString Cuenta_Series_Lotes(const QString &PipeSerieLote, const QString &PipeCantidades)
{
    QString items = PipeSerieLote;
    items.remove(QChar(tarvisol::stock::SeparadorLoteSerie));
    QStringList cantidades;
    QStringList lotes;
    Cuenta_Series_Y_Lotes(PipeCantidades, cantidades);
    Cuenta_Series_Y_Lotes(items, lotes);
    QString r;
    // The trailing empty slot is no item.
    for (int i = 0; i + 1 < lotes.size(); ++i) {
        // The two lists are paired by position, and an item without a quantity at its index is
        // left out: "|A|B|" with "|0|2|" gives "B ".
        if (i < cantidades.size() && tarvisol::ClsUtilidades::ConvierteAMoneda(cantidades.at(i)) > 0)
            r += lotes.at(i) + QLatin1Char(' ');
    }
    return r;
}

} // namespace ModGlobal
