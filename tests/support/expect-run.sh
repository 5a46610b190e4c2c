#!/usr/bin/env bash
# Runs a command for CTest and passes only when it exits with STATUS and its output (standard output
# and error together) matches REGEX, an extended regular expression in which '.' also matches a line
# break. CTest's PASS_REGULAR_EXPRESSION alone ignores the exit status.
#   tests/support/expect-run.sh STATUS REGEX COMMAND [ARGS...]
set -uo pipefail
expected="$1" regex="$2"
shift 2
output="$("$@" 2>&1)"
status=$?
printf '%s\n' "$output"
if [[ $status -ne $expected ]]; then
  echo "expect-run: exit status $status, expected $expected"
  exit 1
fi
if ! [[ "$output" =~ $regex ]]; then
  echo "expect-run: the output does not match: $regex"
  exit 1
fi
