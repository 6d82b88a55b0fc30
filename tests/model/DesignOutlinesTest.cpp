#include "model/DesignOutlines.h"
#include "support/AllocationFault.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <random>
#include <string>
#include <vector>

// The live list of a design's outlines over its versions: a version shares every stored
// outline and chunk its edit did not change, a put-back returns to the sealed version
// without allocating where the arrays kept their room, and a restore goes to another
// version reusing the outlines both hold. Each case compares with whole copies of the
// outlines kept by the test (its reference), worked apart from the list.

namespace {

// A stitch-only outline of `points` needle points from (x, 0), 10 units apart, the first a
// feed, its record marked by `tag` (its colour).
COutline Stitches(int x, std::size_t points, WORD tag)
{
    COutline outline;
    outline.m_DataType = COutline::kDataStitchOnly;
    outline.m_Color = tag;
    outline.m_NeedlePoints.resize(points);
    for (std::size_t i = 0; i < points; ++i) {
        CNeedlePoint& p = outline.m_NeedlePoints[i];
        p.x = x + static_cast<int>(i) * 10;
        p.y = static_cast<int>(tag);
        p.m_Color = tag;
        p.m_StitchOrFeed = i == 0 ? kNeedleFeed : kNeedleStitch;
    }
    outline.UpdateGeometry();
    return outline;
}

// The outlines the list shows, as whole copies.
std::vector<COutline> Copies(const CDesignOutlines& outlines)
{
    std::vector<COutline> copies;
    for (const COutline* outline : outlines)
        copies.push_back(*outline);
    return copies;
}

// What a version stores: its outlines made whole again.
std::vector<COutline> Made(const COutlineList& list)
{
    std::vector<COutline> made;
    for (std::size_t i = 0; i < list.size(); ++i)
        made.push_back(list[i]->Make());
    return made;
}

bool SameOutline(const COutline& a, const COutline& b)
{
    return a.m_DataType == b.m_DataType && a.m_Kind == b.m_Kind && a.m_Color == b.m_Color &&
           a.m_Connection == b.m_Connection && a.m_StartIndex == b.m_StartIndex &&
           a.m_EndIndex == b.m_EndIndex && a.m_NeedlePoints == b.m_NeedlePoints &&
           a.m_PunchPoints.size() == b.m_PunchPoints.size() && a.m_NeedleRect == b.m_NeedleRect &&
           a.m_StitchesEdited == b.m_StitchesEdited;
}

::testing::AssertionResult Same(const std::vector<COutline>& expected, const std::vector<COutline>& actual)
{
    if (expected.size() != actual.size())
        return ::testing::AssertionFailure() << expected.size() << " outlines expected, " << actual.size();
    for (std::size_t i = 0; i < expected.size(); ++i)
        if (!SameOutline(expected[i], actual[i]))
            return ::testing::AssertionFailure() << "outline " << i << " differs";
    return ::testing::AssertionSuccess();
}

// A design of `count` outlines of 20 points each, sealed.
CDesignOutlines Design(std::size_t count)
{
    CDesignOutlines outlines;
    for (std::size_t i = 0; i < count; ++i)
        outlines.Append(Stitches(static_cast<int>(i) * 300, 20, static_cast<WORD>(i % 16)));
    outlines.SealNow();
    return outlines;
}

} // namespace

TEST(DesignOutlines, AVersionSharesWhatItsEditDidNotChange)
{
    CDesignOutlines outlines = Design(200);
    const COutlineList first = outlines.Sealed();
    outlines.Edit(130).m_NeedlePoints[3].x += 1;
    CDesignOutlines::SSealing sealing = outlines.PrepareSeal();
    // One outline stored anew; of the chunk table, one chunk of 64 made again.
    for (std::size_t i = 0; i < 200; ++i)
        EXPECT_EQ(sealing.list[i] == first[i], i != 130) << i;
    EXPECT_LT(sealing.madeBytes, first[130]->Bytes() + 2 * 64 * sizeof(CStoredOutlinePtr) + 512);
    EXPECT_EQ(sealing.droppedBytes, first[130]->Bytes());
    outlines.Seal(sealing);
    EXPECT_FALSE(outlines.Changed());
    EXPECT_TRUE(Same(Copies(outlines), Made(outlines.Sealed())));
    // The first version still holds the outline as it was.
    EXPECT_EQ(first[130]->Make().m_NeedlePoints[3].x, outlines[130]->m_NeedlePoints[3].x - 1);
}

