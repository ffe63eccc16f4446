#!/usr/bin/env bash
# Installs what is missing, starts a throw-away PostgreSQL server, builds and
# runs every test: each database test runs on SQLite and on PostgreSQL.
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
"$raiz/scripts/dependencias.sh" --pruebas
"$raiz/scripts/compilar.sh"
pgdir="$(mktemp -d /tmp/tarvisol-pg.XXXXXX)"
trap '"$raiz/scripts/pg-prueba.sh" stop "$pgdir"' EXIT
eval "$("$raiz/scripts/pg-prueba.sh" start "$pgdir")"
# The server and its log are required: a test that needs them fails without them.
export TARVISOL_TEST_REQUIERE_PG=1 TARVISOL_TEST_REQUIERE_PGLOG=1
cd "${TARVISOL_BUILD:-$raiz/build}"
ctest --output-on-failure --parallel "$(nproc)" "$@"
