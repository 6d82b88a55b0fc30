#include "stitch/RunningStitch.h"

#include "model/Curves.h"
#include "model/OutlineElements.h"
#include "model/PlaneGeometry.h"
#include "model/SafeConvert.h"
#include "stitch/CircleStitch.h"
#include "stitch/StitchGeometry.h"
#include "stitch/StitchSink.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

namespace {

// Places a, a + pitch, a + 2 pitch, ... while at least a pitch of the segment remains;
// *last receives the last point placed (or a). True when nothing was placed: b then lies
// strictly inside the pitch's circle about a (the circle's Less(a, b)).
bool WalkSegment(CPoint a, CPoint b, const CRadiusComparison& circle, CStitchSink& sink, CPoint* last)
{
    // Most segments are shorter than a stitch: nothing to place, nothing to measure.
    if (!circle.AtLeast(b, a)) {
        *last = a;
        return true;
    }
    const double pitch = circle.Radius();
    const CSegmentFrame segment(a, b);
    CPoint cur = a;
    for (int k = 0; circle.AtLeast(b, cur); ++k) {
        // Rounding can carry a point just past b; a whole pitch beyond it ends the
        // walk, which only very short pitches ever reach.
        if (k * pitch > segment.Length() + pitch)
            break;
        cur = segment.At(k * pitch);
        if (!sink.Add(cur))
            break;
    }
    *last = cur;
    return false;
}

// IntersectCircleWithSegment past its first test (both ends strictly inside the circle).
bool CircleMeetsLine(CPoint c, CPoint p1, CPoint p2, const CRadiusComparison& circle, CPoint* hit);

double WalkPolyline(const std::vector<CPoint>& pts, double pitch, CStitchSink& sink)
{
    const std::size_t n = pts.size();
    if (n < 2)
        return 0.0;
    const CRadiusComparison circle(pitch);
    CPoint cur = pts[0];
    std::size_t i = 0;
    for (;;) {
        // Whether pts[i + 1] (the first end of the next segment tried) is known to lie
        // strictly inside the circle about cur.
        bool inside = WalkSegment(cur, pts[i + 1], circle, sink, &cur);
        if (sink.GaveUp())
            return 0.0;
        for (;;) {
            ++i;
            if (i == n - 1)
                return CalcDistance(pts[n - 1], cur);
            // IntersectCircleWithSegment(cur, pts[i], pts[i + 1], pitch), its first end's
            // test taken from the segment before where that one made it.
            if (inside || circle.Less(cur, pts[i])) {
                inside = circle.Less(cur, pts[i + 1]);
                if (inside)
                    continue;
            }
            CPoint hit;
            if (CircleMeetsLine(cur, pts[i], pts[i + 1], circle, &hit)) {
                if (!sink.Add(hit))
                    return 0.0;
                cur = hit;
                break;
            }
            inside = false;
        }
    }
}

void SplitSegment(CPoint a, CPoint b, int n, CStitchSink& sink)
{
    if (n <= 0)
        return;
    const CSegmentFrame segment(a, b);
    const double step = segment.Length() / n;
    CPoint cur = a;
    for (int k = 0; DistanceGreater(b, cur, step); ++k) {
        if (k * step > segment.Length() + step)
            break;
        cur = segment.At(k * step);
        if (!sink.Add(cur))
            break;
    }
}

// The arc's circle and its points in the order of growing angle.
struct ArcFrame
{
    CPoint centre;
    UINT radius = 0;
    CPoint s, m, e;
    bool swapped = false;
};

ArcFrame MakeArcFrame(CPoint start, CPoint middle, CPoint end)
{
    ArcFrame f;
    CalcCircleFrom3Points(start, middle, end, &f.centre, &f.radius);
    f.s = start;
    f.m = middle;
    f.e = end;
    f.swapped = NormalizeArcDirection(f.centre, &f.s, &f.m, &f.e);
    return f;
}

// True when p lies more than margin outside the model range -32768..32767.
bool IsFarOutsideModelRange(CPoint p, double margin)
{
    const double low = -32768.0 - margin;
    const double high = 32767.0 + margin;
    return p.x < low || p.x > high || p.y < low || p.y > high;
}

// Chords of the given length from s toward e along the arc; L receives s and the
// chord points, not e. The walk is bounded by the chords of a whole circle (at
// least 1000), so that a long arc at a fine pitch is followed to its end instead of
// being cut short by a straight jump; a chord too short to move on the rounded
// rim ends it. A chord point more than two chords and a unit outside the model range
// ends the generation (CWalkOutOfModelRange): the needle points of a walk along the
// arc's points lie within a pitch (two chords, the arcs being sampled at half the
// pitch) of each of them, so one of them would leave the range too.
void WalkArcChords(const ArcFrame& f, double chord, std::vector<CPoint>& L)
{
    L.push_back(f.s);
    CPoint cur = f.s;
    const double fullCircle = kTwoPi / (2.0 * std::asin(std::min(1.0, (chord * 0.5) / f.radius)));
    const double limit = std::max(1000.0, std::min(fullCircle + 2.0, 1.0e7));
    const double margin = 2.0 * chord + 1.0;
    // CalcPointOnCircleAtChord's step, the end's angle, and each chord point's angle
    // taken once: the same values it and the tests below would take again.
    const double step = 2.0 * std::asin(std::clamp(chord * 0.5 / f.radius, -1.0, 1.0));
    const double endAngle = CalcLineAngle(f.centre, f.e);
    double curAngle = CalcLineAngle(f.centre, cur);
    for (int k = 0; k < limit; ++k) {
        double a = curAngle + step;
        if (a > kTwoPi)
            a -= kTwoPi;
        const CPoint next = PolarPoint(f.centre, f.radius, a);
        if (next == cur)
            break;
        if (IsFarOutsideModelRange(next, margin))
            throw CWalkOutOfModelRange();
        const double nextAngle = CalcLineAngle(f.centre, next);
        double ae = endAngle;
        double ac = curAngle;
        double an = nextAngle;
        if (ae >= an) {
            ac += kTwoPi - ae;
            an += kTwoPi - ae;
            ae = 0.0;
        }
        if (ac >= an) {
            ae += kTwoPi - ac;
            an += kTwoPi - ac;
            ac = 0.0;
        }
        if (ac <= ae && ae <= an)
            break;
        L.push_back(next);
        cur = next;
        curAngle = nextAngle;
    }
}

void AppendInArcOrder(const ArcFrame& f, const std::vector<CPoint>& L, std::vector<CPoint>& out)
{
    if (f.swapped)
        out.insert(out.end(), L.rbegin(), L.rend());
    else
        out.insert(out.end(), L.begin(), L.end());
}

// A chord longer than the circle's diameter (or a circle of no size) leaves only the
// arc's two ends.
bool ChordExceedsArc(const ArcFrame& f, double chord)
{
    return !(chord > 0.0) || f.radius == 0 || (chord * 0.5) / f.radius > 1.0;
}

// For the point at distance s from F toward p2 (len apart), rounded to 'cell': the
// radius (about c, with h the distance from c to F) above which every such point
// still rounds to 'cell'. A small margin keeps it on the safe side of floating-point noise.
double RadiusKeepingCell(CPoint F, CPoint p2, double len, double h, CPoint cell)
{
    if (F == p2)
        return std::numeric_limits<double>::infinity();
    const double dx = static_cast<double>(p2.x) - F.x;
    const double dy = static_cast<double>(p2.y) - F.y;
    // As s falls each coordinate moves away from p2; a cell is left at the half unit
    // on that side.
    double sLeave = -std::numeric_limits<double>::infinity();
    if (dx != 0.0)
        sLeave = std::max(sLeave, (cell.x + (dx > 0.0 ? -0.5 : 0.5) - F.x) * len / dx);
    if (dy != 0.0)
        sLeave = std::max(sLeave, (cell.y + (dy > 0.0 ? -0.5 : 0.5) - F.y) * len / dy);
    if (!(sLeave > 0.0))
        return h; // the cell holds down to the foot: only the grazing rule ends the walk
    const double s = sLeave + 1e-6 * (1.0 + sLeave);
    return std::sqrt(s * s + h * h);
}

// The points of the walks an equal division keeps to replay, at most (8 bytes each).
constexpr std::size_t kMostKeptPoints = std::size_t{1} << 22;

// Equal division walks the polyline at the nominal pitch and at pitches a unit apart
// below it, and keeps the walk that makes as many needle points as the nominal one (c0)
// and ends nearest the polyline's end. A trial at a pitch whose walk must make more than
// c0 needle points could only be given up: this bound tells such pitches from the
// polyline's geometry alone, so that they are not walked, and the stitches are those of
// walking them all.
//
// Why it holds. Let theta be the most the polyline's direction turns within a stitch's
// reach. A walk at pitch t is then plain when the line of the segment where the polyline
// first leaves the circle of radius t about the last needle point passes at least 5 units
// inside that circle (Plain below: the point lies within e of the polyline, and the line
// within e + 1.1 (t + e) sin(theta) of it, the foot's truncation adding sqrt 2):
// IntersectCircleWithSegment then neither misses that crossing nor lowers its radius to
// the foot, its hit lies on the line through the truncated foot and the segment's end,
// and the vertices are passed in order. So every needle point lies within e of the
// polyline: under sqrt 2 (1 + 8 / g) off the segment's line, g being the least distance
// from the foot to the segment's end, which the hit passes by at most 8 units (and so
// leaves the polyline by 8 sin of its turn there), half of sqrt 2 for the rounding, as
// much again for points placed along a segment (only at pitches a segment can hold).
// Anchor each needle point at its nearest point on the polyline. Two consecutive needle
// points are a stitch apart, at most t (t + 1/(t - 1.5) on average along a segment, those
// rounding errors telescoping); their anchors' chord exceeds it by at most
// e (sin a + sin b) <= e theta_k, theta_k being the turn of the stretch between the
// anchors (at most theta): each offset is normal to the polyline there, at angles a and b
// from the chord, and a + b never exceeds the stretch's turn (the chord's direction lies
// among the stretch's directions, which start at one end's and turn theta_k in all, so
// the two ends lie either side of it or one within the other's back-turn). The arc
// between them is at most that chord over cos(theta_k / 2) (a path whose directions lie
// within theta_k of one another). The walk ends within t of the polyline's end. So N
// needle points cover at most N + 1 such reaches of its length L: a length beyond (c0 + 1)
// reaches means more than c0 needle points. The vertices keep 16 units inside the model
// range, so such a walk never leaves it (a trial that would have ended the generation is
// never skipped).
class CTrialCountBound
{
public:
    // For the walks along pts at pitches up to `pitch`.
    CTrialCountBound(const std::vector<CPoint>& pts, double pitch)
    {
        if (pts.size() < 3 || !(pitch >= kLeastPitch) || !std::isfinite(pitch))
            return;
        constexpr int kInside = 16;
        for (const CPoint& p : pts) {
            if (p.x < -32768 + kInside || p.x > 32767 - kInside || p.y < -32768 + kInside ||
                p.y > 32767 - kInside)
                return;
        }
        // Each turn between two segments of some length, at its vertex's arc position: at
        // most s (1 + 0.19 s^2) for the sine s of the angle up to a sine of 0.5 (asin s - s
        // grows as s^3 / 6 + 3 s^5 / 40 + ..., 0.1888 s^3 at s = 0.5), larger ones past every
        // window; and the polyline's whole turn.
        double length = 0.0, sharpest = 0.0;
        double px = 0.0, py = 0.0, pl = 0.0;
        m_Segments.reserve(pts.size() - 1);
        m_Turns.reserve(pts.size() - 2);
        for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
            const double dx = static_cast<double>(pts[i + 1].x) - pts[i].x;
            const double dy = static_cast<double>(pts[i + 1].y) - pts[i].y;
            const double l = std::sqrt(dx * dx + dy * dy);
            if (l > 0.0) {
                m_Segments.push_back({length, l, 0.0});
                if (pl > 0.0) {
                    const double sine = std::fabs(px * dy - py * dx) / (pl * l);
                    const double turn = px * dx + py * dy > 0.0 && sine <= 0.5
                                            ? sine * (1.0 + 0.19 * sine * sine) + 1e-12
                                            : 4.0;
                    m_Turns.push_back({length, turn});
                    sharpest = std::max(sharpest, turn);
                    m_Turn += turn;
                }
                px = dx;
                py = dy;
                pl = l;
            }
            length += l;
            m_Longest = std::max(m_Longest, l);
        }
        if (sharpest > kMostTurn)
            return;
        m_Corner = 8.0 * std::sin(sharpest);
        // The windows are those of the largest pitch and offset, which hold those of every
        // smaller pitch.
        const double e = MostOffset();
        m_Window = 1.1 * (pitch + 2.0 * e + 1.5);
        const double piece = MostTurnWithin(m_Window);
        const double line = MostTurnWithin(1.1 * (pitch + e) + 8.0 + m_Longest);
        if (piece > kMostTurn || line > kMostTurn)
            return;
        m_Lean = 1.1 * std::sin(line);
        m_Piece = piece;
        m_CosHalf = std::cos(piece * 0.5);
        m_Length = length;
        m_Usable = true;
    }

