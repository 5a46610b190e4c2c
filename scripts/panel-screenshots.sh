#!/bin/sh
# Screenshots of the panels at 540 x 960 in English and German, opened by touch scripts on a fresh
# game: docs/screenshot-panel-<panel>-<locale>.png. Usage: scripts/panel-screenshots.sh [build dir]
set -eu
build=${1:-build}
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Taps (screen pixels, origin bottom left): the construction site's sign, the buy button, the new
# workshop's seller sign, the warehouse at the pier.
site="40 down 0 418 540
42 up 0 418 540"
buy="60 down 0 270 297
62 up 0 270 297"
sign="100 down 0 320 572
102 up 0 320 572"
pier="40 down 0 305 790
42 up 0 305 790"
shot() {  # name locale frames variant script
  dir="$work/$1-$2"
  mkdir -p "$dir"
  printf '%s\n' "$5" >"$dir/touches.txt"
  localeFlag=""
  [ "$2" = en ] || localeFlag="--locale $2"
  SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$build/app/bazaar" --headless --frames "$3" --variant "$4" \
    $localeFlag --data-dir "$dir" --touches "$dir/touches.txt" \
    --screenshot "$root/docs/screenshot-panel-$1-$2.png" >/dev/null
}
classic=Base/DoublePrice/NewBuyerBehaviour/MoneyCollect
advanced=Base/DoublePrice/NewBuyerBehaviour/MoneyCollect/AdvancedSupplierUpgrades
for locale in en de; do
  shot inventory "$locale" 60 "$classic" "$site"
  shot workshop "$locale" 130 "$classic" "$site
$buy
$sign"
  shot supplier "$locale" 60 "$classic" "$pier"
  shot supplier-advanced "$locale" 60 "$advanced" "$pier"
done
echo "wrote $root/docs/screenshot-panel-*.png"
