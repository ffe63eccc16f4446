#!/usr/bin/env bash
# Runs every benchmark of the build folder one after another and prints their
# tables. PostgreSQL is measured on a throw-away server of its own, started
# here and stopped at the end (not the tests' server), unless the environment
# already names one (TARVISOL_TEST_PGHOST). Usage:
#   bench/corre-todos.sh [build-folder] [small]
# "small" runs every benchmark on a tenth of the data, for a quick look.
# On a shared machine pin the run (and so its PostgreSQL server) to cores of
# its own, e.g. `taskset -c 6,7 bench/corre-todos.sh`: the header says which.
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$raiz/build}"
tam="${2:-}"
b="$build/bench"
[ -x "$b/bench_ventana_calendario" ] || {
    echo "No benchmarks in $b: configure with -DTARVISOL_BENCH=ON and build." >&2; exit 1; }

if [ -z "${TARVISOL_TEST_PGHOST:-}" ]; then
    servidor="$(mktemp -d /tmp/tarvisol-bench-pg.XXXXXX)"
    trap '"$raiz/scripts/pg-prueba.sh" stop "$servidor"' EXIT
    eval "$("$raiz/scripts/pg-prueba.sh" start "$servidor")"
fi

if [ "$tam" = small ]; then
    ordenes=10000; eventos=20000; vueltas=5
else
    ordenes=100000; eventos=200000; vueltas=7
fi

echo "# $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc --all) cores, run on cores" \
    "$(taskset -pc $$ | sed 's/.*: //'), load: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "## Start-up"
"$b/bench_arranque" "$ordenes" "$eventos" "$vueltas"
echo "## Calendar"
"$b/bench_ventana_calendario" "$eventos" "$vueltas"
if [ -x "$b/bench_lista_ordenes" ]; then
    echo "## Work-order list"
    "$b/bench_lista_ordenes" "$ordenes" "$vueltas"
fi
if [ -x "$b/bench_lista_tareas" ]; then
    echo "## Task list"
    "$b/bench_lista_tareas" "$ordenes" "$vueltas"
fi
echo "## Voucher numbering"
"$b/numeracion/bench_numeracion"
echo "# load at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
