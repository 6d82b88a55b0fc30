#include "view/DataSelecter.h"
#include "document/QV518KDoc.h"
#include "model/NeedlePointList.h"
#include "model/Outline.h"
#include "platform/DC.h"
#include "support/PixelTesting.h"
#include "support/PlatformSandbox.h"
#include "view/MyTracker.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {
struct Listed
{
    WORD outline;
    std::vector<UINT> indices; // empty with noList: a whole outline
    bool noList = false;
};

CSelectObject Entry(const Listed& l)
{
    CSelectObject e(l.noList ? CSelectObject::kOutline : CSelectObject::kPunchPoints, l.outline);
    if (!l.noList)
        e.m_pIndices = l.indices;
    return e;
}

// A view stand-in: a document, a 200 x 200 client image where view (16384, 16384), the
// model origin, is device (100, 100), and counters of what the selection asked for.
class SelectionHost : public CSelectionHost
{
public:
    SelectionHost() : m_image(MakeImage(200, 200)) {}

    CQV518KDoc* GetDocument() const override { return const_cast<CQV518KDoc*>(&m_doc); }
    int GetToolMode() const override { return m_mode; }
    CShowFlags GetShowFlags() const override { return m_show; }
    CMyTracker& GetTracker() override { return m_tracker; }
    void DrawOnClient(const std::function<void(CDC&)>& draw) override
    {
        CDC dc(m_image);
        dc.SetWindowOrg(16384 - 100, 16384 - 100);
        draw(dc);
        ++m_draws;
    }
    void UpdateFrameAndToolWindows() override { ++m_frameUpdates; }
    void UpdateSelectionCommands() override { ++m_commandUpdates; }
    void ClearSearchResults() override { ++m_searchClears; }

    PlatformSandbox m_sandbox;
    CQV518KDoc m_doc;
    int m_mode = 1;
    CShowFlags m_show;
    CMyTracker m_tracker;
    QImage m_image;
    int m_draws = 0;
    int m_frameUpdates = 0;
    int m_commandUpdates = 0;
    int m_searchClears = 0;
};

// An outline (data type 1) with the given punch points (model units) and attributes.
COutline PunchOutline(std::initializer_list<std::tuple<int, int, int>> points)
{
    COutline o;
    o.m_DataType = COutline::kDataOutline;
    o.m_Kind = COutline::kKindOpen;
    for (const auto& [x, y, a] : points)
        o.m_PunchPoints.emplace_back(x, y, a);
    return o;
}

// Stitch data through model points; each flag says whether the move into the point is
// a feed.
COutline StitchOutline(std::initializer_list<std::pair<std::pair<int, int>, bool>> points)
{
    COutline o;
    o.m_DataType = COutline::kDataStitchOnly;
    for (const auto& [p, feed] : points) {
        CNeedlePoint np;
        np.x = p.first;
        np.y = p.second;
        np.m_StitchOrFeed = feed ? kNeedleFeed : kNeedleStitch;
        o.m_NeedlePoints.push_back(np);
    }
    return o;
}

std::vector<UINT> IndicesOf(const CSelectObject& e)
{
    return e.m_pIndices ? *e.m_pIndices : std::vector<UINT>{};
}
} // namespace

