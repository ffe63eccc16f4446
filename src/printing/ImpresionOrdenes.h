#pragma once

#include "platform/reports/ClsReportes.h"

#include <QString>

// The customer printouts of a work order and of a work request, printed with
// the customer's report forms of the program folder.
namespace tarvisol::impresion {

inline constexpr const char *FormularioOT = "VUZIZU-R.eda";
inline constexpr const char *FormularioSolicitud = "SVUZIZU-R.eda";

// The request for the work order `sucNroLetra` (branch, number and letter):
// only its official tasks when `oficial`, under `titulo` when it is not empty.
PeticionReporte PeticionOT(
    const QString &sucNroLetra, bool oficial, const QString &titulo, const QString &carpeta);

// The request for the voucher of a list key (type in characters 1 to 4,
// branch 5 to 8, number 9 to 16, letter 17) of type `tc` ("NP" when blank),
// complement 0, on the work-request form. The request titles leave the
// sub-tasks out.
PeticionReporte PeticionSolicitud(const QString &clave, const QString &tc, bool oficial,
    const QString &titulo, const QString &carpeta);

// Runs a printout through the session's report runner. A missing form is
// told by name; another failure goes to the error dialog, whose Retry runs
// it again.
void Imprime(const PeticionReporte &peticion);

} // namespace tarvisol::impresion
