#pragma once

#include <QString>
#include <QStringList>

// The print work table AUX_MV_CPTE: the rows a voucher's or a receipt's
// report form prints, kept under the workstation key (ModGlobal::ClaveMaquina)
// and filled anew before each printout.
namespace ModGlobal {

// Empties the workstation's rows and fills them with the voucher TC +
// Sucursal, Numero, Letra of complement IdComplemento, read from V_MV_CPTE.
// The range (last voucher's branch, number, letter and complement), the
// lists of row IDs and of voucher numbers and the task select more vouchers;
// this table is filled from one voucher only so far, and a request for more
// fills nothing and returns false. A database failure is shown in the error
// dialog and returns false, the table as it was.
bool GeneraAuxiliarComprobantes(const QString &TC, const QString &Sucursal, const QString &Numero,
    const QString &Letra, const QString &IdComplemento, int = 3,
    const QString &SucursalHasta = QString(), const QString &NumeroHasta = QString(),
    const QString &LetraHasta = QString(), const QString &IdComplementoHasta = QString(),
    const QString &ListaIds = QString(), const QString &ListaNumeros = QString(),
    const QString &IdTarea = QString());

} // namespace ModGlobal

// Print data of payment and collection receipts.
namespace IMP_Recibos {

// Fills the workstation's rows with the receipt TC + Sucursal, Numero, Letra
// (a row per copy, `copias` at least 1) and appends its report formulas, texts
// of the form name + " = '" + value + "'", to `formulas`: "Prm_ImporteCpte"
// (the receipt's amount) and "Prm_Concepto" (its comments). The vouchers it
// applies, its means of payment and its withholdings, with their formulas,
// come from the receipts' own tables, which this database does not hold yet.
// `reimpresion` and `limiteFilas` are kept for the callers. False, with the
// table as it was, on a database failure (shown) or when the receipt is not
// found.
bool GeneraAuxiliarRecibo_PagoCobranza(const QString &TC, const QString &Sucursal,
    const QString &Numero, const QString &Letra, const QString &reimpresion, QStringList &formulas,
    long copias, long limiteFilas);

} // namespace IMP_Recibos
