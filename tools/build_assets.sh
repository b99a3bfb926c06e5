#!/bin/sh
# Rebuilds Resources/ from assets/: pictures (SVG -> PNG), the three atlases, and every sound.
#
#   tools/build_assets.sh [build-dir]
#
# The build dir (default /work/build-art, or $BOP42_BUILD_DIR) provides the atlaspack tool and the
# atlas key of its CMake cache (BOP42_ATLAS_KEY). Needs rsvg-convert, sox and lame.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-${BOP42_BUILD_DIR:-$root/../build-art}}
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -G "Unix Makefiles" >/dev/null
fi
cmake --build "$build" -j8 --target atlaspack >/dev/null
key=$(sed -n 's/^BOP42_ATLAS_KEY:STRING=//p' "$build/CMakeCache.txt")
[ -n "$key" ] || { echo "build_assets: no BOP42_ATLAS_KEY in $build/CMakeCache.txt" >&2; exit 1; }
exec python3 "$root/tools/build_assets.py" --root "$root" --atlaspack "$build/tools/atlaspack" --key "$key"
