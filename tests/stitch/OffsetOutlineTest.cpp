/*
 * Checks the functions that move a punch-point outline sideways by a distance:
 * CalcOffsetPunchPoints as a whole, and the smaller functions for closing points, long curve
 * segments, line joins and single arcs on their own. Small hand-built outlines go in, and
 * positions and attribute sequences are compared with worked values, with a tolerance where arcs
 * or random polygons are involved. The meaning of side depends on the shape: true moves a path or
 * arc travelled with growing angle towards its centre, but makes a full circle or an ellipse
 * larger. Success codes differ too: CalcOffsetPunchPoints and JoinOffsetLines give 1,
 * BuildOffsetPunchPoints and OffsetGeneralOutline give 0.
 */
#include "stitch/OffsetOutline.h"
#include "model/PlaneGeometry.h"
#include "model/SewingProperty.h"
#include "stitch/OffsetGeneralOutline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

// Half the default document scale: millimetres per model unit.
constexpr double kMm = 0.0125;

CPunchPoint Pp(int x, int y, int attribute)
{
    return CPunchPoint(x, y, attribute);
}

// Closed square travelled right, down, left, up on the screen (growing angle about
// its centre), so side true moves it inward.
CPunchPointArray Square()
{
    // Five records for four corners: the closing record repeats point 0's position, (0, 0).
    // ClosingPointStoredAtOriginCountsAsPointZero relies on that when it shifts the others and
    // leaves this one behind.
    return {Pp(0, 0, PP_START), Pp(1000, 0, PP_LINE), Pp(1000, 1000, PP_LINE), Pp(0, 1000, PP_LINE),
            Pp(0, 0, PP_CLOSING_LINE)};
}

// Reduces an outline to its sequence of record kinds, so that a test can compare the structure in
// one step, apart from the positions.
std::vector<int> Attributes(const CPunchPointArray& a)
{
    std::vector<int> out;
    for (const CPunchPoint& p : a)
        out.push_back(p.attribute);
    return out;
}

double Distance(CPoint a, CPoint b)
{
    return std::hypot(double(a.x - b.x), double(a.y - b.y));
}

// Distance from p to the infinite line through a and b.
double DistanceToLine(CPoint a, CPoint b, CPoint p)
{
    // The cross product of a-b and a-p is the area of their parallelogram; divided by the length
    // of a-b it gives the height, which is the distance. For a = (0, 0), b = (10, 0), p = (3, 4)
    // that is 40 / 10 = 4. The points a and b must differ, or the division is by zero. The fabs
    // drops the sign, so the result does not tell on which side of the line p lies.
    const double dx = b.x - a.x, dy = b.y - a.y;
    return std::fabs(dx * (p.y - a.y) - dy * (p.x - a.x)) / std::hypot(dx, dy);
}

} // namespace

TEST(SetClosingPointPosition, GivesTheClosingRecordPointZerosPosition)
{
    struct Case
    {
        CPunchPointArray in;
        std::size_t moved; // index that takes point 0's position, or npos
    };
    // The largest size_t, which no index reaches, so in a case marked none every record is
    // expected to stay where it was.
    const std::size_t none = static_cast<std::size_t>(-1);
    // The closing record need not be the last one: in the third case a closing curve point is
    // followed by its tangent, so index 2 of 4 moves and the tangent at index 3 keeps its value.
    // The fourth case ends at (0, 0) with a plain line, which does not count as closing.
    const std::vector<Case> cases = {
        {{Pp(5, 6, PP_START), Pp(50, 0, PP_LINE), Pp(0, 0, PP_CLOSING_LINE)}, 2},
        {{Pp(5, 6, PP_START), Pp(50, 9, PP_ARC_MIDDLE), Pp(0, 0, PP_CLOSING_ARC)}, 2},
        {{Pp(5, 6, PP_START), Pp(20000, 0, PP_TANGENT), Pp(0, 0, PP_CLOSING_CURVE), Pp(0, 20000, PP_TANGENT)},
         2},
        {{Pp(5, 6, PP_START), Pp(50, 0, PP_LINE), Pp(0, 0, PP_LINE)}, none},
    };
    for (const Case& c : cases) {
        CPunchPointArray a = c.in;
        SetClosingPointPosition(a);
        for (std::size_t i = 0; i < a.size(); ++i) {
            const CPoint expected = i == c.moved ? CPoint(5, 6) : CPoint(c.in[i]);
            EXPECT_EQ(CPoint(a[i]), expected) << "index " << i;
            EXPECT_EQ(a[i].attribute, c.in[i].attribute);
        }
    }
    // A lone closing record is its own point 0, so taking point 0's position changes nothing.
    CPunchPointArray single = {Pp(1, 2, PP_CLOSING_LINE)};
    SetClosingPointPosition(single);
    EXPECT_EQ(CPoint(single[0]), CPoint(1, 2));
}

