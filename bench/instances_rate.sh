#!/usr/bin/env bash
# Packets per second of k service instances sharing one plant (k = 1, 2, 4,
# and 8 where the machine has at least 8 cores), beside three floors of
# pgbench with k clients on the same server, on a PostgreSQL cluster of its
# own with fsync on (bench/fsync_cluster.sh): on the cluster's Unix socket,
# and through a loopback proxy that holds every chunk PROXY_DELAY_US
# microseconds (default 500) in each direction, as a link to a database on
# another host would (bench/delay_proxy.sh).
#
#   bench/instances_rate.sh [N] [runs]      (defaults: 2000 packets, 5 runs)
#
# The plant (bench/instances_plant.sql): 32 telemetry modules, N telemetry
# packets (ids 2 to N + 1) spread over them in turn. Each run of k starts
# from a fresh copy of it with k instances registered in VSK_CALCULATION,
# instance i taking the sources with id % k = i - 1 (one instance: every
# source), without supervision or recalculation checks, each with id 1 as
# its progress; they start at once, each without a start id from its own
# progress, and stop before packet N + 2 (which is there, so that none
# waits for it). File logging is off and standard output goes to
# /dev/null. Time: from the start to the last exit, less the time the same
# k instances take to start and stop on a copy whose packets they have
# passed (pgbench's rates likewise leave out the opening of its
# connections); afterwards every packet must have been stored once.
# pgbench then runs for PGBENCH_SECONDS (default 3) on the same copy with k
# clients (-M prepared), the same way (socket or proxy), three times: each
# transaction TRIVIAL_TRIPS (7) trivial round trips with one write, as the
# unit of a telemetry packet took before its statements were pipelined;
# each transaction the statements of one packet as the statement log of a
# run of one instance shows them, in one pipeline (bench/packet_replay.pl
# --pipeline), the most a client on one connection can reach; and the same
# statements in the service's own round trips, the reads and then BEGIN to
# COMMIT, with no work of a client between them (packet_replay.pl --trips);
# each client writing the rows of a source of its own as an instance does.
# The ratio of a run is the instances' packets/s over the trivial
# transactions/s. The round trips of a packet are counted as the waits of
# one instance's session at the proxy, without those of its start (as in
# capture_packet).
#
# BUILD names the build directory of calc-service (default build; it is
# configured there when it has no cache yet). BASE_BIN, when given, is a
# calc-service built from an earlier commit: in each run its one instance
# over every source is timed right after this tree's. The medians are
# printed with each run's figures, the core count and the load average
# before and after.
set -euo pipefail

N=${1:-2000}
RUNS=${2:-5}
PGBENCH_SECONDS=${PGBENCH_SECONDS:-3}
TRIVIAL_TRIPS=${TRIVIAL_TRIPS:-7}
SOURCES=32
FIRST_SOURCE=6000
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${BUILD:-$ROOT/build}
JOBS=${JOBS:-4}
BASE_BIN=${BASE_BIN:-}
. "$ROOT/bench/fsync_cluster.sh"
. "$ROOT/bench/delay_proxy.sh"

CORES=$(nproc)
COUNTS=(1 2 4)
[ "$CORES" -ge 8 ] && COUNTS+=(8)

echo "== building calc-service in $BUILD"
[ -f "$BUILD/CMakeCache.txt" ] || cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF >/dev/null
cmake --build "$BUILD" -j"$JOBS" --target calc-service >/dev/null
CURRENT="$BUILD/calc-service"
[ -z "$BASE_BIN" ] || [ -x "$BASE_BIN" ] || { echo "BASE_BIN $BASE_BIN is not a program" >&2; exit 1; }

start_fsync_cluster
start_delay_proxy
psql -q -d postgres -c "CREATE DATABASE bench_plant"
psql -q -v ON_ERROR_STOP=1 -d bench_plant -f "$ROOT/db/schema.sql" >/dev/null
psql -q -v ON_ERROR_STOP=1 -v sources=$SOURCES -v first_source=$FIRST_SOURCE -v packets=$((N + 1)) \
  -d bench_plant -f "$ROOT/bench/instances_plant.sql" >/dev/null
mkdir -p "$WORK/run"

