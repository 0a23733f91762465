#!/usr/bin/env bash
# Packets per second of the service over N telemetry packets of the demo
# plant's kind, on a PostgreSQL cluster of its own with fsync on (the test
# cluster's fsync=off would hide the commit flushes), on the cluster's Unix
# socket and through a loopback proxy that holds every chunk PROXY_DELAY_US
# microseconds (default 500) in each direction after its arrival, as a link
# to a database on another host would (bench/delay_proxy.sh), for this tree
# and for a base commit built from a git worktree: the seconds of a run
# less those the program takes to start and stop on a copy whose packets it
# has passed (pgbench's rates likewise leave out the opening of its
# connection). Per packet: the statements, from the server's statement log,
# and the round trips, counted as the waits of the service's session at the
# proxy (a pipelined batch of statements is one wait) over the second half
# of the packets, without those of the start (the waits of a run over the
# first half subtracted). File logging is off and standard output goes to
# /dev/null in every run. Beside them pgbench gives three floors, on the
# socket and through the proxy: a transaction of TRIVIAL_TRIPS (7) trivial
# round trips with one write, so one commit flush each, as the unit of a
# telemetry packet took before its statements were pipelined; the
# statements of one packet of this tree as its server log shows them, in
# one pipeline (bench/packet_replay.pl --pipeline), the most a client on
# one connection can reach; and the same statements in the service's own
# round trips, the reads and then BEGIN to COMMIT, with no work of a client
# between them (packet_replay.pl --trips), which shows what of the gap to
# the second is the service's own work between its round trips.
#
#   bench/transaction_rate.sh [N] [runs]      (defaults: 1200 packets, 3 runs)
#
# BASE_COMMIT names the base (default 5d6bac4; "none": no base). Its build is
# kept in build/bench-base and reused; the worktree is removed once it is
# built. PGBENCH_SECONDS (default 5) is the length of each pgbench run. The
# machine's load and core count are printed with the figures.
set -euo pipefail

N=${1:-1200}
RUNS=${2:-3}
BASE_COMMIT=${BASE_COMMIT:-5d6bac4}
TRIVIAL_TRIPS=${TRIVIAL_TRIPS:-7}
PGBENCH_SECONDS=${PGBENCH_SECONDS:-5}
ROOT=$(cd "$(dirname "$0")/.." && pwd)
JOBS=${JOBS:-4}

. "$ROOT/bench/fsync_cluster.sh"
. "$ROOT/bench/delay_proxy.sh"

# --- the two programs ---------------------------------------------------------
echo "== building this tree"
[ -f "$ROOT/build/CMakeCache.txt" ] || cmake -S "$ROOT" -B "$ROOT/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$ROOT/build" -j"$JOBS" --target calc-service >/dev/null
CURRENT="$ROOT/build/calc-service"

BASE_BUILD="$ROOT/build/bench-base"
BASE="$BASE_BUILD/calc-service"
if [ "$BASE_COMMIT" != none ] && { [ ! -x "$BASE" ] || [ "$(cat "$BASE_BUILD/commit" 2>/dev/null)" != "$BASE_COMMIT" ]; }; then
  echo "== building $BASE_COMMIT in a git worktree"
  SRC=$(mktemp -d /tmp/calc-bench-base.XXXXXX)
  rmdir "$SRC"
  git -C "$ROOT" worktree add --detach "$SRC" "$BASE_COMMIT" >/dev/null
  rm -rf "$BASE_BUILD"
  cmake -S "$SRC" -B "$BASE_BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF >/dev/null
  cmake --build "$BASE_BUILD" -j"$JOBS" --target calc-service >/dev/null
  git -C "$ROOT" worktree remove --force "$SRC"
  echo "$BASE_COMMIT" >"$BASE_BUILD/commit"
fi

# --- a cluster with fsync on, the proxy in front of it --------------------------
start_fsync_cluster
start_delay_proxy

