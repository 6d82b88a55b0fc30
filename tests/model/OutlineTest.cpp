/*
 * Checks an outline as a whole: defaults, copying, model range, bounds, hit lines, stitch search
 * and ellipse creation, and at the end the counts that limit a design. An outline holds punch
 * points, needle points and values derived from them. After changing the points a test has to call
 * UpdateGeometry, or RecalcBounds for the bounds alone, before it reads hit lines or rectangles.
 * Expected values are worked out by hand or by a second calculation, such as dense sampling of a
 * curve or a separate splitting of an ellipse.
 */
#include "model/Outline.h"

#include "model/Curves.h"
#include "model/DesignLimits.h"
#include "model/PlaneGeometry.h"
#include "model/Shape.h"
#include "support/PointPrinters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

CNeedlePoint OutlineNeedle(int x, int y, int kind = kNeedleStitch)
{
    CNeedlePoint p;
    p.x = x;
    p.y = y;
    p.m_StitchOrFeed = kind;
    return p;
}

// The hit lines and rectangles are derived data, so UpdateGeometry comes last, after kind and
// points are set. The array must not be empty: size() - 1 would wrap and leave an end index of -1.
COutline PathOutline(const CPunchPointArray& points, short kind = COutline::kKindOpen)
{
    COutline o;
    o.m_Kind = kind;
    o.m_PunchPoints = points;
    o.m_EndIndex = static_cast<short>(points.size() - 1);
    o.UpdateGeometry();
    return o;
}

CPunchPointArray Polyline(const std::vector<CPoint>& pts)
{
    CPunchPointArray a;
    for (std::size_t i = 0; i < pts.size(); ++i)
        a.emplace_back(pts[i].x, pts[i].y, i == 0 ? PP_START : PP_LINE);
    return a;
}

std::vector<CHitline> Lines(const COutline& o)
{
    return {o.m_Hitlines.begin(), o.m_Hitlines.end()};
}

} // namespace

TEST(Outline, DefaultsAndInit)
{
    COutline o;
    EXPECT_EQ(o.m_DataType, 1);
    EXPECT_EQ(o.m_Kind, 2);
    EXPECT_EQ(o.m_Color, 8);
    EXPECT_EQ(o.m_Connection, 1);
    EXPECT_EQ(o.m_StartIndex, 0);
    EXPECT_EQ(o.m_EndIndex, 0);
    EXPECT_EQ(o.m_Property, CSewingProperty());
    EXPECT_EQ(o.m_Reverse, 0);
    EXPECT_TRUE(o.m_PunchPoints.empty() && o.m_NeedlePoints.empty() && o.m_Hitlines.empty());
    EXPECT_TRUE(o.m_PunchRectPrecise.IsRectNull() && o.m_PunchRectControl.IsRectNull() &&
                o.m_NeedleRect.IsRectNull());
    EXPECT_FALSE(o.m_StitchesEdited);

    // Init is tested on an outline whose members differ from the defaults; on a fresh one, a call
    // that did nothing would pass.
    o = PathOutline(Polyline({{0, 0}, {100, 0}}));
    o.m_Color = 3;
    o.m_Reverse = 1;
    o.m_StitchesEdited = true;
    o.Init();
    EXPECT_EQ(o.m_Color, 8);
    EXPECT_EQ(o.m_Reverse, 0);
    EXPECT_TRUE(o.m_PunchPoints.empty() && o.m_Hitlines.empty());
    EXPECT_FALSE(o.m_StitchesEdited);
}

TEST(Outline, CopiesShareNothing)
{
    COutline source = PathOutline(Polyline({{0, 0}, {100, 0}, {100, 100}}));
    source.m_NeedlePoints = {OutlineNeedle(0, 0), OutlineNeedle(100, 0)};
    COutline copy = source;
    // The copy's points are edited and its geometry rebuilt while the source is only read. A
    // shared buffer would show up as 555 in the source's point or hit line.
    copy.m_PunchPoints[1].x = 555;
    copy.m_NeedlePoints[1].y = 7;
    copy.UpdateGeometry();
    EXPECT_EQ(source.m_PunchPoints[1].x, 100);
    EXPECT_EQ(source.m_NeedlePoints[1].y, 0);
    EXPECT_EQ(Lines(source)[0].x2, 100);
    EXPECT_EQ(Lines(copy)[0].x2, 555);

    COutline assigned;
    assigned = source;
    source.m_Hitlines.clear();
    EXPECT_EQ(assigned.m_Hitlines.size(), 2u);
}

