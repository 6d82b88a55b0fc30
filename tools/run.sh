#!/usr/bin/env bash
# Builds the suite (with the benchmarks) and starts the editor.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_BENCH=ON
cmake --build build/release -j"$(nproc)"
if [ -x build/release/QV518K ]; then
    exec build/release/QV518K "$@"
fi
echo "Built the libraries, tests and benchmarks in build/release."
navi=$(find build/release -maxdepth 2 -type f -name QV518KNavi -perm -u+x | head -n 1)
if [ -n "$navi" ]; then
    echo "The install-disc navigator is $navi."
fi
echo "The editor program QV518K is not there yet: its view and frame are still to be built."
