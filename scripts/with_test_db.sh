#!/usr/bin/env bash
# Runs a command against a throwaway PostgreSQL cluster: initdb in a
# temporary directory, a server listening only on a Unix socket there, the
# libpq variables exported for the command, and everything removed again
# when the command ends, whether it passed or not. The server is this
# script's child with the parent-death signal set, so it ends with the
# script however the script ends; a directory that a killed run left is
# removed by the next run, which says so.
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
# The same in place of the calling (background) shell, so that the program
# is this script's child, killed when the script ends: setpriv sets the
# parent-death signal after the change of user, which would clear it.
exec_as_owner_child() {
  if [ "$(id -u)" -eq 0 ]; then
    exec setpriv --reuid=postgres --regid=postgres --init-groups --pdeathsig=KILL -- "$@"
  fi
  exec setpriv --pdeathsig=KILL -- "$@"
}
OWNER=$( [ "$(id -u)" -eq 0 ] && echo postgres || id -un )

# A running process as its id and start time, which tell it from a later
# process given the same id; nothing for one that has ended (a zombie too).
process_identity() {
  local stat
  read -r stat 2>/dev/null <"/proc/$1/stat" || return 1
  stat=${stat##*) }
  [ "${stat%% *}" != Z ] || return 1
  echo "$1 $(echo "$stat" | cut -d' ' -f20)"
}

# Directories of runs whose script no longer runs.
for left in /tmp/calc-testdb.*; do
  [ -f "$left/owner" ] || continue
  read -r pid start <"$left/owner" || continue
  [ "$(process_identity "$pid" || true)" = "$pid $start" ] && continue
  rm -rf "$left"
  echo "with_test_db: removed $left, left by a run that was killed"
done

WORK=$(mktemp -d /tmp/calc-testdb.XXXXXX)
process_identity $$ >"$WORK/owner"
chmod 755 "$WORK"
[ "$(id -u)" -eq 0 ] && chown postgres "$WORK"
PORT=$(( 20000 + RANDOM % 20000 ))
SERVER=""

cleanup() {
  if [ -n "$SERVER" ]; then
    # An immediate shutdown, as pg_ctl -m immediate asks for it.
    kill -QUIT "$SERVER" 2>/dev/null || true
    wait "$SERVER" 2>/dev/null || true
  fi
  rm -rf "$WORK"
}
trap cleanup EXIT

as_owner "$PG_BIN/initdb" -D "$WORK/data" -U "$OWNER" -A trust --no-sync >"$WORK/initdb.log" 2>&1 \
  || { cat "$WORK/initdb.log" >&2; exit 1; }
exec_as_owner_child "$PG_BIN/postgres" -D "$WORK/data" -c listen_addresses='' -k "$WORK" -p "$PORT" -c fsync=off \
  -c max_connections=200 </dev/null >"$WORK/server.log" 2>&1 &
SERVER=$!
deadline=$((SECONDS + 300))
until "$PG_BIN/pg_isready" -q -h "$WORK" -p "$PORT"; do
  if ! kill -0 "$SERVER" 2>/dev/null || [ $SECONDS -ge $deadline ]; then
    cat "$WORK/server.log" >&2
    exit 1
  fi
  sleep 0.1
done

export PGHOST="$WORK" PGPORT="$PORT" PGUSER="$OWNER"
unset PGPASSWORD PGDATABASE
"$@"
