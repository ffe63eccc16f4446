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
    ordenes=10000; eventos=20000; vueltas=5; filas=100000; impresas=100
else
    ordenes=100000; eventos=200000; vueltas=7; filas=1000000; impresas=1000
fi

echo "# $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc --all) cores, run on cores" \
    "$(taskset -pc $$ | sed 's/.*: //'), load: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "## Start-up as a process, to the main window's first paint and until it settles"
# On the display of the environment; on a virtual X server of its own when
# there is none, as a desktop start would be. Its number is drawn from a high
# range and tried until a server starts on it. It must not reset when its last
# client leaves (each timed program is killed once it has painted, and a start
# that connects during the reset is refused its display).
if [ -z "${DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ] && command -v Xvfb >/dev/null; then
    for _ in $(seq 20); do
        n=$(( 1000 + RANDOM % 8000 ))
        [ -e "/tmp/.X$n-lock" ] && continue
        Xvfb ":$n" -screen 0 1920x1080x24 -nolisten tcp -noreset 2>/dev/null &
        xvfb=$!
        sleep 1
        if kill -0 "$xvfb" 2>/dev/null; then export DISPLAY=":$n"; break; fi
        unset xvfb
    done
fi
proceso=("$b/bench_arranque_proceso" "$build/src/app/tarvisol" "$build/src/app/tarvisol-ejemplo"
    "$raiz/scripts/empresa-ejemplo.sql" "$b/bench_ventana_minima")
echo "| company | engine | first paint ms (median / min) | settled ms (median / min) | minimal Qt program ms | first paint: ratio of medians | median of ratios | settled: median of ratios | usable: longest wait after the first paint ms (median / largest) | idle ms (median / min) |"
echo "|---|---|---|---|---|---|---|---|---|---|"
"${proceso[@]}" 21 2>/dev/null | grep -v '^$' || echo "start-up on the sample company failed"
"${proceso[@]}" 11 "$ordenes" "$eventos" 2>/dev/null | grep -v '^$' \
    || echo "start-up with generated orders failed"
if [ "$tam" != small ]; then
    "${proceso[@]}" 11 $((ordenes * 10)) "$eventos" 2>/dev/null | grep -v '^$' \
        || echo "start-up with generated orders failed"
fi
"${proceso[@]}" 11 "$ordenes" "$eventos" postgresql 2>/dev/null | grep -v '^$' \
    || echo "start-up with generated orders on PostgreSQL failed"
echo "## Start-up inside one process, against its statements"
"$b/bench_arranque" "$ordenes" "$eventos" "$vueltas"
echo "## Calendar"
"$b/bench_ventana_calendario" "$eventos" "$vueltas"
if [ -x "$b/bench_lista_ordenes" ]; then
    echo "## Work-order list"
    "$b/bench_lista_ordenes" "$ordenes" "$vueltas"
fi
if [ -x "$b/bench_lista_tareas" ]; then
    echo "## Task list, and the tasks tab opened (a tenth of the orders and all of them)"
    # The tab is drawn on the display (the virtual one of the start-up).
    "$b/bench_lista_tareas" "$((ordenes / 10)),$ordenes" "$vueltas"
fi
if [ -n "${xvfb:-}" ]; then
    kill "$xvfb"
    unset DISPLAY
fi
echo "## Paged data grid"
# The grid draws in a window: on the offscreen platform once the display of
# the start-up is gone.
if [ -z "${DISPLAY:-}" ]; then
    QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" "$b/bench_rejilla_datos" "$filas" "$vueltas"
else
    "$b/bench_rejilla_datos" "$filas" "$vueltas"
fi
echo "## Numbers as they are kept: the helpers per call, a grid page of every amount"
if [ -z "${DISPLAY:-}" ]; then
    QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" "$b/bench_numeros" "$((filas / 10))" "$vueltas"
else
    "$b/bench_numeros" "$((filas / 10))" "$vueltas"
fi
echo "## Voucher print data"
"$b/bench_datos_impresion" "$impresas" "$vueltas"
echo "## Backup copy check (SQLite)"
"$b/bench_verifica_copia" "$ordenes" 5
echo "## Voucher numbering"
"$b/numeracion/bench_numeracion"
echo "## A business unit's next status movement number"
"$b/estados/bench_numero_movimiento"
echo "## Accounting entry numbers and cheque conciliation"
"$b/asientos/bench_asientos"
echo "## Stock movements"
"$b/stock/bench_stock"
echo "## Lots and stock queries"
"$b/lotes/bench_lotes"
echo "## Article code resolution"
"$b/articulos/bench_articulos"
echo "## Loading a stored order into an invoice"
"$b/articulos/bench_carga_comprobante"
if [ -z "${servidor:-}" ]; then
    echo "(the PostgreSQL server above was the environment's)"
else
    # Again on a server with its default durability (fsync, synchronous commit).
    durable="$(mktemp -d /tmp/tarvisol-bench-pgd.XXXXXX)"
    trap '"$raiz/scripts/pg-prueba.sh" stop "$servidor"; "$raiz/scripts/pg-prueba.sh" stop "$durable"' EXIT
    (eval "$(TARVISOL_PG_DURABLE=1 "$raiz/scripts/pg-prueba.sh" start "$durable")"
     "$b/numeracion/bench_numeracion" | grep -v '^sqlite'
     "$b/asientos/bench_asientos" | grep -v '^sqlite')
fi
echo "# load at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
