#include "stitch/RunningStitch.h"

#include "model/PlaneGeometry.h"

#include "StitchTestSupport.h"

#include <gtest/gtest.h>

using namespace stitchtest;

namespace {

CNeedlePointArray Needles(const std::vector<CPoint>& pts)
{
    CNeedlePointArray a;
    for (const CPoint& p : pts) {
        CNeedlePoint n;
        n.x = p.x;
        n.y = p.y;
        a.push_back(n);
    }
    return a;
}

// The removal pass as a plain erase loop, to hold the one-pass version against.
void DropRepeatedByErase(CNeedlePointArray& a)
{
    for (std::size_t i = 1; i < a.size(); ++i) {
        if (a[i - 1].x == a[i].x && a[i - 1].y == a[i].y)
            a.erase(a.begin() + static_cast<std::ptrdiff_t>(i - 1));
    }
}

} // namespace

TEST(DropRepeatedNeedlePoints, KeepsTheLaterOfEachPairAndSkipsThePairAfterARemoval)
{
    struct Case
    {
        std::vector<int> xs;
        std::vector<int> expected; // x positions that stay
        std::vector<int> tags;     // which input (by index) each survivor is
    };
    const Case cases[] = {
        {{1, 1, 2, 2, 3}, {1, 2, 3}, {1, 3, 4}},
        {{1, 1, 1}, {1, 1}, {1, 2}},
        {{1, 1, 1, 2}, {1, 1, 2}, {1, 2, 3}},
        {{1, 2, 2}, {1, 2}, {0, 2}},
        {{1}, {1}, {0}},
        {{}, {}, {}},
    };
    for (const Case& c : cases) {
        CNeedlePointArray a;
        for (std::size_t i = 0; i < c.xs.size(); ++i) {
            CNeedlePoint n;
            n.x = c.xs[i];
            n.m_Speed = static_cast<WORD>(i); // tells the copies apart
            a.push_back(n);
        }
        DropRepeatedNeedlePoints(a);
        ASSERT_EQ(a.size(), c.expected.size());
        for (std::size_t i = 0; i < a.size(); ++i) {
            EXPECT_EQ(a[i].x, c.expected[i]);
            EXPECT_EQ(a[i].m_Speed, c.tags[i]);
        }
    }
}

TEST(DropRepeatedNeedlePoints, MatchesTheEraseLoopOnRandomRuns)
{
    Random rnd(7);
    for (int round = 0; round < 300; ++round) {
        CNeedlePointArray a;
        const int n = rnd.Between(0, 40);
        for (int i = 0; i < n; ++i) {
            CNeedlePoint p;
            p.x = rnd.Between(0, 2);
            p.y = rnd.Between(0, 1);
            p.m_Speed = static_cast<WORD>(i);
            a.push_back(p);
        }
        CNeedlePointArray expected = a;
        DropRepeatedByErase(expected);
        DropRepeatedNeedlePoints(a);
        EXPECT_EQ(a, expected);
    }
}

TEST(PointWalks, SegmentWalkPlacesPointsFromItsStartAPitchApart)
{
    CNeedlePointArray out;
    CPoint last;
    WalkSegmentAtPitch({0, 0}, {250, 0}, 100.0, 3, out, &last);
    EXPECT_EQ(Positions(out), (std::vector<CPoint>{{0, 0}, {100, 0}, {200, 0}}));
    EXPECT_EQ(last, CPoint(200, 0));
    EXPECT_EQ(out[0].m_Color, 3);

    out.clear();
    WalkSegmentAtPitch({0, 0}, {50, 0}, 100.0, 0, out, &last);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(last, CPoint(0, 0));
}

TEST(PointWalks, PolylineWalkCutsLaterSegmentsWithThePitchCircle)
{
    // The first segment is shorter than the pitch: the first point is where the pitch
    // circle about (0, 0) crosses the second segment.
    CNeedlePointArray out;
    const double rest = WalkPolylineAtPitch({{0, 0}, {60, 0}, {60, 300}}, 100.0, 0, out);
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out[0], Needles({{60, 80}})[0]);
    for (std::size_t i = 1; i < out.size(); ++i)
        EXPECT_LE(Stitch(out[i - 1], out[i]), 100.0 + 1e-9);
    EXPECT_NEAR(rest, Stitch(out.back(), CPoint(60, 300)), 1e-9);

    out.clear();
    EXPECT_EQ(WalkPolylineAtPitch({{0, 0}}, 100.0, 0, out), 0.0);
    EXPECT_TRUE(out.empty());
}

