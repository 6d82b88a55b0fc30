# The sanitizer build's configuration, shared by tools/test.sh and tools/screenshots.sh
# (sourced; run from the source folder). One clang build makes the test programs and the
# fuzzers from the same libraries, each instrumented with the address and undefined-
# behaviour sanitizers and with libFuzzer's coverage (the test programs' own sources
# without the coverage): a second build of them for the fuzzers alone would cost as much
# again. At -O1, as libFuzzer's own guide builds, since the tests' cases of millions of
# needle points run their generation and copies optimised; asserts stay on (no NDEBUG).
# The test programs' own sources are compiled at -O0 but where their own code does the
# heavy work (QV_TESTS_UNOPTIMISED, qv_add_tests' OPTIMISED): most of the build's time
# went to optimising their inline Qt and GoogleTest code.
# Line tables (-gline-tables-only) are all the sanitizers' reports need; full debug
# information would be most of the build's output and a good part of its time. lld links
# the large instrumented programs in about half the time of the default linker. Each test
# program runs as four processes (GoogleTest shards) rather than one per case: starting an
# instrumented program costs more than most cases. To run one case:
#   build/test/tests_<folder> --gtest_filter=Suite.Case
# The fuzzers run 20 seconds each, 10 on a machine of fewer than four cores so the whole
# run stays short there.
if [ -z "${QV_FUZZ_SECONDS:-}" ]; then
    QV_FUZZ_SECONDS=20
    [ "$(nproc)" -lt 4 ] && QV_FUZZ_SECONDS=10
fi
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_CXX_FLAGS_DEBUG="-O1 -gline-tables-only" \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DQV_SANITIZE=ON -DQV_FUZZ=ON -DQV_WERROR=ON -DQV_BENCH=OFF -DQV_TEST_SHARDS=4 \
    -DQV_TESTS_UNOPTIMISED=ON \
    -DQV_FUZZ_SECONDS="${QV_FUZZ_SECONDS}" \
    -DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld -DCMAKE_SHARED_LINKER_FLAGS=-fuse-ld=lld
