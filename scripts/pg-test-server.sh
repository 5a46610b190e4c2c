#!/usr/bin/env bash
# A throw-away PostgreSQL server for tests and load runs, without a system service:
#   scripts/pg-test-server.sh start DIR   initdb in DIR, start on a free port of 127.0.0.1, create the
#                                         database "bazaar"; prints its URL (postgresql://…)
#   scripts/pg-test-server.sh stop DIR    stop it (DIR stays; remove it yourself)
#   scripts/pg-test-server.sh restart DIR stop and start again on the same port
# PostgreSQL refuses to run as root: as root the server runs as the user "postgres" (created when
# missing) through runuser. initdb and pg_ctl are found with pg_config or in /usr/lib/postgresql/*/bin.
set -euo pipefail
cmd=${1:?usage: pg-test-server.sh start|stop|restart DIR}
dir=${2:?usage: pg-test-server.sh start|stop|restart DIR}

bindir=""
if command -v pg_config >/dev/null && [ -x "$(pg_config --bindir)/initdb" ]; then bindir=$(pg_config --bindir); fi
if [ -z "$bindir" ]; then
  bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1 || true)
fi
[ -x "$bindir/initdb" ] || { echo "pg-test-server: initdb not found (install postgresql)" >&2; exit 2; }

as_user=()
if [ "$(id -u)" -eq 0 ]; then
  id postgres >/dev/null 2>&1 || useradd --system --home-dir /var/lib/postgresql --shell /bin/false postgres
  as_user=(runuser -u postgres --)
fi
run() { (cd / && "${as_user[@]}" "$@"); }  # from /: the server's user may not enter the caller's folder

start_on() {  # port
  run "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 30 \
    -o "-p $1 -k $dir -c listen_addresses=127.0.0.1" start >/dev/null
}

mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
case "$cmd" in
  start)
    if [ "$(id -u)" -eq 0 ]; then
      chown postgres "$dir"
      run test -w "$dir" || { echo "pg-test-server: the user postgres cannot reach $dir (a parent folder is closed)" >&2; exit 1; }
    fi
    run "$bindir/initdb" -D "$dir/data" -A trust -U postgres -E UTF8 >"$dir/initdb.log" 2>&1 ||
      { echo "pg-test-server: initdb failed:" >&2; cat "$dir/initdb.log" >&2; exit 1; }
    cat >>"$dir/data/postgresql.conf" <<CONF
max_connections = 300
shared_buffers = 256MB
CONF
    port=""
    for _ in 1 2 3 4 5 6 7 8; do
      candidate=$((20000 + RANDOM % 30000))
      (exec 3<>"/dev/tcp/127.0.0.1/$candidate") 2>/dev/null && continue  # taken
      if start_on "$candidate" 2>>"$dir/start.err"; then port=$candidate; break; fi
    done
    [ -n "$port" ] || { echo "pg-test-server: could not start (see $dir/server.log)" >&2; exit 1; }
    echo "$port" >"$dir/port"
    run "$bindir/createdb" -h 127.0.0.1 -p "$port" -U postgres bazaar
    echo "postgresql://postgres@127.0.0.1:$port/bazaar"
    ;;
  stop)
    run "$bindir/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null
    ;;
  restart)
    run "$bindir/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null
    start_on "$(cat "$dir/port")"
    ;;
  *) echo "pg-test-server: unknown command $cmd" >&2; exit 2 ;;
esac
