#include "model/PlaneGeometry.h"
#include "model/SewingProperty.h"
#include "stitch/BorderCurve.h"
#include "stitch/BorderStitch.h"
#include "stitch/RunningStitch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

// One model unit per tenth of a millimetre, so property lengths read as model units.
constexpr double kPropertyMm = 0.1;
constexpr WORD kPropertyColour = 2;

CPunchPoint Pp(int x, int y, int attribute)
{
    return CPunchPoint(x, y, attribute);
}

CSewingProperty Border(int left, int right, int pitch, int shape, int startSide)
{
    CSewingProperty p;
    p.m_StitchType = CSewingProperty::kStitchTypeBorder;
    p.m_BalancedWidth = 2;
    p.m_LeftWidth = static_cast<std::int16_t>(left);
    p.m_RightWidth = static_cast<std::int16_t>(right);
    p.m_ZigzagPitch = static_cast<std::int16_t>(pitch);
    p.m_ZigzagShape = static_cast<std::int16_t>(shape);
    p.m_StartSide = static_cast<std::int16_t>(startSide);
    return p;
}

double Distance(CPoint a, CPoint b)
{
    return std::hypot(double(a.x - b.x), double(a.y - b.y));
}

// Signed distance of p from the line a-b: positive on the right of travel as seen
// on the screen (y running down).
double SignedDistance(CPoint a, CPoint b, CPoint p)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    return (dx * (p.y - a.y) - dy * (p.x - a.x)) / std::hypot(dx, dy);
}

bool SamePositions(const CNeedlePointArray& a, const CNeedlePointArray& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (CPoint(a[i]) != CPoint(b[i]) || a[i].m_Color != b[i].m_Color)
            return false;
    return true;
}

} // namespace

TEST(BorderProperties, RandomStraightLinesAlternateBetweenTheWidths)
{
    CGeneratorState state;
    std::mt19937 rng(7001);
    std::uniform_int_distribution<int> coord(-4000, 4000), width(0, 40), pitch(5, 40), shape(3, 4),
        side(1, 2);
    for (int trial = 0; trial < 80; ++trial) {
        const CPoint a(coord(rng), coord(rng));
        CPoint b(coord(rng), coord(rng));
        if (Distance(a, b) < 100)
            b.x += 200;
        int left = width(rng), right = width(rng);
        if (left + right == 0)
            right = 10;
        const CSewingProperty p = Border(left, right, pitch(rng), shape(rng), side(rng));
        CPunchPointArray w = {Pp(a.x, a.y, PP_START), Pp(b.x, b.y, PP_LINE)};
        CNeedlePointArray out, again;
        ASSERT_EQ(GenerateBorderStitches(state, w, 0, 1, kPropertyColour, p, kPropertyMm, out), 0) << trial;
        CPunchPointArray w2 = {Pp(a.x, a.y, PP_START), Pp(b.x, b.y, PP_LINE)};
        ASSERT_EQ(GenerateBorderStitches(state, w2, 0, 1, kPropertyColour, p, kPropertyMm, again), 0);
        EXPECT_TRUE(SamePositions(out, again)) << trial;

        DropRepeatedNeedlePoints(out);
        ASSERT_GE(out.size(), 2u) << trial;
        // Needle points lie on the left line (-left) or the right line (+right) and
        // change sides at every stitch, starting on the side the start side names.
        const double firstSign = p.m_StartSide == 2 ? -1.0 : 1.0;
        for (std::size_t i = 0; i + 1 < out.size(); ++i) {
            const double d = SignedDistance(a, b, out[i]);
            const double expected = (i % 2 == 0 ? firstSign : -firstSign) > 0 ? right : -left;
            ASSERT_NEAR(d, expected, 1.5) << "trial " << trial << " point " << i;
        }
    }
}

