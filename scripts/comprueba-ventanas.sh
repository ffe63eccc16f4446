#!/usr/bin/env bash
# Checks that no window file under src/ (Frm*.cpp, frm*.cpp) holds an SQL
# statement or hands SQL text to a database connection: a window shows and
# asks; what it reads and writes lives in its subsystem's logic beside it.
# Usage: comprueba-ventanas.sh [folder with the sources, src/ by default]
set -euo pipefail
raiz="${1:-$(cd "$(dirname "$0")/.." && pwd)/src}"
cd "$raiz"
mapfile -t ventanas < <(find . \( -name 'Frm*.cpp' -o -name 'frm*.cpp' \) -type f | sort)
[ ${#ventanas[@]} -eq 0 ] && { echo "No hay ventanas que revisar."; exit 0; }
fallos=0
# A string literal with a statement's keyword in capitals, or the shape of a
# statement in any case.
literal='"[^"]*(\b(SELECT|INSERT|UPDATE|DELETE)\b'
literal+='|\b[Ss][Ee][Ll][Ee][Cc][Tt]\b[^"]*\b[Ff][Rr][Oo][Mm]\b'
literal+='|\b[Ii][Nn][Ss][Ee][Rr][Tt][[:space:]]+[Ii][Nn][Tt][Oo]\b'
literal+='|\b[Dd][Ee][Ll][Ee][Tt][Ee][[:space:]]+[Ff][Rr][Oo][Mm]\b'
literal+='|\b[Uu][Pp][Dd][Aa][Tt][Ee][[:space:]]+[[:alnum:]_.]+[[:space:]]+[Ss][Ee][Tt]\b)'
if grep -nE "$literal" "${ventanas[@]}" >&2; then
    echo "  ^ sentencias SQL en ventanas" >&2
    fallos=1
fi
# SQL text handed to a connection, or a query object, in a window.
if grep -nE '(\.|->)(AbrirRecordset|Ejecutar)[[:space:]]*\(|\bQSql(Query|QueryModel|Database)\b' \
    "${ventanas[@]}" >&2; then
    echo "  ^ ventanas que pasan SQL a la base" >&2
    fallos=1
fi
[ "$fallos" -eq 0 ] && echo "Ninguna ventana tiene SQL (${#ventanas[@]} revisadas)."
exit "$fallos"
