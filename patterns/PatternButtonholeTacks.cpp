// The buttonhole's front and rear tacks.
#include "patterns/PatternButtonhole.h"

#include "model/PlaneGeometry.h"
#include "model/SafeConvert.h"

#include <algorithm>
#include <cmath>

namespace {

// 2 trunc(length / pitch + 0.5), 1 when that is 0.
int LadderCount(float length, float pitch)
{
    // Callers step through the count in twos, so k / 2 is the number of rungs. A length of 3.3 and
    // a pitch of 0.5 give 6.6 + 0.5, truncated to 7, so k = 14 and LadderStep makes each step 3.3
    // / 7 = 0.471; k = 1 still gives one rung.
    const int k = 2 * TruncToInt(length / pitch + 0.5f);
    return k == 0 ? 1 : k;
}

// The ladder's step, length / (k / 2). A length below half the pitch leaves k = 1, whose
// integer half is 0: the length is then sewn as one step.
float LadderStep(float length, int k)
{
    const int half = k / 2;
    return half == 0 ? length : length / static_cast<float>(half);
}

float Root(float v)
{
    return static_cast<float>(SquareRootByBisection(static_cast<double>(v)));
}

} // namespace

// Sews from Lf down towards y 0, starting where WriteRightSide ended. Where the last stitches end
// differs by shape, and WriteEndBacktack builds on that, so a change to a case's last records
// needs a look at the matching case there.
int CPPatternANA::WriteFrontTack(int index, int cycle)
{
    const ButtonholeGeometry& g = m_Geo;
    const float o2 = cycle == 1 && Param(55) != 0 ? g.o2 : 0.0f;
    switch (g.front) {
    case 1: {
        float x = 0.0f;
        float y = 0.0f;
        // The unmirrored half of the spokes; WriteFrontStartRun sewed the mirrored half at the
        // start. Each rim point is joined to the inner point of the next spoke, which moves the
        // stitching round the arc.
        for (int j = 1; j <= g.nF - g.nF / 2; ++j) {
            RadialFrontPoint(j, true, false, x, y);
            index = PutMm(index, kBhCodeE, x, y);
            RadialFrontPoint(j + 1, false, false, x, y);
            index = PutMm(index, kBhCodeU, x, y);
        }
        return index;
    }
    case 2: {
        // The rungs follow a half ellipse, R wide to each side and Lf deep. At t of the depth the
        // half width is R * sqrt(1 - t * t): full at t = 0 and 0.866 R halfway down.
        const float R = (g.fL + g.fR + g.K) / 2.0f;
        int k = TruncToInt(RoundHalfAway(g.Lf / g.pf));
        k = std::max(k, 1);
        const float step = g.Lf / static_cast<float>(k);
        for (int j = 0; j < k; ++j) {
            const float t = static_cast<float>(j) * step / g.Lf;
            const float s = Root(1.0f - t * t);
            const float y = g.Lf - static_cast<float>(j) * step;
            index = PutMm(index, kBhCodeE, g.Kr + g.fR - R + s * R, y);
            index = PutMm(index, kBhCodeE, -(g.Kl + g.fL - R + s * R), y);
        }
        // At full depth the width would be 0 and both stitches would fall on one point, so a short
        // pair 0.3 out replaces that rung. WriteEndBacktack reads this pair and the rung before it
        // back by position.
        index = PutMm(index, kBhCodeE, g.Kr + g.fR - R + 0.3f, 0.0f);
        return PutMm(index, kBhCodeE, -(g.Kl + g.fL - R + 0.3f), 0.0f);
    }
    case 3: {
        // Zigzags between Lf and y 0 while moving left across the whole width. For k = 4 and D = 4
        // the x offsets from the right edge are 1, 2, 3 and 4, so the last stitch lies on the left
        // edge at y 0.
        const float D = g.fL + g.fR + g.Kl + g.Kr;
        const int k = LadderCount(D, g.pf);
        const float step = D / static_cast<float>(k);
        const float right = g.Kr + g.fR;
        index = PutMm(index, kBhCodeU, right, g.Lf);
        index = PutMm(index, kBhCodeE, right, 0.0f);
        for (int i = 1; i <= k; i += 2) {
            index = PutMm(index, kBhCodeU, right - static_cast<float>(i) * step, g.Lf);
            index = PutMm(index, kBhCodeE, right - static_cast<float>(i + 1) * step, 0.0f);
        }
        return index;
    }
    case 4: {
        const int k = LadderCount(g.Lf, g.pf);
        const float step = LadderStep(g.Lf, k);
        for (int i = 1; i <= k; i += 2) {
            const float y = g.Lf - static_cast<float>(i - 1) * step / 2.0f;
            // Down to T both edges draw in by half of the depth sewn, the same slope as in
            // WriteFrontStartRun; below T the width stays fixed. The 0.001 lets a rung that falls
            // on T count as above it.
            if (y >= g.T - 0.001f) {
                index = PutMm(index, kBhCodeE, g.Kr + g.zR - (g.Lf - y) / 2.0f, y);
                index = PutMm(index, kBhCodeE, -(g.Kl + g.zL) + (g.Lf - y) / 2.0f, y);
            } else {
                index = PutMm(index, kBhCodeE, g.zR / 2.0f + g.Kr + g.cf, y);
                index = PutMm(index, kBhCodeE, -(g.zL / 2.0f + g.Kl + g.cf), y);
            }
        }
        return PutMm(index, kBhCodeE, g.zR / 2.0f + g.Kr + g.cf, 0.0f);
    }
    default: {
        const float xL = -(g.Kl + g.fL - o2);
        const float xR = g.Kr + g.fR - o2;
        const float L = g.Lf - o2;
        const int k = LadderCount(L, g.pf);
        const float step = LadderStep(L, k);
        for (int i = 1; i <= k; i += 2) {
            // Rungs start at Lf and go down one step per pair. As step times the number of rungs
            // is L, the single right stitch after the loop, at o2, is just one step below the last
            // rung.
            const float y = g.Lf - static_cast<float>(i - 1) * step / 2.0f;
            index = PutMm(index, kBhCodeE, xR, y);
            index = PutMm(index, kBhCodeE, xL, y);
        }
        return PutMm(index, kBhCodeE, xR, o2);
    }
    }
}

