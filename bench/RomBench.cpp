/*
 * Times the S-record formatter and the file writer on pseudo-random bytes made before the timed
 * loop, so the reported bytes per second cover the output work and not the making of the image.
 */
#include "machineio/formats/SRecord.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <cstdint>
#include <random>
#include <vector>

// Writing ROM images as S-records: the text formatting alone and the whole file,
// for images of 64 KB up to 1 MiB.

namespace {

std::vector<std::uint8_t> Image(std::int64_t size)
{
    // The fixed seed gives the same bytes for a given size on every run, which keeps timings
    // comparable.
    std::mt19937 random(12);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    for (auto& b : bytes)
        b = static_cast<std::uint8_t>(random());
    return bytes;
}

void BM_FormatSRecords(benchmark::State& state)
{
    const auto image = Image(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(FormatSRecords(image));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
// Steps by four: 65,536, 262,144 and 1,048,576 bytes.
BENCHMARK(BM_FormatSRecords)->RangeMultiplier(4)->Range(64 << 10, 1 << 20);

void BM_WriteSRecordFile(benchmark::State& state)
{
    const auto image = Image(state.range(0));
    QTemporaryDir dir;
    const QString path = dir.filePath("bench.mot");
    // Passes after the first write over the file the first one left.
    for (auto _ : state) {
        if (!WriteSRecordFile(path, image))
            state.SkipWithError("cannot write the S-record file");
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_WriteSRecordFile)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

} // namespace