TEST(PointWalks, CircleMeetsSegmentHeadingToItsEnd)
{
    CPoint hit;
    EXPECT_TRUE(IntersectCircleWithSegment({0, 0}, {0, 0}, {100, 0}, 50.0, &hit));
    EXPECT_EQ(hit, CPoint(50, 0));
    EXPECT_TRUE(IntersectCircleWithSegment({0, 0}, {-20, 0}, {-100, 0}, 50.0, &hit));
    EXPECT_EQ(hit, CPoint(-50, 0));
    // Both ends inside the circle, or the line passing beyond it.
    EXPECT_FALSE(IntersectCircleWithSegment({0, 0}, {10, 0}, {20, 0}, 50.0, &hit));
    EXPECT_FALSE(IntersectCircleWithSegment({0, 0}, {-100, 60}, {100, 60}, 50.0, &hit));
    // A line that only grazes the circle still gives a point not outside it.
    EXPECT_TRUE(IntersectCircleWithSegment({0, 0}, {-100, 50}, {100, 50}, 50.0, &hit));
    EXPECT_LE(Stitch({0, 0}, hit), 50.0);
}

TEST(PointWalks, EqualSplitAndLongStitchTest)
{
    CNeedlePointArray out;
    SplitSegmentEqually({0, 0}, {1000, 0}, 10, 0, out);
    ASSERT_EQ(out.size(), 10u);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(out[i].x, 100 * i);
    out.clear();
    SplitSegmentEqually({0, 0}, {1000, 0}, 0, 0, out);
    EXPECT_TRUE(out.empty());

    const CNeedlePointArray n = Needles({{0, 0}, {3, 4}, {3, 10}});
    EXPECT_TRUE(HasStitchLongerThan(n, 5.9));
    EXPECT_FALSE(HasStitchLongerThan(n, 6.0)); // strictly longer only
    EXPECT_FALSE(HasStitchLongerThan(Needles({{0, 0}}), 0.0));
}

TEST(RunPointsEqual, StraightElementDividesEquallyWithinThePitch)
{
    struct Case
    {
        CPoint end;
        double pitch;
        std::size_t points;
        double used;
    };
    const Case cases[] = {
        {{1000, 0}, 100.0, 10, 100.0},          // trunc(10.9) divisions of exactly the pitch
        {{1000, 0}, 90.909, 12, 1000.0 / 12.0}, // eleven rounded divisions give a stitch of 91
        {{5, 0}, 100.0, 0, 5.0},                // shorter than a tenth: nothing divided
    };
    for (const Case& c : cases) {
        CNeedlePointArray out;
        double used = 0.0;
        RunPointsEqual(kWalkNormal, {{0, 0}, c.end}, 0, c.pitch, out, &used);
        EXPECT_EQ(out.size(), c.points) << c.pitch;
        EXPECT_NEAR(used, c.used, 1e-9);
        EXPECT_FALSE(HasStitchLongerThan(out, c.pitch));
    }
}

TEST(RunPointsEqual, PointListWithinOnePitchGivesItsEnds)
{
    CNeedlePointArray out;
    double used = 0.0;
    RunPointsEqual(kWalkNormal, {{0, 0}, {30, 10}, {40, 30}}, 0, 100.0, out, &used);
    EXPECT_EQ(Positions(out), (std::vector<CPoint>{{0, 0}, {40, 30}}));
    EXPECT_DOUBLE_EQ(used, 50.0);
}

TEST(RunPointsByPitch, EndsOnTheListsLastPoint)
{
    CNeedlePointArray out;
    RunPointsByPitch(kWalkNormal, {{0, 0}, {250, 0}}, 0, 100.0, CSewingProperty(), out);
    EXPECT_EQ(Positions(out), (std::vector<CPoint>{{0, 0}, {100, 0}, {200, 0}, {250, 0}}));
}

TEST(SplitArcAtChord, ChordBeyondTheDiameterKeepsTheArcsOwnEnds)
{
    // Growing angle runs clockwise on the screen; the second arc runs against it.
    const CPoint a{100, 0}, m{0, 100}, b{-100, 0};
    for (bool reversed : {false, true}) {
        std::vector<CPoint> out;
        SplitArcAtChord(reversed ? b : a, m, reversed ? a : b, 500.0, out);
        EXPECT_EQ(out, (std::vector<CPoint>{reversed ? b : a, reversed ? a : b}));
    }
}