    // True when the walk at pitch t (at most the bound's pitch) certainly makes more than
    // `count` needle points.
    bool MoreThan(double t, std::size_t count) const
    {
        if (!m_Usable || !(t >= kLeastPitch))
            return false;
        // The least distance from a foot to its segment's end, and whether the walk is plain.
        const double e0 = MostOffset();
        const double g = t * (1.0 - m_Lean) - e0 * (1.0 + m_Lean) - 1.4143;
        if (!(g >= 5.0))
            return false;
        // Points are placed along a segment only where one is longer than a stitch.
        const bool along = !(t > m_Longest + 8.0 + e0);
        const double e = 1.4143 * (1.0 + 8.0 / g) + 0.7072 + m_Corner + (along ? 0.7072 : 0.0);
        const double reach = (t + (along ? 1.0 / (t - 1.5) : 0.0) + e * m_Piece) / m_CosHalf;
        if (m_Length > (static_cast<double>(count) + 1.0) * reach * (1.0 + 1e-9))
            return true;
        if (along)
            return false;
        // No stitch covers more than t of a segment's length (the sums below): too short a
        // polyline needs no more.
        if (!(m_Length / t * (1.0 - 1e-9) > static_cast<double>(count) + 1.0))
            return false;
        // The stretches between consecutive anchors do not overlap (a vertex's turn parted
        // between the two stretches an anchor on it joins), so their turns add up to at most
        // the polyline's whole turn, each at most theta. A stretch adds at most e theta_k to
        // its stitch's chord and its arc exceeds that chord by at most
        // theta_k^2 / 8 / (1 - theta^2 / 8) of it (cos x >= 1 - x^2 / 2): N needle points
        // make N + 1 stretches, and L is at most (N + 1) t and those parts together.
        const double spread =
            m_Turn * (e + (t + e * m_Piece) * m_Piece / (8.0 * (1.0 - m_Piece * m_Piece / 8.0)));
        if ((m_Length - spread) * (1.0 - 1e-9) > (static_cast<double>(count) + 1.0) * t)
            return true;
        // Where every stitch ends on a segment's line, each stitch covers at most the reach
        // of the turn around the stretch it covers: a curve that bends sharply in a few
        // places only (an ellipse's ends) is held to the reach of each place. N + 1 such
        // reaches cover the length when the sum of each segment's length over its reach
        // is at most N + 1. (sin x <= x, cos x >= 1 - x^2 / 2.)
        TurnAroundSegments();
        double covered = 0.0;
        for (const Segment& segment : m_Segments)
            covered += segment.length * (1.0 - segment.turn * segment.turn / 8.0) / (t + e * segment.turn);
        return covered * (1.0 - 1e-9) > static_cast<double>(count) + 1.0;
    }

private:
    static constexpr double kLeastPitch = 8.0;
    static constexpr double kMostTurn = 0.6;

