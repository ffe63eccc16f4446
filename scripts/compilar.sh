#!/usr/bin/env bash
# Configures and builds into build/ (or $TARVISOL_BUILD).
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
dir="${TARVISOL_BUILD:-$raiz/build}"
cmake -S "$raiz" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="${TARVISOL_BUILD_TYPE:-RelWithDebInfo}" >/dev/null
cmake --build "$dir" --parallel "$(nproc)"
