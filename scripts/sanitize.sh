#!/usr/bin/env bash
# Builds the program and its tests with AddressSanitizer and
# UndefinedBehaviorSanitizer in build-sanitize/ (a debug build; any
# undefined behaviour stops the process that met it) and runs the tests
# against a throwaway PostgreSQL server, as scripts/test.sh does.
#   scripts/sanitize.sh [CTEST ARGUMENTS...]   e.g. -R 'OutputBits|AxisEntries'
# Leak reports are off: a test that kills a child or a server on purpose
# leaves its memory to the kernel, which is no fault.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install_deps.sh
flags="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DCMAKE_COMPILE_WARNING_AS_ERROR=ON \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" -DCMAKE_SHARED_LINKER_FLAGS="$flags" >/dev/null
cmake --build build-sanitize -j"$(nproc)"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
scripts/with_test_db.sh ctest --test-dir build-sanitize --output-on-failure -j"$(nproc)" "$@"
