#!/usr/bin/env bash
# Writes src/platform/database/TablaOrdenEspanol.inc: the weights with which
# the collation "CI" of the embedded database orders text as a PostgreSQL
# database created in Spanish (es_AR.UTF-8) orders a citext column. They are
# read from the C library's own sort keys (wcsxfrm) of each character of the
# Latin, combining-mark and general-punctuation blocks, lower-cased first as
# citext does. Run again only on purpose: a table that changes changes the
# order of every index of the embedded databases, which then need a new
# schema step that rebuilds them (REINDEX CI).
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
destino="$raiz/src/platform/database/TablaOrdenEspanol.inc"
locale -a | grep -qx es_AR.utf8 || { echo "tabla-orden-espanol: falta el idioma es_AR.UTF-8" >&2; exit 1; }
trabajo="$(mktemp -d)"
trap 'rm -rf "$trabajo"' EXIT
cat >"$trabajo/tabla.c" <<'C'
#include <locale.h>
#include <stdio.h>
#include <stdlib.h>
#include <wchar.h>
#include <wctype.h>

/* One character's sort key, cut into its four levels: the first three
   separated by the weight 1, the fourth a pair (position, weight) or
   nothing; empty levels at the end are left out of the key. */
static void fila(unsigned cp)
{
    wchar_t w[2] = { (wchar_t)towlower((wint_t)cp), 0 }, k[64];
    unsigned niv[4][5] = { { 0 } }, n[4] = { 0 };
    size_t largo = cp ? wcsxfrm(k, w, 64) : 0, i = 0;
    for (int l = 0; l < 3 && i < largo; ++l) {
        for (; i < largo && k[i] != 1; ++i) {
            if (n[l] == 4) { fprintf(stderr, "U+%04X: demasiados pesos\n", cp); exit(1); }
            niv[l][n[l]++] = (unsigned)k[i];
        }
        ++i; /* the level's separator */
    }
    if (i < largo) {
        if (largo - i != 2 || k[i] != 1) { fprintf(stderr, "U+%04X: cuarto nivel raro\n", cp); exit(1); }
        niv[3][n[3]++] = (unsigned)k[i + 1];
    }
    if (n[0] > 2) { fprintf(stderr, "U+%04X: más de dos pesos primarios\n", cp); exit(1); }
    printf("    { 0x%04X, %u, { 0x%X, 0x%X }, %u, { 0x%X, 0x%X, 0x%X, 0x%X }, %u, { %u, %u, %u, %u }, "
           "0x%X },\n",
        (unsigned)w[0], n[0], niv[0][0], niv[0][1], n[1], niv[1][0], niv[1][1], niv[1][2],
        niv[1][3], n[2], niv[2][0], niv[2][1], niv[2][2], niv[2][3], n[3] ? niv[3][0] : 0);
}

int main(void)
{
    if (!setlocale(LC_ALL, "es_AR.UTF-8"))
        return 1;
    for (unsigned cp = 0; cp < 0x370; ++cp)
        fila(cp);
    for (unsigned cp = 0x2000; cp < 0x20D0; ++cp)
        fila(cp);
    return 0;
}
C
cc -O1 -o "$trabajo/tabla" "$trabajo/tabla.c"
{
    echo "// Written by scripts/tabla-orden-espanol.sh from the sort keys of es_AR.UTF-8"
    echo "// ($(ldd --version | head -n 1)); do not edit. Per character, lower-cased:"
    echo "// the lower-case character, then its weights at each level of the order"
    echo "// (count and weights; the fourth level's weight, 0 for none). U+0000 to"
    echo "// U+036F, then U+2000 to U+20CF."
    "$trabajo/tabla"
} >"$destino"
echo "tabla-orden-espanol: $destino"
