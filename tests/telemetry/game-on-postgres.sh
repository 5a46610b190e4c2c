#!/usr/bin/env bash
# The game against a collector on PostgreSQL: a headless game whose scripted player plays the
# tutorial for up to MINUTES of game time (then a short second run delivers what was still queued), after
# which `bazaar-collector report tutorial` must list the player's tutorial steps in the order the
# player took them. Starts its own PostgreSQL (scripts/pg-test-server.sh).
# Usage: game-on-postgres.sh BAZAAR BAZAAR_COLLECTOR [MINUTES]   (default 10)
set -euo pipefail
game=$1 collector=$2 minutes=${3:-10}
src=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
chmod 755 "$work"
cpid=""
trap '[ -n "$cpid" ] && kill "$cpid" 2>/dev/null; "$src/scripts/pg-test-server.sh" stop "$work/pg" >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
url=$("$src/scripts/pg-test-server.sh" start "$work/pg")
auth=6a1f4f1e-3c2b-4d5e-8f90-123456789abc
printf '0123456789abcdef\n' >"$work/secret"
"$collector" --port 0 --auth-id "$auth" --secret-file "$work/secret" --data-dir "$work/collector" \
  --database "$url" >"$work/out" 2>"$work/log" &
cpid=$!
for _ in $(seq 200); do grep -q listening "$work/out" && break; sleep 0.05; done
port=$(sed -n 's/^listening on 127.0.0.1:\([0-9]*\)$/\1/p' "$work/out")
[ -n "$port" ] || { echo "collector did not start"; cat "$work/log"; exit 1; }
settings=(--set serverAddress="http://127.0.0.1:$port" --set authId="$auth" --set secret=0123456789abcdef
          --set appId=bazaar)
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
"$game" --headless --fps 0 --autoplay tutorial --minutes "$minutes" --data-dir "$work/game" "${settings[@]}" \
  >"$work/game.log" 2>&1 || echo "(the scripted player did not finish the tutorial in $minutes minutes: $(grep -m1 'not finished' "$work/game.log" || tail -1 "$work/game.log"))"
"$game" --headless --fps 0 --frames 900 --data-dir "$work/game" "${settings[@]}" >>"$work/game.log" 2>&1
"$collector" report tutorial --database "$url" | tee "$work/report"
"$collector" report tutorial --csv --database "$url" >"$work/report.csv"
# The funnel's steps (by number) against the order the player's events were logged in.
funnel=$(tail -n +2 "$work/report.csv" | cut -d, -f1 | paste -sd' ')
played=$(psql "$url" -Atc "SELECT params::json->>'step' FROM events WHERE name = 'TutorialStep'
                           ORDER BY local_event_time, arrival" | awk '!seen[$0]++' | paste -sd' ')
echo "steps as played: $played"
[ -n "$funnel" ] || { echo "no tutorial steps were stored"; exit 1; }
[ "$(wc -w <<<"$funnel")" -ge 3 ] || { echo "fewer than three tutorial steps arrived"; exit 1; }
[ "$funnel" = "$played" ] || { echo "the report's order ($funnel) is not the player's ($played)"; exit 1; }
if grep -q 0123456789abcdef "$work/game.log" "$work/log"; then echo "the secret reached a log"; exit 1; fi
echo "the tutorial report shows the player's steps in order"