// For a full circle side true adds the distance to the radius and false subtracts it: 105 + 80 =
// 185 and 105 - 80 = 25. The refusal looks at the difference on both sides: 100 - 80 = 20 is too
// small, so radius 100 is refused even where it would grow to 180.
TEST(CalcOffsetPunchPoints, CentreCircleChangesItsRadiusOrIsRefused)
{
    struct Case
    {
        int radius;
        double distance;
        bool side;
        int result;
        int newRadius;
    };
    const std::vector<Case> cases = {
        {100, 80, false, 0, 0},
        {100, 80, true, 0, 0},
        {105, 80, false, 1, 25},
        {105, 80, true, 1, 185},
    };
    for (const Case& c : cases) {
        const CPunchPointArray circle = {Pp(300, 400, PP_CIRCLE_CENTRE),
                                         Pp(300 + c.radius, 400, PP_CIRCLE_CENTRE)};
        CPunchPointArray result;
        ASSERT_EQ(CalcOffsetPunchPoints(circle, kMm, c.side, c.distance, CSewingProperty(), result), c.result)
            << c.radius << " by " << c.distance;
        // After a refusal only the code counts; what the output array holds then is left open.
        if (c.result != 1)
            continue;
        ASSERT_EQ(result.size(), 2u);
        EXPECT_EQ(CPoint(result[0]), CPoint(300, 400));
        // The rim point started on the +x ray from the centre and has to stay on it, so the new
        // radius can be read straight from its x.
        EXPECT_EQ(CPoint(result[1]), CPoint(300 + c.newRadius, 400));
        EXPECT_EQ(result[1].attribute, PP_CIRCLE_CENTRE);
        EXPECT_EQ(result[1].selected, 0);
    }
}

// Covers both outcomes for three points: those on one line define no circle and come back as a
// two-point line, the others keep three circle records. The distance loses its fraction before it
// is used: 200 - 50 = 150, where 200 - 50.7 = 149.3 could not round to 150.
TEST(CalcOffsetPunchPoints, ThreePointCircle)
{
    // Collinear points: the line from the first to the third point, not offset.
    const CPunchPointArray collinear = {Pp(0, 0, PP_CIRCLE_3POINT), Pp(100, 0, PP_CIRCLE_3POINT),
                                        Pp(300, 0, PP_CIRCLE_3POINT)};
    CPunchPointArray result;
    ASSERT_EQ(CalcOffsetPunchPoints(collinear, kMm, true, 50, CSewingProperty(), result), 1);
    ASSERT_EQ(result.size(), 2u);
    EXPECT_EQ(CPoint(result[0]), CPoint(0, 0));
    EXPECT_EQ(CPoint(result[1]), CPoint(300, 0));
    EXPECT_EQ(Attributes(result), (std::vector<int>{PP_START, PP_LINE}));

    // Circle of radius 200 about (0, 0): each point moves along its ray.
    const CPunchPointArray circle = {Pp(200, 0, PP_CIRCLE_3POINT), Pp(0, 200, PP_CIRCLE_3POINT),
                                     Pp(-200, 0, PP_CIRCLE_3POINT)};
    // The array still holds the two-point line of the call before, so the size of 3 also shows
    // that old output is replaced, not added to.
    ASSERT_EQ(CalcOffsetPunchPoints(circle, kMm, false, 50.7, CSewingProperty(), result), 1);
    ASSERT_EQ(result.size(), 3u);
    EXPECT_EQ(CPoint(result[0]), CPoint(150, 0));
    EXPECT_EQ(CPoint(result[1]), CPoint(0, 150));
    EXPECT_EQ(CPoint(result[2]), CPoint(-150, 0));
    EXPECT_EQ(Attributes(result), (std::vector<int>(3, PP_CIRCLE_3POINT)));
    // Side true would grow this circle to 380, yet 200 - 180 = 20 is refused, as for a circle
    // given by its centre.
    EXPECT_EQ(CalcOffsetPunchPoints(circle, kMm, true, 180, CSewingProperty(), result), 0);
}

