#include "stitch/BorderStitch.h"

#include "model/OutlineElements.h"
#include "model/PlaneGeometry.h"
#include "model/SafeConvert.h"
#include "model/SewingProperty.h"
#include "model/StraightLine.h"
#include "stitch/BorderCurve.h"
#include "stitch/OffsetGeneralOutline.h"
#include "stitch/OffsetOutline.h"
#include "stitch/RunningStitch.h"
#include "stitch/StitchGeometry.h"
#include "stitch/StitchSink.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace {

constexpr int kZigzagShapeN = 3;
constexpr int kStartSideRight = 2;

double CompensationAngle(const CSewingProperty& property)
{
    return property.m_Compensation * kPi / 180.0;
}

// A circle through three points becomes a centre circle, or a line when the points
// are collinear.
void ThreePointCircleToCentreCircle(CPunchPointArray& w, bool lineToMiddle)
{
    CPoint c;
    UINT r = 0;
    if (CalcCircleFrom3Points(w[0], w[1], w[2], &c, &r) == kCircleCollinear) {
        CPunchPoint a = w[0];
        CPunchPoint b = lineToMiddle ? w[1] : w[2];
        a.attribute = PP_START;
        b.attribute = PP_LINE;
        w = {a, b};
        return;
    }
    if (lineToMiddle) {
        w = {CPunchPoint(c.x, c.y, PP_CIRCLE_CENTRE), CPunchPoint(w[0].x, w[0].y, PP_CIRCLE_CENTRE)};
        return;
    }
    const int rimX = SaturateToInt(static_cast<std::int64_t>(c.x) + r);
    w = {CPunchPoint(c.x, c.y, PP_CIRCLE_CENTRE), CPunchPoint(rimX, c.y, PP_CIRCLE_CENTRE)};
}

bool IsCircleOrEllipse(int attribute)
{
    return attribute == PP_CIRCLE_CENTRE || attribute == PP_ELLIPSE;
}

bool SamePosition(const CNeedlePoint& a, const CNeedlePoint& b)
{
    return a.x == b.x && a.y == b.y;
}

// The pass of RemoveBackAndForthPoints from index `from` on: for i from `from` while
// i <= size - 2, points i - 1 and i go when i - 1 and i + 1 share a position. The
// points before the one under test are final and the rest is read from the front,
// so one pass does it. Equal to the whole pass when nothing before `from` matches.
void RemoveBackAndForthPointsFrom(CNeedlePointArray& points, std::size_t from)
{
    const std::size_t n = points.size();
    if (n < 3 || from < 1 || from > n - 2)
        return;
    // Compacted in place: the write index never passes the read index.
    std::size_t kept = from - 1;
    std::size_t rest = from - 1;
    while (n - rest >= 3) {
        if (SamePosition(points[rest], points[rest + 2]))
            rest += 2;
        if (kept != rest)
            points[kept] = points[rest];
        ++kept;
        ++rest;
    }
    for (; rest < n; ++rest, ++kept)
        if (kept != rest)
            points[kept] = points[rest];
    points.resize(kept);
}

// The first index i >= from with points i - 1 and i + 1 at one position, or the size.
std::size_t FirstBackAndForth(const CNeedlePointArray& points, std::size_t from)
{
    for (std::size_t i = std::max<std::size_t>(from, 1); i + 1 < points.size(); ++i)
        if (SamePosition(points[i - 1], points[i + 1]))
            return i;
    return points.size();
}

// A generous estimate of the zigzag's needle points along w: two per pitch of its
// vertices' path (arcs by their chords, with room for offsets and corners), and a few
// per vertex; bounded so that a freak pitch cannot reserve without limit.
std::size_t EstimateZigzagPoints(const CPunchPointArray& w, double pitch)
{
    const double length = PositionPathLength(w);
    constexpr double kMostReserved = 1 << 18;
    const double estimate =
        pitch >= 1.0 ? 3.0 * length / pitch + 4.0 * static_cast<double>(w.size()) + 64.0 : 0.0;
    return static_cast<std::size_t>(std::min(estimate, kMostReserved));
}

} // namespace

void GetBorderHalfWidths(const CSewingProperty& property, double mmPerUnit, double* left, double* right)
{
    if (property.m_BalancedWidth == 1) {
        *left = property.GetWidth(mmPerUnit) * 0.5;
        *right = *left;
    } else {
        *left = property.GetLeftWidth(mmPerUnit);
        *right = property.GetRightWidth(mmPerUnit);
    }
}

bool IsBorderWidthUsable(double left, double right)
{
    return std::isfinite(left) && std::isfinite(right) && left >= 0.0 && right >= 0.0 && left + right > 0.0;
}

