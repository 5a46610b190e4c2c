#!/bin/sh
# Records the market bot's minutes after the scripted tutorial, replays them from the same start and
# compares the two final saves field by field (save time and the one-off tips' flags aside).
#   replay-check.sh BAZAAR BAZAAR_SAVE WORK_DIR VARIANT MINUTES
set -u
bazaar=$1 save=$2 work=$3 variant=$4 minutes=$5
rm -rf "$work" && mkdir -p "$work" || exit 1
run() {
  SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$bazaar" --headless --variant "$variant" --log-level warning "$@"
}
run --autoplay tutorial --data-dir "$work/start" > "$work/tutorial.log" 2>&1 ||
  { cat "$work/tutorial.log"; echo "the scripted tutorial failed"; exit 1; }
cp -r "$work/start" "$work/recorded" && cp -r "$work/start" "$work/replayed" || exit 1
run --autoplay market --minutes "$minutes" --data-dir "$work/recorded" --record-actions "$work/actions.jsonl" ||
  { echo "the recorded bot run failed"; exit 1; }
run --replay-actions "$work/actions.jsonl" --data-dir "$work/replayed" || { echo "the replay failed"; exit 1; }
same=0
for file in gameData2.pso visitorData2.pso; do
  for side in recorded replayed; do
    # The tips' flags are set when a story is tapped through; the replay taps the story lines on its own
    # beat, so a tip told in the last seconds may not have ended yet (noted below, not compared).
    "$save" dump "$work/$side/$file" --pretty > "$work/$side-$file.full" || { echo "cannot read $side/$file"; exit 1; }
    grep -v -e '"saveTime"' -e '"tutorialBottleNeckTipShown"' -e '"explainedSessionBlocker"' \
      -e '"hintedSecondMarket"' "$work/$side-$file.full" > "$work/$side-$file.json"
  done
  if ! diff "$work/recorded-$file.json" "$work/replayed-$file.json" > "$work/$file.diff"; then
    echo "$file differs between the recorded run and its replay:"; head -40 "$work/$file.diff"; same=1
  fi
done
echo "$(grep -c . "$work/actions.jsonl") lines recorded"
diff "$work/recorded-gameData2.pso.full" "$work/replayed-gameData2.pso.full" | grep -e Tip -e explained -e hinted |
  sed 's/^/note: a tip flag differs: /'
[ $same = 0 ] && echo "the replay left the same saves as the recorded run"
exit $same
