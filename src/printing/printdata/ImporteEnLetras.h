#pragma once

#include <QString>

// Amounts in Spanish words, as printed vouchers and receipts carry them:
// lower case, without accents, "un" for one (un mil, veintiun).
namespace ModGlobal {

// The whole digits the words reach: up to the trillions.
inline constexpr int CifrasEnLetras = 24;
// What stands for the words of a number past that reach.
inline constexpr char ImporteSinLetras[] = "(importe demasiado grande para escribirlo en letras)";

// The words of a whole number written as text, with an optional leading
// minus and the regional grouping symbol; "cero" below one and for a text
// that is not a number. Every digit of its whole part is read, as written,
// up to CifrasEnLetras ("un mil millones" for 10^9, "un billón" for
// 10^12); past them, ImporteSinLetras.
QString ConvierteNumeroALetras(const QString &numero);

// An amount written with the regional decimal symbol, in words: the whole
// part, the currency word (one blank when none), and "con" and the cents in
// words followed by the cents word when there are cents. A third decimal is
// cut, not rounded: callers hand over the amount as they print it. With a
// width above 0 the text is padded with blanks or cut to that width. An
// amount past the words' reach is ImporteSinLetras alone, never the words
// of another amount.
QString ConvierteImporteALetras(const QString &importe, int ancho = 0,
    const QString &moneda = QString(), const QString &centavos = QString());

} // namespace ModGlobal
