#pragma once

#include "platform/database/Recordset.h"

#include <QString>

namespace tarvisol::comprobantes {

// Turns a text that stands for an article (its code, a barcode of one of its
// packings, the DUN code of its transport packing, a variable-measure label
// or a supplier's own code, possibly preceded by "quantity*" or, with
// automatic lots on, by "numberA") into the article's row of V_MA_ARTICULOS,
// read on the main session. True when an article was found and not refused
// by the business-unit check of the sales programs.
//
// - `Codigo`: in, the text; out, the article's code as stored when found,
//   otherwise the text as cut.
// - `Rs`: the row found (IDUNIDAD holds the unit of the barcode that matched,
//   UDBASE the article's own unit), or an empty recordset.
// - `SoloLectura`: kept for the callers; every recordset is a read-only copy.
// - `PorCodigoBarra`: look the text up as a barcode first; set to false for a
//   text of 3 characters or fewer.
// - `Descripcion`, `UnidadBase`: the article's description and base unit.
// - `Proveedor`, `ListaPrecios`: a supplier account and its purchase price
//   list, for the supplier-code searches (blank: none).
// - `Cantidad`, `Importe`, `Prefijo`: what the text carried besides the code.
// - `TC`: the voucher type being entered.
// - `ModoUnidadNegocio`: an article of another business unit: 0 tells the
//   user and refuses it; 1 becomes 2 and accepts it; others accept it.
//
// A query that fails ends the search with false; the session's errors say
// why.
bool BuscaArticulo(QString &Codigo, db::Recordset &Rs, bool SoloLectura, bool &PorCodigoBarra,
    QString &Descripcion, const QString &Proveedor, QString &UnidadBase,
    const QString &ListaPrecios, double &Cantidad, double &Importe, QString &Prefijo,
    const QString &TC, qint16 &ModoUnidadNegocio);

// The article row as BuscaArticulo reads it: every column of V_MA_ARTICULOS
// and the article's own unit as UDBASE. A caller appends its WHERE.
QString ConsultaArticulos();

// True when BuscaArticulo takes `Codigo` (at its stored width) as it stands
// and looks it up first by the article's own code: no "quantity*" in front
// and no variable-measure label. A caller that reads the rows of many such
// codes at once finds what the lookup would find first.
bool CodigoTalCual(const QString &Codigo);

// The business-unit check of the sales programs on a found article (`Rs` on
// its row): true when it belongs to another unit than the session's and the
// voucher type `TC` does not waive the check.
bool DeOtraUnidadDeNegocio(const db::Recordset &Rs, const QString &TC);

// A variable-measure label read with a layout template and a number of
// decimals (ModGlobal::FormatoEtiquetaPesable, DecimalesEtiquetaPesable).
struct EtiquetaPesable
{
    bool leida = false; // the text is a label of a known template
    QString codigo;
    bool conCantidad = false; // the label sets the quantity
    double cantidad = 0;
    bool conImporte = false; // the label carries an amount
    double importe = 0;
};
EtiquetaPesable LeeEtiquetaPesable(
    const QString &texto, const QString &plantilla, const QString &decimales);

} // namespace tarvisol::comprobantes
