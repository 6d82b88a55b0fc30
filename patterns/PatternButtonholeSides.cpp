// The buttonhole's start runs, zigzag sides, runs between rounds and end backtacks.
#include "patterns/PatternButtonhole.h"

#include "model/SafeConvert.h"

#include <algorithm>
#include <cmath>

namespace {} // namespace

// Returns the next free index, so calls can be chained as index = PutMm(index, ...).
int CPPatternANA::PutMm(int index, std::uint8_t code, float x, float y, std::uint8_t flags)
{
    WriteRecordMm(index, code, x, y, flags);
    return index + 1;
}

// Takes x already in record units, so that edges computed once are not rounded again per stitch,
// while y is still converted here.
int CPPatternANA::PutX(int index, std::uint8_t code, int xUnits, float y, std::uint8_t flags)
{
    WriteRecordUnits(index, code, xUnits, Feed(y), flags);
    return index + 1;
}

// In cycle 1 with Param(55) on, each of the four edges moves by o2 towards the middle of its own
// bite. With left edges at -17 and -2 and o = 1 they become -16 and -3, so the bite falls from 15
// to 13 units and the later round covers it on both sides.
CPPatternANA::SideEdges CPPatternANA::Edges(int cycle) const
{
    const ButtonholeGeometry& g = m_Geo;
    SideEdges e{Units(-(g.Kl + g.zL)), Units(-g.Kl), Units(g.Kr), Units(g.Kr + g.zR)};
    if (cycle == 1 && Param(55) != 0) {
        const int o = Units(g.o2);
        e.leftOuter += o;
        e.leftInner -= o;
        e.rightInner += o;
        e.rightOuter -= o;
    }
    return e;
}

// Gives one end of a spoke of the radial front tack, measured from the centre (xc, Lf) towards
// smaller y. The rim is an ellipse with half-axes a and b, the inner end a circle of radius K / 2;
// mirrored flips the point to the other side of xc.
void CPPatternANA::RadialFrontPoint(int spoke, bool rim, bool mirrored, float& x, float& y) const
{
    const ButtonholeGeometry& g = m_Geo;
    const float xc = g.K / 2.0f + g.W - g.zL - g.Kl;
    float dx = 0.0f;
    float dy = 0.0f;
    if (rim) {
        const float a = g.K / 2.0f + g.W;
        const float b = g.Lf;
        const float c = InnerArcCos(g.nF, spoke);
        const float s = InnerArcSin(g.nF, spoke);
        const float bc = b * c;
        const float as = a * s;
        // The distance along the spoke is a * b / d. With a = 3 and b = 2, c = 1 and s = 0 give d
        // = 2 and dx = 3; c = 0 and s = 1 give d = 3 and dy = 2. A d of 0 would divide by zero, so
        // the point then falls on the centre.
        const float d = static_cast<float>(
            SquareRootByBisection(static_cast<double>(bc * bc) + static_cast<double>(as * as)));
        dx = d > 0.0f ? a * b * c / d : 0.0f;
        dy = d > 0.0f ? a * b * s / d : 0.0f;
    } else {
        dx = g.K / 2.0f * HalfTurnCos(g.nF, spoke);
        dy = g.K / 2.0f * HalfTurnSin(g.nF, spoke);
    }
    x = mirrored ? xc - dx : xc + dx;
    y = g.Lf - dy;
}

