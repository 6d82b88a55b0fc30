#include "model/Outline.h"

#include "model/OutlineElements.h"

#include "OutlineEditTestSupport.h"
#include "StitchTestSupport.h"

#include <gtest/gtest.h>

using namespace stitchtest;
using edittest::Codes;

namespace {

COutline PathOutline(const CPunchPointArray& points, short kind = COutline::kKindOpen)
{
    COutline o;
    o.m_Kind = kind;
    o.m_PunchPoints = points;
    o.m_EndIndex = static_cast<short>(points.size() - 1);
    o.UpdateGeometry();
    return o;
}

std::vector<int> CuspCodes(const COutline& o)
{
    std::vector<int> codes;
    for (const CPunchPoint& p : o.m_PunchPoints)
        codes.push_back(p.attribute);
    return codes;
}

} // namespace

TEST(OutlineSmooth, MiddleOfAnOpenPolylineTurnsBothLinesIntoCurves)
{
    COutline o = PathOutline(Polyline({{0, 0}, {100, -100}, {200, 0}}));
    o.m_StartIndex = 1;
    o.m_EndIndex = 2;
    o.m_PunchPoints[2].selected = 1;
    EXPECT_TRUE(o.CanSmooth(1));
    EXPECT_EQ(o.m_PunchPoints.size(), 3u);
    int index = 1;
    ASSERT_TRUE(o.Smooth(&index));
    EXPECT_EQ(CuspCodes(o), (std::vector<int>{0, 10, 6, 10, 6, 10}));
    // Indices above the point move past the inserted tangents.
    EXPECT_EQ(o.m_StartIndex, 2);
    EXPECT_EQ(o.m_EndIndex, 4);
    EXPECT_EQ(index, 4);
    // Symmetric about the middle vertex: its tangent is horizontal.
    EXPECT_NEAR(o.m_PunchPoints[3].x, 20000, 1);
    EXPECT_NEAR(o.m_PunchPoints[3].y, 0, 1);
    EXPECT_EQ(CPoint(o.m_PunchPoints[2]), CPoint(100, -100));
    EXPECT_EQ(CPoint(o.m_PunchPoints[4]), CPoint(200, 0));
    // Curves now: the hit lines sample them.
    EXPECT_GT(o.m_Hitlines.size(), 4u);
}

TEST(OutlineSmooth, Refusals)
{
    // One line, one arc, an arc's middle point.
    COutline line = PathOutline(Polyline({{0, 0}, {100, 0}}));
    int index = 0;
    EXPECT_FALSE(line.Smooth(&index));
    COutline arc = PathOutline(Arc({0, 0}, {50, 50}, {100, 0}));
    index = 2;
    EXPECT_FALSE(arc.Smooth(&index));
    CPunchPointArray pp = Arc({0, 0}, {50, 50}, {100, 0});
    pp.push_back(Punch(200, 0, PP_LINE));
    COutline arcAndLine = PathOutline(pp);
    const CPunchPointArray before = arcAndLine.m_PunchPoints;
    index = 1;
    EXPECT_FALSE(arcAndLine.Smooth(&index));
    EXPECT_EQ(arcAndLine.m_PunchPoints, before);
    // Circles and stitch-only outlines are not smoothed.
    COutline circle = PathOutline(CentreCircle({0, 0}, {100, 0}), COutline::kKindCircle);
    index = 1;
    EXPECT_FALSE(circle.CanSmooth(1));
}

TEST(OutlineSmooth, RepeatedCornerPointMergesTheCorner)
{
    // A curve into a corner at (100, 0) and a curve out of it.
    COutline o =
        PathOutline({Punch(0, 0, PP_START), Punch(20000, 0, PP_TANGENT), Punch(100, 0, PP_CURVE_CORNER),
                     Punch(0, 20000, PP_TANGENT), Punch(100, 0, PP_CURVE), Punch(20000, 0, PP_TANGENT),
                     Punch(200, 100, PP_CURVE), Punch(20000, 0, PP_TANGENT)});
    o.m_EndIndex = 6;
    int index = 4;
    ASSERT_TRUE(o.Smooth(&index));
    EXPECT_EQ(CuspCodes(o), (std::vector<int>{0, 10, 6, 10, 6, 10}));
    EXPECT_EQ(CPoint(o.m_PunchPoints[2]), CPoint(100, 0));
    EXPECT_EQ(o.m_EndIndex, 4);
    // The merged point's tangent is the spline's through (0, 0), (100, 0), (200, 100):
    // its direction lies between the two chords.
    const CPoint t = o.m_PunchPoints[3];
    EXPECT_GT(t.x, 0);
    EXPECT_GT(t.y, 0);
    EXPECT_NEAR(std::hypot(t.x, t.y), 20000.0, 2.0);
    // The other tangents stay as they were.
    EXPECT_EQ(CPoint(o.m_PunchPoints[1]), CPoint(20000, 0));
    EXPECT_EQ(CPoint(o.m_PunchPoints[5]), CPoint(20000, 0));
}

