#!/usr/bin/env bash
# Builds the save-reader fuzz target with clang-14 (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer)
# and runs it for a minute (or the seconds given as $1) on a copy of the seed corpus.
# Findings are written to build-fuzz/findings/; the grown corpus stays in build-fuzz/corpus/.
set -euo pipefail

seconds="${1:-60}"
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-fuzz"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link" \
  -DBAZAAR_FUZZ=ON -DBAZAAR_SANITIZE=ON -DBAZAAR_BUILD_TESTS=OFF -DBAZAAR_BUILD_BENCH=OFF >/dev/null
ninja -C "$build" -j "${BAZAAR_JOBS:-6}" fuzz-saves

mkdir -p "$build/corpus" "$build/findings"
cp -n "$root"/state/fuzz/corpus/* "$build/corpus/" 2>/dev/null || true
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
"$build/state/fuzz/fuzz-saves" "$build/corpus" -max_total_time="$seconds" -max_len=65536 \
  -artifact_prefix="$build/findings/" -print_final_stats=1
