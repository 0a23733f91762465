#!/usr/bin/env bash
# Installs what is missing, builds the service, starts a local PostgreSQL
# cluster under .demo/ with the schema and a small demo plant, runs the
# service over the demo packets and shows what it found: a summary per
# module, the remaining-life forecast in words, a picture in
# .demo/report.png and the full tables.
#   scripts/run_demo.sh        set up anew and run
#   scripts/run_demo.sh stop   stop the demo server
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
DEMO="$ROOT/.demo"
PORT=${DEMO_PORT:-54329}
METRICS=127.0.0.1:${DEMO_METRICS_PORT:-9101}
DB=calc_demo

PG_BIN=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1 || true)
as_owner() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}
stop_server() {
  if [ -f "$DEMO/data/postmaster.pid" ]; then
    as_owner "$PG_BIN/pg_ctl" -D "$DEMO/data" -m fast stop >/dev/null 2>&1 || true
  fi
}

if [ "${1:-}" = "stop" ]; then stop_server; exit 0; fi

scripts/install_deps.sh
PG_BIN=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -1)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target calc-service

# A fresh cluster on a Unix socket in .demo/, owned by postgres when we are root.
stop_server
rm -rf "$DEMO"
mkdir -p "$DEMO/run"
OWNER=$(id -un)
if [ "$(id -u)" -eq 0 ]; then OWNER=postgres; chown -R postgres "$DEMO"; chmod 755 "$DEMO"; fi
as_owner "$PG_BIN/initdb" -D "$DEMO/data" -U "$OWNER" -A trust --no-sync >"$DEMO/initdb.log"
as_owner "$PG_BIN/pg_ctl" -D "$DEMO/data" -l "$DEMO/server.log" -w \
  -o "-c listen_addresses='' -k $DEMO/run -p $PORT" start >/dev/null
export PGHOST="$DEMO/run" PGPORT="$PORT" PGUSER="$OWNER"
unset PGPASSWORD PGDATABASE

psql -q -d postgres -c "CREATE DATABASE $DB"
psql -q -v ON_ERROR_STOP=1 -d "$DB" -f db/schema.sql
psql -q -v ON_ERROR_STOP=1 -d "$DB" -f db/demo_plant.sql >/dev/null
LAST=$(psql -At -d "$DB" -c "SELECT max(id) FROM param_info")

# Threads of the packet's team that wait for work sleep instead of spinning
# on cores that PostgreSQL or other work needs (read when the program loads).
export OMP_WAIT_POLICY=${OMP_WAIT_POLICY:-PASSIVE}
echo "== running the service over packets 1 to $LAST (its output goes to .demo/service.out)"
echo "   its metrics while it runs: curl -s http://$METRICS/metrics"
STARTED=$SECONDS
if ! (cd "$DEMO" && "$ROOT/build/calc-service" -host "$PGHOST" -name "$DB" -user "$OWNER" \
        -s 1 -stop $((LAST + 1)) -p -metrics "$METRICS" >"$DEMO/service.out" 2>&1); then
  echo "the service failed; the end of its output:" >&2
  tail -n 20 "$DEMO/service.out" >&2
  exit 1
fi
echo "   done in $((SECONDS - STARTED)) s"

echo
echo "== what the service found, per module"
PGDATABASE=$DB /usr/bin/python3 scripts/demo_summary.py
REPORT=$(PGDATABASE=$DB /usr/bin/python3 scripts/demo_report.py --output "$DEMO/report.png")
echo
echo "== the picture of it: $REPORT"

echo
echo "== results (RESULT_BASE with the name of each value, its moving median and its trend)"
psql -d "$DB" -c "SELECT r.param_info_id AS packet, r.receipt_date, r.source, v.name_param, r.value, r.middle, r.trend
                  FROM result_base r JOIN visualization v ON v.id = r.visualization_id
                  ORDER BY r.param_info_id, v.name_param, r.receipt_date"
echo "== notifications"
psql -d "$DB" -c "SELECT message_code, source, date_of_creation, additional_info, status FROM notification ORDER BY id"
echo "== instance row"
psql -d "$DB" -c "SELECT id, lag, last_calculated, sync_time FROM vsk_calculation"
cat <<MSG
The picture of what the service found: $REPORT
The demo server keeps running: psql -h $PGHOST -p $PORT -U $OWNER $DB
Logs of the service are in $DEMO. Stop the server with: scripts/run_demo.sh stop
MSG