int CPPatternANA::WriteFrontStartRun(int index)
{
    const ButtonholeGeometry& g = m_Geo;
    if (g.front == 1) {
        // The left half of the radial front tack; the rest closes the round.
        const int h = g.nF / 2;
        float rx = 0.0f;
        float ry = 0.0f;
        float ix = 0.0f;
        float iy = 0.0f;
        RadialFrontPoint(h, true, true, rx, ry);
        RadialFrontPoint(h, false, true, ix, iy);
        const int rxu = Units(rx);
        const int ryu = Feed(ry);
        const int ixu = Units(ix);
        const int iyu = Feed(iy);
        const int half = g.nS / 2;
        // Ties the thread in on the first spoke: each pass goes a little further from the rim
        // towards the inner point and returns to the rim. With half = 2 the passes reach 1/3 and
        // 2/3 of the way.
        for (int j = 1; j <= half; ++j) {
            WriteRecordUnits(index++, kBhCodeE, rxu + (ixu - rxu) * j / (half + 1),
                             ryu + (iyu - ryu) * j / (half + 1));
            WriteRecordUnits(index++, kBhCodeE, rxu, ryu);
        }
        WriteRecordUnits(index++, kBhCodeE, ixu, iyu);
        for (int i = h - 1; i >= 1; --i) {
            RadialFrontPoint(i, true, true, rx, ry);
            index = PutMm(index, kBhCodeE, rx, ry);
            RadialFrontPoint(i, false, true, ix, iy);
            index = PutMm(index, kBhCodeE, ix, iy);
        }
        return index;
    }
    const float y0 = static_cast<float>(g.nS) * g.pS / 2.0f + 0.2f;
    const float L = g.Lf - static_cast<float>(g.nS) * g.pS / 2.0f - 0.2f;
    // Rounds the run to an even number of steps, since each loop pass sews an outer and an inner
    // stitch. L = 3.3 and p = 0.4 give 4.125 + 0.5, truncated to 4, so k = 8 and the step becomes
    // 0.4125. The minimum of 2 keeps the division below valid, and the last inner stitch lands on
    // Lf.
    int k = 2 * TruncToInt(L / (2.0f * g.p) + 0.5f);
    if (k == 0)
        k = 2;
    const float step = L / static_cast<float>(k);
    const int inner = Units(-g.Kl);
    for (int i = 1; i <= k; i += 2) {
        const float y = y0 + static_cast<float>(i) * step;
        float outer = -(g.Kl + g.fL - 0.2f);
        // On the taper the outer edge keeps a fixed width up to T and from there widens by half of
        // the further y. WriteFrontTack uses the same slope, so the two have to change together.
        if (g.front == 4) {
            outer = -(g.K / 2.0f + g.W / 2.0f + g.cf - 0.2f);
            if (!(y < g.T - 0.001f))
                outer -= (y - g.T) / 2.0f;
        }
        index = PutMm(index, kBhCodeG, outer, y);
        index = PutX(index, kBhCodeG, inner, y0 + static_cast<float>(i + 1) * step);
    }
    return index;
}

// Sews the left side from Lf up to the top. Both the plain and the crossed form end on the inner
// edge at the top, where WriteRearTack takes over.
int CPPatternANA::WriteLeftSide(int index, int cycle, bool crossed)
{
    const ButtonholeGeometry& g = m_Geo;
    const SideEdges e = Edges(cycle);
    const int n = m_SideCount;
    const float pz = m_SidePitch;
    const float top = g.Lf + g.Lz;
    const bool odd = n % 2 != 0;
    const std::uint8_t code = crossed ? kBhCodeG : (cycle == 1 ? kBhCodeG : kBhCodeLowG);
    // For the eye the outer edge starts to flare at ye, by half the y beyond it. At the top the
    // flare is Lr - Kl - zL, which brings the edge to -Lr, the eye's own radius. With Lr = 2.5, Kl
    // = 0.2 and zL = 1.3 it starts 2 below the top and adds 1.0 there.
    const float ye = top - 2.0f * (g.Lr - g.Kl - g.zL);
    const auto outer = [&](float y) {
        index = PutX(index, code,
                     e.leftOuter - (g.rear == 3 && y >= ye - 0.001f ? Units((y - ye) / 2.0f) : 0), y);
    };
    const auto inner = [&](float y) { index = PutX(index, code, e.leftInner, y); };
    const auto at = [&](int i) { return g.Lf + static_cast<float>(i) * pz; };
    const int last = odd ? n - 1 : n;
    if (!crossed) {
        for (int i = 1; i <= last; i += 2) {
            outer(at(i));
            inner(at(i + 1));
        }
        // An odd count leaves one step over after the pairs. For n = 5 the pairs reach step 4, and
        // the last outer and inner stitch both lie at the top; WriteRound passes this oddness to
        // the rear tack as closing.
        if (odd) {
            outer(top);
            inner(top);
        }
        // The inset pass adds two stitches that carry the thread over the centre line to positive
        // x, the first of them 6 units past the top.
        if (cycle == 1 && Param(55) != 0) {
            WriteRecordUnits(index++, code, 0, Feed(top) + 6);
            index = PutMm(index, code, g.Kl + g.o2, top);
        }
    } else {
        // The crossed form swaps the edges at each step, so its stitches cross those of the plain
        // form. For n = 4 it sews outer 0, inner 1, outer 2, inner 3, outer 4, and then the inner
        // edge at the top.
        outer(g.Lf);
        for (int i = 1; i <= last; i += 2) {
            inner(at(i));
            outer(at(i + 1));
        }
        inner(top);
    }
    return index;
}

