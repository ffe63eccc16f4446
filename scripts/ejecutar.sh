#!/usr/bin/env bash
# Installs what is missing, builds and starts the program on the embedded
# database (created on first start in the user's data folder).
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
"$raiz/scripts/dependencias.sh"
"$raiz/scripts/compilar.sh"
build="${TARVISOL_BUILD:-$raiz/build}"
# Without arguments the program starts on the embedded database; the first
# time, it gets the sample company (a database that exists is left alone).
if [ $# -eq 0 ]; then
    "$build/src/app/tarvisol-ejemplo" "$raiz/scripts/empresa-ejemplo.sql" || true
fi
exec "$build/src/app/tarvisol" "$@"