TEST(DesignOutlines, APutBackReturnsToTheSealedVersionWhateverTheEditDid)
{
    struct SCase
    {
        const char* what;
        void (*edit)(CDesignOutlines&);
    };
    const SCase cases[] = {
        {"a point moved", [](CDesignOutlines& o) { o.Edit(2).m_NeedlePoints[0].x = 77; }},
        {"points taken away", [](CDesignOutlines& o) { o.Edit(1).m_NeedlePoints.resize(3); }},
        {"an outline put in",
         [](CDesignOutlines& o) { o.Insert(1, std::make_unique<COutline>(Stitches(9, 4, 9))); }},
        {"outlines taken out",
         [](CDesignOutlines& o) {
             const std::size_t gone[] = {0, 3, 4};
             o.Erase(gone);
         }},
        {"an outline replaced",
         [](CDesignOutlines& o) { o.Replace(2, std::make_unique<COutline>(Stitches(1, 2, 11))); }},
        {"reordered, one dropped",
         [](CDesignOutlines& o) {
             const std::size_t order[] = {4, 2, 0, 1};
             o.Reorder(order);
         }},
        {"cleared and refilled",
         [](CDesignOutlines& o) {
             o.clear();
             o.Append(Stitches(5, 5, 5));
         }},
        {"all of it",
         [](CDesignOutlines& o) {
             o.Edit(0).m_Color = 12;
             o.Erase(1);
             o.Insert(0, std::make_unique<COutline>(Stitches(8, 8, 8)));
             o.Edit(3).m_NeedlePoints.clear();
             o.Replace(1, std::make_unique<COutline>(Stitches(2, 2, 2)));
         }},
    };
    for (const SCase& c : cases) {
        CDesignOutlines outlines = Design(5);
        const std::vector<COutline> before = Copies(outlines);
        c.edit(outlines);
        EXPECT_TRUE(outlines.Changed()) << c.what;
        outlines.PutBack();
        EXPECT_FALSE(outlines.Changed()) << c.what;
        EXPECT_TRUE(Same(before, Copies(outlines))) << c.what;
        // And the version stands as it was: a new seal shares every stored outline.
        const COutlineList sealed = outlines.Sealed();
        CDesignOutlines::SSealing again = outlines.PrepareSeal();
        for (std::size_t i = 0; i < sealed.size(); ++i)
            EXPECT_EQ(again.list[i], sealed[i]) << c.what << " " << i;
    }
}

TEST(DesignOutlines, APutBackAllocatesNothingWhereTheArraysKeptTheirRoom)
{
    CDesignOutlines outlines = Design(300);
    const std::vector<COutline> before = Copies(outlines);
    // A whole-design move, a deletion, outlines put in and replaced: the outlines changed
    // in place kept their room, the others are held whole.
    for (std::size_t i = 0; i < outlines.size(); ++i)
        for (CNeedlePoint& p : outlines.Edit(i).m_NeedlePoints)
            p.x += 5;
    const std::size_t gone[] = {7, 8, 250};
    outlines.Erase(gone);
    outlines.Insert(3, std::make_unique<COutline>(Stitches(0, 10, 1)));
    outlines.Replace(10, std::make_unique<COutline>(Stitches(0, 10, 2)));
    const ScopedAllocationFault count;
    outlines.PutBack();
    EXPECT_EQ(count.Count(), 0);
    EXPECT_TRUE(Same(before, Copies(outlines)));
}

TEST(DesignOutlines, ASealTakenBackLeavesTheEditToPutBack)
{
    CDesignOutlines outlines = Design(70);
    const std::vector<COutline> before = Copies(outlines);
    outlines.Edit(69).m_Color = 3;
    outlines.Erase(0);
    const std::vector<COutline> edited = Copies(outlines);
    CDesignOutlines::SSealing sealing = outlines.PrepareSeal();
    outlines.Seal(sealing);
    EXPECT_FALSE(outlines.Changed());
    outlines.Unseal(sealing);
    EXPECT_TRUE(outlines.Changed());
    EXPECT_TRUE(Same(edited, Copies(outlines)));
    outlines.PutBack();
    EXPECT_TRUE(Same(before, Copies(outlines)));
}