    struct Turn
    {
        double at;
        double angle;
    };

    // A segment of some length, where it starts along the polyline, and the most turning of
    // any window of the bound's that meets it.
    struct Segment
    {
        double at;
        double length;
        double turn;
    };

    // Each segment's turn: the most of the windows starting at a vertex from a window's
    // length before the segment to its end vertex (every window meeting it holds no more
    // turns than the one starting at its first vertex), kept by a running maximum.
    void TurnAroundSegments() const
    {
        if (m_TurnsKnown)
            return;
        m_TurnsKnown = true;
        std::vector<double> from(m_Turns.size(), 0.0);
        double sum = 0.0;
        std::size_t b = 0;
        for (std::size_t a = 0; a < m_Turns.size(); ++a) {
            while (b < m_Turns.size() && m_Turns[b].at - m_Turns[a].at <= m_Window)
                sum += m_Turns[b++].angle;
            from[a] = sum;
            sum -= m_Turns[a].angle;
        }
        std::vector<std::size_t> best; // indices of `from`, their values falling
        std::size_t head = 0, lo = 0, hi = 0;
        for (Segment& segment : m_Segments) {
            const double end = segment.at + segment.length;
            // Up to the first vertex at or past the segment's end.
            while (hi < m_Turns.size() && (hi == 0 || m_Turns[hi - 1].at < end)) {
                while (best.size() > head && from[best.back()] <= from[hi])
                    best.pop_back();
                best.push_back(hi++);
                if (head > best.size())
                    head = best.size();
            }
            while (lo < m_Turns.size() && m_Turns[lo].at < segment.at - m_Window)
                ++lo;
            while (head < best.size() && best[head] < lo)
                ++head;
            segment.turn = head < best.size() ? from[best[head]] : 0.0;
        }
    }

