#!/usr/bin/env bash
# Builds the C libraries the engine links, for WebAssembly, from Debian's own source packages: SQLite, zlib,
# Mbed TLS's crypto library (the atlases' AES-128-GCM and SHA-256), tinyxml2 and stb (stb_image, stb_image_write).
# Each library's Debian version and source checksum are pinned in scripts/web-deps.lock, and exactly that
# source is built or the script stops saying why. Sources come through `apt-get source` (deb-src entries are
# derived from the machine's own sources when there are none); the results go to $BOP42_WEB_DEPS_DIR
# (default ~/.cache/bop42-web): include/ and lib/ under prefix/. A library is built again only when its pin
# or its recipe below changes, so a second run takes seconds. Prints the prefix on its last line.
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

lock="$(cd "$(dirname "$0")" && pwd)/web-deps.lock"
[ -f "$lock" ] || { say "$lock is missing"; exit 1; }
# pin LIBRARY FIELD: the lock file's source package (2), version (3) or .dsc checksum (4) of a library.
pin() {
  local value
  value="$(awk -v lib="$1" -v field="$2" '$1 == lib { print $field }' "$lock")"
  [ -n "$value" ] || { say "$lock has no line for $1"; exit 1; }
  echo "$value"
}

# Debian's source lists: when the machine has no deb-src entries, one beside each of its own Debian
# entries (deb822 .sources files and one-line sources.list lines alike), with the same mirror, suites,
# components and keyring, so sources come from wherever this machine gets its packages.
ensure_source_lists() {
  if apt-cache showsrc zlib 2>/dev/null | grep '^Package: zlib' >/dev/null; then return; fi
  local codename entries
  codename="$(. /etc/os-release && echo "${VERSION_CODENAME:-}")"
  [ -n "$codename" ] || { say "no VERSION_CODENAME in /etc/os-release: cannot tell which Debian sources to use"; exit 1; }
  entries="$(
    for f in /etc/apt/sources.list.d/*.sources; do
      [ -f "$f" ] || continue
      # deb822 stanzas of type deb whose suites are this release's, turned into deb-src ones.
      awk -v rel="$codename" '
        function flush() {
          if (stanza != "" && deb && mine && !disabled) { sub(/\n+$/, "", stanza); print stanza "\n" }
          stanza = ""; deb = 0; mine = 0; disabled = 0
        }
        FNR == 1 { flush() }
        /^[[:space:]]*$/ { flush(); next }
        /^#/ { next }
        /^Types:/ { deb = ($0 ~ /[[:space:]]deb([[:space:]]|$)/); stanza = stanza "Types: deb-src\n"; next }
        /^Suites:/ { mine = ($0 ~ ("[[:space:]]" rel "([[:space:]-]|$)")) }
        /^Enabled:[[:space:]]*no/ { disabled = 1 }
        { stanza = stanza $0 "\n" }
        END { flush() }' "$f"
    done
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
      [ -f "$f" ] || continue
      # One-line entries: "deb [options] URI SUITE COMPONENTS...".
      awk -v rel="$codename" '$1 == "deb" {
          i = 2; opts = ""
          if ($2 ~ /^\[/) { while ($i !~ /\]$/) { opts = opts " " $i; i++ } opts = opts " " $i; i++ }
          if ($(i + 1) !~ ("^" rel "(-|$)")) next
          line = "deb-src" opts; for (; i <= NF; i++) line = line " " $i; print line
        }' "$f"
    done
  )"
  [ -n "$entries" ] || { say "no Debian $codename entries in /etc/apt/sources.list*: cannot add deb-src ones"; exit 1; }
  say "adding deb-src entries beside the machine's own Debian $codename sources"
  if grep -q '^Types:' <<<"$entries"; then
    $SUDO tee /etc/apt/sources.list.d/bop42-src.sources >/dev/null <<<"$(sed -n '/^Types:/,$p' <<<"$entries" | grep -v '^deb-src ')"
  fi
  if grep -q '^deb-src ' <<<"$entries"; then
    grep '^deb-src ' <<<"$entries" | $SUDO tee /etc/apt/sources.list.d/bop42-src.list >/dev/null
  fi
  $SUDO apt-get update -qq >&2
}

# Unpacks the pinned source of library $1 once (under $src/<package>/<version>/) and prints its tree.
# Exactly the pinned version, whose .dsc must have the pinned checksum: anything else stops the build.
fetch_source() {
  local lib="$1" name version sum
  name="$(pin "$lib" 2)"
  version="$(pin "$lib" 3)"
  sum="$(pin "$lib" 4)"
  local dir="$src/$name/$version"
  if [ -f "$dir/.tree" ] && [ -d "$(cat "$dir/.tree")" ]; then cat "$dir/.tree"; return; fi
  ensure_source_lists
  rm -rf "$dir"
  mkdir -p "$dir"
  if ! (cd "$dir" && apt-get source --download-only -qq "$name=$version" >"$dir/.log" 2>&1); then
    say "the pinned source $name $version cannot be had from this machine's sources:"
    sed 's/^/web-deps:   /' "$dir/.log" >&2
    say "(a newer upload? take its version and .dsc checksum from apt-cache showsrc $name into $lock)"
    exit 1
  fi
  local dsc
  dsc="$(find "$dir" -maxdepth 1 -name '*.dsc' | head -n1)"
  if [ -z "$dsc" ] || [ "$(sha256sum "$dsc" | cut -d' ' -f1)" != "$sum" ]; then
    say "$name $version: its .dsc does not have the pinned checksum $sum (${dsc:-no .dsc})"
    exit 1
  fi
  # dpkg-source checks every file the .dsc names against the checksums in it.
  if ! (cd "$dir" && dpkg-source -x "$(basename "$dsc")" tree >>"$dir/.log" 2>&1); then
    say "$name $version could not be unpacked (see $dir/.log)"
    exit 1
  fi
  say "$name $version unpacked"
  echo "$dir/tree" >"$dir/.tree"
  echo "$dir/tree"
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

# For size: the page downloads every byte of the module before its first frame, and these libraries do
# their work while it loads or saves, not in the frames of a climb.
cflags="-Oz"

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
# The store is one table of keys, read and written by prepared statements, checked by integrity_check and
# copied by the backup API, so the page leaves out the SQL it never speaks (ATTACH, VACUUM, views and
# subqueries stay: the backup and the parser share their code). The SQLITE_OMIT_ options reach the host's
# configure too: they change the grammar, so the parser and keyword table are generated with them.
build_sqlite3() {
  local options="-DSQLITE_THREADSAFE=0 -DSQLITE_DQS=0 -DSQLITE_DEFAULT_MEMSTATUS=0 -DSQLITE_MAX_EXPR_DEPTH=0
    -DSQLITE_LIKE_DOESNT_MATCH_BLOBS -DSQLITE_UNTESTABLE
    -DSQLITE_OMIT_WAL -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_OMIT_DEPRECATED -DSQLITE_OMIT_SHARED_CACHE
    -DSQLITE_OMIT_PROGRESS_CALLBACK -DSQLITE_OMIT_JSON -DSQLITE_OMIT_UTF16 -DSQLITE_OMIT_COMPLETE
    -DSQLITE_OMIT_DECLTYPE -DSQLITE_OMIT_AUTHORIZATION -DSQLITE_OMIT_TRACE -DSQLITE_OMIT_GET_TABLE
    -DSQLITE_OMIT_TCL_VARIABLE -DSQLITE_OMIT_DATETIME_FUNCS -DSQLITE_OMIT_WINDOWFUNC -DSQLITE_OMIT_VIRTUALTABLE
    -DSQLITE_OMIT_TRIGGER -DSQLITE_OMIT_ALTERTABLE -DSQLITE_OMIT_ANALYZE -DSQLITE_OMIT_AUTOVACUUM
    -DSQLITE_OMIT_INCRBLOB -DSQLITE_OMIT_FOREIGN_KEY -DSQLITE_OMIT_REINDEX -DSQLITE_OMIT_CTE
    -DSQLITE_OMIT_EXPLAIN -DSQLITE_OMIT_INTROSPECTION_PRAGMAS -DSQLITE_OMIT_GENERATED_COLUMNS
    -DSQLITE_OMIT_UPSERT -DSQLITE_OMIT_CHECK -DSQLITE_OMIT_AUTOINCREMENT -DSQLITE_OMIT_COMPOUND_SELECT
    -DSQLITE_OMIT_CAST -DSQLITE_OMIT_BLOB_LITERAL -DSQLITE_OMIT_FLAG_PRAGMAS -DSQLITE_OMIT_SCHEMA_PRAGMAS
    -DSQLITE_OMIT_SCHEMA_VERSION_PRAGMAS -DSQLITE_OMIT_CASE_SENSITIVE_LIKE_PRAGMA
    -DSQLITE_OMIT_COMPILEOPTION_DIAGS -DSQLITE_OMIT_XFER_OPT -DSQLITE_OMIT_AUTOMATIC_INDEX
    -DSQLITE_OMIT_LIKE_OPTIMIZATION -DSQLITE_OMIT_OR_OPTIMIZATION -DSQLITE_OMIT_BETWEEN_OPTIMIZATION
    -DSQLITE_OMIT_BTREECOUNT -DSQLITE_OMIT_TRUNCATE_OPTIMIZATION"
  local dir
  dir="$(fresh_work_dir sqlite3 "$(fetch_source sqlite3)")"
  mkdir -p "$dir/host" && cd "$dir/host"
  # shellcheck disable=SC2086
  ../configure --disable-tcl --disable-readline CFLAGS="-O2 $(echo $options)" >configure.log 2>&1
  make -j"$jobs" sqlite3.c >make.log 2>&1
  # Without ALTER TABLE the renaming helpers are declared but never defined; their calls sit in branches
  # the compiler removes, which clang reports as undefined internal functions.
  # shellcheck disable=SC2086
  emcc $cflags $options -Wno-undefined-internal -c sqlite3.c -o sqlite3.o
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
  dir="$(fresh_work_dir libstb "$(fetch_source stb)")"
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

# Mbed TLS's crypto library with only what the atlases use: AES-128-GCM (the AES, GCM and generic cipher
# modules, which GCM sets its key through) and SHA-256, plain C with no assembly, threads, file system or
# entropy sources. The configuration replaces the stock mbedtls/config.h, so the engine compiles against
# the same choices the library was built with (the contexts' layout depends on them). The atlases' AES
# tables are made at the first use, in memory, rather than shipped in the module's data.
build_mbedtls() {
  local dir
  dir="$(fresh_work_dir mbedtls "$(fetch_source mbedtls)")"
  cd "$dir"
  cat >include/mbedtls/config.h <<'CONFIG'
/* The web build's Mbed TLS: AES-128-GCM and SHA-256 for the sealed atlases, nothing else. */
#ifndef MBEDTLS_CONFIG_H
#define MBEDTLS_CONFIG_H
#define MBEDTLS_AES_C
#define MBEDTLS_CIPHER_C
#define MBEDTLS_GCM_C
#define MBEDTLS_SHA256_C
#include "mbedtls/check_config.h"
#endif
CONFIG
  make -C library -j"$jobs" CC=emcc AR=emar CFLAGS="$cflags" libmbedcrypto.a >make.log 2>&1
  cp library/libmbedcrypto.a "$prefix/lib/"
  rm -rf "$prefix/include/mbedtls"
  cp -r include/mbedtls "$prefix/include/"
}

mkdir -p "$src" "$work" "$prefix/include" "$prefix/lib" "$prefix/stamps"
for lib in zlib sqlite3 tinyxml2 stb mbedtls; do
  # The stamp is the pinned source and the recipe: a new pin, recipe or compiler builds the library again.
  recipe="$(grep -E "^$lib[[:space:]]" "$lock"; declare -f "build_$lib"; echo "$cflags"; emcc --version | head -n1)"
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
