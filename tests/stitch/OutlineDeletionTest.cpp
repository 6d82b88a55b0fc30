#include "OutlineEditTestSupport.h"
#include "model/CheckedIndex.h"

#include <cstddef>
#include <random>
#include <string>
#include <vector>

using namespace edittest;

namespace {

struct DeleteCase
{
    const char* name;
    CPunchPointArray points;
    short kind;
    int start, end;
    std::vector<UINT> indices;
    COutline::DeletePointsResult result;
    std::vector<int> codes;
    int newStart, newEnd;
};

// (0, 0) curve to (100, 0), line vertex at (200, 0), curve to (300, 100).
CPunchPointArray CurveLineCurve()
{
    return {Punch(0, 0, PP_START),  T(20000, 0), Punch(100, 0, PP_CURVE),   T(20000, 0),
            Punch(200, 0, PP_LINE), T(0, 20000), Punch(300, 100, PP_CURVE), T(20000, 0)};
}

// A curve into a corner at (100, 0), its repeat, a curve on to (200, 100).
CPunchPointArray CornerCurve()
{
    return {Punch(0, 0, PP_START),   T(20000, 0), Punch(100, 0, PP_CURVE_CORNER), T(20000, 0),
            Punch(100, 0, PP_CURVE), T(0, 20000), Punch(200, 100, PP_CURVE),      T(20000, 0)};
}

// A corner at (100, 0), a curve point at (200, 100) and a line on to (300, 0).
CPunchPointArray CornerCurveLine()
{
    return {Punch(0, 0, PP_START),   T(20000, 0), Punch(100, 0, PP_CURVE_CORNER), T(20000, 0),
            Punch(100, 0, PP_CURVE), T(0, 20000), Punch(200, 100, PP_CURVE),      T(20000, 0),
            Punch(300, 0, PP_LINE)};
}

CPunchPointArray Pts(std::initializer_list<CPunchPoint> l)
{
    return CPunchPointArray(l);
}

} // namespace