# The demo plant without its packets, then N + 1 telemetry packets of its two
# telemetry modules, one a minute: the service runs to the stop id N + 1, so
# packet N + 1 spares it an idle pause before stopping.
psql -q -d postgres -c "CREATE DATABASE bench_plant"
psql -q -v ON_ERROR_STOP=1 -d bench_plant -f "$ROOT/db/schema.sql" >/dev/null
psql -q -v ON_ERROR_STOP=1 -d bench_plant -f "$ROOT/db/demo_plant.sql" >/dev/null
psql -q -v ON_ERROR_STOP=1 -d bench_plant >/dev/null <<SQL
TRUNCATE fu_raw, param_info;
INSERT INTO param_info (id, source, type_mod, type_param, receipt_date, tu_error, param_settings, module_config, kind)
SELECT i, m.source, m.type_module, 0,
       date_trunc('second', localtimestamp) - ($N + 2 - i) * interval '1 minute',
       format('[{"name_param": "temperature", "value": %s}, {"name_param": "rssi", "value": %s}, '
              '{"name_param": "count0", "value": 3}, {"name_param": "battery", "value": %s}, '
              '{"name_param": "state", "value": 0}]', m.temp_base + i % 3, -70 - i % 6, 90 - i % 5),
       '', '', 0
FROM generate_series(1, $N + 1) AS i
CROSS JOIN LATERAL (SELECT * FROM (VALUES (5001, 6, 31), (5002, 8, 24)) AS m(source, type_module, temp_base)
                    WHERE m.source = 5001 + i % 2) AS m;
-- No supervision and no recalculation check: only the packets are timed.
UPDATE vsk_calculation SET settings = '{"analyze_module": 0, "control_task": 0}' WHERE id = 1;
SQL

# A fresh copy of the plant; with `passed`, its instance has passed the
# packets up to that id.
fresh_copy() {
  local database=$1 passed=${2:-}
  psql -q -d postgres -c "DROP DATABASE IF EXISTS $database" -c "CREATE DATABASE $database TEMPLATE bench_plant"
  [ -z "$passed" ] || psql -q -d "$database" -c "UPDATE vsk_calculation SET last_calculated = $passed WHERE id = 1"
}

# Runs a program on a database, on the socket or through the proxy (`via`),
# to stop id `stop`; prints its seconds.
timed_run() {
  local program=$1 database=$2 via=$3 stop=$4 start end
  mkdir -p "$WORK/run"
  start=$(date +%s.%N)
  if [ "$via" = proxy ]; then
    (cd "$WORK/run" && PGPORT=$PROXY_PORT "$program" -host 127.0.0.1 -name "$database" -stop "$stop" >/dev/null 2>&1)
  else
    (cd "$WORK/run" && "$program" -name "$database" -stop "$stop" >/dev/null 2>&1)
  fi
  end=$(date +%s.%N)
  calc "$end - $start"
}

# Runs a program over a fresh copy of the plant, on the socket or through
# the proxy (`via`), to stop id `stop` (default N + 1); prints its seconds.
run_once() {
  local program=$1 database=$2 via=$3 stop=${4:-$((N + 1))} seconds stored
  fresh_copy "$database"
  seconds=$(timed_run "$program" "$database" "$via" "$stop")
  stored=$(psql -At -d "$database" -c "SELECT count(DISTINCT param_info_id) FROM math_history")
  [ "$stored" -eq "$((stop - 1))" ] || { echo "$program stored $stored of $((stop - 1)) packets" >&2; exit 1; }
  echo "$seconds"
}

# The seconds a program takes to start and stop on a copy of the plant
# whose packets it has passed but the last, which it takes before it stops:
# left out of its packet rate, as pgbench's rates leave out the opening of
# its connection.
start_once() {
  local program=$1 database=$2 via=$3
  fresh_copy "$database" "$N"
  timed_run "$program" "$database" "$via" $((N + 1))
}

# Round trips per packet of a program: the waits at the proxy of a run over
# the N packets less those of a run over the first half of them, over the
# other half.
count_round_trips() {
  local program=$1 half=$((N / 2)) first all
  proxy_waits_reset
  run_once "$program" bench_trips proxy $((half + 1)) >/dev/null
  first=$(proxy_waits)
  proxy_waits_reset
  run_once "$program" bench_trips proxy >/dev/null
  all=$(proxy_waits)
  calc "($all - $first) / ($N - $half)"
}

