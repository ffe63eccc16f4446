#include "printing/printdata/SeriesLotes.h"

#include "platform/core/ClsUtilidades.h"

namespace ModGlobal {

void Cuenta_Series_Y_Lotes(const QString &Serie_Lote, QStringList &arreglo)
{
    arreglo = QStringList { QString() };
    QString resto = Serie_Lote.trimmed();
    if (resto.startsWith(QLatin1Char('|')))
        resto.remove(0, 1);
    int barra = resto.indexOf(QLatin1Char('|'));
    if (barra < 0) {
        if (!resto.isEmpty()) {
            arreglo.last() = resto.trimmed();
            arreglo.append(QString());
        }
        return;
    }
    while (barra >= 0) {
        arreglo.last() = resto.left(barra).trimmed();
        arreglo.append(QString());
        resto = resto.mid(barra + 1);
        if (resto.trimmed().isEmpty())
            return;
        barra = resto.indexOf(QLatin1Char('|'));
    }
    // A last item left open by its writer.
    arreglo.last() = resto.trimmed();
    arreglo.append(QString());
}

QString Cuenta_Series_Lotes(const QString &PipeSerieLote, const QString &PipeCantidades)
{
    QString items = PipeSerieLote;
    items.remove(QChar(0xFF));
    QStringList cantidades;
    QStringList lotes;
    Cuenta_Series_Y_Lotes(PipeCantidades, cantidades);
    Cuenta_Series_Y_Lotes(items, lotes);
    QString r;
    // The trailing empty slot is no item.
    for (int i = 0; i + 1 < lotes.size(); ++i) {
        if (i < cantidades.size() && tarvisol::ClsUtilidades::ConvierteAMoneda(cantidades.at(i)) > 0)
            r += lotes.at(i) + QLatin1Char(' ');
    }
    return r;
}

} // namespace ModGlobal
