/*
 * Moves, mirrors, scales and turns small outlines and compares the results with coordinates worked
 * out by hand. Each test builds its outline with TransformPathOutline, applies one or more
 * transforms, then reads back punch points, needle points and bounds. Stored points are in model
 * units, where model = (view - 16384) * 2, while move offsets and the centres of scaling and
 * turning are given in view units. Transforms that return a status must leave the outline
 * unchanged when they refuse. Many steps start from what the previous step left, so their order
 * matters.
 */
#include "model/Outline.h"

#include "model/PlaneGeometry.h"

#include "StitchTestSupport.h"

#include <gtest/gtest.h>

using namespace stitchtest;

namespace {

// View (16384, 16384) is the model origin.
constexpr int kO = 16384;

// Leaves the data type at its default, so a test that wants a stitch-only outline sets m_DataType
// afterwards and calls UpdateGeometry again.
COutline TransformPathOutline(const CPunchPointArray& points, const std::vector<CPoint>& needles = {},
                              short kind = COutline::kKindOpen)
{
    COutline o;
    o.m_Kind = kind;
    o.m_PunchPoints = points;
    for (const CPoint p : needles) {
        CNeedlePoint n;
        n.x = p.x;
        n.y = p.y;
        o.m_NeedlePoints.push_back(n);
    }
    // Comes last because the bounds are worked from the points and the kind; the tests compare
    // those bounds after a transform.
    o.UpdateGeometry();
    return o;
}

// Returns one entry per record, tangents included, so the x and y of a tangent record are a
// direction here and not a place.
std::vector<CPoint> PunchPositions(const COutline& o)
{
    std::vector<CPoint> out;
    for (const CPunchPoint& p : o.m_PunchPoints)
        out.push_back(p);
    return out;
}

// Compares both point arrays and two of the rectangles. Hit lines and m_PunchRectPrecise are not
// covered, which is why the in-place move test checks them itself.
void ExpectSame(const COutline& a, const COutline& b)
{
    EXPECT_EQ(a.m_PunchPoints, b.m_PunchPoints);
    EXPECT_EQ(a.m_NeedlePoints, b.m_NeedlePoints);
    EXPECT_EQ(a.m_PunchRectControl, b.m_PunchRectControl);
    EXPECT_EQ(a.m_NeedleRect, b.m_NeedleRect);
}

} // namespace

// The view offset (10, -5) is (20, -10) in model units, so (100, 100) becomes (120, 90). Tangent
// records hold directions and the closing line record holds no position of its own, so both keep
// their values.
TEST(OutlineMove, EveryStoredCoordinateMovesByTwiceTheViewOffset)
{
    COutline o = TransformPathOutline({Punch(100, 100, PP_START), Punch(20000, 0, PP_TANGENT),
                                       Punch(300, 100, PP_CURVE), Punch(0, 20000, PP_TANGENT),
                                       Punch(0, 0, PP_CLOSING_LINE)},
                                      {{100, 100}, {300, 100}}, COutline::kKindClosed);
    // The two queries must not move anything: the positions checked below show the offset applied
    // once.
    EXPECT_TRUE(o.CanMoveBy(10, -5));
    EXPECT_TRUE(o.CanMoveByVector(0, 0, 10, -5));
    ASSERT_EQ(o.MoveBy(10, -5), COutline::kTransformOk);
    EXPECT_EQ(PunchPositions(o), (std::vector<CPoint>{{120, 90}, {20000, 0}, {320, 90}, {0, 20000}, {0, 0}}));
    EXPECT_EQ(Positions(o.m_NeedlePoints), (std::vector<CPoint>{{120, 90}, {320, 90}}));
    EXPECT_EQ(o.m_NeedleRect, CRect(120, 90, 320, 90));
    // The vector runs from (5, 5) to (0, 10), a view offset of (-5, 5) or (-10, 10) in model
    // units: (120, 90) becomes (110, 100).
    ASSERT_EQ(o.MoveByVector(5, 5, 0, 10), COutline::kTransformOk);
    EXPECT_EQ(CPoint(o.m_PunchPoints[0]), CPoint(110, 100));
}

