#!/usr/bin/env bash
# The game in a browser.
#   ./scripts/web.sh build   builds the web build into build-web/ (index.html, the script, the .wasm, the packed
#                            Resources/, the manifest, the service worker and the icons, at its top)
#   ./scripts/web.sh         builds it, then serves it on http://127.0.0.1:8642/ until stopped, through
#                            bop42-server (the page and the world board from one process; the board in
#                            build-web-board.sqlite beside the build, the embedded default)
# BOP42_WEB_DIR sets the folder (default build-web/), BOP42_WEB_PORT the port, BOP42_JOBS the parallel jobs.
# The libraries come from scripts/web-deps.sh (built once, then cached).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="${BOP42_WEB_DIR:-$root/build-web}"
port="${BOP42_WEB_PORT:-8642}"
jobs="${BOP42_JOBS:-$(nproc)}"
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"

build() {
  # A fresh machine gets emscripten, Node and the rest from Debian first, as play.sh does for the desktop.
  if ! command -v emcmake >/dev/null || ! command -v node >/dev/null; then "$root/scripts/install-deps.sh"; fi
  local deps
  deps="$(BOP42_JOBS="$jobs" "$root/scripts/web-deps.sh" | tail -n1)"
  emcmake cmake -S "$root" -B "$out" -DCMAKE_BUILD_TYPE=Release -DBOP42_WEB_DEPS="$deps" >/dev/null
  cmake --build "$out" -j"$jobs"
  if [ ! -f "$out/index.html" ]; then echo "web: the build made no $out/index.html" >&2; exit 1; fi
  echo "web: built into $out"
}

case "${1:-serve}" in
  build) build ;;
  serve)
    build
    # The desktop build's server: the same checkout's game replays the page's climbs.
    server="${BOP42_BUILD_DIR:-$root/build}/server/bop42-server"
    if [ ! -x "$server" ]; then
      cmake -S "$root" -B "${BOP42_BUILD_DIR:-$root/build}" >/dev/null
      cmake --build "${BOP42_BUILD_DIR:-$root/build}" -j"$jobs" --target bop42-server
    fi
    exec "$server" --port "$port" --web "$out" --db "sqlite:${out%/}-board.sqlite"
    ;;
  *) echo "usage: $0 [build|serve]" >&2; exit 2 ;;
esac
