#pragma once

#include <QStringView>

namespace tarvisol::db {

// The one order of text of the program's data, without regard to case: that
// of a citext column on a PostgreSQL database created in Spanish
// (es_AR.UTF-8), so that the embedded database (its collation "CI") and the
// lists a window sorts itself order and find as the server does. Both texts
// are lower-cased, then compared by the Spanish rules of the C library: "ñ"
// a letter after "n", accents only after the letters ("alvarez" <
// "Álvarez" < "alza"), spaces before digits and digits before letters,
// other punctuation looked at only where the letters are the same; texts
// still equal then compare by their lower-cased characters, so two texts are
// equal only when they differ in case alone ("Zapata" and "zapata"). Its
// weights cover the Latin letters, their accents and the punctuation in
// common use; any other character sorts after them by its code. The result
// does not depend on the machine's locale: the same on every desktop and
// the same for an index written by another workstation.
//
// -1, 0 or 1.
int ComparaOrdenTexto(QStringView a, QStringView b);
// The same for UTF-8 texts as SQLite stores them; a malformed sequence reads
// as SQLite reads it when it converts a text (U+FFFD).
int ComparaOrdenTextoUtf8(const char *a, int na, const char *b, int nb);

// The schema step that rebuilt the embedded database's indexes of CI columns
// in this order: a database or a copy that has not run it keeps them in the
// former one (each text's characters case-folded and compared by their code).
inline constexpr int kPasoIndicesOrdenTexto = 476;

} // namespace tarvisol::db