TEST(OutlineSmooth, FirstPointOfAClosedOutlineAlsoCurvesTheClosingSegment)
{
    COutline o = PathOutline(Polygon({{0, 0}, {100, 0}, {100, 100}, {0, 100}}), COutline::kKindClosed);
    o.m_EndIndex = 0;
    int index = 0;
    ASSERT_TRUE(o.Smooth(&index));
    // The first line and the closing line are curves; the closing curve leaves
    // (0, 100) along a tangent of its own.
    EXPECT_EQ(CuspCodes(o), (std::vector<int>{0, 10, 6, 10, 1, 1, 10, 8, 10}));
    EXPECT_EQ(o.m_StartIndex, 0);
}

TEST(OutlineCusp, BetweenTwoCurvesLeavesTwoLines)
{
    COutline o = PathOutline(Polyline({{0, 0}, {100, -100}, {200, 0}}));
    o.m_EndIndex = 2;
    int index = 1;
    ASSERT_TRUE(o.Smooth(&index));
    ASSERT_EQ(o.m_EndIndex, 4);
    index = 2;
    EXPECT_TRUE(o.CanMakeCusp(2));
    ASSERT_TRUE(o.MakeCusp(&index));
    EXPECT_EQ(CuspCodes(o), (std::vector<int>{0, 1, 1}));
    EXPECT_EQ(CPoint(o.m_PunchPoints[1]), CPoint(100, -100));
    EXPECT_EQ(CPoint(o.m_PunchPoints[2]), CPoint(200, 0));
    EXPECT_EQ(o.m_EndIndex, 2);
}

TEST(OutlineCusp, Refusals)
{
    // One curve out and one closing curve.
    COutline closed = PathOutline({Punch(0, 0, PP_START), Punch(20000, 0, PP_TANGENT),
                                   Punch(100, 100, PP_CURVE), Punch(0, 20000, PP_TANGENT),
                                   Punch(0, 0, PP_CLOSING_CURVE), Punch(-20000, 0, PP_TANGENT)},
                                  COutline::kKindClosed);
    for (int i : {0, 2}) {
        int index = i;
        EXPECT_FALSE(closed.MakeCusp(&index)) << i;
    }
    // No tangent after the point: nothing to straighten.
    COutline lines = PathOutline(Polyline({{0, 0}, {100, 0}, {100, 100}}));
    int index = 1;
    EXPECT_FALSE(lines.MakeCusp(&index));
    index = 2;
    EXPECT_FALSE(lines.MakeCusp(&index));
}

TEST(OutlineSmoothCusp, RandomEditsKeepTheLayoutOfAPath)
{
    Random random(20261212);
    for (int round = 0; round < 300; ++round) {
        const bool closed = random.Between(0, 1) == 1;
        const int vertices = random.Between(3, 6);
        CPunchPointArray pp{Punch(random.Between(-3000, 3000), random.Between(-3000, 3000), PP_START)};
        for (int v = 1; v < vertices; ++v) {
            // Now and then an arc through a middle point instead of a line.
            if (random.Between(0, 3) == 0)
                pp.push_back(Punch(random.Between(-3000, 3000), random.Between(-3000, 3000), PP_ARC_MIDDLE));
            const int code = pp.back().attribute == PP_ARC_MIDDLE ? PP_ARC_END : PP_LINE;
            pp.push_back(Punch(random.Between(-3000, 3000), random.Between(-3000, 3000), code));
        }
        if (closed)
            pp.push_back(Punch(0, 0, PP_CLOSING_LINE));
        COutline o = PathOutline(pp, closed ? COutline::kKindClosed : COutline::kKindOpen);
        o.m_StartIndex = 0;
        o.m_EndIndex = static_cast<short>(closed ? 0 : pp.size() - 1);
        ASSERT_TRUE(IsValidPunchPointPath(o.m_PunchPoints));
        for (int step = 0; step < 12; ++step) {
            const int n = static_cast<int>(o.m_PunchPoints.size());
            int index = random.Between(0, n - 1);
            const COutline before = o;
            const bool smooth = random.Between(0, 1) == 1;
            const bool done = smooth ? o.Smooth(&index) : o.MakeCusp(&index);
            SCOPED_TRACE(testing::Message() << "round " << round << " step " << step
                                            << (smooth ? " smooth " : " cusp ") << index);
            if (!done && smooth) {
                EXPECT_EQ(o.m_PunchPoints, before.m_PunchPoints);
                continue;
            }
            if (!done)
                continue;
            ASSERT_TRUE(IsValidPunchPointPath(o.m_PunchPoints));
            const int last = static_cast<int>(o.m_PunchPoints.size()) - 1;
            EXPECT_GE(o.m_StartIndex, 0);
            EXPECT_LE(o.m_StartIndex, last);
            EXPECT_GE(o.m_EndIndex, 0);
            EXPECT_LE(o.m_EndIndex, last);
            EXPECT_NE(o.m_PunchPoints[static_cast<std::size_t>(o.m_StartIndex)].attribute, PP_TANGENT);
            EXPECT_NE(o.m_PunchPoints[static_cast<std::size_t>(o.m_EndIndex)].attribute, PP_TANGENT);
            o.UpdateGeometry();
            EXPECT_FALSE(o.m_Hitlines.empty());
        }
    }
}

