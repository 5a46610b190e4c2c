#!/usr/bin/env bash
# Sets up what is missing, builds the web version and serves it on http://127.0.0.1:PORT/ (8080 unless
# given): open that address in a browser. Ctrl-C stops the server.
#
#   ./scripts/play-web.sh [PORT]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build-web.sh
exec python3 scripts/serve-web.py --port "${1:-8080}" --root build-web/site