// Sews the right side from the top down to Lf. The four branches choose the starting edge so that
// each of them ends on the inner edge, from which the front tack or the next run goes on.
int CPPatternANA::WriteRightSide(int index, int cycle, bool crossed)
{
    const ButtonholeGeometry& g = m_Geo;
    const SideEdges e = Edges(cycle);
    const int n = m_SideCount;
    const float pz = m_SidePitch;
    const float top = g.Lf + g.Lz;
    const bool odd = n % 2 != 0;
    const float ye = top - 2.0f * (g.Lr - g.Kr - g.zR);
    const auto outer = [&](float y) {
        index = PutX(index, kBhCodeG,
                     e.rightOuter + (g.rear == 3 && y >= ye - 0.001f ? Units((y - ye) / 2.0f) : 0), y);
    };
    const auto inner = [&](float y) { index = PutX(index, kBhCodeG, e.rightInner, y); };
    const auto at = [&](int i) { return top - static_cast<float>(i) * pz; };
    // An even count starts on the inner edge: for n = 4, inner 0, outer 1, inner 2, outer 3, inner
    // 4. An odd count starts on the outer edge and needs one more inner stitch at Lf, because its
    // pairs end outside.
    if (!crossed && !odd) {
        inner(top);
        for (int i = 1; i <= n; i += 2) {
            outer(at(i));
            inner(at(i + 1));
        }
    } else if (!crossed) {
        outer(top);
        for (int i = 1; i <= n - 1; i += 2) {
            inner(at(i));
            outer(at(i + 1));
        }
        inner(g.Lf);
    } else if (!odd) {
        for (int i = 1; i <= n; i += 2) {
            inner(at(i));
            outer(at(i + 1));
        }
        inner(g.Lf);
    } else {
        for (int i = 1; i <= n - 1; i += 2) {
            outer(at(i));
            inner(at(i + 1));
        }
    }
    return index;
}

// Leads from the end of one round to the left inner edge at Lf, where the next left side starts.
// It reads the last record back, so at least one record has to precede index.
int CPPatternANA::WriteRunBetweenRounds(int index)
{
    const ButtonholeGeometry& g = m_Geo;
    const WorkRecord last = ReadRecord(index - 1);
    const int x0 = last.x;
    const int y0 = last.y;
    const int yLf = Feed(g.Lf);
    const int xLi = Units(-g.Kl);
    WriteRecordUnits(index++, kBhCodeLowE, 0, y0);
    // Steps cover at most 10 y-units: a distance of 45 gives k = 5 and 9 units each. Multiplying
    // before dividing makes the last stitch land exactly on the target.
    const int k = (yLf - y0) / 10 + 1;
    for (int j = 1; j <= k; ++j)
        WriteRecordUnits(index++, kBhCodeLowE, x0 + (xLi - x0) * j / k, y0 + j * (yLf - y0) / k);
    return index;
}

int CPPatternANA::WriteRunAfterFirstSides(int index)
{
    const ButtonholeGeometry& g = m_Geo;
    const WorkRecord last = ReadRecord(index - 1);
    const int x0 = last.x;
    const int y0 = last.y;
    const int yLf = Feed(g.Lf);
    const int xLi = Units(-g.Kl);
    const int operation = Param(44);
    if (operation == 2 || operation == 3) {
        // Goes down to the centre line near y 0 in steps of at most 20 units, then out to the left
        // inner edge in steps of at most 10. The y step is divided first, so the remainder stays
        // over: y0 = 50 gives k1 = 3, steps of 16 and an end at y 2.
        const int k1 = y0 / 20 + 1;
        for (int j = 1; j <= k1; ++j)
            WriteRecordUnits(index++, kBhCodeG, x0 - x0 * j / k1, y0 - j * (y0 / k1));
        const int k2 = yLf / 10 + 1;
        for (int j = 1; j <= k2; ++j)
            WriteRecordUnits(index++, kBhCodeLowG, xLi * j / k2, j * (yLf / k2));
    } else {
        WriteRecordUnits(index++, kBhCodeG, xLi, yLf - 4);
    }
    return index;
}

