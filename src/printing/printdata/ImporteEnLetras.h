#pragma once

#include <QString>

// Amounts in Spanish words, as printed vouchers and receipts carry them:
// lower case, without accents, "un" for one (un mil, veintiun).
namespace ModGlobal {

// The words of a whole number written as text, with an optional leading
// minus and the regional grouping symbol; "cero" below one and for a text
// that is not a number. Twelve digits at most are read (the last twelve).
QString ConvierteNumeroALetras(const QString &numero);

// An amount written with the regional decimal symbol, in words: the whole
// part, the currency word (one blank when none), and "con" and the cents in
// words followed by the cents word when there are cents. A third decimal is
// cut, not rounded: callers hand over the amount as they print it. With a
// width above 0 the text is padded with blanks or cut to that width.
QString ConvierteImporteALetras(const QString &importe, int ancho = 0,
    const QString &moneda = QString(), const QString &centavos = QString());

} // namespace ModGlobal
