#include "document/formats/Dst.h"
#include "document/formats/ImportedStitches.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <vector>

// Reading a DST stitch file of 100,000 records into needle points, from bytes and from a
// file. QV_BENCH_DST names a file to read instead of the generated one (the comparison
// script hands the same file to another reader).

namespace {

// 100,000 records: rows of stitches of 3 mm with a jump run of three and a colour change
// every 1000 stitches, and the end record.
std::vector<std::uint8_t> GeneratedFile()
{
    std::vector<std::uint8_t> file(kDstHeaderBytes, 0x20);
    file[0] = 0x4C;
    file[1] = 0x41;
    file[2] = 0x3A;
    for (int i = 0; i < 100000 - 1; ++i) {
        if (i % 1000 == 996) {
            const std::uint8_t jump[] = {0x01, 0x00, 0x83}; // x +1
            file.insert(file.end(), std::begin(jump), std::end(jump));
        } else if (i % 1000 == 999) {
            const std::uint8_t change[] = {0x00, 0x00, 0xC3};
            file.insert(file.end(), std::begin(change), std::end(change));
        } else {
            // 30 file units right (+27 +3) on even rows, left on odd ones; 1 down each 100.
            const bool left = (i / 100) % 2 == 1;
            std::uint8_t b0 = 0;
            const std::uint8_t b1 = left ? 0x0A : 0x05;
            if (i % 100 == 0)
                b0 |= 0x40; // file y -1
            const std::uint8_t stitch[] = {b0, b1, 0x03};
            file.insert(file.end(), std::begin(stitch), std::end(stitch));
        }
    }
    const std::uint8_t end[] = {0x00, 0x00, 0xF3};
    file.insert(file.end(), std::begin(end), std::end(end));
    return file;
}

void BM_DstReadBytes(benchmark::State& state)
{
    const std::vector<std::uint8_t> bytes = GeneratedFile();
    for (auto _ : state) {
        CDst dst;
        benchmark::DoNotOptimize(dst.ReadData(bytes, EStitchFileKind::Dst, 3, 0.0125));
        benchmark::DoNotOptimize(dst.GetNeedlePoints().data());
    }
    state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_DstReadBytes)->Unit(benchmark::kMillisecond);

void BM_DstReadFile(benchmark::State& state)
{
    QTemporaryDir dir;
    QString path = qEnvironmentVariable("QV_BENCH_DST");
    if (path.isEmpty()) {
        path = dir.filePath("bench.dst");
        const std::vector<std::uint8_t> bytes = GeneratedFile();
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)) {
            state.SkipWithError("cannot write the stitch file");
            return;
        }
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    }
    for (auto _ : state) {
        CDst dst;
        if (dst.ReadFile(path, 3, 0.0125) != 0) {
            state.SkipWithError("the stitch file was not read");
            return;
        }
        benchmark::DoNotOptimize(dst.GetNeedlePoints().data());
    }
}
BENCHMARK(BM_DstReadFile)->Unit(benchmark::kMillisecond);

// Opening the file as a design: both reads at their scales, centring, and the stitch-only
// outlines of its colour runs.
void BM_DstOpenDesign(benchmark::State& state)
{
    QTemporaryDir dir;
    QString path = qEnvironmentVariable("QV_BENCH_DST");
    if (path.isEmpty()) {
        path = dir.filePath("bench.dst");
        const std::vector<std::uint8_t> bytes = GeneratedFile();
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)) {
            state.SkipWithError("cannot write the stitch file");
            return;
        }
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    }
    for (auto _ : state) {
        double scale = 0.0;
        CNeedlePointArray points;
        if (OpenDstDesign(path, 0.025, &scale, &points) != 0) {
            state.SkipWithError("the stitch file was not opened");
            return;
        }
        const std::vector<COutline> outlines = MakeStitchOnlyOutlines(std::move(points));
        benchmark::DoNotOptimize(outlines.data());
    }
}
BENCHMARK(BM_DstOpenDesign)->Unit(benchmark::kMillisecond);

} // namespace
