#!/usr/bin/env bash
# Installs what is missing, builds warning-free and runs every test against
# a throwaway PostgreSQL server.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install_deps.sh
scripts/build.sh
scripts/with_test_db.sh ctest --test-dir build --output-on-failure -j"$(nproc)"
