#!/usr/bin/env bash
# Installs what is missing, builds and starts the game. Extra arguments go to the game (see README).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
exec "${BOP42_BUILD_DIR:-$root/build}/apps/desktop/bop42" "$@"
