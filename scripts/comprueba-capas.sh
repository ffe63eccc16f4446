#!/usr/bin/env bash
# Checks that no include under src/ climbs to a higher layer, and that the
# subsystems include one another only downwards in their own order. Layers
# from the bottom: platform, session, shared, the subsystems, mainwindow, app.
set -euo pipefail
cd "$(cd "$(dirname "$0")/.." && pwd)/src"
subsistemas="voucherbase|calendar|workorders|vouchers|tasks|notes|printing|mail|controls|monitor|stock"
fallos=0
comprueba() { # carpetas de la capa, carpetas que no puede incluir
    local capa="$1" arriba="$2" carpetas=()
    for c in $capa; do [ -d "$c" ] && carpetas+=("$c"); done
    [ ${#carpetas[@]} -eq 0 ] && return 0
    if grep -rnE "^[[:space:]]*#[[:space:]]*include[[:space:]]+\"($arriba)/" \
        --include='*.h' --include='*.cpp' "${carpetas[@]}" >&2; then
        echo "  ^ inclusiones que suben de capa" >&2
        fallos=1
    fi
}
comprueba "platform" "session|shared|$subsistemas|mainwindow|app"
comprueba "session" "shared|$subsistemas|mainwindow|app"
comprueba "shared" "$subsistemas|mainwindow|app"
comprueba "${subsistemas//|/ }" "mainwindow|app"
comprueba "mainwindow" "app"

# The order among the subsystems, from the bottom: each line is a subsystem
# and the subsystems it includes, all on earlier lines, so that no two
# subsystems can include each other. A subsystem may include those and
# whatever they may include; any other subsystem is above it or beside it.
orden=(
    "voucherbase:"
    "calendar:"
    "printing: voucherbase"
    "controls: printing"
    "mail: controls printing"
    "vouchers: printing voucherbase"
    "stock: vouchers voucherbase"
    "workorders: calendar printing vouchers"
    "tasks: calendar printing vouchers workorders"
    "notes: calendar printing tasks workorders"
    "monitor: vouchers"
)
declare -A debajo=()
for linea in "${orden[@]}"; do
    sub="${linea%%:*}" permitidos=""
    for d in ${linea#*:}; do
        if [ -z "${debajo[$d]+x}" ]; then
            echo "comprueba-capas: «$d» tiene que estar antes que «$sub» en el orden" >&2
            fallos=1
            continue
        fi
        permitidos+=" $d${debajo[$d]}"
    done
    debajo[$sub]="$permitidos"
done
for sub in ${subsistemas//|/ }; do
    if [ -z "${debajo[$sub]+x}" ]; then
        echo "comprueba-capas: falta «$sub» en el orden de los subsistemas" >&2
        fallos=1
        continue
    fi
    [ -d "$sub" ] || continue
    vedados=()
    for otro in ${subsistemas//|/ }; do
        [[ "$otro" == "$sub" || " ${debajo[$sub]} " == *" $otro "* ]] || vedados+=("$otro")
    done
    [ ${#vedados[@]} -eq 0 ] && continue
    vedados_re=$(IFS='|'; echo "${vedados[*]}")
    if grep -rnE "^[[:space:]]*#[[:space:]]*include[[:space:]]+\"($vedados_re)/" \
        --include='*.h' --include='*.cpp' "$sub" >&2; then
        echo "  ^ inclusiones de «$sub» a subsistemas que no están debajo de él" >&2
        fallos=1
    fi
done

[ "$fallos" -eq 0 ] && echo "Ninguna inclusión sube de capa ni sale del orden de los subsistemas."
exit "$fallos"
