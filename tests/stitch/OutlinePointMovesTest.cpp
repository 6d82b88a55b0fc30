#include "OutlineEditTestSupport.h"

#include "model/CheckedIndex.h"
#include "model/PlaneGeometry.h"

using namespace edittest;

TEST(OutlineMovePunchPoint, PathPointsAndArcRules)
{
    // A line to (1000, 0), then an arc through (1500, 500) to (2000, 0).
    const CPunchPointArray pp{Punch(0, 0, PP_START), Punch(1000, 0, PP_LINE), Punch(1500, 500, PP_ARC_MIDDLE),
                              Punch(2000, 0, PP_ARC_END)};
    COutline o = MakeOutline(pp, COutline::kKindOpen, 0, 3);
    // By (10, -5) view units is (20, -10) model units.
    ASSERT_TRUE(o.MovePunchPointBy(10, -5, 0));
    EXPECT_EQ(CPoint(o.m_PunchPoints[0]), CPoint(20, -10));
    ExpectWellFormed(o);

    const COutline before = o;
    // The arc's end onto its start, and the point where the arc starts onto its end.
    EXPECT_FALSE(o.MovePunchPointBy(-500, 0, 3));
    EXPECT_FALSE(o.MovePunchPointBy(500, 0, 1));
    ExpectSameOutline(o, before);
    // Next to them is fine.
    EXPECT_TRUE(o.MovePunchPointBy(-499, 0, 3));
    // Beyond the model range is refused.
    const COutline inRange = o;
    EXPECT_FALSE(o.MovePunchPointBy(20000, 0, 1));
    ExpectSameOutline(o, inRange);
}

TEST(OutlineMovePunchPoint, ToAPositionAndClosingRecords)
{
    COutline o = MakeOutline(stitchtest::Polygon({{0, 0}, {1000, 0}, {1000, 1000}}), COutline::kKindClosed);
    const COutline before = o;
    EXPECT_TRUE(o.MovePunchPointTo(100, 100, 3));
    ExpectSameOutline(o, before);
    ASSERT_TRUE(o.MovePunchPointTo(16384 + 600, 16384 + 100, 2));
    EXPECT_EQ(CPoint(o.m_PunchPoints[2]), CPoint(1200, 200));
    // An odd model coordinate keeps its parity: the move is by whole view units.
    COutline odd = MakeOutline(stitchtest::Polyline({{1, 1}, {1001, 1}}), COutline::kKindOpen, 0, 1);
    ASSERT_TRUE(odd.MovePunchPointTo(16384 + 10, 16384, 0));
    EXPECT_EQ(CPoint(odd.m_PunchPoints[0]), CPoint(21, 1));
}

TEST(OutlineMovePunchPoint, TooSmallBothWaysIsRefused)
{
    // Control bounds 100 x 40 model units are 50 x 20 view units: one way is enough.
    COutline o = MakeOutline(stitchtest::Polyline({{0, 0}, {100, 40}}), COutline::kKindOpen, 0, 1);
    const COutline before = o;
    EXPECT_FALSE(o.MovePunchPointBy(-1, 0, 1));
    ExpectSameOutline(o, before);
    EXPECT_TRUE(o.MovePunchPointBy(0, 10, 1));
}

TEST(OutlineMovePunchPoint, CornerAndRepeatMoveTogether)
{
    COutline o =
        MakeOutline({Punch(0, 0, PP_START), T(20000, 0), Punch(1000, 0, PP_CURVE_CORNER), T(20000, 0),
                     Punch(1000, 0, PP_CURVE), T(0, 20000), Punch(2000, 1000, PP_CURVE), T(20000, 0)},
                    COutline::kKindOpen, 0, 6);
    ASSERT_TRUE(o.MovePunchPointBy(50, 50, 4));
    EXPECT_EQ(CPoint(o.m_PunchPoints[2]), CPoint(1100, 100));
    EXPECT_EQ(CPoint(o.m_PunchPoints[4]), CPoint(1100, 100));
    ASSERT_TRUE(o.MovePunchPointBy(-50, -50, 2));
    EXPECT_EQ(CPoint(o.m_PunchPoints[4]), CPoint(1000, 0));
    ExpectWellFormed(o);
}

TEST(OutlineMovePunchPoint, CircleRadiusAtLeast80)
{
    COutline o = MakeOutline(stitchtest::CentreCircle({0, 0}, {200, 0}), COutline::kKindCircle, 1, 1);
    const COutline before = o;
    // The centre does not move on its own.
    EXPECT_TRUE(o.MovePunchPointBy(100, 100, 0));
    ExpectSameOutline(o, before);
    // (200, 0) by (-60, 0) view units is (80, 0): accepted; (78, 0) is refused.
    ASSERT_TRUE(o.MovePunchPointBy(-60, 0, 1));
    EXPECT_EQ(CPoint(o.m_PunchPoints[1]), CPoint(80, 0));
    const COutline at80 = o;
    EXPECT_FALSE(o.MovePunchPointBy(-1, 0, 1));
    ExpectSameOutline(o, at80);

    // Three-point circle: collinear points are refused.
    COutline three = MakeOutline({Punch(0, 0, PP_CIRCLE_3POINT), Punch(1000, 1000, PP_CIRCLE_3POINT),
                                  Punch(2000, 0, PP_CIRCLE_3POINT)},
                                 COutline::kKindCircle3Points);
    const COutline threeBefore = three;
    EXPECT_FALSE(three.MovePunchPointBy(0, -500, 1));
    ExpectSameOutline(three, threeBefore);
    EXPECT_TRUE(three.MovePunchPointBy(0, 100, 1));
    EXPECT_EQ(CPoint(three.m_PunchPoints[1]), CPoint(1000, 1200));
}