int GenerateBorderStitches(CGeneratorState& state, CPunchPointArray& w, int start, int end, WORD colour,
                           CSewingProperty property, double mmPerUnit, CNeedlePointArray& out)
{
    if (w.size() < 2)
        return kBorderPieceFailed;
    // A count from a file beyond what the property window offers would split every
    // stitch into as many parts: memory without bound for a long border.
    if (property.m_ZigzagPoint > kMaxZigzagPoint)
        return kBorderBadZigzagPoint;
    const std::size_t before = out.size();

    if (w[1].attribute == PP_CIRCLE_3POINT) {
        if (w.size() < 3)
            return kBorderPieceFailed;
        ThreePointCircleToCentreCircle(w, true);
        if (w[1].attribute == PP_CIRCLE_CENTRE)
            start = 1;
    }

    if (IsCircleOrEllipse(w[1].attribute)) {
        if (start < 0 || static_cast<std::size_t>(start) >= w.size())
            return kBorderCircleFailed;
        // The end point of a circle or ellipse is not read; a three-point circle's end
        // index may lie past the two points it became.
        const std::size_t lastIndex = w.size() - 1;
        const WORD endIndex = static_cast<WORD>(end < 0 ? lastIndex : std::min<std::size_t>(end, lastIndex));
        int side = 0;
        if (GenerateBorderAlongCurve(state, false, false, w, static_cast<WORD>(start), endIndex, colour,
                                     property, mmPerUnit, out, &side) < 0)
            return kBorderCircleFailed;
        if (!out.empty()) {
            out.back().x = out.front().x;
            out.back().y = out.front().y;
        }
        if (w[1].attribute == PP_ELLIPSE)
            RemoveBackAndForthPoints(out);
        SubdivideZigzagStitches(property, out);
        return out.size() > before ? kBorderOk : kBorderNoLength;
    }

    double left = 0.0, right = 0.0;
    GetBorderHalfWidths(property, mmPerUnit, &left, &right);
    const double compensation = CompensationAngle(property);
    const double pitch = property.GetZigzagPitch(mmPerUnit);

    const std::size_t n = w.size();
    // The closing corner is measured from the last vertex; a curve that ends there
    // leaves its tangent record in between, which is no position.
    const std::size_t lastVertex = w[n - 2].attribute == PP_TANGENT && n >= 3 ? n - 3 : n - 2;
    state.m_BorderClosed = w[n - 1].attribute == PP_CLOSING_LINE && w[1].attribute == PP_LINE &&
                           CalcCornerAngle(w[lastVertex], w[0], w[1]) >= compensation;
    state.m_BorderAnchor1 = w[0];
    state.m_BorderAnchor2 = w[0];
    if (state.m_BorderClosed) {
        CPunchPointArray rightSide, leftSide;
        if (CalcOffsetPunchPoints(w, mmPerUnit, true, right, property, rightSide) != 1 ||
            CalcOffsetPunchPoints(w, mmPerUnit, false, left, property, leftSide) != 1 ||
            rightSide.size() < 2 || leftSide.size() < 2)
            return kBorderPieceFailed;
        state.m_BorderAnchor1 = leftSide[0];
        state.m_BorderAnchor2 = rightSide[0];
    }

    // About two needle points per pitch of the outline: reserved at once, the output
    // is not regrown (and its memory not touched anew) piece after piece.
    out.reserve(out.size() + EstimateZigzagPoints(w, pitch));

    bool first = true;
    CBackAndForthFilter backAndForth;
    CPunchPointArray element, piece;
    int elementIndex = 0;
    do {
        elementIndex = GetNextElementA(w, elementIndex, compensation, element);
        // An ill-formed outline gives no element.
        if (element.size() < 2)
            return kBorderPieceFailed;
        int side = 1;
        int pieceIndex = 0;
        do {
            pieceIndex = GetNextElementB(element, pieceIndex, compensation, piece);
            if (piece.size() < 2)
                return kBorderPieceFailed;
            const bool last = pieceIndex == -1 && elementIndex == -1;
            int result = 0;
            switch (piece[1].attribute) {
            case PP_LINE:
            case PP_CLOSING_LINE:
                InsertQuarterPoints(state, 10.0 * pitch, piece);
                result = GenerateBorderLineRun(state, first, last, piece, 0.0, colour, property, mmPerUnit,
                                               out, &side);
                break;
            case PP_ARC_MIDDLE:
                result = GenerateBorderAlongCurve(state, first, last, piece, 0, 2, colour, property,
                                                  mmPerUnit, out, &side);
                break;
            case PP_TANGENT:
                result = GenerateBorderAlongCurve(state, first, last, piece, 0,
                                                  static_cast<WORD>(piece.size() - 2), colour, property,
                                                  mmPerUnit, out, &side);
                backAndForth.Apply(out);
                break;
            default:
                break;
            }
            if (result != 0)
                return kBorderPieceFailed;
            first = false;
        } while (pieceIndex != -1);
    } while (elementIndex != -1);

    if (state.m_BorderClosed && !out.empty())
        out.push_back(out.front());
    backAndForth.Apply(out);
    SubdivideZigzagStitches(property, out);
    return out.size() > before ? kBorderOk : kBorderNoLength;
}

