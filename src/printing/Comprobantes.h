#pragma once

#include <QString>
#include <QStringList>

#include <array>

// Voucher printing: which report form prints a voucher and each of its
// copies, on which printer and with how many copies, the accounting entries
// of accounting vouchers, the e-mail recipients of a voucher, and the
// dispatcher that prints one voucher of any family through the report runner
// (or as its accounting entries, or as an order ticket).
namespace ModGlobal {

// The report forms of copies 1 to 4 (index 0 unused).
using ArchivosCopias = std::array<QString, 5>;

// The form file of the report `Nombre` for one run; with `Archivos`, also the
// forms of the four copies. A non-blank `Usuario` skips this workstation's
// own row. `IdComprobante` (branch, number, letter) chooses the electronic
// form of an electronic voucher.
QString NombreReporte(const QString &Nombre, const QString &Usuario, ArchivosCopias *Archivos,
    const QString &IdComprobante);
// A configured form value as a full path of an existing file, else the form
// named after the report in the program folder (the operator is warned).
QString VerificaReporte(const QString &ArchivoReporte, const QString &Nombre);

// The printer ("name|port"), copies, lines per sheet and default destination
// word of a voucher type and letter: this workstation's row (or `Usuario`'s),
// else the row of every workstation. Without a row the printer is blank and
// the copies 0; lines and destination keep the caller's values.
// A count that is no number or, once rounded (halves away from zero),
// beyond its range (copies 0 to 32767, lines -32768 to 32767) goes to the
// error dialog ("ObtieneImpresoraComprobante"): Retry reads the settings
// again, Ignore leaves that output as the caller had it, Abort the rest too.
void ObtieneImpresoraComprobante(const QString &TC, const QString &Letra, QString &Impresora,
    int &CantCopias, int &CantLineas, QString &DestinoDefault, const QString &Usuario = QString());

// The addresses (joined by ";") to which a voucher of type TC goes for the
// account: its contacts flagged for that kind of voucher, else the account's
// own address.
QString ObtieneEmailDestinatarios(const QString &TC, const QString &Cuenta);

// Prints, on screen, each accounting entry the voucher produced on `Fecha`.
void ImprimeAsientoComprobante(const QString &TC, const QString &SucNroLetra,
    const QString &Fecha, bool ConCentroCosto);

// The workstation text: machine name, "|" and user name as the system gives them.
QString TextoPuesto();

// Prints one voucher (see the dispatcher's steps in Comprobantes.cpp).
void ImprimirComprobante(const QString &TC, const QString &SucNroLetra,
    const QString &IdComplemento, QString NomRept, QStringList &MOrden, QString &mFormula,
    QStringList &OTROSParametros, int &Destino, bool &NoFiltraCpte, QString &Fecha,
    QString &Formulario, bool &EsContable, bool &PorMail);

} // namespace ModGlobal

namespace ast {
// Runs the entry report of one accounting entry ("AsientoCCosto" with its
// sub-report "AsientoSueldosCC" for the cost-centre form, else "Asientos"),
// to the screen or to the printer. A failed run is returned.
bool ImprimeAsiento(const QString &TC, const QString &Sucursal, const QString &Numero,
    const QString &Letra, const QString &MesOperativo, const QString &NumeroAsiento,
    const QString &Periodo, bool ConCentroCosto, bool Pantalla, QString *error = nullptr);
} // namespace ast

namespace tarvisol::impresion {

// The customer variant of voucher printing, used by the work-order and
// work-request printouts: no voucher classification, the caller's form for
// sales and work vouchers, that form for every copy.
void ImprimirComprobanteTANU(const QString &TC, const QString &SucNroLetra,
    const QString &IdComplemento, QString NomRept, QStringList &MOrden, QString &mFormula,
    QStringList &OTROSParametros, int &Destino, bool &NoFiltraCpte, QString &Fecha,
    QString &Formulario, bool &EsContable, bool &PorMail);

// A file of `ruta`'s folder whose name equals `ruta`'s without regard to
// case (forms are named as on a system that ignores case); `ruta` when none.
QString ResuelveMayusculas(const QString &ruta);

} // namespace tarvisol::impresion