// The shorter half axis, 50, decides. Shrinking by 30 would leave 20 and is refused, shrinking by
// 20 leaves 30 and is accepted. Growing by 30 is accepted although 50 - 30 is also 20: unlike the
// circles, an ellipse is tested only in the direction it really moves.
TEST(CalcOffsetPunchPoints, EllipseIsRefusedOnlyOnTheShrinkingSide)
{
    const CPunchPointArray ellipse = {Pp(0, 0, PP_ELLIPSE), Pp(200, 0, PP_ELLIPSE), Pp(0, 50, PP_ELLIPSE),
                                      Pp(-200, 0, PP_ELLIPSE), Pp(0, -50, PP_ELLIPSE)};
    CPunchPointArray result;
    EXPECT_EQ(CalcOffsetPunchPoints(ellipse, kMm, false, 30, CSewingProperty(), result), 0);
    ASSERT_EQ(CalcOffsetPunchPoints(ellipse, kMm, true, 30, CSewingProperty(), result), 1);
    ASSERT_EQ(result.size(), 5u);
    EXPECT_EQ(CPoint(result[0]), CPoint(0, 0));
    // Each half axis changes by the full distance, 200 + 30 = 230 and 50 + 30 = 80, while the
    // centre in record 0 stays.
    EXPECT_EQ(CPoint(result[1]), CPoint(230, 0));
    EXPECT_EQ(CPoint(result[2]), CPoint(0, 80));
    EXPECT_EQ(CPoint(result[3]), CPoint(-230, 0));
    EXPECT_EQ(CPoint(result[4]), CPoint(0, -80));
    ASSERT_EQ(CalcOffsetPunchPoints(ellipse, kMm, false, 20, CSewingProperty(), result), 1);
    EXPECT_EQ(CPoint(result[1]), CPoint(180, 0));
    EXPECT_EQ(CPoint(result[2]), CPoint(0, 30));
}

// Moving two sides that meet at a right angle by 100 puts their crossing 100 away in both x and y,
// so (0, 0) goes to (100, 100) inward and (-100, -100) outward. The attributes must come through
// unchanged, with the closing record still last.
TEST(CalcOffsetPunchPoints, SquareOnBothSidesWithMitredCorners)
{
    struct Case
    {
        bool side;
        std::vector<CPoint> corners;
    };
    const std::vector<Case> cases = {
        {true, {{100, 100}, {900, 100}, {900, 900}, {100, 900}}},
        {false, {{-100, -100}, {1100, -100}, {1100, 1100}, {-100, 1100}}},
    };
    for (const Case& c : cases) {
        CPunchPointArray result;
        ASSERT_EQ(CalcOffsetPunchPoints(Square(), kMm, c.side, 100, CSewingProperty(), result), 1);
        EXPECT_EQ(Attributes(result),
                  (std::vector<int>{PP_START, PP_LINE, PP_LINE, PP_LINE, PP_CLOSING_LINE}));
        ASSERT_EQ(result.size(), 5u);
        // Only the four real corners are compared; the position of the closing record at index 4
        // is not pinned down here.
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_EQ(CPoint(result[i]), c.corners[i]) << "side " << c.side << " corner " << i;
    }
}

TEST(CalcOffsetPunchPoints, ClosingPointStoredAtOriginCountsAsPointZero)
{
    // The same square shifted away from (0, 0): its closing record still holds (0, 0).
    CPunchPointArray square = Square();
    // Leaves the closing record at (0, 0) on purpose. If that position were taken literally, the
    // last side would run from (2000, 4000) to the origin instead of to (2000, 3000).
    for (CPunchPoint& p : square)
        if (p.attribute != PP_CLOSING_LINE)
            p.Offset(2000, 3000);
    CPunchPointArray result;
    ASSERT_EQ(CalcOffsetPunchPoints(square, kMm, true, 100, CSewingProperty(), result), 1);
    ASSERT_EQ(result.size(), 5u);
    // Corners 0 and 3 are the two ends of the closing side, so they are the ones that would land
    // elsewhere if the stored (0, 0) were used.
    EXPECT_EQ(CPoint(result[0]), CPoint(2100, 3100));
    EXPECT_EQ(CPoint(result[3]), CPoint(2100, 3900));
}

// An open path has no neighbouring side to cross at its ends, so each end moves at right angles to
// its own segment: (0, 0) by -50 in y and (1000, 800) by +50 in x. The corner between them takes
// both shifts and becomes (1050, -50).
TEST(CalcOffsetPunchPoints, OpenPathMovesItsEndsSquarelyAndMitresTheCorner)
{
    const CPunchPointArray path = {Pp(0, 0, PP_START), Pp(1000, 0, PP_LINE), Pp(1000, 800, PP_LINE)};
    CPunchPointArray result;
    ASSERT_EQ(CalcOffsetPunchPoints(path, kMm, false, 50, CSewingProperty(), result), 1);
    ASSERT_EQ(result.size(), 3u);
    EXPECT_EQ(CPoint(result[0]), CPoint(0, -50));
    EXPECT_EQ(CPoint(result[1]), CPoint(1050, -50));
    EXPECT_EQ(CPoint(result[2]), CPoint(1050, 800));
}

