#!/usr/bin/env bash
# The program's roles on a PostgreSQL server, made once by an administrator
# (the program itself never makes roles and needs no CREATEROLE right). Run it
# as the server's administrator, e.g. `sudo -u postgres scripts/roles-postgres.sh ...`,
# or with PGHOST, PGPORT, PGUSER and PGPASSWORD naming an administrator login.
#
#   scripts/roles-postgres.sh instala PROPIETARIO [BASE...]
#       Makes the statistics login (tarvisol_estadistica) with a password of
#       its own and prints the line that keeps it, scrambled, in each
#       workstation's RO286da.INI (the program's and the monitor's). An
#       existing statistics login that still accepts the old built-in
#       password gets a new one; one that refuses it keeps its own; when the
#       test cannot tell (no way to log in from here), nothing is changed
#       and the script stops. Each BASE (a company's database, made before
#       with `createdb -O PROPIETARIO BASE`) gets the group role of its users
#       (tarvisol_usuarios_BASE) and may then be reached only by the
#       program's logins: CONNECT is taken from PUBLIC and given to its group
#       and to PROPIETARIO, the program's login that owns the tables.
#       Everything is checked before anything is changed.
#   scripts/roles-postgres.sh estadistica
#       Gives the statistics login a new password and prints its INI line.
#   scripts/roles-postgres.sh usuario NOMBRE [BASE]
#       Makes the login NOMBRE for one more program user of the company BASE,
#       a member of its group (without BASE, of the group every company
#       shared before each had its own, tarvisol_usuarios, where there is
#       one); its password is read from the standard input (asked for on a
#       terminal), blanks included, and reaches the server only hashed.
#
# TARVISOL_GRUPO_USUARIOS names one group for every company and
# TARVISOL_USUARIO_ESTADISTICA another statistics login, as they do for the
# program.
set -euo pipefail
export LC_MESSAGES=C
grupo_fijo="${TARVISOL_GRUPO_USUARIOS:-}"
grupo_compartido="tarvisol_usuarios"
estadistica="${TARVISOL_USUARIO_ESTADISTICA:-tarvisol_estadistica}"
clave_de_fabrica="RV_MOLINOSVERDE"

falla() { echo "roles-postgres: $*" >&2; exit 1; }
identificador() {
    [[ "$1" =~ ^[a-z_][a-z0-9_]*$ ]] || falla "\"$1\" no es un nombre válido (minúsculas, cifras y _)"
}
# Names and values reach the server as psql variables (:"x" an identifier,
# :'x' a text, each quoted by psql), never pasted into the statement.
sql() { psql -X -q -v ON_ERROR_STOP=1 -d "${PGDATABASE:-postgres}" "$@"; }
# The roles this script makes carry no password, but stay out of the server's
# log where the administrator may (a login without that right logs them).
silencio="SELECT set_config('log_statement', 'none', false) WHERE EXISTS (SELECT 1 FROM pg_roles WHERE rolname = current_user AND rolsuper);"
existe_rol() {
    [ "$(sql -tA -v r="$1" <<<"SELECT 1 FROM pg_roles WHERE rolname = :'r'")" = 1 ]
}
existe_base() {
    [ "$(sql -tA -v b="$1" <<<"SELECT 1 FROM pg_database WHERE datname = :'b'")" = 1 ]
}
# A name as the server keeps it: its first 63 bytes, never half a character.
nombre_del_servidor() {
    local n="$1"
    while [ "$(printf '%s' "$n" | LC_ALL=C wc -c)" -gt 63 ]; do
        n=$(LC_ALL=C.UTF-8 bash -c 'n="$1"; printf "%s" "${n%?}"' _ "$n")
    done
    printf '%s' "$n"
}
# The group of a company's users, as the program names it.
grupo_de() {
    if [ -n "$grupo_fijo" ]; then printf '%s' "${grupo_fijo,,}"; return; fi
    nombre_del_servidor "tarvisol_usuarios_$1"
}

