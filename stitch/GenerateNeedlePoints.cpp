#include "stitch/GenerateNeedlePoints.h"

#include "model/Curves.h"
#include "model/OutlineElements.h"
#include "model/OutlineShapes.h"
#include "model/PlaneGeometry.h"
#include "model/SafeConvert.h"
#include "stitch/BorderStitch.h"
#include "stitch/OffsetOutline.h"
#include "stitch/RunningStitch.h"
#include "stitch/StitchSink.h"
#include "stitch/VectorState.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kCountTrials = 10;

bool IsIndexIn(const CPunchPointArray& points, int index)
{
    return index >= 0 && static_cast<std::size_t>(index) < points.size();
}

// Count mode: searches the running pitch that gives wantedCount needle points.
short GenerateByCount(const CGeneratorState& state, const CPunchPointArray& W, CPoint S, CPoint E,
                      WORD colour, CSewingProperty property, int wantedCount, double mmPerUnit,
                      CNeedlePointArray& out, double* usedPitch)
{
    property.m_Division = 0;
    DWORD length = 0;
    if (!CalcOutlineLength(W, &length))
        return kGenerateBadCount;
    const double N = wantedCount;
    if (wantedCount <= 0 || length / N < kMinRunningPitch) {
        out.clear();
        return kGenerateBadCount;
    }
    double t = length / N;

    CNeedlePointArray T;
    // The nearest trial's run as it was generated (before the end point and the
    // duplicate pass), with its result and used pitch: the final run at that trial's
    // pitch would make exactly this again, so it is kept instead of redone.
    CNeedlePointArray nearest;
    bool haveNearest = false;
    long long nearestMiss = 0;
    short nearestResult = kRunningOk;
    double nearestUsed = 0.0;
    short result = kRunningOk;
    bool hit = false;
    // Each trial is counted against the budget on its own.
    const std::size_t mark = CNeedleBudget::Mark();
    for (int k = 0; k < kCountTrials; ++k) {
        T.clear();
        CNeedleBudget::GiveBack(mark);
        result = GenerateRunningStitches(state, kWalkNormal, W, S.x, S.y, E.x, E.y, colour, property, t,
                                         mmPerUnit, T, usedPitch);
        if (result < 0)
            return result;
        T.push_back(MakeNeedlePoint(E, colour));
        const std::size_t n = CountAfterDroppingRepeats(T);
        if (n == static_cast<std::size_t>(wantedCount)) {
            DropRepeatedNeedlePoints(T);
            hit = true;
            break;
        }
        T.pop_back();
        // On a tie the earlier trial stays the nearest.
        const long long miss = std::llabs(static_cast<long long>(n) - wantedCount);
        if (!haveNearest || miss < nearestMiss) {
            haveNearest = true;
            nearestMiss = miss;
            std::swap(T, nearest);
            nearestResult = result;
            nearestUsed = *usedPitch;
        }
        t += (static_cast<double>(n) - N) * t / N;
        // Pitches below one unit cannot be sewn; the search stays at that floor.
        if (t < kMinRunningPitch)
            t = kMinRunningPitch;
    }
    if (!hit) {
        T = std::move(nearest);
        result = nearestResult;
        *usedPitch = nearestUsed;
    }
    out.insert(out.end(), T.begin(), T.end());
    DropRepeatedNeedlePoints(out);
    return result;
}

// The border generator's result as a result of GenerateNeedlePoints.
short BorderResult(int border)
{
    switch (border) {
    case kBorderOk:
        return kGenerateOk;
    case kBorderCircleFailed:
        return kGenerateBorderShapeFailed;
    case kBorderBadZigzagPoint:
        return kGenerateBadZigzagPoint;
    case kBorderNoLength:
        return kGenerateNoLength;
    default:
        return kGenerateBorderFailed;
    }
}

bool IsInModelRange(const CNeedlePointArray& needles)
{
    return std::all_of(needles.begin(), needles.end(),
                       [](const CNeedlePoint& n) { return IsModelPointInRange(n.x, n.y); });
}

// GenerateNeedlePoints into an array of its own, out emptied first.
short Generate(const CPunchPointArray& punches, int reverse, WORD startIndex, WORD endIndex, WORD colour,
               CSewingProperty property, bool byCount, int wantedCount, double mmPerUnit,
               CNeedlePointArray& out, double* usedPitch, std::size_t mostNeedlePoints);

double ElementLength(const CPunchPointArray& E)
{
    switch (E[1].attribute) {
    case PP_LINE:
        return std::trunc(CalcDistance(E[0].x, E[0].y, E[1].x, E[1].y));
    case PP_ARC_MIDDLE:
        return E.size() >= 3 ? CalcArcLength(E[0], E[1], E[2]) : 0.0;
    case PP_TANGENT: {
        const std::vector<CPoint> list(E.begin(), E.end());
        double length = 0.0;
        return CalcCurveSegmentLength(list, 1, &length) == 0 ? std::trunc(length) : 0.0;
    }
    default:
        return 0.0;
    }
}

} // namespace

