# Sourced by the package tests that need a root file system to change. The
# sourcing script runs again in a mount namespace of its own (under
# `unshare --mount`, with CALC_OVERLAY_NAMESPACE set; the first run ends with
# its status), where it gets the machine's root file system under a
# throwaway overlay at $ROOT, in the temporary directory $WORK: everything
# written there vanishes with the namespace, and the machine stays as it was.
#   . overlay_root.sh "$@"     (as root)
if [ -z "${CALC_OVERLAY_NAMESPACE:-}" ]; then
  status=0
  env CALC_OVERLAY_NAMESPACE=1 unshare --mount -- bash "$0" "$@" || status=$?
  exit "$status"
fi
mount --make-rprivate /
WORK=$(mktemp -d /tmp/calc-overlay.XXXXXX)
trap 'umount -l "$WORK" 2>/dev/null; rm -rf "$WORK"' EXIT
mount -t tmpfs -o size=4g tmpfs "$WORK"
mkdir "$WORK/upper" "$WORK/work" "$WORK/root"
mount -t overlay overlay -o "lowerdir=/,upperdir=$WORK/upper,workdir=$WORK/work" "$WORK/root"
ROOT=$WORK/root
