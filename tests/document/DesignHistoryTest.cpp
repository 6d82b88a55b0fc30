// The history is a list of versions that share every outline an edit did not change.
// Whatever chain of edits made it, each version gives back the design its step left, as
// a history of whole copies would: the design files saved from both are the same bytes.
// The history keeps to its memory budget, dropping the oldest versions but never the one
// at the index nor the steps kept before it, and a small edit's step costs what it
// changed, not the design.
#include "document/QV518KDoc.h"
#include "model/StoredOutline.h"
#include "platform/FileAccess.h"
#include "support/PlatformSandbox.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <random>
#include <vector>

namespace {

// An open path of straight lines from (x, y) with its stitches, sewn on the spot.
COutline HistoryPath(int x, int y, int length, WORD colour)
{
    COutline outline;
    outline.m_DataType = COutline::kDataOutline;
    outline.m_Kind = COutline::kKindOpen;
    outline.m_Color = colour;
    outline.m_PunchPoints = {CPunchPoint(x, y, PP_START), CPunchPoint(x + length, y, PP_LINE),
                             CPunchPoint(x + length, y + length / 2, PP_LINE)};
    outline.m_StartIndex = 0;
    outline.m_EndIndex = 2;
    outline.UpdateGeometry();
    outline.GenerateStitches(12.7, 0.05, 0.025);
    return outline;
}

// A stitch-only outline of `points` needle points from (x, y), 20 units apart.
COutline HistoryStitches(int x, int y, std::size_t points, WORD colour)
{
    COutline outline;
    outline.m_DataType = COutline::kDataStitchOnly;
    outline.m_Color = colour;
    outline.m_NeedlePoints.resize(points);
    for (std::size_t i = 0; i < points; ++i) {
        CNeedlePoint& p = outline.m_NeedlePoints[i];
        p.x = x + static_cast<int>(i % 50) * 20;
        p.y = y + static_cast<int>(i / 50) * 20;
        p.m_Color = colour;
        p.m_StitchOrFeed = i == 0 ? kNeedleFeed : kNeedleStitch;
    }
    outline.UpdateGeometry();
    return outline;
}

// One step as a history of whole copies keeps it.
struct SWholeStep
{
    std::vector<COutline> outlines;
    std::vector<COutline> images;
    CDesignValues values;
};

SWholeStep WholeCopy(const CQV518KDoc& doc)
{
    SWholeStep step;
    for (const COutline* o : doc.m_Outlines)
        step.outlines.push_back(*o);
    for (const COutline* o : doc.m_ImageOutlines)
        step.images.push_back(*o);
    step.values = doc.Values();
    return step;
}

// A document given the values and outlines of a design made from whole copies.
void MakeFrom(const SWholeStep& step, CQV518KDoc& doc)
{
    CDesignValues values = step.values;
    doc.SwapValues(values);
    COutlineArray outlines;
    for (const COutline& o : step.outlines)
        outlines.push_back(std::make_unique<COutline>(o));
    doc.AddOutlines(std::move(outlines));
}

// The design file of a design made from whole copies.
QByteArray SavedFrom(const SWholeStep& step, const QString& path)
{
    CQV518KDoc doc;
    MakeFrom(step, doc);
    COutlineArray images;
    for (const COutline& o : step.images)
        images.push_back(std::make_unique<COutline>(o));
    doc.m_ImageOutlines.Append(std::move(images));
    EXPECT_EQ(doc.WriteEmbFile(path), 0);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

// The status bar's count of a design made from whole copies, none of them stored.
std::size_t CountOf(const SWholeStep& step)
{
    CQV518KDoc doc;
    MakeFrom(step, doc);
    return doc.CountStitchesAndFeeds();
}

QByteArray Saved(CQV518KDoc& doc, const QString& path)
{
    EXPECT_EQ(doc.WriteEmbFile(path), 0);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

struct DesignHistory : ::testing::Test
{
    PlatformSandbox sandbox;
    QTemporaryDir dir;
    QString File(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
};

} // namespace

TEST_F(DesignHistory, EveryVersionSavesAsTheWholeCopyOfItsStep)
{
    std::mt19937 random(171226);
    CQV518KDoc doc;
    for (int i = 0; i < 40; ++i)
        doc.AddOutline(i % 3 == 0 ? HistoryStitches(i * 700 - 14000, -6000, 30 + i, static_cast<WORD>(i % 16))
                                  : HistoryPath(i * 700 - 14000, 2000, 400, static_cast<WORD>(i % 16)),
                       false);
    doc.PushUndoStock();
    std::vector<SWholeStep> whole{WholeCopy(doc)};
    for (int step = 0; step < 120; ++step) {
        // Now and then an undo of a few steps first: the next edit drops what could be redone.
        if (random() % 7 == 0 && doc.m_UndoIndex > 2) {
            const int back = 1 + static_cast<int>(random() % 2);
            doc.m_UndoIndex -= back;
            doc.RestoreUndoStock(doc.m_UndoIndex);
            whole.resize(static_cast<std::size_t>(doc.m_UndoIndex));
        }
        const int edits = 1 + static_cast<int>(random() % 3);
        for (int e = 0; e < edits; ++e) {
            const std::size_t n = doc.m_Outlines.size();
            switch (random() % 7) {
            case 0:
            case 1:
                if (n > 0)
                    doc.m_Outlines.Edit(random() % n).MoveBy(static_cast<int>(random() % 9) - 4, 3);
                break;
            case 2:
                doc.m_Outlines.Insert(random() % (n + 1),
                                      std::make_unique<COutline>(HistoryStitches(
                                          static_cast<int>(random() % 4000), 100, 1 + random() % 90, 3)));
                break;
            case 3:
                if (n > 1)
                    doc.m_Outlines.Erase(random() % n);
                break;
            case 4:
                doc.m_StartPoint = CPoint(static_cast<int>(random() % 3000), 1000);
                doc.m_MaxPitch = 3.0 + static_cast<double>(random() % 90) / 10.0;
                break;
            case 5:
                if (doc.m_ImageOutlines.empty())
                    doc.m_ImageOutlines.Append(HistoryPath(-3000, -3000, 900, 0));
                else
                    doc.m_ImageOutlines.Edit(0).MoveBy(5, 5);
                break;
            default:
                if (n > 0) {
                    COutline& o = doc.m_Outlines.Edit(random() % n);
                    if (!o.m_NeedlePoints.empty())
                        o.m_NeedlePoints.back().m_CodeFlags ^= kCodeTrim;
                }
                break;
            }
        }
        doc.PushUndoStock();
        whole.push_back(WholeCopy(doc));
        ASSERT_EQ(static_cast<std::size_t>(doc.HistorySize()), whole.size());
        // The status bar's count, taken from the versions' own counts of the outlines as
        // they stand, is the count of the whole copies walked point by point.
        ASSERT_EQ(doc.CountStitchesAndFeeds(), CountOf(whole.back())) << "step " << step;
    }
    // Undo to the first step, Redo to the last, and a walk to steps anywhere between.
    std::vector<int> walk{1, static_cast<int>(whole.size())};
    for (int k = 0; k < 12; ++k)
        walk.push_back(1 + static_cast<int>(random() % whole.size()));
    for (const int n : walk) {
        doc.RestoreUndoStock(n);
        doc.m_UndoIndex = n;
        ASSERT_EQ(Saved(doc, File("design.emb")),
                  SavedFrom(whole[static_cast<std::size_t>(n) - 1], File("whole.emb")))
            << "step " << n;
    }
}

TEST_F(DesignHistory, TheBudgetDropsTheOldestVersionsButKeepsTheStepsBeforeTheIndex)
{
    CQV518KDoc doc;
    for (int i = 0; i < 30; ++i)
        doc.AddOutline(HistoryStitches(i * 900 - 14000, 0, 400, 1), false);
    doc.PushUndoStock();
    const std::size_t design = doc.HistoryBytes();
    // Room for about three versions of a design whose every outline each step moves.
    doc.SetHistoryBudget(design * 3);
    std::vector<SWholeStep> whole{WholeCopy(doc)};
    for (int step = 0; step < 25; ++step) {
        for (std::size_t i = 0; i < doc.m_Outlines.size(); ++i)
            doc.m_Outlines.Edit(i).MoveBy(7, 0);
        doc.PushUndoStock();
        whole.push_back(WholeCopy(doc));
        // Never fewer than the steps kept before the index, and past them the budget.
        EXPECT_GE(doc.m_UndoIndex, std::min(step + 2, 1 + CQV518KDoc::kStepsKept));
        EXPECT_EQ(doc.m_UndoIndex, doc.HistorySize());
        EXPECT_TRUE(doc.HistorySize() <= 1 + CQV518KDoc::kStepsKept ||
                    doc.HistoryBytes() <= doc.HistoryBudget())
            << doc.HistoryBytes() << " held";
    }
    EXPECT_EQ(doc.HistorySize(), 1 + CQV518KDoc::kStepsKept) << "each step is a whole design's worth";
    // The kept steps still undo to what they were.
    const std::size_t first = whole.size() - static_cast<std::size_t>(doc.HistorySize());
    for (int n = doc.HistorySize(); n >= 1; --n) {
        doc.RestoreUndoStock(n);
        doc.m_UndoIndex = n;
        ASSERT_EQ(Saved(doc, File("design.emb")),
                  SavedFrom(whole[first + static_cast<std::size_t>(n) - 1], File("whole.emb")))
            << "step " << n;
    }
    // With room enough nothing goes.
    doc.RestoreUndoStock(doc.HistorySize());
    doc.m_UndoIndex = doc.HistorySize();
    doc.SetHistoryBudget(design * 1000);
    const int before = doc.HistorySize();
    for (int step = 0; step < 10; ++step) {
        doc.m_Outlines.Edit(0).MoveBy(1, 0);
        doc.PushUndoStock();
    }
    EXPECT_EQ(doc.HistorySize(), before + 10);
}

TEST_F(DesignHistory, ASmallEditsStepCostsWhatItChanged)
{
    CQV518KDoc doc;
    // 2,000 outlines of 100 needle points: a design of 200,000 points.
    COutlineArray outlines;
    for (int i = 0; i < 2000; ++i)
        outlines.push_back(std::make_unique<COutline>(
            HistoryStitches((i % 40) * 800 - 16000, (i / 40) * 600 - 15000, 100, static_cast<WORD>(i % 16))));
    doc.AddOutlines(std::move(outlines));
    doc.PushUndoStock();
    const std::size_t design = doc.HistoryBytes();
    EXPECT_GT(design, std::size_t{200'000} * 20) << "the first version holds the design, packed";
    for (int step = 0; step < 1000; ++step) {
        doc.m_Outlines.Edit(777).MoveBy(step % 2 == 0 ? 1 : -1, 0);
        doc.PushUndoStock();
    }
    // A step holds the outline it changed (about 2 KB packed), the chunk of 64 slots it
    // stands in and the chunk table: a few kilobytes, however large the design.
    const std::size_t perStep = (doc.HistoryBytes() - design) / 1000;
    EXPECT_LT(perStep, std::size_t{8} << 10) << perStep << " bytes a step";
    EXPECT_EQ(doc.HistorySize(), 1001);
}
