/*
 * Checks how one outline is cut in two, or a closed one cut open, at a chosen record.
 * SplitPunchPointsAt takes a record index and a tail array: 1 means the outline keeps the head and
 * the tail holds the rest, 0 means a closed shape became one open path, and -1 means refusal.
 * Since codes, positions, indices and flags can each go wrong alone, a table first compares code
 * sequences for many shapes, then separate tests pin exact coordinates for curves and circles.
 * Stitch data goes through SplitNeedlePointsAt, which answers only true or false.
 */
#include "OutlineEditTestSupport.h"

#include "model/PlaneGeometry.h"

using namespace edittest;

namespace {

// One row of the table: an input path, the place to cut it and the records expected afterwards.
struct DivideCase
{
    const char* name;
    CPunchPointArray points;
    short kind;
    // Counts records, tangents included, so the third point of a curve is index 4, not 2.
    int index;
    int result;
    // Codes of the outline after the call: the head for 1, the whole opened path for 0, the
    // unchanged input for -1.
    std::vector<int> codes;
    // Compared only when the cut is accepted; empty for a closed path, which has to leave no tail
    // behind.
    std::vector<int> tailCodes;
};

CPunchPointArray DivisionPts(std::initializer_list<CPunchPoint> l)
{
    return CPunchPointArray(l);
}

} // namespace

TEST(OutlineDivide, TableOfCodeSequences)
{
    // In the expected sequences 0 is a start, 1 a line, 5 and 3 an arc's middle and end, 6 a curve
    // point, 7 a corner and 10 a tangent. The cut point is stored twice, so an open curve of 8
    // records cut at 4 gives 6 and 4. An opened triangle keeps 4 records, but the closed curve
    // grows from 6 to 8 because its old start now needs a corner and a repeat, each with its own
    // tangent.
    const std::vector<DivideCase> cases = {
        {"open polyline at an inner vertex",
         stitchtest::Polyline({{0, 0}, {100, 0}, {100, 100}, {0, 100}}),
         COutline::kKindOpen,
         2,
         1,
         {0, 1, 1},
         {0, 1}},
        {"open curve at a curve point followed by a curve: the tail keeps the tangent",
         stitchtest::Curve({{0, 0}, {100, 50}, {200, 0}, {300, 50}}),
         COutline::kKindOpen,
         4,
         1,
         {0, 10, 6, 10, 6, 10},
         {0, 10, 6, 10}},
        {"open path at a curve point followed by a line: the tail drops the tangent",
         DivisionPts({Punch(0, 0, PP_START), T(20000, 0), Punch(100, 0, PP_CURVE), T(20000, 0),
                      Punch(200, 0, PP_LINE), Punch(300, 0, PP_LINE)}),
         COutline::kKindOpen,
         2,
         1,
         {0, 10, 6, 10},
         {0, 1, 1}},
        {"open path at a corner's repeat: the corner ends the head",
         DivisionPts({Punch(0, 0, PP_START), T(20000, 0), Punch(100, 0, PP_CURVE_CORNER), T(20000, 0),
                      Punch(100, 0, PP_CURVE), T(0, 20000), Punch(200, 100, PP_CURVE), T(20000, 0),
                      Punch(300, 0, PP_LINE)}),
         COutline::kKindOpen,
         4,
         1,
         {0, 10, 6, 10},
         {0, 10, 6, 10, 1}},
        {"open path at a line vertex where a curve starts",
         DivisionPts({Punch(0, 0, PP_START), Punch(100, 0, PP_LINE), T(20000, 0), Punch(200, 100, PP_CURVE),
                      T(20000, 0)}),
         COutline::kKindOpen,
         1,
         1,
         {0, 1},
         {0, 10, 6, 10}},
        {"open arc at its middle point: the middle becomes the cut end",
         DivisionPts({Punch(0, 0, PP_START), Punch(100, 100, PP_ARC_MIDDLE), Punch(200, 0, PP_ARC_END)}),
         COutline::kKindOpen,
         1,
         1,
         {0, 5, 3},
         {0, 5, 3}},
        {"closed polyline at record 0",
         stitchtest::Polygon({{0, 0}, {100, 0}, {100, 100}}),
         COutline::kKindClosed,
         0,
         0,
         {0, 1, 1, 1},
         {}},
        {"closed polyline at an inner vertex",
         stitchtest::Polygon({{0, 0}, {100, 0}, {100, 100}}),
         COutline::kKindClosed,
         2,
         0,
         {0, 1, 1, 1},
         {}},
        {"closed curve at a curve point: the old start becomes a corner",
         DivisionPts({Punch(0, 0, PP_START), T(20000, 0), Punch(100, 100, PP_CURVE), T(-20000, 0),
                      Punch(0, 0, PP_CLOSING_CURVE), T(20000, 0)}),
         COutline::kKindClosed,
         2,
         0,
         {0, 10, 7, 10, 6, 10, 6, 10},
         {}},
        {"closed path with a closing arc at a vertex",
         DivisionPts({Punch(0, 0, PP_START), Punch(100, 0, PP_LINE), Punch(50, 80, PP_ARC_MIDDLE),
                      Punch(0, 0, PP_CLOSING_ARC)}),
         COutline::kKindClosed,
         1,
         0,
         {0, 5, 3, 1},
         {}},
        {"end of an open outline is refused",
         stitchtest::Polyline({{0, 0}, {100, 0}, {200, 0}}),
         COutline::kKindOpen,
         2,
         -1,
         {0, 1, 1},
         {}},
        {"a tangent record is refused",
         stitchtest::Curve({{0, 0}, {100, 50}, {200, 0}}),
         COutline::kKindOpen,
         3,
         -1,
         {0, 10, 6, 10, 6, 10},
         {}},
        {"an ellipse is refused",
         stitchtest::Ellipse({0, 0}, 500, 300),
         COutline::kKindEllipse,
         1,
         -1,
         {13, 13, 13, 13, 13},
         {}},
        {"an arc whose points lie in a line is not cut at its middle",
         DivisionPts({Punch(0, 0, PP_START), Punch(100, 0, PP_ARC_MIDDLE), Punch(200, 0, PP_ARC_END)}),
         COutline::kKindOpen,
         1,
         -1,
         {0, 5, 3},
         {}},
    };
    for (const DivideCase& c : cases) {
        SCOPED_TRACE(c.name);
        const int last = LastVertex(c.points);
        // The end index must name a vertex, and in a curve the last record is a tangent, hence
        // LastVertex rather than size minus one. Shapes that aren't open start and end on record
        // 0.
        COutline o = MakeOutline(c.points, c.kind, 0, c.kind == COutline::kKindOpen ? last : 0);
        // Set before the copy is taken, so a refusal is compared with the flagged state, while an
        // accepted cut has to clear the flag.
        o.m_PunchPoints[0].selected = 1;
        const COutline before = o;
        // The tail starts with a stray point to show that a refusal leaves its one record in place
        // and that opening a closed path empties it.
        CPunchPointArray tail{Punch(9, 9, PP_START)};
        EXPECT_EQ(o.SplitPunchPointsAt(c.index, tail), c.result);
        EXPECT_EQ(Codes(o), c.codes);
        if (c.result < 0) {
            ExpectSameOutline(o, before);
            EXPECT_EQ(tail.size(), 1u);
            continue;
        }
        EXPECT_EQ(Codes(MakeOutline(tail)), c.tailCodes);
        ExpectWellFormed(o);
        EXPECT_EQ(o.m_Kind, COutline::kKindOpen);
        EXPECT_EQ(o.m_StartIndex, 0);
        EXPECT_EQ(o.m_EndIndex, LastVertex(o.m_PunchPoints));
        EXPECT_EQ(o.m_PunchPoints[0].selected, 0);
        // The division point starts the tail (or the opened path) and ends the head.
        const CPoint at = c.points[static_cast<std::size_t>(c.index)];
        if (c.result == 1) {
            EXPECT_EQ(CPoint(tail[0]), at);
            EXPECT_TRUE(IsValidPunchPointPath(tail));
        } else {
            EXPECT_EQ(CPoint(o.m_PunchPoints[0]), at);
            EXPECT_EQ(CPoint(o.m_PunchPoints[static_cast<std::size_t>(LastVertex(o.m_PunchPoints))]), at);
        }
        if (c.kind == COutline::kKindOpen && c.result == 1) {
            EXPECT_EQ(CPoint(o.m_PunchPoints[static_cast<std::size_t>(LastVertex(o.m_PunchPoints))]), at);
        }
    }
}