// The arc is travelled with growing angle, so its centre lies on the true side: true gives radius
// 300 - 100 = 200, false 300 + 100 = 400. Only the middle point has its position compared, because
// the ends of an open outline come from the moved polyline and not from the arc's circle.
TEST(CalcOffsetPunchPoints, ArcMiddleStaysOnItsRay)
{
    // Arc of radius 300 about (0, 0) through the +y direction; side true shrinks it.
    const CPunchPointArray arc = {Pp(300, 0, PP_START), Pp(0, 300, PP_ARC_MIDDLE), Pp(-300, 0, PP_ARC_END)};
    CPunchPointArray result;
    ASSERT_EQ(CalcOffsetPunchPoints(arc, kMm, true, 100, CSewingProperty(), result), 1);
    ASSERT_EQ(result.size(), 3u);
    EXPECT_EQ(Attributes(result), (std::vector<int>{PP_START, PP_ARC_MIDDLE, PP_ARC_END}));
    EXPECT_EQ(CPoint(result[1]), CPoint(0, 200));

    ASSERT_EQ(CalcOffsetPunchPoints(arc, kMm, false, 100, CSewingProperty(), result), 1);
    EXPECT_EQ(CPoint(result[1]), CPoint(0, 400));

    // Radius 80 cannot shrink by 100.
    const CPunchPointArray small = {Pp(80, 0, PP_START), Pp(0, 80, PP_ARC_MIDDLE), Pp(-80, 0, PP_ARC_END)};
    // Unlike a full circle, an arc is refused only when it shrinks: 80 - 100 is negative, but the
    // same arc grows to 180 without trouble.
    EXPECT_EQ(CalcOffsetPunchPoints(small, kMm, true, 100, CSewingProperty(), result), 0);
    EXPECT_EQ(CalcOffsetPunchPoints(small, kMm, false, 100, CSewingProperty(), result), 1);
}

// Both arcs grow from radius 500 to 600. The first then ends near (-500 + 600, 0) = (100, 0) and
// the second starts near (500 - 600, 0) = (-100, 0), so the one shared point becomes two and the
// result has six records instead of five.
TEST(CalcOffsetPunchPoints, TwoArcsThatMeetAreJoinedByALine)
{
    // Two half circles of radius 500 that meet at a cusp; their offsets end on
    // different points, so a line vertex joins them.
    const CPunchPointArray s = {Pp(-1000, 0, PP_START), Pp(-500, -500, PP_ARC_MIDDLE), Pp(0, 0, PP_ARC_END),
                                Pp(500, -500, PP_ARC_MIDDLE), Pp(1000, 0, PP_ARC_END)};
    CPunchPointArray result;
    ASSERT_EQ(CalcOffsetPunchPoints(s, kMm, false, 100, CSewingProperty(), result), 1);
    EXPECT_EQ(Attributes(result),
              (std::vector<int>{PP_START, PP_ARC_MIDDLE, PP_ARC_END, PP_LINE, PP_ARC_MIDDLE, PP_ARC_END}));
    ASSERT_EQ(result.size(), 6u);
    // The first arc's end lies on its offset circle about (-500, 0), the line's end
    // on the second arc's offset circle about (500, 0).
    // Each lies on its arc's circle (as the geometry computes it) grown by 100.
    CPoint c1, c2;
    UINT r1 = 0, r2 = 0;
    // Takes centre and radius from the same function of the input points rather than from the
    // ideal 500, so that the tolerance of 1.0 has to cover only the rounding of the moved points.
    CalcCircleFrom3Points(s[0], s[1], s[2], &c1, &r1);
    CalcCircleFrom3Points(s[2], s[3], s[4], &c2, &r2);
    EXPECT_NEAR(Distance(result[2], c1), r1 + 100.0, 1.0);
    EXPECT_NEAR(Distance(result[3], c2), r2 + 100.0, 1.0);
    EXPECT_NEAR(result[2].x, 100, 5);
    EXPECT_NEAR(result[3].x, -100, 5);
}

