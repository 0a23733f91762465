#!/usr/bin/env bash
# Installs what is missing, builds warning-free and runs every test against
# a throwaway PostgreSQL server.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install_deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
cmake --build build -j"$(nproc)"
scripts/with_test_db.sh ctest --test-dir build --output-on-failure -j"$(nproc)"
