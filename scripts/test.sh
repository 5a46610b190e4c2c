#!/usr/bin/env bash
# Installs what is missing, builds everything (game, tools, tests, benchmarks) and runs the test suite.
# BAZAAR_BUILD_TYPE picks the build type (default Debug); BAZAAR_BUILD_DIR the build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-deps.sh
type="${BAZAAR_BUILD_TYPE:-Debug}"
dir="${BAZAAR_BUILD_DIR:-build}"
jobs="${BAZAAR_JOBS:-$(nproc)}"
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" ${BAZAAR_CMAKE_ARGS:-}
cmake --build "$dir" -j "$jobs"
ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 300
