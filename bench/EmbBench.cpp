#include "document/QV518KDoc.h"
#include "document/formats/EmbFile.h"
#include "platform/MessageBox.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

// Writing and reading a design of 100,000 stitches as a design file: the whole save
// (needle-point list, thumbnail, sections, atomic write) and the whole open (read,
// parse, outlines built into the document). Each should take well under 50 ms.

namespace {

constexpr int kStitches = 100000;

// Ten outlines of 10,000 needle points in zigzag rows, a feed and a trim every 500
// points and a speed code every 1000, so the writer closes groups as real designs do.
void FillDesign(CQV518KDoc& doc)
{
    for (int k = 0; k < 10; ++k) {
        COutline o;
        o.m_DataType = COutline::kDataStitchOnly;
        o.m_Color = static_cast<WORD>(k % 16);
        for (int i = 0; i < kStitches / 10; ++i) {
            CNeedlePoint p;
            p.x = -30000 + (i % 200) * 300;
            p.y = -30000 + k * 6000 + (i / 200) * 100 + (i % 2) * 40;
            p.m_Color = o.m_Color;
            p.m_StitchOrFeed = (i % 500 == 0) ? kNeedleFeed : kNeedleStitch;
            if (i % 500 == 499)
                p.m_CodeFlags = kCodeTrim;
            if (i % 1000 == 250)
                p.m_Speed = 1u << 2;
            o.m_NeedlePoints.push_back(p);
        }
        o.UpdateGeometry();
        doc.AddOutline(o, false);
    }
}

void BM_EmbWrite100kStitches(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("bench.emb");
    CQV518KDoc doc;
    FillDesign(doc);
    for (auto _ : state) {
        if (doc.WriteEmbFile(path) != 0)
            state.SkipWithError("write failed");
    }
}
BENCHMARK(BM_EmbWrite100kStitches)->Unit(benchmark::kMillisecond);

// The file's bytes alone (sections, head blocks and thumbnail), without the document's
// needle-point list that the counts block takes its needle count from.
void BM_EmbBuildFile100kStitches(benchmark::State& state)
{
    CQV518KDoc doc;
    FillDesign(doc);
    EmbWriteInput input;
    for (const auto& o : doc.m_Outlines)
        input.outlines.push_back(o);
    input.head.palette.assign(doc.m_Palette.begin(), doc.m_Palette.end());
    CRect rect;
    doc.GetOutlinesRect(rect);
    input.outlinesRect = rect;
    for (auto _ : state) {
        input.thumbnail = BuildEmbThumbnail(input.outlines, input.head.palette, rect);
        benchmark::DoNotOptimize(BuildEmbFile(input).data());
    }
}
BENCHMARK(BM_EmbBuildFile100kStitches)->Unit(benchmark::kMillisecond);

void BM_EmbRead100kStitches(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("bench.emb");
    {
        CQV518KDoc doc;
        FillDesign(doc);
        doc.WriteEmbFile(path);
    }
    CMessageBoxRecorder recorder;
    for (auto _ : state) {
        CQV518KDoc doc;
        if (doc.ReadEmbFile(path) != 0 || doc.m_Outlines.size() < 10)
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(doc.m_Outlines.front());
    }
}
BENCHMARK(BM_EmbRead100kStitches)->Unit(benchmark::kMillisecond);

} // namespace
