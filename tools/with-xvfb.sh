#!/usr/bin/env bash
# Runs a command under a virtual X server of its own, as xvfb-run does, without its
# races: xvfb-run starts its server on a display it has not checked and, after ten failed
# tries, runs the command on a display with no server of its own. Here the server chooses
# a free display itself (Xvfb -displayfd) and takes only a key of this run's own, so no
# two runs share or lose a display; it ends with the command, and with this script
# however the script ends (the kernel ends it when the script goes).
#   bash tools/with-xvfb.sh "SERVER OPTIONS" COMMAND [ARGS ...]
# The command's exit status is the script's.
set -euo pipefail
options=$1
shift
work=$(mktemp -d)
server=
cleanup() {
    if [ -n "$server" ]; then
        kill "$server" 2>/dev/null || true
        wait "$server" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM
# One key that any display of this machine takes (family "wild", no display number): the
# server is given it before it has chosen its display.
: >"$work/authority"
printf 'ffff 0000 0000 0012 4d49542d4d414749432d434f4f4b49452d31 0010 %s\n' "$(mcookie)" |
    xauth -f "$work/authority" nmerge -
mkfifo "$work/display"
# shellcheck disable=SC2086 # the options are words
setpriv --pdeathsig TERM Xvfb -displayfd 3 -nolisten tcp -auth "$work/authority" $options \
    3>"$work/display" 2>"$work/server.log" &
server=$!
display=
read -r display <"$work/display" || true
if [ -z "$display" ]; then
    echo "with-xvfb: the X server did not start" >&2
    cat "$work/server.log" >&2
    exit 1
fi
status=0
DISPLAY=:$display XAUTHORITY=$work/authority "$@" || status=$?
exit "$status"
