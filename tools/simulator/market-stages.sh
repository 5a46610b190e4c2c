#!/usr/bin/env bash
# Packs the market stages (tools/simulator/stages/*/gameData2.json) into save files with bazaar-save and
# plays every one of them with `bazaar-sim market --stages`, which prints the table of stages.
# Usage: tools/simulator/market-stages.sh [--build DIR] [--only-pack OUT_DIR] [bazaar-sim market options...]
#   --build DIR         the build folder holding the tools (default: build)
#   --only-pack OUT_DIR pack the stages into OUT_DIR and stop
set -euo pipefail
src="$(cd "$(dirname "$0")/../.." && pwd)"
build="$src/build"
pack_only=""
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build="${2:?--build needs a folder}"; shift 2 ;;
    --only-pack) pack_only="${2:?--only-pack needs a folder}"; shift 2 ;;
    *) break ;;
  esac
done
sim="$build/tools/simulator/bazaar-sim"
save="$build/tools/save/bazaar-save"
for tool in "$sim" "$save"; do
  [ -x "$tool" ] || { echo "market-stages: $tool is not built (cmake --build $build)" >&2; exit 2; }
done

out="${pack_only:-$(mktemp -d "${TMPDIR:-/tmp}/bazaar-stages.XXXXXX")}"
[ -n "$pack_only" ] || trap 'rm -rf "$out"' EXIT
mkdir -p "$out"
for dir in "$src"/tools/simulator/stages/*/; do
  name=$(basename "$dir")
  mkdir -p "$out/$name"
  "$save" pack "$dir/gameData2.json" "$out/$name/gameData2.pso"
  cp "$dir/currentVariant" "$out/$name/currentVariant"
done
[ -z "$pack_only" ] || exit 0
"$sim" market --stages "$out" "$@"
