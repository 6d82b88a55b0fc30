#!/usr/bin/env bash
# Builds everything with the sanitizers and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh
bash tools/check-format.sh
bash tools/check-layers.sh
# Line tables (-g1) are all the sanitizers' reports need; full debug information would
# be most of the build's output and a good part of its time. lld links the large
# instrumented programs in about half the time of the default linker. Each test program
# runs as four processes (GoogleTest shards) rather than one per case: starting an
# instrumented program costs more than most cases. To run one case:
#   build/test/tests_<folder> --gtest_filter=Suite.Case
lld=(-DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld -DCMAKE_SHARED_LINKER_FLAGS=-fuse-ld=lld)
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQV_SANITIZE=ON -DQV_WERROR=ON -DQV_BENCH=OFF \
    -DQV_TEST_SHARDS=4 \
    -DCMAKE_CXX_FLAGS_DEBUG=-g1 "${lld[@]}"
cmake --build build/test -j"$(nproc)"
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir build/test --output-on-failure --timeout 600 -j"$(nproc)"

# The file readers under libFuzzer (clang), each for a bounded time: 20 seconds each,
# 10 on a machine of fewer than four cores so the whole run stays short there. Only the
# fuzzers and the libraries they read with are built, at -O1 with line tables, as
# libFuzzer's own guide builds them.
if [ -z "${QV_FUZZ_SECONDS:-}" ]; then
    QV_FUZZ_SECONDS=20
    [ "$(nproc)" -lt 4 ] && QV_FUZZ_SECONDS=10
fi
cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DQV_FUZZ=ON "${lld[@]}" \
    -DQV_FUZZ_SECONDS="${QV_FUZZ_SECONDS}"
cmake --build build/fuzz --target qv_fuzzers -j"$(nproc)"
ctest --test-dir build/fuzz --output-on-failure --timeout 600 -j"$(nproc)"