    // e at any pitch of at least kLeastPitch (g at least 5).
    double MostOffset() const { return 1.4143 * (1.0 + 8.0 / 5.0) + 2.0 * 0.7072 + m_Corner; }

    // The most turning of the vertices within any stretch of the given arc length.
    double MostTurnWithin(double window) const
    {
        double most = 0.0, sum = 0.0;
        std::size_t b = 0;
        for (std::size_t a = 0; a < m_Turns.size(); ++a) {
            while (b < m_Turns.size() && m_Turns[b].at - m_Turns[a].at <= window)
                sum += m_Turns[b++].angle;
            most = std::max(most, sum);
            sum -= m_Turns[a].angle;
        }
        return most;
    }

    std::vector<Turn> m_Turns;
    mutable std::vector<Segment> m_Segments;
    mutable bool m_TurnsKnown = false;
    double m_Window = 0.0;
    bool m_Usable = false;
    double m_Length = 0.0;
    double m_Longest = 0.0;
    double m_Corner = 0.0;
    double m_Lean = 0.0;
    double m_Turn = 0.0;
    double m_Piece = 0.0;
    double m_CosHalf = 1.0;
};

void AppendPointsAsNeedles(const std::vector<CPoint>& pts, WORD colour, CNeedlePointArray& out)
{
    for (const CPoint& p : pts)
        out.push_back(MakeNeedlePoint(p, colour));
}

