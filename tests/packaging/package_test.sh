#!/usr/bin/env bash
# Builds the Debian package with `cpack -G DEB` and checks it as an
# administrator would before installing it: what dpkg-deb shows (the
# program, the unit, the examples, the conffiles and the maintainer
# scripts, Depends from the linked libraries), a stripped program, no
# password in any file, a manual page that man reads without warnings, no
# lintian error and no missing manual page; then, on the machine's root file
# system under a throwaway overlay with the package unpacked into it,
# `systemd-analyze verify` accepts instance 1 and `systemd-analyze
# security` rates it 2.0 or better.
#   package_test.sh CPACK BUILD_DIR
set -euo pipefail
CPACK=$1 BUILD=$(cd "$2" && pwd)
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

if [ -z "${CALC_OVERLAY_NAMESPACE:-}" ]; then
  rm -f "$BUILD"/calc-service_*.deb
  (cd "$BUILD" && "$CPACK" -G DEB >cpack.log 2>&1) || { cat "$BUILD/cpack.log" >&2; exit 1; }
  DEB=$(ls "$BUILD"/calc-service_*_amd64.deb)
  echo "package: $(basename "$DEB")"
  info=$(dpkg-deb --info "$DEB")
  contents=$(dpkg-deb --contents "$DEB" | awk '{print $NF}')
  for field in "Package: calc-service" "Architecture: amd64" "Depends: adduser, .*libpqxx-6.4.*libprometheus-cpp-pull"; do
    grep -Eq "^ $field" <<<"$info" || fail "control has no '$field'"
  done
  for script in postinst prerm postrm conffiles; do
    grep -Eq "^ +[0-9]+ bytes, +[0-9]+ lines +\*? +$script\b" <<<"$info" || fail "no $script in the control archive"
  done
  for path in ./usr/bin/calc-service ./lib/systemd/system/calc-service@.service \
              ./usr/share/calc-service/calc-service.env.example ./usr/share/calc-service/calc-service.json \
              ./usr/share/calc-service/schema.sql ./usr/share/calc-service/roles.sql \
              ./usr/share/calc-service/demo_plant.sql ./usr/share/calc-service/upgrades/0001_source_owner.sql \
              ./usr/share/doc/calc-service/copyright ./usr/share/doc/calc-service/changelog.Debian.gz \
              ./usr/share/man/man1/calc-service.1.gz \
              ./etc/calc-service/calc-service.conf ./etc/logrotate.d/calc-service; do
    grep -qxF "$path" <<<"$contents" || fail "the package holds no $path"
  done
  [ "$(dpkg-deb --ctrl-tarfile "$DEB" | tar -xO ./conffiles)" = $'/etc/calc-service/calc-service.conf\n/etc/logrotate.d/calc-service' ] ||
    fail "conffiles: $(dpkg-deb --ctrl-tarfile "$DEB" | tar -xO ./conffiles)"

  UNPACKED=$(mktemp -d /tmp/calc-deb.XXXXXX)
  trap 'rm -rf "$UNPACKED"' EXIT
  dpkg-deb -x "$DEB" "$UNPACKED"
  readelf --sections "$UNPACKED/usr/bin/calc-service" | grep -q '\.debug_\|\.symtab' && fail "the program is not stripped"
  grep -Eq '^[[:space:]]*(user|password)[[:space:]]*=' "$UNPACKED/etc/calc-service/calc-service.conf" &&
    fail "the login file sets a login"
  grep -Eq '^[[:space:]]*PGPASSWORD=' "$UNPACKED/usr/share/calc-service/calc-service.env.example" &&
    fail "the environment example sets a password"

  page="$UNPACKED/usr/share/man/man1/calc-service.1.gz"
  for section in OPTIONS ENVIRONMENT FILES SIGNALS "EXIT STATUS"; do
    zcat "$page" | grep -qx "\.SH \"\?$section\"\?" || fail "the manual page has no section $section"
  done
  if command -v man >/dev/null; then
    warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "man warns about the manual page: $warnings"
  fi

  if ! tags=$(lintian --fail-on error "$DEB" 2>&1); then
    fail "lintian reports errors"
  fi
  grep -q "no-manual-page" <<<"$tags" && fail "lintian finds no manual page"
  echo "lintian:"; sed 's/^/  /' <<<"$tags"

  [ "$failures" -eq 0 ] || exit 1
  if [ "$(id -u)" -ne 0 ]; then
    echo "systemd-analyze on a staging root: skipped (needs root for the overlay)"
    exit 0
  fi
fi

# The rest runs again in a mount namespace of its own, on the machine's root
# under an overlay with the package unpacked into it.
. "$(dirname "$0")/overlay_root.sh" "$@"
dpkg-deb -x "$BUILD"/calc-service_*_amd64.deb "$ROOT"
if ! out=$(systemd-analyze verify --root="$ROOT" calc-service@1.service 2>&1) || [ -n "$out" ]; then
  fail "systemd-analyze verify: $out"
fi
if ! security=$(systemd-analyze security --offline=true --root="$ROOT" --threshold=20 calc-service@1.service 2>&1); then
  fail "systemd-analyze security rates the unit above 2.0"
fi
grep "Overall exposure level" <<<"$security" || fail "systemd-analyze security: $security"

[ "$failures" -eq 0 ] || exit 1
echo "package: ok"