TEST(DesignOutlines, ARestoreKeepsTheOutlinesBothVersionsHoldAndIsTakenBackWhole)
{
    CDesignOutlines outlines = Design(150);
    const COutlineList first = outlines.Sealed();
    const std::vector<COutline> firstCopies = Copies(outlines);
    outlines.Edit(10).m_NeedlePoints[0].y = 99;
    outlines.Erase(100);
    outlines.Insert(20, std::make_unique<COutline>(Stitches(3, 30, 7)));
    outlines.SealNow();
    const std::vector<COutline> secondCopies = Copies(outlines);
    const COutline* kept = outlines[0];
    const COutline* shifted = outlines[101]; // the outline at 100 before the edit was 101
    CDesignOutlines::SRestoring restoring = outlines.PrepareRestore(first);
    {
        // Going back writes into the outlines no longer needed: nothing is allocated.
        const ScopedAllocationFault count;
        outlines.Restore(restoring);
        EXPECT_EQ(count.Count(), 0);
    }
    EXPECT_TRUE(Same(firstCopies, Copies(outlines)));
    EXPECT_EQ(outlines[0], kept) << "an outline both versions hold is not made again";
    EXPECT_EQ(outlines[101], shifted);
    EXPECT_TRUE(outlines.Sealed().IsSameList(first));
    outlines.Unrestore(restoring);
    EXPECT_TRUE(Same(secondCopies, Copies(outlines)));
    outlines.Restore(restoring);
    EXPECT_TRUE(Same(firstCopies, Copies(outlines)));
}

TEST(DesignOutlines, ChainsOfEditsGoBackAndForthAsWholeCopiesDo)
{
    // Random edits, each sealed as a version; every version, gone to in any order, gives
    // back the whole copies taken when it was sealed.
    std::mt19937 random(20261217);
    CDesignOutlines outlines = Design(90);
    std::vector<COutlineList> versions{outlines.Sealed()};
    std::vector<std::vector<COutline>> copies{Copies(outlines)};
    for (int step = 0; step < 60; ++step) {
        const int edits = 1 + static_cast<int>(random() % 4);
        for (int e = 0; e < edits; ++e) {
            const std::size_t n = outlines.size();
            switch (random() % 6) {
            case 0:
            case 1:
                if (n > 0)
                    outlines.Edit(random() % n).m_NeedlePoints[0].x += static_cast<int>(random() % 50);
                break;
            case 2:
                outlines.Insert(random() % (n + 1), std::make_unique<COutline>(Stitches(
                                                        static_cast<int>(random() % 900), 1 + random() % 40,
                                                        static_cast<WORD>(random() % 16))));
                break;
            case 3:
                if (n > 1)
                    outlines.Erase(random() % n);
                break;
            case 4:
                if (n > 0)
                    outlines.Replace(random() % n, std::make_unique<COutline>(Stitches(1, 3, 4)));
                break;
            default:
                if (n > 0)
                    outlines.Edit(random() % n).m_NeedlePoints.resize(1 + random() % 30);
                break;
            }
        }
        if (random() % 5 == 0) {
            // An edit put back leaves the version it began from.
            outlines.PutBack();
            EXPECT_TRUE(Same(copies.back(), Copies(outlines))) << "put back at step " << step;
            continue;
        }
        outlines.SealNow();
        versions.push_back(outlines.Sealed());
        copies.push_back(Copies(outlines));
    }
    for (int k = 0; k < 40; ++k) {
        const std::size_t v = random() % versions.size();
        CDesignOutlines::SRestoring restoring = outlines.PrepareRestore(versions[v]);
        outlines.Restore(restoring);
        ASSERT_TRUE(Same(copies[v], Copies(outlines))) << "version " << v;
        ASSERT_TRUE(Same(copies[v], Made(versions[v]))) << "version " << v;
    }
}
