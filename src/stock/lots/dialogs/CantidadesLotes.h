#pragma once

#include <QString>
#include <QtGlobal>

namespace tarvisol::comprobantes {
class ModeloGrilla;
class Medidor;
}

// What the two lots dialogs share: quantities as fixed-point amounts (four
// decimals), so that sums compare exactly (1.1 + 2.2 is 3.3), and the
// grid helpers.
namespace tarvisol::stock::lotes {

// An amount in ten-thousandths.
using Monto = qint64;
Monto AMonto(double valor);
double DeMonto(Monto m);
// A cell's amount: the text read by the stock movements' rule (LeeCantidad),
// 0 when it is no number.
Monto MontoDeTexto(const QString &texto);
// A quantity as the cells show it (ModGlobal::TextoNumero).
QString TextoCantidad(double valor);
QString TextoMonto(Monto m);

// Each column as wide as its longest text, header included, in "X"
// characters of the measure (about 120 twips each without one); a column
// without any text keeps its width.
void AjustaAnchoColumnas(comprobantes::ModeloGrilla &g, const comprobantes::Medidor *medidor);
// The width of `caracteres` "X" characters.
int AnchoCaracteres(int caracteres, const comprobantes::Medidor *medidor);

// Why the cell of `columna` in row `fila` cannot go into a packed text: a
// quantity that the stock movements would not read as a number, or a lot,
// series or position holding a separator ("*" too for a position). Empty
// when it can.
QString CeldaNoAdmitida(const comprobantes::ModeloGrilla &g, int fila, int columna, bool cantidad,
    bool posicion = false);

// Toolbar buttons of both dialogs: the current cell's trimmed text copied
// into the rows below it, or the rows below it set to `valor`.
void LlenaHaciaAbajo(comprobantes::ModeloGrilla &g);
void BlanqueaHaciaAbajo(comprobantes::ModeloGrilla &g, const QString &valor);

} // namespace tarvisol::stock::lotes
