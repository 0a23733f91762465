#!/usr/bin/env bash
# The package under systemd itself: the machine's root file system under a
# throwaway overlay, with the package beside it, booted with systemd as PID 1
# in a container (systemd-nspawn); hardened_unit_inside.sh does the rest
# there and reports. The machine stays as it was. Needs root.
#   hardened_unit_test.sh BUILD_DIR
set -euo pipefail
if [ "$(id -u)" -ne 0 ]; then
  echo "skipped: booting a container needs root"
  exit 77
fi
command -v systemd-nspawn >/dev/null || { echo "FAIL: no systemd-nspawn (package systemd-container)" >&2; exit 1; }
HERE=$(cd "$(dirname "$0")" && pwd)
DEB=$(ls "$(cd "$1" && pwd)"/calc-service_*_amd64.deb)

. "$HERE/overlay_root.sh" "$@"
mkdir -p "$ROOT/calc-proof/out"
cp "$DEB" "$HERE/hardened_unit_inside.sh" "$HERE/sandbox_probe.py" "$ROOT/calc-proof/"
cat >"$ROOT/etc/systemd/system/calc-proof.service" <<'UNIT'
[Unit]
Description=The calc-service package under systemd
Requires=basic.target
After=basic.target
[Service]
Type=oneshot
ExecStart=/bin/bash /calc-proof/hardened_unit_inside.sh
UNIT
cat >"$ROOT/etc/systemd/system/calc-proof.target" <<'UNIT'
[Unit]
Description=The calc-service package under systemd
Requires=calc-proof.service
After=calc-proof.service
UNIT
# The container has only a loopback network: nothing to wait for before
# network-online.target, which the unit asks for.
ln -sf /dev/null "$ROOT/etc/systemd/system/systemd-networkd-wait-online.service"
if ! timeout 600 systemd-nspawn --quiet --directory="$ROOT" --register=no --keep-unit --link-journal=no \
      --private-network --boot -- systemd.unit=calc-proof.target >"$WORK/boot.log" 2>&1 ||
   [ ! -s "$ROOT/calc-proof/out/status" ]; then
  tail -40 "$WORK/boot.log" >&2
fi
cat "$ROOT/calc-proof/out/report" 2>/dev/null || true
[ "$(cat "$ROOT/calc-proof/out/status" 2>/dev/null)" = 0 ] || { echo "FAIL: the package under systemd" >&2; exit 1; }
echo "the package under systemd: ok"
