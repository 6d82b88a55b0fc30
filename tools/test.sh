#!/usr/bin/env bash
# Builds everything with the sanitizers and runs every test and, for a bounded time,
# every fuzzer (the build's configuration: tools/test-build.sh). Each step is printed as a
# phase with its start and its time (tools/phase.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/phase.sh
phase "dependencies" bash tools/deps.sh
phase "format and layer checks" bash -c 'bash tools/check-format.sh && bash tools/check-layers.sh'
phase "sanitizer build: configure" source tools/test-build.sh
phase "sanitizer build" cmake --build build/test -j"$(nproc)"
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
phase "tests" ctest --test-dir build/test --output-on-failure --timeout 600 -j"$(nproc)"
