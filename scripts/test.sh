#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
build="${BOP42_BUILD_DIR:-$root/build}"
export JAVA_HOME="${JAVA_HOME:-/usr/lib/jvm/default-java}"
cd "$build"
ctest --output-on-failure -j"$(nproc)" --timeout 600
