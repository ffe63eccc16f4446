#!/usr/bin/env bash
# Starts a throw-away MariaDB server on 127.0.0.1 for the tests of the
# calendar's MySQL provider and prints the environment that points the tests
# at it. Usage:
#   eval "$(scripts/mysql-prueba.sh start DIR)"   ...   scripts/mysql-prueba.sh stop DIR
set -euo pipefail
accion="$1"; dir="$2"
ejecutar() {
    if [ "$(id -u)" -eq 0 ]; then runuser -u mysql -- "$@"; else "$@"; fi
}
case "$accion" in
start)
    rm -rf "$dir"; mkdir -p "$dir"
    [ "$(id -u)" -eq 0 ] && chown mysql "$dir"
    puerto=$(( 33000 + RANDOM % 1000 ))
    clave="prueba$RANDOM$RANDOM"
    ejecutar mariadb-install-db --no-defaults --datadir="$dir/data" \
        --auth-root-authentication-method=normal --skip-test-db >"$dir/install.log" 2>&1
    ejecutar /usr/sbin/mariadbd --no-defaults --datadir="$dir/data" --socket="$dir/mysqld.sock" \
        --port="$puerto" --bind-address=127.0.0.1 --pid-file="$dir/mysqld.pid" \
        --log-error="$dir/server.log" --skip-log-bin --innodb-buffer-pool-size=32M \
        --innodb-flush-log-at-trx-commit=0 --character-set-server=utf8mb4 \
        --collation-server=utf8mb4_general_ci </dev/null >/dev/null 2>&1 &
    for _ in $(seq 1 100); do
        mariadb-admin --no-defaults --socket="$dir/mysqld.sock" -u root ping >/dev/null 2>&1 && break
        sleep 0.2
    done
    # The tests log in as an ordinary user that may create and drop the
    # databases whose names begin with tarvisol_.
    mariadb --no-defaults --socket="$dir/mysqld.sock" -u root <<SQL
CREATE USER 'tarvisol'@'127.0.0.1' IDENTIFIED BY '$clave';
GRANT ALL PRIVILEGES ON \`tarvisol\\_%\`.* TO 'tarvisol'@'127.0.0.1';
SQL
    echo "export TARVISOL_TEST_MYHOST=127.0.0.1 TARVISOL_TEST_MYPORT=$puerto TARVISOL_TEST_MYUSER=tarvisol TARVISOL_TEST_MYPASSWORD=$clave"
    ;;
stop)
    if [ -f "$dir/mysqld.pid" ]; then
        kill "$(cat "$dir/mysqld.pid")" 2>/dev/null || true
        for _ in $(seq 1 50); do [ -f "$dir/mysqld.pid" ] || break; sleep 0.2; done
    fi
    rm -rf "$dir"
    ;;
esac
