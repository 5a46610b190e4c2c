#!/bin/sh
# The bridge before slot 5 while it is being built (an hour and more to go), at 540 x 960 in English
# and German: docs/screenshot-market-bridge-building[-de].png. Usage: scripts/bridge-screenshots.sh [build dir]
set -eu
build=${1:-build}
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 - "$root/tests/fixtures/market/five-workshops.json" "$work/market.json" <<'PY'
import json, sys, time
d = json.load(open(sys.argv[1]))
d["sessionBlockState"] = 2  # running
d["sessionBlockUntil"] = int((time.time() + 3 * 3600 + 11_644_473_600) * 10_000_000)  # a file time
json.dump(d, open(sys.argv[2], "w"))
PY
for locale in en de; do
  dir="$work/$locale"
  mkdir -p "$dir"
  "$build/tools/save/bazaar-save" pack "$work/market.json" "$dir/gameData2.pso"
  suffix=""
  localeFlag=""
  [ "$locale" = en ] || { suffix="-$locale"; localeFlag="--locale $locale"; }
  if ! SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$build/app/bazaar" --headless --frames 60 --no-tutorial \
    --variant Base/DoublePrice/NewBuyerBehaviour/MoneyCollect $localeFlag --camera-slot 5 --data-dir "$dir" \
    --screenshot "$root/docs/screenshot-market-bridge-building$suffix.png" >"$dir.log" 2>&1; then
    echo "bridge-screenshots: the game failed ($locale):" >&2
    cat "$dir.log" >&2
    exit 1
  fi
done
echo "wrote $root/docs/screenshot-market-bridge-building[-de].png"