// Makes room in out for about the needle points a walk at the pitch along W places:
// one per pitch of an ellipse's rim (at most 2 pi times its farthest point from the
// centre), or of a path between its positions with room for curves and corners.
// Grown geometrically, the output is then not regrown (nor fresh memory touched)
// again and again by the walks. Circles append their stitches in one piece.
void ReserveForStitches(const CPunchPointArray& W, double pitch, CNeedlePointArray& out)
{
    double estimate = 16.0;
    const int attribute = W[1].attribute;
    if (attribute == PP_CIRCLE_3POINT || attribute == PP_CIRCLE_CENTRE)
        return;
    if (attribute == PP_ELLIPSE) {
        double reach = 0.0;
        for (const CPunchPoint& p : W)
            reach = std::max(reach, CalcDistance(W[0].x, W[0].y, p.x, p.y));
        estimate += kTwoPi * reach / pitch;
    } else {
        const double length = PositionPathLength(W);
        estimate += 1.5 * length / pitch + 2.0 * static_cast<double>(W.size());
    }
    constexpr double kMostReserved = 1 << 18;
    const std::size_t needed = out.size() + static_cast<std::size_t>(std::min(estimate, kMostReserved));
    if (out.capacity() < needed)
        out.reserve(std::max(needed, 2 * out.capacity()));
}

short RunPathOutline(int walkMode, const CPunchPointArray& W, WORD colour, const CSewingProperty& property,
                     double pitch, CNeedlePointArray& out, double* usedPitch)
{
    const double h = pitch * 0.5;
    const double vertexAngle = static_cast<std::int16_t>(property.m_VertexAngle) / 180.0 * kPi;
    CPunchPointArray run;
    std::vector<CPoint> P;
    int index = 0;
    for (;;) {
        const int next = GetNextSmoothRun(W, index, vertexAngle, run);
        P.clear();
        SplitOutlineIntoPoints(run, h, P);
        if (!P.empty()) {
            if (property.m_Division == 0) {
                const std::size_t before = out.size();
                RunPointsEqual(walkMode, P, colour, pitch, out, usedPitch);
                if (out.size() == before)
                    AppendPointsAsNeedles(P, colour, out);
                const CPoint end = P.back();
                if (!out.empty() && CalcDistance(out.back(), end) < h) {
                    out.back().x = end.x;
                    out.back().y = end.y;
                } else {
                    out.push_back(MakeNeedlePoint(end, colour));
                }
            } else {
                RunPointsByPitch(walkMode, P, colour, pitch, property, out);
            }
        }
        // A walker always moves on; anything else would repeat the same run forever.
        if (next < 0 || next <= index)
            break;
        index = next;
    }
    *usedPitch = pitch;
    return kRunningOk;
}

} // namespace

short GenerateRunningStitches(const CGeneratorState& state, int walkMode, const CPunchPointArray& W, int sx,
                              int sy, int /*ex*/, int /*ey*/, WORD colour, CSewingProperty property,
                              double pitch, double /*mmPerUnit*/, CNeedlePointArray& out, double* usedPitch)
{
    if (W.size() < 2)
        return kRunningNoPoints;
    if (!(pitch >= kMinRunningPitch) || !std::isfinite(pitch))
        return kRunningBadPitch;
    ReserveForStitches(W, pitch, out);

    double used = pitch;
    short result = kRunningOk;
    switch (W[1].attribute) {
    case PP_ELLIPSE: {
        std::vector<CPoint> P;
        if (!SplitEllipseOutline(W, sx, sy, pitch * 0.5, P))
            return kRunningShapeFailed;
        if (state.m_ReverseFlag != 0)
            ReversePointArray(P);
        if (property.m_Division == 0)
            RunPointsEqual(walkMode, P, colour, pitch, out, &used);
        else
            RunPointsByPitch(walkMode, P, colour, pitch, property, out);
        break;
    }
    case PP_CIRCLE_3POINT: {
        if (W.size() < 3)
            return kRunningNoPoints;
        CPoint centre;
        UINT radius = 0;
        if (CalcCircleFrom3Points(W[0], W[1], W[2], &centre, &radius) == kCircleCollinear) {
            CPunchPointArray line{W[0], W[1]};
            line[0].attribute = PP_START;
            line[1].attribute = PP_LINE;
            result = RunPathOutline(walkMode, line, colour, property, pitch, out, &used);
            break;
        }
        if (property.m_Division == 0)
            result = GenerateCircleEqual(state, walkMode, centre, W[0], property, sx, sy, colour, pitch, out,
                                         &used);
        else
            result =
                GenerateCircleByPitch(state, walkMode, centre, W[0], property, sx, sy, colour, pitch, out);
        break;
    }
    case PP_CIRCLE_CENTRE:
        if (property.m_Division == 0)
            result =
                GenerateCircleEqual(state, walkMode, W[0], W[1], property, sx, sy, colour, pitch, out, &used);
        else
            result = GenerateCircleByPitch(state, walkMode, W[0], W[1], property, sx, sy, colour, pitch, out);
        break;
    default:
        result = RunPathOutline(walkMode, W, colour, property, pitch, out, &used);
        break;
    }
    if (usedPitch)
        *usedPitch = used;
    return result;
}