// Sort And Merge: worked by hand from the four passes (outline order by swapping the
// first smaller later entry in, point lists of one outline merged, repeats dropped
// keeping the first, each list ascending).
TEST(DataSelecter, SortAndMergeTable)
{
    struct Case
    {
        const char* name;
        std::vector<Listed> in;
        std::vector<Listed> out;
    };
    const std::vector<Case> cases = {
        {"merge of one outline's lists", {{5, {7, 3}}, {2, {1}}, {5, {3, 9}}}, {{2, {1}}, {5, {3, 7, 9}}}},
        {"whole outlines stay twice",
         {{4, {}, true}, {1, {}, true}, {4, {}, true}},
         {{1, {}, true}, {4, {}, true}, {4, {}, true}}},
        {"repeats in one list", {{3, {8, 2, 8, 2, 5}}}, {{3, {2, 5, 8}}}},
        {"reverse order", {{9, {1}}, {7, {2}}, {3, {3}}, {0, {4}}}, {{0, {4}}, {3, {3}}, {7, {2}}, {9, {1}}}},
        {"three lists of one outline with others between",
         {{6, {10}}, {1, {0}}, {6, {4, 10}}, {2, {7}}, {6, {1}}},
         {{1, {0}}, {2, {7}}, {6, {1, 4, 10}}}},
        {"unsigned outline order",
         {{65535, {1}}, {0, {2}}, {32768, {3}}},
         {{0, {2}}, {32768, {3}}, {65535, {1}}}},
        {"empty list kept", {{2, {}}, {1, {5}}}, {{1, {5}}, {2, {}}}},
    };
    for (const Case& c : cases) {
        CDataSelecter selecter;
        for (const Listed& l : c.in)
            selecter.m_aSelection.push_back(Entry(l));
        selecter.SortAndMerge();
        ASSERT_EQ(selecter.m_aSelection.size(), c.out.size()) << c.name;
        for (size_t i = 0; i < c.out.size(); ++i) {
            EXPECT_EQ(selecter.m_aSelection[i].m_nOutline, c.out[i].outline) << c.name << " entry " << i;
            EXPECT_EQ(static_cast<bool>(selecter.m_aSelection[i].m_pIndices), !c.out[i].noList) << c.name;
            EXPECT_EQ(IndicesOf(selecter.m_aSelection[i]), c.out[i].indices) << c.name << " entry " << i;
        }
    }
}

namespace {

// Sort And Merge as its four passes are written down, one step at a time: a later
// entry of a smaller outline swapped in and the same place scanned again from its next;
// each point list merged into the first entry of its outline with a list, the later
// entry taken out; each list's repeats dropped keeping the first; each list ascending.
CSelectArray ReferenceSortAndMerge(CSelectArray entries)
{
    for (std::size_t i = 0; i < entries.size(); ++i)
        for (std::size_t j = i + 1; j < entries.size(); ++j)
            if (entries[j].m_nOutline < entries[i].m_nOutline) {
                std::swap(entries[i], entries[j]);
                j = i;
            }
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (!entries[i].m_pIndices)
            continue;
        for (std::size_t j = i + 1; j < entries.size();) {
            if (entries[j].m_nOutline == entries[i].m_nOutline && entries[j].m_pIndices) {
                entries[i].m_pIndices->insert(entries[i].m_pIndices->end(), entries[j].m_pIndices->begin(),
                                              entries[j].m_pIndices->end());
                entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(j));
            } else {
                ++j;
            }
        }
    }
    for (CSelectObject& entry : entries) {
        if (!entry.m_pIndices)
            continue;
        CUIntArray unique;
        for (UINT index : *entry.m_pIndices)
            if (std::find(unique.begin(), unique.end(), index) == unique.end())
                unique.push_back(index);
        std::sort(unique.begin(), unique.end());
        entry.m_pIndices = unique;
    }
    return entries;
}

CSelectObject Kinded(BYTE kind, WORD outline, std::optional<CUIntArray> indices = std::nullopt)
{
    CSelectObject entry(kind, outline);
    entry.m_pIndices = std::move(indices);
    return entry;
}

// The entries alike in kind, outline and list, the list's presence included.
void ExpectSameEntries(const CSelectArray& got, const CSelectArray& expected, const std::string& name)
{
    ASSERT_EQ(got.size(), expected.size()) << name;
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].m_nKind, expected[i].m_nKind) << name << " entry " << i;
        EXPECT_EQ(got[i].m_nOutline, expected[i].m_nOutline) << name << " entry " << i;
        EXPECT_EQ(got[i].m_pIndices, expected[i].m_pIndices) << name << " entry " << i;
    }
}

} // namespace

// Entries of one outline come out in the order the swaps leave them, not in the order
// they were added: which of them takes the others' points, and so the kind of the merged
// entry, follows from it. Worked by hand: the whole outline 0 swaps places with the
// punch points of outline 1 at the front, which land behind the needle points of
// outline 1; these take the punch points in.
TEST(DataSelecter, SortAndMergeKeepsTheSwapsOrderOfOneOutlinesEntries)
{
    CDataSelecter selecter;
    selecter.m_aSelection = {Kinded(CSelectObject::kPunchPoints, 1, CUIntArray{1}),
                             Kinded(CSelectObject::kNeedlePoints, 1, CUIntArray{2}),
                             Kinded(CSelectObject::kOutline, 0)};
    selecter.SortAndMerge();
    ExpectSameEntries(
        selecter.m_aSelection,
        {Kinded(CSelectObject::kOutline, 0), Kinded(CSelectObject::kNeedlePoints, 1, CUIntArray{1, 2})},
        "punch, needle, whole");
}

