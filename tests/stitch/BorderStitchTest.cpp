/*
 * Checks the zigzag border generator and its helpers by comparing needle positions with values
 * worked out by hand. Small builders supply punch points and a base property. A path then goes
 * through GenerateBorderStitches with one generator state, which also carries the closed flag and
 * the two corner anchors that the closed-path tests read afterwards. The helper steps (splitting
 * stitches, dropping out-and-back stitches, inserting quarter points, offsetting a centre line)
 * are also called directly on short lists. Y grows downwards, so for travel along +x the right
 * side has the larger y.
 */
#include "stitch/BorderStitch.h"
#include "model/SewingProperty.h"
#include "stitch/BorderCurve.h"
#include "stitch/GeneratorState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

// One model unit per tenth of a millimetre, so property lengths read as model units.
constexpr double kBorderMm = 0.1;
constexpr WORD kBorderColour = 5;

CPunchPoint BorderPp(int x, int y, int attribute)
{
    return CPunchPoint(x, y, attribute);
}

// The defaults give a balanced border: width 20 puts the needle 10 units to either side of the
// path. Shape 3 sews straight across and shape 4 moves the second point half a pitch on. Start
// side 1 begins on the right, 2 on the left. A zigzag point count of 2 means just the two ends of
// a stitch, so no middle points are added unless a test raises it.
CSewingProperty BorderProperty(int width = 20, int pitch = 10, int shape = 3, int startSide = 1)
{
    CSewingProperty p;
    p.m_StitchType = CSewingProperty::kStitchTypeBorder;
    p.m_BalancedWidth = 1;
    p.m_Width = static_cast<std::int16_t>(width);
    p.m_ZigzagPitch = static_cast<std::int16_t>(pitch);
    p.m_ZigzagShape = static_cast<std::int16_t>(shape);
    p.m_StartSide = static_cast<std::int16_t>(startSide);
    p.m_ZigzagPoint = 2;
    return p;
}

// The border of w; state receives what the generation shared between its calls.
CNeedlePointArray BorderOf(CPunchPointArray w, const CSewingProperty& p, int expected = 0,
                           CGeneratorState* shared = nullptr)
{
    // Used when the caller has no interest in the state; tests that read the closed flag or the
    // anchors pass their own.
    CGeneratorState local;
    CGeneratorState& state = shared ? *shared : local;
    CNeedlePointArray out;
    // The end index is inclusive, hence size - 1. The path is taken by value because the generator
    // receives it as a modifiable list and may rewrite it, as it does for three-point circles.
    EXPECT_EQ(
        GenerateBorderStitches(state, w, 0, static_cast<int>(w.size()) - 1, kBorderColour, p, kBorderMm, out),
        expected);
    return out;
}

CNeedlePoint Np(int x, int y)
{
    CNeedlePoint n;
    n.x = x;
    n.y = y;
    return n;
}

// Reduces needle points to bare positions, so that whole lists compare without regard to speed,
// colour or flags.
std::vector<CPoint> BorderPositions(const CNeedlePointArray& a)
{
    return std::vector<CPoint>(a.begin(), a.end());
}

} // namespace

TEST(GenerateBorderStitches, StraightLineNShapeAlternatesRightAndLeftLines)
{
    const CNeedlePointArray out =
        BorderOf({BorderPp(0, 0, PP_START), BorderPp(1000, 0, PP_LINE)}, BorderProperty());
    // 101 pairs, then the end point once more.
    ASSERT_EQ(out.size(), 203u);
    for (int i = 0; i <= 100; ++i) {
        // 1000 units at pitch 10 make 100 steps and so 101 places, 0 to 1000, each with a right
        // and a left point: 2 * 101 + 1 = 203.
        EXPECT_EQ(CPoint(out[std::size_t(2 * i)]), CPoint(10 * i, 10)) << i;      // right line
        EXPECT_EQ(CPoint(out[std::size_t(2 * i + 1)]), CPoint(10 * i, -10)) << i; // left line, across
    }
    EXPECT_EQ(CPoint(out.back()), CPoint(1000, -10));
    for (const CNeedlePoint& n : out) {
        EXPECT_EQ(n.m_Color, kBorderColour);
        EXPECT_EQ(n.m_StitchOrFeed, kNeedleStitch);
        EXPECT_EQ(n.m_CodeFlags, 0u);
    }
}