// Goes from the end of the left side round the far end to the start of the right side. closing is
// set for an odd side count, where the left side already ended with a full stitch at y0; the tack
// then leaves that first stitch out or reuses it, and finishes on y0.
int CPPatternANA::WriteRearTack(int index, int cycle, bool closing)
{
    const ButtonholeGeometry& g = m_Geo;
    const float o2 = cycle == 1 && Param(55) != 0 ? g.o2 : 0.0f;
    const float y0 = g.Lf + g.Lz;
    const int oneUnit = 1;
    // Pass 2 of the rectangle ladder: down from the far end, one y-unit above each rung.
    const auto ladderDown = [&](float xFirst, float xSecond, float L, int k, float step) {
        // The last rung has i + 1 = k and so lies one unit above y0. For k = 6 and L = 3 the step
        // is 1 and the rungs lie 2, 1 and 0 above y0, each raised by that unit.
        for (int i = 1; i <= k; i += 2) {
            const int y = Feed(y0 + L - static_cast<float>(i + 1) * step / 2.0f) + oneUnit;
            WriteRecordUnits(index++, kBhCodeF, Units(xFirst), y);
            WriteRecordUnits(index++, kBhCodeF, Units(xSecond), y);
        }
    };
    switch (g.rear) {
    case 1:
    case 3: {
        const bool eye = g.rear == 3;
        // The eye is centred on x 0 with both half-axes Lr, which makes it a circle; the radial
        // tack uses the front tack's centre and width. Taking xc minus the cosine term sews the
        // spokes from left to right.
        const float xc = eye ? 0.0f : g.K / 2.0f + g.W - g.zL - g.Kl;
        const float a = eye ? g.Lr : g.K / 2.0f + g.W;
        const float b = g.Lr;
        const int n = g.nR;
        const auto rim = [&](int j, float& x, float& y) {
            const float c = InnerArcCos(n, j);
            const float s = InnerArcSin(n, j);
            const float bc = b * c;
            const float as = a * s;
            const float d = Root(bc * bc + as * as);
            x = xc - (d > 0.0f ? a * b * c / d : 0.0f);
            y = y0 + (d > 0.0f ? a * b * s / d : 0.0f);
        };
        const auto inner = [&](int j, float& x, float& y) {
            x = xc - g.K / 2.0f * HalfTurnCos(n, j);
            y = y0 + g.K / 2.0f * HalfTurnSin(n, j);
        };
        float x = 0.0f;
        float y = 0.0f;
        // When closing, the outer stitch of the left side at y0 stands in for the first spoke, so
        // the fan starts at spoke 2.
        for (int j = closing ? 2 : 1; j <= n - 1; ++j) {
            rim(j, x, y);
            index = PutMm(index, kBhCodeF, x, y);
            inner(j + 1, x, y);
            index = PutMm(index, kBhCodeF, x, y);
        }
        rim(n, x, y);
        index = PutMm(index, kBhCodeF, x, closing ? y0 : y);
        return index;
    }
    case 2: {
        const float R = (g.rL + g.rR + g.K) / 2.0f;
        const int k = std::max(TruncToInt(RoundHalfAway(g.Lr / g.pr)), 1);
        const float step = g.Lr / static_cast<float>(k);
        // Reads back where the side ended, so that the run up to the far end starts from the
        // stored, rounded position and not from the computed one.
        const WorkRecord last = ReadRecord(index - 1);
        const float x0 = static_cast<float>(last.x) / 10.0f;
        const float ys = static_cast<float>(last.y) / kFeedUnitsPerMm;
        const float q = (g.Lr - step) / g.Lr;
        // x of the right edge one rung short of the far end: the ellipse's centre plus its half
        // width there. The run up through the tack ends at this point.
        const float xd = R - (g.Kl + g.rL) + Root(1.0f - q * q) * R;
        // For k = 1 the loop does not run, which also keeps the division by k - 1 from being
        // reached.
        for (int j = 1; j <= k - 1; ++j)
            index = PutMm(index, kBhCodeF, x0 + static_cast<float>(j) * (xd - x0) / static_cast<float>(k - 1),
                          ys + static_cast<float>(j) * step);
        index = PutMm(index, kBhCodeF, -(g.Kl + g.rL - R + 0.3f), y0 + g.Lr);
        index = PutMm(index, kBhCodeF, g.Kr + g.rR - R + 0.3f, y0 + g.Lr);
        // Widens from the far end back to y0, left stitch first. For k = 4, t goes 0.75, 0.5,
        // 0.25, 0, and the last rung has the full half width R.
        for (int j = 1; j <= k; ++j) {
            const float t = (g.Lr - static_cast<float>(j) * step) / g.Lr;
            const float s = Root(1.0f - t * t);
            const float y = y0 + g.Lr - static_cast<float>(j) * step;
            index = PutMm(index, kBhCodeF, -(g.Kl + g.rL - R + s * R), y);
            index = PutMm(index, kBhCodeF, g.Kr + g.rR - R + s * R, y);
        }
        if (closing) {
            index = PutMm(index, kBhCodeF, -(g.Kl + g.rL), y0);
            if (g.zR != g.rR)
                index = PutMm(index, kBhCodeF, g.Kr + g.rR, y0);
            index = PutMm(index, kBhCodeF, g.Kr, y0);
        }
        return index;
    }
    default: {
        const float L = g.Lr - o2;
        const int k = LadderCount(L, g.pr);
        const float step = LadderStep(L, k);
        const float x3 = -(g.Kl + g.rL - o2);
        const float x4 = g.Kr + g.rR - o2;
        const int shape = Param(37);
        if (shape == 2) {
            const float x1 = -(g.Kl + g.rL - 0.7f);
            const float x2 = g.Kr + g.rR - 0.7f;
            int lastPair = -1;
            for (int i = 1; i <= k; i += 2) {
                const float y = y0 + static_cast<float>(i + 1) * step / 2.0f;
                lastPair = index;
                index = PutMm(index, kBhCodeF, x1, y);
                index = PutMm(index, kBhCodeF, x2, y);
            }
            // The top rung takes the full bite.
            if (lastPair >= 0) {
                // The rungs of the upward pass lie 0.7 inside the edges. Only x is rewritten here;
                // y comes from the stored record, so the rung keeps its exact height.
                const WorkRecord left = ReadRecord(lastPair);
                const WorkRecord right = ReadRecord(lastPair + 1);
                WriteRecordUnits(lastPair, kBhCodeF, Units(-(g.Kl + g.rL)), left.y);
                WriteRecordUnits(lastPair + 1, kBhCodeF, Units(g.Kr + g.rR), right.y);
            }
            ladderDown(x3, x4, L, k, step);
        } else if (shape == 3) {
            // A count below 1 would divide by zero in the spacings, so both are raised to 1.
            const int ny = std::max(Param(39), 1);
            const int nx = std::max(Param(38), 1);
            // Climbs the left edge in ny stitches and ends at Lr - 0.3 + 0.1, that is 0.2 below
            // the far end, which is the height called high below.
            for (int j = 1; j <= ny; ++j)
                index = PutMm(index, kBhCodeF, -(g.Kl + g.rL - 0.4f),
                              y0 + static_cast<float>(j) * (g.Lr - 0.3f) / static_cast<float>(ny) + 0.1f);
            const float dx = (g.zL + g.zR + g.Kl + g.Kr - 0.8f) / static_cast<float>(nx);
            const float x0 = -(g.Kl + g.zL - 0.4f);
            const float high = y0 + g.Lr - 0.2f;
            const float low = y0 + 0.1f;
            const auto run = [&](float xa, float ya, float xb, float yb) {
                for (int j = 1; j <= ny; ++j) {
                    const float f = static_cast<float>(j) / static_cast<float>(ny);
                    index = PutMm(index, kBhCodeF, xa + (xb - xa) * f, ya + (yb - ya) * f);
                }
            };
            // Each pass sews two slanted columns, down and up again. With nx = 4 there are two
            // passes, and the last one ends 4 * dx from the start, at the right of the field.
            for (int c = 0; c < (nx + 1) / 2; ++c) {
                const float colA = x0 + static_cast<float>(2 * c) * dx;
                const float colB = x0 + static_cast<float>(2 * c + 1) * dx;
                const float colC = x0 + static_cast<float>(2 * c + 2) * dx;
                run(colA, high, colB, low);
                run(colB, low, colC, high);
            }
            index = PutMm(index, kBhCodeF, -(g.Kl + g.rL), y0 + g.Lr);
            index = PutMm(index, kBhCodeF, g.Kr + g.rR, y0 + g.Lr);
            ladderDown(x3, x4, L, k, step);
        } else {
            // Triangle.
            const float xl = x3;
            const float xr = x4;
            // h is the height where the diagonal starts: two pitches above y0, or half the length
            // on a short tack. With p = 0.5 and L = 4, 1 is not more than 2, so h = y0 + 1 and cy
            // = y0 + 0.5.
            const bool high = 2.0f * g.p > L / 2.0f;
            const float h = high ? y0 + L / 2.0f : y0 + 2.0f * g.p;
            const float cy = high ? y0 + L / 4.0f : y0 + g.p;
            if (closing) {
                // The left side already has its outer stitch at y0, so its last inner stitch is
                // moved to the centre instead of writing both points anew.
                const WorkRecord previous = ReadRecord(index - 1);
                WriteRecordUnits(index - 1, previous.code, 0, Feed(cy), previous.flags);
            } else {
                index = PutMm(index, kBhCodeF, xl, y0);
                index = PutMm(index, kBhCodeF, 0.0f, cy);
            }
            index = PutMm(index, kBhCodeF, xl, h);
            const float ex = xr - xl;
            const float ey = y0 + L - h;
            const float D = Root(ex * ex + ey * ey);
            // Divides the diagonal so that no stitch is longer than 1.4: D = 5 gives q = 1 + 3 = 4
            // stitches of 1.25.
            const int q = 1 + TruncToInt(D / 1.4f);
            for (int j = 1; j <= q; ++j) {
                const float fj = static_cast<float>(j);
                const float fq = static_cast<float>(q);
                index = PutMm(index, kBhCodeF, xl + ex * fj / fq, h + ey * fj / fq);
            }
            WriteRecordUnits(index++, kBhCodeF, Units(xl), Feed(y0 + L) + 1);
            ladderDown(xr, xl, L, k, step);
            WriteRecordUnits(index++, kBhCodeF, Units(xr), Feed(y0) + 1);
        }
        // Ends on the right inner edge at y0, because for an odd count the plain WriteRightSide
        // starts with the outer stitch at that height.
        if (closing)
            index = PutMm(index, kBhCodeF, g.Kr, y0);
        return index;
    }
    }
}
