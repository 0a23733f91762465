#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR and checks what lands there:
# the program, the schema, the demo plant, the environment example and the
# dashboard under share/calc-service, the copyright and changelog under
# share/doc/calc-service, the login file (no login line active, readable by
# owner and group only) and the log rotation under PREFIX/etc, which a second
# install keeps as an administrator edited them, and the systemd template
# unit, which systemd-analyze accepts for instance 1 once the staged tree
# stands where its prefix says.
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
for name in schema.sql roles.sql demo_plant.sql upgrades/0001_source_owner.sql; do
  cmp -s "$SHARE/$name" "$SOURCE/db/$name" || fail "share/calc-service/$name is not db/$name"
done
[ "$(ls "$SHARE/upgrades")" = "$(cd "$SOURCE/db/upgrades" && ls ./*.sql | sed 's|^\./||')" ] ||
  fail "share/calc-service/upgrades/ does not hold the steps of db/upgrades/"
for file in "$SHARE/calc-service.env.example" "$SHARE/calc-service.json" "$ROOT/share/doc/calc-service/copyright" \
            "$ROOT/share/doc/calc-service/changelog.Debian.gz" "$ROOT/share/man/man1/calc-service.1.gz" \
            "$ROOT/etc/logrotate.d/calc-service"; do
  [ -s "$file" ] || fail "no ${file#"$ROOT"/}"
done
LOGIN=$ROOT/etc/calc-service/calc-service.conf
[ "$(stat -c %a "$LOGIN" 2>/dev/null)" = 640 ] || fail "etc/calc-service/calc-service.conf is missing or not 0640"
grep -Eq '^[[:space:]]*(user|password)[[:space:]]*=' "$LOGIN" && fail "a login line of the login file is not commented out"
grep -Eq '^[[:space:]]*#[[:space:]]*(user|password)[[:space:]]*=' "$LOGIN" || fail "the login file shows no login lines"
grep -Eq '^[[:space:]]*PGPASSWORD=' "$SHARE/calc-service.env.example" && fail "the environment example sets a password"

# An administrator's login file and log rotation stay as they are.
echo "user = edited" >"$LOGIN"
echo "# edited" >"$ROOT/etc/logrotate.d/calc-service"
DESTDIR=$STAGE "$CMAKE" --install "$BUILD" --prefix "$PREFIX" >/dev/null
[ "$(cat "$LOGIN")" = "user = edited" ] || fail "a second install replaced the login file"
[ "$(cat "$ROOT/etc/logrotate.d/calc-service")" = "# edited" ] || fail "a second install replaced the log rotation"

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