TEST(GenerateBorderStitches, StraightLineVShapePutsTheLeftPointHalfAStepOn)
{
    const CNeedlePointArray out =
        BorderOf({BorderPp(0, 0, PP_START), BorderPp(1000, 0, PP_LINE)}, BorderProperty(20, 10, 4));
    ASSERT_GE(out.size(), 200u);
    // Stops at the pair that starts at 990 and has its left point at 995. How the border finishes
    // at 1000 is left open here, which is why the size is given only as a lower bound.
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(CPoint(out[std::size_t(2 * i)]), CPoint(10 * i, 10)) << i;
        EXPECT_EQ(CPoint(out[std::size_t(2 * i + 1)]), CPoint(10 * i + 5, -10)) << i;
    }
}

TEST(GenerateBorderStitches, StartSideAndUnbalancedWidths)
{
    struct Case
    {
        int startSide;
        int balanced, width, left, right;
        int firstY, secondY;
    };
    // With balanced 1 the width is halved: 20 gives 10 and -10. With balanced 2 the left and right
    // widths count on their own, and width is 0 in those rows so that it cannot supply the result:
    // left 5 and right 15 give y = 15 and -5. Start side 2 swaps the order of the two, not their
    // distances. A left width of 0 puts that side on the path itself.
    const std::vector<Case> cases = {
        {1, 1, 20, 0, 0, 10, -10}, {2, 1, 20, 0, 0, -10, 10}, {1, 2, 0, 5, 15, 15, -5},
        {2, 2, 0, 5, 15, -5, 15},  {1, 2, 0, 0, 12, 12, 0},
    };
    for (const Case& c : cases) {
        CSewingProperty p = BorderProperty(c.width, 10, 3, c.startSide);
        p.m_BalancedWidth = static_cast<std::int16_t>(c.balanced);
        p.m_LeftWidth = static_cast<std::int16_t>(c.left);
        p.m_RightWidth = static_cast<std::int16_t>(c.right);
        const CNeedlePointArray out = BorderOf({BorderPp(0, 0, PP_START), BorderPp(500, 0, PP_LINE)}, p);
        ASSERT_GE(out.size(), 4u);
        // Leaves out the last point, because the repeated end point stays on the side of the point
        // before it and so breaks the even and odd pattern.
        for (std::size_t i = 0; i + 1 < out.size(); ++i)
            EXPECT_EQ(out[i].y, i % 2 == 0 ? c.firstY : c.secondY)
                << "side " << c.startSide << " point " << i;
    }
}

TEST(GenerateBorderStitches, ZigzagPointThreeSplitsEveryStitch)
{
    CSewingProperty p = BorderProperty();
    const CNeedlePointArray plain = BorderOf({BorderPp(0, 0, PP_START), BorderPp(200, 0, PP_LINE)}, p);
    p.m_ZigzagPoint = 3;
    const CNeedlePointArray split = BorderOf({BorderPp(0, 0, PP_START), BorderPp(200, 0, PP_LINE)}, p);
    // Each of the n - 1 stitches gains one point, including the stitch of no length to the
    // repeated end point, so n points become 2n - 1 and the original points keep the even indices.
    ASSERT_EQ(split.size(), 2 * plain.size() - 1);
    for (std::size_t i = 0; i < plain.size(); ++i)
        EXPECT_EQ(CPoint(split[2 * i]), CPoint(plain[i]));
    // Right (0, 10) to left (0, -10): the middle lies on the line.
    EXPECT_EQ(CPoint(split[1]), CPoint(0, 0));
    // Left (0, -10) to right (10, 10): halfway.
    EXPECT_EQ(CPoint(split[3]), CPoint(5, 0));
}

