#!/usr/bin/env bash
# Checks formatting (clang-format) and runs clang-tidy's bug-finding checks over our sources.
# Needs a configured build folder for compile_commands.json (default: build).
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${1:-build}"
mapfile -t files < <(git ls-files '*.cpp' '*.h' | grep -v -E '^(tests/fixtures|assets)/')
status=0
clang-format --dry-run -Werror "${files[@]}" || status=1
mapfile -t units < <(printf '%s\n' "${files[@]}" | grep '\.cpp$')
for f in "${units[@]}"; do
  out=$(clang-tidy -p "$dir" --quiet "$f" 2>/dev/null | grep -E 'warning:|error:' || true)
  if [ -n "$out" ]; then echo "$out"; status=1; fi
done
exit $status