TEST(OutlineMove, RefusedMovesChangeNothing)
{
    // A needle point would reach 32768 though every punch point fits: -12.
    COutline o = TransformPathOutline(Polyline({{0, 0}, {32000, 0}}), {{0, 0}, {32760, 0}});
    const COutline before = o;
    // Four view units add 8, and 32760 + 8 = 32768 is one more than a 16-bit coordinate holds. The
    // punch point at 32000 would only reach 32008.
    EXPECT_FALSE(o.CanMoveBy(4, 0));
    EXPECT_EQ(o.MoveBy(4, 0), COutline::kTransformNeedleRefused);
    ExpectSame(o, before);
    // Three view units give 32766, which still fits, so the refusal above was about the range and
    // not about the outline.
    EXPECT_EQ(o.MoveBy(3, 0), COutline::kTransformOk);

    // A punch point leaving the range: -11.
    o = TransformPathOutline(Polyline({{-32760, 0}, {0, 0}}), {{0, 0}, {10, 0}});
    // -32760 - 10 = -32770 lies below the lowest coordinate, -32768. The next move, by -4, lands
    // exactly on that limit and is accepted.
    EXPECT_EQ(o.MoveBy(-5, 0), COutline::kTransformPunchRefused);
    EXPECT_EQ(CPoint(o.m_PunchPoints[0]), CPoint(-32760, 0));
    EXPECT_EQ(o.MoveBy(-4, 0), COutline::kTransformOk);
    EXPECT_EQ(CPoint(o.m_PunchPoints[0]), CPoint(-32768, 0));
    // Offsets beyond any range are refused, not wrapped.
    EXPECT_EQ(o.MoveBy(2000000000, 0), COutline::kTransformPunchRefused);
}

// A move is made in place: what it leaves equals the moved points with their bounds and
// hit lines worked afresh, and a needle point refused part way puts back the ones
// already moved.
TEST(OutlineMove, InPlaceMoveLeavesWhatRecomputingGives)
{
    COutline o = TransformPathOutline({Punch(100, 100, PP_START), Punch(20000, 0, PP_TANGENT),
                                       Punch(300, 100, PP_CURVE), Punch(0, 20000, PP_TANGENT),
                                       Punch(0, 0, PP_CLOSING_LINE)},
                                      {{100, 100}, {300, 100}, {200, -400}}, COutline::kKindClosed);
    ASSERT_EQ(o.MoveBy(-70, 45), COutline::kTransformOk);
    // The copy starts from the moved points and has its geometry worked again, so a rectangle or
    // hit line that the move failed to shift shows up as a difference.
    COutline fresh = o;
    fresh.UpdateGeometry();
    ExpectSame(o, fresh);
    EXPECT_EQ(o.m_PunchRectPrecise, fresh.m_PunchRectPrecise);
    ASSERT_EQ(o.m_Hitlines.size(), fresh.m_Hitlines.size());
    // Both hit line lists are walked in step; the size check before this keeps h from running past
    // the end of the second list.
    auto h = fresh.m_Hitlines.begin();
    for (const CHitline& g : o.m_Hitlines) {
        EXPECT_TRUE(g.type == h->type && g.x1 == h->x1 && g.y1 == h->y1 && g.x2 == h->x2 && g.y2 == h->y2 &&
                    g.x3 == h->x3 && g.y3 == h->y3);
        ++h;
    }
    // The middle needle point of three would leave the range: the first, already moved,
    // goes back.
    COutline s = TransformPathOutline({}, {{0, 0}, {32700, 0}, {10, 10}});
    s.m_DataType = COutline::kDataStitchOnly;
    // Needed again because the data type changed after the helper had worked the geometry.
    s.UpdateGeometry();
    const COutline before = s;
    // The offset is 100 in model units: the first point would go to 100, but the second to 32800,
    // which is out of range.
    EXPECT_EQ(s.MoveBy(50, 0), COutline::kTransformNeedleRefused);
    ExpectSame(s, before);
    // A lone needle point has no bounds, moved or not.
    COutline lone = TransformPathOutline({}, {{5, 5}});
    lone.m_DataType = COutline::kDataStitchOnly;
    lone.UpdateGeometry();
    ASSERT_EQ(lone.MoveBy(1, 1), COutline::kTransformOk);
    EXPECT_EQ(lone.m_NeedleRect, CRect(0, 0, 0, 0));
    EXPECT_EQ(Positions(lone.m_NeedlePoints), (std::vector<CPoint>{{7, 7}}));
}

