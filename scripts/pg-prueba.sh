#!/usr/bin/env bash
# Starts a throw-away PostgreSQL server on 127.0.0.1 for the tests and prints
# the environment that points the tests at it. Usage:
#   eval "$(scripts/pg-prueba.sh start DIR)"   ...   scripts/pg-prueba.sh stop DIR
# The server trades durability for speed (no fsync, no synchronous commit), as
# tests need; TARVISOL_PG_DURABLE=1 starts it with the server's defaults, as a
# company's server runs, for the benchmarks that write.
set -euo pipefail
accion="$1"; dir="$2"
bin=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)
ejecutar() {
    if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}
case "$accion" in
start)
    rm -rf "$dir"; mkdir -p "$dir"
    [ "$(id -u)" -eq 0 ] && chown postgres "$dir"
    puerto=$(( 54000 + RANDOM % 1000 ))
    clave="prueba$RANDOM$RANDOM"
    echo "$clave" > "$dir/.pw"; [ "$(id -u)" -eq 0 ] && chown postgres "$dir/.pw"
    ejecutar "$bin/initdb" -D "$dir/data" -U postgres --auth=scram-sha-256 --pwfile="$dir/.pw" \
        -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log" 2>&1
    rapido="-c fsync=off -c synchronous_commit=off -c full_page_writes=off"
    [ "${TARVISOL_PG_DURABLE:-0}" = 1 ] && rapido=""
    ejecutar "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w \
        -o "-c listen_addresses=127.0.0.1 -c port=$puerto -c unix_socket_directories='$dir' $rapido -c max_connections=200 -c log_statement=ddl" start >/dev/null
    # The tests log in as an ordinary role that may create databases, as the
    # program's own login would: no administrator rights. The group every
    # company's users shared before each database had its own is there, as
    # an older installation has it (a test's database without a group of its
    # own uses it; tests of a company's own group make it with the script);
    # tests
    # that need the administrator (the script's other roles) log in as
    # postgres, with the same password. Statements that define objects are
    # logged (log_statement above), so that a test can look for what must
    # never reach the log.
    PGPASSWORD="$clave" "$bin/psql" -q -h 127.0.0.1 -p "$puerto" -U postgres -d postgres -v ON_ERROR_STOP=1 <<SQL >/dev/null
SET log_statement = 'none';
CREATE ROLE tarvisol LOGIN CREATEDB PASSWORD '$clave';
CREATE ROLE tarvisol_usuarios NOLOGIN;
CREATE DATABASE tarvisol_plantilla OWNER tarvisol;
\c tarvisol_plantilla
CREATE EXTENSION citext;
SQL
    echo "export TARVISOL_TEST_PGHOST=127.0.0.1 TARVISOL_TEST_PGPORT=$puerto TARVISOL_TEST_PGUSER=tarvisol TARVISOL_TEST_PGPASSWORD=$clave TARVISOL_TEST_PGTEMPLATE=tarvisol_plantilla TARVISOL_TEST_PGADMIN=postgres TARVISOL_TEST_PGLOG=$dir/server.log"
    ;;
stop)
    [ -d "$dir/data" ] && ejecutar "$bin/pg_ctl" -D "$dir/data" -m immediate stop >/dev/null 2>&1 || true
    rm -rf "$dir"
    ;;
esac
