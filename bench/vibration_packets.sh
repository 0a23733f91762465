#!/usr/bin/env bash
# Builds and runs the benchmark of one packet of each vibration module type
# (bench/vibration_packets_bench.cpp) with the OpenMP wait policy the
# service runs with; arguments go to the benchmark, for example
#
#     bash bench/vibration_packets.sh
#     bash bench/vibration_packets.sh --load 8 --benchmark_filter='type 7/threads'
#
# BUILD_DIR names the build directory (default: build).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
cmake -S "$root" -B "$build" -DBUILD_BENCHMARKS=ON > /dev/null
cmake --build "$build" -j4 --target vibration_packets_bench > /dev/null
export OMP_WAIT_POLICY=${OMP_WAIT_POLICY:-PASSIVE}
exec "$build/bench/vibration_packets_bench" "$@"
