#!/bin/sh
# Screenshots of the panels at 540 x 960 in English and German, opened by touch scripts on a small
# market after the tutorial (one workshop at level 12, the boat at level 12, not yet the cash for a second
# workshop): docs/screenshot-panel-<panel>-<locale>.png. Usage: scripts/panel-screenshots.sh [build dir]
set -eu
build=${1:-build}
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 - "$root/tests/fixtures/market-busy/gameData2.json" "$work/market.json" "$work/rich.json" <<'PY'
import copy, json, sys
d = json.load(open(sys.argv[1]))
slots = d["_buildingSlots"]
workshop = copy.deepcopy(slots[0])
workshop["upgradeLevel"] = 12
workshop["upgradeLevels"] = {"service": 3, "sellerCapacity": 2, "reload": 3, "unitPrice": 4, "shelfCapacity": 3}
workshop["currentCapacity"] = 3
empty = copy.deepcopy(slots[-1])
empty["slot"] = 1
d["_buildingSlots"] = [workshop, empty]
d["_balanceString"] = "2000"
d["_supplierUpgradeLevel"] = 12
d["supplierState"] = 0
json.dump(d, open(sys.argv[2], "w"))
d["_balanceString"] = "5000"  # the new-workshop dialog opens only when the workshop is affordable
d["hintedSecondMarket"] = True  # and the tip that says so has been given
json.dump(d, open(sys.argv[3], "w"))
PY
# Taps (screen pixels, origin bottom left): the construction site's sign (camera over slot 1), the
# workshop's seller sign and the warehouse at the pier (camera over slot 0).
site="40 down 0 410 480
42 up 0 410 480"
sign="40 down 0 320 477
42 up 0 320 477"
pier="40 down 0 360 785
42 up 0 360 785"
shot() {  # name locale variant script camera-slot [market]
  dir="$work/$1-$2"
  mkdir -p "$dir"
  "$build/tools/save/bazaar-save" pack "$work/${6:-market}.json" "$dir/gameData2.pso"
  printf '%s\n' "$4" >"$dir/touches.txt"
  localeFlag=""
  [ "$2" = en ] || localeFlag="--locale $2"
  # The same market without the taps: a picture equal to it shows no panel (a tap that missed, or
  # one swallowed by a story or tip that opened first), and the script fails instead of writing it.
  cp -r "$dir" "$dir-plain"
  printf '0 wheel 0\n' >"$dir-plain/touches.txt"
  for run in plain panel; do
    d="$dir" out="$work/$1-$2.png"
    [ "$run" = plain ] && d="$dir-plain" out="$work/$1-$2-plain.png"
    if ! SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$build/app/bazaar" --headless --frames 70 --variant "$3" \
      $localeFlag --camera-slot "$5" --data-dir "$d" --touches "$d/touches.txt" --screenshot "$out" \
      >"$d.log" 2>&1; then
      echo "panel-screenshots: the game failed for $1 ($2):" >&2
      cat "$d.log" >&2
      exit 1
    fi
  done
  if cmp -s "$work/$1-$2.png" "$work/$1-$2-plain.png"; then
    echo "panel-screenshots: the taps opened no $1 panel ($2); the picture was not written" >&2
    exit 1
  fi
  cp "$work/$1-$2.png" "$root/docs/screenshot-panel-$1-$2.png"
}
classic=Base/DoublePrice/NewBuyerBehaviour/MoneyCollect
advanced=Base/DoublePrice/NewBuyerBehaviour/MoneyCollect/AdvancedSupplierUpgrades
for locale in en de; do
  shot inventory "$locale" "$classic" "$site" 1 rich
  shot workshop "$locale" "$classic" "$sign" 0
  shot supplier "$locale" "$classic" "$pier" 0
  shot supplier-advanced "$locale" "$advanced" "$pier" 0
done
echo "wrote $root/docs/screenshot-panel-*.png"