void SplitOutlineIntoPoints(const CPunchPointArray& run, double step, std::vector<CPoint>& out)
{
    if (run.size() < 2)
        return;
    CPunchPointArray E;
    std::vector<CPoint> list;
    std::vector<CPoint> sampled;
    int index = 0;
    for (;;) {
        const int next = GetNextElement(run, index, kPi, E);
        if (E.size() >= 2) {
            switch (E[1].attribute) {
            case PP_LINE:
            case PP_CLOSING_LINE:
                out.insert(out.end(), E.begin(), E.end());
                break;
            case PP_ARC_MIDDLE:
                if (E.size() >= 3)
                    SplitArcAtChord(E[0], E[1], E[2], step, out);
                break;
            case PP_TANGENT:
                list.assign(E.begin(), E.end());
                if (SplitCurveIntoPoints(list, step, &sampled) == 0)
                    out.insert(out.end(), sampled.begin(), sampled.end());
                break;
            default:
                break;
            }
        }
        if (next < 0 || next <= index)
            break;
        index = next;
    }
}

void SplitArcAtChord(CPoint start, CPoint middle, CPoint end, double chord, std::vector<CPoint>& out)
{
    const ArcFrame f = MakeArcFrame(start, middle, end);
    if (ChordExceedsArc(f, chord)) {
        out.push_back(start);
        out.push_back(end);
        return;
    }
    std::vector<CPoint> L;
    WalkArcChords(f, chord, L);
    L.push_back(f.e);
    AppendInArcOrder(f, L, out);
}

void SplitArcEqualChords(CPoint start, CPoint middle, CPoint end, double chord, std::vector<CPoint>& out,
                         double* usedChord)
{
    const ArcFrame f = MakeArcFrame(start, middle, end);
    if (ChordExceedsArc(f, chord)) {
        out.push_back(start);
        out.push_back(end);
        *usedChord = 2.0 * f.radius;
        return;
    }
    double sweep = CalcLineAngle(f.centre, f.e) - CalcLineAngle(f.centre, f.s);
    if (sweep < 0.0)
        sweep += kTwoPi;
    const double d = 2.0 * std::asin((chord * 0.5) / f.radius);
    const int n = TruncToInt(sweep / d + 0.5);
    if (n <= 0) {
        // An arc shorter than half a chord has no equal division: its ends stand alone.
        out.push_back(start);
        out.push_back(end);
        *usedChord = CalcDistance(start, end);
        return;
    }
    const double k = std::sin(sweep / n * 0.5) * 2.0 * f.radius;
    *usedChord = k;
    std::vector<CPoint> L;
    WalkArcChords(f, k, L);
    if (CalcDistance(L.back(), f.e) < k * 0.5)
        L.back() = f.e;
    else
        L.push_back(f.e);
    AppendInArcOrder(f, L, out);
}

