#!/usr/bin/env bash
# Runs a copy of the run command without a display: it must stop at once with one line
# naming the missing desktop session and a failing exit status. The copy stands in a
# folder of its own, so a run command that went on would find nothing to build.
#   bash RunNeedsDesktopTest.sh <tools/run.sh>
set -u
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/tools"
cp "$1" "$work/tools/run.sh"
out=$(env -u DISPLAY -u WAYLAND_DISPLAY bash "$work/tools/run.sh" 2>&1)
rc=$?
fail() {
    echo "$1"
    printf 'output:\n%s\n' "$out"
    exit 1
}
[ "$rc" -ne 0 ] || fail "exit status 0 without a display"
[ "$(printf '%s\n' "$out" | wc -l)" -eq 1 ] || fail "not one line"
case "$out" in
    *"needs a desktop session (X11 or Wayland)"*"DISPLAY"*"WAYLAND_DISPLAY"*) ;;
    *) fail "the line does not name the desktop session and the variables" ;;
esac
echo "stops with exit status $rc: $out"