TEST(OutlineDeletePunchPoints, TableOfCodeSequences)
{
    const std::vector<DeleteCase> cases = {
        {"line vertex between a curve point and a curve is rewritten as a corner",
         CurveLineCurve(),
         COutline::kKindOpen,
         0,
         6,
         {4},
         COutline::DeletePointsResult::Done,
         {0, 10, 7, 10, 6, 10, 6, 10},
         0,
         6},
        {"that vertex with the curve point before it: both go",
         CurveLineCurve(),
         COutline::kKindOpen,
         0,
         6,
         {2, 4},
         COutline::DeletePointsResult::Done,
         {0, 10, 6, 10},
         0,
         2},
        {"a corner's repeat and the curve point after it, a line following",
         CornerCurveLine(),
         COutline::kKindOpen,
         0,
         8,
         {4, 6},
         COutline::DeletePointsResult::Done,
         {0, 1},
         0,
         1},
        {"a curve point repeating a corner takes the corner along",
         CornerCurve(),
         COutline::kKindOpen,
         0,
         6,
         {4},
         COutline::DeletePointsResult::Done,
         {0, 10, 6, 10},
         0,
         2},
        {"start of an open line outline",
         stitchtest::Polyline({{0, 0}, {100, 0}, {100, 100}}),
         COutline::kKindOpen,
         0,
         2,
         {0},
         COutline::DeletePointsResult::Done,
         {0, 1},
         0,
         1},
        {"start before an arc",
         Pts({Punch(0, 0, PP_START), Punch(50, 50, PP_ARC_MIDDLE), Punch(100, 0, PP_ARC_END),
              Punch(200, 0, PP_LINE)}),
         COutline::kKindOpen,
         0,
         3,
         {0},
         COutline::DeletePointsResult::Done,
         {0, 1, 1},
         0,
         2},
        {"start before a curve point followed by a line: both tangents go",
         Pts({Punch(0, 0, PP_START), T(20000, 0), Punch(100, 0, PP_CURVE), T(20000, 0),
              Punch(200, 0, PP_LINE)}),
         COutline::kKindOpen,
         0,
         4,
         {0},
         COutline::DeletePointsResult::Done,
         {0, 1},
         0,
         1},
        {"start before a curve run: the new start keeps its tangent",
         stitchtest::Curve({{0, 0}, {100, 50}, {200, 0}, {300, 50}}),
         COutline::kKindOpen,
         0,
         6,
         {0},
         COutline::DeletePointsResult::Done,
         {0, 10, 6, 10, 6, 10},
         0,
         4},
        {"start before a corner",
         CornerCurve(),
         COutline::kKindOpen,
         0,
         6,
         {0},
         COutline::DeletePointsResult::Done,
         {0, 10, 6, 10},
         0,
         2},
        {"arc middle of an open path",
         Pts({Punch(0, 0, PP_START), Punch(50, 50, PP_ARC_MIDDLE), Punch(100, 0, PP_ARC_END),
              Punch(200, 0, PP_LINE)}),
         COutline::kKindOpen,
         0,
         3,
         {1},
         COutline::DeletePointsResult::Done,
         {0, 1, 1},
         0,
         2},
        {"middle of a closing arc",
         Pts({Punch(0, 0, PP_START), Punch(100, 0, PP_LINE), Punch(100, 100, PP_LINE),
              Punch(50, 150, PP_ARC_MIDDLE), Punch(0, 0, PP_CLOSING_ARC)}),
         COutline::kKindClosed,
         0,
         0,
         {3},
         COutline::DeletePointsResult::Done,
         {0, 1, 1, 2},
         0,
         0},
        {"arc end between two arcs",
         Pts({Punch(0, 0, PP_START), Punch(50, 50, PP_ARC_MIDDLE), Punch(100, 0, PP_ARC_END),
              Punch(150, -50, PP_ARC_MIDDLE), Punch(200, 0, PP_ARC_END)}),
         COutline::kKindOpen,
         0,
         4,
         {2},
         COutline::DeletePointsResult::Done,
         {0, 1, 1, 1},
         0,
         3},
        {"last arc end of an open path",
         Pts({Punch(0, 0, PP_START), Punch(50, 50, PP_ARC_MIDDLE), Punch(100, 0, PP_ARC_END)}),
         COutline::kKindOpen,
         0,
         2,
         {2},
         COutline::DeletePointsResult::Done,
         {0, 1},
         0,
         1},
        {"line vertex before an arc",
         Pts({Punch(0, 0, PP_START), Punch(100, 0, PP_LINE), Punch(150, 50, PP_ARC_MIDDLE),
              Punch(200, 0, PP_ARC_END)}),
         COutline::kKindOpen,
         0,
         3,
         {1},
         COutline::DeletePointsResult::Done,
         {0, 1, 1},
         0,
         2},
        {"line vertex before a curve after a line: the curve starts earlier",
         Pts({Punch(0, 0, PP_START), Punch(100, 0, PP_LINE), Punch(200, 0, PP_LINE), T(0, 20000),
              Punch(300, 100, PP_CURVE), T(20000, 0)}),
         COutline::kKindOpen,
         0,
         4,
         {2},
         COutline::DeletePointsResult::Done,
         {0, 1, 10, 6, 10},
         0,
         3},
        {"curve point before an arc after a line start",
         Pts({Punch(0, 0, PP_START), T(20000, 0), Punch(100, 0, PP_CURVE), T(20000, 0),
              Punch(150, 50, PP_ARC_MIDDLE), Punch(200, 0, PP_ARC_END)}),
         COutline::kKindOpen,
         0,
         5,
         {2},
         COutline::DeletePointsResult::Done,
         {0, 1, 1},
         0,
         2},
        {"last curve point after a curve point",
         stitchtest::Curve({{0, 0}, {100, 50}, {200, 0}}),
         COutline::kKindOpen,
         0,
         4,
         {4},
         COutline::DeletePointsResult::Done,
         {0, 10, 6, 10},
         0,
         2},
        {"curve point after a corner's repeat, a line following: the corner becomes a plain curve point",
         CornerCurveLine(),
         COutline::kKindOpen,
         0,
         8,
         {6},
         COutline::DeletePointsResult::Done,
         {0, 10, 6, 10, 1},
         0,
         4},
        {"inner line vertex of a closed polygon",
         stitchtest::Polygon({{0, 0}, {100, 0}, {100, 100}, {0, 100}}),
         COutline::kKindClosed,
         0,
         0,
         {2},
         COutline::DeletePointsResult::Done,
         {0, 1, 1, 2},
         0,
         0},
        {"a closed polygon of four records cannot lose a point",
         stitchtest::Polygon({{0, 0}, {100, 0}, {100, 100}}),
         COutline::kKindClosed,
         0,
         0,
         {1},
         COutline::DeletePointsResult::WholeOutline,
         {0, 1, 1, 2},
         0,
         0},
        {"tangent, closing and corner records are not deleted on their own",
         CornerCurve(),
         COutline::kKindOpen,
         0,
         6,
         {1, 2},
         COutline::DeletePointsResult::Done,
         {0, 10, 7, 10, 6, 10, 6, 10},
         0,
         6},
        {"an open polyline of two points goes whole",
         stitchtest::Polyline({{0, 0}, {100, 0}}),
         COutline::kKindOpen,
         0,
         1,
         {1},
         COutline::DeletePointsResult::WholeOutline,
         {0, 1},
         0,
         1},
        {"every point of a three-point polyline",
         stitchtest::Polyline({{0, 0}, {100, 0}, {100, 100}}),
         COutline::kKindOpen,
         0,
         2,
         {0, 1, 2},
         COutline::DeletePointsResult::WholeOutline,
         {0, 1},
         0,
         1},
    };
    for (const DeleteCase& c : cases) {
        SCOPED_TRACE(c.name);
        COutline o = MakeOutline(c.points, c.kind, c.start, c.end);
        std::vector<UINT> indices = c.indices;
        EXPECT_EQ(o.DeletePunchPoints(indices), c.result);
        EXPECT_EQ(Codes(o), c.codes);
        EXPECT_EQ(o.m_StartIndex, c.newStart);
        EXPECT_EQ(o.m_EndIndex, c.newEnd);
        ExpectWellFormed(o);
    }
}

