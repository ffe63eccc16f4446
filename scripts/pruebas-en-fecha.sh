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
#
# Every moment is checked before the first run, and a filter that chooses no
# test is refused: a run that ran no test is no pass. The programs under the
# faked clock get a home, cache, configuration, data, state and temporary
# folder and a font cache of their own in a temporary folder removed at the
# end (Qt makes its runtime folder in the temporary one): a font cache
# written with a shifted clock looks stale to every later program on the
# machine, which then scans every font again. ctest itself keeps the real
# clock.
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

# Every moment as 'YYYY-MM-DD hh:mm:ss', all of them checked before the first
# run: a wrong one found after hours of runs would waste them.
malos=0
for i in "${!momentos[@]}"; do
    m="${momentos[$i]}"
    [[ "$m" =~ ^[0-9]{4}-[0-9]{2}-[0-9]{2}$ ]] && m="$m 12:00:00"
    [[ "$m" =~ ^[0-9]{4}-[0-9]{2}-[0-9]{2}\ [0-9]{2}:[0-9]{2}$ ]] && m="$m:00"
    # date(1) reads many forms and moves a moment that the local clock skips:
    # only one that it reads back unchanged is taken.
    if ! [[ "$m" =~ ^[0-9]{4}-[0-9]{2}-[0-9]{2}\ [0-9]{2}:[0-9]{2}:[0-9]{2}$ ]] \
            || [ "$(date -d "$m" '+%Y-%m-%d %H:%M:%S' 2>/dev/null)" != "$m" ]; then
        echo "Momento no válido: ${momentos[$i]}" \
            "(se espera 'AAAA-MM-DD hh:mm:ss' o 'AAAA-MM-DD')" >&2
        malos=$((malos + 1))
    fi
    momentos[$i]="$m"
done
[ "$malos" -eq 0 ] || { echo "No se corrió ninguna prueba" >&2; exit 2; }
command -v faketime >/dev/null || { echo "faketime no está instalado" >&2; exit 2; }
# In the users' locale, as the whole suite runs.
. "$raiz/scripts/idioma-pruebas.sh"
[ -d "$build" ] || { echo "No hay compilación en $build" >&2; exit 2; }

# The filter must choose some test before hours are spent on nothing.
elegidas=$(cd "$build" && ctest -N "$@" 2>&1 \
    | sed -n 's/^Total Tests: *\([0-9][0-9]*\)$/\1/p') || true
if [ "${elegidas:-0}" -eq 0 ]; then
    echo "Los argumentos de ctest no eligen ninguna prueba en $build: ${*:-(ninguno)}" >&2
    exit 2
fi
mkdir -p "$logs"

temporal="$(mktemp -d "${TMPDIR:-/tmp}/tarvisol-fechas-tmp.XXXXXX")"
trap 'rm -rf "$temporal"' EXIT
# Open to every user like /tmp: a test starts the program as another user
# inside its own temporary folder.
chmod 755 "$temporal"

# The machine's font configuration without its cache folders, with one of
# its own: fontconfig writes its cache into the first of them it may write,
# the system's one too when it runs as root.
configuracion_fuentes() { # $1: the cache folder
    local sistema="${FONTCONFIG_FILE:-/etc/fonts/fonts.conf}"
    [[ "$sistema" = /* ]] || sistema="${FONTCONFIG_PATH:-/etc/fonts}/$sistema"
    if [ -r "$sistema" ]; then
        sed -e '/<cachedir[^>]*>.*<\/cachedir>/d' -e '/<cachedir/,/<\/cachedir>/d' \
            -e "s|</fontconfig>|    <cachedir>$1</cachedir>\n</fontconfig>|" "$sistema"
    else
        printf '<?xml version="1.0"?>\n<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">\n'
        printf '<fontconfig>\n    <dir>/usr/share/fonts</dir>\n'
        printf '    <dir>/usr/local/share/fonts</dir>\n'
        printf '    <cachedir>%s</cachedir>\n</fontconfig>\n' "$1"
    fi
}

fallidos=0
n=0
for m in "${momentos[@]}"; do
    n=$((n + 1))
    log="$logs/$(echo "$m" | tr ' :' '_-').log"
    # Each moment its own folders: what one moment wrote bears its times.
    propio="$temporal/$n"
    mkdir -p "$propio"/{home,cache/fontconfig,config,datos,estado,tmp}
    configuracion_fuentes "$propio/cache/fontconfig" >"$propio/fonts.conf"
    # Without the servers' variables every PostgreSQL and MySQL row is
    # skipped instead of failing.
    rc=0
    (cd "$build" && env -u TARVISOL_TEST_PGHOST -u TARVISOL_TEST_REQUIERE_PG \
            -u TARVISOL_TEST_REQUIERE_PGLOG -u TARVISOL_TEST_MYHOST \
            -u TARVISOL_TEST_REQUIERE_MYSQL -u XDG_RUNTIME_DIR \
            HOME="$propio/home" XDG_CACHE_HOME="$propio/cache" \
            XDG_CONFIG_HOME="$propio/config" XDG_DATA_HOME="$propio/datos" \
            XDG_STATE_HOME="$propio/estado" TMPDIR="$propio/tmp" \
            FONTCONFIG_FILE="$propio/fonts.conf" \
            FAKETIME_SKIP_CMDS=ctest \
            faketime -m -f "@$m" ctest --output-on-failure --no-tests=error \
            --parallel "${TARVISOL_JOBS:-$(nproc)}" "$@") >"$log" 2>&1 || rc=$?
    resumen=$(grep -m1 -E '[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" \
        || true)
    total=$(echo "$resumen" | sed -n 's/.* out of \([0-9][0-9]*\).*/\1/p')
    if [ "$rc" -eq 0 ] && [ "${total:-0}" -gt 0 ]; then
        echo "$m ($(date -d "$m" +%A)): bien ($resumen)"
    else
        fallidos=$((fallidos + 1))
        if [ "${total:-0}" -eq 0 ]; then
            echo "$m ($(date -d "$m" +%A)): FALLA, no corrió ninguna prueba, ver $log"
        else
            echo "$m ($(date -d "$m" +%A)): FALLA, ver $log"
        fi
        sed -n '/The following tests FAILED/,$p' "$log"
    fi
    rm -rf "$propio"
done
[ "$fallidos" -eq 0 ]