TEST(Outline, ModelRangeIsTestedOnTheModelValues)
{
    // One needle point per case, with a second at the origin so that the needle
    // bounds reach it.
    struct Case
    {
        int x, y;
        bool inRange;
    };
    // The limits are those of a signed 16-bit number, both ends included: 32767 fits and 32768
    // doesn't, -32768 fits and -32769 doesn't.
    const Case cases[] = {
        {-32768, 0, true},  {32767, 0, true},  {0, -32768, true},  {0, 32767, true},
        {-32769, 0, false}, {32768, 0, false}, {0, -32769, false}, {0, 32768, false},
    };
    for (const Case& c : cases) {
        COutline o = PathOutline(Polyline({{0, 0}, {100, 100}}));
        o.m_NeedlePoints = {OutlineNeedle(0, 0), OutlineNeedle(c.x, c.y)};
        o.UpdateGeometry();
        EXPECT_EQ(o.IsInModelRange(), c.inRange) << c.x << ", " << c.y;
    }
    // A lone needle point has all-zero bounds; it must still fit.
    COutline lone;
    lone.m_DataType = COutline::kDataStitchOnly;
    lone.m_NeedlePoints = {OutlineNeedle(40000, 0)};
    lone.UpdateGeometry();
    // With the rectangle at zero, 40000 can be caught only by testing the point itself.
    EXPECT_FALSE(lone.IsInModelRange());
}

TEST(Outline, BoundsByDataType)
{
    COutline o = PathOutline(Polyline({{-10, 20}, {300, -40}, {50, 90}}));
    o.m_NeedlePoints = {OutlineNeedle(-500, 0), OutlineNeedle(0, 700)};
    o.RecalcBounds();
    EXPECT_EQ(o.m_PunchRectPrecise, CRect(-10, -40, 300, 90));
    EXPECT_EQ(o.m_PunchRectControl, CRect(-10, -40, 300, 90));
    EXPECT_EQ(o.m_NeedleRect, CRect(-500, 0, 0, 700));
    // The union takes the outermost side of each: left and bottom from the needle points (-500,
    // 700), top and right from the path (-40, 300).
    EXPECT_EQ(o.GetUnionRect(true), CRect(-500, -40, 300, 700));

    o.ClearOutline();
    EXPECT_EQ(o.m_DataType, COutline::kDataStitchOnly);
    EXPECT_TRUE(o.m_PunchPoints.empty() && o.m_Hitlines.empty());
    EXPECT_TRUE(o.m_PunchRectPrecise.IsRectNull() && o.m_PunchRectControl.IsRectNull());
    EXPECT_EQ(o.m_NeedleRect, CRect(-500, 0, 0, 700));
    EXPECT_EQ(o.m_NeedlePoints.size(), 2u);
    // Clearing a stitch-only outline changes nothing.
    o.m_Color = 2;
    o.ClearOutline();
    EXPECT_EQ(o.m_Color, 2);
}

TEST(Outline, PathHitLinesByAttribute)
{
    // A line, an arc, a curve into a closing line.
    CPunchPointArray pp = Polyline({{0, 0}, {100, 0}});
    pp.emplace_back(150, 50, PP_ARC_MIDDLE);
    pp.emplace_back(100, 100, PP_ARC_END);
    pp.emplace_back(0, 0, PP_CLOSING_LINE);
    const COutline o = PathOutline(pp, COutline::kKindClosed);
    const std::vector<CHitline> h = Lines(o);
    // Five records give three hit lines: the start record adds none, and the arc's middle and end
    // share one, which carries start, middle and end.
    ASSERT_EQ(h.size(), 3u);
    EXPECT_EQ(h[0].type, CHitline::kSegment);
    EXPECT_EQ(CPoint(h[0].x2, h[0].y2), CPoint(100, 0));
    EXPECT_EQ(h[1].type, CHitline::kArc);
    EXPECT_EQ(CPoint(h[1].x1, h[1].y1), CPoint(100, 0));
    EXPECT_EQ(CPoint(h[1].x2, h[1].y2), CPoint(150, 50));
    EXPECT_EQ(CPoint(h[1].x3, h[1].y3), CPoint(100, 100));
    // The closing line runs back to point 0, not to its stored (0, 0) by chance.
    EXPECT_EQ(CPoint(h[2].x1, h[2].y1), CPoint(100, 100));
    EXPECT_EQ(CPoint(h[2].x2, h[2].y2), CPoint(0, 0));
}