void RunPointsEqual(int walkMode, const std::vector<CPoint>& pts, WORD colour, double pitch,
                    CNeedlePointArray& out, double* usedPitch)
{
    if (pts.size() < 2) {
        // Nothing to walk: a single point is its own stitch.
        AppendPointsAsNeedles(pts, colour, out);
        *usedPitch = pitch;
        return;
    }
    if (walkMode == kWalkSinglePass) {
        CStitchSink sink(out, colour);
        if (WalkPolyline(pts, pitch, sink) > pitch * 0.5)
            out.push_back(MakeNeedlePoint(pts.back(), colour));
        *usedPitch = pitch;
        return;
    }

    if (pts.size() == 2) {
        const CPoint a = pts[0];
        const CPoint b = pts[1];
        const double length = CalcDistance(a, b);
        int n = TruncToInt(length / pitch + 0.9);
        for (;;) {
            CStitchSink trial = CStitchSink::Counting(pitch, CStitchSink::kNoCount);
            SplitSegment(a, b, n, trial);
            // Below one unit per division, more divisions only repeat points.
            if (!trial.GaveUp() || length / (n + 1) < 1.0)
                break;
            ++n;
        }
        CStitchSink sink(out, colour);
        SplitSegment(a, b, n, sink);
        *usedPitch = n > 0 ? length / n : length;
        return;
    }

    // The walks are kept (no more than the output may take, or a few million points
    // without a budget), so that the one chosen is replayed instead of walked again.
    const std::size_t room = CNeedleBudget::OutputRoom();
    const std::size_t keepMost =
        room == CNeedleBudget::kNone ? kMostKeptPoints : std::min(room, kMostKeptPoints);
    std::vector<CPoint> firstPoints;
    CStitchSink first = CStitchSink::Counting(CStitchSink::kNoLimit, CStitchSink::kNoCount);
    first.Keep(&firstPoints, keepMost);
    first.NoteLongerThan(pitch);
    const double r0 = WalkPolyline(pts, pitch, first);
    const std::size_t c0 = first.Count();
    if (c0 == 0) {
        out.push_back(MakeNeedlePoint(pts.front(), colour));
        out.push_back(MakeNeedlePoint(pts.back(), colour));
        *usedPitch = CalcDistance(pts.front(), pts.back());
        return;
    }
    bool keep = first.KeptWhole();
    // The walks whose remainders R are compared, in order, and the first of the least
    // |R|: its pitch, what its walk returned and its points.
    double best = 1000000.0;
    double chosenPitch = pitch;
    double chosenRest = r0;
    bool chosenFirst = true;
    std::vector<CPoint> chosenPoints, trialPoints;
    const auto consider = [&](double R, double q, double rest, bool isFirst) {
        if (std::fabs(R) < best) {
            best = std::fabs(R);
            chosenPitch = q;
            chosenRest = rest;
            chosenFirst = isFirst;
            if (!isFirst)
                std::swap(chosenPoints, trialPoints);
        }
    };
    consider(r0, pitch, r0, true);
    std::optional<CTrialCountBound> bound;
    double t = pitch;
    for (int trialNo = 0; trialNo < 50; ++trialNo) {
        // A trial can only be kept with c0 needle points and no stitch above the
        // nominal pitch: it stops at the first sign of either.
        if (trialNo == 0) {
            // The nominal pitch walks as the first walk did: kept unless that walk made a
            // stitch above the pitch.
            if (!first.SawLonger())
                consider(r0 > t * 0.5 ? t - r0 : r0, t, r0, true);
        } else {
            if (!bound)
                bound.emplace(pts, pitch);
            // A walk certain to make more than c0 needle points would only be given up.
            if (!bound->MoreThan(t, c0)) {
                CStitchSink trial = CStitchSink::Counting(pitch, c0);
                trialPoints.clear();
                if (keep)
                    trial.Keep(&trialPoints, keepMost);
                const double r = WalkPolyline(pts, t, trial);
                if (keep && !trial.KeptWhole())
                    keep = false; // its walk is then made again
                if (!trial.GaveUp() && trial.Count() == c0)
                    consider(r > t * 0.5 ? t - r : r, t, r, false);
            }
        }
        t -= 1.0;
        if (t < 4.0)
            break;
    }
    CStitchSink sink(out, colour);
    if (keep) {
        sink.Replay(chosenFirst ? firstPoints : chosenPoints);
    } else {
        chosenRest = WalkPolyline(pts, chosenPitch, sink);
    }
    if (chosenRest > chosenPitch * 0.5)
        out.push_back(MakeNeedlePoint(pts.back(), colour));
    *usedPitch = chosenPitch;
}

bool EqualDivisionSkipsTrial(const std::vector<CPoint>& pts, double pitch, double t, std::size_t count)
{
    return CTrialCountBound(pts, pitch).MoreThan(t, count);
}

void RunPointsByPitch(int walkMode, const std::vector<CPoint>& pts, WORD colour, double pitch,
                      CSewingProperty /*property*/, CNeedlePointArray& out)
{
    if (pts.size() < 2) {
        AppendPointsAsNeedles(pts, colour, out);
        return;
    }
    double t = pitch;
    if (walkMode != kWalkSinglePass) {
        for (;;) {
            CStitchSink trial = CStitchSink::Counting(pitch, CStitchSink::kNoCount);
            WalkPolyline(pts, t, trial);
            // The search ends on the first pitch without a long stitch, or on the last
            // one it may try.
            if (!trial.GaveUp() || t - 0.005 < pitch * 0.9)
                break;
            t -= 0.005;
        }
    }
    CStitchSink sink(out, colour);
    WalkPolyline(pts, t, sink);
    out.push_back(MakeNeedlePoint(pts.back(), colour));
}

