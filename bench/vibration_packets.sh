#!/usr/bin/env bash
# Builds and runs the benchmark of one packet of each vibration module type
# (bench/vibration_packets_bench.cpp) with the OpenMP wait policy the
# service runs with, three repetitions of every benchmark interleaved in a
# random order (so that the load of other work on the machine falls on both
# zoom methods alike); arguments go to the benchmark and override those, for
# example
#
#     bash bench/vibration_packets.sh
#     bash bench/vibration_packets.sh --load 8 --benchmark_filter='type 7/'
#     bash bench/vibration_packets.sh --benchmark_filter='mfs' --benchmark_repetitions=5
#
# BUILD_DIR names the build directory (default: build).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
cmake -S "$root" -B "$build" -DBUILD_BENCHMARKS=ON > /dev/null
cmake --build "$build" -j4 --target vibration_packets_bench > /dev/null
export OMP_WAIT_POLICY=${OMP_WAIT_POLICY:-PASSIVE}
exec "$build/bench/vibration_packets_bench" --benchmark_repetitions=3 --benchmark_enable_random_interleaving=true "$@"