# Statements per packet, from the server's statement log of a run over a
# copy of the plant (the log's lines are kept in the file given).
count_statements() {
  local program=$1 log=$2
  psql -q -d postgres -c "DROP DATABASE IF EXISTS bench_count" -c "CREATE DATABASE bench_count TEMPLATE bench_plant" \
    -c "ALTER DATABASE bench_count SET log_statement = 'all'"
  local from
  from=$(stat -c %s "$WORK/server.log")
  (cd "$WORK/run" && "$program" -name bench_count -stop $((N + 1)) >/dev/null 2>&1)
  psql -q -d postgres -c "ALTER DATABASE bench_count RESET log_statement"
  tail -c +"$((from + 1))" "$WORK/server.log" >"$log"
  # A prepared statement's execution is logged with its name, a text as it
  # is (or as an unnamed execution when it was pipelined).
  grep -o 'LOG:  \(statement\|execute [^:]*\): .*' "$log" | sed 's/^LOG:  statement: //; s/^LOG:  execute [^:]*: //' |
    awk -v n="$N" '!/^(BEGIN|COMMIT|ROLLBACK)$/ && !/^ROLLBACK TO SAVEPOINT/ { statements++ }
                   END { printf "%.1f\n", statements / n }'
}

mkdir -p "$WORK/run"
if [ "$BASE_COMMIT" != none ]; then
  BASE_STATEMENTS=$(count_statements "$BASE" "$WORK/base_capture.log")
  BASE_TRIPS=$(count_round_trips "$BASE")
fi
STATEMENTS=$(count_statements "$CURRENT" "$WORK/capture.log")
TRIPS=$(count_round_trips "$CURRENT")

# pgbench, the first floor: as many trivial round trips as a packet took
# before pipelining, one of them a write, so that each transaction flushes
# its commit.
psql -q -d bench_plant -c "CREATE TABLE bench_counter (n bigint); INSERT INTO bench_counter VALUES (0)"
{
  echo "BEGIN;"
  echo "UPDATE bench_counter SET n = n + 1;"
  for ((i = 3; i < TRIVIAL_TRIPS; ++i)); do echo "SELECT 1;"; done
  echo "COMMIT;"
} >"$WORK/trivial.sql"
# The second: one packet's statements, as this tree sent them, in one
# pipeline, each transaction writing a packet of its own.
read -r PACKET_SOURCE PACKET_DATE < <(psql -At -F ' ' -d bench_plant -c \
  "SELECT source, to_char(receipt_date, 'YYYY-MM-DD HH24:MI:SS') FROM param_info WHERE id = $((N / 2))")
for mode in pipeline trips; do
  perl "$ROOT/bench/packet_replay.pl" --$mode $((N / 2)) "$PACKET_SOURCE" 1 "$PACKET_DATE" "$PACKET_SOURCE" \
    <"$WORK/capture.log" >"$WORK/$mode.sql"
done
psql -q -d postgres -c "CREATE DATABASE bench_pgbench TEMPLATE bench_plant"
pgbench_rate() {
  local script=$1 via=$2 where=()
  [ "$via" = proxy ] && where=(-h 127.0.0.1 -p "$PROXY_PORT")
  pgbench "${where[@]}" -n -M prepared -c 1 -T "$PGBENCH_SECONDS" -D n=0 -f "$script" bench_pgbench \
    >"$WORK/pgbench.out" 2>&1 || { cat "$WORK/pgbench.out" >&2; exit 1; }
  sed -n 's/^tps = \([0-9.]*\).*/\1/p' "$WORK/pgbench.out"
}

