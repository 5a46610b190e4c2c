#!/usr/bin/env bash
# The checks to run before landing (CI runs them too):
#  - formatting: clang-format --dry-run -Werror over every tracked C++ file;
#  - layers: scripts/check-layers.sh (includes within each target's links, SDL & co. only in platform/);
#  - clang-tidy's bug-finding checks (.clang-tidy) over the .cpp files changed against main (those of
#    the folder of a changed header included), or over every .cpp file with --all.
# Usage: scripts/lint.sh [--all | --base REF | --landed] [BUILD_DIR]
#   BUILD_DIR: a configured build folder (compile_commands.json), default build.
#   --base REF: compare with REF instead of main.
#   --landed: compare with the main that the newest landing started from (CI, on a clone of main):
#     the second parent when HEAD merged main into a branch, else the commit before HEAD.
#   BAZAAR_JOBS: parallel clang-tidy runs (default: the number of processors).
# Exit status 1 when anything is found.
set -euo pipefail
cd "$(dirname "$0")/.."
all=0
base=main
dir=build
while [ $# -gt 0 ]; do
  case "$1" in
    --all) all=1 ;;
    --base) base="$2"; shift ;;
    --landed)
      if git rev-parse -q --verify HEAD^2 >/dev/null; then
        base=$(git rev-parse HEAD^2)
      elif git rev-parse -q --verify HEAD~1 >/dev/null; then
        base=$(git rev-parse HEAD~1)
      else
        all=1
      fi ;;
    -h | --help) sed -n '2,13p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    -*) echo "lint.sh: unknown option '$1' (see --help)" >&2; exit 2 ;;
    *) dir="$1" ;;
  esac
  shift
done
if [ ! -f "$dir/compile_commands.json" ]; then
  echo "lint.sh: no $dir/compile_commands.json; configure first (cmake -S . -B $dir -G Ninja)" >&2
  exit 2
fi
jobs="${BAZAAR_JOBS:-$(nproc)}"
status=0

mapfile -t files < <(git ls-files -co --exclude-standard -- '*.cpp' '*.h' | grep -v -E '^(tests/fixtures|assets)/')

echo "== clang-format (${#files[@]} files) =="
clang-format --dry-run -Werror "${files[@]}" || status=1

echo "== layers =="
bash scripts/check-layers.sh "$dir" || status=1

# The translation units to tidy: all, or those changed against the base with the folders of changed
# headers (a header is checked through the .cpp files that include it).
mapfile -t units < <(printf '%s\n' "${files[@]}" | grep '\.cpp$')
if [ $all -eq 0 ]; then
  if ! merge_base=$(git merge-base HEAD "$base" 2>/dev/null); then
    echo "lint.sh: cannot compare with '$base'; use --all or --base REF" >&2
    exit 2
  fi
  mapfile -t changed < <({ git diff --name-only "$merge_base" -- '*.cpp' '*.h'; git ls-files -o --exclude-standard -- '*.cpp' '*.h'; } | sort -u)
  declare -A pick=()
  for f in "${changed[@]}"; do
    [ -f "$f" ] || continue
    case "$f" in
      *.cpp) pick[$f]=1 ;;
      *.h) for u in "${units[@]}"; do [ "$(dirname "$u")" = "$(dirname "$f")" ] && pick[$u]=1; done ;;
    esac
  done
  units=()
  for u in "${!pick[@]}"; do
    case " $(printf '%s ' "${files[@]}") " in *" $u "*) units+=("$u") ;; esac
  done
fi
# Sources only the web build compiles (emscripten's headers) are not in this build's compile commands.
if [ -f "$dir/compile_commands.json" ]; then
  kept=()
  for u in "${units[@]}"; do
    if grep -q "\"file\": \"$PWD/$u\"" "$dir/compile_commands.json" ||
      grep -q "\"file\": \"[^\"]*/$u\"" "$dir/compile_commands.json"; then
      kept+=("$u")
    else
      echo "clang-tidy: $u is not built in $dir (web build only); skipped"
    fi
  done
  units=("${kept[@]}")
fi
echo "== clang-tidy (${#units[@]} files, $jobs at a time) =="
if [ ${#units[@]} -gt 0 ]; then
  root=$(cd "$dir" && pwd)/include-roots/
  # One line per finding (a header's findings once), with the header's source path, not its include root.
  out=$(printf '%s\n' "${units[@]}" |
        xargs -P "$jobs" -n 1 clang-tidy -p "$dir" --quiet 2>/dev/null |
        grep -E '(warning|error):' | sed -E "s#${root}[^/]+/##; s#^$PWD/##" | sort -u || true)
  if [ -n "$out" ]; then
    echo "$out"
    status=1
  fi
fi
[ $status -eq 0 ] && echo "lint: clean"
exit $status
