#!/usr/bin/env bash
# Starts a throw-away PostgreSQL server on 127.0.0.1 for the tests and prints
# the environment that points the tests at it. Usage:
#   eval "$(scripts/pg-prueba.sh start DIR)"   ...   scripts/pg-prueba.sh stop DIR
# The server is created in Spanish (es_AR.UTF-8: its sort order, letter case
# and messages), as a server installed on an Argentine machine is;
# TARVISOL_PG_LOCALE names another locale (C.UTF-8 for a server created
# without one). The server trades durability for speed (no fsync, no synchronous commit), as
# tests need; TARVISOL_PG_DURABLE=1 starts it with the server's defaults, as a
# company's server runs, for the benchmarks that write.
# TARVISOL_PG_ESCUCHA names another address it listens on besides
# 127.0.0.1 (a test's own network, the script then run in its namespace).
# It waits until the server answers (TARVISOL_ESPERA_SERVIDOR seconds at
# most, 120 by default); a server that does not is stopped, the script says
# why with its log's last lines and ends with status 1, printing nothing on
# its standard output.
set -euo pipefail
accion="$1"; dir="$2"
. "$(dirname "$0")/servidor-prueba-comun.sh"
bin=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)
ejecutar() {
    if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}
# Stops the server; "arrancando": one just started, which may write its pid
# file a moment later.
detiene() {
    [ -d "$dir/data" ] || return 0
    if [ "${1:-}" = arrancando ]; then
        for _ in $(seq 1 50); do
            [ -f "$dir/data/postmaster.pid" ] && break
            sleep 0.2
        done
    fi
    [ -f "$dir/data/postmaster.pid" ] || return 0
    ejecutar "$bin/pg_ctl" -D "$dir/data" -m immediate -w -t 60 stop >/dev/null 2>&1 || true
}
case "$accion" in
start)
    # A server still running from this folder is stopped before it goes.
    detiene
    rm -rf "$dir"; mkdir -p "$dir"
    [ "$(id -u)" -eq 0 ] && chown postgres "$dir"
    clave="prueba$RANDOM$RANDOM"
    echo "$clave" > "$dir/.pw"; [ "$(id -u)" -eq 0 ] && chown postgres "$dir/.pw"
    ejecutar "$bin/initdb" -D "$dir/data" -U postgres --auth=scram-sha-256 --pwfile="$dir/.pw" \
        -E UTF8 --locale="${TARVISOL_PG_LOCALE:-es_AR.UTF-8}" >"$dir/initdb.log" 2>&1 \
        || no_arranca "pg-prueba: no se pudo preparar la carpeta del servidor PostgreSQL de prueba ($dir/data)" "$dir/initdb.log"
    # Logins from the other address come from the test's own network.
    if [ -n "${TARVISOL_PG_ESCUCHA:-}" ]; then
        echo "host all all samenet scram-sha-256" >>"$dir/data/pg_hba.conf"
    fi
    rapido="-c fsync=off -c synchronous_commit=off -c full_page_writes=off"
    # Prepared transactions are allowed, as a server that takes part in
    # distributed transactions allows them: the tests of the login check
    # hold a user's turn in one.
    [ "${TARVISOL_PG_DURABLE:-0}" = 1 ] && rapido=""
    # Another program may take the port between the check and the start:
    # the server is then started again on another one.
    for intento in 1 2 3; do
        puerto=$(puerto_libre 54000) || no_arranca "pg-prueba: no hay un puerto libre entre 54000 y 54999" ""
        rm -f "$dir/server.log"
        if ejecutar "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t "$espera_servidor" \
            -o "-c listen_addresses=127.0.0.1${TARVISOL_PG_ESCUCHA:+,$TARVISOL_PG_ESCUCHA} -c port=$puerto -c unix_socket_directories='$dir' $rapido -c max_connections=200 -c max_prepared_transactions=20 -c log_statement=ddl" \
            start >"$dir/pg_ctl.log" 2>&1; then
            break
        fi
        detiene arrancando
        if [ "$intento" -lt 3 ] && puerto_tomado "$dir/server.log"; then
            continue
        fi
        cat "$dir/pg_ctl.log" >>"$dir/server.log"
        no_arranca "pg-prueba: el servidor PostgreSQL de prueba no respondió en $espera_servidor s (puerto $puerto, $dir)" "$dir/server.log"
    done
    # The server answers on its socket; it must on its TCP port too, which
    # the tests use.
    "$bin/pg_isready" -q -h 127.0.0.1 -p "$puerto" -t "$espera_servidor" || {
        detiene
        no_arranca "pg-prueba: el servidor PostgreSQL de prueba no atiende en 127.0.0.1:$puerto ($dir)" "$dir/server.log"
    }
    # The tests log in as an ordinary role that may create databases, as the
    # program's own login would: no administrator rights. The group every
    # company's users shared before each database had its own is there, as
    # an older installation has it (a test's database without a group of its
    # own uses it; tests of a company's own group make it with the script);
    # tests
    # that need the administrator (the script's other roles) log in as
    # postgres, with the same password. Statements that define objects are
    # logged (log_statement above), so that a test can look for what must
    # never reach the log. The tests' login may set the language of the
    # server's messages for its own sessions, as a server created in
    # another language would speak (the walks of refused rights).
    if ! PGPASSWORD="$clave" PGCONNECT_TIMEOUT="$espera_servidor" "$bin/psql" -q -h 127.0.0.1 -p "$puerto" -U postgres -d postgres -v ON_ERROR_STOP=1 <<SQL >"$dir/preparacion.log" 2>&1
SET log_statement = 'none';
CREATE ROLE tarvisol LOGIN CREATEDB PASSWORD '$clave';
CREATE ROLE tarvisol_usuarios NOLOGIN;
GRANT SET ON PARAMETER lc_messages TO tarvisol;
CREATE DATABASE tarvisol_plantilla OWNER tarvisol;
\c tarvisol_plantilla
CREATE EXTENSION citext;
SQL
    then
        cat "$dir/preparacion.log" >>"$dir/server.log"
        detiene
        no_arranca "pg-prueba: no se pudo preparar el servidor PostgreSQL de prueba (puerto $puerto, $dir)" "$dir/server.log"
    fi
    echo "export TARVISOL_TEST_PGHOST=127.0.0.1 TARVISOL_TEST_PGPORT=$puerto TARVISOL_TEST_PGUSER=tarvisol TARVISOL_TEST_PGPASSWORD=$clave TARVISOL_TEST_PGTEMPLATE=tarvisol_plantilla TARVISOL_TEST_PGADMIN=postgres TARVISOL_TEST_PGLOG=$dir/server.log"
    ;;
stop)
    detiene
    rm -rf "$dir"
    ;;
esac
