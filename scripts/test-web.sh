#!/usr/bin/env bash
# The browser checks of the web build: builds the test build of the web version (scripts/build-web.sh
# --test, libraries from the cache of scripts/setup-web.sh), installs puppeteer-core from npm and runs
# tests/web/*.test.mjs with node's test runner in Debian's headless Chromium, beside the desktop's
# bazaar-save and bazaar of BAZAAR_NATIVE_BUILD (default build/, built here when missing).
#
#   scripts/test-web.sh            BAZAAR_WEB_SHOTS=1 also writes the phone screenshots into docs/
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS=0
JOBS="${BAZAAR_JOBS:-$(nproc)}"
NATIVE="${BAZAAR_NATIVE_BUILD:-build}"
log() { echo "[test-web] $* (${SECONDS} s)" >&2; }

scripts/build-web.sh --test build-web-test
log "web test build ready"
if [ ! -x "$NATIVE/tools/save/bazaar-save" ] || [ ! -x "$NATIVE/app/bazaar" ]; then
  log "building the desktop's bazaar and bazaar-save in $NATIVE"
  [ -f "$NATIVE/CMakeCache.txt" ] || cmake -S . -B "$NATIVE" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$NATIVE" -j "$JOBS" --target bazaar bazaar-save >/dev/null
fi
if [ ! -d tests/web/node_modules/puppeteer-core ]; then
  log "installing puppeteer-core"
  (cd tests/web && npm ci --no-audit --no-fund --silent)
fi
case "$NATIVE" in /*) ;; *) NATIVE="$PWD/$NATIVE" ;; esac  # an absolute folder stays as it is
export BAZAAR_WEB_SITE="$PWD/build-web-test/site" BAZAAR_NATIVE_BUILD="$NATIVE"
log "running the browser checks"
node --test --test-concurrency=1 tests/web/
log "done"