TEST(SplitArcAtChord, PointsRunFromStartToEndAtTheChord)
{
    const CPoint a{1000, 0}, m{0, 1000}, b{-1000, 0};
    for (bool reversed : {false, true}) {
        std::vector<CPoint> out;
        SplitArcAtChord(reversed ? b : a, m, reversed ? a : b, 100.0, out);
        ASSERT_GE(out.size(), 30u);
        EXPECT_EQ(out.front(), reversed ? b : a);
        EXPECT_EQ(out.back(), reversed ? a : b);
        for (std::size_t i = 0; i < out.size(); ++i) {
            EXPECT_NEAR(Stitch({0, 0}, out[i]), 1000.0, 1.0);
            EXPECT_GE(out[i].y, 0); // the half through the middle point
            if (i > 0) {
                EXPECT_LE(Stitch(out[i - 1], out[i]), 101.5);
            }
        }
    }
}

TEST(SplitArcEqualChords, ChordsAreEqualAndEndOnTheArcsEnd)
{
    std::vector<CPoint> out;
    double used = 0.0;
    SplitArcEqualChords({1000, 0}, {0, 1000}, {-1000, 0}, 100.0, out, &used);
    ASSERT_GE(out.size(), 3u);
    EXPECT_EQ(out.front(), CPoint(1000, 0));
    EXPECT_EQ(out.back(), CPoint(-1000, 0));
    EXPECT_NEAR(used, 100.0, 2.0);
    for (std::size_t i = 1; i < out.size(); ++i)
        EXPECT_NEAR(Stitch(out[i - 1], out[i]), used, 1.5);

    out.clear();
    SplitArcEqualChords({1000, 0}, {0, 1000}, {-1000, 0}, 0.0, out, &used);
    EXPECT_EQ(out, (std::vector<CPoint>{{1000, 0}, {-1000, 0}}));
}

TEST(GenerateRunningStitches, RefusesPitchesThatCannotBeWalked)
{
    const CPunchPointArray line = Polyline({{0, 0}, {1000, 0}});
    for (double pitch : {0.0, -20.0, 0.5, std::nan("")}) {
        CNeedlePointArray out;
        double used = 0.0;
        EXPECT_EQ(GenerateRunningStitches(CGeneratorState{}, kWalkNormal, line, 0, 0, 1000, 0, 0,
                                          CSewingProperty(), pitch, 0.0125, out, &used),
                  kRunningBadPitch)
            << pitch;
        EXPECT_TRUE(out.empty());
    }
    CNeedlePointArray out;
    double used = 0.0;
    EXPECT_EQ(GenerateRunningStitches(CGeneratorState{}, kWalkNormal, Polyline({{0, 0}}), 0, 0, 0, 0, 0,
                                      CSewingProperty(), 100.0, 0.0125, out, &used),
              kRunningNoPoints);
}

TEST(SplitArcAtChord, LongArcAtAFinePitchIsFollowedToItsEnd)
{
    // Three quarters of a circle of radius 20000 at chord 12: far more than 1000
    // chords, and every point still on the arc (no straight jump to the end).
    const CPoint s{20000, 0}, m{-20000, 0}, e{0, -20000};
    std::vector<CPoint> out;
    SplitArcAtChord(s, m, e, 12.0, out);
    ASSERT_GT(out.size(), 7000u);
    CPoint c;
    UINT r = 0;
    CalcCircleFrom3Points(s, m, e, &c, &r);
    EXPECT_EQ(out.front(), s);
    EXPECT_EQ(out.back(), e);
    for (std::size_t i = 1; i < out.size(); ++i) {
        if (i + 1 < out.size()) { // the arc's own end lies on it only up to the centre's rounding
            ASSERT_NEAR(Stitch(c, out[i]), r, 1.0) << i;
        }
        ASSERT_LE(Stitch(out[i - 1], out[i]), 13.5) << i;
    }
}