// Cuts at record 2, (100, 100), and follows both tangents of the old start. Records 2 and 4 are
// both (0, 0): the first carries the arriving tangent (0, -20000), the second the leaving one
// (20000, 0). The cut point's tangent (-20000, 0) appears at both ends, in records 1 and 7.
TEST(OutlineDivide, ClosedCurveKeepsItsTangentsAtTheOldStart)
{
    // Arriving at the old start uses the closing curve's tangent, leaving it record 1.
    COutline o = MakeOutline({Punch(0, 0, PP_START), T(20000, 0), Punch(100, 100, PP_CURVE), T(-20000, 0),
                              Punch(0, 0, PP_CLOSING_CURVE), T(0, -20000)},
                             COutline::kKindClosed);
    CPunchPointArray tail;
    ASSERT_EQ(o.SplitPunchPointsAt(2, tail), 0);
    const CPunchPointArray& pp = o.m_PunchPoints;
    EXPECT_EQ(CPoint(pp[0]), CPoint(100, 100));
    EXPECT_EQ(CPoint(pp[1]), CPoint(-20000, 0));
    EXPECT_EQ(CPoint(pp[2]), CPoint(0, 0));
    EXPECT_EQ(CPoint(pp[3]), CPoint(0, -20000));
    EXPECT_EQ(CPoint(pp[4]), CPoint(0, 0));
    EXPECT_EQ(CPoint(pp[5]), CPoint(20000, 0));
    EXPECT_EQ(CPoint(pp[6]), CPoint(100, 100));
    EXPECT_EQ(CPoint(pp[7]), CPoint(-20000, 0));
}