TEST(OutlineDeletePunchPoints, RewritesKeepPositionsAndAdjustTheList)
{
    COutline o = MakeOutline(CurveLineCurve(), COutline::kKindOpen, 0, 6);
    std::vector<UINT> one{4};
    EXPECT_EQ(o.DeletePunchPointAt(4), COutline::kDeleteRewritten);
    EXPECT_EQ(CPoint(o.m_PunchPoints[2]), CPoint(100, 0));
    EXPECT_EQ(CPoint(o.m_PunchPoints[4]), CPoint(100, 0));
    // The rewritten record's tangent now starts the curve to (300, 100).
    EXPECT_EQ(CPoint(o.m_PunchPoints[5]), CPoint(0, 20000));

    // The list entry before a rewrite is raised onto the repeat; after a corner is
    // taken out the repeat's entry drops onto the corner.
    COutline a = MakeOutline(CurveLineCurve(), COutline::kKindOpen, 0, 6);
    std::vector<UINT> list{2, 4};
    a.DeletePunchPoints(list);
    EXPECT_EQ(list, (std::vector<UINT>{4, 4}));
    COutline b = MakeOutline(CornerCurveLine(), COutline::kKindOpen, 0, 8);
    list = {4, 6};
    b.DeletePunchPoints(list);
    EXPECT_EQ(list, (std::vector<UINT>{2, 6}));
    EXPECT_EQ(CPoint(b.m_PunchPoints[1]), CPoint(300, 0));
}

TEST(OutlineDeletePunchPoints, IndexShifts)
{
    COutline o = MakeOutline(CurveLineCurve(), COutline::kKindOpen, 0, 6);
    // The start, its tangent and the new start's tangent (a line leaves it).
    EXPECT_EQ(o.GetDeleteShiftOfFirst(), 3);
    // The tangent before the curve point, the point and its tangent.
    EXPECT_EQ(o.GetDeleteShiftAt(2), 3);
    EXPECT_EQ(o.GetDeleteShiftAt(4), 0);
    EXPECT_EQ(o.GetDeleteShiftOfLast(), 2);
    COutline c = MakeOutline(CornerCurveLine(), COutline::kKindOpen, 4, 8);
    EXPECT_EQ(c.GetDeleteShiftAt(6), 4);
    EXPECT_EQ(c.GetDeleteShiftOfLast(), 2);
    // An index on the deleted record moves to a vertex before it.
    COutline d = MakeOutline(stitchtest::Polyline({{0, 0}, {100, 0}, {100, 100}, {0, 100}}),
                             COutline::kKindOpen, 2, 3);
    std::vector<UINT> list{2};
    d.DeletePunchPoints(list);
    EXPECT_EQ(d.m_StartIndex, 1);
    EXPECT_EQ(d.m_EndIndex, 2);
}

