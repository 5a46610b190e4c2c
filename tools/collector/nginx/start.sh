#!/usr/bin/env bash
# Starts nginx (Debian's) as an unprivileged process in front of bazaar-collector processes.
#   start.sh --dir DIR --port PORT [options] UPSTREAM...
# UPSTREAM is a collector's port on 127.0.0.1 or HOST:PORT. DIR holds the configuration, logs, the
# pid file and (unless --cert/--key are given) a self-signed certificate made here with openssl
# (DIR/cert.pem, for clients' --cacert). Options:
#   --listen ADDRESS   address to listen on (default 127.0.0.1)
#   --rate R           requests per client address, nginx syntax (default 10r/s)
#   --burst N          requests over the rate let through at once (default 50)
#   --conns N          connections at once per client address (default 32)
#   --workers N|auto   nginx worker processes (default 2; auto: one per core)
#   --cert FILE --key FILE   the TLS certificate and key to use
# Run the collectors with --trusted-proxy 127.0.0.1 (the address nginx connects from).
# Stop it with tools/collector/nginx/stop.sh DIR.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
dir="" port="" listen=127.0.0.1 rate=10r/s burst=50 conns=32 workers=2 cert="" key=""
upstreams=()
while [ $# -gt 0 ]; do
  case "$1" in
    --dir) dir=$2; shift 2 ;;
    --port) port=$2; shift 2 ;;
    --listen) listen=$2; shift 2 ;;
    --rate) rate=$2; shift 2 ;;
    --burst) burst=$2; shift 2 ;;
    --conns) conns=$2; shift 2 ;;
    --workers) workers=$2; shift 2 ;;
    --cert) cert=$2; shift 2 ;;
    --key) key=$2; shift 2 ;;
    -h|--help) sed -n '2,16p' "$0"; exit 0 ;;
    -*) echo "start.sh: unknown option $1" >&2; exit 2 ;;
    *) upstreams+=("$1"); shift ;;
  esac
done
[ -n "$dir" ] && [ -n "$port" ] && [ ${#upstreams[@]} -gt 0 ] || { echo "start.sh: --dir, --port and at least one upstream are required" >&2; exit 2; }
[[ $port =~ ^[0-9]+$ && $burst =~ ^[0-9]+$ && $conns =~ ^[0-9]+$ && $rate =~ ^[0-9]+r/[sm]$ && $workers =~ ^([1-9][0-9]?|auto)$ ]] ||
  { echo "start.sh: bad --port, --rate, --burst, --conns or --workers" >&2; exit 2; }
nginx=$(command -v nginx || echo /usr/sbin/nginx)
[ -x "$nginx" ] || { echo "start.sh: nginx is not installed (scripts/setup-deps.sh)" >&2; exit 1; }

mkdir -p "$dir/tmp"
dir=$(cd "$dir" && pwd)
if [ -z "$cert" ]; then
  cert=$dir/cert.pem key=$dir/key.pem
  if [ ! -s "$cert" ]; then
    openssl req -x509 -newkey rsa:2048 -nodes -days 30 -subj "/CN=localhost" \
      -addext "subjectAltName=DNS:localhost,IP:127.0.0.1,IP:::1" \
      -keyout "$key" -out "$cert" 2>/dev/null
  fi
fi

lines=""
for u in "${upstreams[@]}"; do
  [[ $u == *:* ]] || u=127.0.0.1:$u
  lines+="    server $u max_fails=3 fail_timeout=5s;"$'\n'
done

# As root, nginx itself runs as nobody: it needs no privilege for ports above 1023.
run=()
if [ "$(id -u)" -eq 0 ]; then
  chown -R nobody:nogroup "$dir"
  run=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)
fi

conf=$dir/nginx.conf
rm -f "$dir/nginx.pid"
awk -v dir="$dir" -v port="$port" -v workers="$workers" -v listen="$listen" -v rate="$rate" -v burst="$burst" -v conns="$conns" \
    -v cert="$cert" -v key="$key" -v upstreams="${lines%$'\n'}" '
  { gsub(/@DIR@/, dir); gsub(/@PORT@/, port); gsub(/@LISTEN@/, listen); gsub(/@RATE@/, rate)
    gsub(/@BURST@/, burst); gsub(/@CONNS@/, conns); gsub(/@CERT@/, cert); gsub(/@KEY@/, key)
    gsub(/@UPSTREAMS@/, upstreams); gsub(/@WORKERS@/, workers); print }' "$here/collectors.conf.in" > "$conf"
[ "$(id -u)" -eq 0 ] && chown nobody:nogroup "$conf"

"${run[@]}" "$nginx" -p "$dir" -e "$dir/error.log" -c "$conf" -t -q
"${run[@]}" "$nginx" -p "$dir" -e "$dir/error.log" -c "$conf"
for _ in $(seq 50); do
  [ -s "$dir/nginx.pid" ] && break
  sleep 0.1
done
[ -s "$dir/nginx.pid" ] || { echo "start.sh: nginx did not start (see $dir/error.log)" >&2; exit 1; }
echo "nginx on https://$listen:$port (pid $(cat "$dir/nginx.pid")) in front of ${upstreams[*]}"
