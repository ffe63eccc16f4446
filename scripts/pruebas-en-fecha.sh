#!/usr/bin/env bash
# Runs the SQLite side of the tests as if the clock read another moment: a
# month's end, 29 February, the year's last minutes, the first minute of a
# day, a weekend. Each test program starts at that moment and its clock runs
# on from there (faketime's start-at form; a stopped clock would hang every
# test that waits). PostgreSQL and MariaDB are left out: their servers keep
# the real clock. Usage:
#   scripts/pruebas-en-fecha.sh 'YYYY-MM-DD hh:mm:ss' ['YYYY-MM-DD hh:mm:ss' ...] [-- ctest arguments]
# A date alone stands for 12:00 of that day. Prints one line per moment and
# ends with an error when the suite failed at any of them; the output of each
# run is kept in TARVISOL_FECHAS_LOGS (default /tmp/tarvisol-fechas).
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
build="${TARVISOL_BUILD:-$raiz/build}"
logs="${TARVISOL_FECHAS_LOGS:-/tmp/tarvisol-fechas}"

momentos=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
    momentos+=("$1"); shift
done
[ $# -gt 0 ] && shift # the "--"
if [ ${#momentos[@]} -eq 0 ]; then
    sed -n '2,11s/^# \{0,1\}//p' "$0" >&2
    exit 2
fi
command -v faketime >/dev/null || { echo "faketime no está instalado" >&2; exit 2; }
[ -d "$build" ] || { echo "No hay compilación en $build" >&2; exit 2; }
mkdir -p "$logs"

fallidos=0
for m in "${momentos[@]}"; do
    [[ "$m" =~ ^[0-9]{4}-[0-9]{2}-[0-9]{2}$ ]] && m="$m 12:00:00"
    [[ "$m" =~ ^[0-9]{4}-[0-9]{2}-[0-9]{2}\ [0-9]{2}:[0-9]{2}$ ]] && m="$m:00"
    if ! date -d "$m" >/dev/null 2>&1; then
        echo "Momento no válido: $m" >&2; exit 2
    fi
    log="$logs/$(echo "$m" | tr ' :' '_-').log"
    # Without the servers' variables every PostgreSQL and MySQL row is
    # skipped instead of failing.
    if (cd "$build" && env -u TARVISOL_TEST_PGHOST -u TARVISOL_TEST_REQUIERE_PG \
            -u TARVISOL_TEST_REQUIERE_PGLOG -u TARVISOL_TEST_MYHOST \
            -u TARVISOL_TEST_REQUIERE_MYSQL \
            faketime -m -f "@$m" ctest --output-on-failure \
            --parallel "${TARVISOL_JOBS:-$(nproc)}" "$@") >"$log" 2>&1; then
        echo "$m ($(date -d "$m" +%A)): bien ($(grep -m1 'tests passed' "$log"))"
    else
        fallidos=$((fallidos + 1))
        echo "$m ($(date -d "$m" +%A)): FALLA, ver $log"
        sed -n '/The following tests FAILED/,$p' "$log"
    fi
done
[ "$fallidos" -eq 0 ]