TEST(BorderProperties, RandomConvexPolygonsStayInTheBandAndAlternate)
{
    CGeneratorState state;
    std::mt19937 rng(4242);
    std::uniform_int_distribution<int> sides(3, 8), centre(-8000, 8000), width(4, 40), pitch(6, 30),
        shape(3, 4), side(1, 2);
    std::uniform_real_distribution<double> radius(800, 4000), jitter(-0.15, 0.15), turn(0, 6.28);
    for (int trial = 0; trial < 40; ++trial) {
        const int n = sides(rng);
        const double r = radius(rng), a0 = turn(rng);
        const CPoint c(centre(rng), centre(rng));
        CPunchPointArray polygon;
        for (int i = 0; i < n; ++i) {
            const double a = a0 + (i + jitter(rng)) * 2 * kPi / n;
            polygon.push_back(
                Pp(c.x + int(r * std::cos(a)), c.y + int(r * std::sin(a)), i ? PP_LINE : PP_START));
        }
        polygon.push_back(Pp(polygon[0].x, polygon[0].y, PP_CLOSING_LINE));
        const int left = width(rng), right = width(rng);
        CSewingProperty p = Border(left, right, pitch(rng), shape(rng), side(rng));
        p.m_Compensation = 20; // every corner of these polygons is blunter
        CPunchPointArray w = polygon;
        CNeedlePointArray out;
        ASSERT_EQ(GenerateBorderStitches(state, w, 0, n, kPropertyColour, p, kPropertyMm, out), 0) << trial;
        DropRepeatedNeedlePoints(out);
        ASSERT_GT(out.size(), 10u);
        EXPECT_EQ(CPoint(out.front()), CPoint(out.back())) << trial;

        // Signed distance to the polygon: the nearest side's, positive inside (the
        // right of travel for a polygon run with growing angle).
        auto nearest = [&](CPoint q) {
            double best = 1e18, signedBest = 0;
            for (int i = 0; i < n; ++i) {
                const CPoint s = polygon[std::size_t(i)], e = polygon[std::size_t((i + 1) % n)];
                const double len2 = double(e.x - s.x) * (e.x - s.x) + double(e.y - s.y) * (e.y - s.y);
                double t = ((q.x - s.x) * double(e.x - s.x) + (q.y - s.y) * double(e.y - s.y)) / len2;
                t = std::clamp(t, 0.0, 1.0);
                const double fx = s.x + t * (e.x - s.x), fy = s.y + t * (e.y - s.y);
                const double dist = std::hypot(q.x - fx, q.y - fy);
                if (dist < best) {
                    best = dist;
                    signedBest = SignedDistance(s, e, q) >= 0 ? dist : -dist;
                }
            }
            return signedBest;
        };
        // Mitred corners reach beyond the width by at most 1 / sin(half the corner).
        const double reach = std::max(left, right) / std::sin(0.5 * 0.42) + 2;
        std::vector<int> sidesSeen;
        for (std::size_t i = 0; i + 1 < out.size(); ++i) {
            const double d = nearest(out[i]);
            ASSERT_LE(std::fabs(d), reach) << trial << " point " << i;
            sidesSeen.push_back(d > 0 ? 1 : -1);
        }
        int changes = 0;
        for (std::size_t i = 1; i < sidesSeen.size(); ++i)
            changes += sidesSeen[i] != sidesSeen[i - 1];
        // Every stitch crosses the outline, apart from a few at the corners; the sharp
        // corners of triangles let the inner lines cross over and are left out.
        if (n >= 4) {
            EXPECT_GE(changes, int(sidesSeen.size()) - 1 - 2 * n) << trial;
        }
    }
}

TEST(BorderProperties, RandomCentreCirclesAlternateInsideAndOutside)
{
    CGeneratorState state;
    std::mt19937 rng(99);
    std::uniform_int_distribution<int> centre(-5000, 5000), width(4, 60), pitch(8, 30), shape(3, 4),
        radius(150, 1500);
    std::uniform_real_distribution<double> angle(0, 6.28);
    for (int trial = 0; trial < 20; ++trial) {
        const CPoint c(centre(rng), centre(rng));
        const int r = radius(rng);
        const double a = angle(rng);
        const CPoint rim(c.x + int(r * std::cos(a)), c.y + int(r * std::sin(a)));
        const double rr = Distance(c, rim);
        const int half = width(rng);
        if (rr < half / 2 + 40)
            continue;
        CSewingProperty p = Border(0, 0, pitch(rng), shape(rng), 1);
        p.m_BalancedWidth = 1;
        p.m_Width = static_cast<std::int16_t>(half);
        CPunchPointArray w = {Pp(c.x, c.y, PP_CIRCLE_CENTRE), Pp(rim.x, rim.y, PP_CIRCLE_CENTRE)};
        CNeedlePointArray out;
        ASSERT_EQ(GenerateBorderStitches(state, w, 1, 1, kPropertyColour, p, kPropertyMm, out), 0) << trial;
        ASSERT_GT(out.size(), 6u);
        EXPECT_EQ(CPoint(out.front()), CPoint(out.back()));
        // The first needle point is the outer circle's start point, then inside and
        // outside alternate, each within the half width of the circle.
        EXPECT_NEAR(Distance(out.front(), c), rr + half / 2.0, 1.5);
        for (std::size_t i = 1; i + 1 < out.size(); ++i) {
            const double d = Distance(out[i], c) - rr;
            ASSERT_LE(std::fabs(d), half / 2.0 + 3.0) << trial << " point " << i;
            if (p.m_ZigzagShape == 3) {
                EXPECT_EQ(d > 0, i % 2 == 0) << trial << " point " << i;
            }
        }
    }
}

