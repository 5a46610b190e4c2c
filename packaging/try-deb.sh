#!/usr/bin/env bash
# Builds the Debian package in Release and installs it into a fresh Debian 12 root made with debootstrap
# from apt's configured mirror, then runs a headless game there from an empty data directory.
# Usage: packaging/try-deb.sh [ROOT]   (default /tmp/bazaar-chroot; needs root, debootstrap and network)
set -euo pipefail
cd "$(dirname "$0")/.."
root=${1:-/tmp/bazaar-chroot}
cmake -S . -B build-package -G Ninja -DCMAKE_BUILD_TYPE=Release -DBAZAAR_BUILD_TESTS=OFF -DBAZAAR_BUILD_BENCH=OFF
cmake --build build-package
(cd build-package && cpack -G DEB)
deb=$(ls build-package/riverside-bazaar_*.deb | head -1)
dpkg-deb --info "$deb" | grep -E 'Package|Version|Depends'
if [ ! -x "$root/usr/bin/apt-get" ]; then
  debootstrap --variant=minbase bookworm "$root" http://deb.debian.org/debian
fi
cp /etc/resolv.conf "$root/etc/resolv.conf"
cp "$deb" "$root/tmp/bazaar.deb"
mountpoint -q "$root/proc" || mount -t proc proc "$root/proc"
trap 'umount "$root/proc" || true' EXIT
chroot "$root" /bin/sh -c 'export DEBIAN_FRONTEND=noninteractive; apt-get update -qq &&
  apt-get install -y -qq --no-install-recommends /tmp/bazaar.deb >/dev/null &&
  rm -rf /tmp/bazaar-data && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
  bazaar --headless --frames 300 --data-dir /tmp/bazaar-data --screenshot /tmp/installed.png &&
  ls -l /tmp/bazaar-data /tmp/installed.png && bazaar-save --help >/dev/null && echo "installed game ran"'
cp "$root/tmp/installed.png" build-package/installed.png
