#pragma once

#include <QtGlobal>

// Numbers as the database keeps them: every quantity and amount column holds
// ten-thousandths (NUMERIC(n,4)), and the program carries a value as the
// decimal the user typed, which is the shortest decimal text that reads back
// as its double. These write that text, and the value rounded to
// ten-thousandths, into a character buffer: they run for every number a grid
// or a printout shows, so no string is made on the way.
namespace tarvisol::db {

// Room for any double written out in full ("-0.000…" with 323 zeros and 17
// digits at the smallest).
inline constexpr int LargoDecimal = 360;

// The shortest decimal digits that read back as `valor`, written plainly:
// "-" in front of a negative value, "." before the decimals when there are
// any, never an exponent nor a thousands separator; "0" for zero and for
// what is no finite number. Returns the characters written.
int EscribeDecimalCorto(double valor, char *salida);

// A plain decimal text ("-", digits, an optional "." and digits, as
// EscribeDecimalCorto writes it) rounded to ten-thousandths, halves away
// from zero: the whole digits (at least one, no leading zeros), "." and
// exactly four decimals; "-" only when a digit is not 0. Returns the
// characters written.
int RedondeaDiezMilesimos(const char *texto, int largo, char *salida);

// `valor` as the database keeps it: its shortest decimal text rounded to
// ten-thousandths (RedondeaDiezMilesimos of EscribeDecimalCorto), in the same
// form. Returns the characters written.
int EscribeDecimalGuardado(double valor, char *salida);

// The ten-thousandths `valor` stands for when it is the double nearest to a
// whole number of them and lies below 2^39, where doubles are closer
// together than a ten-thousandth: its shortest text then is that number
// exactly, and nothing needs rounding. What a four-decimal column hands
// back, and almost every value typed, is such a double. False otherwise
// (the value must be rounded on its digits).
bool DiezMilesimosExactos(double valor, qint64 &diezMilesimos);

} // namespace tarvisol::db