TEST(OutlineDivide, CentreCircleOpensIntoTwoHalfArcs)
{
    for (int reverse : {0, 1}) {
        // Record 1 is the rim point (1000, 0), so the path starts and ends there, and the opposite
        // point (-1000, 0) joins the two halves.
        COutline o = MakeOutline(stitchtest::CentreCircle({0, 0}, {1000, 0}), COutline::kKindCircle, 1, 1);
        o.m_Reverse = reverse;
        CPunchPointArray tail;
        ASSERT_EQ(o.SplitPunchPointsAt(1, tail), 0);
        EXPECT_EQ(Codes(o), (std::vector<int>{0, 5, 3, 5, 3}));
        EXPECT_EQ(o.m_Kind, COutline::kKindOpen);
        // The direction is now held by the order of the records, so a flag left set would turn the
        // path round a second time.
        EXPECT_EQ(o.m_Reverse, 0);
        EXPECT_EQ(o.m_EndIndex, 4);
        const CPunchPointArray& pp = o.m_PunchPoints;
        EXPECT_EQ(CPoint(pp[0]), CPoint(1000, 0));
        EXPECT_EQ(CPoint(pp[2]), CPoint(-1000, 0));
        EXPECT_EQ(CPoint(pp[4]), CPoint(1000, 0));
        // Growing angle (clockwise on the screen, +y down) passes (0, 1000) first;
        // reversed, (0, -1000).
        EXPECT_EQ(CPoint(pp[1]), reverse ? CPoint(0, -1000) : CPoint(0, 1000));
        EXPECT_EQ(CPoint(pp[3]), reverse ? CPoint(0, 1000) : CPoint(0, -1000));
    }
}

TEST(OutlineDivide, ThreePointCircleOpensAtTheChosenPoint)
{
    // Points at angles 0, 90 and 180 degrees on a circle of radius 1000.
    const CPunchPointArray circle{Punch(1000, 0, PP_CIRCLE_3POINT), Punch(0, 1000, PP_CIRCLE_3POINT),
                                  Punch(-1000, 0, PP_CIRCLE_3POINT)};
    COutline o = MakeOutline(circle, COutline::kKindCircle3Points);
    CPunchPointArray tail;
    ASSERT_EQ(o.SplitPunchPointsAt(2, tail), 0);
    EXPECT_EQ(Codes(o), (std::vector<int>{0, 5, 3, 5, 3, 5, 3}));
    const CPunchPointArray& pp = o.m_PunchPoints;
    // From (-1000, 0) by growing angle: 180 -> 0 (through 270) -> 90 -> 180.
    EXPECT_EQ(CPoint(pp[0]), CPoint(-1000, 0));
    EXPECT_EQ(CPoint(pp[1]), CPoint(0, -1000));
    EXPECT_EQ(CPoint(pp[2]), CPoint(1000, 0));
    EXPECT_EQ(CPoint(pp[4]), CPoint(0, 1000));
    EXPECT_EQ(CPoint(pp[6]), CPoint(-1000, 0));
    // Middle of the arc from 0 to 90 degrees: 1000 * cos 45 is about 707.1, and the tolerance of 1
    // allows for rounding to whole coordinates.
    EXPECT_NEAR(pp[3].x, 707, 1);
    EXPECT_NEAR(pp[3].y, 707, 1);
}

// Cuts five needle points at x = 0 to 400. Either end is refused, since one part would have no
// stitch; index 2 leaves three points on each side, because the point at x = 200 is kept in both.
TEST(OutlineDivide, StitchData)
{
    COutline o;
    o.m_DataType = COutline::kDataStitchOnly;
    for (int k = 0; k < 5; ++k) {
        CNeedlePoint p;
        p.x = k * 100;
        // Every point starts selected, so the zero flags checked later on both copies of the cut
        // point must come from the split.
        p.m_Selected = 1;
        o.m_NeedlePoints.push_back(p);
    }
    o.UpdateGeometry();
    CNeedlePointArray tail;
    const COutline before = o;
    EXPECT_FALSE(o.SplitNeedlePointsAt(0, tail));
    EXPECT_FALSE(o.SplitNeedlePointsAt(4, tail));
    ExpectSameOutline(o, before);
    EXPECT_TRUE(tail.empty());
    ASSERT_TRUE(o.SplitNeedlePointsAt(2, tail));
    ASSERT_EQ(o.m_NeedlePoints.size(), 3u);
    ASSERT_EQ(tail.size(), 3u);
    EXPECT_EQ(o.m_NeedlePoints[2].x, 200);
    EXPECT_EQ(o.m_NeedlePoints[2].m_Selected, 0);
    EXPECT_EQ(tail[0].x, 200);
    EXPECT_EQ(tail[0].m_Selected, 0);
    EXPECT_EQ(tail[2].x, 400);
    // The bounds have to shrink with the head: before the cut they reached x = 400.
    EXPECT_EQ(o.m_NeedleRect, CRect(0, 0, 200, 0));
}
