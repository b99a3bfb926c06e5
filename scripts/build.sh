#!/usr/bin/env bash
# Configures and builds Bop42 into build/ (or $BOP42_BUILD_DIR), with every core (or $BOP42_BUILD_JOBS).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BOP42_BUILD_DIR:-$root/build}"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE="${BOP42_BUILD_TYPE:-RelWithDebInfo}" "$@" >/dev/null
cmake --build "$build" -j"${BOP42_BUILD_JOBS:-$(nproc)}"
