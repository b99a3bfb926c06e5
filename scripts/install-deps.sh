#!/usr/bin/env bash
# Installs what building, playing and testing Bop42 need, from Debian's packages.
set -euo pipefail
packages=(
  build-essential cmake pkg-config
  libsdl2-dev libsdl2-mixer-dev
  libstb-dev libtinyxml2-dev libsqlite3-dev zlib1g-dev libmbedtls-dev libfontconfig-dev libpango1.0-dev libcairo2-dev
  fonts-liberation fonts-wqy-microhei fonts-dejavu-core fonts-noto-core fonts-noto-color-emoji
  libgtest-dev libgmock-dev libbenchmark-dev libicu-dev libbrotli-dev
  default-jdk-headless
  xvfb xauth
  clang-14 libclang-rt-14-dev
  emscripten dpkg-dev tcl chromium lame brotli binaryen python3
  librsvg2-bin sox
  libboost-dev nlohmann-json3-dev libpqxx-dev postgresql wrk
)
# The world board: the desktop sends climbs with libcurl; the game reads the answers with nlohmann-json.
packages+=(libcurl4-openssl-dev nlohmann-json3-dev)
# The web build's tests run under Node; a Node from elsewhere (with its own npm) is kept as it is.
if ! command -v npm >/dev/null; then packages+=(nodejs npm); fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  echo "deps: everything is installed"
  exit 0
fi
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "deps: installing ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
