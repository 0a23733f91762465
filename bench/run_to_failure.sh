#!/usr/bin/env bash
# Remaining-life forecasts on the six bearings run to failure (a copy of
# ../shared/data/run-to-failure, named by DATA), replayed through the
# service's main loop with rul_method 1, 2 and 3 and scored leave-one-out
# beside two references: bench/run_to_failure.py says how. On a PostgreSQL
# cluster of its own with fsync on (bench/fsync_cluster.sh).
#
#   bench/run_to_failure.sh [--jobs N] [--bearings Bearing1_1 ...] [--keep]
#
# BUILD names the build directory of calc-service (default build). Needs
# Debian's python3 with numpy and psycopg2.
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${BUILD:-$ROOT/build}
DATA=${DATA:-$ROOT/../shared/data/run-to-failure}
JOBS=${JOBS:-4}
. "$ROOT/bench/fsync_cluster.sh"

echo "== building calc-service in $BUILD"
[ -f "$BUILD/CMakeCache.txt" ] || cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF >/dev/null
cmake --build "$BUILD" -j"$JOBS" --target calc-service >/dev/null

start_fsync_cluster
psql -q -d postgres -c "CREATE DATABASE rtf_plant"
psql -q -v ON_ERROR_STOP=1 -d rtf_plant -f "$ROOT/db/schema.sql" >/dev/null
psql -q -v ON_ERROR_STOP=1 -d rtf_plant -f "$ROOT/bench/run_to_failure_plant.sql" >/dev/null
/usr/bin/python3 "$ROOT/bench/run_to_failure.py" --service "$BUILD/calc-service" --template rtf_plant --data "$DATA" "$@"