TEST(PointWalks, CircleMeetsSegmentAsTheStepwiseRadiusSearchDoes)
{
    // The radius search written out step by step, to hold the faster search against.
    auto stepwise = [](CPoint c, CPoint p1, CPoint p2, double r, CPoint* hit) {
        CPoint foot;
        CalcPerpendicularFoot(p1.x, p1.y, p2.x, p2.y, c.x, c.y, &foot);
        const double h = Stitch(c, foot);
        if (h > r || (Stitch(c, p1) < r && Stitch(c, p2) < r))
            return false;
        GetPointAlongSegment(foot, p2, std::sqrt(r * r - h * h), hit);
        double reduced = r;
        while (Stitch(c, *hit) > r) {
            reduced -= 0.005;
            if (reduced < h) {
                *hit = foot;
                break;
            }
            GetPointAlongSegment(foot, p2, std::sqrt(reduced * reduced - h * h), hit);
        }
        return true;
    };
    Random rnd(11);
    int hits = 0;
    for (int round = 0; round < 20000; ++round) {
        const CPoint c(rnd.Between(-300, 300), rnd.Between(-300, 300));
        const CPoint p1 = c + CPoint(rnd.Between(-60, 60), rnd.Between(-60, 60));
        const CPoint p2 = c + CPoint(rnd.Between(-900, 900), rnd.Between(-900, 900));
        const double r = rnd.Between(100, 20000) / 100.0;
        CPoint expected, actual;
        const bool e = stepwise(c, p1, p2, r, &expected);
        ASSERT_EQ(IntersectCircleWithSegment(c, p1, p2, r, &actual), e);
        if (e) {
            ++hits;
            ASSERT_EQ(actual, expected) << round;
        }
    }
    EXPECT_GT(hits, 5000);
}

namespace {

// The walks as the rules state them, one step at a time, with the plane geometry
// only: what the generator's walks, which skip work, are held against.

bool PlainLonger(const CNeedlePointArray& T, double limit)
{
    for (std::size_t i = 1; i < T.size(); ++i)
        if (CalcDistance(T[i - 1], T[i]) > limit)
            return true;
    return false;
}

// Where the circle about c of radius r meets the line p1-p2 heading to p2: the foot
// of the perpendicular, then the radius lowered by 0.005 while the rounded hit lies
// outside; the foot itself where the lowered radius falls below the line's distance.
bool PlainCircleMeetsSegment(CPoint c, CPoint p1, CPoint p2, double r, CPoint* hit)
{
    CPoint foot;
    CalcPerpendicularFoot(p1.x, p1.y, p2.x, p2.y, c.x, c.y, &foot);
    const double h = CalcDistance(c, foot);
    if (h > r || (CalcDistance(c, p1) < r && CalcDistance(c, p2) < r))
        return false;
    GetPointAlongSegment(foot, p2, std::sqrt(r * r - h * h), hit);
    double reduced = r;
    while (CalcDistance(c, *hit) > r) {
        reduced -= 0.005;
        if (reduced < h) {
            *hit = foot;
            break;
        }
        GetPointAlongSegment(foot, p2, std::sqrt(reduced * reduced - h * h), hit);
    }
    return true;
}

// a, a + pitch, a + 2 pitch, ... each measured from a, while at least a pitch of the
// segment remains.
CPoint PlainWalkSegment(CPoint a, CPoint b, double pitch, CNeedlePointArray& out)
{
    CPoint cur = a;
    for (int k = 0; CalcDistance(b, cur) >= pitch && k < 1000000; ++k) {
        GetPointAlongSegment(a, b, k * pitch, &cur);
        out.push_back(Needles({cur})[0]);
    }
    return cur;
}

// Segment walks joined by pitch circles; the rest from the last needle point to the
// list's end.
double PlainWalkPolyline(const std::vector<CPoint>& P, double pitch, CNeedlePointArray& out)
{
    const std::size_t n = P.size();
    CPoint cur = P[0];
    std::size_t i = 0;
    for (;;) {
        cur = PlainWalkSegment(cur, P[i + 1], pitch, out);
        for (;;) {
            ++i;
            if (i == n - 1)
                return CalcDistance(P[n - 1], cur);
            CPoint hit;
            if (PlainCircleMeetsSegment(cur, P[i], P[i + 1], pitch, &hit)) {
                out.push_back(Needles({hit})[0]);
                cur = hit;
                break;
            }
        }
    }
}

// Equal division of a point list as plain full trial walks, to hold the searches
// that give up early against.
void PlainRunPointsEqual(const std::vector<CPoint>& P, double pitch, CNeedlePointArray& out, double* used)
{
    CNeedlePointArray T;
    const double r0 = PlainWalkPolyline(P, pitch, T);
    const std::size_t c0 = T.size();
    if (c0 == 0) {
        const CNeedlePointArray ends = Needles({P.front(), P.back()});
        out.insert(out.end(), ends.begin(), ends.end());
        *used = Stitch(P.front(), P.back());
        return;
    }
    std::vector<double> R{r0}, Q{pitch};
    double t = pitch;
    for (int k = 0; k < 50; ++k) {
        T.clear();
        const double r = PlainWalkPolyline(P, t, T);
        if (!PlainLonger(T, pitch) && T.size() == c0) {
            R.push_back(r > t * 0.5 ? t - r : r);
            Q.push_back(t);
        }
        t -= 1.0;
        if (t < 4.0)
            break;
    }
    double best = 1000000.0;
    std::size_t i = 0;
    for (std::size_t j = 0; j < R.size(); ++j) {
        if (std::fabs(R[j]) < best) {
            best = std::fabs(R[j]);
            i = j;
        }
    }
    if (PlainWalkPolyline(P, Q[i], out) > Q[i] * 0.5)
        out.push_back(Needles({P.back()})[0]);
    *used = Q[i];
}

void PlainRunPointsByPitch(const std::vector<CPoint>& P, double pitch, CNeedlePointArray& out)
{
    CNeedlePointArray T;
    double t = pitch;
    for (;;) {
        T.clear();
        PlainWalkPolyline(P, t, T);
        if (!PlainLonger(T, pitch))
            break;
        t -= 0.005;
        if (t < pitch * 0.9)
            break;
    }
    out.insert(out.end(), T.begin(), T.end());
    out.push_back(Needles({P.back()})[0]);
}

// A wandering point list: mostly gentle turns, now and then a sharp one.
std::vector<CPoint> RandomPointList(Random& rnd)
{
    std::vector<CPoint> pts{{rnd.Between(-5000, 5000), rnd.Between(-5000, 5000)}};
    double heading = rnd.Between(0, 628) / 100.0;
    const int n = rnd.Between(3, 120);
    while (static_cast<int>(pts.size()) < n) {
        heading += (rnd.Between(0, 9) == 0 ? rnd.Between(-300, 300) : rnd.Between(-30, 30)) / 100.0;
        const double step = rnd.Between(5, 120);
        pts.emplace_back(pts.back().x + static_cast<int>(step * std::cos(heading)),
                         pts.back().y + static_cast<int>(step * std::sin(heading)));
    }
    return pts;
}

} // namespace

