#!/bin/sh
# The idle cash dialog at 540 x 960 in English and German, on the busy market back after 1 day,
# 2 hours, 3 minutes and 4 seconds away: docs/screenshot-dialog-idle[-de].png.
# Usage: scripts/idle-screenshots.sh [build dir]
set -eu
build=${1:-build}
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 - "$root/tests/fixtures/market-busy/gameData2.json" "$work/market.json" <<'PY'
import json, sys, time
d = json.load(open(sys.argv[1]))
away = 86400 + 2 * 3600 + 3 * 60 + 4
d["saveTime"] = int((time.time() - away + 11_644_473_600) * 10_000_000)  # a file time
json.dump(d, open(sys.argv[2], "w"))
PY
for locale in en de; do
  dir="$work/$locale"
  mkdir -p "$dir"
  "$build/tools/save/bazaar-save" pack "$work/market.json" "$dir/gameData2.pso"
  suffix=""
  localeFlag=""
  [ "$locale" = en ] || { suffix="-$locale"; localeFlag="--locale $locale"; }
  SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$build/app/bazaar" --headless --frames 60 --no-tutorial \
    --variant Base/DoublePrice/NewBuyerBehaviour/MoneyCollect $localeFlag --data-dir "$dir" \
    --screenshot "$root/docs/screenshot-dialog-idle$suffix.png" >/dev/null 2>&1
done
echo "wrote $root/docs/screenshot-dialog-idle[-de].png"
