#!/usr/bin/env bash
# halvane-server end to end, once on SQLite and once on PostgreSQL:
#   e2e.sh SERVER TOOL E2E_TEST BOARD_STORE_TEST
# A scratch folder holds the SQLite file, the replays the headless game plays and a PostgreSQL cluster
# (initdb, run as the postgres user when this runs as root) listening on a unix socket in that folder
# only, no TCP port. The cluster is stopped and the folder removed on every way out, failures included.
set -euo pipefail
server=$1 tool=$2 e2e=$3 boardtest=$4

scratch=$(mktemp -d "${TMPDIR:-/tmp}/halvane-e2e.XXXXXX")
chmod 755 "$scratch"
pgdata="$scratch/pgdata"
pgsock="$scratch/pgsock"
pglog="$scratch/pglog"
pgbin=
as_pg=()
cleanup() {
  if [[ -n "$pgbin" && -f "$pgdata/postmaster.pid" ]]; then
    "${as_pg[@]}" "$pgbin/pg_ctl" -D "$pgdata" -m immediate -w stop >/dev/null 2>&1 || true
  fi
  rm -rf "$scratch"
}
trap cleanup EXIT

export HALVANE_SERVER_BIN=$server HALVANE_TOOL_BIN=$tool HALVANE_TEST_SCRATCH=$scratch

echo "== SQLite"
HALVANE_TEST_DATABASE="sqlite:$scratch/board.sqlite3" "$e2e"

echo "== PostgreSQL"
pgbin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
if [[ -z "$pgbin" || ! -x "$pgbin/initdb" ]]; then
  echo "PostgreSQL's server programs are missing (Debian package postgresql): scripts/install-deps.sh" >&2
  exit 1
fi
mkdir -p "$pgdata" "$pgsock" "$pglog"
if [[ $(id -u) -eq 0 ]]; then
  # PostgreSQL refuses to run as root.
  chown postgres:postgres "$pgdata" "$pgsock" "$pglog"
  as_pg=(runuser -u postgres --)
fi
"${as_pg[@]}" "$pgbin/initdb" -D "$pgdata" -U postgres --auth=trust --no-sync -E UTF8 >"$scratch/initdb.log" 2>&1 ||
  { cat "$scratch/initdb.log" >&2; exit 1; }
"${as_pg[@]}" "$pgbin/pg_ctl" -D "$pgdata" -l "$pglog/postgres.log" -w \
  -o "-c listen_addresses='' -k $pgsock -c fsync=off -c max_connections=200" start >/dev/null ||
  { cat "$pglog/postgres.log" >&2; exit 1; }
"${as_pg[@]}" "$pgbin/createdb" -h "$pgsock" -U postgres halvane
"${as_pg[@]}" "$pgbin/createdb" -h "$pgsock" -U postgres halvane_units
pg="postgresql:///halvane?host=$pgsock&user=postgres"
HALVANE_TEST_POSTGRES="postgresql:///halvane_units?host=$pgsock&user=postgres" "$boardtest" --gtest_filter='*postgresql*'
HALVANE_TEST_DATABASE=$pg "$e2e"
echo "== end to end: SQLite and PostgreSQL passed"
