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
# The address sanitizer's quarantine (freed memory held back so that a use after free is
# caught) is 64 MB rather than its 256: a use is still caught until that much more has been
# freed, and the tests write fewer fresh pages, whose first touches cost the heaviest of them
# about a tenth of their processor time.
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:quarantine_size_mb=64
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
phase "tests" ctest --test-dir build/test --output-on-failure --timeout 600 -j"$(nproc)"
