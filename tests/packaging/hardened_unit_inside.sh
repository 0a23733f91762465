#!/bin/bash
# Runs inside the container of hardened_unit_test.sh, as a oneshot service
# under systemd as PID 1: installs the package, runs three instances under
# the hardened unit against a PostgreSQL of their own (instance 1 over the
# Unix socket as the role of the package's roles.sql, 2 over TCP on
# 127.0.0.1 with the password from the login file, 3 over TCP on ::1 with
# the password from ~calc-service/.pgpass), each on the demo plant, reloads
# and stops them; an instance with a wrong password fails for good; an
# upgrade restarts the instances that ran; removing the package stops the
# running ones; then it purges the package. It writes its findings to
# /calc-proof/out/report, the number of failed checks to
# /calc-proof/out/status, and powers the container off.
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
unit_state() { systemctl show -p ActiveState --value "calc-service@$1.service"; }
# Checks a condition every 0.2 s until it holds, for at most two minutes.
eventually() {
  for _ in $(seq 600); do "$@" && return 0; sleep 0.2; done
  return 1
}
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
# Plant 1 belongs to postgres, and its service role has the grants of
# roles.sql alone; the roles of plants 2 and 3 own theirs.
for n in 1 2 3; do
  role=(calc_socket calc_login_file calc_pgpass)
  owner=(postgres calc_login_file calc_pgpass)
  sql -c "CREATE ROLE ${role[n-1]} LOGIN PASSWORD 'proof-$n'" -c "CREATE DATABASE plant$n OWNER ${owner[n-1]}"
  as_postgres psql -h /run/postgresql -X -q -v ON_ERROR_STOP=1 -U "${owner[n-1]}" -d "plant$n" \
    -f /usr/share/calc-service/schema.sql -f /usr/share/calc-service/demo_plant.sql >/dev/null || exit 1
  sql -d "plant$n" -c "INSERT INTO vsk_calculation (id, lag, settings) VALUES ($n, 0, '{\"log\": true}')
                       ON CONFLICT (id) DO NOTHING"
done
sql -d plant1 -v role=calc_socket -f /usr/share/calc-service/roles.sql >/dev/null || exit 1
printf 'user = calc_login_file\npassword = proof-2\n' >/etc/calc-service/calc-service.conf
install -m 600 -o calc-service -g calc-service /dev/null /var/lib/calc-service/.pgpass
printf '%s\n' '\:\:1:5432:plant3:calc_pgpass:proof-3' >/var/lib/calc-service/.pgpass
printf 'PGHOST=/run/postgresql\nPGDATABASE=plant1\nPGUSER=calc_socket\nCALC_SERVICE_OPTIONS=-metrics 127.0.0.1:9101\n' \
  >/etc/calc-service/1.env
printf 'PGHOST=127.0.0.1\nPGPORT=5432\nPGDATABASE=plant2\nCALC_SERVICE_OPTIONS=-metrics 127.0.0.1:9102\n' \
  >/etc/calc-service/2.env
printf 'PGHOST=::1\nPGPORT=5432\nPGDATABASE=plant3\nPGUSER=calc_pgpass\nCALC_SERVICE_OPTIONS=-metrics 127.0.0.1:9103\n' \
  >/etc/calc-service/3.env
printf 'PGHOST=127.0.0.1\nPGPORT=5432\nPGDATABASE=plant2\nPGUSER=calc_login_file\nPGPASSWORD=not-the-one\n' \
  >/etc/calc-service/4.env
chmod 600 /etc/calc-service/?.env
systemctl enable --quiet calc-service@1.service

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
# Instance 2 has its login from the login file alone: the package's layout
# of it (root:calc-service 0640, in root's /etc/calc-service) is one the
# service trusts.
check "calc-service@2.service read the login file as the package lays it out" \
  bash -c "! journalctl -q -u calc-service@2.service | grep -q 'is not read'"
for address in 127.0.0.1:9101 127.0.0.1:9102 127.0.0.1:9103; do
  scrape=$(python3 -c "import sys, urllib.request; print(urllib.request.urlopen('http://$address/metrics').read().decode())")
  check "metrics on $address: stored vibration packets, nothing failed" bash -c '
    grep -q "^calc_service_packets_total{module_name=\"vibration_zt430_2\",module_type=\"6\",outcome=\"stored\",thread=\"main\"} [1-9]" <<<"$1" &&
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
check "it logged the reload" \
  eventually bash -c "journalctl -q -u calc-service@1.service | grep -q 'SIGHUP: reload'"
