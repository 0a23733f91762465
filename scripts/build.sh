#!/usr/bin/env bash
# Configures build/ with the options that the demo, the tests and the
# package share (a release build with debug information, warnings as
# errors), so that each of them reuses what another has compiled, and
# builds the given targets (every target when none is given).
#   scripts/build.sh [--log FILE] [TARGET...]
# With --log the output of CMake and the compiler goes to FILE, the screen
# gets one line, and the end of FILE when the build fails.
set -euo pipefail
cd "$(dirname "$0")/.."

LOG=""
if [ "${1:-}" = "--log" ]; then
  LOG=$2
  shift 2
fi
targets=()
for target in "$@"; do targets+=(--target "$target"); done

build() {
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
  cmake --build build -j"$(nproc)" "${targets[@]}"
}

if [ -z "$LOG" ]; then
  build
  exit 0
fi
echo "build: ${*:-every target} (compiler output in $LOG)"
if ! build >"$LOG" 2>&1; then
  echo "build: failed; the end of $LOG:" >&2
  tail -n 30 "$LOG" >&2
  exit 1
fi
