#!/usr/bin/env bash
# Builds with clang, AddressSanitizer and UndefinedBehaviorSanitizer and runs the whole test suite.
# BAZAAR_EXTRA_CMAKE_ARGS adds configure options (CI: -DBAZAAR_WERROR=ON).
set -euo pipefail
cd "$(dirname "$0")/.."
export CC=clang-14 CXX=clang++-14
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
BAZAAR_BUILD_DIR=build-sanitize BAZAAR_BUILD_TYPE=Debug \
  BAZAAR_CMAKE_ARGS="-DBAZAAR_SANITIZE=ON -DBAZAAR_BUILD_BENCH=OFF ${BAZAAR_EXTRA_CMAKE_ARGS:-}" exec bash scripts/test.sh
