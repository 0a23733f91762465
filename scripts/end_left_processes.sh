#!/usr/bin/env bash
# Ends whatever a run left running: every process started with VARIABLE
# (NAME=value) in its environment, and every process under one of them (a
# PostgreSQL server's own processes overwrite theirs), found and ended by
# process id. What ends by itself within 30 s (the tests' guardians
# clearing up after a Ctrl-C) is left to do so. Says what it ended; exits 1
# when it ended anything.
#   scripts/end_left_processes.sh VARIABLE
set -uo pipefail

if [ $# -ne 1 ] || [[ $1 != *=* ]]; then
  echo "usage: $0 NAME=value" >&2
  exit 2
fi
VARIABLE=$1

# This script, the shells that run it and the commands it runs carry the
# variable too.
declare -A SPARED=()
spare_ancestors() {
  local pid=$$
  while [ "$pid" -gt 1 ]; do
    SPARED[$pid]=1
    pid=$(awk '/^PPid:/ { print $2 }' "/proc/$pid/status" 2>/dev/null) || break
    [ -n "$pid" ] || break
  done
}

# The ids of the running processes of the run, one a line.
left_processes() {
  local stat pid rest parent
  declare -A parent_of=() marked=()
  SPARED[$BASHPID]=1
  for stat in /proc/[0-9]*/stat; do
    pid=${stat#/proc/}
    pid=${pid%/stat}
    [ -n "${SPARED[$pid]:-}" ] && continue
    read -r rest 2>/dev/null <"$stat" || continue
    # After the name in parentheses: the state, then the parent.
    rest=${rest##*) }
    [ "${rest%% *}" = Z ] && continue
    parent=${rest#* }
    parent=${parent%% *}
    [ -n "${SPARED[$parent]:-}" ] && continue
    parent_of[$pid]=$parent
  done
  local environ
  while read -r environ; do
    pid=${environ#/proc/}
    pid=${pid%/environ}
    [ -n "${parent_of[$pid]:-}" ] && marked[$pid]=1
  done < <(grep -lzxF -- "$VARIABLE" /proc/[0-9]*/environ 2>/dev/null)
  local grew=1
  while [ $grew -eq 1 ]; do
    grew=0
    for pid in "${!parent_of[@]}"; do
      if [ -z "${marked[$pid]:-}" ] && [ -n "${marked[${parent_of[$pid]}]:-}" ]; then
        marked[$pid]=1
        grew=1
      fi
    done
  done
  for pid in "${!marked[@]}"; do echo "$pid"; done
}

spare_ancestors
deadline=$((SECONDS + 30))
left=$(left_processes)
while [ -n "$left" ] && [ $SECONDS -lt $deadline ]; do
  sleep 0.5
  left=$(left_processes)
done
if [ -z "$left" ]; then
  echo "left running: nothing"
  exit 0
fi
echo "left running, now ended:"
# Again while one of them started another meanwhile.
declare -A ENDED=()
for _ in 1 2 3 4 5; do
  declare -A COMMAND=()
  # Read before any is killed: a server's processes end with it.
  for pid in $left; do COMMAND[$pid]=$(tr '\0' ' ' 2>/dev/null <"/proc/$pid/cmdline"); done
  for pid in $left; do
    [ -n "${ENDED[$pid]:-}" ] && continue
    kill -KILL "$pid" 2>/dev/null && echo "  $pid ${COMMAND[$pid]:-?}" && ENDED[$pid]=1
  done
  left=$(left_processes)
  [ -z "$left" ] && break
done
exit 1
