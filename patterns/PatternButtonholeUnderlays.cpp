// The buttonhole's underlays: the start run, the close-shape, saw-shaped and
// rectangle-shape underlays, and the return run to the front tack.
#include "patterns/PatternButtonhole.h"

#include "model/PlaneGeometry.h"
#include "model/SafeConvert.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// round(v) half away from zero, at least 0.
int RoundCount(float v)
{
    return std::max(TruncToInt(RoundHalfAway(v)), 0);
}

} // namespace

// Takes the next free record index and the y where the underlays ended, and returns the index
// after its own last record. A front of 1 ignores ye and writes pairs of spoke points; otherwise
// the run goes straight along x = -Kl from ye toward Lf. With Param(55) at zero it rewrites record
// index - 1, so at least one record must already exist.
int CPPatternANA::WriteReturnRun(int index, float ye)
{
    const ButtonholeGeometry& g = m_Geo;
    if (g.front == 1) {
        // The left half of the radial front tack closes the underlays.
        const int h = g.nF / 2;
        float x = 0.0f;
        float y = 0.0f;
        RadialFrontPoint(h, true, true, x, y);
        index = PutMm(index, kBhCodeE, x, y);
        RadialFrontPoint(h, false, true, x, y);
        index = PutMm(index, kBhCodeE, x, y);
        // The pair for h is already written, so the countdown starts one lower. nF = 9 gives h = 4
        // and eight records in all; index 0 is left out.
        for (int i = h - 1; i >= 1; --i) {
            RadialFrontPoint(i, true, true, x, y);
            index = PutMm(index, kBhCodeE, x, y);
            RadialFrontPoint(i, false, true, x, y);
            index = PutMm(index, kBhCodeE, x, y);
        }
        return index;
    }
    const PitchDivision d = DividePitch(g.Lf - ye, g.fU);
    const bool twoCycle = Param(55) != 0;
    const int xi = Units(-g.Kl);
    std::uint8_t code = kBhCodeD;
    if (!twoCycle) {
        code = kBhCodeLowD;
        // The last underlay record is moved onto the return line and given the run's code, so the
        // coded stretch begins at ye itself and not one pitch later.
        PutX(index - 1, code, xi, ye);
    }
    for (int j = 1; j <= d.count; ++j)
        index = PutX(index, code, xi, ye + static_cast<float>(j) * d.step);
    return index;
}