TEST(OutlineDeletePunchPoints, ADeletionThatLeavesTheRangeChangesNothing)
{
    // The closing arc runs from (0, 1000) through (2000, -1001) back to the start.
    // Deleting the start moves its end to (1000, 0), nearly in line with the other
    // two: the circle through them is far larger than the model range.
    COutline o =
        MakeOutline({Punch(0, 0, PP_START), Punch(1000, 0, PP_LINE), Punch(1000, 1000, PP_LINE),
                     Punch(0, 1000, PP_LINE), Punch(2000, -1001, PP_ARC_MIDDLE), Punch(0, 0, PP_CLOSING_ARC)},
                    COutline::kKindClosed);
    ASSERT_TRUE(o.IsInModelRange());
    const COutline before = o;
    std::vector<UINT> list{0};
    // Refused, with a result of its own: not done, and not the whole outline to go.
    EXPECT_EQ(o.DeletePunchPoints(list), COutline::DeletePointsResult::Refused);
    ExpectSameOutline(o, before);
    EXPECT_EQ(list, (std::vector<UINT>{0}));
    // Another vertex goes as usual.
    list = {2};
    EXPECT_EQ(o.DeletePunchPoints(list), COutline::DeletePointsResult::Done);
    EXPECT_EQ(Codes(o), (std::vector<int>{0, 1, 1, 5, 4}));
}

TEST(OutlineDeletePunchPoints, CirclesAndEllipsesGoWhole)
{
    for (const auto& [points, kind] :
         {std::pair{stitchtest::CentreCircle({0, 0}, {500, 0}), COutline::kKindCircle},
          std::pair{stitchtest::Ellipse({0, 0}, 500, 300), COutline::kKindEllipse}}) {
        COutline o = MakeOutline(points, kind, 1, 1);
        const COutline before = o;
        std::vector<UINT> list{1};
        EXPECT_EQ(o.DeletePunchPoints(list), COutline::DeletePointsResult::WholeOutline);
        ExpectSameOutline(o, before);
    }
}

namespace {

CNeedlePoint Needle(int x, int y, DWORD codes = 0)
{
    CNeedlePoint p;
    p.x = x;
    p.y = y;
    p.m_CodeFlags = codes;
    return p;
}

COutline StitchOnly(const CNeedlePointArray& needles)
{
    COutline o;
    o.m_DataType = COutline::kDataStitchOnly;
    o.m_NeedlePoints = needles;
    o.UpdateGeometry();
    return o;
}

} // namespace

