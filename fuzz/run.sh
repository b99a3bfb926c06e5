#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for N seconds (default 60), starting from the seeds
# in fuzz/corpus/<target>/; prints each target's executions and coverage, and fails on any crash.
#   fuzz/run.sh [seconds]          build directory: build-fuzz/ (or $BOP42_FUZZ_BUILD_DIR)
# What a run finds new stays in <build>/corpus/<target>/; a crashing input is saved in <build>/crashes/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-60}"
build="${BOP42_FUZZ_BUILD_DIR:-$root/build-fuzz}"
jobs="${BOP42_FUZZ_JOBS:-$(nproc)}"
targets=(frame_list atlas_container input_script store_values store_file server_request climb_replay)

cxx="$(command -v clang++-14 || command -v clang++ || true)"
cc="$(command -v clang-14 || command -v clang || true)"
runtime="$(ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a 2>/dev/null | head -1 || true)"
if [ -z "$cxx" ] || [ -z "$runtime" ]; then
  echo "fuzz: installing clang-14 and libclang-rt-14-dev"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends clang-14 libclang-rt-14-dev
  cxx="$(command -v clang++-14)"
  cc="$(command -v clang-14)"
fi

cmake -S "$root" -B "$build" -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" -DBOP42_BUILD_FUZZERS=ON \
  -DBOP42_BUILD_TESTS=OFF -DBOP42_BUILD_BENCH=OFF -DBOP42_BUILD_TOOLS=OFF >/dev/null
cmake --build "$build" -j"$jobs" --target $(printf 'fuzz_%s ' "${targets[@]}") >/dev/null

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
mkdir -p "$build/crashes"
failed=0
for t in "${targets[@]}"; do
  mkdir -p "$build/corpus/$t"
  log="$build/fuzz-$t.log"
  status=0
  "$build/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$build/crashes/$t-" "$build/corpus/$t" "$root/fuzz/corpus/$t" >"$log" 2>&1 || status=$?
  runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)"
  done_line="$(grep -E '^#[0-9]+' "$log" | tail -1 || true)"
  cov="$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$done_line")"
  ft="$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$done_line")"
  corp="$(sed -n 's/.* corp: \([0-9]*\).*/\1/p' <<<"$done_line")"
  if [ "$status" -eq 0 ]; then
    echo "fuzz: $t: ${runs:-?} executions in ${seconds} s, coverage ${cov:-?} edges, ${ft:-?} features, corpus ${corp:-?}, no crash"
  else
    failed=1
    echo "fuzz: $t: FAILED (status $status) after ${runs:-?} executions; see $log and $build/crashes/"
    grep -E "ERROR|runtime error|: .* did not |SUMMARY" "$log" | head -5 || true
  fi
done
exit "$failed"
