/*
 * Converts quantities between text, double and Monto, which counts ten-thousandths, and prepares
 * grids of them: column widths, cell checks and filling a column downwards. The grid functions
 * work on the ModeloGrilla they are given and keep no state.
 */
#include "stock/lots/dialogs/CantidadesLotes.h"

#include "session/FormatoRegional.h"
#include "voucherbase/Grillas.h"
#include "voucherbase/PipeSeriesLotes.h"

namespace tarvisol::stock::lotes {

Monto AMonto(double valor)
{
    return Monto(ModGlobal::DiezMilesimos(valor));
}

// Undoes the scale: 125000 gives 12.5.
double DeMonto(Monto m)
{
    return double(m) / 10000.0;
}

Monto MontoDeTexto(const QString &texto)
{
    // Text that is not a number counts as 0, so check it with CeldaNoAdmitida first if that
    // matters.
    return AMonto(LeeCantidad(texto).value_or(0));
}

QString TextoCantidad(double valor)
{
    return ModGlobal::TextoNumero(valor);
}

QString TextoMonto(Monto m)
{
    return TextoCantidad(DeMonto(m));
}

int AnchoCaracteres(int caracteres, const comprobantes::Medidor *medidor)
{
    // Without a meter each character counts as 120, so 10 give 1200.
    return medidor ? medidor->TextWidth(QString(caracteres, QLatin1Char('X'))) : caracteres * 120;
}

void AjustaAnchoColumnas(comprobantes::ModeloGrilla &g, const comprobantes::Medidor *medidor)
{
    for (int c = 0; c < g.Cols(); ++c) {
        int largo = 0;
        for (int f = 0; f < g.Rows(); ++f)
            largo = qMax(largo, int(g.TextMatrix(f, c).size()));
        // A column with no text keeps its width.
        if (largo > 0)
            g.setColWidth(c, AnchoCaracteres(largo, medidor));
    }
}

// An empty result means the cell is accepted; otherwise it is the message to show.
QString CeldaNoAdmitida(const comprobantes::ModeloGrilla &g, int fila, int columna, bool cantidad,
    bool posicion)
{
    const QString t = g.TextMatrix(fila, columna).trimmed();
    if (cantidad) {
        if (LeeCantidad(t))
            return QString();
        return QStringLiteral("La cantidad de la fila %1 no es un número: «%2»").arg(fila).arg(t);
    }
    const QChar c = CaracterNoAdmitido(t, posicion);
    if (c.isNull())
        return QString();
    return QStringLiteral("«%1» (fila %2) no puede llevar «%3»").arg(t).arg(fila).arg(c);
}

void LlenaHaciaAbajo(comprobantes::ModeloGrilla &g)
{
    // The current row is only read; the rows below it are overwritten.
    const QString valor = g.TextMatrix(g.Row, g.Col).trimmed();
    for (int f = g.Row + 1; f < g.Rows(); ++f)
        g.setTextMatrix(f, g.Col, valor);
}

void BlanqueaHaciaAbajo(comprobantes::ModeloGrilla &g, const QString &valor)
{
    for (int f = g.Row + 1; f < g.Rows(); ++f)
        g.setTextMatrix(f, g.Col, valor);
}

} // namespace tarvisol::stock::lotes
