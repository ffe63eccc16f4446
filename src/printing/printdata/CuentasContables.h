#pragma once

#include <QString>
#include <QtGlobal>

// Chart-of-accounts helpers of the print data: the structure of an account
// code, the accounts receipts book withholdings and discounts on, and the
// means of payment of an account.
namespace ast {

// Digits of each level of an account code (keys "Digitos_Capitulo" to
// "Digitos_SubCuenta") and their sum.
extern qint16 DigitosCapitulo, DigitosSubCapitulo, DigitosRubro, DigitosSubRubro, DigitosCuenta,
    DigitosSubCuenta, DigitosTotal;
// Where each level ends (keys "DIGITOS_CAPITULO" to "DIGITOS_SUBCUENTA"
// added up) and the length of a full code.
extern qint16 PosicionCapitulo, PosicionSubCapitulo, PosicionRubro, PosicionSubRubro,
    PosicionCuenta, PosicionSubCuenta, LongitudCodigo;

// Read the widths, resp. the end positions, from configuration: numbers read
// as the language reads a literal (blanks ignored, leading number, "."
// decimal, 0 when none), rounded half to even. Nothing is stored and false
// is returned when a value or a sum does not fit in 16 bits.
bool CargaDigitosNiveles();
bool CargaPosicionesNiveles();

// The VAT, gross-income and income-tax withholding accounts and the discount
// account of a collection receipt (`EsCobranza`) or of a payment, from the
// first row of TA_CUENTASIVA with its fallbacks; the discount account falls
// back on the key "CuentaDesCuentosObtenidos". A failed read is told in the
// error dialog (Retry reads again); false when it was answered otherwise,
// with the accounts that were not read left as they were.
bool CuentaIVADF(QString &CuentaIVA, QString &CuentaIIBB, QString &CuentaGanancias,
    QString &CuentaDescuento, bool EsCobranza);

// Whether the account (by `Codigo`, else by `CodigoOpcional`) pays in cash
// ("EF", "RI", "RG", "RB"), by cheque ("CH") or by card ("TJ"); `Descripcion`
// gets the found account's description (the cash test empties it first).
bool EsCuentaEfectivo(const QString &CodigoOpcional, QString &Descripcion, const QString &Codigo);
bool EsCuentaValores(const QString &CodigoOpcional, QString &Descripcion, const QString &Codigo);
bool EsCuentaTarjeta(const QString &CodigoOpcional, QString &Descripcion, const QString &Codigo);
// Whether the account (by `CodigoOpcional`, else by `Codigo`) is a bank
// account (view "BC" paying by cheque), resp. a debit account ("DB"); a found
// account hands back its description and its main code in `Codigo`.
bool EsCuentaBancaria(const QString &CodigoOpcional, QString &Codigo, const QString &,
    QString &Descripcion);
bool EsCuentaDebito(const QString &CodigoOpcional, QString &Codigo, const QString &,
    QString &Descripcion);

} // namespace ast
