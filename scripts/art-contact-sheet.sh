#!/usr/bin/env bash
# Regenerates the market art and its contact sheets in docs/art/ (at 540 x 960 scale: 60 px per unit).
# Usage: scripts/art-contact-sheet.sh [BUILD_DIR]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
cmake --build "$build" --target bazaar-art-sheet >/dev/null
sheet="$build/tools/art/bazaar-art-sheet"
python3 tools/art/market_art.py
m=assets/market
types="magic_lamp one_ring voodoo_doll love_potion holy_grenade flute mjorn seven_league_boots necronomicon beans
       magic_carpet hades_helm excalibur ark_of_the_covenant holy_grail"
for v in 0 1 2 3; do
  looks=()
  for t in $types; do looks+=("$m/workshop_${t}_$v.svg"); done
  "$sheet" --width 1380 --background dcc59a --title "Workshops, look $v: the 15 types in type order (game scale)" \
    "docs/art/market-workshops-$v.png" "${looks[@]}"
done
"$sheet" --width 1080 --background dcc59a --title "Market pieces (game scale)" docs/art/market-contact-sheet.png \
  $m/item_*.svg $m/shelf_*.svg $m/stock_box.svg $m/package.svg $m/gold_pile.svg $m/session_block.svg \
  $m/boardwalk_*.svg $m/fence_*.svg $m/star*.svg $m/garden_*.svg $m/upgrade_arrow.svg $m/level_badge.svg \
  $m/supply_tag.svg $m/progress_*.svg $m/money_coin.svg $m/coin_particle.svg $m/sparkle.svg $m/manager_aura.svg \
  $m/bling.svg $m/expression_bubble.svg $m/boat_*.svg $m/pier.svg $m/warehouse.svg $m/bridge*.svg \
  $m/crossing_water.svg $m/construction_*.svg $m/timer_panel.svg $m/icon_*.svg assets/managers
"$sheet" --width 1080 --background dcc59a --title "Sellers: 4 characters, views and poses (game scale)" \
  docs/art/market-sellers.png $m/seller_*.svg
python3 tools/art/market_art.py --mock "$build/market-mock.svg"
"$sheet" --width 560 --title "Mock-up: one screen of the market" docs/art/market-mock.png "$build/market-mock.svg"
