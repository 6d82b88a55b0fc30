#!/usr/bin/env bash
# Builds the benchmarks and the bench.* checks (optimised, in build/release beside the
# programs of the run command) and runs them: the benchmark programs print their timings
# (arguments are passed on, e.g. --benchmark_filter=Dxf), then ctest runs the ratio and
# scaling checks, which fail when drawing or reading costs more than allowed.
#   bash tools/bench.sh [benchmark options ...]
# With --checks first, only what the checks run is built and only the checks run (no
# Google Benchmark figures): the form CI uses.
#   bash tools/bench.sh --checks
set -euo pipefail
cd "$(dirname "$0")/.."
checks_only=0
if [ "${1:-}" = "--checks" ]; then
    checks_only=1
    shift
fi
bash tools/deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_BENCH=ON
export QT_QPA_PLATFORM=offscreen
if [ "$checks_only" = 1 ]; then
    cmake --build build/release --target qv_bench_checks -j"$(nproc)"
else
    cmake --build build/release --target qv_benchmarks -j"$(nproc)"
    if [ -x build/release/qv_bench ]; then
        build/release/qv_bench "$@"
    fi
fi
# The checks time themselves, so they run one at a time.
ctest --test-dir build/release --output-on-failure -R '^bench\.' -j1