// Side true shrinks the three arcs to radius 400, which opens a gap at both joints: the first ends
// near (-600, 0), the second starts near (-400, 0). Each gap gets a line record, so seven records
// become nine.
TEST(CalcOffsetPunchPoints, ThreeChainedArcsAreEachOffsetOnTheirOwnCircle)
{
    // Arcs of radius 500 about (-1000, 0), (0, 0) and (1000, 0); every offset arc end
    // and start lies on its own arc's offset circle.
    const CPunchPointArray chain = {Pp(-1500, 0, PP_START),  Pp(-1000, -500, PP_ARC_MIDDLE),
                                    Pp(-500, 0, PP_ARC_END), Pp(0, -500, PP_ARC_MIDDLE),
                                    Pp(500, 0, PP_ARC_END),  Pp(1000, -500, PP_ARC_MIDDLE),
                                    Pp(1500, 0, PP_ARC_END)};
    CPunchPointArray result;
    ASSERT_EQ(CalcOffsetPunchPoints(chain, kMm, true, 100, CSewingProperty(), result), 1);
    ASSERT_EQ(Attributes(result),
              (std::vector<int>{PP_START, PP_ARC_MIDDLE, PP_ARC_END, PP_LINE, PP_ARC_MIDDLE, PP_ARC_END,
                                PP_LINE, PP_ARC_MIDDLE, PP_ARC_END}));
    // Result points 1-2 belong to the first arc, 3-5 to the second, 6-7 to the third
    // (the outline's own ends are corners of the moved polyline).
    const std::vector<std::pair<std::size_t, std::size_t>> onArc = {{1, 0}, {2, 0}, {3, 2}, {4, 2},
                                                                    {5, 2}, {6, 4}, {7, 4}};
    // Neighbouring arcs share a point, so arc k starts at chain[2k]; that is why the second number
    // of each pair is 0, 2 or 4.
    for (const auto& [index, arcStart] : onArc) {
        CPoint c;
        UINT r = 0;
        CalcCircleFrom3Points(chain[arcStart], chain[arcStart + 1], chain[arcStart + 2], &c, &r);
        EXPECT_NEAR(Distance(result[index], c), r - 100.0, 1.0) << "point " << index;
    }
}

// A success is exactly 1, so callers have to treat both 0 and negative values as refusals. The
// checks that use EXPECT_LT accept either; the others fix the value.
TEST(CalcOffsetPunchPoints, RefusesWhatCannotBeOffset)
{
    CPunchPointArray result;
    EXPECT_EQ(CalcOffsetPunchPoints({}, kMm, true, 10, CSewingProperty(), result), -1);
    EXPECT_LT(CalcOffsetPunchPoints({Pp(5, 5, PP_START)}, kMm, true, 10, CSewingProperty(), result), 1);
    // A circle or ellipse without all its points.
    EXPECT_LT(CalcOffsetPunchPoints({Pp(0, 0, PP_ELLIPSE), Pp(500, 0, PP_ELLIPSE)}, kMm, true, 10,
                                    CSewingProperty(), result),
              1);
    // A zigzag pitch of zero gives the polyline no step.
    CSewingProperty noPitch;
    // The other fields keep their defaults, with which Square() offsets without trouble in the
    // tests above, so the refusal here comes from the pitch alone.
    noPitch.m_ZigzagPitch = 0;
    EXPECT_EQ(CalcOffsetPunchPoints(Square(), kMm, true, 10, noPitch, result), 0);
    noPitch.m_ZigzagPitch = -20;
    EXPECT_EQ(CalcOffsetPunchPoints(Square(), kMm, true, 10, noPitch, result), 0);
    // A degenerate circle (rim on the centre).
    EXPECT_EQ(CalcOffsetPunchPoints({Pp(7, 7, PP_CIRCLE_CENTRE), Pp(7, 7, PP_CIRCLE_CENTRE)}, kMm, true, 0,
                                    CSewingProperty(), result),
              0);
}

// The length that counts is the distance between the two curve points, and exactly 1000 is already
// split. A split adds two records, a curve point and its tangent, so four records become six. On
// this straight curve the new point is the midpoint (500, 0) and its tangent keeps the common
// direction.
TEST(SplitLongCurveSegments, SplitsOnlySegmentsOfAThousandUnitsOrMore)
{
    for (int chord : {999, 1000}) {
        const CPunchPointArray curve = {Pp(0, 0, PP_START), Pp(20000, 0, PP_TANGENT), Pp(chord, 0, PP_CURVE),
                                        Pp(20000, 0, PP_TANGENT)};
        CPunchPointArray out;
        SplitLongCurveSegments(curve, out);
        if (chord < 1000) {
            EXPECT_EQ(out.size(), curve.size());
            continue;
        }
        ASSERT_EQ(out.size(), 6u);
        EXPECT_EQ(Attributes(out),
                  (std::vector<int>{PP_START, PP_TANGENT, PP_CURVE, PP_TANGENT, PP_CURVE, PP_TANGENT}));
        EXPECT_EQ(CPoint(out[2]), CPoint(500, 0));
        EXPECT_EQ(CPoint(out[3]), CPoint(20000, 0));
        EXPECT_EQ(CPoint(out[4]), CPoint(1000, 0));
    }
}

