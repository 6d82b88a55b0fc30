#include "stitch/CircleStitch.h"

#include "model/Curves.h"
#include "model/PlaneGeometry.h"
#include "model/SafeConvert.h"
#include "stitch/RunningStitch.h"
#include "stitch/StitchSink.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

constexpr int kMaxRimPoints = 32767;

// The pitch's retry threshold: the pitch rounded to hundredths of a model unit.
double RetryThreshold(double pitch)
{
    return RoundHalfAway(pitch * 100.0) / 100.0;
}

// Puts N - 1 rim points d apart after the start angle, then the start point itself.
// Reversed circles take the mirror-image angles about the start point's radius.
void PlaceRimPoints(bool reverse, CPoint c, UINT R, CPoint S, double d, int N, CStitchSink& sink)
{
    const double A = CalcLineAngle(c.x, c.y, S.x, S.y);
    double a = reverse ? -(A - d) : A + d;
    for (int i = 1; i <= N - 1; ++i) {
        CPoint p;
        if (reverse)
            PolarToPointYDown(&p, c, R, a);
        else
            PolarToPoint(&p, c, R, a);
        if (!sink.Add(p))
            return;
        a += d;
        if (a > kTwoPi)
            a -= kTwoPi;
    }
    sink.Add(S);
}

// Places the rim points into T. In the normal walk mode the placing gives up at the
// first stitch longer than limit; true when T is whole and has none.
bool TryRimPoints(bool reverse, int walkMode, CPoint c, UINT R, CPoint S, double d, int N, double limit,
                  WORD colour, CNeedlePointArray& T)
{
    T.clear();
    // A placing given up is tried again: its points are not counted against the budget.
    const std::size_t mark = CNeedleBudget::Mark();
    CStitchSink sink(T, colour, walkMode == kWalkSinglePass ? CStitchSink::kNoLimit : limit);
    PlaceRimPoints(reverse, c, R, S, d, N, sink);
    if (sink.GaveUp())
        CNeedleBudget::GiveBack(mark);
    return !sink.GaveUp();
}

// Appends the placed circle to out. What out holds already (the outline's start point)
// is usually far less than the circle, so it goes in front of the circle's own array,
// which then takes out's place: the circle is not copied again.
void AppendRimPoints(CNeedlePointArray& T, CNeedlePointArray& out)
{
    if (out.size() <= T.size()) {
        T.insert(T.begin(), out.begin(), out.end());
        out.swap(T);
    } else {
        out.insert(out.end(), T.begin(), T.end());
    }
}

} // namespace

short GenerateCircleEqual(const CGeneratorState& state, int walkMode, CPoint c, CPoint rim,
                          CSewingProperty /*property*/, int sx, int sy, WORD colour, double pitch,
                          CNeedlePointArray& out, double* usedPitch)
{
    if (!(pitch >= kMinRunningPitch))
        return kRunningBadPitch;
    const double r = CalcDistance(rim.x, rim.y, c.x, c.y);
    const UINT R = TruncToUInt(r);
    CStitchSink sink(out, colour);
    if (pitch > 2.0 * r) {
        sink.Add(c);
        *usedPitch = 2.0 * r;
        return 0;
    }
    const CPoint S(sx, sy);
    const double p0 = pitch;
    const double threshold = RetryThreshold(p0);
    double p = pitch;
    CNeedlePointArray T;
    int n = 2;
    int tried = 0;
    for (;;) {
        // The pitch only falls, so the polygon's count only grows: the search for the
        // first side not longer than p goes on from the last count.
        while (CalcPolygonSideLength(R, static_cast<short>(n)) > p) {
            if (++n > kMaxRimPoints)
                return kRunningShapeFailed;
        }
        // The same polygon places the same points: it is tried only once.
        if (n != tried) {
            tried = n;
            *usedPitch = CalcPolygonSideLength(R, static_cast<short>(n));
            if (TryRimPoints(state.m_ReverseFlag != 0, walkMode, c, R, S, kTwoPi / n, n, threshold, colour,
                             T))
                break;
        }
        p -= 0.005;
        if (p < p0 * 0.5)
            return kRunningShapeFailed;
    }
    AppendRimPoints(T, out);
    return 0;
}

short GenerateCircleByPitch(const CGeneratorState& state, int walkMode, CPoint c, CPoint rim,
                            CSewingProperty /*property*/, int sx, int sy, WORD colour, double pitch,
                            CNeedlePointArray& out)
{
    if (!(pitch >= kMinRunningPitch))
        return kRunningBadPitch;
    const double r = CalcDistance(rim.x, rim.y, c.x, c.y);
    const UINT R = TruncToUInt(r);
    if (pitch > 2.0 * r) {
        CStitchSink sink(out, colour);
        sink.Add(c);
        return 0;
    }
    const CPoint S(sx, sy);
    const double p0 = pitch;
    const double threshold = RetryThreshold(p0);
    double p = pitch;
    CNeedlePointArray T;
    for (;;) {
        const double d = 2.0 * std::asin((p * 0.5) / r);
        const double count = std::trunc(kTwoPi / d + 1.0);
        if (!(count <= kMaxRimPoints))
            return kRunningShapeFailed;
        if (TryRimPoints(state.m_ReverseFlag != 0, walkMode, c, R, S, d, static_cast<int>(count), threshold,
                         colour, T))
            break;
        p -= 0.005;
        if (p < p0 * 0.5)
            return kRunningShapeFailed;
    }
    AppendRimPoints(T, out);
    return 0;
}

bool SplitEllipseOutline(const CPunchPointArray& W, int sx, int sy, double step, std::vector<CPoint>& out)
{
    std::vector<CPoint> list(W.begin(), W.end());
    return SplitEllipseIntoPoints(list, step, sx, sy, &out) == 0;
}

void ReversePointArray(std::vector<CPoint>& points)
{
    std::reverse(points.begin(), points.end());
}
