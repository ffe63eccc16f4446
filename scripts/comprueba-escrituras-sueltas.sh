#!/usr/bin/env bash
# Checks the record of writes sent outside a transaction during a test run
# (TARVISOL_REGISTRO_AUTOCOMMIT; scripts/sitios-autocommit.sh reads it)
# against the list of those admitted there, each with its reason: a write
# whose lost answer the session cannot ask after, sent from a place not in
# the list, fails the check and is named.
# Usage: comprueba-escrituras-sueltas.sh RECORD ADMITTED
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
registro="${1:?usage: comprueba-escrituras-sueltas.sh RECORD ADMITTED}"
admitidas="${2:?usage: comprueba-escrituras-sueltas.sh RECORD ADMITTED}"
sitios="$("$raiz/scripts/sitios-autocommit.sh" "$registro")"
nuevas="$(awk -F'\t' '
    FNR == NR { if ($0 !~ /^#/ && NF >= 2) admitida[$1 "\t" $2] = 1; next }
    NF > 0 && !(($1 "\t" $2) in admitida) && !(($1 "\t*") in admitida)' \
    "$admitidas" - <<< "$sitios")"
if [ -n "$nuevas" ]; then
    echo "Escrituras fuera de una transacción (su respuesta perdida no se puede averiguar):" >&2
    echo "$nuevas" >&2
    exit 1
fi
echo "Ninguna escritura fuera de una transacción, salvo las admitidas."
