#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR and checks what lands there:
# the program, the schema, the demo plant and the examples under
# share/calc-service (no login line active, no password), and the systemd
# template unit, which systemd-analyze accepts for instance 1 once the
# staged tree stands where its prefix says.
#   install_test.sh CMAKE BUILD_DIR SOURCE_DIR
set -euo pipefail
CMAKE=$1 BUILD=$2 SOURCE=$3

WORK=$(mktemp -d /tmp/calc-install.XXXXXX)
trap 'rm -rf "$WORK"' EXIT
PREFIX=$WORK/prefix
STAGE=$WORK/stage
ROOT=$STAGE$PREFIX
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

DESTDIR=$STAGE "$CMAKE" --install "$BUILD" --prefix "$PREFIX" >/dev/null
[ ! -e "$PREFIX" ] || fail "the install wrote outside DESTDIR"

[ -x "$ROOT/bin/calc-service" ] || fail "no program bin/calc-service"
SHARE=$ROOT/share/calc-service
for name in schema.sql demo_plant.sql; do
  cmp -s "$SHARE/$name" "$SOURCE/db/$name" || fail "share/calc-service/$name is not db/$name"
done
for name in calc-service.conf.example calc-service.env.example calc-service.logrotate; do
  [ -s "$SHARE/$name" ] || fail "no share/calc-service/$name"
done
grep -Eq '^[[:space:]]*(user|password)[[:space:]]*=' "$SHARE/calc-service.conf.example" &&
  fail "a login line of the settings example is not commented out"
grep -Eq '^[[:space:]]*#[[:space:]]*(user|password)[[:space:]]*=' "$SHARE/calc-service.conf.example" ||
  fail "the settings example shows no login lines"
grep -Eq '^[[:space:]]*PGPASSWORD=' "$SHARE/calc-service.env.example" && fail "the environment example sets a password"

UNIT_DIR=$ROOT/lib/systemd/system
UNIT=$UNIT_DIR/calc-service@.service
[ -f "$UNIT" ] || fail "no unit lib/systemd/system/calc-service@.service"
grep -qxF "ExecStart=$PREFIX/bin/calc-service -id %i \$CALC_SERVICE_OPTIONS" "$UNIT" ||
  fail "the unit does not start the installed program: $(grep ExecStart "$UNIT")"

# The unit names the program by its prefix: put the staged tree there.
ln -s "$ROOT" "$PREFIX"
if ! out=$(systemd-analyze verify "$UNIT_DIR/calc-service@1.service" 2>&1) || [ -n "$out" ]; then
  fail "systemd-analyze verify: $out"
fi
# Without the program the same check fails: it does look at ExecStart.
rm "$PREFIX"
systemd-analyze verify "$UNIT_DIR/calc-service@1.service" >/dev/null 2>&1 &&
  fail "systemd-analyze accepts the unit without its program"

[ "$failures" -eq 0 ] || exit 1
echo "install layout and unit: ok"
