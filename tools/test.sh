#!/usr/bin/env bash
# Builds everything with the sanitizers and runs every test and, for a bounded time,
# every fuzzer (the build's configuration: tools/test-build.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh
bash tools/check-format.sh
bash tools/check-layers.sh
source tools/test-build.sh
cmake --build build/test -j"$(nproc)"
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir build/test --output-on-failure --timeout 600 -j"$(nproc)"
