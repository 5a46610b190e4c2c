#!/usr/bin/env bash
# What a hostile or unlucky user does to the data directory, one case each, on a fresh directory whose
# saves are packed with bazaar-save from tests/fixtures: the game starts (and quits) on it, and the
# player's game must still load afterwards (its play time 4242 s; its backup's 1212 s).
#   tests/app/save-faults.sh BAZAAR BAZAAR_SAVE SOURCE_DIR
set -uo pipefail
game="$1" tool="$2" source="$3"
fixture="$source/tests/fixtures/saves/v071/gameData2.json"
work="$(mktemp -d "${TMPDIR:-/tmp}/bazaar-save-faults.XXXXXX")"
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
offered="Base/DoublePrice/NewBuyerBehaviour/MoneyCollect"
failures=0

sed 's/"runtime": 7000/"runtime": 4242/' "$fixture" >"$work/player.json"
sed 's/"runtime": 7000/"runtime": 1212/' "$fixture" >"$work/backup.json"
sed 's/"_balanceString": "5000"/"_balanceString": "50O0"/' "$work/player.json" >"$work/balance.json"
# Written by a newer game: a higher version and a key this game does not know.
sed 's/"_version": 71,/"_version": 72, "futureKey": [1, 2],/' "$work/player.json" >"$work/newer.json"

# A data directory as the game leaves it: save, backup, variant file.
setup() {
  d="$work/$1"
  mkdir -p "$d"
  "$tool" pack "$work/player.json" "$d/gameData2.pso" && "$tool" pack "$work/backup.json" "$d/gameData2.pso.bak" &&
    printf '%s' "$offered" >"$d/currentVariant"
}
run_game() { timeout 30 "$game" --headless --frames 3 --data-dir "$d" --log-level warning >"$d.log" 2>&1; }
# The play time of the game that loads from the directory now (the tool loads as the game does).
loaded_runtime() { "$tool" load --data-dir "$d" 2>/dev/null | grep -o '"runtime":[0-9]*' | head -1 | cut -d: -f2; }
expect() {  # name, condition text, result
  if [[ "$3" != ok ]]; then
    echo "FAIL $1: $2 ($3)"
    sed 's/^/    /' "$d.log" 2>/dev/null | head -20
    failures=$((failures + 1))
  else
    echo "ok   $1: $2"
  fi
}
check() { if eval "$1"; then echo ok; else echo "not: $1"; fi; }

# Resets move the game aside; the moved save still holds the player's game.
for c in "variant-missing:rm \$d/currentVariant" "variant-damaged:printf 'Base/DoublePrice/NewBuyerBehaviour/MoneyCollecx' >\$d/currentVariant" \
  "saves-copied-alone:rm \$d/currentVariant \$d/gameData2.pso.bak"; do
  name="${c%%:*}"
  setup "$name"
  eval "${c#*:}"
  run_game
  moved="$(ls "$d"/gameData2.pso.reset-* 2>/dev/null | head -1)"
  expect "$name" "the game is moved aside, not deleted" "$(check '[[ -n "$moved" ]] && "$tool" dump "$moved" | grep -q "\"runtime\": *4242"')"
done

# A save that cannot be read, for any reason: the backup is loaded, nothing hangs.
for c in "save-missing:rm \$d/gameData2.pso" "dangling-link:rm \$d/gameData2.pso; ln -s nowhere \$d/gameData2.pso" \
  "fifo:rm \$d/gameData2.pso; mkfifo \$d/gameData2.pso" "torn:head -c 40 \$d/gameData2.pso.bak > \$d/gameData2.pso" \
  "directory:rm \$d/gameData2.pso; mkdir \$d/gameData2.pso"; do
  name="${c%%:*}"
  setup "$name"
  eval "${c#*:}"
  before="$(loaded_runtime)"
  run_game
  status=$?
  expect "$name" "the inspector loads the backup before the game runs" "$(check '[[ "$before" == 1212 ]]')"
  expect "$name" "the game starts from the backup and saves it" "$(check '[[ $status -eq 0 && "$(loaded_runtime)" == 1212 ]]')"
