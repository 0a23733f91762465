#!/usr/bin/env bash
# Runs a command against a throwaway PostgreSQL cluster: initdb in a
# temporary directory, a server listening only on a Unix socket there, the
# libpq variables exported for the command, and everything removed again
# when the command ends, whether it passed or not.
set -euo pipefail

if [ $# -eq 0 ]; then
  echo "usage: $0 command [args...]" >&2
  exit 2
fi

PG_BIN=${PG_BIN:-$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)}
if [ -z "$PG_BIN" ] || [ ! -x "$PG_BIN/initdb" ]; then
  echo "PostgreSQL server binaries not found (install the postgresql package)" >&2
  exit 1
fi

# The server refuses to run as root: run it as postgres when we are root.
as_owner() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}
OWNER=$( [ "$(id -u)" -eq 0 ] && echo postgres || id -un )

WORK=$(mktemp -d /tmp/calc-testdb.XXXXXX)
chmod 755 "$WORK"
[ "$(id -u)" -eq 0 ] && chown postgres "$WORK"
PORT=$(( 20000 + RANDOM % 20000 ))

cleanup() {
  as_owner "$PG_BIN/pg_ctl" -D "$WORK/data" -m immediate stop >/dev/null 2>&1 || true
  rm -rf "$WORK"
}
trap cleanup EXIT

as_owner "$PG_BIN/initdb" -D "$WORK/data" -U "$OWNER" -A trust --no-sync >"$WORK/initdb.log" 2>&1 \
  || { cat "$WORK/initdb.log" >&2; exit 1; }
as_owner "$PG_BIN/pg_ctl" -D "$WORK/data" -l "$WORK/server.log" -w \
  -o "-c listen_addresses='' -k $WORK -p $PORT -c fsync=off -c max_connections=200" start >/dev/null \
  || { cat "$WORK/server.log" >&2; exit 1; }

export PGHOST="$WORK" PGPORT="$PORT" PGUSER="$OWNER"
unset PGPASSWORD PGDATABASE
"$@"