# N packets over a run's seconds less its start's (kept in STARTS[key]).
rate() {
  STARTS[$1]+="$3 "
  calc "$N / ($2 - $3)"
}
declare -A RATES STARTS
LOAD_BEFORE=$(cut -d' ' -f1-3 /proc/loadavg)
for ((run = 1; run <= RUNS; ++run)); do
  for via in socket proxy; do
    if [ "$BASE_COMMIT" != none ]; then
      seconds=$(run_once "$BASE" bench_base "$via")
      rate base_$via "$seconds" "$(start_once "$BASE" bench_base "$via")" >"$WORK/rate"
      RATES[base_$via]+="$(cat "$WORK/rate") "
    fi
    seconds=$(run_once "$CURRENT" bench_current "$via")
    rate tree_$via "$seconds" "$(start_once "$CURRENT" bench_current "$via")" >"$WORK/rate"
    RATES[tree_$via]+="$(cat "$WORK/rate") "
    RATES[trivial_$via]+="$(pgbench_rate "$WORK/trivial.sql" "$via") "
    RATES[pipelined_$via]+="$(pgbench_rate "$WORK/pipeline.sql" "$via") "
    RATES[trips_$via]+="$(pgbench_rate "$WORK/trips.sql" "$via") "
  done
done
LOAD_AFTER=$(cut -d' ' -f1-3 /proc/loadavg)

list() { printf '%.1f ' "$@"; }
# shellcheck disable=SC2086
figure() { printf '%9.1f/s [%s]' "$(median ${RATES[$1]})" "$(list ${RATES[$1]})"; }
# shellcheck disable=SC2086
start() { printf '%.2f' "$(median ${STARTS[$1]})"; }
# shellcheck disable=SC2086
ratio() { calc "$(median ${RATES[$1]}) / $(median ${RATES[$2]})"; }

echo
echo "packets: $N telemetry packets, $RUNS runs, fsync on; medians, each run in brackets"
echo "machine: $(nproc) cores; load average $LOAD_BEFORE before, $LOAD_AFTER after"
echo "proxy: ${PROXY_DELAY_US} us in each direction; round trips counted as waits at the proxy"
echo "start: the service's packets/s leave out its start and stop: $(start tree_socket) s on the socket, $(start tree_proxy) s through the proxy"
printf '%-44s %-30s %s\n' "" "socket" "proxy"
if [ "$BASE_COMMIT" != none ]; then
  printf '%-44s %s  %s\n' "base $BASE_COMMIT ($BASE_STATEMENTS statements, $BASE_TRIPS round trips)" \
    "$(figure base_socket)" "$(figure base_proxy)"
fi
printf '%-44s %s  %s\n' "this tree ($STATEMENTS statements, $TRIPS round trips)" \
  "$(figure tree_socket)" "$(figure tree_proxy)"
printf '%-44s %s  %s\n' "pgbench, $TRIVIAL_TRIPS trivial round trips" "$(figure trivial_socket)" "$(figure trivial_proxy)"
printf '%-44s %s  %s\n' "pgbench, the packet's statements pipelined" "$(figure pipelined_socket)" "$(figure pipelined_proxy)"
printf '%-44s %s  %s\n' "pgbench, the packet in its round trips" "$(figure trips_socket)" "$(figure trips_proxy)"
printf 'this tree over %s trivial round trips: %.2f on the socket (aim: at least 1.0), %.2f through the proxy (aim: at least 2)\n' \
  "$TRIVIAL_TRIPS" "$(ratio tree_socket trivial_socket)" "$(ratio tree_proxy trivial_proxy)"
printf 'this tree over the pipelined packet: %.2f on the socket, %.2f through the proxy\n' \
  "$(ratio tree_socket pipelined_socket)" "$(ratio tree_proxy pipelined_proxy)"
printf 'this tree over the packet in its round trips: %.2f on the socket, %.2f through the proxy\n' \
  "$(ratio tree_socket trips_socket)" "$(ratio tree_proxy trips_proxy)"
printf 'the pipelined packet over %s trivial round trips: %.2f on the socket (the most one connection can give)\n' \
  "$TRIVIAL_TRIPS" "$(ratio pipelined_socket trivial_socket)"
if [ "$BASE_COMMIT" != none ]; then
  printf 'this tree over the base: %.2f on the socket, %.2f through the proxy\n' \
    "$(ratio tree_socket base_socket)" "$(ratio tree_proxy base_proxy)"
fi
