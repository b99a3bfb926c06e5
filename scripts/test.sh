#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test; then runs the whole suite again built with
# AddressSanitizer and UndefinedBehaviorSanitizer (the "asan" preset, in build-asan/), and gives each
# fuzz target a short run (fuzz/run.sh, 60 s each, in build-fuzz/).
# BOP42_SKIP_ASAN=1 leaves the sanitizer run out; BOP42_FUZZ_SECONDS=N sets the fuzzing time (0: none).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
jobs="$(nproc)"
"$root/scripts/install-deps.sh"
# The JVM tests need a JDK: the system's default one, or whichever javac is on the path.
if [ -z "${JAVA_HOME:-}" ]; then
  if [ -d /usr/lib/jvm/default-java ]; then JAVA_HOME=/usr/lib/jvm/default-java
  elif command -v javac >/dev/null; then JAVA_HOME="$(dirname "$(dirname "$(readlink -f "$(command -v javac)")")")"
  fi
fi
if [ -n "${JAVA_HOME:-}" ]; then export JAVA_HOME; fi
"$root/scripts/build.sh"
build="${BOP42_BUILD_DIR:-$root/build}"
results="$(mktemp)"
trap 'rm -f "$results"' EXIT
(cd "$build" && ctest --output-on-failure -j"$jobs" --timeout 600) | tee -a "$results"

if [ "${BOP42_SKIP_ASAN:-0}" != 1 ]; then
  cd "$root"
  echo "test: the suite under AddressSanitizer + UndefinedBehaviorSanitizer"
  cmake --preset asan >/dev/null
  cmake --build --preset asan -j"$jobs"
  ctest --preset asan -j"$jobs" | tee -a "$results"
fi

fuzz_seconds="${BOP42_FUZZ_SECONDS:-60}"
if [ "$fuzz_seconds" != 0 ]; then
  echo "test: fuzzing each target for ${fuzz_seconds} s"
  "$root/fuzz/run.sh" "$fuzz_seconds"
fi

# One closing line for the whole run: every test of both suites.
total=0
failed=0
while read -r f t; do
  failed=$((failed + f))
  total=$((total + t))
done < <(sed -n 's/.* \([0-9][0-9]*\) tests failed out of \([0-9][0-9]*\).*/\1 \2/p' "$results")
skipped="$(grep -c '(Skipped)' "$results" || true)"
echo "summary: $((total - failed - skipped)) passed, ${failed} failed, ${skipped} skipped"
