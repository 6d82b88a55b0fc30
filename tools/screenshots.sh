#!/usr/bin/env bash
# Takes pictures of the editor's main window, every dialog and tool window and the
# splash, and of every dialog of the two libraries (the machine media and ROM dialogs,
# the pattern list and each wizard page), in each of the five languages, for a person
# to look at:
#   bash tools/screenshots.sh [folder]
# They land in folder/<Language>/<window>.png (default build/screenshots). Each window
# is opened offscreen in the language's texts and face, as the window-fit tests open it
# (tests/languages/WindowFitTest.cpp and LibraryWindowFitTest.cpp), their lists filled
# with representative rows, and grabbed as Qt paints it; those tests also fail on any
# text that does not fit its control, a list's heading or cell, or a message box's title.
# Builds what it needs in the test build (at most four jobs).
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-build/screenshots}"
bash tools/deps.sh
source tools/test-build.sh
jobs="$(nproc)"
[ "$jobs" -gt 4 ] && jobs=4
cmake --build build/test --target tests_languages -j"$jobs"
mkdir -p "$out"
out="$(cd "$out" && pwd)"
QV_SCREENSHOTS="$out" QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 \
    build/test/tests_languages --gtest_filter='Languages/WindowFitTest.*:Languages/LibraryWindowFitTest.*'
echo "screenshots: $out"