TEST(BorderAlongCurve, CentreCircleSidePointsArePerpendicularToTheCentreLine)
{
    CSewingProperty p = Border(0, 0, 10, 3, 1);
    p.m_BalancedWidth = 1;
    p.m_Width = 20;
    CPunchPointArray w = {Pp(0, 0, PP_CIRCLE_CENTRE), Pp(100, 0, PP_CIRCLE_CENTRE)};
    CNeedlePointArray out;
    int sideWord = 0;
    ASSERT_EQ(GenerateBorderAlongCurve(CGeneratorState{}, false, false, w, 1, 1, kPropertyColour, p,
                                       kPropertyMm, out, &sideWord),
              0);
    EXPECT_EQ(sideWord, 1);
    // Side 2 (from a zero side word): the B circle's start point, then A, B pairs.
    ASSERT_GT(out.size(), 20u);
    EXPECT_EQ(CPoint(out[0]), CPoint(110, 0));
    for (std::size_t i = 1; i + 1 < out.size(); i += 2) {
        EXPECT_NEAR(Distance(out[i], {0, 0}), 90, 1.5) << i;      // A: inside
        EXPECT_NEAR(Distance(out[i + 1], {0, 0}), 110, 1.5) << i; // B: outside
        EXPECT_NEAR(Distance(out[i], out[i + 1]), 20, 1.5) << i;
    }
}

TEST(BorderAlongCurve, ArcVShapeShiftsTheSideThatDoesNotStart)
{
    const CPunchPointArray arc = {Pp(-1000, 0, PP_START), Pp(0, -1000, PP_ARC_MIDDLE),
                                  Pp(1000, 0, PP_ARC_END)};
    CSewingProperty n = Border(15, 15, 20, 3, 1);
    CSewingProperty v = Border(15, 15, 20, 4, 1);
    CPunchPointArray a1 = arc, a2 = arc;
    CNeedlePointArray outN, outV;
    int side = 1;
    ASSERT_EQ(GenerateBorderAlongCurve(CGeneratorState{}, true, true, a1, 0, 2, kPropertyColour, n,
                                       kPropertyMm, outN, &side),
              0);
    EXPECT_EQ(side, 0);
    side = 1;
    ASSERT_EQ(GenerateBorderAlongCurve(CGeneratorState{}, true, true, a2, 0, 2, kPropertyColour, v,
                                       kPropertyMm, outV, &side),
              0);
    ASSERT_EQ(outN.size(), outV.size());
    ASSERT_GT(outN.size(), 50u);
    // Side 1: the first needle point is the A start, then B, A pairs. The V shape's
    // B points are midpoints of consecutive B points, the first one halfway from
    // the B outline's start.
    EXPECT_EQ(CPoint(outN[0]), CPoint(outV[0]));
    EXPECT_NEAR(Distance(outN[0], {0, 0}), 1015, 2); // A is the left of travel: outside
    for (std::size_t k = 1; k + 1 < outN.size(); k += 2) {
        EXPECT_EQ(CPoint(outN[k + 1]), CPoint(outV[k + 1])) << k; // A points unchanged
        if (k >= 3) {
            const CPoint before = outN[k - 2], here = outN[k];
            EXPECT_EQ(CPoint(outV[k]), CPoint((before.x + here.x) / 2, (before.y + here.y) / 2)) << k;
        }
    }
    EXPECT_NEAR(Distance(outV[1], {0, 0}), 985, 2);
}

TEST(BorderAlongCurve, VShapeShiftsTheBSideOnlyForStartSideOne)
{
    const CPunchPointArray arc = {Pp(-1000, 0, PP_START), Pp(0, -1000, PP_ARC_MIDDLE),
                                  Pp(1000, 0, PP_ARC_END)};
    struct Case
    {
        int startSide;
        bool firstOnB; // the needle point before the pairs is B's start
        bool shiftsB;  // the V shape moves the B side (else the A side)
    };
    const Case cases[] = {{0, false, false}, {1, false, true}, {2, true, false}, {3, false, false}};
    for (const Case& c : cases) {
        CPunchPointArray a1 = arc, a2 = arc;
        CNeedlePointArray outN, outV;
        int side = 0;
        ASSERT_EQ(GenerateBorderAlongCurve(CGeneratorState{}, true, true, a1, 0, 2, kPropertyColour,
                                           Border(15, 15, 20, 3, c.startSide), kPropertyMm, outN, &side),
                  0);
        EXPECT_EQ(side, c.startSide == 2 ? 1 : 0) << c.startSide;
        ASSERT_EQ(GenerateBorderAlongCurve(CGeneratorState{}, true, true, a2, 0, 2, kPropertyColour,
                                           Border(15, 15, 20, 4, c.startSide), kPropertyMm, outV, &side),
                  0);
        ASSERT_EQ(outN.size(), outV.size()) << c.startSide;
        ASSERT_GT(outN.size(), 50u);
        // The first needle point is A's start (outside the arc) or B's (inside).
        EXPECT_NEAR(Distance(outN[0], {0, 0}), c.firstOnB ? 985 : 1015, 2) << c.startSide;
        EXPECT_EQ(CPoint(outN[0]), CPoint(outV[0])) << c.startSide;
        // Pairs: B then A, or A then B when the first point is on B.
        const std::size_t bOffset = c.firstOnB ? 2 : 1;
        const std::size_t aOffset = c.firstOnB ? 1 : 2;
        const std::size_t moved = c.shiftsB ? bOffset : aOffset;
        const std::size_t kept = c.shiftsB ? aOffset : bOffset;
        for (std::size_t k = 0; k + 2 < outN.size(); k += 2) {
            EXPECT_EQ(CPoint(outV[k + kept]), CPoint(outN[k + kept])) << c.startSide << " pair " << k;
            if (k >= 2) {
                const CPoint before = outN[k - 2 + moved], here = outN[k + moved];
                EXPECT_EQ(CPoint(outV[k + moved]), CPoint((before.x + here.x) / 2, (before.y + here.y) / 2))
                    << c.startSide << " pair " << k;
            }
        }
    }
}