TEST(Outline, CurveHitLinesSampleTheSegmentAtTheFront)
{
    // A small curve (bounds below 50): parameter step 0.25, five points.
    CPunchPointArray pp{{0, 0, PP_START}, {20000, 0, PP_TANGENT}, {40, 0, PP_CURVE}, {20000, 0, PP_TANGENT}};
    pp.emplace_back(40, 100, PP_LINE);
    const COutline o = PathOutline(pp);
    const std::vector<CHitline> h = Lines(o);
    // The five curve samples give one line each, and the straight line to (40, 100) stands behind
    // them at index 5.
    ASSERT_EQ(h.size(), 6u);
    // Inserted at the front: the last sample first, the P0 -> P0 line last of the curve.
    for (int i = 0; i < 5; ++i) {
        const int x = 40 - 10 * i;
        EXPECT_EQ(CPoint(h[i].x2, h[i].y2), CPoint(x, 0)) << i;
        EXPECT_EQ(h[i].type, CHitline::kSegment);
    }
    EXPECT_EQ(CPoint(h[4].x1, h[4].y1), CPoint(0, 0));
    EXPECT_EQ(CPoint(h[5].x1, h[5].y1), CPoint(40, 0));
    EXPECT_EQ(CPoint(h[5].x2, h[5].y2), CPoint(40, 100));
}

TEST(Outline, CircleHitLineRimLiesStraightRight)
{
    COutline o;
    o.m_Kind = COutline::kKindCircle;
    // The second record is a point on the rim. Its offset (30, 40) gives the radius 50, and the
    // hit line stores the rim point turned to the right of the centre, (100 + 50, 200).
    o.m_PunchPoints = {{100, 200, PP_CIRCLE_CENTRE}, {130, 240, PP_CIRCLE_CENTRE}};
    o.UpdateGeometry();
    ASSERT_EQ(o.m_Hitlines.size(), 1u);
    const CHitline& h = o.m_Hitlines.front();
    EXPECT_EQ(h.type, CHitline::kCircle);
    EXPECT_EQ(CPoint(h.x1, h.y1), CPoint(100, 200));
    EXPECT_EQ(CPoint(h.x2, h.y2), CPoint(150, 200));
    EXPECT_EQ(o.m_PunchRectPrecise, CRect(50, 150, 150, 250));

    o.m_Kind = COutline::kKindCircle3Points;
    o.m_PunchPoints = {{-50, 0, PP_CIRCLE_3POINT}, {0, 50, PP_CIRCLE_3POINT}, {50, 0, PP_CIRCLE_3POINT}};
    o.UpdateGeometry();
    ASSERT_EQ(o.m_Hitlines.size(), 1u);
    EXPECT_EQ(CPoint(o.m_Hitlines.front().x2, o.m_Hitlines.front().y2), CPoint(50, 0));
}

TEST(Outline, EllipseHitLinesCloseAroundTheEllipse)
{
    COutline o;
    o.m_Kind = COutline::kKindEllipse;
    o.m_PunchPoints = {{0, 0, PP_ELLIPSE},
                       {2000, 0, PP_ELLIPSE},
                       {0, 1000, PP_ELLIPSE},
                       {-2000, 0, PP_ELLIPSE},
                       {0, -1000, PP_ELLIPSE}};
    o.UpdateGeometry();
    ASSERT_GE(o.m_Hitlines.size(), 20u);
    // Every sample lies on the ellipse, within a unit of truncation.
    for (const CHitline& h : o.m_Hitlines) {
        const double e = std::pow(h.x2 / 2000.0, 2) + std::pow(h.y2 / 1000.0, 2);
        // Cutting off up to one unit changes the sum by at most about 2 / 2000 in the x term and 2
        // / 1000 in the y term, together 0.003.
        EXPECT_NEAR(e, 1.0, 0.003);
    }
    // Consecutive lines join.
    const std::vector<CHitline> h = Lines(o);
    for (std::size_t i = 1; i < h.size(); ++i)
        EXPECT_EQ(CPoint(h[i].x1, h[i].y1), CPoint(h[i - 1].x2, h[i - 1].y2));
}

