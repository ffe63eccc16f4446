#!/usr/bin/env bash
# Installs what is missing, starts a throw-away PostgreSQL server and a
# throw-away MariaDB server (for the calendar's MySQL provider), builds and
# runs every test: each database test runs on SQLite and on PostgreSQL.
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
"$raiz/scripts/dependencias.sh" --pruebas
"$raiz/scripts/compilar.sh"
pgdir="$(mktemp -d /tmp/tarvisol-pg.XXXXXX)"
mydir="$(mktemp -d /tmp/tarvisol-my.XXXXXX)"
trap '"$raiz/scripts/pg-prueba.sh" stop "$pgdir"; "$raiz/scripts/mysql-prueba.sh" stop "$mydir"' EXIT
eval "$("$raiz/scripts/pg-prueba.sh" start "$pgdir")"
eval "$("$raiz/scripts/mysql-prueba.sh" start "$mydir")"
# The servers and the PostgreSQL log are required: a test that needs them fails without them.
export TARVISOL_TEST_REQUIERE_PG=1 TARVISOL_TEST_REQUIERE_PGLOG=1 TARVISOL_TEST_REQUIERE_MYSQL=1
cd "${TARVISOL_BUILD:-$raiz/build}"
ctest --output-on-failure --parallel "${TARVISOL_JOBS:-$(nproc)}" "$@"
