#pragma once

#include <QString>
#include <QStringList>

// The customer printouts of a work order and of a work request, printed with
// the customer's report forms of the program folder through the customer
// variant of voucher printing.
namespace tarvisol::impresion {

inline constexpr const char *FormularioOT = "VUZIZU-R.eda";
inline constexpr const char *FormularioSolicitud = "SVUZIZU-R.eda";

// What a printout hands to the customer voucher printing.
struct ImpresionCliente
{
    QString TC;
    QString SucNroLetra;
    QString NomRept; // the form's full path
    QString mFormula;
    QStringList OTROSParametros; // one element: the title formula or empty
};

// The work order `sucNroLetra` (branch, number and letter): only its
// official tasks when `oficial`, under `titulo` when it is not empty.
ImpresionCliente ImpresionOT(
    const QString &sucNroLetra, bool oficial, const QString &titulo, const QString &carpeta);

// The voucher of a list key (type in characters 1 to 4, branch 5 to 8,
// number 9 to 16, letter 17) of type `tc` ("NP" when blank), on the
// work-request form. The request titles leave the sub-tasks out.
ImpresionCliente ImpresionSolicitud(const QString &clave, const QString &tc, bool oficial,
    const QString &titulo, const QString &carpeta);

// Prints it, complement "0", to the report runner's current destination.
void Imprime(const ImpresionCliente &impresion);

} // namespace tarvisol::impresion
