#!/usr/bin/env bash
# Installs what is missing, starts a throw-away PostgreSQL server and a
# throw-away MariaDB server (for the calendar's MySQL provider), builds and
# runs every test: each database test runs on SQLite and on PostgreSQL.
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
"$raiz/scripts/dependencias.sh" --pruebas
# The run's locale (Spanish unless TARVISOL_IDIOMA_PRUEBAS names another),
# checked before the build and the servers.
. "$raiz/scripts/idioma-pruebas.sh"
"$raiz/scripts/compilar.sh"
pgdir="$(mktemp -d /tmp/tarvisol-pg.XXXXXX)"
mydir="$(mktemp -d /tmp/tarvisol-my.XXXXXX)"
trap '"$raiz/scripts/pg-prueba.sh" stop "$pgdir"; "$raiz/scripts/mysql-prueba.sh" stop "$mydir"' EXIT
# A server that does not start stops the run (its script says why): an
# "eval" of a failing command substitution would go on without it.
entorno_pg=$("$raiz/scripts/pg-prueba.sh" start "$pgdir") \
    || { echo "pruebas: sin el servidor PostgreSQL de prueba no se corren las pruebas" >&2; exit 1; }
eval "$entorno_pg"
entorno_my=$("$raiz/scripts/mysql-prueba.sh" start "$mydir") \
    || { echo "pruebas: sin el servidor MariaDB de prueba no se corren las pruebas" >&2; exit 1; }
eval "$entorno_my"
# The servers and the PostgreSQL log are required: a test that needs them fails without them.
export TARVISOL_TEST_REQUIERE_PG=1 TARVISOL_TEST_REQUIERE_PGLOG=1 TARVISOL_TEST_REQUIERE_MYSQL=1
cd "${TARVISOL_BUILD:-$raiz/build}"
ctest --output-on-failure --parallel "${TARVISOL_JOBS:-$(nproc)}" "$@"
