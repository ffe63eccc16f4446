#!/usr/bin/env bash
# Configures and builds into build/ (or $TARVISOL_BUILD), benchmarks included
# so that they always compile (ctest never runs them).
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
dir="${TARVISOL_BUILD:-$raiz/build}"
cmake -S "$raiz" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="${TARVISOL_BUILD_TYPE:-RelWithDebInfo}" \
    -DTARVISOL_BENCH=ON >/dev/null
cmake --build "$dir" --parallel "${TARVISOL_JOBS:-$(nproc)}"