// Appends the underlays in sewing order and returns the next free record index. The order of the
// blocks matters, because a later section picks its starting y from which earlier ones ran, and
// lastY tells WriteReturnRun where to begin. Code added here must advance index with each record
// and leave lastY at the final point.
int CPPatternANA::WriteUnderlays(int index)
{
    const ButtonholeGeometry& g = m_Geo;
    const bool radialFront = g.front == 1 || g.front == 2;
    const bool taper = g.front == 4;
    const bool roundRear = g.rear == 1 || g.rear == 2;
    const bool spokeRear = roundRear || g.rear == 3;
    float lastX = 0.0f;
    float lastY = 0.0f;
    const auto put = [&](float x, float y) {
        index = PutMm(index, kBhCodeD, x, y);
        lastX = x;
        lastY = y;
    };

    // Start run along the left of the front tack.
    {
        const float y0 = static_cast<float>(g.nS) * g.pS / 2.0f + 0.2f;
        const PitchDivision d = DividePitch(g.LU - y0, g.pU);
        const float xo = -(std::min(g.fL, g.zL) - 0.2f + g.Kl);
        const float xi = -g.Kl;
        for (int j = 1; j <= d.count; ++j) {
            const float y = y0 + static_cast<float>(j) * d.step;
            float x = xi;
            // Odd points swing to the outer edge, even points return to -Kl. Below Lf a radial
            // front shrinks the outer reach in proportion to y: a full reach of 2 mm becomes 1 mm
            // at y = Lf / 2.
            if (j % 2 != 0) {
                x = xo;
                if (radialFront && y < g.Lf - 0.001f)
                    x = -(g.fL - 0.2f + g.Kl) * y / g.Lf;
                else if (taper && y < g.Lf - 0.001f)
                    x = -(g.K / 2.0f + g.W / 2.0f + g.cf - 0.2f) - (y - g.T) / 2.0f;
            }
            put(x, y);
        }
    }

    const int close = Param(45);
    const int saw = Param(46);
    const int rects = Param(47);

    if (close > 0) {
        const float xl = -(g.zL - 0.2f + g.Kl);
        const float xr = g.zR - 0.2f + g.Kr;
        const float top = g.Lf + g.Lz + g.Lr / 2.0f;
        const float rearStart = g.Lf + g.Lz;
        bool left = true;
        // Places one point on the current side, then flips the side. The up and down passes share
        // this flag, so the zigzag keeps alternating through the turn.
        const auto point = [&](float y) {
            float x = left ? xl : xr;
            if (y < g.Lf - 0.001f) {
                if (radialFront)
                    x = left ? -(g.fL - 0.2f + g.Kl) * y / g.Lf : (g.fR - 0.2f + g.Kr) * y / g.Lf;
                else if (taper)
                    x = left ? -(g.zL / 2.0f + g.Kl + g.cf - 0.2f) - (y - g.T) / 2.0f
                             : g.zR / 2.0f + g.Kr + g.cf - 0.2f + (y - g.T) / 2.0f;
            } else if (y > rearStart + 0.001f && spokeRear) {
                // f falls from 1 where the rear begins to 0 at its far end, drawing the zigzag in
                // toward the centre. With Lr = 4, a point 1 mm into the rear has f = 0.75.
                const float f = (g.Lf + g.Lz + g.Lr - y) / g.Lr;
                x = left ? -(g.fL - 0.2f + g.Kl) * f : (g.fR - 0.2f + g.Kr) * f;
            }
            put(x, y);
            left = !left;
        };
        const PitchDivision up = DividePitch(g.Lf + g.Lz - g.LU + g.Lr / 2.0f, g.fU);
        for (int i = 0; i <= up.count; ++i) {
            const float y = g.LU + static_cast<float>(i) * up.step;
            // The turning point at top is left to the down pass, which writes it at i = 0. Without
            // this stop it could be sewn twice, once on each side.
            if (!(y < top))
                break;
            point(y);
        }
        // Measured back from top, this length ends at Lf / 2, the height from which a following
        // saw or rectangle underlay starts.
        const PitchDivision down = DividePitch((g.Lf + g.Lr) / 2.0f + g.Lz, g.fU);
        for (int i = 0; i <= down.count; ++i) {
            const float y = top - static_cast<float>(i) * down.step;
            if (y < g.Lf / 2.0f - 0.001f)
                break;
            point(y);
        }
    }

    if (saw > 0) {
        const int xmL = Units(-(g.zL / 2.0f + g.Kl));
        const int xmR = Units(g.zR / 2.0f + g.Kr);
        const SideEdges e = Edges(2);
        const int w = Units(g.w58);
        // The bite is split about the lane's middle: a points away from the cut and b toward it,
        // with an odd unit going to b, so a width of 7 gives 3 and 4. Both are then cut back to
        // the lane's edges and held at zero or more, so a lane without room is sewn straight.
        int a = w / 2;
        int b = w - w / 2;
        if (a > xmL - e.leftOuter)
            a = xmL - e.leftOuter;
        if (a > e.rightOuter - xmR)
            a = e.rightOuter - xmR;
        if (b > e.leftInner - xmL)
            b = e.leftInner - xmL;
        if (b > xmR - e.rightInner)
            b = xmR - e.rightInner;
        a = std::max(a, 0);
        b = std::max(b, 0);
        // In a rear that narrows, the side zigzag stops halfway in, level with the turn of the
        // close-shape underlay; otherwise it covers the full depth Lr.
        const float h = spokeRear ? g.Lr / 2.0f : g.Lr;
        const float y0 = g.Lf + g.Lz;
        const int nx = std::max(Param(53), 1);
        const int ny = std::max(Param(54), 1);
        const auto putX = [&](int x, float y) {
            index = PutX(index, kBhCodeD, x, y);
            lastX = static_cast<float>(x) / 10.0f;
            lastY = y;
        };

        const float ys = close > 0 ? g.Lf / 2.0f : g.LU;
        const PitchDivision left = DividePitch(g.Lf + g.Lz + h - ys, g.fU);
        for (int i = 0; i <= left.count; ++i)
            putX(i % 2 == 0 ? xmL + b : xmL - a, ys + static_cast<float>(i) * left.step);
        const int kL = left.count;

        const float s = ((g.zL + g.zR) / 2.0f + g.Kl + g.Kr) / static_cast<float>(nx);
        const float xmLmm = static_cast<float>(xmL) / 10.0f;
        const float xmRmm = static_cast<float>(xmR) / 10.0f;
        const auto serpentine = [&](bool rear) {
            // Gives the y of the tack's outer boundary at distance |x| from the centre. Rear 0 is
            // flat, rear 3 drops 1 mm per mm, and the others drop evenly from Lr at the centre to
            // nothing at Kl + zL. A radial front rises from 0 at the centre to Lf at Kr + zR, and
            // a taper does the same from T.
            const auto edgeY = [&](float x) {
                const float ax = std::fabs(x);
                if (rear) {
                    if (g.rear == 0)
                        return y0 + g.Lr;
                    if (g.rear == 3)
                        return y0 + g.Lr - ax;
                    return y0 + (g.Kl + g.zL - ax) * g.Lr / (g.Kl + g.zL);
                }
                if (radialFront)
                    return g.Lf * ax / (g.Kr + g.zR);
                if (taper)
                    return g.T + (g.Lf - g.T) * ax / (g.Kr + g.zR);
                return 0.0f;
            };
            const float base = rear ? y0 : g.Lf;
            const float unit = rear ? g.Lr / static_cast<float>(ny) : g.Lf / static_cast<float>(ny);
            const auto column = [&](int c) {
                return rear ? xmLmm + static_cast<float>(c) * s : xmRmm - static_cast<float>(c) * s;
            };
            // Writes the points after (xa, ya) up to and including (xb, yb), but not the start
            // itself. Lr = 6 with ny = 3 makes the rear unit 2 mm, so a height of 4 mm gets two
            // stitches. A height that rounds to no steps still gets its end point, which keeps the
            // path joined and avoids a division by zero.
            const auto run = [&](float xa, float ya, float xb, float yb, float height) {
                const int steps = RoundCount(height / unit);
                if (steps == 0) {
                    put(xb, yb);
                    return;
                }
                for (int j = 1; j <= steps; ++j)
                    put(xa + (xb - xa) * static_cast<float>(j) / static_cast<float>(steps),
                        ya + (yb - ya) * static_cast<float>(j) / static_cast<float>(steps));
            };
            // One pass sews two columns, from the edge to the base and back to the edge, so c
            // advances by 2. With nx = 4 the passes are c = 0 and c = 2, ending at column 4 on the
            // opposite lane.
            for (int c = 0; c + 1 < nx + 1 && c < nx; c += 2) {
                const float xa = column(c);
                const float xb = column(c + 1);
                const float xc = column(c + 2);
                const float ya = edgeY(xa);
                const float yc = edgeY(xc);
                run(xa, ya, xb, base, rear ? ya - base : base - ya);
                run(xb, base, xc, yc, rear ? yc - base : base - yc);
            }
        };

        if (saw == 1 || saw == 2) {
            serpentine(true);
        } else {
            // With no rear serpentine the path crosses directly to the right lane. The last left
            // record is pulled back by 6 feed units and the new record takes the same y, which
            // keeps the crossing level.
            const int y = Feed(lastY) - 6;
            WriteRecordUnits(index - 1, kBhCodeD, Units(lastX), y);
            WriteRecordUnits(index++, kBhCodeD, xmR, y);
            lastX = xmRmm;
            lastY = static_cast<float>(y) / kFeedUnitsPerMm;
        }

        // How far the right side reaches below Lf: a radial front stops at Lf / 2, a taper midway
        // between T and Lf, and any other front at y = 0.
        const float ef = radialFront ? g.Lf / 2.0f : (taper ? (g.Lf - g.T) / 2.0f : g.Lf);
        const PitchDivision right = DividePitch(g.Lz + ef + h, g.fU);
        // The left side's final parity sets the first swing here. An even kL ended toward the cut,
        // at xmL + b, so i = 1 goes to xmR - b, again toward the cut but the opposite way in x.
        for (int i = 1; i <= right.count; ++i)
            putX((i % 2) == (kL % 2) ? xmR + a : xmR - b,
                 g.Lf + g.Lz + h - static_cast<float>(i) * right.step);

        if (saw == 1 || saw == 3) {
            serpentine(false);
            put(xmLmm, g.Lf / 2.0f);
        } else {
            const int y = Feed(lastY) + 6;
            WriteRecordUnits(index - 1, kBhCodeD, Units(lastX), y);
            WriteRecordUnits(index++, kBhCodeD, xmL, y);
            lastX = xmLmm;
            lastY = static_cast<float>(y) / kFeedUnitsPerMm;
        }
    }

    if (rects >= 1) {
        const float oU = g.oU;
        // Lanes: 0 middle, 1 outer, 2 inner, then the quarters and eighths between them.
        const auto lanes = [](float outer, float middle, float inner) {
            std::array<float, 10> l{};
            const float q1 = (outer + middle) / 2.0f;
            const float q2 = (inner + middle) / 2.0f;
            l = {middle,
                 outer,
                 inner,
                 q1,
                 q2,
                 (q1 + outer) / 2.0f,
                 (q2 + inner) / 2.0f,
                 (q1 + middle) / 2.0f,
                 (q2 + middle) / 2.0f,
                 middle};
            return l;
        };
        const auto xl = lanes(-(g.Kl + g.zL - oU), -(g.zL / 2.0f + g.Kl), -(g.Kl + oU));
        const auto xr = lanes(g.Kr + g.zR - oU, g.zR / 2.0f + g.Kr, g.Kr + oU);
        const float y0 = g.Lf + g.Lz;
        std::array<float, 10> rearY{};
        std::array<float, 10> frontY{};
        // On ends that are not flat, y follows from the left lane's x. That x is negative, so
        // adding it shortens the rear for outer lanes, and the front formulas negate it. The right
        // lane shares the same y values.
        if (g.rear == 0)
            rearY = lanes(y0 + g.Lr - 0.3f, y0 + g.Lr / 2.0f, y0 + 0.3f);
        else
            for (std::size_t l = 0; l < 10; ++l)
                rearY[l] =
                    g.rear == 3 ? y0 + g.Lr + xl[l] : y0 + (g.Kl + g.zL + xl[l]) * g.Lr / (g.Kl + g.zL);
        if (!radialFront && !taper)
            frontY = lanes(0.3f, g.Lf / 2.0f, g.Lf - 0.3f);
        else
            for (std::size_t l = 0; l < 10; ++l)
                frontY[l] =
                    taper ? g.T - (g.Lf - g.T) * xl[l] / (g.Kl + g.zL) : -g.Lf * xl[l] / (g.Kl + g.zL);

        // Lane 0 is the centreline the saw underlay already used, so with a saw the x lanes move
        // on by one. The y tables stay indexed by the rectangle's own number.
        const std::size_t s = saw > 0 ? 1 : 0;
        const int w58 = Units(g.w58);
        const SideEdges e = Edges(2);
        // Zigzag about a lane (0.1 mm), toward the cut on even points, limited to the bite.
        const auto zig = [&](float lane, int i, bool leftSide) {
            int x = Units(lane);
            if (saw > 0)
                return x;
            // An odd width gives its extra unit to the side of the cut, as in the saw underlay: 7
            // splits into 4 toward and 3 away.
            const int toward = w58 - w58 / 2;
            const int away = w58 / 2;
            if (leftSide)
                x = i % 2 == 0 ? std::min(x + toward, e.leftInner) : std::max(x - away, e.leftOuter);
            else
                x = i % 2 == 0 ? std::max(x - toward, e.rightInner) : std::min(x + away, e.rightOuter);
            return x;
        };
        const float top = g.Lf + g.Lz + g.Lr / 2.0f;
        const float ys = (close > 0 || saw > 0) ? g.Lf / 2.0f : g.LU;
        {
            const PitchDivision up = DividePitch(top - ys, g.fU);
            for (int i = 0; i <= up.count; ++i) {
                const float y = ys + static_cast<float>(i) * up.step;
                index = PutX(index, kBhCodeD, zig(xl[s], i, true), y);
                lastY = y;
            }
            const float xm = xl[0];
            const PitchDivision across = DividePitch(xr[0] - xm, g.fU);
            for (int i = 1; i <= across.count; ++i)
                put(static_cast<float>(i) * across.step + xm, rearY[0]);
            const PitchDivision down = DividePitch((g.Lf + g.Lr) / 2.0f + g.Lz, g.fU);
            for (int i = 1; i <= down.count; ++i) {
                const float y = top - static_cast<float>(i) * down.step;
                index = PutX(index, kBhCodeD, zig(xr[s], i, false), y);
                lastY = y;
            }
            const float from = g.zR / 2.0f + g.Kr;
            const PitchDivision front = DividePitch(from, g.fU);
            for (int i = 1; i <= front.count; ++i)
                put(from - static_cast<float>(i) * front.step, frontY[0]);
        }
        // The limit of 9 keeps j at 8 or less, so j + s stays within the ten lane entries.
        for (int r = 2; r <= std::min(rects, 9); ++r) {
            const std::size_t j = static_cast<std::size_t>(r - 1);
            const std::size_t lane = std::min<std::size_t>(j + s, 9);
            const float yStart = frontY[j - 1];
            // The previous rectangle's front run headed for the centre. Moving its last record to
            // the new left lane, at the same front y, carries that line on to the corner where
            // this rectangle starts upward.
            WriteRecordUnits(index - 1, kBhCodeD, Units(xl[lane]), Feed(yStart));
            const PitchDivision up = DividePitch(rearY[j] - yStart, g.fU);
            for (int i = 1; i <= up.count; ++i)
                put(xl[lane], yStart + static_cast<float>(i) * up.step);
            const PitchDivision across = DividePitch(xr[lane] - xl[lane], g.fU);
            for (int i = 1; i <= across.count; ++i)
                put(xl[lane] + static_cast<float>(i) * across.step, rearY[j]);
            const PitchDivision down = DividePitch(rearY[j] - frontY[j], g.fU);
            for (int i = 1; i <= down.count; ++i)
                put(xr[lane], rearY[j] - static_cast<float>(i) * down.step);
            const PitchDivision front = DividePitch(xr[lane], g.fU);
            for (int i = 1; i <= front.count; ++i)
                put(xr[lane] - static_cast<float>(i) * front.step, frontY[j]);
        }
    }
    return WriteReturnRun(index, lastY);
}
