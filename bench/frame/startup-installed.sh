#!/usr/bin/env bash
# Runs the start-up check as a user runs the editor: the build's programs installed into
# a temporary prefix and the check started from the installed program folder, so the
# start-up reads that folder (the programs, their libraries, the Machine folder), not
# the build tree with its thousands of files.
#   bash startup-installed.sh BUILD_DIR PROGRAM_FOLDER CHECK_PROGRAM LIMIT
# (PROGRAM_FOLDER relative to the prefix, as the build installs the programs.)
set -euo pipefail
build=$1
folder=$2
check=$3
limit=$4
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
programs=$prefix/$folder
if [ ! -x "$programs/QV518K" ]; then
    echo "the editor was not installed"
    exit 1
fi
cp "$check" "$programs/"
# As a user runs it: on an X server of its own, whatever platform the calling shell chose.
env -u QT_QPA_PLATFORM bash "$(dirname "$0")/../../tools/with-xvfb.sh" "-screen 0 1280x1024x24" \
    "$programs/$(basename "$check")" "$limit"