// Sews the tie-off to suit the place where each front tack ended, so its cases depend on the last
// records of WriteFrontTack. Each case leaves through finish, which keeps the index of the last
// record for PlaceCut.
int CPPatternANA::WriteEndBacktack(int index)
{
    const ButtonholeGeometry& g = m_Geo;
    const int nE = g.nE;
    // Keeps the closing stitch at least 0.3 to the left of the centre line, however narrow the
    // bite is.
    const auto limited = [](float x) { return x > -0.3f ? -0.3f : x; };
    const auto finish = [&](int next) {
        m_TieOffIndex = next - 1;
        m_TensionIndex[4] = next - 2;
        return next;
    };
    switch (g.front) {
    case 1: {
        // Turns the last tack record into the cutter record, adds a stitch 6 units above it and
        // returns to the earlier point. m_CutterRecordWritten then stops PlaceCut from searching
        // for a place of its own.
        if (g.gR + g.Lf - 2.2f > 0.001f && Param(44) != 1) {
            WorkRecord previous = ReadRecord(index - 1);
            const WorkRecord before = ReadRecord(index - 2);
            const int y = Feed(g.gR + g.Lf - 2.2f);
            previous.y = static_cast<std::int16_t>(std::clamp(y, -32768, 32767));
            previous.flags = static_cast<std::uint8_t>(previous.flags | kWorkFlagCutter);
            WriteRecordUnits(index - 1, previous.code, previous.x, y, previous.flags);
            WriteRecordUnits(index++, kBhCodeE, previous.x, y + 6);
            WriteRecordUnits(index++, kBhCodeE, before.x, before.y);
            m_CutterRecordWritten = true;
        }
        // Half-millimetre stitches, at most nE and at most what fits. Lf = 4 and K = 0.4 give 7.6,
        // truncated to 7, less 1 is 6; with nE = 3 the stitches lie at y 1.5, 1.0 and 0.5. The
        // 0.001 keeps a product just under a whole number from losing a step.
        const int c = std::min(TruncToInt(2.0f * (g.Lf - g.K / 2.0f) + 0.001f) - 1, nE);
        const float x = (g.K / 2.0f + g.W - g.zL - g.Kl) - 0.3f;
        for (int j = c; j >= 1; --j)
            index = PutMm(index, kBhCodeE, x, static_cast<float>(j) * 0.5f);
        index = PutMm(index, kBhCodeE, -0.3f, 0.0f);
        return finish(index);
    }
    case 2: {
        // Rebuilds the end of the round tack: the last four records are taken as right, left,
        // right, left, the order in which WriteFrontTack writes them. They are read before the
        // rewriting starts because the new stitches go over their places.
        const int ia = index - 4;
        const WorkRecord A = ReadRecord(ia);
        const WorkRecord Bq = ReadRecord(ia + 1);
        const WorkRecord Cq = ReadRecord(ia + 2);
        const WorkRecord D = ReadRecord(ia + 3);
        const int k1 = (Cq.x - Bq.x) / 5;
        int k2 = (A.x - Bq.x) / 5;
        if (k1 >= 1) {
            if (k1 < nE && k2 >= 1) {
                // Fills up to nE stitches, those between B and C first and the rest along B's
                // rung. With nE = 5, k1 = 3 and k2 = 20, k2 is cut to 2.
                if (k1 + k2 >= nE)
                    k2 = nE - k1;
                index = ia + 1;
                for (int j = k2; j >= 1; --j)
                    WriteRecordUnits(index++, kBhCodeE, Bq.x + 5 * j, Bq.y);
                WriteRecord(index++, Bq);
                for (int j = k1; j >= 1; --j)
                    WriteRecordUnits(index++, kBhCodeE, Cq.x - (Cq.x - Bq.x) * j / (k1 + 1),
                                     Cq.y + (Bq.y - Cq.y) * j / (k1 + 1));
            } else {
                // Here B stays as it is and the extra stitches go between B and C alone, counted
                // back from C. With k1 of nE or more, just the nE nearest to C are sewn.
                index = ia + 2;
                const int c = k1 < nE ? std::min(k1 + k2, nE) : nE;
                for (int j = c; j >= 1; --j)
                    WriteRecordUnits(index++, kBhCodeE, Cq.x - (Cq.x - Bq.x) * j / (k1 + 1),
                                     Cq.y + (Bq.y - Cq.y) * j / (k1 + 1));
            }
            WriteRecord(index++, Cq);
            WriteRecord(index++, D);
        }
        index = PutX(index, kBhCodeE, Units(-0.3f), -0.5f);
        return finish(index);
    }
    case 3: {
        // Lifts the tack's last record off the corner before the cut is placed above it, then runs
        // down the left edge to y 0 in half-millimetre stitches.
        WorkRecord previous = ReadRecord(index - 1);
        const int x = previous.x + 3;
        const int y = previous.y + 6;
        WriteRecordUnits(index - 1, previous.code, x, y, previous.flags);
        if (g.gR + g.Lf - 2.2f > 0.001f && Param(44) != 1) {
            const int yc = Feed(g.gR + g.Lf - 2.2f);
            WriteRecordUnits(index++, kBhCodeE, x, yc, kWorkFlagCutter);
            WriteRecordUnits(index++, kBhCodeE, x, yc + 6);
            m_CutterRecordWritten = true;
        }
        const float edge = -(g.fL + g.Kl);
        index = PutMm(index, kBhCodeE, edge, g.Lf);
        const int c = std::min(TruncToInt(2.0f * g.Lf + 0.001f) - 1, nE);
        for (int j = c; j >= 1; --j)
            index = PutMm(index, kBhCodeE, edge, static_cast<float>(j) * 0.5f);
        index = PutMm(index, kBhCodeE, edge, 0.0f);
        WriteRecordUnits(index++, kBhCodeE, Units(limited(-(g.fL + g.Kl - 1.0f))), -10);
        return finish(index);
    }
    case 4: {
        // The taper's tack ended at the right on y 0, so the backtack runs left along that line to
        // the edge and closes 1 mm inside it, 10 units below.
        const int c = std::min(TruncToInt(2.0f * (g.fL / 2.0f + g.fR / 2.0f + g.K) + 0.001f) - 1, nE);
        for (int j = c; j >= 1; --j)
            index = PutMm(index, kBhCodeE, static_cast<float>(j) * 0.5f - g.zL / 2.0f - g.Kl - g.cf, 0.0f);
        index = PutMm(index, kBhCodeE, -(g.zL / 2.0f + g.Kl + g.cf), 0.0f);
        WriteRecordUnits(index++, kBhCodeE, Units(limited(-(g.zL / 2.0f + g.Kl + g.cf - 1.0f))), -10);
        return finish(index);
    }
    default: {
        if (g.wR68 == 0.0f) {
            const int c = std::min(TruncToInt(2.0f * (g.fL + g.fR + g.K) + 0.001f) - 1, nE);
            for (int j = c; j >= 1; --j)
                index = PutMm(index, kBhCodeE, static_cast<float>(j) * 0.5f - g.fL - g.Kl, 0.0f);
            index = PutMm(index, kBhCodeE, -(g.fL + g.Kl), 0.0f);
            WriteRecordUnits(index++, kBhCodeE, Units(limited(-(g.fL + g.Kl - 1.0f))), -10);
            return finish(index);
        }
        // With wR68 set, the stitches swing between two columns, 0.3 inside the left edge and wR68
        // further in. After the edge stitch each case gives nE stitches: for nE = 4 three here and
        // the closing one at (xb, 0).
        const int xa = Units(limited(0.3f - g.fL - g.Kl));
        const int xb = Units(limited(g.wR68 + 0.3f - g.fL - g.Kl));
        index = PutMm(index, kBhCodeE, -(g.fL + g.Kl), 0.0f);
        const auto put = [&](int x, int y) { WriteRecordUnits(index++, kBhCodeE, x, y); };
        switch (nE) {
        case 2:
            put(xa, 10);
            break;
        case 3:
            put(xb, 10);
            put(xa, 10);
            break;
        case 4:
            put(xa, 10);
            put(xb, 10);
            put(xa, 10);
            break;
        case 5:
            put(xa, 10);
            put(xb, 10);
            put(xa, 10);
            put(xb, 5);
            break;
        case 6:
            put(xa, 10);
            put(xb, 10);
            put(xa, 10);
            put(xb, 5);
            put(xa, 5);
            break;
        default:
            break;
        }
        put(xb, 0);
        return finish(index);
    }
    }
}