// A corner is stored as two curve points at one position, each with its own tangent. The piece
// between them has length 0 and is left alone, while the two segments of 2000 gain two records
// each, 8 + 4 = 12. The first split shifts the corner from index 2 to 4 and its repeat to 6, so
// the midpoint of the second segment is at index 8.
TEST(SplitLongCurveSegments, PassesOverTheZeroLengthPieceOfACorner)
{
    const CPunchPointArray curve = {Pp(0, 0, PP_START),           Pp(20000, 0, PP_TANGENT),
                                    Pp(2000, 0, PP_CURVE_CORNER), Pp(20000, 0, PP_TANGENT),
                                    Pp(2000, 0, PP_CURVE),        Pp(0, 20000, PP_TANGENT),
                                    Pp(2000, 2000, PP_CURVE),     Pp(0, 20000, PP_TANGENT)};
    CPunchPointArray out;
    SplitLongCurveSegments(curve, out);
    // Both real segments are split, the corner's own piece is not.
    ASSERT_EQ(out.size(), curve.size() + 4);
    EXPECT_EQ(CPoint(out[2]), CPoint(1000, 0));
    EXPECT_EQ(out[4].attribute, PP_CURVE_CORNER);
    EXPECT_EQ(CPoint(out[8]), CPoint(2000, 1000));
}

// Each case gives separate moved lines and the joined lines expected from them. Normally both
// lines are extended or cut to their crossing. Very sharp corners and nearly parallel lines are
// exceptions, since their crossing can lie far from the corner.
TEST(JoinOffsetLines, CornerRules)
{
    struct Case
    {
        const char* name;
        std::vector<CStraightLine> in;
        double angle;
        bool closed;
        int result;
        std::vector<CStraightLine> out;
    };
    // In the sharp case the lines enclose atan(20 / 90) = 0.22 radians, less than the limit of
    // 0.5; a mitre would have stuck out to (135, 0). In the first nearly parallel case the
    // crossing would be at x = -290, so the gap's midpoint (105, 2) is used. The +x cases have
    // directions just below and just above zero, which must still count as close. A midpoint drops
    // its fraction: (-1 + 10) / 2 = 4.5 gives 4. In the last case the crossing is at x = 200 -
    // 2000 / 0.04 = -49800, outside the model range, and the lines come back unjoined.
    const std::vector<Case> cases = {
        {"right angle mitred at the crossing",
         {{0, 0, 90, 0}, {100, 10, 100, 100}},
         0.2,
         false,
         1,
         {{0, 0, 100, 0}, {100, 0, 100, 100}}},
        {"overlapping ends cut back to the crossing",
         {{0, 0, 120, 0}, {100, -20, 100, 100}},
         0.2,
         false,
         1,
         {{0, 0, 100, 0}, {100, 0, 100, 100}}},
        {"corner sharper than the angle keeps its ends",
         {{0, 0, 100, 0}, {90, 10, 0, 30}},
         0.5,
         false,
         1,
         {{0, 0, 100, 0}, {90, 10, 0, 30}}},
        {"nearly parallel lines meet in the middle of the gap",
         {{0, 0, 100, 0}, {110, 4, 210, 5}},
         0.2,
         false,
         1,
         {{0, 0, 105, 2}, {105, 2, 210, 5}}},
        {"nearly parallel across the +x direction meet in the middle too",
         {{0, 0, 1000, -4}, {1010, 0, 2010, 4}},
         0.2,
         false,
         1,
         {{0, 0, 1005, -2}, {1005, -2, 2010, 4}}},
        {"closed square joined all round",
         {{0, -10, 100, -10}, {110, 0, 110, 100}, {100, 110, 0, 110}, {-10, 100, -10, 0}},
         0.2,
         true,
         1,
         {{-10, -10, 110, -10}, {110, -10, 110, 110}, {110, 110, -10, 110}, {-10, 110, -10, -10}}},
        {"lines a little apart across the +x direction meet in the middle of the gap",
         {{0, 0, 1000, -1}, {1000, 10, 2000, 11}},
         0.2,
         false,
         1,
         {{0, 0, 1000, 4}, {1000, 4, 2000, 11}}},
        {"crossing outside the model range",
         {{0, 0, 100, 0}, {200, 2000, 300, 2004}},
         0.0,
         false,
         0,
         {{0, 0, 100, 0}, {200, 2000, 300, 2004}}},
    };
    for (const Case& c : cases) {
        std::vector<CStraightLine> out;
        EXPECT_EQ(JoinOffsetLines(c.in, c.angle, c.closed, out), c.result) << c.name;
        ASSERT_EQ(out.size(), c.out.size()) << c.name;
        for (std::size_t i = 0; i < out.size(); ++i) {
            EXPECT_EQ(CPoint(out[i].x1, out[i].y1), CPoint(c.out[i].x1, c.out[i].y1))
                << c.name << " line " << i;
            EXPECT_EQ(CPoint(out[i].x2, out[i].y2), CPoint(c.out[i].x2, c.out[i].y2))
                << c.name << " line " << i;
        }
    }
    // With closed set there would be a join from the last line to the first; an empty list has
    // neither and must still succeed with empty output.
    std::vector<CStraightLine> out;
    EXPECT_EQ(JoinOffsetLines({}, 0.2, true, out), 1);
    EXPECT_TRUE(out.empty());
}

