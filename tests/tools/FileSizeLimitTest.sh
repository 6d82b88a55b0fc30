#!/usr/bin/env bash
# The suite's programs under a real file-size limit (prlimit --fsize): a write past the
# limit fails and is reported; it never ends the program with SIGXFSZ (exit status 153).
#   bash FileSizeLimitTest.sh <qv_prmc> <machine description> <QV518KNavi>
# qv_prmc compiling a parameter file that cannot be written whole ends with its own
# error (status 1, the output named), the old file unchanged and no temporary file
# beside it. The navigator, which writes nothing, is started under the limit and must
# hold the signal ignored (its SigIgn mask in /proc) from its first moments.
set -u
prmc=$1
description=$2
navi=$3
work=$(mktemp -d)
navi_pid=
cleanup() {
    [ -n "$navi_pid" ] && kill "$navi_pid" 2>/dev/null && wait "$navi_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "$1"
    exit 1
}
# Starts a program with SIGXFSZ at its default action whatever this shell inherited, so
# only the program itself can have it ignored.
with_default_signal() {
    exec python3 -c 'import os, signal, sys
signal.signal(signal.SIGXFSZ, signal.SIG_DFL)
os.execvp(sys.argv[1], sys.argv[1:])' "$@"
}

printf 'old parameter file\n' >"$work/out.PRM"
out=$(with_default_signal prlimit --fsize=64 "$prmc" "$description" "$work/out.PRM" 2>&1)
rc=$?
[ "$rc" -eq 1 ] || fail "qv_prmc ended with status $rc under the limit (153 is SIGXFSZ): $out"
case "$out" in
    *"out.PRM: cannot be written"*) ;;
    *) fail "qv_prmc did not report the write: $out" ;;
esac
[ "$(cat "$work/out.PRM")" = "old parameter file" ] || fail "the old parameter file changed"
left=$(ls -A "$work")
[ "$left" = "out.PRM" ] || fail "left beside it: $left"
# Without the limit the same run writes the file.
"$prmc" "$description" "$work/out.PRM" || fail "qv_prmc failed without a limit"
[ "$(stat -c %s "$work/out.PRM")" -gt 64 ] || fail "the parameter file is not larger than the limit"

# SIGXFSZ is signal 25: bit 24 of the mask.
QT_QPA_PLATFORM=offscreen HOME="$work" XDG_CONFIG_HOME="$work/config" \
    with_default_signal prlimit --fsize=0 "$navi" >"$work/navi.out" 2>&1 &
navi_pid=$!
ignored=no
for _ in $(seq 1 6000); do
    mask=$(awk '/^SigIgn:/ { print $2 }' "/proc/$navi_pid/status" 2>/dev/null)
    if [ -n "$mask" ] && [ $(( 0x$mask & (1 << 24) )) -ne 0 ]; then
        ignored=yes
        break
    fi
    kill -0 "$navi_pid" 2>/dev/null || break
    sleep 0.05
done
[ "$ignored" = yes ] || fail "the navigator does not ignore SIGXFSZ (SigIgn ${mask:-none}): $(cat "$work/navi.out")"
echo "qv_prmc reports the write (status $rc), the navigator ignores SIGXFSZ"
