#!/usr/bin/env bash
# Checks that no include under src/ climbs to a higher layer. Layers from the
# bottom: platform, session, shared, the subsystems, mainwindow, app.
set -euo pipefail
cd "$(cd "$(dirname "$0")/.." && pwd)/src"
subsistemas="calendar|workorders|vouchers|tasks|notes|printing|mail|controls|monitor|stock"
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
[ "$fallos" -eq 0 ] && echo "Ninguna inclusión sube de capa."
exit "$fallos"