// The repeated (100, 0) makes a side of length 0, which has no direction to be moved along. It
// must be passed over, so that the corner is still the crossing of its two real sides, (110, -10).
TEST(BuildOffsetPunchPoints, CoincidentPolylinePointsAddNoMovedLine)
{
    CPunchPointArray points = {Pp(0, 0, PP_START), Pp(100, 0, PP_LINE), Pp(100, 100, PP_LINE)};
    CPointAtrbArray polyline = {{0, 0, 0}, {100, 0, 0}, {100, 0, 0}, {100, 100, 0}};
    CPunchPointArray result;
    // Success is 0 here, the value that means a refusal from CalcOffsetPunchPoints.
    ASSERT_EQ(BuildOffsetPunchPoints(points, polyline, false, false, 10, result), 0);
    ASSERT_EQ(result.size(), 3u);
    EXPECT_EQ(CPoint(result[0]), CPoint(0, -10));
    EXPECT_EQ(CPoint(result[1]), CPoint(110, -10));
    EXPECT_EQ(CPoint(result[2]), CPoint(110, 100));
}

// The punch points and the polyline come in as separate arrays, so they can disagree. Each
// mismatch has to end in -1 instead of an index beyond either array.
TEST(BuildOffsetPunchPoints, MalformedInputFailsInsteadOfReadingPastTheEnd)
{
    CPunchPointArray result;
    CPunchPointArray points = {Pp(0, 0, PP_START), Pp(100, 0, PP_LINE), Pp(200, 0, PP_LINE)};
    CPointAtrbArray none;
    EXPECT_EQ(BuildOffsetPunchPoints(points, none, false, true, 10, result), -1);
    // A polyline with fewer corners than the punch points need.
    CPointAtrbArray shortLine = {{0, 0, 0}, {100, 0, 0}};
    EXPECT_EQ(BuildOffsetPunchPoints(points, shortLine, false, true, 10, result), -1);
    // A polyline that never moves.
    CPointAtrbArray still = {{5, 5, 0}, {5, 5, 0}};
    EXPECT_EQ(BuildOffsetPunchPoints(points, still, false, true, 10, result), -1);
    // A tangent record in front.
    CPunchPointArray tangentFirst = {Pp(20000, 0, PP_TANGENT), Pp(100, 0, PP_LINE)};
    CPointAtrbArray line = {{0, 0, 0}, {100, 0, 0}};
    EXPECT_EQ(BuildOffsetPunchPoints(tangentFirst, line, false, true, 10, result), -1);
}

// The three points are changed in place through the pointers. On the circle each one moves along
// its own ray from the centre, from 300 to 200. The collinear points have no centre, so the chord
// moves by 10 at right angles to its direction and the middle is set again from the new ends.
TEST(OffsetArcPoints, ShrinksAlongTheRaysOrOffsetsTheChord)
{
    CPoint s(300, 0), m(0, 300), e(-300, 0);
    OffsetArcPoints(&s, &m, &e, true, 100);
    EXPECT_EQ(s, CPoint(200, 0));
    EXPECT_EQ(m, CPoint(0, 200));
    EXPECT_EQ(e, CPoint(-200, 0));
    // Collinear points: the chord moves; the middle is its midpoint.
    CPoint a(0, 0), b(50, 0), c(100, 0);
    OffsetArcPoints(&a, &b, &c, false, 10);
    EXPECT_EQ(a, CPoint(0, -10));
    EXPECT_EQ(c, CPoint(100, -10));
    EXPECT_EQ(b, CPoint(50, -10));
}

