#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test; then runs the whole suite again built with
# AddressSanitizer and UndefinedBehaviorSanitizer (the "asan" preset, in build-asan/), and gives each
# fuzz target a short run (fuzz/run.sh, 60 s each, in build-fuzz/).
# BOP42_SKIP_ASAN=1 leaves the sanitizer run out; BOP42_SKIP_WEB=1 the browser cases; BOP42_FUZZ_SECONDS=N
# sets the fuzzing time (0: none); BOP42_JOBS=N the parallel jobs (default: every core).
#
# Every stage runs whatever happened before it (a failed suite does not hide the sanitizer's or the
# fuzzers' findings); each one's result is printed at the end with the summary line, and the script
# exits non-zero when any stage failed.
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
jobs="${BOP42_JOBS:-$(nproc)}"
build="${BOP42_BUILD_DIR:-$root/build}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
results="$work/ctest"
web_results="$work/web"
: >"$results"
: >"$web_results"

stages=()
stage_failed=0
# stage NAME COMMAND...: runs the command, notes whether it passed, and returns its status.
stage() {
  local name="$1" status=0
  shift
  echo "test: $name"
  "$@" || status=$?
  if [ "$status" = 0 ]; then
    stages+=("ok      $name")
  else
    stages+=("FAILED  $name (exit $status)")
    stage_failed=1
  fi
  return "$status"
}

java_home() {
  # The JVM tests need a JDK: the system's default one, or whichever javac is on the path.
  if [ -z "${JAVA_HOME:-}" ]; then
    if [ -d /usr/lib/jvm/default-java ]; then JAVA_HOME=/usr/lib/jvm/default-java
    elif command -v javac >/dev/null; then JAVA_HOME="$(dirname "$(dirname "$(readlink -f "$(command -v javac)")")")"
    fi
  fi
  if [ -n "${JAVA_HOME:-}" ]; then export JAVA_HOME; fi
}

run_suite() { (cd "$build" && ctest --output-on-failure -j"$jobs" --timeout 600) | tee -a "$results"; }

run_web() {
  "$root/scripts/web.sh" build &&
    (cd "$root/tests/web" && npm ci --no-audit --no-fund >/dev/null &&
     BOP42_EXE="$build/apps/desktop/bop42" BOP42_SERVER="$build/server/bop42-server" \
       node --test --test-reporter=spec --test-concurrency=1 web.test.mjs phone.test.mjs loading.test.mjs world.test.mjs) |
      tee "$web_results"
}

run_asan() {
  cd "$root" && cmake --preset asan >/dev/null && cmake --build --preset asan -j"$jobs" &&
    ctest --preset asan -j"$jobs" | tee -a "$results"
}

stage "install what is missing" "$root/scripts/install-deps.sh" || true
java_home
built=0
stage "build" env BOP42_BUILD_JOBS="$jobs" "$root/scripts/build.sh" && built=1
if [ "$built" = 1 ]; then
  stage "the suite" run_suite || true
else
  stages+=("FAILED  the suite (not run: no build)")
fi
# The web build, played in headless Chromium (tests/web/).
web_status=0
if [ "${BOP42_SKIP_WEB:-0}" != 1 ]; then
  if [ "$built" = 1 ]; then
    stage "the web build in headless Chromium" run_web || true
    case "${stages[-1]}" in FAILED*) web_status=1 ;; esac
  else
    stages+=("FAILED  the web build in headless Chromium (not run: it plays against the desktop build)")
    web_status=1
  fi
fi
if [ "${BOP42_SKIP_ASAN:-0}" != 1 ]; then
  stage "the suite under AddressSanitizer + UndefinedBehaviorSanitizer" run_asan || true
fi
fuzz_seconds="${BOP42_FUZZ_SECONDS:-60}"
if [ "$fuzz_seconds" != 0 ]; then
  stage "fuzzing each target for ${fuzz_seconds} s" "$root/fuzz/run.sh" "$fuzz_seconds" || true
fi

# A browser case that failed is told again here, at the end, where a short log still shows it.
if [ "$web_status" != 0 ]; then
  echo "test: the browser cases that failed"
  sed -n '/^\(✖ \)\?failing tests:/,$p' "$web_results" | grep -v '^ *at ' | head -n 60
fi

# Each stage, then one closing line for the whole run: every test of every suite.
echo "stages:"
printf '  %s\n' "${stages[@]}"
total=0
failed=0
while read -r f t; do
  failed=$((failed + f))
  total=$((total + t))
done < <(sed -n 's/.* \([0-9][0-9]*\) tests failed out of \([0-9][0-9]*\).*/\1 \2/p' "$results")
skipped="$(grep -c '(Skipped)' "$results" || true)"
# node's test runner closes with "pass N", "fail N", "cancelled N" and "skipped N" lines.
web_count() { sed -n "s/^\(#\|ℹ\) $1 \([0-9][0-9]*\)$/\2/p" "$web_results" | tail -n1; }
web_passed="$(web_count pass)"
web_failed="$(web_count fail)"
web_cancelled="$(web_count cancelled)"
web_skipped="$(web_count skipped)"
web_failed=$((${web_failed:-0} + ${web_cancelled:-0}))
if [ "$web_status" != 0 ] && [ "$web_failed" = 0 ]; then web_failed=1; fi
total=$((total + ${web_passed:-0} + web_failed + ${web_skipped:-0}))
failed=$((failed + web_failed))
skipped=$((skipped + ${web_skipped:-0}))
echo "summary: $((total - failed - skipped)) passed, ${failed} failed, ${skipped} skipped"
exit "$stage_failed"
