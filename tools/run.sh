#!/usr/bin/env bash
# Builds the suite (with the benchmarks) and starts the editor; design files named on
# the command line are opened, each in its own window:
#   bash tools/run.sh [design.emb ...]
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_BENCH=ON
cmake --build build/release -j"$(nproc)"
# Paths are taken as given by the caller, relative to the folder the command ran in.
args=()
for f in "$@"; do
    case "$f" in
        /*) args+=("$f") ;;
        *) args+=("$OLDPWD/$f") ;;
    esac
done
exec build/release/QV518K "${args[@]+"${args[@]}"}"
