#!/usr/bin/env bash
# The program's roles on a PostgreSQL server, made once by an administrator
# (the program itself never makes roles and needs no CREATEROLE right). Run it
# as the server's administrator, e.g. `sudo -u postgres scripts/roles-postgres.sh ...`,
# or with PGHOST, PGPORT, PGUSER and PGPASSWORD naming an administrator login.
#
#   scripts/roles-postgres.sh instala PROPIETARIO [BASE...]
#       Makes the group role of the program's users (tarvisol_usuarios) and the
#       statistics login (tarvisol_estadistica) with a password of its own, and
#       prints the line that keeps it, scrambled, in each workstation's
#       RO286da.INI (the program's and the monitor's). An existing statistics login that still accepts the old
#       built-in password gets a new one; otherwise it is left as it is. Each
#       BASE (the company's databases) may then be reached only by the
#       program's logins: CONNECT is taken from PUBLIC and given to the group
#       and to PROPIETARIO, the program's login that owns the tables.
#   scripts/roles-postgres.sh estadistica
#       Gives the statistics login a new password and prints its INI line.
#   scripts/roles-postgres.sh usuario NOMBRE
#       Makes the login NOMBRE for one more program user, a member of the group;
#       its password is read from the standard input (asked for on a terminal).
#
# TARVISOL_GRUPO_USUARIOS and TARVISOL_USUARIO_ESTADISTICA name other roles, as
# they do for the program.
set -euo pipefail
grupo="${TARVISOL_GRUPO_USUARIOS:-tarvisol_usuarios}"
estadistica="${TARVISOL_USUARIO_ESTADISTICA:-tarvisol_estadistica}"
clave_de_fabrica="RV_MOLINOSVERDE"

falla() { echo "roles-postgres: $*" >&2; exit 1; }
identificador() {
    [[ "$1" =~ ^[a-z_][a-z0-9_]*$ ]] || falla "\"$1\" no es un nombre válido (minúsculas, cifras y _)"
}
sql() { psql -X -q -v ON_ERROR_STOP=1 -d "${PGDATABASE:-postgres}" "$@"; }
existe_rol() { [ "$(sql -tA -c "SELECT 1 FROM pg_roles WHERE rolname = '$1'")" = 1 ]; }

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

# A new password for the statistics login; prints the INI line.
nueva_clave_estadistica() {
    local clave accion=ALTER
    clave=$(head -c 4096 /dev/urandom | LC_ALL=C tr -dc 'A-Za-z0-9')
    clave="${clave:0:24}"
    existe_rol "$estadistica" || accion=CREATE
    # Through the standard input and out of the server's log.
    sql <<SQL >/dev/null
SET log_statement = 'none';
$accion ROLE $estadistica LOGIN NOSUPERUSER NOCREATEDB NOCREATEROLE NOINHERIT PASSWORD '$clave';
SQL
    echo "# Para RO286da.INI de cada puesto (en ~/.config/tarvisol/ y ~/.config/tarvisol-monitor/),"
    echo "# sección [BaseDeDatos]:"
    echo "ClaveEstadistica=$(enmascara "$clave")"
}

# True when the statistics login still logs in with the old built-in password.
tiene_clave_de_fabrica() {
    PGPASSWORD="$clave_de_fabrica" psql -X -q -w -h "${PGHOST:-127.0.0.1}" -U "$estadistica" \
        -d postgres -tA -c "SELECT 1" >/dev/null 2>&1
}

identificador "$grupo"
identificador "$estadistica"
case "${1:-}" in
instala)
    propietario="${2:-}"
    [ -n "$propietario" ] || falla "falta el login del programa (PROPIETARIO)"
    identificador "$propietario"
    shift 2
    existe_rol "$grupo" || sql -c "CREATE ROLE $grupo NOLOGIN"
    if ! existe_rol "$estadistica" || tiene_clave_de_fabrica; then
        nueva_clave_estadistica
    fi
    for base in "$@"; do
        # A database's name as createdb made it, letter case included.
        [[ "$base" =~ ^[A-Za-z0-9_][A-Za-z0-9_.-]*$ ]] || falla "\"$base\" no es un nombre de base válido"
        sql <<SQL
REVOKE CONNECT, TEMPORARY ON DATABASE "$base" FROM PUBLIC;
GRANT CONNECT, TEMPORARY ON DATABASE "$base" TO $grupo, $propietario;
SQL
    done
    ;;
estadistica)
    nueva_clave_estadistica
    ;;
usuario)
    nombre="${2:-}"
    [ -n "$nombre" ] || falla "falta el nombre del login"
    identificador "$nombre"
    existe_rol "$grupo" || falla "no existe el grupo $grupo: ejecute antes \"instala\""
    if [ -t 0 ]; then
        read -r -s -p "Clave de $nombre: " clave; echo
    else
        read -r clave || true
    fi
    [ -n "$clave" ] || falla "la clave está vacía"
    clave="${clave//\'/\'\'}"
    sql <<SQL >/dev/null
SET log_statement = 'none';
CREATE ROLE $nombre LOGIN NOSUPERUSER NOCREATEDB NOCREATEROLE INHERIT IN ROLE $grupo PASSWORD '$clave';
SQL
    echo "Login $nombre creado en el grupo $grupo."
    ;;
*)
    sed -n '2,26p' "$0" | sed 's/^# \{0,1\}//'
    exit 2
    ;;
esac
