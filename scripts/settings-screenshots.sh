#!/bin/sh
# Screenshots of the settings dialog and the dialogs it leads to at 540 x 960 in English and German,
# opened by touch scripts: docs/screenshot-dialog-<dialog>[-de].png. The statistics show a market with
# recorded milestones; the feedback request is the one after the third workshop (built through the
# new-workshop dialog). Usage: scripts/settings-screenshots.sh [build dir]
set -eu
build=${1:-build}
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A market of two workshops, cash for the third and eight milestones (newest first).
python3 - "$root/tests/fixtures/market-busy/gameData2.json" "$work/market.json" <<'PY'
import copy, json, sys
d = json.load(open(sys.argv[1]))
slots = d["_buildingSlots"]
empty = copy.deepcopy(slots[-1])
empty["slot"] = 2
d["_buildingSlots"] = [slots[0], slots[1], empty]
d["_balanceString"] = "50000000"
start = 134_100_000_000_000_000  # a file time in 2025
entries, t = [], start
for i, (kind, name, delta) in enumerate([("W.Built", "Slot 0", 0), ("S.Level", "Level 2", 95), ("W.Built", "Slot 1", 125),
                                          ("S.Level", "Level 3", 340), ("W.Level", "Slot 0", 610), ("W.Level", "Slot 1", 1503),
                                          ("S.Level", "Level 4", 2789), ("W.Built", "Slot 2", 3725)]):
    t += delta * 10_000_000
    entries.insert(0, {"type": kind, "name": name, "timestamp": t, "deltaToLast": delta,
                       "lastSellerLevel": 10 + 8 * i, "supplierLevel": 1 + i // 2})
d["statsEntries"] = entries
json.dump(d, open(sys.argv[2], "w"))
PY
# Taps (screen pixels, origin bottom left): the HUD's gear, then a settings row's "Open" button.
gear="20 down 0 486 905
22 up 0 486 905"
row() { printf '40 down 0 405 %s\n42 up 0 405 %s' "$1" "$1"; }
shot() {  # name suffix locale script [camera slot]
  dir="$work/$1-$3"
  mkdir -p "$dir"
  "$build/tools/save/bazaar-save" pack "$work/market.json" "$dir/gameData2.pso"
  printf '%s\n' "$4" >"$dir/touches.txt"
  set -- "$@" ""
  localeFlag=""
  [ "$3" = en ] || localeFlag="--locale $3"
  cameraFlag=""
  [ -z "$5" ] || cameraFlag="--camera-slot $5"
  SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$build/app/bazaar" --headless --frames 70 \
    --variant Base/DoublePrice/NewBuyerBehaviour/MoneyCollect $localeFlag $cameraFlag --data-dir "$dir" \
    --touches "$dir/touches.txt" --screenshot "$root/docs/screenshot-dialog-$1$2.png" >/dev/null 2>&1
}
for locale in en de; do
  suffix=""
  [ "$locale" = en ] || suffix="-$locale"
  shot settings "$suffix" "$locale" "$gear"
  shot statistics "$suffix" "$locale" "$gear
$(row 546)"
  shot imprint "$suffix" "$locale" "$gear
$(row 484)"
  # The construction site of slot 2 with the camera over it, then the dialog's build button.
  shot feedback "$suffix" "$locale" "20 down 0 410 480
22 up 0 410 480
40 down 0 270 297
42 up 0 270 297" 2
done
echo "wrote $root/docs/screenshot-dialog-{settings,statistics,imprint,feedback}[-de].png"