// Sort And Merge gives what its passes, made one step at a time, give: a table of
// selections, then many made up by a fixed sequence of numbers, with few outlines
// so that entries of one outline meet, of every kind.
TEST(DataSelecter, SortAndMergeAgreesWithItsPassesStepByStep)
{
    using O = CSelectObject;
    const auto points = [](BYTE kind, WORD outline, CUIntArray indices) {
        return Kinded(kind, outline, std::move(indices));
    };
    const std::vector<std::pair<std::string, CSelectArray>> table = {
        {"nothing", {}},
        {"in order", {Kinded(O::kOutline, 0), Kinded(O::kOutline, 3), points(O::kPunchPoints, 7, {2, 1})}},
        {"whole outlines twice",
         {Kinded(O::kOutline, 4), Kinded(O::kOutline, 1), Kinded(O::kOutline, 4), Kinded(O::kOutline, 1),
          Kinded(O::kOutline, 0)}},
        {"point lists of one outline, others between",
         {points(O::kPunchPoints, 6, {10}), points(O::kPunchPoints, 1, {0}),
          points(O::kPunchPoints, 6, {4, 10}), points(O::kPunchPoints, 2, {7}),
          points(O::kPunchPoints, 6, {1, 1})}},
        {"every kind of one outline",
         {points(O::kNeedlePoints, 3, {5}), Kinded(O::kOutline, 3), points(O::kPunchPoints, 3, {2}),
          Kinded(O::kOutline, 2), points(O::kNeedlePoints, 3, {5, 0}), Kinded(O::kOutline, 3)}},
        {"the picture and the sewing area among outline 0",
         {Kinded(O::kOutline, 2), Kinded(O::kImage, 0), points(O::kPunchPoints, 0, {4}),
          Kinded(O::kSewingArea, 0), Kinded(O::kOutline, 0), points(O::kNeedlePoints, 0, {3}),
          Kinded(O::kOutline, 1)}},
        {"descending pairs",
         {points(O::kPunchPoints, 3, {1}), points(O::kNeedlePoints, 3, {2}), Kinded(O::kOutline, 2),
          points(O::kPunchPoints, 2, {3}), points(O::kNeedlePoints, 1, {4}), Kinded(O::kOutline, 1),
          points(O::kPunchPoints, 0, {5}), points(O::kNeedlePoints, 0, {6})}},
        {"empty lists and a list on a whole outline",
         {points(O::kPunchPoints, 2, {}), points(O::kNeedlePoints, 1, {5}), points(O::kOutline, 2, {1}),
          points(O::kPunchPoints, 2, {}), Kinded(O::kOutline, 1)}},
        {"the highest outlines",
         {Kinded(O::kOutline, 65535), points(O::kPunchPoints, 0, {2}), points(O::kPunchPoints, 65535, {9}),
          Kinded(O::kOutline, 32768)}},
    };
    for (const auto& [name, entries] : table) {
        CDataSelecter selecter;
        selecter.m_aSelection = entries;
        selecter.SortAndMerge();
        ExpectSameEntries(selecter.m_aSelection, ReferenceSortAndMerge(entries), name);
    }
    // std::mt19937's sequence is the same in every library.
    std::mt19937 numbers(20240611u);
    const auto below = [&](unsigned n) { return static_cast<unsigned>(numbers() % n); };
    constexpr BYTE kinds[] = {O::kOutline, O::kPunchPoints, O::kNeedlePoints, O::kImage, O::kSewingArea};
    for (int round = 0; round < 3000; ++round) {
        const unsigned outlines = 1 + below(round % 3 == 0 ? 3 : 12);
        CSelectArray entries(below(40));
        for (CSelectObject& entry : entries) {
            entry.m_nKind = kinds[below(5)];
            entry.m_nOutline = entry.m_nKind >= O::kImage ? 0 : static_cast<WORD>(below(outlines));
            if (entry.m_nKind == O::kPunchPoints || entry.m_nKind == O::kNeedlePoints) {
                entry.m_pIndices.emplace(below(4));
                for (UINT& index : *entry.m_pIndices)
                    index = below(6);
            }
        }
        CDataSelecter selecter;
        selecter.m_aSelection = entries;
        selecter.SortAndMerge();
        ExpectSameEntries(selecter.m_aSelection, ReferenceSortAndMerge(entries),
                          "round " + std::to_string(round));
        if (testing::Test::HasFailure())
            break;
    }
}