TEST(OutlineDeleteNeedlePoints, NeighbourRules)
{
    // Two needle points: the stitch-only outline empties and is to go.
    COutline two = StitchOnly({Needle(0, 0), Needle(100, 0)});
    std::vector<UINT> list{0};
    EXPECT_TRUE(two.DeleteNeedlePoints(list));
    EXPECT_TRUE(two.m_NeedlePoints.empty());
    EXPECT_FALSE(two.m_StitchesEdited);

    // Three points whose first and last coincide: every point goes.
    COutline loop = StitchOnly({Needle(0, 0), Needle(100, 0), Needle(0, 0)});
    list = {1};
    EXPECT_TRUE(loop.DeleteNeedlePoints(list));
    EXPECT_TRUE(loop.m_NeedlePoints.empty());

    // The same on an outline of data type 1 keeps the outline.
    COutline outline = MakeOutline(stitchtest::Polyline({{0, 0}, {100, 0}}), COutline::kKindOpen, 0, 1);
    outline.m_NeedlePoints = {Needle(0, 0), Needle(100, 0), Needle(0, 0)};
    outline.UpdateGeometry();
    list = {1};
    EXPECT_FALSE(outline.DeleteNeedlePoints(list));
    EXPECT_TRUE(outline.m_NeedlePoints.empty());
    EXPECT_EQ(outline.m_NeedleRect, CRect(0, 0, 0, 0));

    // More points: deleting a point whose neighbours meet takes the second of them,
    // whose codes stay on the first.
    COutline more =
        StitchOnly({Needle(0, 0), Needle(100, 0), Needle(200, 0), Needle(100, 0, kCodeTrim), Needle(300, 0)});
    list = {2};
    EXPECT_FALSE(more.DeleteNeedlePoints(list));
    ASSERT_EQ(more.m_NeedlePoints.size(), 3u);
    EXPECT_EQ(CPoint(more.m_NeedlePoints[1]), CPoint(100, 0));
    EXPECT_EQ(more.m_NeedlePoints[1].m_CodeFlags, kCodeTrim);
    EXPECT_EQ(CPoint(more.m_NeedlePoints[2]), CPoint(300, 0));
    EXPECT_TRUE(more.m_StitchesEdited);
    EXPECT_EQ(more.m_NeedleRect, CRect(0, 0, 300, 0));

    // Several at once, from the last to the first.
    COutline run = StitchOnly({Needle(0, 0), Needle(10, 0), Needle(20, 0), Needle(30, 0), Needle(40, 0)});
    list = {1, 3};
    EXPECT_FALSE(run.DeleteNeedlePoints(list));
    ASSERT_EQ(run.m_NeedlePoints.size(), 3u);
    EXPECT_EQ(CPoint(run.m_NeedlePoints[1]), CPoint(20, 0));
}