// Each transform works on the result of the one before. With no punch points present, none of them
// may be refused for lack of a path, and none may create punch points or hit lines.
TEST(OutlineMove, StitchOnlyOutlinesTransformTheirNeedlePoints)
{
    COutline o = TransformPathOutline({}, {{0, 0}, {100, 0}});
    o.m_DataType = COutline::kDataStitchOnly;
    o.UpdateGeometry();
    ASSERT_EQ(o.MoveBy(1, 2), COutline::kTransformOk);
    EXPECT_EQ(Positions(o.m_NeedlePoints), (std::vector<CPoint>{{2, 4}, {102, 4}}));
    ASSERT_EQ(o.FlipAboutLine(0, -100, 0, 100), COutline::kTransformOk);
    EXPECT_EQ(Positions(o.m_NeedlePoints), (std::vector<CPoint>{{-2, 4}, {-102, 4}}));
    // Doubling about the model origin, which is view (16384, 16384), turns (-2, 4) into (-4, 8).
    // The half turn that follows negates both coordinates.
    ASSERT_EQ(o.Scale({kO, kO}, 2.0, 2.0, 0), COutline::kTransformOk);
    EXPECT_EQ(Positions(o.m_NeedlePoints), (std::vector<CPoint>{{-4, 8}, {-204, 8}}));
    ASSERT_EQ(o.Rotate(kO, kO, 180.0), COutline::kTransformOk);
    EXPECT_EQ(Positions(o.m_NeedlePoints), (std::vector<CPoint>{{4, -8}, {204, -8}}));
    EXPECT_TRUE(o.m_PunchPoints.empty());
    EXPECT_TRUE(o.m_Hitlines.empty());
}

TEST(OutlineFlip, MirrorsPointsAndTurnsTangents)
{
    // Tangent at 30 degrees: across a vertical line it points at 150 degrees.
    COutline o = TransformPathOutline({Punch(100, 100, PP_START), Punch(17320, 10000, PP_TANGENT),
                                       Punch(300, 200, PP_CURVE), Punch(20000, 0, PP_TANGENT)},
                                      {{100, 100}, {300, 200}});
    ASSERT_EQ(o.FlipAboutLine(0, -100, 0, 100), COutline::kTransformOk);
    EXPECT_EQ(CPoint(o.m_PunchPoints[0]), CPoint(-100, 100));
    EXPECT_EQ(CPoint(o.m_PunchPoints[2]), CPoint(-300, 200));
    // The tangent has length 20000: (17320, 10000) is 30 degrees and (-17320, 10000) is 150. The
    // tolerance leaves room for rounding in the turned direction.
    EXPECT_NEAR(o.m_PunchPoints[1].x, -17320, 2);
    EXPECT_NEAR(o.m_PunchPoints[1].y, 10000, 2);
    EXPECT_NEAR(o.m_PunchPoints[3].x, -20000, 1);
    EXPECT_NEAR(o.m_PunchPoints[3].y, 0, 1);
    EXPECT_EQ(Positions(o.m_NeedlePoints), (std::vector<CPoint>{{-100, 100}, {-300, 200}}));
    // The bounds are mirrored too: the old left edge at 100 becomes the right edge at -100.
    EXPECT_EQ(o.m_PunchRectControl.right, -100);

    // The same through view units: the vertical line through view x 16384.
    ASSERT_EQ(o.FlipAboutViewLine(kO, 0, kO, 100), COutline::kTransformOk);
    // A second flip about the same line undoes the first, which shows that view x 16384 and model
    // x 0 are the same line.
    EXPECT_EQ(CPoint(o.m_PunchPoints[0]), CPoint(100, 100));

    const COutline before = o;
    // Two equal points give no direction to mirror across, so the flip is refused.
    EXPECT_EQ(o.FlipAboutLine(5, 5, 5, 5), COutline::kTransformPunchRefused);
    ExpectSame(o, before);
    // A mirror image beyond the range.
    EXPECT_EQ(o.FlipAboutLine(-32700, 0, -32700, 10), COutline::kTransformPunchRefused);
    // The image of x = 100 would be 2 * -32700 - 100 = -65500, far outside the range.
    ExpectSame(o, before);
}

TEST(OutlineFlip, CirclesAndEllipses)
{
    COutline circle = TransformPathOutline(CentreCircle({100, 0}, {150, 0}), {}, COutline::kKindCircle);
    ASSERT_EQ(circle.FlipAboutLine(0, 0, 0, 10), COutline::kTransformOk);
    EXPECT_EQ(PunchPositions(circle), (std::vector<CPoint>{{-100, 0}, {-150, 0}}));
    COutline ellipse = TransformPathOutline(Ellipse({100, 0}, 40, 20), {}, COutline::kKindEllipse);
    // Set before the flip so that a flip which cleared or toggled the flag would fail the last
    // check.
    ellipse.m_Reverse = 1;
    ASSERT_EQ(ellipse.FlipAboutLine(0, 0, 10, 0), COutline::kTransformOk);
    EXPECT_EQ(PunchPositions(ellipse),
              (std::vector<CPoint>{{100, 0}, {140, 0}, {100, -20}, {60, 0}, {100, 20}}));
    EXPECT_EQ(ellipse.m_Reverse, 1);
}