// The hit lines of an ellipse divide it by its rectangle: a sixth of the first semi-axis
// below 500 units each way, a tenth below 1000, a twentieth beyond. Ellipses around the
// sizes where the rectangle, as large ellipses are taken without measuring it, first
// reaches 1000, at many tilts: the lines must be those of the divisor the rectangle gives.
TEST(Outline, EllipseHitLinesDivideByTheRectangle)
{
    // Indexed by the divisor itself, hence 21 entries for 6, 10 and 20. The counts prove at the
    // end that the sizes below reach all three branches.
    int divisors[21] = {};
    for (const int a : {200, 400, 498, 506, 507, 510, 530, 700, 714, 715, 716, 720, 1000, 3000, 9000}) {
        for (const int b : {100, 300, 499, 503, 505, 506, 520, 714, 715, 2000}) {
            for (const double tilt : {0.0, 0.3, 0.7853981633974483, 1.2, 2.9}) {
                const CPoint c(100, -200);
                // The axis ends are rounded to whole units, so on a tilted ellipse the two axes
                // may be slightly off a right angle. The expected side passes them through
                // NormalizeEllipseAxes before it measures and splits.
                const CPoint a1(c.x + static_cast<int>(std::lround(a * std::cos(tilt))),
                                c.y + static_cast<int>(std::lround(a * std::sin(tilt))));
                const CPoint a2(c.x - static_cast<int>(std::lround(b * std::sin(tilt))),
                                c.y + static_cast<int>(std::lround(b * std::cos(tilt))));
                COutline o;
                o.m_Kind = COutline::kKindEllipse;
                o.m_PunchPoints = {{c.x, c.y, PP_ELLIPSE},
                                   {a1.x, a1.y, PP_ELLIPSE},
                                   {a2.x, a2.y, PP_ELLIPSE},
                                   {2 * c.x - a1.x, 2 * c.y - a1.y, PP_ELLIPSE},
                                   {2 * c.x - a2.x, 2 * c.y - a2.y, PP_ELLIPSE}};
                o.UpdateGeometry();

                // The rule written out: the rectangle measured, then the ellipse divided.
                CPoint n1 = a1, n2 = a2;
                ASSERT_TRUE(NormalizeEllipseAxes(c, &n1, &n2));
                CShape shape;
                shape.type = CShape::kEllipse;
                shape.p1 = c;
                shape.p2 = n1;
                shape.p3 = n2;
                const CRect box = shape.GetBoundingRect(true);
                const long long w = box.right - box.left, h = box.bottom - box.top;
                // Both sides have to be under a bound. Without tilt, semi-axes 200 and 100 make a
                // box of 400 by 200 and divisor 6; 400 and 300 make 800 by 600 and divisor 10;
                // 1000 and 100 are 2000 wide and get 20.
                const int divisor = w < 500 && h < 500 ? 6 : (w < 1000 && h < 1000 ? 10 : 20);
                ++divisors[divisor];
                std::vector<CPoint> points;
                ASSERT_GE(SplitEllipseIntoPoints({c, n1, n2, CPoint(2 * c.x - n1.x, 2 * c.y - n1.y),
                                                  CPoint(2 * c.x - n2.x, 2 * c.y - n2.y)},
                                                 CalcDistance(c, n1) / divisor, n2.x, n2.y, &points),
                          0);
                const std::vector<CHitline> lines = Lines(o);
                ASSERT_EQ(lines.size() + 1, points.size()) << a << " " << b << " " << tilt;
                for (std::size_t i = 0; i < lines.size(); ++i) {
                    ASSERT_EQ(CPoint(lines[i].x1, lines[i].y1), points[i]) << a << " " << b << " " << tilt;
                    ASSERT_EQ(CPoint(lines[i].x2, lines[i].y2), points[i + 1])
                        << a << " " << b << " " << tilt;
                }
            }
        }
    }
    // Every divisor was met.
    EXPECT_GT(divisors[6], 0);
    EXPECT_GT(divisors[10], 0);
    EXPECT_GT(divisors[20], 0);
}

