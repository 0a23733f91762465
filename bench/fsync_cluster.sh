# shellcheck shell=bash
# Sourced by the benchmark scripts: a PostgreSQL cluster of their own with
# fsync on (the test cluster's fsync=off would hide the commit flushes), on
# a Unix socket in a temporary directory that is removed with the cluster
# when the script exits, and the small helpers the scripts share.
#
#   start_fsync_cluster
#
# leaves WORK (the directory; the server log is $WORK/server.log) and
# PGHOST, PGPORT and PGUSER exported for the clients.

PG_BIN=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)
[ -x "$PG_BIN/initdb" ] || { echo "PostgreSQL server binaries not found" >&2; exit 1; }
command -v pgbench >/dev/null || { echo "pgbench not found" >&2; exit 1; }

as_owner() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}
calc() { awk "BEGIN { printf \"%.6f\", $* }"; }
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

start_fsync_cluster() {
  WORK=$(mktemp -d /tmp/calc-bench.XXXXXX)
  chmod 755 "$WORK"
  [ "$(id -u)" -eq 0 ] && chown postgres "$WORK"
  local owner port
  owner=$(id -un)
  [ "$(id -u)" -ne 0 ] || owner=postgres
  port=$(( 20000 + RANDOM % 20000 ))
  trap stop_fsync_cluster EXIT
  as_owner "$PG_BIN/initdb" -D "$WORK/data" -U "$owner" -A trust >"$WORK/initdb.log" 2>&1
  as_owner "$PG_BIN/pg_ctl" -D "$WORK/data" -l "$WORK/server.log" -w \
    -o "-c listen_addresses='' -k $WORK -p $port -c fsync=on -c synchronous_commit=on" start >/dev/null
  export PGHOST="$WORK" PGPORT="$port" PGUSER="$owner"
  unset PGPASSWORD PGDATABASE
  psql -q -d postgres -c "SHOW fsync" -At | grep -qx on
}

stop_fsync_cluster() {
  as_owner "$PG_BIN/pg_ctl" -D "$WORK/data" -m immediate stop >/dev/null 2>&1 || true
  rm -rf "$WORK"
}
