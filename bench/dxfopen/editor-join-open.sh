#!/usr/bin/env bash
# What the join ("Outlines are connected automatically") costs an open in the editor
# itself, beside qv_dxf_join_open_figure's harness: the program opens a drawing named on
# its command line under a virtual X server with a window manager, the layer choice
# taken with its own keys (Tab to the check box, Space, Return), joined and not, in
# turns. For each open it prints the seconds from the choice's OK to the outcome (the
# drawing's name in the main window's title, or a refusal's box: a window of the program
# under 200 pixels high that is not the progress window of 360 x 94), less the time the
# script took to answer the boxes it met, and the program's peak resident memory.
#   bash bench/dxfopen/editor-join-open.sh PROGRAM DRAWING [rounds]   (3 rounds)
# PROGRAM is an optimised build's QV518K (build/checks/QV518K); a drawing is written by
# qv_dxf_join_open_figure --write KIND LINES FILE. Needs xvfb-run, icewm and xdotool.
set -euo pipefail
program=$(realpath "$1")
drawing=$(realpath "$2")
rounds=${3:-3}
name=$(basename "$drawing" .dxf)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat > "$work/open.sh" <<'SCRIPT'
#!/usr/bin/env bash
# $1 program, $2 drawing, $3 name, $4 connect (0|1), $5 where the figures go
set -u
export HOME=$(mktemp -d) XDG_CONFIG_HOME=
icewm >/dev/null 2>&1 &
until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do sleep 0.1; done
/usr/bin/time -f '%M' -o "$5.rss" "$1" "$2" >/dev/null 2>&1 &
pid=$!
until xdotool search --onlyvisible --name 'Import Layers' >/dev/null 2>&1; do sleep 0.1; done
sleep 1
w=$(xdotool search --onlyvisible --name 'Import Layers' | head -1)
xdotool windowactivate --sync "$w" >/dev/null 2>&1
if [ "$4" = 1 ]; then
    # Four steps of the focus from where the dialog puts it reach the check box.
    xdotool key --delay 200 Tab Tab Tab Tab space
fi
# Return until the choice closes: the first key may come before the window manager has
# made the dialog active. The open starts with the Return that closes it.
start=$(date +%s.%N)
for i in $(seq 100); do
    xdotool search --onlyvisible --name 'Import Layers' >/dev/null 2>&1 || break
    start=$(date +%s.%N)
    xdotool search --onlyvisible --name 'Import Layers' windowactivate --sync key Return >/dev/null 2>&1
    sleep 0.1
done
# A box the open asks (outlines cut to fit, a refusal) is answered with Return and its
# time left out; the outcome is the design's window, or no window but the main one for
# two seconds after a box (a refusal).
outcome= boxed=0 quiet=0 answered=0
while [ -z "$outcome" ]; do
    now=$(date +%s.%N)
    box=
    for x in $(xdotool search --onlyvisible --name '^QV518K$' 2>/dev/null); do
        g=$(xdotool getwindowgeometry "$x" | sed -n 's/.*Geometry: \([0-9]*x[0-9]*\).*/\1/p')
        h=${g#*x}
        [ -n "$h" ] && [ "$h" -lt 200 ] && [ "$g" != 360x94 ] && box=$x
        [ -n "$h" ] && [ "$h" -lt 200 ] && quiet=0
    done
    if [ -n "$box" ]; then
        [ "$boxed" = 0 ] && last=$now
        boxed=1
        t0=$(date +%s.%N)
        xdotool windowactivate --sync "$box" key Return >/dev/null 2>&1
        sleep 0.3
        answered=$(echo "$answered + $(date +%s.%N) - $t0" | bc)
    elif xdotool search --onlyvisible --name "$3" >/dev/null 2>&1; then
        outcome=opened last=$now
    elif [ "$boxed" = 1 ]; then
        quiet=$((quiet + 1))
        [ "$quiet" -ge 40 ] && outcome=refused
    fi
    [ -z "$outcome" ] && sleep 0.05
done
if [ "$outcome" = opened ]; then
    echo "$(echo "$last - $start - $answered" | bc) $outcome" > "$5"
else
    echo "$(echo "$last - $start" | bc) $outcome" > "$5"
fi
sleep 1
pkill -P "$pid"; wait "$pid" 2>/dev/null
kill %1 2>/dev/null
rm -rf "$HOME"
SCRIPT
chmod +x "$work/open.sh"

printf '%-9s %8s %10s %s\n' join seconds 'peak MB' outcome
for r in $(seq "$rounds"); do
    order="1 0"; [ $((r % 2)) = 0 ] && order="0 1"
    for connect in $order; do
        xvfb-run -a -s '-screen 0 1280x1024x24' "$work/open.sh" "$program" "$drawing" "$name" "$connect" \
            "$work/figure" >/dev/null 2>&1
        read -r seconds outcome < "$work/figure"
        printf '%-9s %8.2f %10d %s\n' "$([ "$connect" = 1 ] && echo joined || echo unjoined)" "$seconds" \
            $(($(tail -n 1 "$work/figure.rss") / 1024)) "$outcome"
    done
done
