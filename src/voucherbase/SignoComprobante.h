#pragma once

#include <QString>

namespace tarvisol::db {
class ClsBaseDatos;
}

namespace tarvisol::stock {

// The sign with which a voucher of type `tc` moves stock (+1 goods come in,
// -1 they go out) or, with `libroIVA`, the sign with which it enters the VAT
// book. The stock sign follows the type's ES column ("E", "S") and, when that
// says nothing, the fixed lists of known types; any other type counts as +1.
// `debitoProveedor` turns a debit note ("ND") into a supplier's debit in the
// VAT book. 0 when the type has no row in V_TA_CPTE or the read failed (the
// session's errors then say why); `existe` tells the two apart.
int SignoComprobante(db::ClsBaseDatos &s, const QString &tc, bool libroIVA,
    bool debitoProveedor = false, bool *existe = nullptr);

// Whether a "spnl" stock movement names the voucher `tcp` `idCpte` as its
// origin (both as given, not trimmed). A failed read answers false and
// leaves its error on the session.
bool TieneSPNL(db::ClsBaseDatos &s, const QString &tcp, const QString &idCpte);

} // namespace tarvisol::stock