TEST(SubdivideZigzagStitches, MiddlePointsCopyTheFirstNeedlePoint)
{
    CNeedlePointArray points = {Np(0, 0), Np(90, 0), Np(90, 30)};
    points[0].m_Speed = 7;
    points[0].m_Color = 3;
    points[1].m_Color = 9;
    CSewingProperty p;
    // The count includes both ends, so 4 cuts a stitch into three: 90 units give steps of 30, and
    // 30 units give steps of 10.
    p.m_ZigzagPoint = 4;
    SubdivideZigzagStitches(p, points);
    EXPECT_EQ(BorderPositions(points),
              (std::vector<CPoint>{{0, 0}, {30, 0}, {60, 0}, {90, 0}, {90, 10}, {90, 20}, {90, 30}}));
    // Points 4 and 5 lie on the second stitch, which starts at the point of colour 9, yet they
    // carry colour 3. Middle points copy the first point of the whole list, not the start of their
    // own stitch.
    for (std::size_t i : {1u, 2u, 4u, 5u}) {
        EXPECT_EQ(points[i].m_Speed, 7) << i;
        EXPECT_EQ(points[i].m_Color, 3) << i;
    }
    EXPECT_EQ(points[3].m_Color, 9);
    // Counts below 3 ask for no middle point and must leave the list as it is.
    for (int m : {0, 1, 2}) {
        CNeedlePointArray same = {Np(0, 0), Np(90, 0)};
        p.m_ZigzagPoint = static_cast<std::int16_t>(m);
        SubdivideZigzagStitches(p, same);
        EXPECT_EQ(same.size(), 2u);
    }
}

TEST(RemoveBackAndForthPoints, RemovesStitchesThatRunOutAndStraightBack)
{
    struct Case
    {
        std::vector<CPoint> in, out;
    };
    const CPoint a(0, 0), b(10, 0), c(20, 0), d(30, 0), e(40, 0);
    const std::vector<Case> cases = {
        {{a, b, a}, {a}},
        {{a, b}, {a, b}},
        {{a, b, c}, {a, b, c}},
        {{c, a, b, a, d}, {c, a, d}},
        // After a removal the pass goes on at the next index of the shortened list.
        {{a, b, a, b, a}, {a, b, a}},
        {{a, b, c, b, d, e}, {a, b, d, e}},
    };
    // A removal drops two points. In a, b, a, b, a the first triple shrinks to its last a; the
    // pass then moves on to index 1 and finds no further triple, so a, b, a remains although it is
    // itself an out-and-back stitch.
    for (const Case& k : cases) {
        CNeedlePointArray points;
        for (CPoint p : k.in)
            points.push_back(Np(p.x, p.y));
        // Marks the last point. When a, b, a shrinks to a single a, that point must still have
        // speed 4, so the data of the later of the two equal points is what remains.
        if (!points.empty())
            points.back().m_Speed = 4;
        RemoveBackAndForthPoints(points);
        EXPECT_EQ(BorderPositions(points), k.out);
        EXPECT_EQ(points.back().m_Speed, 4);
    }
}

// Runs the stateful filter beside a full pass repeated after each append. The two lists must agree
// every time, because the next append builds on what the previous pass left.
TEST(CBackAndForthFilter, SameAsAWholePassAfterEveryAppend)
{
    // Few distinct positions, so out-and-back stitches and chains of them are common.
    std::mt19937 rng(12);
    std::uniform_int_distribution<int> pos(0, 2), chunk(0, 9);
    for (int trial = 0; trial < 300; ++trial) {
        CNeedlePointArray whole, filtered;
        CBackAndForthFilter filter;
        for (int append = 0; append < 8; ++append) {
            // The count may be 0, and a pass can still shorten the list then: a, b, a, b, a
            // becomes a, b, a in one pass and a in the next. The filter has to reproduce this even
            // with nothing new to look at.
            const int count = chunk(rng);
            for (int k = 0; k < count; ++k) {
                CNeedlePoint n = Np(pos(rng), pos(rng));
                // Numbers the points so that two at the same position can be told apart; comparing
                // positions alone would not show which of them was kept.
                n.m_Speed = static_cast<WORD>(whole.size() + k);
                whole.push_back(n);
                filtered.push_back(n);
            }
            RemoveBackAndForthPoints(whole);
            filter.Apply(filtered);
            ASSERT_EQ(whole.size(), filtered.size()) << trial;
            for (std::size_t i = 0; i < whole.size(); ++i) {
                ASSERT_EQ(CPoint(whole[i]), CPoint(filtered[i])) << trial;
                ASSERT_EQ(whole[i].m_Speed, filtered[i].m_Speed) << trial;
            }
        }
    }
}