TEST(OutlineMovePunchPoint, EllipseEndsStayOnTheirAxis)
{
    COutline o = MakeOutline(stitchtest::Ellipse({0, 0}, 1000, 500), COutline::kKindEllipse, 1, 1);
    // Record 1 (1000, 0) dragged by (100, 300) model units: only the axis length changes.
    ASSERT_TRUE(o.MovePunchPointBy(50, 150, 1));
    EXPECT_EQ(CPoint(o.m_PunchPoints[1]), CPoint(1100, 0));
    EXPECT_EQ(CPoint(o.m_PunchPoints[3]), CPoint(-1100, 0));
    EXPECT_EQ(CPoint(o.m_PunchPoints[2]), CPoint(0, 500));
    ExpectWellFormed(o);
    // An axis shorter than 80 is refused; so is a drag with both ends of an axis selected.
    const COutline before = o;
    EXPECT_FALSE(o.MovePunchPointBy(0, -211, 2));
    o.m_PunchPoints[1].selected = 1;
    o.m_PunchPoints[3].selected = 1;
    const COutline selected = o;
    EXPECT_FALSE(o.MovePunchPointBy(10, 0, 1));
    ExpectSameOutline(o, selected);
    // The centre: nothing to do.
    COutline c = before;
    EXPECT_TRUE(c.MovePunchPointBy(10, 10, 0));
    ExpectSameOutline(c, before);
}

TEST(OutlineMoveNeedlePoint, RangeAndPosition)
{
    COutline o;
    o.m_DataType = COutline::kDataStitchOnly;
    CNeedlePoint a, b;
    a.x = 0;
    b.x = 32000;
    o.m_NeedlePoints = {a, b};
    o.UpdateGeometry();
    const COutline before = o;
    // 32000 + 2 * 384 = 32768: out of range.
    EXPECT_FALSE(o.MoveNeedlePointBy(384, 0, 1));
    ExpectSameOutline(o, before);
    ASSERT_TRUE(o.MoveNeedlePointBy(383, 0, 1));
    EXPECT_EQ(o.m_NeedlePoints[1].x, 32766);
    EXPECT_EQ(o.m_NeedleRect.right, 32766);
    ASSERT_TRUE(o.MoveNeedlePointTo(16384 + 100, 16384 - 50, 0));
    EXPECT_EQ(CPoint(o.m_NeedlePoints[0]), CPoint(200, -100));
    EXPECT_THROW(o.MoveNeedlePointBy(1, 1, 2), CInvalidArgumentException);
}

TEST(OutlineRotatePunchPoint, TurnsTheTangentRecord)
{
    COutline o = MakeOutline(stitchtest::Curve({{0, 0}, {1000, 500}, {2000, 0}}), COutline::kKindOpen, 0, 4);
    o.m_PunchPoints[3] = T(20000, 0);
    o.m_PunchPoints[3].selected = 1;
    o.UpdateGeometry();
    EXPECT_EQ(o.RotatePunchPoint(-270.0, 3), COutline::kTransformOk);
    EXPECT_EQ(CPoint(o.m_PunchPoints[3]), CPoint(0, 20000));
    EXPECT_EQ(o.m_PunchPoints[3].selected, 0);
    EXPECT_EQ(o.RotatePunchPoint(720.0 + 90.0, 3), COutline::kTransformOk);
    EXPECT_EQ(CPoint(o.m_PunchPoints[3]), CPoint(-20000, 0));
    // A vertex is no tangent to turn.
    const COutline before = o;
    EXPECT_EQ(o.RotatePunchPoint(90.0, 2), COutline::kTransformPunchRefused);
    ExpectSameOutline(o, before);
}

TEST(OutlineEllipseParameters, ViewUnitsAndTheAngle)
{
    COutline o;
    o.CreateEllipse(16384, 16384, 600, 300, 0.0);
    ASSERT_EQ(o.m_Kind, COutline::kKindEllipse);
    CPoint centre;
    int longRadius = 0, shortRadius = 0;
    double angle = -1.0;
    o.GetEllipseParameters(centre, longRadius, shortRadius, angle);
    EXPECT_EQ(centre, CPoint(16384, 16384));
    EXPECT_EQ(longRadius, 600);
    EXPECT_EQ(shortRadius, 300);
    EXPECT_NEAR(angle, 0.0, 1e-9);
    // A start point just below the +x axis: 359.9... truncates to 359 and stays.
    COutline e = MakeOutline(stitchtest::Ellipse({0, 0}, 1000, 500), COutline::kKindEllipse, 1, 1);
    e.m_PunchPoints[1] = Punch(20000, -2, PP_ELLIPSE);
    e.GetEllipseParameters(centre, longRadius, shortRadius, angle);
    EXPECT_GT(angle, 359.0);
    EXPECT_LT(angle, 360.0);
    COutline tiny;
    tiny.m_Kind = COutline::kKindEllipse;
    tiny.m_PunchPoints = {Punch(0, 0, PP_ELLIPSE), Punch(10, 0, PP_ELLIPSE)};
    EXPECT_THROW(tiny.GetEllipseParameters(centre, longRadius, shortRadius, angle),
                 CInvalidArgumentException);
}
