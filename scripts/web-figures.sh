#!/usr/bin/env bash
# Prints the web build's figures beside the native game's, measured in one run (see
# tests/web/figures.mjs): frame time at 540x960 on the busy 15-workshop market, page load to the first
# market frame, bytes of a first and a repeat visit, memory after MINUTES of play (default 10).
#
#   scripts/web-figures.sh [MINUTES]      BAZAAR_NATIVE_BUILD: a Release build (default build-rel)
set -euo pipefail
cd "$(dirname "$0")/.."
NATIVE="${BAZAAR_NATIVE_BUILD:-build-rel}"
scripts/build-web.sh build-web >/dev/null
if [ ! -x "$NATIVE/app/bazaar" ] || [ ! -x "$NATIVE/tools/save/bazaar-save" ]; then
  [ -f "$NATIVE/CMakeCache.txt" ] || cmake -S . -B "$NATIVE" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$NATIVE" -j "${BAZAAR_JOBS:-$(nproc)}" --target bazaar bazaar-save >/dev/null
fi
[ -d tests/web/node_modules/puppeteer-core ] || (cd tests/web && npm ci --no-audit --no-fund --silent)
BAZAAR_WEB_SITE="$PWD/build-web/site" BAZAAR_NATIVE_BUILD="$PWD/$NATIVE" node tests/web/figures.mjs "${1:-10}"
