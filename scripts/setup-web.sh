#!/usr/bin/env bash
# Prepares the web build: installs Debian's emscripten (and what drives the browser tests), then builds
# the game's C and C++ libraries for WebAssembly from Debian's own source packages into a cache outside
# the clone. The cache folder is named after the emscripten version, every source package's exact
# version and this script's recipe, so a changed version builds a fresh folder and an unchanged one is
# reused at once.
#
#   scripts/setup-web.sh            # prints the prefix (include/ and lib/) on its last line
#
# BAZAAR_WEB_CACHE (default ~/.cache/riverside-bazaar-web) holds the builds; BAZAAR_JOBS the parallelism.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
JOBS="${BAZAAR_JOBS:-$(nproc)}"
CACHE="${BAZAAR_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/riverside-bazaar-web}"
log() { echo "[setup-web] $*" >&2; }

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"

# Debian's Node modules folder: emscripten's optimiser needs acorn from there.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"

need=()
for p in emscripten node-acorn chromium dpkg-dev tcl make cmake ninja-build xz-utils; do
  dpkg -s "$p" >/dev/null 2>&1 || need+=("$p")
done
command -v npm >/dev/null || need+=(nodejs npm)
if [ "${#need[@]}" -gt 0 ]; then
  log "installing ${need[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${need[@]}" >&2
fi

# Source packages: a deb-src entry for the installed suite.
if ! apt-cache showsrc libsdl2 2>/dev/null | grep -q '^Version:'; then
  log "adding a deb-src entry for bookworm"
  printf 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: bookworm\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' |
    $SUDO tee /etc/apt/sources.list.d/bazaar-src.sources >/dev/null
  $SUDO apt-get update -qq
fi

PACKAGES=(libsdl2 freetype libsdl2-ttf libsdl2-image gmp sqlite3 libjpeg-turbo nettle nlohmann-json3)
# The newest version of a source package that the archive offers.
source_version() {
  apt-cache showsrc "$1" | awk '/^Version:/ {print $2}' | sort -V | tail -1
}
declare -A VERSION
for p in "${PACKAGES[@]}"; do
  VERSION[$p]=$(source_version "$p")
  [ -n "${VERSION[$p]}" ] || { log "no source package $p"; exit 1; }
done
EMVERSION=$(emcc --version | head -1 | sed 's/.* \([0-9][0-9.]*\).*/\1/')
RECIPE=$(sed -n '/^# --- recipe ---$/,$p' "$0" | sha256sum | cut -c1-12)
KEY="em${EMVERSION}-$(for p in "${PACKAGES[@]}"; do printf '%s=%s\n' "$p" "${VERSION[$p]}"; done | sha256sum | cut -c1-12)-${RECIPE}"
PREFIX="$CACHE/$KEY"
if [ -f "$PREFIX/.complete" ]; then
  log "libraries ready in $PREFIX"
  echo "$PREFIX"
  exit 0
fi

# --- recipe ---
log "building the libraries into $PREFIX (emscripten $EMVERSION)"
WORK="$CACHE/work-$KEY"
# An interrupted build goes on where it stopped: each finished library leaves a stamp in $WORK.
mkdir -p "$WORK/src" "$PREFIX"
done_step() { [ -f "$WORK/stamp-$1" ]; }
stamp() { touch "$WORK/stamp-$1"; }
{
  echo "emscripten $EMVERSION"
  for p in "${PACKAGES[@]}"; do echo "$p ${VERSION[$p]}"; done
} >"$PREFIX/versions.txt"

fetch() {  # unpacks source package $1 at its recorded version (Debian's patches applied); prints the folder
  local p=$1 v=${VERSION[$1]}
  rm -rf "$WORK/src/$p"
  mkdir -p "$WORK/src/$p"
  (cd "$WORK/src/$p" && apt-get source -qq "$p=$v" >"$WORK/src/$p.log" 2>&1) || {
    tail -20 "$WORK/src/$p.log" >&2
    log "apt-get source $p=$v failed"
    exit 1
  }
  find "$WORK/src/$p" -maxdepth 1 -mindepth 1 -type d | head -1
}
CFLAGS_WEB="-O2 -fexceptions"
cmake_web() {  # source folder, build folder, extra arguments
  local src=$1 bld=$2
  shift 2
  rm -rf "$bld"
  emcmake cmake -S "$src" -B "$bld" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$PREFIX" \
    -DCMAKE_FIND_ROOT_PATH="$PREFIX" -DCMAKE_PREFIX_PATH="$PREFIX" -DBUILD_SHARED_LIBS=OFF \
    -DCMAKE_C_FLAGS="$CFLAGS_WEB" -DCMAKE_CXX_FLAGS="$CFLAGS_WEB" "$@" >"$bld.log" 2>&1 &&
    cmake --build "$bld" -j "$JOBS" >>"$bld.log" 2>&1 && cmake --install "$bld" >>"$bld.log" 2>&1 || {
    tail -40 "$bld.log" >&2
    exit 1
  }
}

if ! done_step sdl2; then
  log "SDL2 ${VERSION[libsdl2]}"
  d=$(fetch libsdl2)
  cmake_web "$d" "$WORK/b-sdl2" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF
  stamp sdl2
fi

