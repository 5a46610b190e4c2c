#!/usr/bin/env bash
# Installs what is missing, builds the game in Release and starts it. Extra arguments go to the game
# (e.g. ./scripts/play.sh --data-dir /tmp/bazaar).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-deps.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DBAZAAR_BUILD_TESTS=OFF -DBAZAAR_BUILD_BENCH=OFF
cmake --build build-release --target bazaar
exec ./build-release/app/bazaar "$@"
