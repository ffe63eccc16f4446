#!/usr/bin/env bash
# Installs what is missing, builds and starts the program on the embedded
# database (created on first start in the user's data folder).
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
"$raiz/scripts/dependencias.sh"
"$raiz/scripts/compilar.sh"
exec "${TARVISOL_BUILD:-$raiz/build}/src/app/tarvisol" "$@"