done

# A newer game's save is left byte for byte, whatever else would touch the directory (a missing variant
# file would reset the game): the game names both versions and exits 4; the inspector refuses it alike.
for c in "newer-save:" "newer-save-variant-missing:rm \$d/currentVariant" \
  "newer-backup-of-torn-save:mv \$d/gameData2.pso \$d/gameData2.pso.bak; head -c 40 \$d/gameData2.pso.bak > \$d/gameData2.pso" \
  "newer-backup-of-missing-save:mv \$d/gameData2.pso \$d/gameData2.pso.bak"; do
  name="${c%%:*}"
  setup "$name"
  "$tool" pack "$work/newer.json" "$d/gameData2.pso"
  eval "${c#*:}"
  listing() { (cd "$d" && find . -printf '%p %s\n' | sort && cat -- * 2>/dev/null | sha256sum); }
  before="$(listing)"
  run_game
  status=$?
  "$tool" load --data-dir "$d" >/dev/null 2>"$d.tool.log"
  tool_status=$?
  expect "$name" "exit 4 naming both versions, every file as it was" "$(check '[[ $status -eq 4 && "$(listing)" == "$before" ]] && grep -q "holds save version 72, but this game understands versions up to 71" "$d.log"')"
  expect "$name" "the inspector refuses it with exit 4" "$(check '[[ $tool_status -eq 4 ]] && grep -q "cannot load: .*save version 72" "$d.tool.log"')"
done

# The highest workshop level the loader accepts (SaveLimits::MaxCombinedLevel) is played; one above it
# makes the file unreadable, so the backup is loaded.
for c in "level-at-limit:16284:4242" "level-above-limit:16285:1212" "level-the-table-cannot-hold:16380:1212"; do
  IFS=: read -r name level expected <<<"$c"
  setup "$name"
  sed "0,/\"upgradeLevel\": [0-9]*/s//\"upgradeLevel\": $level/" "$work/player.json" >"$work/$name.json"
  "$tool" pack "$work/$name.json" "$d/gameData2.pso"
  run_game
  status=$?
  expect "$name" "the game runs and saves the game it loaded" "$(check '[[ $status -eq 0 && "$(loaded_runtime)" == '"$expected"' ]]')"
done

# A balance text that is not an integer: balance 0 (the game's rule), the file as read kept.
setup balance-text
"$tool" pack --raw "$work/balance.json" "$d/gameData2.pso"
run_game
kept="$(ls "$d"/gameData2.pso.corrupt-* 2>/dev/null | head -1)"
expect balance-text "the game loads and a copy of the file is kept" "$(check '[[ "$(loaded_runtime)" == 4242 && -n "$kept" ]] && "$tool" dump "$kept" | grep -q 50O0')"

# A second game on the same directory stops at once and names it.
setup locked
exec 9>"$d/bazaar.lock"
flock -n 9  # this script stands in for the running game
run_game
status=$?
exec 9>&-
expect locked "the second game stops with the directory named" "$(check '[[ $status -ne 0 ]] && grep -q "$d'"'"' is in use" "$d.log" && [[ "$(loaded_runtime)" == 4242 ]]')"

# The final save fails: non-zero exit, the error says where and why, the last save still loads.
setup unwritable
mkdir "$d/gameData2.pso.tmp"
run_game
status=$?
expect unwritable "exit status non-zero with file and reason" "$(check '[[ $status -ne 0 ]] && grep -q "not saved: gameData2.pso: .*gameData2.pso.tmp.*Is a directory" "$d.log" && [[ "$(loaded_runtime)" == 4242 ]]')"

[[ $failures -eq 0 ]] || { echo "$failures case(s) failed"; exit 1; }
echo "all save fault cases passed"