namespace {

// What deleting the listed needle points one at a time, from the last down, leaves: at
// each, fewer than three points (or three of which the first and last meet, deleting
// the middle one) keep it; where its neighbours would meet the second goes too, its
// codes merged into the first. When the last one stays no point does. The points, the
// hand-edited flag and whether the outline is to go.
struct NeedleDeletion
{
    CNeedlePointArray needles;
    bool edited = false;
    bool gone = false;
};

NeedleDeletion DeleteOneByOne(const COutline& outline, const std::vector<UINT>& indices)
{
    NeedleDeletion result{outline.m_NeedlePoints, outline.m_StitchesEdited, false};
    CNeedlePointArray& p = result.needles;
    const auto same = [&](std::size_t a, std::size_t b) { return p[a].x == p[b].x && p[a].y == p[b].y; };
    bool lastKept = false;
    for (std::size_t k = indices.size(); k-- > 0;) {
        const std::size_t i = indices[k];
        const std::size_t n = p.size();
        result.edited = true;
        lastKept = n < 3 || (n == 3 && i == 1 && same(0, 2));
        if (lastKept)
            continue;
        if (i > 0 && i + 1 < n && n > 3 && same(i - 1, i + 1)) {
            MergeFunctionCodes(p[i + 1], &p[i - 1]);
            p.erase(p.begin() + static_cast<std::ptrdiff_t>(i),
                    p.begin() + static_cast<std::ptrdiff_t>(i + 2));
        } else {
            p.erase(p.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    if (lastKept) {
        p.clear();
        result.edited = false;
        result.gone = outline.m_DataType == COutline::kDataStitchOnly;
    }
    return result;
}

} // namespace

// DeleteNeedlePoints leaves what deleting its points one at a time does: every list of
// points of rows of up to nine needle points on few places (so neighbours often meet),
// with codes to merge, and long rows with lists made up by a fixed sequence of numbers.
TEST(OutlineDeleteNeedlePoints, AllAtOnceAsOneAtATime)
{
    // std::mt19937's sequence is the same in every library.
    std::mt19937 numbers(11u);
    const auto row = [&](std::size_t size) {
        CNeedlePointArray needles(size);
        for (CNeedlePoint& p : needles)
            p = Needle(static_cast<int>(numbers() % 3) * 10, 0, numbers() % 4 == 0 ? kCodeTrim : kCodeTack);
        return needles;
    };
    const auto check = [](const COutline& source, const std::vector<UINT>& list, const std::string& name) {
        const NeedleDeletion expected = DeleteOneByOne(source, list);
        COutline outline = source;
        std::vector<UINT> indices = list;
        EXPECT_EQ(outline.DeleteNeedlePoints(indices), expected.gone) << name;
        EXPECT_EQ(outline.m_NeedlePoints, expected.needles) << name;
        EXPECT_EQ(outline.m_StitchesEdited, expected.edited) << name;
        EXPECT_EQ(indices, list) << name;
    };
    for (std::size_t size = 0; size <= 9; ++size) {
        for (int kind = 0; kind < 2; ++kind) {
            COutline source = StitchOnly(row(size));
            if (kind == 1) {
                // Stitches of an outline of punch points: it stays when they all go.
                source = MakeOutline(stitchtest::Polyline({{0, 0}, {100, 0}}), COutline::kKindOpen, 0, 1);
                source.m_NeedlePoints = row(size);
                source.UpdateGeometry();
            }
            for (unsigned subset = 0; subset < (1u << size); ++subset) {
                std::vector<UINT> list;
                for (UINT i = 0; i < size; ++i)
                    if (subset & (1u << i))
                        list.push_back(i);
                check(source, list, "row of " + std::to_string(size) + ", points " + std::to_string(subset));
            }
        }
        if (testing::Test::HasFailure())
            return;
    }
    for (int round = 0; round < 200; ++round) {
        const COutline source = StitchOnly(row(20 + numbers() % 300));
        std::vector<UINT> list;
        const unsigned share = 1 + numbers() % 4;
        for (UINT i = 0; i < source.m_NeedlePoints.size(); ++i)
            if (numbers() % share == 0)
                list.push_back(i);
        check(source, list, "round " + std::to_string(round));
    }
}

// A list out of order, or naming a point twice, is a programming error: nothing changes.
TEST(OutlineDeleteNeedlePoints, AListOutOfOrderIsRefused)
{
    const COutline source =
        StitchOnly({Needle(0, 0), Needle(10, 0), Needle(20, 0), Needle(30, 0), Needle(40, 0)});
    for (const std::vector<UINT>& list :
         {std::vector<UINT>{3, 1}, std::vector<UINT>{2, 2}, std::vector<UINT>{5}}) {
        COutline outline = source;
        std::vector<UINT> indices = list;
        EXPECT_THROW(outline.DeleteNeedlePoints(indices), CInvalidArgumentException);
        EXPECT_EQ(outline.m_NeedlePoints, source.m_NeedlePoints);
    }
}

// Deleting the curve point after a corner's repeat, where a line follows (result
// 11), takes out the repeat two records back: an index on the repeat stays on the
// corner, its point, and one after the deleted point drops with the records.
TEST(OutlineDeletePunchPoints, AnIndexOnARemovedRepeatStaysOnItsCorner)
{
    COutline o = MakeOutline(CornerCurveLine(), COutline::kKindOpen, 4, 8);
    ASSERT_EQ(o.DeletePunchPointAt(6), COutline::kDeleteCornerRemoved);
    EXPECT_EQ(Codes(o), (std::vector<int>{0, 10, 6, 10, 1}));
    EXPECT_EQ(o.m_StartIndex, 2);
    EXPECT_EQ(CPoint(o.m_PunchPoints[2]), CPoint(100, 0));
    EXPECT_EQ(o.m_EndIndex, 4);
    EXPECT_EQ(CPoint(o.m_PunchPoints[4]), CPoint(300, 0));
}

// An index at a corner names the repeat (code 6), the record of the corner's point;
// a deletion that turns a curve point into a corner moves an index on it there.
TEST(OutlineDeletePunchPoints, AnIndexOnANewCornerMovesToItsRepeat)
{
    COutline o = MakeOutline(CurveLineCurve(), COutline::kKindOpen, 4, 2);
    std::vector<UINT> list{4};
    o.DeletePunchPoints(list);
    ASSERT_EQ(Codes(o), (std::vector<int>{0, 10, 7, 10, 6, 10, 6, 10}));
    // The start was on the deleted vertex: it goes to the point before, (100, 0).
    EXPECT_EQ(o.m_StartIndex, 4);
    EXPECT_EQ(o.m_EndIndex, 4);
}