check "after the reload the same process runs on" test "$(main_pid 1)" = "$pid"
check "its error log holds the reload record" \
  grep -qx '| signal: 1 : SIGHUP: reload' /var/log/calc-service/1/plant1_c1_*_error.log

echo "== stop"
systemctl stop calc-service@3.service
check "calc-service@3 ended with status 0" \
  test "$(systemctl show -p Result --value calc-service@3.service) $(systemctl show -p ExecMainStatus --value calc-service@3.service)" = "success 0"

echo "== a start that cannot succeed"
systemctl start calc-service@4.service
check "calc-service@4 (a wrong password) fails and stays failed" eventually systemctl is-failed --quiet calc-service@4.service
check "it ended with status 78 and was not restarted" test "$(systemctl show -p ExecMainStatus --value calc-service@4.service) \
$(systemctl show -p NRestarts --value calc-service@4.service)" = "78 0"
refusal=$(journalctl -q -o cat -u calc-service@4.service | grep 'cannot start')
echo "$refusal"
check "its journal says why in one line (28P01)" \
  test "$(grep -c 'cannot start, fix the configuration: wrong password (28P01): ' <<<"$refusal")" = 1

echo "== upgrade"
version=$(dpkg-query -W -f '${Version}' calc-service)
rm -rf /calc-proof/upgrade && dpkg-deb -R /calc-proof/calc-service_*.deb /calc-proof/upgrade
sed -i "s/^Version: .*/Version: $version+upgrade/" /calc-proof/upgrade/DEBIAN/control
dpkg-deb --root-owner-group -b /calc-proof/upgrade /calc-proof/upgrade.deb >/dev/null
before=("" "$(main_pid 1)" "$(main_pid 2)")
DEBIAN_FRONTEND=noninteractive apt-get install -y -q /calc-proof/upgrade.deb >/calc-proof/upgrade.log 2>&1 ||
  cat /calc-proof/upgrade.log
check "the package was upgraded" test "$(dpkg-query -W -f '${Version}' calc-service)" = "$version+upgrade"
for n in 1 2; do
  pid=$(main_pid "$n")
  check "calc-service@$n, running before, was restarted" test "$(unit_state "$n")" = active -a "$pid" != "${before[n]}"
  check "calc-service@$n runs the new program" bash -c "! readlink /proc/$pid/exe | grep -q deleted"
done
check "calc-service@3, stopped before, stays stopped" test "$(unit_state 3)" = inactive

echo "== remove with running instances"
DEBIAN_FRONTEND=noninteractive apt-get remove -y -q calc-service >/calc-proof/remove.log 2>&1 || cat /calc-proof/remove.log
for n in 1 2; do
  check "calc-service@$n was stopped (status 0)" \
    test "$(unit_state $n) $(systemctl show -p ExecMainStatus --value calc-service@$n.service)" = "inactive 0"
done
check "no calc-service process is left" bash -c '! pgrep -x calc-service >/dev/null'
check "the configuration and the logs are kept" test -e /etc/calc-service/1.env -a -d /var/log/calc-service/1

echo "== purge"
as_postgres "$PG_BIN/pg_ctl" -D /var/lib/calc-proof/data -m fast stop >/dev/null
DEBIAN_FRONTEND=noninteractive apt-get purge -y -q calc-service >/calc-proof/purge.log 2>&1 || cat /calc-proof/purge.log
check "the purge said nothing of crontabs" bash -c '! grep -qi crontab /calc-proof/purge.log'
check "the user is gone" bash -c '! getent passwd calc-service && ! getent group calc-service'
check "the directories are gone" bash -c '! test -e /etc/calc-service -o -e /var/lib/calc-service -o -e /var/log/calc-service'
check "the instances' enablement links are gone" bash -c '! ls /etc/systemd/system/*.wants/calc-service@* 2>/dev/null'
check "the unit is gone, for systemd too" \
  bash -c '! test -e /lib/systemd/system/calc-service@.service && ! systemctl cat calc-service@1.service 2>/dev/null'
check "dpkg forgot the package" bash -c '! dpkg-query -W calc-service 2>/dev/null'