// A circle scaled by two different factors would no longer be a circle. In each case here the
// larger factor is used for both axes: with 1.0 and 1.5 the rim (60, 80) goes to (90, 120).
TEST(OutlineScale, CirclesTakeOneFactor)
{
    const struct
    {
        double sx, sy;
        CPoint rim;
    } cases[] = {
        {1.0, 1.5, {90, 120}}, {2.0, 1.5, {120, 160}}, {1.5, 2.0, {120, 160}}, {1.00001, 3.0, {180, 240}}};
    for (const auto& c : cases) {
        COutline o = TransformPathOutline(CentreCircle({0, 0}, {60, 80}), {}, COutline::kKindCircle);
        ASSERT_EQ(o.Scale({kO, kO}, c.sx, c.sy, 0), COutline::kTransformOk) << c.sx << " " << c.sy;
        EXPECT_EQ(CPoint(o.m_PunchPoints[1]), c.rim) << c.sx << " " << c.sy;
    }
    // A path keeps its two factors, unless it holds an arc.
    COutline path = TransformPathOutline(Polyline({{0, 0}, {100, 100}}));
    ASSERT_EQ(path.Scale({kO, kO}, 1.0, 1.5, 0), COutline::kTransformOk);
    EXPECT_EQ(CPoint(path.m_PunchPoints[1]), CPoint(100, 150));
    COutline arc = TransformPathOutline(Arc({0, 0}, {100, 100}, {200, 0}));
    ASSERT_EQ(arc.Scale({kO, kO}, 1.0, 1.5, 0), COutline::kTransformOk);
    // The arc's end lies on the x axis, yet it moves from 200 to 300 although the x factor is 1.0:
    // the arc takes 1.5 on both axes, while the polyline above kept x at 100.
    EXPECT_EQ(CPoint(arc.m_PunchPoints[2]), CPoint(300, 0));
    // One axis only.
    path = TransformPathOutline(Polyline({{0, 0}, {100, 100}}));
    ASSERT_EQ(path.Scale({kO, kO}, 2.0, 3.0, -1), COutline::kTransformOk);
    // The last argument picks the axis: 0 uses both factors, -1 only the x factor and 1 only the y
    // factor. The next call starts from (200, 100) and triples y alone.
    EXPECT_EQ(CPoint(path.m_PunchPoints[1]), CPoint(200, 100));
    ASSERT_EQ(path.Scale({kO, kO}, 2.0, 3.0, 1), COutline::kTransformOk);
    EXPECT_EQ(CPoint(path.m_PunchPoints[1]), CPoint(200, 300));
}

TEST(OutlineScale, KeepsAVisibleSize)
{
    // A horizontal line 100 view units long: 49 units wide is refused, 50 accepted.
    COutline o = TransformPathOutline(Polyline({{0, 0}, {200, 0}}));
    EXPECT_EQ(o.Scale({kO, kO}, 0.49, 1.0, 0), COutline::kTransformPunchRefused);
    EXPECT_EQ(CPoint(o.m_PunchPoints[1]), CPoint(200, 0));
    // The line has no height at all and is still accepted, so the size limit does not apply to a
    // side that was already zero.
    EXPECT_EQ(o.Scale({kO, kO}, 0.5, 1.0, 0), COutline::kTransformOk);
    EXPECT_EQ(CPoint(o.m_PunchPoints[1]), CPoint(100, 0));

    // A rectangle must keep both sides.
    o = TransformPathOutline(Polyline({{0, 0}, {200, 0}, {200, 200}}));
    // The height of 200 would shrink to 98 model units, which is 49 view units, although the width
    // stays at 100.
    EXPECT_EQ(o.Scale({kO, kO}, 1.0, 0.49, 0), COutline::kTransformPunchRefused);

    // Needle points beyond the range after scaling: -12.
    o = TransformPathOutline(Polyline({{0, 0}, {200, 0}}), {{0, 0}, {20000, 0}});
    // The punch points would only reach 400, but the needle point at 20000 would reach 40000.
    EXPECT_EQ(o.Scale({kO, kO}, 2.0, 1.0, 0), COutline::kTransformNeedleRefused);
    EXPECT_EQ(o.m_NeedlePoints[1].x, 20000);
}

