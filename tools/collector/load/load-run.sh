#!/usr/bin/env bash
# The collector's load run on 127.0.0.1: a throw-away PostgreSQL, several collectors on it and one on
# its SQLite file beside them, simulated clients at full speed.
#   1. steady: the clients for the whole time; events/s and latency printed; the databases checked.
#   2. faults: the same while one collector after the other is killed (SIGKILL) and restarted every
#      10 s, and PostgreSQL is restarted once; then every acknowledged event must be stored exactly once.
#   3. pace: the same clients at the game's pace (one batch every 10 s each): the latency of a
#      collector that is not saturated.
#   4. tls: the clients at full speed over HTTPS through nginx (tools/collector/nginx, its
#      certificate made for the run and verified by the clients) in front of the same collectors.
# Usage: load-run.sh BUILD_DIR [full|short]
#   full:  4 collectors, 1000 clients, 60 s per phase (a few minutes in all)
#   short: 2 collectors, 40 clients, 12 s per phase (what CI runs)
set -euo pipefail
build=$(cd "${1:?usage: load-run.sh BUILD_DIR [full|short]}" && pwd)
form=${2:-full}
src=$(cd "$(dirname "$0")/../../.." && pwd)
collector=$build/tools/collector/bazaar-collector
load=$build/tools/collector/load/bazaar-collector-load
case "$form" in
  full) collectors=4 clients=1000 sqlite_clients=100 seconds=60 retry=10000 pg_restart_at=25 ;;
  short) collectors=2 clients=40 sqlite_clients=10 seconds=12 retry=2000 pg_restart_at=5 ;;
  *) echo "load-run: full or short, not $form" >&2; exit 2 ;;
esac

work=$(mktemp -d)
chmod 755 "$work"  # the PostgreSQL server's own user must reach its folder
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill -TERM "$p" 2>/dev/null || true; done
  sleep 1
  for p in "${pids[@]}"; do kill -KILL "$p" 2>/dev/null || true; done
  if [ -n "${BAZAAR_LOAD_KEEP:-}" ]; then  # the collectors' logs and answers, for a closer look
    mkdir -p "$BAZAAR_LOAD_KEEP" && cp "$work"/c*.log "$work"/c*.out "$work"/*.txt "$BAZAAR_LOAD_KEEP"/ 2>/dev/null || true
  fi
  "$src/tools/collector/nginx/stop.sh" "$work/front" 2>/dev/null || true
  "$src/scripts/pg-test-server.sh" stop "$work/pg" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
auth=6a1f4f1e-3c2b-4d5e-8f90-123456789abc
printf '0123456789abcdef\n' >"$work/secret"
url=$("$src/scripts/pg-test-server.sh" start "$work/pg")
# Every client comes from 127.0.0.1: lift the per-address bounds meant for the open internet.
quotas=(--max-connections 100000 --max-connections-per-address 100000 --quota-address-events 1000000000000 --quota-address-bytes 1000000000000000
        --quota-device-events 100000000 --quota-device-bytes 100000000000)

start_collector() {  # index port(0: any) database-args...
  local i=$1 port=$2; shift 2
  "$collector" --port "$port" --auth-id "$auth" --secret-file "$work/secret" "${quotas[@]}" "$@" \
    >"$work/c$i.out" 2>>"$work/c$i.log" &
  pids[$i]=$!
  for _ in $(seq 200); do grep -q listening "$work/c$i.out" 2>/dev/null && break; sleep 0.05; done
  ports[$i]=$(sed -n 's/^listening on 127.0.0.1:\([0-9]*\)$/\1/p' "$work/c$i.out")
  [ -n "${ports[$i]}" ] || { echo "collector $i did not start:"; cat "$work/c$i.log"; exit 1; }
}

ports=()
for i in $(seq 0 $((collectors - 1))); do
  start_collector "$i" 0 --database "$url" --data-dir "$work/shared" --trusted-proxy 127.0.0.1  # one picture folder for all
done
sq=$collectors  # the SQLite collector's index
start_collector "$sq" 0 --data-dir "$work/sqlite"
pg_ports=$(IFS=,; echo "${ports[*]:0:$collectors}")
echo "PostgreSQL at ${url%%/bazaar}, collectors on ports $pg_ports, the SQLite one on ${ports[$sq]}"

run_phase() {  # name extra-args...
  local name=$1; shift
  local target=(--port "$pg_ports")
  if [ "$name" = tls ]; then
    target=(--port "$front_port" --tls-ca "$work/front/cert.pem")
    echo "== $name: PostgreSQL store, through nginx over HTTPS =="
  else
    echo "== $name: PostgreSQL store =="
  fi
  "$load" "${target[@]}" --clients "$clients" --seconds "$seconds" --auth-id "$auth" \
    --secret-file "$work/secret" --threads 8 --retry-ms "$retry" --run-id "$name-pg" \
    --check-postgres "$url" "$@" >"$work/$name-pg.txt" 2>&1 &
  local lp=$!
  "$load" --port "${ports[$sq]}" --clients "$sqlite_clients" --seconds "$seconds" --auth-id "$auth" \
    --secret-file "$work/secret" --threads 2 --retry-ms "$retry" --run-id "$name-sq" \
    --check-sqlite "$work/sqlite/collector.sqlite" "$@" >"$work/$name-sq.txt" 2>&1 &
  local ls=$!
  local status=0
  if [ "$name" = faults ]; then
    local k=0 elapsed=0
    while [ "$elapsed" -lt "$seconds" ]; do
      sleep 5; elapsed=$((elapsed + 5))
      if [ $((elapsed % 10)) -eq 0 ]; then
        local victim=$((k % collectors)); k=$((k + 1))
        kill -KILL "${pids[$victim]}"; wait "${pids[$victim]}" 2>/dev/null || true
        echo "  $elapsed s: collector $victim killed (SIGKILL) and restarted"
        start_collector "$victim" "${ports[$victim]}" --database "$url" --data-dir "$work/shared" --trusted-proxy 127.0.0.1
      fi
      if [ "$elapsed" -eq "$pg_restart_at" ]; then
        "$src/scripts/pg-test-server.sh" restart "$work/pg"
        echo "  $elapsed s: PostgreSQL restarted"
      fi
    done
  fi
  wait "$lp" || status=1
  cat "$work/$name-pg.txt"
  echo "== $name: SQLite store beside it =="
  wait "$ls" || status=1
  cat "$work/$name-sq.txt"
  return $status
}

start_front() {  # nginx on a free port in front of the PostgreSQL collectors
  for _ in 1 2 3 4 5 6 7 8; do
    front_port=$((20000 + RANDOM % 30000))
    (exec 3<>"/dev/tcp/127.0.0.1/$front_port") 2>/dev/null && continue  # taken
    # Every client comes from 127.0.0.1: the per-address limits meant for the internet are lifted.
    "$src/tools/collector/nginx/start.sh" --dir "$work/front" --port "$front_port" --workers 4 \
      --rate 1000000r/s --burst 100000 --conns 60000 "${ports[@]:0:$collectors}" && return 0
  done
  echo "load-run: nginx did not start"; return 1
}

result=0
run_phase steady || result=1
run_phase faults || result=1
run_phase pace --pace game || result=1
if start_front; then run_phase tls || result=1; else result=1; fi
[ $result -eq 0 ] && echo "load run: nothing acknowledged was lost, nothing stored twice" || echo "load run: FAULTS"
exit $result
