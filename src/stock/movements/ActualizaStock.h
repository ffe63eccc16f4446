#pragma once

#include "vouchers/entry/ClsCmnCptes.h"

namespace tarvisol::stock {

// The stock movements of a voucher's article grid (columns as the layout of
// ClsCmnCptes::InicializaGrids sets them), run with the voucher engine `cmn`
// of the window, whose stock sign, description length, VAT rate and stock
// accounting entry they use: a V_MV_STOCK row per line, or per lot, series
// or size of it, signed by the voucher type (two passes for a transfer and
// for production "OP"), and the discharge of the components of articles
// with a bill of materials under a supplies voucher "PE".
// Everything is built and checked before anything is written: a line
// without a deposit, a cell that is no number, an unknown voucher type or
// an outgoing lot or series that the stock no longer holds refuses the
// whole update. Then the rows, each line's stock accounting entry, the
// discharge and its book registration run in one write transaction (the
// caller's, when it has one open; else an own one, committed at the end).
// With GeneraSentenciaSQL nothing runs: the statements, and the voucher's
// accounting entry, are appended to SQLTemp. HayError and Mensaje say
// whether and why it stopped; after a failure nothing of it is stored (in
// the caller's transaction, the caller rolls back).
void ActualizaStock(ClsCmnCptes &cmn, comprobantes::ModeloGrilla &MSFlexGrid2,
    comprobantes::ArgumentosStock &Argumentos);

} // namespace tarvisol::stock
