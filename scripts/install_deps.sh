#!/usr/bin/env bash
# Installs the Debian packages that building, testing and running need (the
# demo's report uses Debian's python3 with matplotlib and psycopg2).
#
# Another apt or dpkg run may hold the package locks meanwhile: the install
# waits up to LOCK_WAIT seconds for the dpkg lock, and the update of the
# package lists, which apt does not let wait for its own lock, is tried
# again while that lock is held.
set -euo pipefail
PACKAGES="g++ cmake make pkg-config libpqxx-dev nlohmann-json3-dev prometheus-cpp-dev libgtest-dev libgmock-dev
          libbenchmark-dev postgresql postgresql-client systemd python3 python3-matplotlib python3-psycopg2"
LOCK_WAIT=${LOCK_WAIT:-600}

missing=""
for p in $PACKAGES; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0

SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
apt_get() {
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout="$LOCK_WAIT" "$@"
}

deadline=$((SECONDS + LOCK_WAIT))
until out=$(apt_get update -qq 2>&1); do
  if ! grep -q "Could not get lock" <<<"$out" || [ "$SECONDS" -ge "$deadline" ]; then
    echo "$out" >&2
    exit 1
  fi
  echo "waiting for another apt run to release the package lists..." >&2
  sleep 5
done
[ -n "$out" ] && echo "$out"
apt_get install -y -qq --no-install-recommends $missing
