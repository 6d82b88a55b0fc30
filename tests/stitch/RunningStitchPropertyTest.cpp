#include "stitch/GenerateNeedlePoints.h"

#include "model/PlaneGeometry.h"
#include "stitch/RunningStitch.h"

#include "StitchTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace stitchtest;

// Properties of running stitches over many seeded random outlines: generation
// succeeds, the first needle point lies on the start punch point and the last where
// the outline ends, no stitch is longer than the pitch allows, the needle points lie
// on the outline, and the same input always gives the same needle points.

namespace {

constexpr double kMm = 0.0125;

struct Shape
{
    Shape(std::string k, CPunchPointArray p, int s, int e, CPoint l)
        : kind(std::move(k)), punches(std::move(p)), start(s), end(e), last(l)
    {}
    std::string kind;
    CPunchPointArray punches;
    int start = 0;
    int end = 0;
    CPoint last;            // where the last needle point lies
    double lastSlack = 0.0; // how far from it it may be
    // Distance of a point from the outline.
    std::function<double(CPoint)> offOutline;
    bool path = true; // cut into runs, whose last stitch may take up half a pitch more
    // A circle smaller than one stitch becomes its centre.
    CPoint centre;
    double radius = 0.0;
};

double DistanceToPolyline(const std::vector<CPoint>& pts, CPoint q)
{
    double best = 1e18;
    for (std::size_t i = 1; i < pts.size(); ++i)
        best = std::min(best, CalcDistanceToSegment(pts[i - 1], pts[i], q));
    return best;
}

CPoint RandomPoint(Random& rnd, int extent)
{
    return {rnd.Between(-extent, extent), rnd.Between(-extent, extent)};
}

Shape RandomPolyline(Random& rnd)
{
    std::vector<CPoint> pts{RandomPoint(rnd, 8000)};
    const int n = rnd.Between(2, 12);
    while (static_cast<int>(pts.size()) < n) {
        const CPoint p = pts.back() + CPoint(rnd.Between(-3000, 3000), rnd.Between(-3000, 3000));
        if (Stitch(pts.back(), p) > 50.0)
            pts.push_back(p);
    }
    Shape s("polyline", Polyline(pts), 0, n - 1, pts.back());
    s.offOutline = [pts](CPoint q) { return DistanceToPolyline(pts, q); };
    return s;
}

Shape RandomArc(Random& rnd)
{
    for (;;) {
        const CPoint a = RandomPoint(rnd, 8000), m = RandomPoint(rnd, 8000), b = RandomPoint(rnd, 8000);
        CPoint c;
        UINT r = 0;
        RECT box;
        if (CalcCircleFrom3Points(a, m, b, &c, &r) != kCircleFound || !CalcArcBoundingRect(a, m, b, &box) ||
            Stitch(a, b) < 500.0 || Stitch(a, m) < 500.0 || Stitch(m, b) < 500.0)
            continue;
        Shape s("arc", Arc(a, m, b), 0, 2, b);
        s.offOutline = [a, m, b](CPoint q) { return CalcDistanceToArc(a, m, b, q); };
        return s;
    }
}

Shape RandomCurve(Random& rnd)
{
    std::vector<CPoint> pts{RandomPoint(rnd, 6000)};
    const int n = rnd.Between(3, 7);
    while (static_cast<int>(pts.size()) < n) {
        const CPoint p = pts.back() + CPoint(rnd.Between(-4000, 4000), rnd.Between(-4000, 4000));
        if (Stitch(pts.back(), p) > 800.0)
            pts.push_back(p);
    }
    Shape s("curve", Curve(pts), 0, static_cast<int>(2 * n - 2), pts.back());
    return s;
}

Shape RandomCircle(Random& rnd)
{
    const CPoint c = RandomPoint(rnd, 5000);
    const int r = rnd.Between(20, 5000);
    const CPoint rim = c + CPoint(rnd.Between(-r, r), 0);
    const CPoint onRim(
        rim.x, c.y + (rnd.Between(0, 1) ? 1 : -1) *
                         static_cast<int>(std::sqrt(double(r) * r - double(rim.x - c.x) * (rim.x - c.x))));
    Shape s("circle", CentreCircle(c, onRim), 1, 1, onRim);
    const double radius = Stitch(c, onRim);
    s.offOutline = [c, radius](CPoint q) { return q == c ? 0.0 : std::fabs(Stitch(c, q) - radius); };
    s.path = false;
    s.centre = c;
    s.radius = radius;
    return s;
}

Shape RandomEllipse(Random& rnd)
{
    const CPoint c = RandomPoint(rnd, 5000);
    const int a = rnd.Between(300, 5000), b = rnd.Between(300, 5000);
    Shape s("ellipse", Ellipse(c, a, b), 1, 1, c + CPoint(a, 0));
    return s;
}

std::string Describe(const CPunchPointArray& punches)
{
    std::string text;
    for (const CPunchPoint& p : punches)
        text +=
            " (" + std::to_string(p.x) + "," + std::to_string(p.y) + ":" + std::to_string(p.attribute) + ")";
    return text;
}

struct Run
{
    short result;
    CNeedlePointArray needles;
    double used;
};

Run Generate(const Shape& s, const CSewingProperty& property, int reverse)
{
    Run r{0, {}, 0.0};
    r.result = GenerateNeedlePoints(s.punches, reverse, static_cast<WORD>(s.start), static_cast<WORD>(s.end),
                                    2, property, false, 0, 0.0, 0.0, kMm, r.needles, &r.used);
    return r;
}

void CheckShape(const Shape& s, Random& rnd, int seed)
{
    CSewingProperty property;
    property.m_RunningPitch = static_cast<std::int16_t>(rnd.Between(3, 40));
    property.m_Division = static_cast<std::int16_t>(rnd.Between(0, 1));
    const int reverse = rnd.Between(0, 1);
    const double pitch = property.GetRunningPitch(kMm);
    const std::string what = s.kind + " seed " + std::to_string(seed) + " pitch " + std::to_string(pitch) +
                             " division " + std::to_string(property.m_Division) + " reverse " +
                             std::to_string(reverse) + " punches" + Describe(s.punches);

    const Run run = Generate(s, property, reverse);
    ASSERT_EQ(run.result, kGenerateOk) << what;
    ASSERT_GE(run.needles.size(), 2u) << what;
    EXPECT_EQ(CPoint(run.needles.front()), CPoint(s.punches[static_cast<std::size_t>(s.start)])) << what;

    // Stitches are chords of the pitch up to rounding; with equal division the last
    // stitch of a curved run may take up to half a pitch more where it snaps to the
    // run's end, and an ellipse closes near its start.
    const bool snaps = property.m_Division == 0 && (s.path || s.kind == "ellipse");
    const double limit = (snaps ? 1.5 * pitch : pitch) + 2.0;
    EXPECT_LE(LongestStitch(run.needles), limit) << what;
    if (s.kind == "ellipse")
        EXPECT_LE(Stitch(run.needles.back(), s.last), pitch) << what;
    else if (s.kind == "circle" && pitch > 2.0 * s.radius)
        EXPECT_EQ(CPoint(run.needles.back()), s.centre) << what;
    else
        EXPECT_EQ(CPoint(run.needles.back()), s.last) << what;
    if (s.offOutline) {
        // Needle points lie on the outline up to rounding (and up to how far the
        // punch points themselves lie off the circle computed through them).
        double slack = 2.0;
        for (const CPunchPoint& p : s.punches)
            slack = std::max(slack, s.offOutline(p) + 1.5);
        for (const CNeedlePoint& n : run.needles)
            ASSERT_LE(s.offOutline(n), slack) << what << " at " << n.x << "," << n.y;
    }

    const Run again = Generate(s, property, reverse);
    EXPECT_EQ(again.result, run.result) << what;
    EXPECT_EQ(again.needles, run.needles) << what;
    EXPECT_EQ(again.used, run.used) << what;
}

} // namespace

TEST(RunningStitchProperties, RandomOutlines)
{
    const std::function<Shape(Random&)> makers[] = {RandomPolyline, RandomArc, RandomCurve, RandomCircle,
                                                    RandomEllipse};
    for (int seed = 1; seed <= 40; ++seed) {
        Random rnd(static_cast<std::uint32_t>(seed));
        for (const auto& make : makers) {
            const Shape s = make(rnd);
            CheckShape(s, rnd, seed);
        }
    }
}