TEST(DataSelecter, EntriesCopyTheirListsDeeply)
{
    CSelectObject a(CSelectObject::kPunchPoints, 3);
    a.m_pIndices = std::vector<UINT>{1, 2};
    CSelectObject b = a;
    b.m_pIndices->push_back(9);
    EXPECT_EQ(IndicesOf(a), (std::vector<UINT>{1, 2}));

    // Assigning an entry without a list drops the target's list.
    CSelectObject whole(CSelectObject::kOutline, 4);
    b = whole;
    EXPECT_FALSE(b.m_pIndices);
    EXPECT_EQ(b.m_nKind, CSelectObject::kOutline);
    EXPECT_EQ(b.m_nOutline, 4);
}

TEST(DataSelecter, FindOutlineGivesTheFirstEntry)
{
    CDataSelecter selecter;
    selecter.m_aSelection = {CSelectObject(1, 4), CSelectObject(1, 2), CSelectObject(1, 4)};
    EXPECT_EQ(selecter.FindOutline(4), 0);
    EXPECT_EQ(selecter.FindOutline(2), 1);
    EXPECT_EQ(selecter.FindOutline(7), -1);
}

TEST(DataSelecter, ClearOfAnEmptySelectionChangesNothing)
{
    SelectionHost host;
    CDataSelecter selecter;
    selecter.m_pView = &host;
    selecter.m_aCandidates.push_back(CSelectObject(CSelectObject::kNeedlePoints, 1));
    host.m_tracker.m_rect.SetRect(10, 10, 50, 50);
    selecter.ClearSelection(false);
    EXPECT_EQ(selecter.m_aCandidates.size(), 1u);
    EXPECT_EQ(host.m_tracker.m_rect, CRect(10, 10, 50, 50));
    EXPECT_EQ(host.m_commandUpdates, 0);
    EXPECT_EQ(host.m_frameUpdates, 0);
}

TEST(DataSelecter, ClearOfPointsClearsFlagsAndRedrawsMarks)
{
    SelectionHost host;
    host.m_doc.m_Outlines.push_back(
        std::make_unique<COutline>(PunchOutline({{0, 0, PP_START}, {40, 0, PP_LINE}, {40, 40, PP_LINE}})));
    CDataSelecter selecter;
    selecter.m_pView = &host;
    COutline& outline = host.m_doc.m_Outlines.SelectionFlags(0);
    CSelectObject entry(CSelectObject::kPunchPoints, 0);
    entry.m_pIndices = std::vector<UINT>{0, 2};
    outline.m_PunchPoints[0].selected = 1;
    outline.m_PunchPoints[2].selected = 1;
    selecter.m_aSelection.push_back(entry);
    selecter.m_aSelection.push_back(CSelectObject(CSelectObject::kPunchPoints, 0));
    selecter.m_aCandidates.push_back(entry);
    host.m_tracker.m_rect.SetRect(10, 10, 50, 50);

    selecter.ClearSelection(true);

    EXPECT_TRUE(selecter.m_aSelection.empty());
    EXPECT_TRUE(selecter.m_aCandidates.empty());
    EXPECT_EQ(outline.m_PunchPoints[0].selected, 0);
    EXPECT_EQ(outline.m_PunchPoints[2].selected, 0);
    EXPECT_EQ(host.m_tracker.m_rect, CRect(-100, -100, -100, -100));
    EXPECT_EQ(host.m_frameUpdates, 0); // no redraw asked
    EXPECT_EQ(host.m_commandUpdates, 1);
    // The unselected marks are drawn centred on the points: model (0, 0) is device
    // (100, 100), model (40, 40) device (120, 120); point 1 was not listed.
    auto inked = [&](int cx, int cy) {
        return !PixelsNot(host.m_image.copy(cx - 8, cy - 8, 16, 16), RGB(255, 255, 255)).empty();
    };
    EXPECT_TRUE(inked(100, 100));
    EXPECT_TRUE(inked(120, 120));
    EXPECT_FALSE(inked(120, 100));
}

