#!/bin/bash
# Runs inside the container of hardened_unit_test.sh, as a oneshot service
# under systemd as PID 1: installs the package, runs three instances under
# the hardened unit against a PostgreSQL of their own (instance 1 over the
# Unix socket, 2 over TCP on 127.0.0.1 with the password from the login
# file, 3 over TCP on ::1 with the password from ~calc-service/.pgpass),
# each on the demo plant, reloads and stops them, purges the package, and
# writes its findings to /calc-proof/out/report, the number of failed
# checks to /calc-proof/out/status. Then it powers the container off.
set -u
OUT=/calc-proof/out
exec >"$OUT/report" 2>&1
failures=0
check() {
  local what=$1
  shift
  if "$@"; then echo "ok: $what"; else echo "FAIL: $what"; failures=$((failures + 1)); fi
}
finish() {
  echo "$failures" >"$OUT/status"
  systemctl poweroff --no-block
  exit 0
}
trap finish EXIT
as_postgres() { runuser -u postgres -- "$@"; }
sql() { as_postgres psql -h /run/postgresql -X -q -At -v ON_ERROR_STOP=1 "$@"; }
main_pid() { systemctl show -p MainPID --value "calc-service@$1.service"; }
status_field() { awk -v f="$2:" '$1 == f { print $2 }' "/proc/$1/status"; }

echo "== install"
DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends /calc-proof/calc-service_*.deb \
  >/calc-proof/install.log 2>&1 || { cat /calc-proof/install.log; exit 1; }
check "the system user calc-service exists" bash -c "getent passwd calc-service >/dev/null"
check "its home /var/lib/calc-service, owned by it" \
  test "$(stat -c '%U %a' /var/lib/calc-service 2>/dev/null)" = "calc-service 750"
check "/etc/calc-service and /var/log/calc-service exist" test -d /etc/calc-service -a -d /var/log/calc-service
check "the login file is root:calc-service 0640" \
  test "$(stat -c '%U:%G %a' /etc/calc-service/calc-service.conf)" = "root:calc-service 640"
check "systemd knows the unit (the postinst reloaded it)" systemctl cat calc-service@1.service >/dev/null
check "systemd-analyze verify accepts instance 1" test -z "$(systemd-analyze verify calc-service@1.service 2>&1)"

echo "== PostgreSQL on /run/postgresql, 127.0.0.1 and ::1"
PG_BIN=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -1)
install -d -o postgres -g postgres /run/postgresql /var/lib/calc-proof
as_postgres "$PG_BIN/initdb" -D /var/lib/calc-proof/data -U postgres --auth-local=trust \
  --auth-host=scram-sha-256 --no-sync >/dev/null || exit 1
as_postgres "$PG_BIN/pg_ctl" -D /var/lib/calc-proof/data -l /var/lib/calc-proof/server.log -w \
  -o "-c listen_addresses='127.0.0.1,::1' -p 5432 -k /run/postgresql -c fsync=off" start >/dev/null ||
  { cat /var/lib/calc-proof/server.log; exit 1; }
for n in 1 2 3; do
  role=(calc_socket calc_login_file calc_pgpass)
  sql -c "CREATE ROLE ${role[n-1]} LOGIN PASSWORD 'proof-$n'" -c "CREATE DATABASE plant$n OWNER ${role[n-1]}"
  as_postgres psql -h /run/postgresql -X -q -v ON_ERROR_STOP=1 -U "${role[n-1]}" -d "plant$n" \
    -f /usr/share/calc-service/schema.sql -f /usr/share/calc-service/demo_plant.sql >/dev/null || exit 1
  sql -d "plant$n" -c "INSERT INTO vsk_calculation (id, lag, settings) VALUES ($n, 0, '{\"log\": true}')
                       ON CONFLICT (id) DO NOTHING"
done
printf 'user = calc_login_file\npassword = proof-2\n' >/etc/calc-service/calc-service.conf
install -m 600 -o calc-service -g calc-service /dev/null /var/lib/calc-service/.pgpass
printf '%s\n' '\:\:1:5432:plant3:calc_pgpass:proof-3' >/var/lib/calc-service/.pgpass
printf 'PGHOST=/run/postgresql\nPGDATABASE=plant1\nPGUSER=calc_socket\nCALC_SERVICE_OPTIONS=-metrics 127.0.0.1:9101\n' \
  >/etc/calc-service/1.env
printf 'PGHOST=127.0.0.1\nPGPORT=5432\nPGDATABASE=plant2\nCALC_SERVICE_OPTIONS=-metrics 127.0.0.1:9102\n' \
  >/etc/calc-service/2.env
printf 'PGHOST=::1\nPGPORT=5432\nPGDATABASE=plant3\nPGUSER=calc_pgpass\nCALC_SERVICE_OPTIONS=-metrics 127.0.0.1:9103\n' \
  >/etc/calc-service/3.env
chmod 600 /etc/calc-service/?.env

echo "== three instances under the hardened unit"
systemctl start calc-service@1.service calc-service@2.service calc-service@3.service
last=$(sql -d plant1 -c "SELECT max(id) FROM param_info")
for n in 1 2 3; do
  for _ in $(seq 600); do
    [ "$(sql -d "plant$n" -c "SELECT last_calculated FROM vsk_calculation WHERE id=$n")" = "$last" ] && break
    sleep 0.2
  done
