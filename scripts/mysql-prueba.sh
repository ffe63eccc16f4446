#!/usr/bin/env bash
# Starts a throw-away MariaDB server on 127.0.0.1 for the tests of the
# calendar's MySQL provider and prints the environment that points the tests
# at it. Usage:
#   eval "$(scripts/mysql-prueba.sh start DIR)"   ...   scripts/mysql-prueba.sh stop DIR
# It waits until the server answers on its port (TARVISOL_ESPERA_SERVIDOR
# seconds at most, 120 by default); a server that does not is stopped, the
# script says why with its log's last lines and ends with status 1, printing
# nothing on its standard output.
set -euo pipefail
accion="$1"; dir="$2"
. "$(dirname "$0")/servidor-prueba-comun.sh"
ejecutar() {
    if [ "$(id -u)" -eq 0 ]; then runuser -u mysql -- "$@"; else "$@"; fi
}
detiene() {
    if [ -f "$dir/mysqld.pid" ]; then
        kill "$(cat "$dir/mysqld.pid")" 2>/dev/null || true
        for _ in $(seq 1 100); do [ -f "$dir/mysqld.pid" ] || break; sleep 0.2; done
    fi
    # One that never wrote its pid file is the one started here.
    if [ -n "${servidor:-}" ] && kill -0 "$servidor" 2>/dev/null; then
        kill "$servidor" 2>/dev/null || true
        wait "$servidor" 2>/dev/null || true
    fi
}
case "$accion" in
start)
    # A server still running from this folder is stopped before it goes.
    detiene
    rm -rf "$dir"; mkdir -p "$dir"
    [ "$(id -u)" -eq 0 ] && chown mysql "$dir"
    clave="prueba$RANDOM$RANDOM"
    ejecutar mariadb-install-db --no-defaults --datadir="$dir/data" \
        --auth-root-authentication-method=normal --skip-test-db >"$dir/install.log" 2>&1 \
        || no_arranca "mysql-prueba: no se pudo preparar la carpeta del servidor MariaDB de prueba ($dir/data)" "$dir/install.log"
    # Another program may take the port between the check and the start:
    # the server is then started again on another one.
    for intento in 1 2 3; do
        puerto=$(puerto_libre 33000) || no_arranca "mysql-prueba: no hay un puerto libre entre 33000 y 33999" ""
        rm -f "$dir/server.log"
        ejecutar /usr/sbin/mariadbd --no-defaults --datadir="$dir/data" --socket="$dir/mysqld.sock" \
            --port="$puerto" --bind-address=127.0.0.1 --pid-file="$dir/mysqld.pid" \
            --log-error="$dir/server.log" --skip-log-bin --innodb-buffer-pool-size=32M \
            --innodb-flush-log-at-trx-commit=0 --character-set-server=utf8mb4 \
            --collation-server=utf8mb4_general_ci </dev/null >/dev/null 2>&1 &
        servidor=$!
        # Answering on its TCP port, as the tests reach it (a ping answers
        # even when it refuses the login).
        listo=0
        limite=$(( SECONDS + espera_servidor ))
        while [ "$SECONDS" -lt "$limite" ]; do
            if mariadb-admin --no-defaults -h 127.0.0.1 -P "$puerto" --protocol=tcp \
                --connect-timeout=5 -u root ping >/dev/null 2>&1; then
                listo=1
                break
            fi
            kill -0 "$servidor" 2>/dev/null || break
            sleep 0.5
        done
        [ "$listo" = 1 ] && break
        detiene
        if [ "$intento" -lt 3 ] && puerto_tomado "$dir/server.log"; then
            continue
        fi
        if kill -0 "$servidor" 2>/dev/null || [ "$SECONDS" -ge "$limite" ]; then
            no_arranca "mysql-prueba: el servidor MariaDB de prueba no respondió en $espera_servidor s (puerto $puerto, $dir)" "$dir/server.log"
        fi
        no_arranca "mysql-prueba: el servidor MariaDB de prueba terminó al arrancar (puerto $puerto, $dir)" "$dir/server.log"
    done
    # The tests log in as an ordinary user that may create and drop the
    # databases whose names begin with tarvisol_, and make logins of their
    # own with fewer rights on them (a login that may not change a table).
    if ! mariadb --no-defaults --socket="$dir/mysqld.sock" --connect-timeout="$espera_servidor" \
        -u root <<SQL >"$dir/preparacion.log" 2>&1
CREATE USER 'tarvisol'@'127.0.0.1' IDENTIFIED BY '$clave';
GRANT ALL PRIVILEGES ON \`tarvisol\\_%\`.* TO 'tarvisol'@'127.0.0.1' WITH GRANT OPTION;
GRANT CREATE USER ON *.* TO 'tarvisol'@'127.0.0.1';
SQL
    then
        cat "$dir/preparacion.log" >>"$dir/server.log"
        detiene
        no_arranca "mysql-prueba: no se pudo preparar el servidor MariaDB de prueba (puerto $puerto, $dir)" "$dir/server.log"
    fi
    echo "export TARVISOL_TEST_MYHOST=127.0.0.1 TARVISOL_TEST_MYPORT=$puerto TARVISOL_TEST_MYUSER=tarvisol TARVISOL_TEST_MYPASSWORD=$clave"
    ;;
stop)
    detiene
    rm -rf "$dir"
    ;;
esac