TEST(Outline, PreciseCurveBoundsWhenTheCubicTermAlmostVanishes)
{
    // The x cubic of this segment has a term of about 6e-14: the x extent is a
    // parabola's vertex, which a root formula that divides by the cubic term misses.
    const CPunchPointArray pp{
        {0, 0, PP_START}, {-17197, -10209, PP_TANGENT}, {-434, -1488, PP_CURVE}, {5997, 9653, PP_TANGENT}};
    const COutline o = PathOutline(pp);
    // The extent by dense sampling of the Hermite segment.
    const double len = std::hypot(-434.0, -1488.0);
    const double t0x = -17197 / 20000.0 * len, t1x = 5997 / 20000.0 * len;
    const double t0y = -10209 / 20000.0 * len, t1y = 9653 / 20000.0 * len;
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    // A step of 0.00001 misses an extremum by half a step at most, a tiny fraction of a unit in
    // position, so both sides can be compared after truncation to whole units.
    for (int i = 0; i <= 100000; ++i) {
        const double t = i / 100000.0, t2 = t * t, t3 = t2 * t;
        const double x = (t3 - 2 * t2 + t) * t0x + (3 * t2 - 2 * t3) * -434.0 + (t3 - t2) * t1x;
        const double y = (t3 - 2 * t2 + t) * t0y + (3 * t2 - 2 * t3) * -1488.0 + (t3 - t2) * t1y;
        minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y),
        maxY = std::max(maxY, y);
    }
    EXPECT_EQ(o.m_PunchRectPrecise.left, std::trunc(minX));
    EXPECT_EQ(o.m_PunchRectPrecise.right, std::trunc(maxX));
    EXPECT_EQ(o.m_PunchRectPrecise.top, std::trunc(minY));
    EXPECT_EQ(o.m_PunchRectPrecise.bottom, std::trunc(maxY));
    EXPECT_LT(o.m_PunchRectPrecise.left, -434 - 4);
}

TEST(Outline, FindStitchesByLength)
{
    COutline o;
    o.m_DataType = COutline::kDataStitchOnly;
    std::vector<UINT> none;
    EXPECT_FALSE(o.FindStitchesByLength(0, 100, none));
    // Lengths in model units 30, 40, 50 (a feed), 60.
    o.m_NeedlePoints = {OutlineNeedle(0, 0, kNeedleFeed), OutlineNeedle(30, 0), OutlineNeedle(30, 40),
                        OutlineNeedle(80, 40, kNeedleFeed), OutlineNeedle(80, 100)};
    std::vector<UINT> out{99};
    // From 15 to 25 view units: 30 to 50 model units; the 50 is a feed.
    EXPECT_TRUE(o.FindStitchesByLength(15.0, 25.0, out));
    // An index names the point where a stitch ends, so 1 and 2 are the lengths 30 and 40. The
    // lower bound counts as inside, and the 99 put in beforehand is gone because the result
    // replaces old content.
    EXPECT_EQ(out, (std::vector<UINT>{1, 2}));
    EXPECT_FALSE(o.FindStitchesByLength(100.0, 200.0, out));
    EXPECT_TRUE(out.empty());
}

TEST(Outline, CreateEllipse)
{
    COutline o;
    o.m_Color = 5;
    // Each axis is refused on its own below 80. The refused calls leave the outline alone, which
    // the colour 5 and the empty path show; the accepted one resets the colour to 8.
    o.CreateEllipse(16484, 16384, 79, 200, 0.0);
    EXPECT_TRUE(o.m_PunchPoints.empty());
    EXPECT_EQ(o.m_Color, 5);
    o.CreateEllipse(16484, 16384, 200, 79, 0.0);
    EXPECT_TRUE(o.m_PunchPoints.empty());

    // Centre view (16484, 16384) is model (200, 0); the semi-axes are 80 and 120 model units.
    o.CreateEllipse(16484, 16384, 80, 120, 0.0);
    EXPECT_EQ(o.m_DataType, 1);
    EXPECT_EQ(o.m_Kind, COutline::kKindEllipse);
    EXPECT_EQ(o.m_StartIndex, 1);
    EXPECT_EQ(o.m_EndIndex, 1);
    EXPECT_EQ(o.m_Color, 8);
    // Model coordinates are twice the view distance from 16384: (16484 - 16384) * 2 = 200. The
    // sizes passed are full axes in view units, so 80 means 160 model units across and a semi-axis
    // of 80.
    const std::vector<CPoint> expected{{200, 0}, {280, 0}, {200, 120}, {120, 0}, {200, -120}};
    ASSERT_EQ(o.m_PunchPoints.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(CPoint(o.m_PunchPoints[i]), expected[i]) << i;
        EXPECT_EQ(o.m_PunchPoints[i].attribute, PP_ELLIPSE);
    }
    EXPECT_FALSE(o.m_Hitlines.empty());
    EXPECT_EQ(o.m_PunchRectPrecise.left, 120);
    EXPECT_EQ(o.m_PunchRectPrecise.right, 280);

    // 90 degrees turns the first axis up the screen.
    o.CreateEllipse(16484, 16384, 80, 120, 90.0);
    // Model y grows downward, so up the screen is -80. The second axis turns with the first, from
    // (200, 120) to (320, 0).
    EXPECT_EQ(CPoint(o.m_PunchPoints[1]), CPoint(200, -80));
    EXPECT_EQ(CPoint(o.m_PunchPoints[2]), CPoint(320, 0));

    // An ellipse that would leave the model range leaves the outline as it was.
    const COutline before = o;
    // The centre lands at (32700 - 16384) * 2 = 32632, and with the semi-axis of 200 the right end
    // would be 32832, beyond 32767.
    o.CreateEllipse(32700, 16384, 200, 200, 0.0);
    EXPECT_EQ(o.m_PunchPoints.size(), before.m_PunchPoints.size());
    EXPECT_EQ(CPoint(o.m_PunchPoints[0]), CPoint(before.m_PunchPoints[0]));
}

