#!/usr/bin/env bash
# Builds the benchmarks and the bench.* checks (optimised, in build/bench: a folder of
# their own, since the run command's build/release compiles in unity batches) and runs
# them: the benchmark programs print their timings (arguments are passed on, e.g.
# --benchmark_filter=Dxf), then ctest runs the checks: the counted ones (instructions a
# unit of work under valgrind), the floors timed against another implementation, the
# growth and the memory checks.
#   bash tools/bench.sh [benchmark options ...]
# With --checks first, only what the checks run is built (in build/checks: the same
# optimisation without debug information, linked by lld, which saves a good part of
# the build's time and changes no instruction timed) and only the checks run (no
# Google Benchmark figures): the form CI uses. --build-only after it builds them and runs
# nothing, --run-only runs them from that build (CI builds them beside the tests).
#   bash tools/bench.sh --checks [--build-only | --run-only]
# Both builds compile every source on its own (no unity batches): the compiler's inlining
# budget is shared by a batch, so a source added to one batch would change the
# instructions of code it never touches, which the counted checks would read as a
# change of that code's cost.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/phase.sh
export QT_QPA_PLATFORM=offscreen
if [ "${1:-}" = "--checks" ]; then
    build=build/checks
    step=${2:-}
    if [ "$step" != "--run-only" ]; then
        bash tools/deps.sh
        phase "speed checks' build: configure" \
            cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_BENCH=ON -DQV_UNITY=OFF \
            -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG" \
            -DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld -DCMAKE_SHARED_LINKER_FLAGS=-fuse-ld=lld
        phase "speed checks' build" cmake --build "$build" --target qv_bench_checks -j"$(nproc)"
    fi
    [ "$step" = "--build-only" ] && exit 0
else
    bash tools/deps.sh
    build=build/bench
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_BENCH=ON -DQV_UNITY=OFF
    cmake --build "$build" --target qv_benchmarks -j"$(nproc)"
    if [ -x "$build/qv_bench" ]; then
        "$build/qv_bench" "$@"
    fi
fi
# The timed checks run alone (RUN_SERIAL); the counted ones, which no load moves, beside
# each other.
phase "speed checks" ctest --test-dir "$build" --output-on-failure -R '^bench\.' -j"$(nproc)"
