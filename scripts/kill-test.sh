#!/usr/bin/env bash
# Kill test of the saves. Each round runs the game headless on one data directory, storms it with
# pause and resume signals (every pause saves, a periodic save may run too), kills it with SIGKILL at
# a random moment, and checks that `bazaar-save load` still loads the directory. Then SIGTERM and
# SIGHUP must quit cleanly with a save and exit status 0.
#   scripts/kill-test.sh [ROUNDS] [BAZAAR] [BAZAAR_SAVE]     (default 100 rounds, binaries of build/)
# The moments come from a seed, printed first; BAZAAR_KILL_SEED=N replays the same rounds (a failure
# names its seed too).
set -euo pipefail
cd "$(dirname "$0")/.."
seed="${BAZAAR_KILL_SEED:-$(od -An -N2 -tu2 /dev/urandom | tr -d ' ')}"
[[ "$seed" =~ ^[0-9]+$ ]] || { echo "kill-test: BAZAAR_KILL_SEED must be a whole number, got '$seed'" >&2; exit 2; }
RANDOM="$seed"
echo "kill-test: seed $seed (replay with BAZAAR_KILL_SEED=$seed)"
rounds="${1:-100}"
game="${2:-build/app/bazaar}"
tool="${3:-build/tools/save/bazaar-save}"
data="$(mktemp -d "${TMPDIR:-/tmp}/bazaar-kill-test.XXXXXX")"
trap 'rm -rf "$data" "$data.log"' EXIT
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy

fail() {
  echo "kill-test: $* (seed $seed; replay with BAZAAR_KILL_SEED=$seed)" >&2
  ls -la "$data" >&2
  exit 1
}

# Starts the game in the background ($pid) and waits until its market scene is loaded, so its signal
# handlers are installed.
start_game() {
  : >"$data.log"  # emptied here: the game's own redirect may come after the first look at the log
  "$game" --headless --frames 1000000000 --fps 0 --data-dir "$data" --log-level debug 2>"$data.log" &
  pid=$!
  for ((tries = 0; tries < 600; tries++)); do
    grep -q "scene loaded: Scenes/Base" "$data.log" 2>/dev/null && return 0
    kill -0 "$pid" 2>/dev/null || fail "the game ended at start: $(cat "$data.log")"
    sleep 0.05
  done
  fail "the game did not start within 30 s"
}

check_loads() {
  local out
  out="$("$tool" load --data-dir "$data" 2>&1)" || fail "round $1: the saves no longer load: $out"
  [[ "$out" == *'"_version":71'* ]] || fail "round $1: unexpected load output: $out"
}

for ((round = 1; round <= rounds; round++)); do
  start_game
  sleep "0.$((RANDOM % 3))"
  storm=$((RANDOM % 40 + 1))
  for ((i = 0; i < storm; i++)); do
    kill -USR1 "$pid" 2>/dev/null || break
    kill -USR2 "$pid" 2>/dev/null || break
    sleep "0.0$((RANDOM % 10))"
  done
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  check_loads "$round"
done
echo "kill-test: $rounds rounds of SIGKILL during pause storms; the saves always loaded"

for sig in TERM HUP; do
  rm -f "$data/gameData2.pso"
  start_game
  sleep 0.2
  kill "-$sig" "$pid"
  status=0
  wait "$pid" || status=$?
  [[ $status -eq 0 ]] || fail "SIG$sig: exit status $status"
  [[ -f "$data/gameData2.pso" ]] || fail "SIG$sig: the game quit without saving"
  check_loads "SIG$sig"
done
echo "kill-test: SIGTERM and SIGHUP quit cleanly and saved"
