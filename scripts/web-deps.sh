#!/usr/bin/env bash
# Builds the C libraries the engine links, for WebAssembly, from Debian's own source packages: SQLite, zlib,
# OpenSSL's libcrypto (the atlases' AES-128-GCM and SHA-256), tinyxml2 and stb (stb_image, stb_image_write).
# Sources come through `apt-get source` (a deb-src entry is added when there is none); the results go to
# $BOP42_WEB_DEPS_DIR (default ~/.cache/bop42-web): include/ and lib/ under prefix/. A library is built again
# only when its recipe below changes, so a second run takes seconds. Prints the prefix on its last line.
# BOP42_JOBS=N sets the parallel jobs (default: the number of cores).
set -euo pipefail
cache="${BOP42_WEB_DEPS_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/bop42-web}"
src="$cache/src"
work="$cache/work"
prefix="$cache/prefix"
jobs="${BOP42_JOBS:-$(nproc)}"
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

say() { echo "web-deps: $*" >&2; }

for tool in emcc em++ emar emranlib apt-get dpkg-source tclsh; do
  command -v "$tool" >/dev/null || { say "$tool is missing (scripts/install-deps.sh installs it)"; exit 1; }
done

# Debian's source lists: a deb-src entry beside the system's own, for the release this machine runs.
ensure_source_lists() {
  if apt-cache showsrc zlib 2>/dev/null | grep '^Package: zlib' >/dev/null; then return; fi
  local codename
  codename="$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")"
  say "adding a deb-src entry for $codename"
  $SUDO tee /etc/apt/sources.list.d/bop42-src.sources >/dev/null <<EOF
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: $codename $codename-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://deb.debian.org/debian-security
Suites: $codename-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
  $SUDO apt-get update -qq >&2
}

# Unpacks source package $1 under $src/$1 once and prints its tree. The newest version comes first; when a
# mirror lacks its files (a security update not yet mirrored), older versions of the same package are tried.
fetch_source() {
  local name="$1" dir="$src/$1"
  if [ -f "$dir/.tree" ] && [ -d "$(cat "$dir/.tree")" ]; then cat "$dir/.tree"; return; fi
  ensure_source_lists
  rm -rf "$dir"
  mkdir -p "$dir"
  local version fetched=""
  for version in $(apt-cache showsrc "$name" | sed -n 's/^Version: //p' | sort -u -r -V); do
    if (cd "$dir" && apt-get source -qq "$name=$version" >"$dir/.log" 2>&1); then fetched="$version"; break; fi
    say "$name $version could not be fetched; trying an older one"
    find "$dir" -mindepth 1 -maxdepth 1 ! -name .log -exec rm -rf {} +
  done
  if [ -z "$fetched" ]; then say "no source of $name could be fetched (see $dir/.log)"; exit 1; fi
  local tree
  tree="$(find "$dir" -mindepth 1 -maxdepth 1 -type d | head -n1)"
  say "$name $fetched unpacked"
  echo "$fetched" >"$dir/.version"
  echo "$tree" >"$dir/.tree"
  echo "$tree"
}

# A fresh copy of the tree to build in, so the unpacked source stays as Debian ships it.
fresh_work_dir() {
  local name="$1" tree="$2"
  [ -n "$tree" ] || exit 1
  rm -rf "${work:?}/$name"
  mkdir -p "$work"
  cp -a "$tree" "$work/$name"
  echo "$work/$name"
}

cflags="-O2"

build_zlib() {
  local dir
  dir="$(fresh_work_dir zlib "$(fetch_source zlib)")"
  cd "$dir"
  CC=emcc AR=emar RANLIB=emranlib CFLAGS="$cflags" ./configure --static --prefix="$prefix" >configure.log 2>&1
  make -j"$jobs" libz.a >make.log 2>&1
  cp libz.a "$prefix/lib/"
  cp zlib.h zconf.h "$prefix/include/"
}

# The amalgamation is generated on the host (it needs tclsh and a host compiler), then compiled for wasm.
# One thread and no WAL: the browser's file system has no shared memory, and the store falls back to its
# rollback journal, which keeps each committed change inside the database file that is flushed to IndexedDB.
build_sqlite3() {
  local dir
  dir="$(fresh_work_dir sqlite3 "$(fetch_source sqlite3)")"
  mkdir -p "$dir/host" && cd "$dir/host"
  ../configure --disable-tcl --disable-readline >configure.log 2>&1
  make -j"$jobs" sqlite3.c >make.log 2>&1
  emcc $cflags -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_WAL -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DQS=0 \
       -c sqlite3.c -o sqlite3.o
  emar rcs "$prefix/lib/libsqlite3.a" sqlite3.o
  cp sqlite3.h sqlite3ext.h "$prefix/include/"
}

build_tinyxml2() {
  local dir
  dir="$(fresh_work_dir tinyxml2 "$(fetch_source tinyxml2)")"
  cd "$dir"
  em++ $cflags -c tinyxml2.cpp -o tinyxml2.o
  emar rcs "$prefix/lib/libtinyxml2.a" tinyxml2.o
  cp tinyxml2.h "$prefix/include/"
}

# Debian's libstb is each header compiled with its implementation switched on; the engine needs two.
build_stb() {
  local dir
  dir="$(fresh_work_dir libstb "$(fetch_source libstb)")"
  cd "$dir"
  local objs=()
  for h in stb_image stb_image_write; do
    local upper
    upper="$(echo "$h" | tr a-z A-Z)"
    cp "$h.h" "$h.c"
    emcc $cflags -fwrapv "-D${upper}_IMPLEMENTATION" -c "$h.c" -o "$h.o"
    objs+=("$h.o")
  done
  emar rcs "$prefix/lib/libstb.a" "${objs[@]}"
  mkdir -p "$prefix/include/stb"
  cp stb_image.h stb_image_write.h "$prefix/include/stb/"
}

# libcrypto only: plain C (no assembly), no threads, no sockets, no loadable engines or providers.
build_openssl() {
  local dir
  dir="$(fresh_work_dir openssl "$(fetch_source openssl)")"
  mkdir -p "$dir/wasm" && cd "$dir/wasm"
  CC=emcc AR=emar RANLIB=emranlib CFLAGS="$cflags" ../Configure linux-generic32 \
    no-asm no-threads no-shared no-dso no-engine no-async no-sock no-afalgeng no-ui-console no-secure-memory \
    no-tests no-autoload-config no-legacy --prefix="$prefix" --libdir=lib >configure.log 2>&1
  make -j"$jobs" build_generated >make.log 2>&1
  make -j"$jobs" libcrypto.a >>make.log 2>&1
  cp libcrypto.a "$prefix/lib/"
  rm -rf "$prefix/include/openssl"
  mkdir -p "$prefix/include/openssl"
  cp ../include/openssl/*.h include/openssl/*.h "$prefix/include/openssl/"
}

mkdir -p "$src" "$work" "$prefix/include" "$prefix/lib" "$prefix/stamps"
for lib in zlib sqlite3 tinyxml2 stb openssl; do
  # The stamp is the recipe itself: a changed recipe (or compiler flags) builds the library again.
  recipe="$(declare -f "build_$lib"; echo "$cflags"; emcc --version | head -n1)"
  stamp="$prefix/stamps/$lib"
  if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$recipe" ]; then continue; fi
  say "building $lib"
  start=$SECONDS
  (build_"$lib")
  echo "$recipe" >"$stamp"
  say "$lib built in $((SECONDS - start)) s"
done
rm -rf "${work:?}"
echo "$prefix"
