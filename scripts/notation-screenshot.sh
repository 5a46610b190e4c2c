#!/bin/sh
# The market late in a game with its amounts in scientific notation (setting notation=scientific):
# docs/screenshot-notation-scientific.png at 540 x 960. Usage: scripts/notation-screenshot.sh [build dir]
set -eu
build=${1:-build}
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 - "$root/tests/fixtures/market-busy/gameData2.json" "$work/market.json" <<'PY'
import json, sys
d = json.load(open(sys.argv[1]))
d["_balanceString"] = "123456789012345678901234567890123456789012345678"  # 1.23e47
json.dump(d, open(sys.argv[2], "w"))
PY
"$build/tools/save/bazaar-save" pack "$work/market.json" "$work/gameData2.pso"
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$build/app/bazaar" --headless --frames 60 --no-tutorial \
  --variant Base/DoublePrice/NewBuyerBehaviour/MoneyCollect --data-dir "$work" --set notation=scientific \
  --screenshot "$root/docs/screenshot-notation-scientific.png" >/dev/null 2>&1
echo "wrote $root/docs/screenshot-notation-scientific.png"
