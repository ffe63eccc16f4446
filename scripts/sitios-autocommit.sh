#!/usr/bin/env bash
# Reads the record of writes sent outside a transaction (what the sessions
# append to the file TARVISOL_REGISTRO_AUTOCOMMIT names while the tests run)
# and prints, once each, where the program sent them from: the first frame
# of each stack in the program's sources outside the session itself,
# "file:function", a tab, the statement's verb and first table, and, when
# asked (--caller), the next function of the program up the stack.
# Statements the tests send themselves (their first such frame under tests/
# or bench/) are left out.
# Usage: sitios-autocommit.sh [--caller] RECORD
set -euo pipefail
llamador=0
if [ "${1:-}" = "--caller" ]; then
    llamador=1
    shift
fi
registro="${1:?usage: sitios-autocommit.sh [--caller] RECORD}"
[ -s "$registro" ] || exit 0
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

# Each executable's addresses resolved once, by one run of addr2line: the
# function and the file of every frame, inlined ones included, innermost first.
cut -f1 "$registro" | sort -u > "$tmp/ejecutables"
while IFS= read -r exe; do
    [ -f "$exe" ] || { echo "sitios-autocommit: no está $exe" >&2; continue; }
    awk -F'\t' -v e="$exe" '$1 == e { n = split($2, a, " "); for (i = 1; i <= n; i++) print a[i] }' \
        "$registro" | sort -u > "$tmp/direcciones"
    [ -s "$tmp/direcciones" ] || continue
    xargs addr2line -a -f -C -i -e "$exe" < "$tmp/direcciones" \
        | awk -v e="$exe" '
            /^0x[0-9a-f]+$/ { dir = $0; sub(/^0x0*/, "", dir); par = 0; next }
            { if (par == 0) { fn = $0; par = 1 } else { print e "\t" dir "\t" fn "\t" $0; par = 0 } }'
done < "$tmp/ejecutables" > "$tmp/marcos"

awk -F'\t' -v llamador="$llamador" '
    FNR == NR {
        # executable, address, function, file:line
        clave = $1 SUBSEP $2
        archivo = $4; sub(/:[0-9?]+( \(discriminator [0-9]+\))?$/, "", archivo)
        # The function without its parameters; a lambda or a local class
        # stands for the function it is written in.
        funcion = $3; gsub(/\(anonymous namespace\)::/, "", funcion)
        sub(/^std::_Function_handler<[^)]*\), /, "", funcion); sub(/\(.*$/, "", funcion)
        k = ++cuantos[clave]
        fn[clave, k] = funcion
        ar[clave, k] = archivo
        next
    }
    {
        n = split($2, dirs, " ")
        sitio = ""; siguiente = ""; propio = 0
        for (i = 1; i <= n && siguiente == ""; i++) {
            d = dirs[i]; sub(/^0x0*/, "", d)
            clave = $1 SUBSEP d
            for (k = 1; k <= cuantos[clave]; k++) {
                a = ar[clave, k]
                if (a ~ /\/(tests|bench)\// && sitio == "") { propio = 1; break }
                p = index(a, "/src/")
                if (p == 0) continue
                a = substr(a, p + 1)
                if (a ~ /^src\/platform\/database\/(ClsBaseDatos|EscriturasSueltas)\.cpp$/) continue
                lugar = a ":" fn[clave, k]
                if (sitio == "") sitio = lugar
                else if (lugar != sitio) { siguiente = lugar; break }
            }
            if (propio) break
        }
        if (propio || sitio == "") next
        # The verb and the first table the statement names.
        s = $3
        verbo = toupper(s); sub(/^[ (]*/, "", verbo); sub(/[^A-Z].*$/, "", verbo)
        tabla = ""
        m = toupper(s); gsub(/ IF (NOT )?EXISTS/, "", m)
        # A database or a role is named by its kind: its name changes
        # from run to run.
        if (match(m, /(DATABASE|ROLE) /))
            tabla = substr(m, RSTART, RLENGTH - 1)
        else if (match(m, /(INTO|UPDATE|FROM|TABLE|INDEX|VIEW|TRIGGER|SCHEMA|ON|SELECT) +[A-Z_.@"]+/)) {
            tabla = substr(m, RSTART, RLENGTH); sub(/^[^ ]+ +/, "", tabla)
        }
        linea = sitio "\t" verbo " " tabla
        if (llamador) linea = linea "\t" siguiente
        if (!(linea in visto)) { visto[linea] = 1; print linea }
    }
' "$tmp/marcos" "$registro" | sort -u
