#!/usr/bin/env bash
# Installs what is missing, builds the service, starts a local PostgreSQL
# cluster under .demo/ with the schema and a small demo plant, runs the
# service over the demo packets and shows what it found: a summary per
# module, the remaining-life forecast in words, a picture in
# .demo/report.png and the full tables. The service and the server keep
# running afterwards, so that its metrics and the database can be looked at.
#   scripts/run_demo.sh        set up anew and run
#   scripts/run_demo.sh stop   stop the demo's service and server
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
DEMO="$ROOT/.demo"
PORT=${DEMO_PORT:-54329}
METRICS=127.0.0.1:${DEMO_METRICS_PORT:-9101}
DB=calc_demo
# How long the service may take over the demo packets on a busy machine.
RUN_LIMIT=${DEMO_RUN_LIMIT:-600}

PG_BIN=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1 || true)
as_owner() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}
# The demo's service, when it runs: its pid file names it, and its command
# line must still be the demo's (the pid may have been taken by another
# process since).
service_pid() {
  local pid
  pid=$(cat "$DEMO/service.pid" 2>/dev/null) || return 0
  if [ -r "/proc/$pid/cmdline" ] && tr '\0' ' ' <"/proc/$pid/cmdline" | grep -q "calc-service .*-name $DB "; then
    echo "$pid"
  fi
}
# Stops the demo's service and server; says what it stopped.
stop_demo() {
  local pid stopped=""
  pid=$(service_pid)
  if [ -n "$pid" ]; then
    kill -TERM "$pid"
    while kill -0 "$pid" 2>/dev/null; do sleep 0.1; done
    stopped="the demo service (pid $pid)"
  fi
  rm -f "$DEMO/service.pid"
  if [ -f "$DEMO/data/postmaster.pid" ] &&
     as_owner "$PG_BIN/pg_ctl" -D "$DEMO/data" -m fast stop >/dev/null 2>&1; then
    stopped="${stopped:+$stopped and }the demo PostgreSQL server (port $PORT)"
  fi
  if [ -n "$stopped" ]; then echo "demo: stopped $stopped"; else echo "demo: nothing was running"; fi
}

if [ "${1:-}" = "stop" ]; then
  stop_demo
  exit 0
fi

scripts/install_deps.sh
PG_BIN=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -1)
if [ -d "$DEMO" ]; then stop_demo; fi
rm -rf "$DEMO"
mkdir -p "$DEMO/run"
scripts/build.sh --log "$DEMO/build.log" calc-service

# A fresh cluster on a Unix socket in .demo/, owned by postgres when we are root.
echo "demo: PostgreSQL on a socket in .demo/run, port $PORT, with the schema and the demo plant"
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
progress() { psql -At -d "$DB" -c "SELECT coalesce(max(last_calculated), 0) FROM vsk_calculation"; }

# Threads of the packet's team that wait for work sleep instead of spinning
# on cores that PostgreSQL or other work needs (read when the program loads).
export OMP_WAIT_POLICY=${OMP_WAIT_POLICY:-PASSIVE}
echo "demo: the service over packets 1 to $LAST (its output in .demo/service.out)"
STARTED=$SECONDS
(cd "$DEMO" && exec "$ROOT/build/calc-service" -host "$PGHOST" -name "$DB" -user "$OWNER" -s 1 -p \
   -metrics "$METRICS" </dev/null >"$DEMO/service.out" 2>&1) &
echo $! >"$DEMO/service.pid"
until [ "$(progress)" -ge "$LAST" ]; do
  if [ -z "$(service_pid)" ] || [ $((SECONDS - STARTED)) -ge "$RUN_LIMIT" ]; then
    echo "demo: the service did not get through the packets; the end of its output:" >&2
    tail -n 20 "$DEMO/service.out" >&2
    stop_demo >&2
    exit 1
  fi
  sleep 0.2
done
SERVED=yes
SCRAPED=$(/usr/bin/python3 scripts/metrics_line.py "$METRICS" "$LAST") || SERVED=""
echo "demo: done in $((SECONDS - STARTED)) s; $SCRAPED"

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
METRICS_LINE="its metrics: curl -s http://$METRICS/metrics"
command -v curl >/dev/null || METRICS_LINE="its metrics: /usr/bin/python3 scripts/metrics_line.py $METRICS --raw"
[ -n "$SERVED" ] || METRICS_LINE="it serves no metrics (see .demo/service.out)"
cat <<MSG
The picture of what the service found: $REPORT
The demo service keeps running and waits for new packets; $METRICS_LINE
The demo database: psql -h $PGHOST -p $PORT -U $OWNER $DB
Logs of the service are in $DEMO. Stop the service and the server with: scripts/run_demo.sh stop
MSG