TEST(OutlineScale, BetweenRectanglesAboutTheUnchangedCorner)
{
    const CPunchPointArray square = Polyline({{0, 0}, {100, 0}, {100, 100}, {0, 100}});
    // View (16384, 16384, 16434, 16434) is the model square 0..100.
    COutline o = TransformPathOutline(square);
    // Both sides double and the top left corner is common to the two rectangles, so (0, 0) stays
    // and 100 becomes 200.
    o.ScaleRectToRect(kO, kO, kO + 50, kO + 50, kO, kO, kO + 100, kO + 100);
    EXPECT_EQ(PunchPositions(o), (std::vector<CPoint>{{0, 0}, {200, 0}, {200, 200}, {0, 200}}));
    o = TransformPathOutline(square);
    // Here the bottom right corner is shared: (100, 100) stays and 0 moves to 100 - 2 * 100 = -100
    // on both axes.
    o.ScaleRectToRect(kO, kO, kO + 50, kO + 50, kO - 50, kO - 50, kO + 50, kO + 50);
    EXPECT_EQ(PunchPositions(o), (std::vector<CPoint>{{-100, -100}, {100, -100}, {100, 100}, {-100, 100}}));
    o = TransformPathOutline(square);
    // The top right corner is shared, so x grows to the left and y downwards: (0, 100) becomes
    // (-100, 200).
    o.ScaleRectToRect(kO, kO, kO + 50, kO + 50, kO - 50, kO, kO + 50, kO + 100);
    EXPECT_EQ(PunchPositions(o), (std::vector<CPoint>{{-100, 0}, {100, 0}, {100, 200}, {-100, 200}}));
}

// The angle is first brought into 0 to 360 and the turn applied is 360 minus that: -90 becomes 270
// and turns by 90.
TEST(OutlineRotate, AnglesAreNormalisedAndTurnedBack)
{
    // -90 degrees applies 90: +x turns to +y (down the screen).
    COutline o = TransformPathOutline(Polyline({{0, 0}, {100, 0}}), {{0, 0}, {100, 0}});
    ASSERT_EQ(o.Rotate(kO, kO, -90.0), COutline::kTransformOk);
    EXPECT_EQ(CPoint(o.m_PunchPoints[1]), CPoint(0, 100));
    EXPECT_EQ(CPoint(o.m_NeedlePoints[1]), CPoint(0, 100));
    // 720 reduces to 0 and applies a whole turn.
    ASSERT_EQ(o.Rotate(kO, kO, 720.0), COutline::kTransformOk);
    EXPECT_EQ(CPoint(o.m_PunchPoints[1]), CPoint(0, 100));
    // 90 applies 270: back to +x.
    ASSERT_EQ(o.Rotate(kO, kO, 90.0), COutline::kTransformOk);
    EXPECT_EQ(CPoint(o.m_PunchPoints[1]), CPoint(100, 0));
    // About another centre: view (16434, 16384) is model (100, 0).
    ASSERT_EQ(o.Rotate(kO + 50, kO, 180.0), COutline::kTransformOk);
    // A half turn about (100, 0) takes the first point from (0, 0) to 2 * 100 - 0 = 200.
    EXPECT_EQ(CPoint(o.m_PunchPoints[0]), CPoint(200, 0));

    // Out of range after turning: refused on the punch points, or on the needle points.
    o = TransformPathOutline(Polyline({{0, 0}, {30000, 30000}}));
    // The point lies about 42426 from the centre, and an eighth of a turn puts it on an axis,
    // where that whole length exceeds 32767.
    EXPECT_EQ(o.Rotate(kO, kO, 45.0), COutline::kTransformPunchRefused);
    EXPECT_EQ(CPoint(o.m_PunchPoints[1]), CPoint(30000, 30000));
    o = TransformPathOutline(Polyline({{0, 0}, {100, 0}}), {{0, 0}, {30000, 30000}});
    // The punch points fit after the same turn, so the status names the needle points instead.
    EXPECT_EQ(o.Rotate(kO, kO, 45.0), COutline::kTransformNeedleRefused);
    EXPECT_EQ(CPoint(o.m_NeedlePoints[1]), CPoint(30000, 30000));
}