short GenerateNeedlePoints(const CPunchPointArray& punches, int reverse, WORD startIndex, WORD endIndex,
                           WORD colour, CSewingProperty property, bool byCount, int wantedCount,
                           double /*maxStitch*/, double /*minStitch*/, double mmPerUnit,
                           CNeedlePointArray& out, double* usedPitch, std::size_t mostNeedlePoints)
{
    ClearUpperVectorState();
    CNeedlePointArray made;
    double used = usedPitch ? *usedPitch : 0.0;
    short result = kGenerateOk;
    try {
        result = Generate(punches, reverse, startIndex, endIndex, colour, property, byCount, wantedCount,
                          mmPerUnit, made, &used, mostNeedlePoints);
    } catch (const CWalkOutOfModelRange&) {
        // A walk left the model range: the result could only be refused, so the walk
        // ended there instead of following a far-away path to its end.
        return kGenerateOutOfRange;
    } catch (const CWalkPastBudget&) {
        // The walks made more than the budget: the result could only be refused.
        return kGenerateTooMany;
    }
    if (result >= 0 && made.size() > mostNeedlePoints)
        return kGenerateTooMany;
    // Needle points outside the model range would wrap in every 16-bit writer: such a
    // result is refused and the caller keeps what it had.
    if (result >= 0 && !IsInModelRange(made))
        return kGenerateOutOfRange;
    out = std::move(made);
    if (usedPitch)
        *usedPitch = used;
    return result;
}

namespace {

short Generate(const CPunchPointArray& punches, int reverse, WORD startIndex, WORD endIndex, WORD colour,
               CSewingProperty property, bool byCount, int wantedCount, double mmPerUnit,
               CNeedlePointArray& out, double* usedPitch, std::size_t mostNeedlePoints)
{
    // Everything the calls of this generation share, and nothing beyond it.
    CGeneratorState state;
    const CNeedleBudget budget(out, mostNeedlePoints);
    state.m_ReverseFlag = reverse;
    out.clear();

    const int start = static_cast<std::int16_t>(startIndex);
    const int end = static_cast<std::int16_t>(endIndex);
    if (!IsIndexIn(punches, start) || !IsIndexIn(punches, end))
        return kGenerateNothingLeft;
    const CPoint S = punches[static_cast<std::size_t>(start)];
    const CPoint E = punches[static_cast<std::size_t>(end)];
    // The scale divides every length of the property and sizes the clean-up.
    if (!(mmPerUnit > 0.0) || !std::isfinite(mmPerUnit))
        return kGenerateBadProperty;

    CPunchPointArray W = punches;
    if (!SimplifyOutlineShapes(W, mmPerUnit, true))
        return kGenerateNothingLeft;
    SetClosingPointPosition(W);

    const double pitch = property.GetRunningPitch(mmPerUnit);
    switch (property.m_StitchType) {
    case CSewingProperty::kStitchTypeRunning:
        break;
    case CSewingProperty::kStitchTypeBorder: {
        const short result =
            BorderResult(GenerateBorderStitches(state, W, start, end, colour, property, mmPerUnit, out));
        if (usedPitch)
            *usedPitch = 0.0;
        DropRepeatedNeedlePoints(out);
        return result;
    }
    default:
        return kGenerateBadProperty;
    }

    // Count mode searches a pitch of its own and never sews at the property's.
    if (!byCount && (!(pitch >= kMinRunningPitch) || !std::isfinite(pitch)))
        return kGenerateBadProperty;
    // The clean-up may drop points, so the end index need not lie in W; the walk
    // reads only the start point there.
    if (W.size() < 2 || !IsIndexIn(W, start))
        return kGenerateNothingLeft;
    out.push_back(MakeNeedlePoint(W[static_cast<std::size_t>(start)], colour));

    double used = pitch;
    short result = kGenerateOk;
    if (!byCount) {
        result = GenerateRunningStitches(state, kWalkNormal, W, S.x, S.y, E.x, E.y, colour, property, pitch,
                                         mmPerUnit, out, &used);
        DropRepeatedNeedlePoints(out);
    } else {
        result = GenerateByCount(state, W, S, E, colour, property, wantedCount, mmPerUnit, out, &used);
    }
    if (usedPitch)
        *usedPitch = used;
    return result;
}

} // namespace

bool CalcOutlineLength(const CPunchPointArray& punches, DWORD* length)
{
    if (punches.size() < 2)
        return false;
    const CPunchPointArray& W = punches;
    switch (W[1].attribute) {
    case PP_ELLIPSE: {
        if (W.size() < 5)
            return false;
        const std::vector<CPoint> list(W.begin(), W.begin() + 5);
        double perimeter = 0.0;
        if (CalcEllipseLength(list, &perimeter) != 0)
            return false;
        *length = TruncToUInt(perimeter);
        return true;
    }
    case PP_CIRCLE_3POINT: {
        if (W.size() < 3)
            return false;
        CPoint centre;
        UINT radius = 0;
        if (CalcCircleFrom3Points(W[0], W[1], W[2], &centre, &radius) == kCircleCollinear)
            *length = TruncToUInt(CalcDistance(W[0].x, W[0].y, W[2].x, W[2].y));
        else
            *length = TruncToUInt(kTwoPi * radius);
        return true;
    }
    case PP_CIRCLE_CENTRE:
        *length = TruncToUInt(kTwoPi * CalcDistance(W[0].x, W[0].y, W[1].x, W[1].y));
        return true;
    default:
        break;
    }
    double sum = 0.0;
    CPunchPointArray E;
    int index = 0;
    for (;;) {
        const int next = GetNextElement(W, index, kPi, E);
        if (E.size() >= 2)
            sum += ElementLength(E);
        if (next < 0 || next <= index)
            break;
        index = next;
    }
    *length = TruncToUInt(sum);
    return true;
}