TEST(InsertQuarterPoints, QuarterPointsOnLongSegmentsOfOpenAndClosedRuns)
{
    const CPunchPointArray run = {BorderPp(0, 0, PP_START), BorderPp(1000, 0, PP_LINE),
                                  BorderPp(1000, 1000, PP_LINE), BorderPp(0, 1000, PP_LINE)};
    CGeneratorState state;
    state.m_BorderClosed = false;
    CPunchPointArray open = run;
    // The limit is inclusive, so sides of exactly 1000 are split at a quarter and three quarters.
    // In an open run the first segment gets only its far quarter, (750, 0), and the last only its
    // near one, (750, 1000); the middle segment gets both.
    InsertQuarterPoints(state, 1000.0, open);
    std::vector<CPoint> expected = {{0, 0},      {750, 0},     {1000, 0},   {1000, 250},
                                    {1000, 750}, {1000, 1000}, {750, 1000}, {0, 1000}};
    EXPECT_EQ(std::vector<CPoint>(open.begin(), open.end()), expected);
    EXPECT_EQ(open[1].attribute, PP_LINE);

    state.m_BorderClosed = true;
    CPunchPointArray closed = run;
    InsertQuarterPoints(state, 1000.0, closed);
    // When closed, all three segments get both quarters: 4 + 3 * 2 = 10. No points are added for
    // the way from the last point back to the first.
    EXPECT_EQ(closed.size(), 10u);
    EXPECT_EQ(CPoint(closed[1]), CPoint(250, 0));
    EXPECT_EQ(CPoint(closed[8]), CPoint(250, 1000));

    // Segments below the limit stay whole; a run of one segment gets nothing when open.
    state.m_BorderClosed = false;
    CPunchPointArray shortRun = run;
    InsertQuarterPoints(state, 1000.5, shortRun);
    EXPECT_EQ(shortRun.size(), run.size());
    CPunchPointArray one = {BorderPp(0, 0, PP_START), BorderPp(5000, 0, PP_LINE)};
    InsertQuarterPoints(state, 10.0, one);
    EXPECT_EQ(one.size(), 2u);
}

TEST(GenerateBorderStitches, ClosedSquareStartsAndEndsOnTheAnchors)
{
    const CPunchPointArray square = {BorderPp(0, 0, PP_START), BorderPp(1000, 0, PP_LINE),
                                     BorderPp(1000, 1000, PP_LINE), BorderPp(0, 1000, PP_LINE),
                                     BorderPp(0, 0, PP_CLOSING_LINE)};
    CGeneratorState state;
    const CNeedlePointArray out = BorderOf(square, BorderProperty(), 0, &state);
    ASSERT_TRUE(state.m_BorderClosed);
    // The right side of this square is its inside, the left its outside.
    EXPECT_EQ(CPoint(state.m_BorderAnchor2), CPoint(10, 10));
    EXPECT_EQ(CPoint(state.m_BorderAnchor1), CPoint(-10, -10));
    ASSERT_GT(out.size(), 300u);
    EXPECT_EQ(CPoint(out.front()), CPoint(10, 10));
    EXPECT_EQ(CPoint(out.back()), CPoint(out.front()));
    // Every needle point lies on one of the two offset squares.
    for (const CNeedlePoint& n : out) {
        // The inner square runs from 10 to 990. A point passes if it is within one unit of one of
        // its four side lines, which leaves room for rounding, and also inside the bounds, so that
        // a point on the extension of a side does not count.
        const bool inner = (std::abs(n.x - 10) <= 1 || std::abs(n.x - 990) <= 1 || std::abs(n.y - 10) <= 1 ||
                            std::abs(n.y - 990) <= 1) &&
                           n.x >= 9 && n.x <= 991 && n.y >= 9 && n.y <= 991;
        // The same check for the outer square, which runs from -10 to 1010.
        const bool outer = (std::abs(n.x + 10) <= 1 || std::abs(n.x - 1010) <= 1 || std::abs(n.y + 10) <= 1 ||
                            std::abs(n.y - 1010) <= 1) &&
                           n.x >= -11 && n.x <= 1011 && n.y >= -11 && n.y <= 1011;
        EXPECT_TRUE(inner || outer) << n.x << ", " << n.y;
    }
}

