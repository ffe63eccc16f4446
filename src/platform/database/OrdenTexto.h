#pragma once

#include <QString>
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

// A character in lower and in upper case as the server's lower() and
// upper() give it on a database created in Spanish (each character on its
// own, by the C library's es_AR.UTF-8): the one case mapping of the
// program's data, for SQLite's lower(), upper() and LIKE, the collation
// CI's equality and the lists' own searches, so that a search finds on the
// embedded database and in a list what it finds on the server ("iz"
// finds "İzmir"; "ς" is not "σ", nor "ß" "ss"). One character always gives
// one, of the same length in UTF-16.
char32_t MinusculaDe(char32_t c);
char32_t MayusculaDe(char32_t c);
QString Minusculas(QStringView s);
QString Mayusculas(QStringView s);
// Whether `texto` holds `buscado` without regard to case, as above; its
// place in `texto` (-1: not there).
qsizetype PosicionSinCaso(QStringView texto, QStringView buscado);

// The schema step that rebuilt the embedded database's indexes of CI columns
// in this order: a database or a copy that has not run it keeps them in the
// former one (each text's characters case-folded and compared by their code).
inline constexpr int kPasoIndicesOrdenTexto = 476;

} // namespace tarvisol::db
