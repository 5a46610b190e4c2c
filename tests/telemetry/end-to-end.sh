#!/usr/bin/env bash
# End to end: bazaar-collector on a free local port, a headless game pointed at it plays three
# minutes of game time, then the collector's summary must list the game's events and pictures.
# Usage: end-to-end.sh BAZAAR BAZAAR_COLLECTOR
set -euo pipefail
game=$1 collector=$2
work=$(mktemp -d)
trap 'kill "$cpid" 2>/dev/null || true; rm -rf "$work"' EXIT
auth=6a1f4f1e-3c2b-4d5e-8f90-123456789abc
printf '0123456789abcdef\n' >"$work/secret"
"$collector" --port 0 --auth-id "$auth" --secret-file "$work/secret" --data-dir "$work/collector" >"$work/out" &
cpid=$!
for _ in $(seq 100); do grep -q listening "$work/out" && break; sleep 0.05; done
port=$(sed -n 's/^listening on 127.0.0.1:\([0-9]*\)$/\1/p' "$work/out")
[ -n "$port" ] || { echo "collector did not start"; exit 1; }
# A few taps on the market and a drag that scrolls it.
printf '%s\n' "60 down 0 270 500" "62 up 0 270 500" "300 down 0 200 300" "303 up 0 200 300" \
  "600 down 0 270 700" "602 move 0 270 600" "604 move 0 270 450" "606 up 0 270 450" >"$work/touches"
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$game" --no-tutorial --headless --fps 0 --frames 5400 --data-dir "$work/game" --touches "$work/touches" \
  --set serverAddress="http://127.0.0.1:$port" --set authId="$auth" --set secret=0123456789abcdef \
  --set appId=bazaar >"$work/game.log" 2>&1
if grep -q 0123456789abcdef "$work/game.log"; then echo "the secret reached the game's log"; exit 1; fi
kill -TERM "$cpid"
wait "$cpid" || true
cat "$work/out"
for name in appinstall appstart deviceinfo apprunning Clicked Scrolled; do
  grep -q "^  $name: " "$work/out" || { echo "missing event $name"; exit 1; }
done
grep -Eq '^screenshot batches: [1-9][0-9]* \([1-9][0-9]* pictures' "$work/out" || { echo "no pictures arrived"; exit 1; }
grep -q '^rejected requests: 0$' "$work/out" || { echo "requests were rejected"; exit 1; }
echo "end-to-end run delivered events and pictures"