# The program keeps the password XOR "Tarvisol", in base64.
enmascara() {
    local texto="$1" clave="Tarvisol" i c k bytes=""
    for ((i = 0; i < ${#texto}; i++)); do
        printf -v c '%d' "'${texto:i:1}"
        printf -v k '%d' "'${clave:i%8:1}"
        printf -v bytes '%s\\x%02x' "$bytes" $((c ^ k))
    done
    printf "$bytes" | base64 -w0
}

# Sets the password of an existing role. The client library hashes it (SCRAM,
# as the program does): the password itself never reaches the server nor its
# log. psql reads it from its standard input once it has no terminal.
pon_clave() {
    local rol="$1" clave="$2" salida
    if ! salida=$(printf '%s\n%s\n' "$clave" "$clave" \
        | setsid -w psql -X -q -d "${PGDATABASE:-postgres}" \
            -c "\\password \"${rol//\"/\"\"}\"" 2>&1 >/dev/null); then
        echo "$salida" | grep -v -i 'password' >&2 || true
        return 1
    fi
}

# A new password for the statistics login; prints the INI line.
nueva_clave_estadistica() {
    local clave hecho="recibió una clave nueva"
    clave=$(head -c 4096 /dev/urandom | LC_ALL=C tr -dc 'A-Za-z0-9')
    clave="${clave:0:24}"
    if ! existe_rol "$estadistica"; then
        sql -v r="$estadistica" <<<"$silencio"'CREATE ROLE :"r" LOGIN NOSUPERUSER NOCREATEDB NOCREATEROLE NOINHERIT;' >/dev/null
        hecho="creado"
    fi
    pon_clave "$estadistica" "$clave" || falla "no se pudo dar la clave al login $estadistica"
    echo "Login de estadísticas $estadistica $hecho."
    echo "# Para RO286da.INI de cada puesto (en ~/.config/tarvisol/ y ~/.config/tarvisol-monitor/),"
    echo "# sección [BaseDeDatos]:"
    echo "ClaveEstadistica=$(enmascara "$clave")"
}

# Whether the statistics login still takes the old built-in password: 0 yes,
# 1 no (the server refused the password). Any other failure tells nothing
# and stops the script. A refused CONNECT comes after the password was taken.
clave_de_fabrica_vigente() {
    local salida
    if salida=$(PGPASSWORD="$clave_de_fabrica" psql -X -q -w -h "${PGHOST:-127.0.0.1}" \
        -U "$estadistica" -d "${PGDATABASE:-postgres}" -tA -c "SELECT 1" 2>&1); then
        return 0
    fi
    case "$salida" in
    *"password authentication failed"*) return 1 ;;
    *"permission denied for database"*) return 0 ;;
    esac
    falla "no se pudo comprobar si el login $estadistica conserva la clave de fábrica" \
        "(${salida//$'\n'/ }). No se cambió nada; dele una clave nueva con \"$0 estadistica\"."
}

identificador "$estadistica"
case "${1:-}" in
instala)
    propietario="${2:-}"
    [ -n "$propietario" ] || falla "falta el login del programa (PROPIETARIO)"
    identificador "$propietario"
    shift 2
    existe_rol "$propietario" \
        || falla "no existe el login $propietario: créelo antes (createuser --createdb --pwprompt $propietario)"
    for base in "$@"; do
        [ -n "$base" ] || falla "falta el nombre de la base"
        existe_base "$base" \
            || falla "no existe la base \"$base\": créela antes (createdb -O $propietario \"$base\")"
    done
    if ! existe_rol "$estadistica" || clave_de_fabrica_vigente; then
        nueva_clave_estadistica
    else
        echo "El login de estadísticas $estadistica ya tiene una clave propia: se conserva" \
            "(\"$0 estadistica\" le da otra)."
    fi
    for base in "$@"; do
        grupo=$(grupo_de "$base")
        if existe_rol "$grupo"; then
            echo "El grupo $grupo ya existía."
        else
            sql -v g="$grupo" <<<"$silencio"'CREATE ROLE :"g" NOLOGIN;' >/dev/null
            echo "Grupo $grupo creado para los usuarios de la base \"$base\"."
        fi
        sql -v b="$base" -v g="$grupo" -v p="$propietario" <<'SQL'
REVOKE CONNECT, TEMPORARY ON DATABASE :"b" FROM PUBLIC;
GRANT CONNECT, TEMPORARY ON DATABASE :"b" TO :"g", :"p";
SQL
        echo "La base \"$base\" solo la conectan $propietario y el grupo $grupo."
    done
    ;;
estadistica)
    nueva_clave_estadistica
    ;;
usuario)
    nombre="${2:-}"
    base="${3:-}"
    [ -n "$nombre" ] || falla "falta el nombre del login"
    identificador "$nombre"
    if [ -n "$base" ] || [ -n "$grupo_fijo" ]; then
        grupo=$(grupo_de "$base")
        existe_rol "$grupo" || falla "no existe el grupo $grupo: ejecute antes \"$0 instala PROPIETARIO $base\""
    elif existe_rol "$grupo_compartido"; then
        grupo="$grupo_compartido"
    else
        falla "falta la base de la empresa: $0 usuario $nombre BASE"
    fi
    existe_rol "$nombre" && falla "el login $nombre ya existe; no se cambió nada"
    if [ -t 0 ]; then
        IFS= read -r -s -p "Clave de $nombre: " clave; echo
    else
        IFS= read -r clave || true
    fi
    [ -n "$clave" ] || falla "la clave está vacía"
    sql -v n="$nombre" -v g="$grupo" \
        <<<"$silencio"'CREATE ROLE :"n" LOGIN NOSUPERUSER NOCREATEDB NOCREATEROLE INHERIT IN ROLE :"g";' >/dev/null
    if ! pon_clave "$nombre" "$clave"; then
        sql -v n="$nombre" <<<'DROP ROLE :"n";' || true
        falla "no se pudo dar la clave al login $nombre; no se creó"
    fi
    echo "Login $nombre creado en el grupo $grupo."
    ;;
*)
    sed -n '2,31p' "$0" | sed 's/^# \{0,1\}//'
    exit 2
    ;;
esac