TEST(GenerateBorderStitches, SharpClosingCornerIsBorderedAsAnOpenPath)
{
    // 20 degrees at the first point, below the compensation of 30.
    const CPunchPointArray triangle = {BorderPp(0, 0, PP_START), BorderPp(1000, 0, PP_LINE),
                                       BorderPp(1000, 364, PP_LINE), BorderPp(0, 0, PP_CLOSING_LINE)};
    CGeneratorState state;
    const CNeedlePointArray out = BorderOf(triangle, BorderProperty(), 0, &state);
    EXPECT_FALSE(state.m_BorderClosed);
    EXPECT_EQ(CPoint(state.m_BorderAnchor1), CPoint(0, 0));
    ASSERT_GT(out.size(), 10u);
    // No closing copy: the zigzag starts on the first segment's right line.
    EXPECT_EQ(CPoint(out.front()), CPoint(0, 10));
    EXPECT_NE(CPoint(out.back()), CPoint(out.front()));
}

TEST(GenerateBorderStitches, ClosingCornerIsMeasuredFromTheLastVertexNotItsTangent)
{
    // A line, a curve from (1000, 0) to (1000, 1000), and the closing line: the
    // closing corner at the first point is 45 degrees.
    const CPunchPointArray path = {BorderPp(0, 0, PP_START),        BorderPp(1000, 0, PP_LINE),
                                   BorderPp(0, 20000, PP_TANGENT),  BorderPp(1000, 1000, PP_CURVE),
                                   BorderPp(-20000, 0, PP_TANGENT), BorderPp(0, 0, PP_CLOSING_LINE)};
    // The two values lie on either side of the 45 degree corner: 40 keeps the path closed, 50
    // opens it. The tangent before the closing line is a direction, not a position. Taken as the
    // point (-20000, 0) it would lie opposite (1000, 0) and give 180 degrees, and the path would
    // then count as closed at 50 too.
    for (int compensation : {40, 50}) {
        CSewingProperty p = BorderProperty();
        p.m_Compensation = static_cast<std::int16_t>(compensation);
        CGeneratorState state;
        BorderOf(path, p, 0, &state);
        EXPECT_EQ(state.m_BorderClosed, compensation < 45) << compensation;
    }
}

TEST(GenerateBorderStitches, ThreePointCircleBordersAsACentreCircle)
{
    CGeneratorState state;
    // The three points lie on a circle of radius 300 about the origin.
    CPunchPointArray w = {BorderPp(300, 0, PP_CIRCLE_3POINT), BorderPp(0, 300, PP_CIRCLE_3POINT),
                          BorderPp(-300, 0, PP_CIRCLE_3POINT)};
    CNeedlePointArray out;
    // The end index names the third point, which the centre circle no longer has.
    ASSERT_EQ(GenerateBorderStitches(state, w, 0, 2, kBorderColour, BorderProperty(), kBorderMm, out), 0);
    ASSERT_GT(out.size(), 100u);
    // The zigzag starts at the first rim point, moved outwards by half the width: 300 + 10.
    EXPECT_EQ(CPoint(out.front()), CPoint(310, 0));
    EXPECT_EQ(CPoint(out.back()), CPoint(out.front()));
}

TEST(GenerateBorderStitches, FailuresEndInAResultNotALoop)
{
    CGeneratorState state;
    const CPunchPointArray line = {BorderPp(0, 0, PP_START), BorderPp(1000, 0, PP_LINE)};
    const CPunchPointArray circle = {BorderPp(0, 0, PP_CIRCLE_CENTRE), BorderPp(300, 0, PP_CIRCLE_CENTRE)};
    struct Case
    {
        const char* name;
        CPunchPointArray w;
        CSewingProperty p;
        int start;
        int result;
        // Millimetres per model unit. Property lengths are tenths of a millimetre, so at 2.0 a
        // pitch of 10, which is 1 mm, comes to 0.5 units.
        double mm = kBorderMm;
    };
    CSewingProperty zeroPitch = BorderProperty(20, 0), negativePitch = BorderProperty(20, -10),
                    noWidth = BorderProperty(0, 10);
    CSewingProperty negativeWidth = BorderProperty(20, 10);
    // Without the separate widths the left width would not be read, and the negative value would
    // have no effect.
    negativeWidth.m_BalancedWidth = 2;
    negativeWidth.m_LeftWidth = -5;
    const std::vector<Case> cases = {
        {"line, zero pitch", line, zeroPitch, 0, -2},
        {"line, negative pitch", line, negativePitch, 0, -2},
        {"line, zero width", line, noWidth, 0, -2},
        {"line, negative half width", line, negativeWidth, 0, -2},
        {"circle, zero pitch", circle, zeroPitch, 1, -1},
        {"circle, zero width", circle, noWidth, 1, -1},
        {"circle, rim on the centre",
         {BorderPp(5, 5, PP_CIRCLE_CENTRE), BorderPp(5, 5, PP_CIRCLE_CENTRE)},
         BorderProperty(),
         1,
         -1},
        {"circle, start index outside", circle, BorderProperty(), 7, -1},
        {"ellipse without its points",
         {BorderPp(0, 0, PP_START), BorderPp(100, 0, PP_ELLIPSE)},
         BorderProperty(),
         1,
         -1},
        {"one point", {BorderPp(0, 0, PP_START)}, BorderProperty(), 0, -2},
        {"no points", {}, BorderProperty(), 0, -2},
        {"ill-formed path",
         {BorderPp(0, 0, PP_START), BorderPp(20000, 0, PP_TANGENT)},
         BorderProperty(),
         0,
         -2},
        {"three-point circle of two points",
         {BorderPp(0, 0, PP_START), BorderPp(100, 0, PP_CIRCLE_3POINT)},
         BorderProperty(),
         0,
         -2},
        // A pitch of 0.5 units would only pile needle points onto each other.
        {"line, pitch below a unit", line, BorderProperty(20, 10), 0, -2, 2.0},
        {"circle, pitch below a unit", circle, BorderProperty(20, 10), 1, -1, 2.0},
    };
    for (const Case& c : cases) {
        CPunchPointArray w = c.w;
        CNeedlePointArray out;
        EXPECT_EQ(GenerateBorderStitches(state, w, c.start, c.start, kBorderColour, c.p, c.mm, out), c.result)
            << c.name;
    }
}