done
reference=$(sql -d plant1 -c "SELECT count(*) || ' results, ' || count(DISTINCT param_info_id) || ' packets' FROM math_history")
echo "instance 1 stored $reference"
for n in 1 2 3; do
  unit=calc-service@$n.service
  pid=$(main_pid "$n")
  check "$unit is active" systemctl is-active --quiet "$unit"
  check "$unit has not been restarted" test "$(systemctl show -p NRestarts --value "$unit")" = 0
  check "$unit processed every packet up to $last" \
    test "$(sql -d "plant$n" -c "SELECT last_calculated FROM vsk_calculation WHERE id=$n")" = "$last"
  check "$unit stored what instance 1 stored" test "$(sql -d "plant$n" -c "SELECT count(*) || ' results, ' ||
    count(DISTINCT param_info_id) || ' packets' FROM math_history")" = "$reference"
  check "$unit runs as calc-service" test "$(stat -c %U "/proc/$pid")" = calc-service
  check "$unit: no new privileges" test "$(status_field "$pid" NoNewPrivs)" = 1
  check "$unit: a seccomp filter" test "$(status_field "$pid" Seccomp)" = 2
  check "$unit: no capabilities, none to gain" \
    test "$(status_field "$pid" CapEff)$(status_field "$pid" CapBnd)" = 00000000000000000000000000000000
  check "$unit: a user namespace of its own" test "$(wc -l <"/proc/$pid/uid_map")" -le 2
  check "$unit: the root file system read-only" \
    test "$(awk '$5 == "/" { print $6 }' "/proc/$pid/mountinfo" | cut -d, -f1)" = ro
  check "$unit: its log directory writable" \
    grep -q " /var/log/calc-service/$n rw," "/proc/$pid/mountinfo"
  check "$unit: the log directory 0750, the main log 0640" \
    test "$(stat -c %a "/var/log/calc-service/$n") $(stat -c %a /var/log/calc-service/$n/plant${n}_c${n}_*[0-9].log)" = "750 640"
  check "$unit: several threads (OpenMP)" test "$(ls "/proc/$pid/task" | wc -l)" -gt 2
  check "$unit: its journal holds the banner and no failed log write" \
    bash -c "journalctl -q -u $unit | grep -q 'vsk $n version' && ! journalctl -q -u $unit | grep -q 'log: cannot write'"
done
for address in 127.0.0.1:9101 127.0.0.1:9102 127.0.0.1:9103; do
  scrape=$(python3 -c "import sys, urllib.request; print(urllib.request.urlopen('http://$address/metrics').read().decode())")
  check "metrics on $address: stored vibration packets, nothing failed" bash -c '
    grep -q "^calc_service_packets_total{module_type=\"6\",outcome=\"stored\",thread=\"main\"} [1-9]" <<<"$1" &&
    ! grep -q "outcome=\"failed\".*} [1-9]" <<<"$1" &&
    grep -q "^calc_service_log_write_failures_total{log=\"main\"} 0" <<<"$1"' _ "$scrape"
done
echo "== the same sandbox, probed"
sed -e 's|^ExecStart=.*|ExecStart=/usr/bin/python3 /calc-proof/sandbox_probe.py|' -e 's/^Type=simple/Type=oneshot/' \
    -e '/^ExecReload=/d' -e '/^Restart/d' /lib/systemd/system/calc-service@.service \
  >/etc/systemd/system/calc-probe@.service
systemctl daemon-reload
systemctl start calc-probe@1.service
probed=$(journalctl -q -o cat -u calc-probe@1.service | grep -E ': (allowed|denied)')
echo "$probed"
expected_allowed="write the log directory|write /tmp|Unix socket|IPv4 socket|IPv6 socket"
check "the probe ran" test "$(wc -l <<<"$probed")" -eq 20
check "the sandbox allows what the service needs" \
  test "$(grep -Ec "^($expected_allowed): allowed$" <<<"$probed")" -eq 5
check "the sandbox denies everything else" test "$(grep -c ': denied' <<<"$probed")" -eq 15

echo "systemd-analyze security, live:"
systemd-analyze security calc-service@1.service | tail -1
check "systemd-analyze security rates the running instance 2.0 or better" \
  systemd-analyze security --threshold=20 calc-service@1.service >/dev/null

echo "== reload"
pid=$(main_pid 1)
systemctl reload calc-service@1.service
sleep 1
check "after the reload the same process runs on" test "$(main_pid 1)" = "$pid"
check "it logged the reload" bash -c "journalctl -q -u calc-service@1.service | grep -q 'SIGHUP: reload'"
check "its error log holds the reload record" \
  grep -qx '| signal: 1 : SIGHUP: reload' /var/log/calc-service/1/plant1_c1_*_error.log

echo "== stop"
systemctl stop calc-service@1.service calc-service@2.service calc-service@3.service
for n in 1 2 3; do
  check "calc-service@$n ended with status 0" \
    test "$(systemctl show -p Result --value calc-service@$n.service) $(systemctl show -p ExecMainStatus --value calc-service@$n.service)" = "success 0"
done

echo "== purge"
as_postgres "$PG_BIN/pg_ctl" -D /var/lib/calc-proof/data -m fast stop >/dev/null
DEBIAN_FRONTEND=noninteractive apt-get purge -y -q calc-service >/calc-proof/purge.log 2>&1 || cat /calc-proof/purge.log
check "the user is gone" bash -c '! getent passwd calc-service && ! getent group calc-service'
check "the directories are gone" bash -c '! test -e /etc/calc-service -o -e /var/lib/calc-service -o -e /var/log/calc-service'
check "the unit is gone, for systemd too" \
  bash -c '! test -e /lib/systemd/system/calc-service@.service && ! systemctl cat calc-service@1.service 2>/dev/null'
check "dpkg forgot the package" bash -c '! dpkg-query -W calc-service 2>/dev/null'
