#!/usr/bin/env bash
# Load test of halvane-server on loopback, bounded in time: verified submissions and board reads, with
# SQLite and with PostgreSQL (a scratch cluster on a unix socket, as the end to end test starts one).
#   bench/server-load.sh [BUILD_DIR] [SECONDS] [WORKERS...]
# Prints wrk's requests per second and latency percentiles for each phase. Not part of `make test`.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
seconds=${2:-10}
shift 2 2>/dev/null || shift $#
workers=("${@:-1 2}")
read -r -a workers <<<"${workers[*]}"
here=$(cd "$(dirname "$0")" && pwd)
server=$build/server/halvane-server
tool=$build/tools/halvane-tool
command -v wrk >/dev/null || { echo "wrk is missing (Debian package wrk)" >&2; exit 1; }

scratch=$(mktemp -d "${TMPDIR:-/tmp}/halvane-load.XXXXXX")
chmod 755 "$scratch"
pgbin=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)
as_pg=()
[[ $(id -u) -eq 0 ]] && as_pg=(runuser -u postgres --)
server_pid=
cleanup() {
  [[ -n "$server_pid" ]] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null || true
  [[ -f "$scratch/pgdata/postmaster.pid" ]] && "${as_pg[@]}" "$pgbin/pg_ctl" -D "$scratch/pgdata" -m fast -w stop >/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT

# The run every submission sends: the scripted player's daily of 2026-03-02 (a victory, about 9 minutes).
date=2026-03-02
"$tool" autoplay --daily $date --save-replay "$scratch/run.hvr"
python3 - "$scratch/run.hvr" "$scratch/body.json" <<'PY'
import base64, json, sys
replay = base64.b64encode(open(sys.argv[1], "rb").read()).decode()
open(sys.argv[2], "w").write(json.dumps({"replay": replay, "name": "Load", "key": "@KEY@"}))
PY

start_server() {  # database workers
  "$server" --port 0 --database "$1" --today $date --workers "$2" --submits-per-minute 0 \
    --key-submits-per-minute 0 --reads-per-minute 0 >"$scratch/server.log" 2>&1 &
  server_pid=$!
  for _ in $(seq 100); do
    port=$(grep -o '"port":[0-9]*' "$scratch/server.log" | head -n 1 | cut -d: -f2) && [[ -n "$port" ]] && return
    sleep 0.1
  done
  cat "$scratch/server.log" >&2
  exit 1
}
stop_server() {
  kill "$server_pid"
  wait "$server_pid" || true
  server_pid=
}

mkdir -p "$scratch/pgdata" "$scratch/pgsock" "$scratch/pglog"
[[ $(id -u) -eq 0 ]] && chown postgres:postgres "$scratch/pgdata" "$scratch/pgsock" "$scratch/pglog"
"${as_pg[@]}" "$pgbin/initdb" -D "$scratch/pgdata" -U postgres --auth=trust -E UTF8 >/dev/null
"${as_pg[@]}" "$pgbin/pg_ctl" -D "$scratch/pgdata" -l "$scratch/pglog/postgres.log" -w \
  -o "-c listen_addresses='' -k $scratch/pgsock -c max_connections=300" start >/dev/null
"${as_pg[@]}" "$pgbin/createdb" -h "$scratch/pgsock" -U postgres load

echo "machine: $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)"
for db in sqlite postgresql; do
  for w in "${workers[@]}"; do
    if [[ $db == sqlite ]]; then
      url="sqlite:$scratch/load-$w.sqlite3"
    else
      "${as_pg[@]}" "$pgbin/psql" -q -h "$scratch/pgsock" -U postgres load \
        -c 'DROP TABLE IF EXISTS replays, entries, players, schema_version' >/dev/null
      url="postgresql:///load?host=$scratch/pgsock&user=postgres"
    fi
    start_server "$url" "$w"
    echo "== $db, $w verification worker(s): submissions (16 connections, ${seconds} s)"
    wrk -t 2 -c 16 -d "${seconds}s" --timeout 30s --latency -s "$here/server-submit.lua" \
      "http://127.0.0.1:$port/api/v1/daily/$date/entries" -- "$scratch/body.json" |
      grep -E "Requests/sec|Latency|50%|90%|99%|requests in|Non-2xx|non-2xx"
    echo "   board entries now: $(curl -s "http://127.0.0.1:$port/api/v1/daily/$date/board?limit=1" |
      python3 -c 'import json,sys; print(json.load(sys.stdin)["total"])')"
    echo "== $db, $w worker(s): board reads, top 20 (64 connections, ${seconds} s)"
    wrk -t 2 -c 64 -d "${seconds}s" --latency "http://127.0.0.1:$port/api/v1/daily/$date/board?limit=20" |
      grep -E "Requests/sec|Latency|50%|90%|99%|requests in|Non-2xx"
    stop_server
  done
done