double WalkPolylineAtPitch(const std::vector<CPoint>& pts, double pitch, WORD colour, CNeedlePointArray& out)
{
    CStitchSink sink(out, colour);
    return WalkPolyline(pts, pitch, sink);
}

double WalkPolylineInto(const std::vector<CPoint>& pts, double pitch, CStitchSink& sink)
{
    return WalkPolyline(pts, pitch, sink);
}

void WalkSegmentAtPitch(CPoint a, CPoint b, double pitch, WORD colour, CNeedlePointArray& out, CPoint* last)
{
    CStitchSink sink(out, colour);
    WalkSegment(a, b, CRadiusComparison(pitch), sink, last);
}

bool IntersectCircleWithSegment(CPoint c, CPoint p1, CPoint p2, double r, CPoint* hit)
{
    // Both ends strictly inside the circle: no crossing, whatever the foot. Tested
    // first because the walks meet it often and it needs no foot.
    const CRadiusComparison circle(r);
    if (circle.Less(c, p1) && circle.Less(c, p2))
        return false;
    return CircleMeetsLine(c, p1, p2, circle, hit);
}

namespace {

bool CircleMeetsLine(CPoint c, CPoint p1, CPoint p2, const CRadiusComparison& circle, CPoint* hit)
{
    const double r = circle.Radius();
    const CPoint foot = PerpendicularFoot(p1, p2, c);
    const double h = CalcDistance(c, foot);
    if (h > r)
        return false;
    const CSegmentFrame towardP2(foot, p2);
    *hit = towardP2.At(std::sqrt(r * r - h * h));
    // Rounding may put the hit just outside the circle: the radius is lowered in steps
    // of 0.005 until the rounded hit lies inside, and where the line only grazes the
    // circle the foot itself is taken. Steps that cannot move the rounded hit off its
    // whole-unit cell are only counted, not evaluated.
    double reduced = r;
    while (circle.Greater(c, *hit)) {
        const double skipTo = RadiusKeepingCell(foot, p2, towardP2.Length(), h, *hit);
        reduced = StepDownWhileAbove(reduced, skipTo);
        reduced -= 0.005;
        if (reduced < h) {
            *hit = foot;
            break;
        }
        *hit = towardP2.At(std::sqrt(reduced * reduced - h * h));
    }
    return true;
}

} // namespace

void SplitSegmentEqually(CPoint a, CPoint b, int n, WORD colour, CNeedlePointArray& out)
{
    CStitchSink sink(out, colour);
    SplitSegment(a, b, n, sink);
}

bool HasStitchLongerThan(const CNeedlePointArray& needles, double limit)
{
    for (std::size_t i = 1; i < needles.size(); ++i) {
        if (DistanceGreater(needles[i - 1], needles[i], limit))
            return true;
    }
    return false;
}

namespace {

// The one forward pass of DropRepeatedNeedlePoints: calls keep(i) for every needle
// point that stays, in order. 'pending' is the needle point the next comparison takes
// as the earlier of its pair; after a removal the survivor is final and the pass goes
// on with the following pair. Every index handed to keep is at least the number of
// survivors before it and every later comparison reads past it, so keep may compact
// the array in place.
template <class Keep> void VisitSurvivingNeedlePoints(const CNeedlePointArray& needles, Keep keep)
{
    const std::size_t n = needles.size();
    if (n < 2) {
        for (std::size_t i = 0; i < n; ++i)
            keep(i);
        return;
    }
    auto samePosition = [](const CNeedlePoint& a, const CNeedlePoint& b) { return a.x == b.x && a.y == b.y; };
    std::size_t pending = 0;
    bool hasPending = true;
    std::size_t k = 1;
    while (k < n) {
        if (samePosition(needles[pending], needles[k])) {
            keep(k);
            if (k + 1 < n) {
                pending = k + 1;
                k += 2;
            } else {
                hasPending = false;
                k += 1;
            }
        } else {
            keep(pending);
            pending = k;
            k += 1;
        }
    }
    if (hasPending)
        keep(pending);
}

} // namespace

void DropRepeatedNeedlePoints(CNeedlePointArray& needles)
{
    std::size_t kept = 0;
    VisitSurvivingNeedlePoints(needles, [&](std::size_t i) {
        if (kept != i)
            needles[kept] = needles[i];
        ++kept;
    });
    needles.resize(kept);
}

std::size_t CountAfterDroppingRepeats(const CNeedlePointArray& needles)
{
    std::size_t kept = 0;
    VisitSurvivingNeedlePoints(needles, [&](std::size_t) { ++kept; });
    return kept;
}
