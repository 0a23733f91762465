#!/usr/bin/env bash
# Installs the Debian packages that building, testing, packaging and running
# need (the demo's report uses Debian's python3 with matplotlib and psycopg2,
# the remaining-life benchmark numpy and psycopg2; the package tests use
# dpkg-dev, lintian and systemd-nspawn). One line per step; apt's own output
# goes to a log file that the lines name, and its last lines are shown only
# when a step fails.
#
# Another apt or dpkg run may hold the package locks meanwhile: the install
# waits up to LOCK_WAIT seconds for the dpkg lock, and the update of the
# package lists, which apt does not let wait for its own lock, is tried
# again while that lock is held.
set -euo pipefail
PACKAGES="g++ cmake make pkg-config libpqxx-dev nlohmann-json3-dev prometheus-cpp-dev libgtest-dev libgmock-dev
          libbenchmark-dev postgresql postgresql-client systemd systemd-container dpkg-dev lintian python3
          python3-matplotlib python3-numpy python3-psycopg2"
LOCK_WAIT=${LOCK_WAIT:-600}

missing=""
for p in $PACKAGES; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -z "$missing" ]; then
  echo "install_deps: nothing missing ($(wc -w <<<"$PACKAGES") packages present)"
  exit 0
fi

LOG=$(mktemp /tmp/calc-install-deps.XXXXXX.log)
SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
apt_get() {
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout="$LOCK_WAIT" "$@" >>"$LOG" 2>&1
}
failed() {
  echo "install_deps: $1 failed; the end of $LOG:" >&2
  tail -n 20 "$LOG" >&2
  exit 1
}

echo "install_deps: updating the package lists (log: $LOG)"
deadline=$((SECONDS + LOCK_WAIT))
until apt_get update -q; do
  if ! tail -n 5 "$LOG" | grep -q "Could not get lock" || [ "$SECONDS" -ge "$deadline" ]; then
    failed "apt-get update"
  fi
  sleep 5
done
echo "install_deps: installing$missing (log: $LOG)"
apt_get install -y -q --no-install-recommends $missing || failed "apt-get install"
echo "install_deps: done"