// Regular polygons with jittered corners, travelled with growing angle: offsetting
// inward and outward keeps the punch-point structure and puts every mitred corner at
// the distance from both of its sides.
TEST(CalcOffsetPunchPoints, PropertiesOverRandomConvexPolygons)
{
    // The fixed seed repeats the same polygons from run to run with one standard library. The
    // distributions are not specified bit for bit, so another library may draw others.
    std::mt19937 rng(20261212);
    std::uniform_int_distribution<int> sides(3, 8);
    // The ranges keep every offset possible. A jitter of 0.15 steps cannot swap two corners, and
    // the widest gap, in a triangle, is 1.3 * 120 = 156 degrees. A side then lies at least about
    // 1500 * cos(78 degrees) = 312 from the centre, more than the largest distance of 300, so
    // moving inward does not carry it past the centre.
    std::uniform_real_distribution<double> radius(1500, 8000), jitter(-0.15, 0.15), turn(0, 6.28);
    std::uniform_int_distribution<int> centre(-10000, 10000), distance(20, 300);
    for (int trial = 0; trial < 150; ++trial) {
        const int n = sides(rng);
        const double r = radius(rng), a0 = turn(rng);
        const CPoint c(centre(rng), centre(rng));
        CPunchPointArray polygon;
        for (int i = 0; i < n; ++i) {
            const double a = a0 + (i + jitter(rng)) * 2 * kPi / n;
            polygon.push_back(
                Pp(c.x + int(r * std::cos(a)), c.y + int(r * std::sin(a)), i ? PP_LINE : PP_START));
        }
        polygon.push_back(Pp(0, 0, PP_CLOSING_LINE));
        const double d = distance(rng);
        for (bool side : {true, false}) {
            CPunchPointArray result, again;
            ASSERT_EQ(CalcOffsetPunchPoints(polygon, kMm, side, d, CSewingProperty(), result), 1) << trial;
            // The second run writes to a fresh array, and equal points show that the result
            // depends on the input alone.
            ASSERT_EQ(CalcOffsetPunchPoints(polygon, kMm, side, d, CSewingProperty(), again), 1);
            ASSERT_EQ(Attributes(result), Attributes(polygon)) << trial;
            for (std::size_t i = 0; i < result.size(); ++i)
                ASSERT_EQ(CPoint(result[i]), CPoint(again[i]));
            for (int i = 0; i < n; ++i) {
                // The neighbours wrap round modulo n and are not read from the closing record,
                // which was stored as (0, 0) and is not a corner of this polygon.
                const CPoint prev = polygon[std::size_t((i + n - 1) % n)];
                const CPoint cur = polygon[std::size_t(i)];
                const CPoint next = polygon[std::size_t((i + 1) % n)];
                const CPoint moved = result[std::size_t(i)];
                EXPECT_NEAR(DistanceToLine(prev, cur, moved), d, 2.0) << trial << " corner " << i;
                EXPECT_NEAR(DistanceToLine(cur, next, moved), d, 2.0) << trial << " corner " << i;
                // Inward offsets come closer to the centre, outward ones move away.
                const bool closer = Distance(moved, c) < Distance(cur, c);
                // The two distances above have no sign and would hold for a corner moved the wrong
                // way, so the direction needs its own check.
                EXPECT_EQ(closer, side) << trial << " corner " << i;
            }
        }
    }
}

TEST(OffsetGeneralOutline, TangentRecordsMoveWithTheirCurvePoint)
{
    // Two curve segments meeting at a corner (500, 0): the corner, its incoming
    // tangent, the repeated corner point and its outgoing tangent.
    const CPunchPointArray curve = {Pp(0, 0, PP_START),          Pp(20000, 0, PP_TANGENT),
                                    Pp(500, 0, PP_CURVE_CORNER), Pp(20000, 0, PP_TANGENT),
                                    Pp(500, 0, PP_CURVE),        Pp(0, 20000, PP_TANGENT),
                                    Pp(500, 500, PP_CURVE),      Pp(0, 20000, PP_TANGENT)};
    // In this layout even indices are curve points and odd ones their tangents, which is why the
    // inner loop starts at 1 and steps by 2.
    for (bool side : {false, true}) {
        CPunchPointArray result;
        ASSERT_EQ(OffsetGeneralOutline(curve, CSewingProperty(), kMm, side, 40, result), 0) << side;
        ASSERT_EQ(Attributes(result), Attributes(curve)) << side;
        // The corner and its repeated point stay together, moved off the corner.
        EXPECT_EQ(CPoint(result[2]), CPoint(result[4])) << side;
        // Moving both sides of this right angle by 40 and crossing them would put the corner 40 *
        // 1.414 = 56.6 away. The bound of 30 only asks that it clearly moved.
        EXPECT_GT(Distance(result[2], curve[2]), 30) << side;
        for (std::size_t k = 1; k < curve.size(); k += 2) {
            const CPoint shift = CPoint(result[k - 1]) - CPoint(curve[k - 1]);
            EXPECT_EQ(CPoint(result[k]), CPoint(curve[k]) + shift) << side << " tangent " << k;
        }
    }
}