TEST(RunPointsEqual, SearchesAsPlainFullTrialsDo)
{
    Random rnd(5);
    for (int round = 0; round < 300; ++round) {
        const std::vector<CPoint> P = RandomPointList(rnd);
        const double pitch = rnd.Between(400, 20000) / 100.0;
        CNeedlePointArray expected, actual;
        double expectedUsed = 0.0, actualUsed = 0.0;
        PlainRunPointsEqual(P, pitch, expected, &expectedUsed);
        RunPointsEqual(kWalkNormal, P, 0, pitch, actual, &actualUsed);
        ASSERT_EQ(Positions(actual), Positions(expected)) << round;
        ASSERT_EQ(actualUsed, expectedUsed) << round;
    }
}

TEST(RunPointsEqual, KeepsATrialWhoseWalkStopsShortOfTheListsEnd)
{
    // At some pitches the rounded crossing test misses the last segment and the walk
    // ends more than a pitch before the list's end: such a trial still has the wanted
    // count and is kept, and here it is the one chosen.
    const std::vector<CPoint> P{{1968, 241}, {1833, -452}, {563, -159},  {632, -314},  {1651, -41},
                                {1683, 414}, {1597, 386},  {2884, 1356}, {2885, 1350}, {3941, 690},
                                {3440, 760}, {3602, 500},  {4403, 1781}, {3765, 2079}, {3697, 1927}};
    CNeedlePointArray expected, actual;
    double expectedUsed = 0.0, actualUsed = 0.0;
    PlainRunPointsEqual(P, 395.8, expected, &expectedUsed);
    RunPointsEqual(kWalkNormal, P, 0, 395.8, actual, &actualUsed);
    EXPECT_DOUBLE_EQ(expectedUsed, 390.8);
    EXPECT_EQ(actualUsed, expectedUsed);
    EXPECT_EQ(Positions(actual), Positions(expected));
}

TEST(RunPointsByPitch, SearchesAsPlainFullTrialsDo)
{
    Random rnd(6);
    for (int round = 0; round < 80; ++round) {
        const std::vector<CPoint> P = RandomPointList(rnd);
        const double pitch = rnd.Between(400, 20000) / 100.0;
        CNeedlePointArray expected, actual;
        PlainRunPointsByPitch(P, pitch, expected);
        RunPointsByPitch(kWalkNormal, P, 0, pitch, CSewingProperty(), actual);
        ASSERT_EQ(Positions(actual), Positions(expected)) << round;
    }
}