# A fresh copy of the plant with instances 1..k registered; instance i takes
# the sources with id % k = i - 1, the only one every source. Each has passed
# id `passed` (default 1), as an instance that has run before.
fresh_plant() {
  local database=$1 k=$2 passed=${3:-1} instance settings
  psql -q -d postgres -c "SET client_min_messages = warning" -c "DROP DATABASE IF EXISTS $database" -c "CREATE DATABASE $database TEMPLATE bench_plant"
  for ((instance = 1; instance <= k; ++instance)); do
    settings="{\"calc_source\": $((k > 1 ? k : 0)), \"remainder\": $((instance - 1)), \"analyze_module\": 0, \"control_task\": 0, \"log\": false}"
    psql -q -d "$database" -c "INSERT INTO vsk_calculation (id, lag, last_calculated, settings) VALUES ($instance, 0, $passed, '$settings')"
  done
}

# Runs a program on the socket or through the proxy.
exec_via() {
  local via=$1
  shift
  if [ "$via" = proxy ]; then PGPORT=$PROXY_PORT exec "$1" -host 127.0.0.1 "${@:2}"; else exec "$@"; fi
}

# Every packet stored once, or the run fails.
check_stored_once() {
  local program=$1 database=$2 rows distinct
  read -r rows distinct < <(psql -At -F ' ' -d "$database" -c "SELECT count(*), count(DISTINCT param_info_id) FROM math_history")
  if [ "$rows" -ne "$N" ] || [ "$distinct" -ne "$N" ]; then
    echo "$program in $database: $rows MATH_HISTORY rows of $distinct packets, $N expected" >&2
    exit 1
  fi
}

# Starts k instances of a program at once on a database, on the socket or
# through the proxy, each to stop before packet N + 2; SECONDS_TAKEN: from
# the start to the last exit.
launch_instances() {
  local program=$1 database=$2 k=$3 via=$4 instance pid pids=() start end status=0
  start=$(date +%s.%N)
  for ((instance = 1; instance <= k; ++instance)); do
    (cd "$WORK/run" && exec_via "$via" "$program" -name "$database" -id "$instance" -stop $((N + 2)) >/dev/null 2>&1) &
    pids+=($!)
  done
  for pid in "${pids[@]}"; do wait "$pid" || status=$?; done
  end=$(date +%s.%N)
  [ "$status" -eq 0 ] || { echo "$program: an instance of $k exited with $status" >&2; exit 1; }
  SECONDS_TAKEN=$(calc "$end - $start")
}

# Runs k instances of a program over a fresh copy of the plant, on the
# socket or through the proxy (`via`, default socket). PACKET_RATE: N over
# the seconds of the run less those of its start (START_SECONDS: the same k
# instances started on a copy whose packets they have all passed, where one
# of them takes packet N + 2 and all stop), as pgbench's rates leave out the
# opening of its connections.
run_instances() {
  local program=$1 database=$2 k=$3 via=${4:-socket} run
  fresh_plant "$database" "$k" $((N + 1))
  launch_instances "$program" "$database" "$k" "$via"
  START_SECONDS=$SECONDS_TAKEN
  fresh_plant "$database" "$k"
  launch_instances "$program" "$database" "$k" "$via"
  run=$SECONDS_TAKEN
  check_stored_once "$program" "$database"
  PACKET_RATE=$(calc "$N / ($run - $START_SECONDS)")
}

