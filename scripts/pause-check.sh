#!/bin/bash
# A headless game in the background, with real processes and signals: it plays a market, is sent to the
# background (SIGUSR1), comes back (SIGUSR2), goes again and is quit while there (SIGTERM). It prints
# the CPU the process used per second running and paused, measured in this one run from /proc, and
# their ratio, and checks that
#   - a paused game uses next to no CPU (under 5 % of what it uses running: it sleeps on its signals),
#   - the market stood still while paused: the save of the quit equals the save of the pause (play
#     time, visitors, balance, boat, save time), while the run between the two pauses changed it,
#   - coming back said how long it was away and that the loop only woke for the signal.
# Usage: scripts/pause-check.sh [BAZAAR] [BAZAAR_SAVE]   (default: the Debug build in build/)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bazaar=${1:-$here/build/app/bazaar}
save_tool=${2:-$here/build/tools/save/bazaar-save}
dir=$(mktemp -d)
trap 'kill -KILL "$pid" 2>/dev/null || true; rm -rf "$dir"' EXIT
mkdir -p "$dir/data"
cp "$here/tests/fixtures/market/gameData2.pso" "$dir/data/"

# User plus system CPU of the process, in clock ticks.
cpu() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
hz=$(getconf CLK_TCK)
# The fields of a save that change whenever the market runs.
fields() {
  "$save_tool" dump "$1" | python3 -c '
import json, sys
d = json.load(sys.stdin)
print(json.dumps({k: d[k] for k in ("runtime", "_numberOfVisitors", "_balanceString", "supplierPosition",
                                     "saveTime")}, sort_keys=True))'
}
# Waits until the save file changes after `since` (the pause writes it), at most 10 s.
wait_for_save() {
  for _ in $(seq 100); do
    [ "$(stat -c %i.%Y.%s "$dir/data/gameData2.pso")" != "$1" ] && return 0
    sleep 0.1
  done
  echo "pause-check: the pause wrote no save" >&2
  return 1
}

SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
  "$bazaar" --headless --frames 1000000000 --variant Base --data-dir "$dir/data" 2>"$dir/log" &
pid=$!
sleep 2
c0=$(cpu); sleep 2; c1=$(cpu)

stamp=$(stat -c %i.%Y.%s "$dir/data/gameData2.pso")
kill -USR1 "$pid"
wait_for_save "$stamp"
sleep 0.5
c2=$(cpu); sleep 3; c3=$(cpu)
first=$(fields "$dir/data/gameData2.pso")

kill -USR2 "$pid"
sleep 2
stamp=$(stat -c %i.%Y.%s "$dir/data/gameData2.pso")
kill -USR1 "$pid"
wait_for_save "$stamp"
sleep 0.5
second=$(fields "$dir/data/gameData2.pso")
sleep 1
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
final=$(fields "$dir/data/gameData2.pso")

python3 - "$hz" "$c0" "$c1" "$c2" "$c3" <<'EOF'
import sys
hz, c0, c1, c2, c3 = (int(a) for a in sys.argv[1:])
running = (c1 - c0) * 1000 / hz / 2  # ms of CPU per second
paused = (c3 - c2) * 1000 / hz / 3
print(f"running: {running:.0f} ms CPU/s, paused: {paused:.1f} ms CPU/s, paused / running: {paused / running:.4f}")
if running <= 0 or paused / running >= 0.05:
    sys.exit("pause-check: a paused game must use next to no CPU")
EOF
fail=0
if [ "$status" != 0 ]; then echo "pause-check: the quit while paused exited $status" >&2; fail=1; fi
if [ "$first" = "$second" ]; then echo "pause-check: the game did not run between the pauses" >&2; fail=1; fi
if [ "$second" != "$final" ]; then
  echo "pause-check: the market moved while paused:" >&2
  echo "  at the pause: $second" >&2
  echo "  at the quit:  $final" >&2
  fail=1
fi
if ! grep -E "back from the background after [0-9.]+ s \(1 wake-ups, no frame\)" "$dir/log"; then
  echo "pause-check: no resume line with a single wake-up in the log:" >&2
  cat "$dir/log" >&2
  fail=1
fi
[ "$fail" = 0 ] && echo "pause-check: the paused game slept and stood still"
exit "$fail"
