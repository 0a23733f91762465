# shellcheck shell=bash
# Sourced by the benchmark scripts after bench/fsync_cluster.sh: the delay
# proxy of bench/delay_proxy.cpp, built into $WORK, on a loopback port in
# front of the cluster's socket, holding every chunk PROXY_DELAY_US
# microseconds (default 500) in each direction, as a link to a database on
# another host would.
#
#   start_delay_proxy        leaves PROXY_PORT
#   proxy_waits_reset        forgets the waits counted so far
#   proxy_waits              the round trips of the connections ended since,
#                            once every connection it accepted has ended

PROXY_DELAY_US=${PROXY_DELAY_US:-500}

start_delay_proxy() {
  c++ -std=c++20 -O2 -Wall -Wextra -Werror "$ROOT/bench/delay_proxy.cpp" -o "$WORK/delay_proxy"
  : >"$WORK/proxy.out"
  "$WORK/delay_proxy" 0 "$WORK/.s.PGSQL.$PGPORT" "$PROXY_DELAY_US" "$WORK/waits.txt" >"$WORK/proxy.out" 2>&1 &
  PROXY_PID=$!
  trap 'kill "$PROXY_PID" 2>/dev/null || true; stop_fsync_cluster' EXIT
  local tries=0
  until grep -q '^ready ' "$WORK/proxy.out"; do
    ((++tries < 100)) || { echo "the delay proxy did not start" >&2; exit 1; }
    sleep 0.05
  done
  PROXY_PORT=$(sed -n 's/^ready //p' "$WORK/proxy.out")
}

proxy_waits_reset() {
  : >"$WORK/waits.txt"
  PROXY_ACCEPTED_BEFORE=$(grep -c '^connected$' "$WORK/proxy.out" || true)
}

proxy_waits() {
  local accepted tries=0
  accepted=$(($(grep -c '^connected$' "$WORK/proxy.out" || true) - PROXY_ACCEPTED_BEFORE))
  until [ "$(wc -l <"$WORK/waits.txt")" -ge "$accepted" ]; do
    ((++tries < 600)) || { echo "the proxy's connections did not end" >&2; exit 1; }
    sleep 0.05
  done
  awk '{ waits += $1 } END { print waits + 0 }' "$WORK/waits.txt"
}