# The statements of one packet's unit into $WORK/pipeline.sql, in one
# pipeline, and into $WORK/trips.sql, in the service's round trips, from
# the statement log of a run of one instance (registered as instance 77,
# so that its id stands out among the bound values);
# STATEMENTS: the statements per packet of that run; TRIPS: the round trips
# per packet of a run through the proxy over the second half of the
# packets (the waits of a run over the first half subtracted).
capture_packet() {
  local database=bench_capture from packet=$((N / 2)) source date first all
  register_77() {
    fresh_plant "$1" 0
    psql -q -d "$1" -c "INSERT INTO vsk_calculation (id, lag, last_calculated, settings) VALUES (77, 0, 1, '{\"analyze_module\": 0, \"control_task\": 0, \"log\": false}')"
  }
  register_77 "$database"
  psql -q -d "$database" -c "ALTER DATABASE $database SET log_statement = 'all'"
  from=$(stat -c %s "$WORK/server.log")
  (cd "$WORK/run" && "$CURRENT" -name "$database" -id 77 -stop $((N + 2)) >/dev/null 2>&1)
  psql -q -d postgres -c "ALTER DATABASE $database RESET log_statement"
  check_stored_once "$CURRENT" "$database"
  tail -c +"$((from + 1))" "$WORK/server.log" >"$WORK/capture.log"
  read -r source date < <(psql -At -F ' ' -d "$database" -c "SELECT source, to_char(receipt_date, 'YYYY-MM-DD HH24:MI:SS') FROM param_info WHERE id = $packet")
  local mode
  for mode in pipeline trips; do
    perl "$ROOT/bench/packet_replay.pl" --$mode "$packet" "$source" 77 "$date" "$FIRST_SOURCE" <"$WORK/capture.log" >"$WORK/$mode.sql"
  done
  STATEMENTS=$(grep -o 'LOG:  \(statement\|execute [^:]*\): .*' "$WORK/capture.log" |
    awk -v n="$N" '!/LOG:  (statement|execute <unnamed>): (BEGIN|COMMIT|ROLLBACK)$/ { statements++ }
                   END { printf "%.2f\n", statements / n }')
  register_77 bench_trips
  proxy_waits_reset
  (cd "$WORK/run" && exec_via proxy "$CURRENT" -name bench_trips -id 77 -stop $((N / 2 + 2)) >/dev/null 2>&1)
  first=$(proxy_waits)
  register_77 bench_trips
  proxy_waits_reset
  (cd "$WORK/run" && exec_via proxy "$CURRENT" -name bench_trips -id 77 -stop $((N + 2)) >/dev/null 2>&1)
  all=$(proxy_waits)
  check_stored_once "$CURRENT" bench_trips
  TRIPS=$(calc "($all - $first) / $((N - N / 2))")
}

# The first floor: TRIVIAL_TRIPS trivial round trips, one of them a write
# (of a row of the client's own), so that each transaction flushes its
# commit.
{
  echo "BEGIN;"
  echo "UPDATE bench_counter SET n = n + 1 WHERE client = :client_id;"
  for ((i = 3; i < TRIVIAL_TRIPS; ++i)); do echo "SELECT 1;"; done
  echo "COMMIT;"
} >"$WORK/trivial.sql"

# TX_RATE: transactions per second of k pgbench clients running `script`,
# on the socket or through the proxy.
pgbench_rate() {
  local database=$1 k=$2 script=$3 via=$4 where=()
  [ "$via" = proxy ] && where=(-h 127.0.0.1 -p "$PROXY_PORT")
  psql -q -d "$database" -c "SET client_min_messages = warning" -c "CREATE TABLE IF NOT EXISTS bench_counter (client int, n bigint)" \
    -c "INSERT INTO bench_counter SELECT c, 0 FROM generate_series(0, $k - 1) AS c WHERE NOT EXISTS (SELECT 1 FROM bench_counter)"
  pgbench "${where[@]}" -n -M prepared -c "$k" -j "$k" -T "$PGBENCH_SECONDS" -D n=0 -f "$script" "$database" \
    >"$WORK/pgbench.out" 2>&1 || { cat "$WORK/pgbench.out" >&2; exit 1; }
  TX_RATE=$(sed -n 's/^tps = \([0-9.]*\).*/\1/p' "$WORK/pgbench.out")
}

capture_packet
# A check of the replay: its rows land where a packet's would.
fresh_plant bench_replay_check 1
pgbench -n -M prepared -c 1 -t 1 -D n=0 -f "$WORK/pipeline.sql" bench_replay_check >/dev/null 2>"$WORK/pgbench.err" ||
  { cat "$WORK/pgbench.err" >&2; exit 1; }
[ "$(psql -At -d bench_replay_check -c "SELECT count(*) FROM result_base WHERE param_info_id = 10000001 AND source = $FIRST_SOURCE")" -eq 4 ] ||
  { echo "the replayed packet did not store its four results" >&2; exit 1; }

# Each run takes every k in turn, on the socket and through the proxy: the
# instances, then pgbench's two floors beside them, so that each ratio
# compares measurements taken a few seconds apart (the base's one instance
# right after this tree's).
declare -A RATES STARTS TRIVIAL_RATES PIPELINED_RATES TRIPS_RATES RATIOS
BASE_RATES=()
BASE_RATIOS=()
LOAD_BEFORE=$(cut -d' ' -f1-3 /proc/loadavg)
for ((run = 1; run <= RUNS; ++run)); do
  for via in socket proxy; do
    for k in "${COUNTS[@]}"; do
      run_instances "$CURRENT" "bench_k$k" "$k" "$via"
      rate=$PACKET_RATE
      RATES[$via$k]+="$rate "
      STARTS[$via$k]+="$START_SECONDS "
      if [ "$k" -eq 1 ] && [ "$via" = socket ] && [ -n "$BASE_BIN" ]; then
        run_instances "$BASE_BIN" bench_base 1
        BASE_RATES+=("$PACKET_RATE")
        BASE_RATIOS+=("$(calc "$rate / $PACKET_RATE")")
      fi
      pgbench_rate "bench_k$k" "$k" "$WORK/trivial.sql" "$via"
      TRIVIAL_RATES[$via$k]+="$TX_RATE "
      RATIOS[$via$k]+="$(calc "$rate / $TX_RATE") "
      pgbench_rate "bench_k$k" "$k" "$WORK/pipeline.sql" "$via"
      PIPELINED_RATES[$via$k]+="$TX_RATE "
      pgbench_rate "bench_k$k" "$k" "$WORK/trips.sql" "$via"
      TRIPS_RATES[$via$k]+="$TX_RATE "
    done
  done
done
LOAD_AFTER=$(cut -d' ' -f1-3 /proc/loadavg)

list() { printf "%.${1}f " "${@:2}"; }
echo
echo "packets: $N telemetry packets of $SOURCES sources, $RUNS runs, fsync on; medians, each run in brackets"
echo "machine: $CORES cores; load average $LOAD_BEFORE before, $LOAD_AFTER after"
echo "one packet: $STATEMENTS statements, $TRIPS round trips (one instance, every source; waits at the proxy)"
echo "floors: pgbench with k clients for $PGBENCH_SECONDS s: $TRIVIAL_TRIPS trivial round trips; the packet's statements pipelined; the packet in its round trips"
echo "ratio: the median of each run's instances packets/s over its trivial tx/s"
for via in socket proxy; do
  [ "$via" = proxy ] && echo "through the proxy, ${PROXY_DELAY_US} us in each direction:" || echo "on the socket:"
  for k in "${COUNTS[@]}"; do
    # shellcheck disable=SC2086
    printf '%3s | %7.1f packets/s [%s] | start %4.2f s | trivial %7.1f tx/s [%s] | pipelined packet %7.1f tx/s [%s] | packet in its trips %7.1f tx/s [%s] | ratio %4.2f [%s] | pipelined over trivial %4.2f\n' "$k" \
      "$(median ${RATES[$via$k]})" "$(list 0 ${RATES[$via$k]})" "$(median ${STARTS[$via$k]})" \
      "$(median ${TRIVIAL_RATES[$via$k]})" "$(list 0 ${TRIVIAL_RATES[$via$k]})" \
      "$(median ${PIPELINED_RATES[$via$k]})" "$(list 0 ${PIPELINED_RATES[$via$k]})" \
      "$(median ${TRIPS_RATES[$via$k]})" "$(list 0 ${TRIPS_RATES[$via$k]})" \
      "$(median ${RATIOS[$via$k]})" "$(list 2 ${RATIOS[$via$k]})" \
      "$(calc "$(median ${PIPELINED_RATES[$via$k]}) / $(median ${TRIVIAL_RATES[$via$k]})")"
  done
done
echo "pipelined over trivial: the most a client on one connection per instance can reach of the trivial floor"
echo "aim: on the socket a ratio of at least 1.0 for one instance and 0.7 for k = 2, 4 and 8; through the proxy at least 2 for one"
if [ -n "$BASE_BIN" ]; then
  printf 'one instance, every source: %s %.1f packets/s [%s]; this tree reaches %.2f of it [%s]\n' \
    "$BASE_BIN" "$(median "${BASE_RATES[@]}")" "$(list 0 "${BASE_RATES[@]}")" \
    "$(median "${BASE_RATIOS[@]}")" "$(list 2 "${BASE_RATIOS[@]}")"
fi
