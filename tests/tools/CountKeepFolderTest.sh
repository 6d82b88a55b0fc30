#!/usr/bin/env bash
# The counted checks' runner with --keep FOLDER: a dump of an earlier run there is
# removed, and an entry of a dump's name that is not a regular file (a folder, a link) is
# left as it is, with the run refused in one line before anything is counted; the link's
# target is neither read nor written.
#   bash CountKeepFolderTest.sh <bench/count/count-instructions.py>
set -u
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A program the sections list names; it is never started when the run is refused.
program="$work/qv_EditCount"
printf '#!/bin/sh\nexit 0\n' >"$program"
chmod +x "$program"
fail() {
    echo "$1"
    printf 'output:\n%s\n' "${out:-}"
    exit 1
}
for kind in folder link; do
    keep="$work/keep-$kind"
    mkdir -p "$keep"
    echo "old dump" >"$keep/callgrind.out.7"
    echo "the user's" >"$work/target"
    if [ "$kind" = folder ]; then
        mkdir "$keep/callgrind.out.1"
        echo "inside" >"$keep/callgrind.out.1/file"
    else
        ln -s "$work/target" "$keep/callgrind.out.1"
    fi
    out=$(python3 "$1" --keep "$keep" "$program" 2>&1)
    rc=$?
    [ "$rc" -eq 1 ] || fail "$kind: exit status $rc, not 1"
    case "$out" in
        *"callgrind.out.1 is not a regular file"*) ;;
        *) fail "$kind: the refusal does not name the entry" ;;
    esac
    [ "$(printf '%s\n' "$out" | wc -l)" -eq 1 ] || fail "$kind: not one line"
    if [ "$kind" = folder ]; then
        [ -f "$keep/callgrind.out.1/file" ] || fail "folder: its contents were touched"
    else
        [ -L "$keep/callgrind.out.1" ] || fail "link: removed"
        [ "$(cat "$work/target")" = "the user's" ] || fail "link: its target was written"
    fi
    echo "$kind: refused with status 1: $out"
done
echo "refused as it should"
