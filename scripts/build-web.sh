#!/usr/bin/env bash
# Builds the web version into a folder that any static web host can serve:
#
#   scripts/build-web.sh [--test] [BUILD_DIR]      # default build-web; the site is BUILD_DIR/site
#
# --test makes a test build: the page's address may start a scripted player (?autoplay=tutorial).
# The libraries come from scripts/setup-web.sh (built once into a cache outside the clone).
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
TEST_BUILD=false
if [ "${1:-}" = "--test" ]; then
  TEST_BUILD=true
  shift
fi
BUILD="${1:-build-web}"
JOBS="${BAZAAR_JOBS:-$(nproc)}"
PREFIX=$(scripts/setup-web.sh | tail -1)
# emscripten's optimiser needs acorn from Debian's Node modules folder.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
export PKG_CONFIG_LIBDIR="$PREFIX/lib/pkgconfig:$PREFIX/share/pkgconfig"
LAUNCHER=()
command -v ccache >/dev/null && LAUNCHER=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
mkdir -p "$BUILD"
if [ ! -f "$BUILD/CMakeCache.txt" ]; then
  cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release "${LAUNCHER[@]}" \
    -DCMAKE_TOOLCHAIN_FILE=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake \
    -DCMAKE_FIND_ROOT_PATH="$PREFIX" -DCMAKE_PREFIX_PATH="$PREFIX" \
    ${BAZAAR_WEB_CMAKE_ARGS:-} >"$BUILD/configure.log" 2>&1 || {
    tail -40 "$BUILD/configure.log" >&2
    exit 1
  }
fi
cmake --build "$BUILD" -j "$JOBS" --target bazaar

# The site: the game's three files, the page, and the service worker with the list of files and a
# version made from their contents.
SITE="$BUILD/site"
rm -rf "$SITE"
mkdir -p "$SITE"
cp "$BUILD"/app/bazaar.js "$BUILD"/app/bazaar.wasm "$BUILD"/app/bazaar.data "$SITE/"
cp platform/web/index.html platform/web/page.css platform/web/page.js \
  platform/web/manifest.webmanifest platform/web/icon.svg platform/web/icon-192.png platform/web/icon-512.png "$SITE/"
sed "s/@TEST_BUILD@/$TEST_BUILD/" platform/web/config.js >"$SITE/config.js"
FILES=(./ index.html page.css page.js config.js manifest.webmanifest icon.svg icon-192.png icon-512.png bazaar.js
  bazaar.wasm bazaar.data)
VERSION=$(cd "$SITE" && cat "${FILES[@]:1}" | sha256sum | cut -c1-16)
LIST=$(printf '"%s",' "${FILES[@]}")
sed -e "s/@VERSION@/$VERSION/" -e "s|@FILES@|[${LIST%,}]|" platform/web/sw.js >"$SITE/sw.js"
echo "[build-web] the site is in $SITE (version $VERSION)" >&2