TEST(DataSelecter, StitchDataOfFeedsIsShownOnlyWithFeeds)
{
    SelectionHost host;
    CDataSelecter selecter;
    selecter.m_pView = &host;
    const COutline feeds = StitchOutline({{{0, 0}, false}, {{10, 0}, true}, {{20, 0}, true}});
    // Only the first point is a stitch: it is never looked at.
    const COutline firstOnly = StitchOutline({{{0, 0}, false}, {{10, 0}, true}});
    host.m_show = {.outlines = 1, .stitches = 1, .feeds = 0};
    EXPECT_FALSE(selecter.IsOutlineShown(&feeds));
    EXPECT_FALSE(selecter.IsOutlineShown(&firstOnly));
    host.m_show.feeds = 1;
    EXPECT_TRUE(selecter.IsOutlineShown(&feeds));
    const COutline punch = PunchOutline({{0, 0, PP_START}, {40, 0, PP_LINE}});
    host.m_show = {.outlines = 0, .stitches = 1, .feeds = 1};
    EXPECT_FALSE(selecter.IsOutlineShown(&punch));
    host.m_show.outlines = 1;
    EXPECT_TRUE(selecter.IsOutlineShown(&punch));
}

TEST(DataSelecter, SelectAllPerMode)
{
    SelectionHost host;
    // 0: a closed outline with a curve run, its tangents and the closing record.
    host.m_doc.m_Outlines.push_back(std::make_unique<COutline>(PunchOutline({{0, 0, PP_START},
                                                                             {40, 0, PP_LINE},
                                                                             {60, 20, PP_CURVE_CORNER},
                                                                             {20000, 0, PP_TANGENT},
                                                                             {40, 40, PP_CURVE},
                                                                             {0, 20000, PP_TANGENT},
                                                                             {0, 0, PP_CLOSING_LINE}})));
    // 1: stitch data, a feed then stitches.
    host.m_doc.m_Outlines.push_back(
        std::make_unique<COutline>(StitchOutline({{{0, 0}, true}, {{10, 0}, true}, {{20, 0}, false}})));
    // 2: an outline without needle points.
    host.m_doc.m_Outlines.push_back(
        std::make_unique<COutline>(PunchOutline({{-40, 0, PP_START}, {-40, 40, PP_LINE}})));
    CDataSelecter selecter;
    selecter.m_pView = &host;

    host.m_mode = 2;
    selecter.SelectAll();
    EXPECT_EQ(host.m_searchClears, 1);
    ASSERT_EQ(selecter.m_aSelection.size(), 2u); // the stitch data is skipped
    EXPECT_EQ(selecter.m_aSelection[0].m_nOutline, 0);
    EXPECT_EQ(IndicesOf(selecter.m_aSelection[0]), (std::vector<UINT>{0, 1, 4}));
    EXPECT_EQ(host.m_doc.m_Outlines[0]->m_PunchPoints[4].selected, 1);
    EXPECT_EQ(host.m_doc.m_Outlines[0]->m_PunchPoints[3].selected, 0);
    EXPECT_EQ(selecter.m_aSelection[1].m_nOutline, 2);

    // Outlines hidden: nothing in mode 2; the flags of the last selection are gone.
    host.m_show.outlines = 0;
    selecter.SelectAll();
    EXPECT_TRUE(selecter.m_aSelection.empty());
    EXPECT_EQ(host.m_doc.m_Outlines[0]->m_PunchPoints[4].selected, 0);

    host.m_show = CShowFlags{};
    host.m_mode = 3;
    selecter.SelectAll();
    ASSERT_EQ(selecter.m_aSelection.size(), 1u); // outlines 0 and 2 have no needle points
    EXPECT_EQ(selecter.m_aSelection[0].m_nOutline, 1);
    EXPECT_EQ(IndicesOf(selecter.m_aSelection[0]), (std::vector<UINT>{0, 1, 2}));

    // Stitches hidden: only the points of feed moves.
    host.m_show.stitches = 0;
    selecter.SelectAll();
    ASSERT_EQ(selecter.m_aSelection.size(), 1u);
    for (UINT j : *selecter.m_aSelection[0].m_pIndices)
        EXPECT_TRUE(IsFeedSegmentAt(host.m_doc.m_Outlines[1]->m_NeedlePoints, static_cast<int>(j)));

    host.m_show = CShowFlags{};
    host.m_mode = 1;
    selecter.SelectAll();
    ASSERT_EQ(selecter.m_aSelection.size(), 3u);
    EXPECT_FALSE(selecter.m_aSelection[0].m_pIndices);

    host.m_mode = 5;
    selecter.SelectAll();
    EXPECT_TRUE(selecter.m_aSelection.empty());
}
