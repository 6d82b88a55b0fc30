#!/usr/bin/env bash
# Builds the benchmarks and the bench.* checks (optimised, in build/release beside the
# programs of the run command) and runs them: the benchmark programs print their timings
# (arguments are passed on, e.g. --benchmark_filter=Dxf), then ctest runs the ratio and
# scaling checks, which fail when drawing or reading costs more than allowed.
#   bash tools/bench.sh [benchmark options ...]
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_BENCH=ON
cmake --build build/release --target qv_benchmarks -j"$(nproc)"
export QT_QPA_PLATFORM=offscreen
if [ -x build/release/qv_bench ]; then
    build/release/qv_bench "$@"
fi
# The checks time themselves, so they run one at a time.
ctest --test-dir build/release --output-on-failure -R '^bench\.' -j1