void InsertQuarterPoints(const CGeneratorState& state, double limit, CPunchPointArray& run)
{
    const std::size_t n = run.size();
    if (n < 2)
        return;
    const bool closed = state.m_BorderClosed;
    CPunchPointArray result;
    result.reserve(n * 3);
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const CPunchPoint& a = run[i];
        const CPunchPoint& b = run[i + 1];
        result.push_back(a);
        const double length = CalcDistance(a.x, a.y, b.x, b.y);
        if (!(length >= limit))
            continue;
        const bool firstSegment = i == 0;
        const bool lastSegment = i + 2 == n;
        CPoint q;
        if (!firstSegment || closed) {
            GetPointAlongSegment(a, b, 0.25 * length, &q);
            result.push_back(CPunchPoint(q.x, q.y, PP_LINE));
        }
        if (!lastSegment || closed) {
            GetPointAlongSegment(a, b, 0.75 * length, &q);
            result.push_back(CPunchPoint(q.x, q.y, PP_LINE));
        }
    }
    result.push_back(run[n - 1]);
    run = std::move(result);
}

int GenerateBorderLineRun(const CGeneratorState& state, bool firstPiece, bool lastPiece,
                          CPunchPointArray& run, double /*unused*/, WORD colour, CSewingProperty property,
                          double mmPerUnit, CNeedlePointArray& out, int* sideWord)
{
    if (run.size() < 2)
        return kBorderPieceFailed;
    if (run[1].attribute == PP_CIRCLE_3POINT) {
        if (run.size() < 3)
            return kBorderPieceFailed;
        ThreePointCircleToCentreCircle(run, false);
    }
    if (IsCircleOrEllipse(run[1].attribute))
        return 0;
    if (GenerateBorderPolyline(state, firstPiece, lastPiece, run, colour, property, mmPerUnit, out,
                               sideWord) != 0)
        return kBorderPieceFailed;
    return 0;
}

int GenerateBorderPolyline(const CGeneratorState& state, bool firstPiece, bool lastPiece,
                           CPunchPointArray& run, WORD colour, CSewingProperty property, double mmPerUnit,
                           CNeedlePointArray& out, int* sideWord)
{
    if (run.size() < 2)
        return kBorderPieceFailed;
    std::vector<CPoint> points;
    PunchPointsToPoints(run, 50.0, property.m_Compensation, points);
    if (GenerateZigzagAlongPolyline(state, firstPiece, lastPiece, run[1].attribute != PP_LINE, points, colour,
                                    property, mmPerUnit, out, sideWord) != 0)
        return kBorderPieceFailed;
    return 0;
}

