#!/usr/bin/env bash
# Packets per second of the service over N telemetry packets of the demo
# plant's kind, on a PostgreSQL cluster of its own with fsync on (the test
# cluster's fsync=off would hide the commit flushes), for this tree and for a
# base commit built from a git worktree, with the statements and round trips
# per packet of each, counted from the server's statement log (a text of
# several statements counts once). File logging is off and standard output
# goes to /dev/null in every run. pgbench on the same socket gives the
# yardstick: one transaction of TRIVIAL_TRIPS (18) trivial round trips with
# one write, so one commit flush each, as a packet of the base takes.
#
#   bench/transaction_rate.sh [N] [runs]      (defaults: 1200 packets, 3 runs)
#
# BASE_COMMIT names the base (default 5d6bac4). Its build is kept in
# build/bench-base and reused; the worktree is removed once it is built. The
# machine's load and core count are printed with the figures.
set -euo pipefail

N=${1:-1200}
RUNS=${2:-3}
BASE_COMMIT=${BASE_COMMIT:-5d6bac4}
TRIVIAL_TRIPS=${TRIVIAL_TRIPS:-18}
ROOT=$(cd "$(dirname "$0")/.." && pwd)
JOBS=${JOBS:-4}

. "$ROOT/bench/fsync_cluster.sh"

# --- the two programs ---------------------------------------------------------
echo "== building this tree"
[ -f "$ROOT/build/CMakeCache.txt" ] || cmake -S "$ROOT" -B "$ROOT/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$ROOT/build" -j"$JOBS" --target calc-service >/dev/null
CURRENT="$ROOT/build/calc-service"

BASE_BUILD="$ROOT/build/bench-base"
BASE="$BASE_BUILD/calc-service"
if [ ! -x "$BASE" ] || [ "$(cat "$BASE_BUILD/commit" 2>/dev/null)" != "$BASE_COMMIT" ]; then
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

# --- a cluster with fsync on ----------------------------------------------------
start_fsync_cluster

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

# Runs a program over a fresh copy of the plant; prints its seconds.
run_once() {
  local program=$1 database=$2
  psql -q -d postgres -c "DROP DATABASE IF EXISTS $database" -c "CREATE DATABASE $database TEMPLATE bench_plant"
  mkdir -p "$WORK/run"
  local start end
  start=$(date +%s.%N)
  (cd "$WORK/run" && "$program" -name "$database" -stop $((N + 1)) >/dev/null 2>&1)
  end=$(date +%s.%N)
  local stored
  stored=$(psql -At -d "$database" -c "SELECT count(DISTINCT param_info_id) FROM math_history")
  [ "$stored" -eq "$N" ] || { echo "$program stored $stored of $N packets" >&2; exit 1; }
  calc "$end - $start"
}

# Statements and round trips per packet, from the server's statement log
# of a run over a copy of the plant (the statements are kept in the file
# given).
count_statements() {
  local program=$1 statements=$2
  psql -q -d postgres -c "DROP DATABASE IF EXISTS bench_count" -c "CREATE DATABASE bench_count TEMPLATE bench_plant" \
    -c "ALTER DATABASE bench_count SET log_statement = 'all'"
  local from
  from=$(stat -c %s "$WORK/server.log")
  (cd "$WORK/run" && "$program" -name bench_count -stop $((N + 1)) >/dev/null 2>&1)
  psql -q -d postgres -c "ALTER DATABASE bench_count RESET log_statement"
  # A prepared statement's execution is logged with its name, a text as it is.
  tail -c +"$((from + 1))" "$WORK/server.log" | grep -o 'LOG:  \(statement\|execute [^:]*\): .*' \
    | sed 's/^LOG:  statement: //; s/^LOG:  execute [^:]*: //' >"$statements"
  awk -v n="$N" '
        { trips++ }
        !/^(BEGIN|COMMIT|ROLLBACK)$/ && !/^ROLLBACK TO SAVEPOINT/ { statements++ }
        END { printf "%.1f %.1f\n", statements / n, trips / n }' "$statements"
}

mkdir -p "$WORK/run"
read -r BASE_STATEMENTS BASE_TRIPS < <(count_statements "$BASE" "$WORK/base_statements.txt")
read -r STATEMENTS TRIPS < <(count_statements "$CURRENT" "$WORK/statements.txt")

# pgbench: as many trivial round trips as a packet of the base takes, one
# of them a write, so that each transaction flushes its commit.
psql -q -d bench_plant -c "CREATE TABLE bench_counter (n bigint); INSERT INTO bench_counter VALUES (0)"
{
  echo "BEGIN;"
  echo "UPDATE bench_counter SET n = n + 1;"
  for ((i = 3; i < TRIVIAL_TRIPS; ++i)); do echo "SELECT 1;"; done
  echo "COMMIT;"
} >"$WORK/packet.sql"
pgbench_rate() {
  pgbench -n -M simple -c 1 -T 10 -f "$1" "$2" 2>/dev/null | sed -n 's/^tps = \([0-9.]*\).*/\1/p'
}

rate() { calc "$N / $1"; }
LOAD_BEFORE=$(cut -d' ' -f1-3 /proc/loadavg)
BASE_RATES=()
RATES=()
PGBENCH_RATES=()
for ((run = 1; run <= RUNS; ++run)); do
  BASE_RATES+=("$(rate "$(run_once "$BASE" bench_base)")")
  RATES+=("$(rate "$(run_once "$CURRENT" bench_current)")")
  PGBENCH_RATES+=("$(pgbench_rate "$WORK/packet.sql" bench_plant)")
done
LOAD_AFTER=$(cut -d' ' -f1-3 /proc/loadavg)

list() { printf '%.1f ' "$@"; }
BASE_RATE=$(median "${BASE_RATES[@]}")
RATE=$(median "${RATES[@]}")
PGBENCH_RATE=$(median "${PGBENCH_RATES[@]}")

echo
echo "packets: $N telemetry packets, $RUNS runs, fsync on; medians, each run in brackets"
echo "machine: $(nproc) cores; load average $LOAD_BEFORE before, $LOAD_AFTER after"
printf 'base %s:  %7.1f packets/s  [%s]  %s statements, %s round trips per packet\n' \
  "$BASE_COMMIT" "$BASE_RATE" "$(list "${BASE_RATES[@]}")" "$BASE_STATEMENTS" "$BASE_TRIPS"
printf 'this tree:     %7.1f packets/s  [%s]  %s statements, %s round trips per packet\n' \
  "$RATE" "$(list "${RATES[@]}")" "$STATEMENTS" "$TRIPS"
printf 'ratio:         %7.2f  (aim: at least 2)\n' "$(calc "$RATE / $BASE_RATE")"
printf 'pgbench, %s trivial round trips with one write and one commit:  %7.1f/s  [%s]\n' \
  "$TRIVIAL_TRIPS" "$PGBENCH_RATE" "$(list "${PGBENCH_RATES[@]}")"
printf '  this tree reaches %.2f of it  (aim: at least 0.5)\n' "$(calc "$RATE / $PGBENCH_RATE")"
