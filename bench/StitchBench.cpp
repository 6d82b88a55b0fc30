/*
 * Times GenerateNeedlePoints on polyline, curve, circle and ellipse outlines in two ways: from a
 * running or border property alone, and with a wanted number of points worked out from the
 * outline's length. Both drivers build the outline and property before the timed loop, then fill a
 * fresh array in each pass, so growing that array is part of the measured time. The registrations
 * near the end run during static initialisation, before main starts the library.
 */
#include "StitchOutlines.h"
#include "model/NeedlePoint.h"
#include "model/PunchPoint.h"
#include "model/SewingProperty.h"
#include "platform/FileAccess.h"
#include "stitch/GenerateNeedlePoints.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

// Stitch generation of representative outlines at 1, 4 and 16 times a base length.
// Every edit regenerates its outline, so generation must grow linearly with the
// outline's length: each benchmark reports its fitted complexity.

namespace {

using namespace stitchbench;

void Generate(benchmark::State& state, const char* kind, std::int16_t stitchType)
{
    const int scale = static_cast<int>(state.range(0));
    const Outline o = Make(kind, scale);
    const CSewingProperty property = Property(stitchType);
    std::size_t points = 0;
    for (auto _ : state) {
        CNeedlePointArray out;
        double used = 0.0;
        const short result = GenerateNeedlePoints(o.punches, 0, o.start, o.end, 1, property, false, 0, 0.0,
                                                  0.0, kMm, out, &used);
        if (result < 0)
            state.SkipWithError("generation failed");
        points = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["needles"] = static_cast<double>(points);
    // N is the scale factor and not the number of needle points, so the fitted coefficient reads
    // as time per base length.
    state.SetComplexityN(scale);
}

void GenerateByCount(benchmark::State& state, const char* kind)
{
    const int scale = static_cast<int>(state.range(0));
    const Outline o = Make(kind, scale);
    const CSewingProperty property = Property(CSewingProperty::kStitchTypeRunning);
    DWORD length = 0;
    CalcOutlineLength(o.punches, &length);
    // About one needle point every 2 mm, as the default pitch gives.
    const int wanted = static_cast<int>(length / 150);
    std::size_t points = 0;
    for (auto _ : state) {
        CNeedlePointArray out;
        double used = 0.0;
        const short result = GenerateNeedlePoints(o.punches, 0, o.start, o.end, 1, property, true, wanted,
                                                  0.0, 0.0, kMm, out, &used);
        if (result < 0)
            state.SkipWithError("generation failed");
        points = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["needles"] = static_cast<double>(points);
    // Reported beside needles so that the count asked for can be compared with the count made.
    state.counters["wanted"] = wanted;
    state.SetComplexityN(scale);
}

constexpr std::int16_t kRunning = CSewingProperty::kStitchTypeRunning;
constexpr std::int16_t kBorder = CSewingProperty::kStitchTypeBorder;

} // namespace

// Starts with -> because it continues the pointer that each registration yields. Naming oN fixes
// the fit to a straight line, so faster growth shows as a larger RMS error and not as another
// complexity class.
#define QV_LENGTHS ->Arg(1)->Arg(4)->Arg(16)->Complexity(benchmark::oN)->Unit(benchmark::kMicrosecond)

BENCHMARK_CAPTURE(Generate, RunningPolyline, "polyline", kRunning) QV_LENGTHS;
BENCHMARK_CAPTURE(Generate, RunningCurve, "curve", kRunning) QV_LENGTHS;
BENCHMARK_CAPTURE(Generate, RunningCircle, "circle", kRunning) QV_LENGTHS;
BENCHMARK_CAPTURE(Generate, RunningEllipse, "ellipse", kRunning) QV_LENGTHS;
BENCHMARK_CAPTURE(Generate, BorderPolyline, "polyline", kBorder) QV_LENGTHS;
BENCHMARK_CAPTURE(Generate, BorderCurve, "curve", kBorder) QV_LENGTHS;
BENCHMARK_CAPTURE(Generate, BorderCircle, "circle", kBorder) QV_LENGTHS;
BENCHMARK_CAPTURE(Generate, BorderEllipse, "ellipse", kBorder) QV_LENGTHS;
BENCHMARK_CAPTURE(GenerateByCount, ByCountPolyline, "polyline") QV_LENGTHS;
BENCHMARK_CAPTURE(GenerateByCount, ByCountCurve, "curve") QV_LENGTHS;
BENCHMARK_CAPTURE(GenerateByCount, ByCountCircle, "circle") QV_LENGTHS;
BENCHMARK_CAPTURE(GenerateByCount, ByCountEllipse, "ellipse") QV_LENGTHS;

// The benchmark library's own main, after the suite's process set-up.
int main(int argc, char** argv)
{
    platform::IgnoreFileSizeSignal();
    benchmark::Initialize(&argc, argv);
    // Initialize takes the flags it knows out of argv, so anything left over ends the program with
    // 1 before a benchmark runs.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