if ! done_step freetype; then
  log "FreeType ${VERSION[freetype]}"
  d=$(fetch freetype)
  cmake_web "$d" "$WORK/b-freetype" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
  stamp freetype
fi

if ! done_step ttf; then
  log "SDL2_ttf ${VERSION[libsdl2-ttf]}"
  d=$(fetch libsdl2-ttf)
  cmake_web "$d" "$WORK/b-ttf" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF
  stamp ttf
fi

if ! done_step image; then
  log "SDL2_image ${VERSION[libsdl2-image]} (built-in PNG and SVG loaders, PNG saving through miniz)"
  d=$(fetch libsdl2-image)
  cmake_web "$d" "$WORK/b-image" -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
    -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=ON -DSDL2IMAGE_SVG=ON -DSDL2IMAGE_AVIF=OFF \
    -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_BMP=ON -DSDL2IMAGE_GIF=OFF \
    -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_TGA=OFF \
    -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF
  stamp image
fi

if ! done_step jpeg; then
  log "libjpeg-turbo ${VERSION[libjpeg-turbo]} (no SIMD)"
  d=$(fetch libjpeg-turbo)
  cmake_web "$d" "$WORK/b-jpeg" -DWITH_SIMD=OFF -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF \
    -DHAVE_SIZE_T=TRUE -DSIZE_T=4 -DHAVE_UNSIGNED_LONG=TRUE -DUNSIGNED_LONG=4  # type size checks misread wasm
  stamp jpeg
fi

if ! done_step json; then
  log "nlohmann-json ${VERSION[nlohmann-json3]}"
  d=$(fetch nlohmann-json3)
  cmake_web "$d" "$WORK/b-json" -DJSON_BuildTests=OFF -DJSON_Install=ON
  stamp json
fi

if ! done_step sqlite; then
  log "SQLite ${VERSION[sqlite3]} (amalgamation made natively, compiled without threads)"
  d=$(fetch sqlite3)
  rm -rf "$WORK/b-sqlite"
  mkdir -p "$WORK/b-sqlite"
  (cd "$WORK/b-sqlite" && "$d/configure" --disable-tcl >configure.log 2>&1 && make -j "$JOBS" sqlite3.c sqlite3.h >make.log 2>&1) || {
    tail -30 "$WORK/b-sqlite/make.log" >&2
    exit 1
  }
  (cd "$WORK/b-sqlite" && emcc $CFLAGS_WEB -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DQS=0 \
    -c sqlite3.c -o sqlite3.o && emar rcs "$PREFIX/lib/libsqlite3.a" sqlite3.o && cp sqlite3.h sqlite3ext.h "$PREFIX/include/")
  stamp sqlite
fi

if ! done_step gmp; then
  log "GMP ${VERSION[gmp]} (generic C, 64-bit limbs as on the desktop)"
  d=$(fetch gmp)
  # Debian's source leaves the manual out; its folder only needs a Makefile that does nothing.
  [ -f "$d/doc/Makefile.in" ] || { mkdir -p "$d/doc" && printf '%%:\n\t@:\n' >"$d/doc/Makefile.in"; }
  rm -rf "$WORK/b-gmp"
  mkdir -p "$WORK/b-gmp"
  (cd "$WORK/b-gmp" && emconfigure "$d/configure" --host=none --build="$(gcc -dumpmachine)" --disable-assembly \
    --enable-cxx --disable-shared --enable-static --prefix="$PREFIX" CC_FOR_BUILD=gcc \
    CFLAGS="$CFLAGS_WEB -D_LONG_LONG_LIMB" CXXFLAGS="$CFLAGS_WEB -D_LONG_LONG_LIMB" >configure.log 2>&1 &&
    # The game keeps a 64-bit amount in one limb: the installed gmp.h must say so to every user too.
    sed -i 's|/\* #undef _LONG_LONG_LIMB \*/|#define _LONG_LONG_LIMB 1|' gmp.h && grep -q '^#define GMP_LIMB_BITS  *64' gmp.h &&
    emmake make -j "$JOBS" >make.log 2>&1 && emmake make install >install.log 2>&1) || {
    tail -30 "$WORK/b-gmp/"*.log >&2
    exit 1
  }
  stamp gmp
fi

if ! done_step nettle; then
  log "Nettle ${VERSION[nettle]} (HMAC-SHA256, no assembly)"
  d=$(fetch nettle)
  rm -rf "$WORK/b-nettle"
  mkdir -p "$WORK/b-nettle"
  (cd "$WORK/b-nettle" && emconfigure "$d/configure" --host=wasm32-unknown-emscripten --build="$(gcc -dumpmachine)" \
    --disable-assembler --disable-shared --disable-public-key --disable-openssl --disable-documentation \
    --disable-fat --prefix="$PREFIX" CC_FOR_BUILD=gcc CFLAGS="$CFLAGS_WEB" >configure.log 2>&1 &&
    emmake make -j "$JOBS" libnettle.a >make.log 2>&1 && emmake make install-headers >install.log 2>&1 &&
    cp libnettle.a "$PREFIX/lib/") || {
    tail -30 "$WORK/b-nettle/"*.log >&2
    exit 1
  }
  stamp nettle
fi

rm -rf "$WORK"
touch "$PREFIX/.complete"
log "libraries ready in $PREFIX:"
sed 's/^/  /' "$PREFIX/versions.txt" >&2
echo "$PREFIX"