namespace {

// A curve into a corner at (100, 0), its repeat, and a curve on to (200, 100).
CPunchPointArray CornerCurve()
{
    return {Punch(0, 0, PP_START),       Punch(20000, 0, PP_TANGENT), Punch(100, 0, PP_CURVE_CORNER),
            Punch(20000, 0, PP_TANGENT), Punch(100, 0, PP_CURVE),     Punch(0, 20000, PP_TANGENT),
            Punch(200, 100, PP_CURVE),   Punch(20000, 0, PP_TANGENT)};
}

// Two corners in a row: the curve run out of the corner at (100, 0) ends at the
// corner at (100, 100), whose repeat starts the run on to (0, 100).
CPunchPointArray TwoCorners()
{
    return {Punch(0, 0, PP_START),
            Punch(20000, 0, PP_TANGENT),
            Punch(100, 0, PP_CURVE_CORNER),
            Punch(20000, 0, PP_TANGENT),
            Punch(100, 0, PP_CURVE),
            Punch(0, 20000, PP_TANGENT),
            Punch(100, 100, PP_CURVE_CORNER),
            Punch(0, 20000, PP_TANGENT),
            Punch(100, 100, PP_CURVE),
            Punch(-20000, 0, PP_TANGENT),
            Punch(0, 100, PP_CURVE),
            Punch(-20000, 0, PP_TANGENT)};
}

} // namespace

// A tangent record holds a direction and a corner record (7) only ends a curve run
// at its repeat's position: neither is a point to smooth or straighten, and a
// refusal leaves every record as it was.
TEST(OutlineSmoothCusp, TangentAndCornerRecordsAreRefused)
{
    const COutline curve = PathOutline(Curve({{0, 0}, {100, 50}, {200, 0}}));
    for (int i : {1, 3}) {
        COutline o = curve;
        int index = i;
        EXPECT_FALSE(o.CanSmooth(i)) << i;
        EXPECT_FALSE(o.Smooth(&index)) << i;
        EXPECT_EQ(index, i);
        EXPECT_EQ(o.m_PunchPoints, curve.m_PunchPoints) << i;
        EXPECT_EQ(Codes(o), Codes(curve)) << i;
    }
    const COutline corner = PathOutline(CornerCurve());
    for (bool smooth : {true, false}) {
        COutline o = corner;
        int index = 2;
        EXPECT_FALSE(smooth ? o.CanSmooth(2) : o.CanMakeCusp(2)) << smooth;
        EXPECT_FALSE(smooth ? o.Smooth(&index) : o.MakeCusp(&index)) << smooth;
        EXPECT_EQ(o.m_PunchPoints, corner.m_PunchPoints) << smooth;
        EXPECT_EQ(Codes(o), Codes(corner)) << smooth;
    }
}

// Straightening at a corner's repeat whose incoming run starts at another corner's
// repeat: both runs at (100, 100) become lines, so the corner at (100, 0) no longer
// starts a curve run and is left a plain curve point with its incoming tangent.
TEST(OutlineCusp, RunFromAnotherCornersRepeat)
{
    COutline o = PathOutline(TwoCorners());
    o.m_StartIndex = 4;
    o.m_EndIndex = 10;
    int index = 8;
    ASSERT_TRUE(o.MakeCusp(&index));
    EXPECT_EQ(Codes(o), (std::vector<int>{0, 10, 6, 10, 1, 1}));
    ASSERT_TRUE(IsValidPunchPointPath(o.m_PunchPoints));
    EXPECT_EQ(CPoint(o.m_PunchPoints[2]), CPoint(100, 0));
    EXPECT_EQ(CPoint(o.m_PunchPoints[3]), CPoint(20000, 0));
    EXPECT_EQ(CPoint(o.m_PunchPoints[4]), CPoint(100, 100));
    EXPECT_EQ(CPoint(o.m_PunchPoints[5]), CPoint(0, 100));
    // The start was on the first corner's repeat, the end on (0, 100).
    EXPECT_EQ(o.m_StartIndex, 2);
    EXPECT_EQ(o.m_EndIndex, 5);
}

// A cusp that takes out a corner's repeat two records back leaves an index that was
// on the repeat on the corner, the same point.
TEST(OutlineCusp, AnIndexOnARemovedRepeatStaysOnItsCorner)
{
    COutline o = PathOutline(CornerCurve());
    o.m_StartIndex = 4;
    o.m_EndIndex = 6;
    int index = 6;
    ASSERT_TRUE(o.MakeCusp(&index));
    EXPECT_EQ(Codes(o), (std::vector<int>{0, 10, 6, 10, 1}));
    EXPECT_EQ(o.m_StartIndex, 2);
    EXPECT_EQ(CPoint(o.m_PunchPoints[2]), CPoint(100, 0));
    EXPECT_EQ(o.m_EndIndex, 4);
    EXPECT_EQ(CPoint(o.m_PunchPoints[4]), CPoint(200, 100));
}