int GenerateZigzagAlongPolyline(const CGeneratorState& state, bool firstPiece, bool lastPiece,
                                bool /*unused*/, std::vector<CPoint>& points, WORD colour,
                                CSewingProperty property, double mmPerUnit, CNeedlePointArray& out,
                                int* sideWord)
{
    double leftWidth = 0.0, rightWidth = 0.0;
    GetBorderHalfWidths(property, mmPerUnit, &leftWidth, &rightWidth);
    const double pitch = property.GetZigzagPitch(mmPerUnit);
    const double compensation = CompensationAngle(property);
    // A zigzag needs a forward step of at least a unit and a width; anything else
    // would never end, grow without bound or sew on the spot.
    if (!(pitch >= kMinRunningPitch) || !std::isfinite(pitch) || !IsBorderWidthUsable(leftWidth, rightWidth))
        return -1;
    const int side = firstPiece ? property.m_StartSide : (*sideWord != 0 ? 1 : 2);

    std::vector<CStraightLine> leftLines, rightLines;
    if (!points.empty()) {
        CPoint kept = points[0];
        for (std::size_t i = 1; i < points.size(); ++i) {
            if (points[i] == kept)
                continue;
            CPoint a = kept, b = points[i];
            OffsetSegmentRight(kept, points[i], leftWidth, &a, &b);
            leftLines.emplace_back(a.x, a.y, b.x, b.y);
            a = kept, b = points[i];
            OffsetSegmentLeft(kept, points[i], rightWidth, &a, &b);
            rightLines.emplace_back(a.x, a.y, b.x, b.y);
            kept = points[i];
        }
    }
    std::vector<CStraightLine> left, right;
    JoinOffsetLines(leftLines, compensation, false, left);
    JoinOffsetLines(rightLines, compensation, false, right);

    if (state.m_BorderClosed && !left.empty()) {
        if (firstPiece) {
            right.front().x1 = state.m_BorderAnchor2.x;
            right.front().y1 = state.m_BorderAnchor2.y;
            left.front().x1 = state.m_BorderAnchor1.x;
            left.front().y1 = state.m_BorderAnchor1.y;
        }
        if (lastPiece) {
            right.back().x2 = state.m_BorderAnchor2.x;
            right.back().y2 = state.m_BorderAnchor2.y;
            left.back().x2 = state.m_BorderAnchor1.x;
            left.back().y2 = state.m_BorderAnchor1.y;
        }
    }

    bool onLeft = side != kStartSideRight;
    const bool nShape = property.m_ZigzagShape == kZigzagShapeN;
    double carry = 0.0;
    bool haveEnd = false;
    CPoint segmentEnd;
    for (std::size_t i = 0; i < left.size(); ++i) {
        const CStraightLine& t = onLeft ? right[i] : left[i];
        const CStraightLine& u = onLeft ? left[i] : right[i];
        const double lt = t.GetLength();
        const double lu = u.GetLength();
        if (lt == 0.0 || lu == 0.0)
            continue;
        const double lm = std::max(lt, lu);
        const double kd = std::trunc((lm - carry) / pitch + 0.5);
        const double k = kd < 1.0 ? 1.0 : kd;
        const double st = lt / k;
        const double su = lu / k;
        const bool startedOnLeft = onLeft;
        int j = 0;
        double pos = carry;
        bool crossed = false;
        CPoint p;
        while (pos <= lt) {
            t.GetPointAtDistance(pos, &p);
            CNeedleBudget::CountWorking();
            out.push_back(MakeNeedlePoint(p, colour));
            const double uPos = j * su + carry;
            if (uPos > lu) {
                // The U line is used up first: the needle stays on T's side.
                onLeft = !onLeft;
                carry = std::fmod(uPos - lu, su);
                *sideWord = startedOnLeft ? 1 : 0;
                segmentEnd = {t.x2, t.y2};
                crossed = true;
                break;
            }
            u.GetPointAtDistance(nShape ? uPos : uPos + su * 0.5, &p);
            CNeedleBudget::CountWorking();
            out.push_back(MakeNeedlePoint(p, colour));
            ++j;
            pos = j * st + carry;
        }
        if (!crossed) {
            carry = std::fmod(pos - lt, st);
            if (out.size() < 2)
                return -1;
            *sideWord = onLeft ? 1 : 0;
            segmentEnd = {u.x2, u.y2};
        }
        haveEnd = true;
    }

    if (haveEnd) {
        if (!out.empty()) {
            out.back().x = segmentEnd.x;
            out.back().y = segmentEnd.y;
        }
        out.push_back(MakeNeedlePoint(segmentEnd, colour));
    }
    return 0;
}

void PunchPointsToPoints(const CPunchPointArray& in, double /*unused1*/, double /*unused2*/,
                         std::vector<CPoint>& out)
{
    out.clear();
    out.reserve(in.size());
    for (const CPunchPoint& p : in)
        out.emplace_back(p.x, p.y);
}

void RemoveBackAndForthPoints(CNeedlePointArray& points)
{
    RemoveBackAndForthPointsFrom(points, 1);
}

void CBackAndForthFilter::Apply(CNeedlePointArray& points)
{
    // Points appended since the last pass can first take part at index m_Passed - 1.
    const std::size_t from = std::max<std::size_t>(1, std::min(m_Clean, m_Passed > 0 ? m_Passed - 1 : 1));
    RemoveBackAndForthPointsFrom(points, from);
    // The pass changed nothing before index from - 1, so an out-and-back it leaves
    // can only be found from from - 2 on.
    m_Clean = FirstBackAndForth(points, from > 2 ? from - 2 : 1);
    m_Passed = points.size();
}

void SubdivideZigzagStitches(CSewingProperty property, CNeedlePointArray& points)
{
    const int m = property.m_ZigzagPoint;
    if (m < 3 || points.empty())
        return;
    CNeedlePointArray result;
    result.reserve(points.size() * static_cast<std::size_t>(m - 1));
    const CNeedlePoint& model = points.front();
    result.push_back(points.front());
    for (std::size_t i = 1; i < points.size(); ++i) {
        const CNeedlePoint& a = points[i - 1];
        const CNeedlePoint& b = points[i];
        const double step = CalcDistance(a.x, a.y, b.x, b.y) / (m - 1);
        for (int k = 1; k <= m - 2; ++k) {
            CPoint q;
            GetPointAlongSegment(a, b, k * step, &q);
            CNeedlePoint extra = model;
            extra.x = q.x;
            extra.y = q.y;
            result.push_back(extra);
        }
        result.push_back(b);
    }
    points = std::move(result);
}
