#!/usr/bin/env bash
# Installs the Debian packages that building, testing, packaging and running
# need (the demo's report uses Debian's python3 with matplotlib and psycopg2,
# the remaining-life benchmark numpy and psycopg2;
# the package tests use dpkg-dev, lintian and systemd-nspawn; the failover
# tests run a pg_auto_failover formation; the start-up tests compile a
# Russian locale from the sources of locales). One line per
# step; apt's own output goes to a log file that the lines name, and its
# last lines are shown only when a step fails.
#
# Another apt or dpkg run may hold the package locks meanwhile: each step
# says which process it waits for and waits up to LOCK_WAIT seconds for the
# locks to be free; the install also has apt wait for the dpkg lock, and the
# update of the package lists, which apt does not let wait for its own lock,
# is tried again while that lock is held.
set -euo pipefail
PACKAGES="g++ cmake make pkg-config libpq-dev libpqxx-dev nlohmann-json3-dev prometheus-cpp-dev libgtest-dev libgmock-dev
          libbenchmark-dev postgresql postgresql-client systemd systemd-container dpkg-dev lintian python3
          python3-matplotlib python3-numpy python3-psycopg2 postgresql-15-auto-failover locales"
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

# "PID (NAME)" of a process that holds one of apt's or dpkg's locks; nothing
# when none does. The locks are POSIX record locks: /proc/locks names the
# holder's pid and the locked file's inode.
lock_holder() {
  local file inode pid
  for file in /var/lib/dpkg/lock-frontend /var/lib/dpkg/lock /var/lib/apt/lists/lock /var/cache/apt/archives/lock; do
    [ -e "$file" ] || continue
    inode=$(stat -c %i "$file")
    pid=$(awk -v inode="$inode" '$2 != "->" { n = split($6, id, ":"); if (id[n] == inode) { print $5; exit } }' \
          /proc/locks)
    if [ -n "$pid" ]; then
      echo "$pid ($(cat "/proc/$pid/comm" 2>/dev/null || echo gone))"
      return
    fi
  done
}
# Waits, saying so once, while another process holds a package lock.
wait_for_locks() {
  local holder deadline=$((SECONDS + LOCK_WAIT))
  holder=$(lock_holder)
  [ -z "$holder" ] && return
  echo "install_deps: waiting for the package locks, held by process $holder (at most $LOCK_WAIT s)"
  while [ -n "$holder" ] && [ "$SECONDS" -lt "$deadline" ]; do
    sleep 1
    holder=$(lock_holder)
  done
}

wait_for_locks
echo "install_deps: updating the package lists (log: $LOG)"
deadline=$((SECONDS + LOCK_WAIT))
until apt_get update -q; do
  if ! tail -n 5 "$LOG" | grep -q "Could not get lock" || [ "$SECONDS" -ge "$deadline" ]; then
    failed "apt-get update"
  fi
  sleep 5
done
wait_for_locks
echo "install_deps: installing$missing (log: $LOG)"
apt_get install -y -q --no-install-recommends $missing || failed "apt-get install"
echo "install_deps: done"