TEST(GenerateBorderStitches, CollinearThreePointCircleIsAStraightRun)
{
    CGeneratorState state;
    // Points on one line have no circle through them, so there is no centre to convert to.
    CPunchPointArray w = {BorderPp(0, 0, PP_CIRCLE_3POINT), BorderPp(500, 0, PP_CIRCLE_3POINT),
                          BorderPp(900, 0, PP_CIRCLE_3POINT)};
    CNeedlePointArray out;
    ASSERT_EQ(GenerateBorderStitches(state, w, 0, 2, kBorderColour, BorderProperty(), kBorderMm, out), 0);
    // The run goes from the first to the second point.
    EXPECT_EQ(CPoint(out.front()), CPoint(0, 10));
    // The third point, at 900, is not sewn to.
    EXPECT_EQ(out.back().x, 500);
}

TEST(PlaceBorderPoints, PerpendicularToTheArrivingStitch)
{
    CNeedlePointArray centre = {Np(0, 0), Np(10, 0), Np(10, 0), Np(10, 20)};
    centre[0].m_Speed = 3;
    // The side lists are sized beforehand and filled by index. The value (-1, -1) shows which
    // entries were left untouched.
    CNeedlePointArray a(4, Np(-1, -1)), b(4, Np(-1, -1));
    PlaceCurveBorderPoints(centre, 5, 7, a, b);
    // Travel +x: A to the left on the screen (up), B to the right.
    EXPECT_EQ(CPoint(a[1]), CPoint(10, -5));
    EXPECT_EQ(CPoint(b[1]), CPoint(10, 7));
    // A repeated centre point looks back one more.
    EXPECT_EQ(CPoint(a[2]), CPoint(10, -5));
    // Travel +y: left on the screen is +x.
    EXPECT_EQ(CPoint(a[3]), CPoint(15, 20));
    EXPECT_EQ(CPoint(b[3]), CPoint(3, 20));
    // The first point has no arriving stitch, so its entry is not written.
    EXPECT_EQ(CPoint(a[0]), CPoint(-1, -1));
    // Only centre[0] was given speed 3, so the placed point takes its other data from there and
    // not from the centre point it stands beside.
    EXPECT_EQ(a[1].m_Speed, 3);

    // The circle version puts the sides the other way round: for travel along +x the first list
    // gets y = 5 and the second y = -7.
    CNeedlePointArray ca(4), cb(2);
    PlaceCircleBorderPoints(centre, 5, 7, ca, cb);
    EXPECT_EQ(CPoint(ca[1]), CPoint(10, 5));
    EXPECT_EQ(CPoint(cb[1]), CPoint(10, -7));
    EXPECT_EQ(CPoint(ca[3]), CPoint(5, 20));
    // A side list shorter than the centre line gets only what it holds.
    EXPECT_EQ(cb.size(), 2u);
}
