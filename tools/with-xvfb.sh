#!/usr/bin/env bash
# Runs a command under a virtual X server of its own, as xvfb-run does, without its
# races: xvfb-run starts its server on a display it has not checked and, after ten failed
# tries, runs the command on a display with no server of its own. Here the server takes a
# display that none holds through the display's lock, which every server started on a
# display honours (one choosing its own, Xvfb -displayfd, takes none), the command starts
# only once that server listens, and both take a key of this run's own; the server ends
# with the command, and with this script however the script ends (the kernel ends it when
# the script goes).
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
# server is given it before the display is known.
: >"$work/authority"
printf 'ffff 0000 0000 0012 4d49542d4d414749432d434f4f4b49452d31 0010 %s\n' "$(mcookie)" |
    xauth -f "$work/authority" nmerge -
in_use() {
    [ -e "/tmp/.X$1-lock" ] || [ -e "/tmp/.X11-unix/X$1" ] || grep -q " @/tmp/.X11-unix/X$1\$" /proc/net/unix
}
listens() {
    [ "$(tr -d ' \n' 2>/dev/null <"/tmp/.X$1-lock")" = "$server" ] && [ -e "/tmp/.X11-unix/X$1" ]
}
display=
n=$((1000 + RANDOM % 8000))
for _ in $(seq 100); do
    n=$((n + 1))
    in_use "$n" && continue
    # shellcheck disable=SC2086 # the options are words
    setpriv --pdeathsig TERM Xvfb ":$n" -noreset -nolisten tcp -auth "$work/authority" $options 2>"$work/server.log" &
    server=$!
    # Ours once its lock names it and it listens; a server that ends first lost the display.
    while kill -0 "$server" 2>/dev/null && ! listens "$n"; do sleep 0.02; done
    if listens "$n"; then
        display=$n
        break
    fi
    wait "$server" 2>/dev/null || true
    server=
done
if [ -z "$display" ]; then
    echo "with-xvfb: the X server did not start" >&2
    cat "$work/server.log" >&2
    exit 1
fi
status=0
# The virtual session has no message bus: without an address the bus library would start
# one for the display (dbus-launch, where installed), which would outlive the run.
DISPLAY=:$display XAUTHORITY=$work/authority DBUS_SESSION_BUS_ADDRESS=unix:path=/dev/null/no-session-bus \
    "$@" || status=$?
exit "$status"
