#!/bin/sh
# Screenshots of the mega boost dialog, the small notices and the developer tools at 540 x 960 in English
# and German, opened by touch scripts on the busy market: docs/screenshot-dialog-<name>[-de].png for
# megaboost, variant-changed (a start that reset the game), dev, bottleneck (from the developer panel)
# and log (the log window after two of the developer panel's actions).
# Usage: scripts/notice-screenshots.sh [build dir]
set -eu
build=${1:-build}
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
variant=Base/DoublePrice/NewBuyerBehaviour/MoneyCollect
tap() { printf '%s down 0 %s %s\n%s up 0 %s %s\n' "$1" "$2" "$3" "$(($1 + 2))" "$2" "$3"; }
# Taps (screen pixels, origin bottom left): the HUD's Boost button; the DEV button at the bottom left,
# the log window's button beside it; rows of the developer panel.
boost=$(tap 30 87 835)
dev=$(tap 30 50 65)
bottleneck="$dev
$(tap 50 375 294)"
# Cash x2 and 10 FPS in the panel, its close button, then the log window's button.
log="$(tap 20 50 65)
$(tap 30 375 575)
$(tap 40 165 505)
$(tap 50 468 681)
$(tap 60 140 65)"
shot() {  # name locale script [dev|reset]
  dir="$work/$1-$2"
  mkdir -p "$dir"
  "$build/tools/save/bazaar-save" pack "$root/tests/fixtures/market-busy/gameData2.json" "$dir/gameData2.pso"
  printf '%s\n' "$3" >"$dir/touches.txt"
  suffix=""
  localeFlag=""
  [ "$2" = en ] || { suffix="-$2"; localeFlag="--locale $2"; }
  variantFlag="--variant $variant"
  # Without a variant file and without --variant the game decides one for this start, which resets
  # the saved market and shows the notice.
  [ "${4:-}" != reset ] || variantFlag=""
  # The developer tools are there on debug devices only.
  debug=false
  [ "${4:-}" != dev ] || debug=true
  out="$root/docs/screenshot-dialog-$1$suffix.png"
  if ! SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$build/app/bazaar" --headless --frames 100 --no-tutorial \
    $variantFlag $localeFlag --set debugDevice=$debug --data-dir "$dir" --touches "$dir/touches.txt" \
    --screenshot "$out" >"$dir.log" 2>&1; then
    echo "notice-screenshots: the game failed for $1 ($2):" >&2
    cat "$dir.log" >&2
    exit 1
  fi
}
for locale in en de; do
  shot megaboost "$locale" "$boost"
  shot variant-changed "$locale" "0 wheel 0" reset
  shot dev "$locale" "$dev" dev
  shot bottleneck "$locale" "$bottleneck" dev
  shot log "$locale" "$log" dev
done
echo "wrote $root/docs/screenshot-dialog-{megaboost,variant-changed,dev,bottleneck,log}[-de].png"