TEST(BorderProperties, RandomArcsStayWithinTheWidths)
{
    CGeneratorState state;
    std::mt19937 rng(31337);
    std::uniform_int_distribution<int> centre(-4000, 4000), radius(300, 2000), width(4, 40), pitch(8, 30),
        shape(3, 4), side(1, 2);
    std::uniform_real_distribution<double> angle(0, 6.28), sweep(0.4, 5.5);
    for (int trial = 0; trial < 20; ++trial) {
        const CPoint c(centre(rng), centre(rng));
        const double a0 = angle(rng), s = sweep(rng);
        const CSewingProperty p = Border(width(rng), width(rng), pitch(rng), shape(rng), side(rng));
        // The running walk samples an arc with at most 1000 chords of half the pitch;
        // keep the arcs within that so that the centre line follows the arc.
        const int r = std::min(radius(rng), int(400 * p.m_ZigzagPitch / s));
        auto on = [&](double a, int attribute) {
            return Pp(c.x + int(r * std::cos(a)), c.y + int(r * std::sin(a)), attribute);
        };
        CPunchPointArray arc = {on(a0, PP_START), on(a0 + s / 2, PP_ARC_MIDDLE), on(a0 + s, PP_ARC_END)};
        CNeedlePointArray out;
        ASSERT_EQ(GenerateBorderStitches(state, arc, 0, 2, kPropertyColour, p, kPropertyMm, out), 0) << trial;
        ASSERT_GT(out.size(), 4u);
        for (std::size_t i = 0; i < out.size(); ++i)
            ASSERT_LE(std::fabs(Distance(out[i], c) - r), std::max(p.m_LeftWidth, p.m_RightWidth) + 6.0)
                << trial << " point " << i;
    }
}

TEST(BorderProperties, RandomEllipsesCloseOnTheirFirstPoint)
{
    CGeneratorState state;
    std::mt19937 rng(2718);
    std::uniform_int_distribution<int> centre(-4000, 4000), radius(300, 1200), width(4, 40), pitch(10, 30),
        shape(3, 4);
    std::uniform_real_distribution<double> angle(0, 6.28), ratio(0.3, 1.0);
    for (int trial = 0; trial < 8; ++trial) {
        const CPoint c(centre(rng), centre(rng));
        const int r = radius(rng);
        const double b = std::max(100.0, r * ratio(rng));
        const double t = angle(rng);
        const CSewingProperty p = Border(width(rng), width(rng), pitch(rng), shape(rng), 1);
        const CPoint ax(c.x + int(r * std::cos(t)), c.y + int(r * std::sin(t)));
        const CPoint bx(c.x - int(b * std::sin(t)), c.y + int(b * std::cos(t)));
        CPunchPointArray ellipse = {
            Pp(c.x, c.y, PP_ELLIPSE), Pp(ax.x, ax.y, PP_ELLIPSE), Pp(bx.x, bx.y, PP_ELLIPSE),
            Pp(2 * c.x - ax.x, 2 * c.y - ax.y, PP_ELLIPSE), Pp(2 * c.x - bx.x, 2 * c.y - bx.y, PP_ELLIPSE)};
        CNeedlePointArray out;
        ASSERT_EQ(GenerateBorderStitches(state, ellipse, 1, 1, kPropertyColour, p, kPropertyMm, out), 0)
            << trial;
        ASSERT_GT(out.size(), 4u);
        EXPECT_EQ(CPoint(out.front()), CPoint(out.back()));
        for (std::size_t i = 0; i < out.size(); ++i)
            ASSERT_LE(Distance(out[i], c), r + std::max(p.m_LeftWidth, p.m_RightWidth) + 6.0) << trial;
    }
}