TEST(Outline, AnyRecordsGiveBoundsAndHitLinesWithoutFault)
{
    // Records as a damaged file could leave them: any attributes, any order.
    const int attributes[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 99};
    const short kinds[] = {1, 2, 3, 30, 4, 7};
    unsigned state = 12345;
    // A small congruential generator on unsigned, where overflow wraps by definition. The shift by
    // 8 skips the lowest bits, which repeat after few steps.
    const auto next = [&](int n) {
        state = state * 1103515245u + 12345u;
        return static_cast<int>((state >> 8) % static_cast<unsigned>(n));
    };
    for (int round = 0; round < 2000; ++round) {
        COutline o;
        o.m_Kind = kinds[next(6)];
        const int count = next(9);
        for (int i = 0; i < count; ++i)
            o.m_PunchPoints.emplace_back(next(70000) - 35000, next(70000) - 35000, attributes[next(14)]);
        for (int i = next(4); i > 0; --i)
            o.m_NeedlePoints.push_back(OutlineNeedle(next(70000) - 35000, next(70000) - 35000, next(3)));
        EXPECT_NO_THROW(o.UpdateGeometry());
        const bool inRange = o.IsInModelRange();
        bool allFit = true;
        for (const CPoint& p : o.m_PunchPoints)
            allFit = allFit && IsModelPointInRange(p.x, p.y);
        for (const CPoint& p : o.m_NeedlePoints)
            allFit = allFit && IsModelPointInRange(p.x, p.y);
        // Coordinates run from -35000 to 34999, so points do fall outside the range, and one such
        // point must give false. The reverse isn't asserted, since an arc or curve can reach
        // beyond points that all fit.
        if (!allFit) {
            EXPECT_FALSE(inRange);
        }
        EXPECT_NO_THROW(o.IsInRect({0, 0, 32767, 32767}, false, true));
    }
}

// The room beside what a design holds, one rule for every limit: worked by hand.
TEST(DesignLimits, RoomIsWhatTheLimitLeavesAndNeverWraps)
{
    constexpr std::size_t kMost = std::numeric_limits<std::size_t>::max();
    struct Case
    {
        std::size_t held, limit, room;
    };
    // A plain limit - held on unsigned numbers would turn 11 of 10 into a huge value; the room has
    // to stop at 0 instead.
    for (const Case& c : {Case{0, 10, 10}, Case{9, 10, 1}, Case{10, 10, 0}, Case{11, 10, 0},
                          Case{kMost, 10, 0}, Case{0, kMost, kMost}, Case{kMost, kMost, 0}, Case{0, 0, 0}})
        EXPECT_EQ(NeedlePointRoom(c.held, c.limit), c.room) << c.held << " of " << c.limit;
    EXPECT_EQ(NeedlePointRoom(0), 2'000'000u);
    EXPECT_EQ(NeedlePointRoom(1'999'999), 1u);
    EXPECT_EQ(NeedlePointRoom(2'000'001), 0u);
    // The default limits show in the results: 65,000 + 535 = 65,535 outlines and 2,000,000 needle
    // points. Each count is worked out alone, so a full one doesn't affect the other.
    const CDesignCount room = DesignRoom({65'000, 2'500'000});
    EXPECT_EQ(room.outlines, 535u);
    EXPECT_EQ(room.needlePoints, 0u);
    const CDesignCount within = DesignRoom({3, 40}, {5, 100});
    EXPECT_EQ(within.outlines, 2u);
    EXPECT_EQ(within.needlePoints, 60u);
}
