#!/usr/bin/env bash
# Stops the nginx that tools/collector/nginx/start.sh started in DIR (finishing its requests first).
set -euo pipefail
dir=${1:?usage: stop.sh DIR}
[ -s "$dir/nginx.pid" ] || exit 0
pid=$(cat "$dir/nginx.pid")
kill -QUIT "$pid" 2>/dev/null || exit 0
for _ in $(seq 100); do
  kill -0 "$pid" 2>/dev/null || exit 0
  sleep 0.1
done
kill -TERM "$pid" 2>/dev/null || true
