#pragma once

#include <QString>
#include <QStringList>

// The print work table AUX_MV_CPTE: the typed rows a voucher's or a
// receipt's report form prints besides the voucher's own header, kept under
// the workstation key (ModGlobal::ClaveMaquina, compared without regard to
// case) and rebuilt before each printout.
//
// Both runs replace the workstation's rows in one transaction: a statement
// that fails rolls the whole run back, leaves the table as it was, is shown
// in the error dialog under the run's name and makes the run return false.
// The caller must then not print.
namespace ModGlobal {

// Fills the workstation's rows for the vouchers of type TC chosen by, first
// that applies: the list of voucher numbers `ListaComprobantes` (13
// characters each, in apostrophes or not, separated by commas); the list of
// V_MV_CPTE IDs `ListaId`; else the range from Sucursal + Numero + Letra
// (complement at least `ComplementoDesde`) up to the "Hasta" voucher, or that
// one voucher when no upper voucher is given.
//
// Per voucher, in this order and each section under a heading block of
// `LineasTitulo` rows ("M" title, "3" spacers): header row, task rows ("TA"),
// supply rows ("IN") closed by the lots row ("ZZ"), the origin request's
// pending supplies (delivery notes, "RETAIL" installations), other concepts
// ("OC"), footer row. Every row carries the voucher's amount in words and,
// unless one task `IdTarea` is printed, its header observation. With
// `IdTarea` only that task's rows (or its work records) are written.
bool GeneraAuxiliarComprobantes(const QString &TC, const QString &SucursalDesde,
    const QString &NumeroDesde, const QString &LetraDesde, const QString &ComplementoDesde,
    int LineasTitulo = 3, const QString &SucursalHasta = QString(),
    const QString &NumeroHasta = QString(), const QString &LetraHasta = QString(),
    const QString &ComplementoHasta = QString(), const QString &ListaId = QString(),
    const QString &ListaComprobantes = QString(), const QString &IdTarea = QString());

// The key the print work table keeps a workstation's rows under.
QString ClaveImpresion();

} // namespace ModGlobal

// Print data of collection receipts ("CB", "CBCT", "CBFP") and payments
// ("PG", "OPG", "PGFP").
namespace IMP_Recibos {

// Fills the workstation's rows with the receipt TC + Sucursal, Numero, Letra:
// detail rows of type "1" pairing its applied vouchers (left half, COLUMNA1
// to 3, 9 and 11) with its means of payment (right half, COLUMNA4 to 8 and
// 10) until both lists end; then its further applied credits, blank rows up
// to `CantidadItems` (-1: none) and copies 2 to `CopiasPorPagina` (TIPO the
// copy number). `Cuenta`, when not blank, limits the lookups to that account.
// `Formulas` gets elements 1 to 10 (element 0 is the caller's): the report
// formulas "Prm_ImporteCpte" to "Prm_Concepto", values with their
// apostrophes doubled. A receipt with neither applied vouchers nor entry
// lines leaves no rows and the formulas as they were.
bool GeneraAuxiliarRecibo_PagoCobranza(const QString &TC, const QString &Sucursal,
    const QString &Numero, const QString &Letra, const QString &Cuenta, QStringList &Formulas,
    long CopiasPorPagina, long CantidadItems);

} // namespace IMP_Recibos
