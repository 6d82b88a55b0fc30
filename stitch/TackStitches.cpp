#include "stitch/TackStitches.h"

#include "stitch/RunningStitch.h"

#include <cstdint>

namespace {

// The tack's count clamped to the body: at most all but one needle point; negative
// (an empty body, or a negative field) adds nothing.
int ClampTackCount(WORD count, const CNeedlePointArray& body)
{
    const int n = static_cast<int>(body.size());
    int c = static_cast<std::int16_t>(count);
    if (c >= n)
        c = n - 1;
    return c;
}

void AppendRange(const CNeedlePointArray& body, int from, int to, CNeedlePointArray& out)
{
    if (from <= to) {
        for (int i = from; i <= to; ++i)
            out.push_back(body[static_cast<std::size_t>(i)]);
    } else {
        for (int i = from; i >= to; --i)
            out.push_back(body[static_cast<std::size_t>(i)]);
    }
}

} // namespace

void AddTackStitches(const CPunchPointArray& punches, CSewingProperty property, CNeedlePointArray& needles)
{
    const auto startMethod = static_cast<WORD>(property.m_StartTackMethod);
    const auto endMethod = static_cast<WORD>(property.m_EndTackMethod);
    // Without tacks the body stays where it is: an outline of a million points is not
    // copied to add nothing.
    if (startMethod == kTackNone && endMethod == kTackNone) {
        DropRepeatedNeedlePoints(needles);
        return;
    }
    // The tacks are read from the body as it stands, so the result is made beside it (one
    // array, the body copied once) and takes its place only when whole: a failed
    // allocation leaves the body as it was.
    CNeedlePointArray tacked;
    tacked.reserve(needles.size() + 40);
    AddStartTack(startMethod, static_cast<WORD>(property.m_StartTackStitches), punches, needles, tacked);
    tacked.insert(tacked.end(), needles.begin(), needles.end());
    AddEndTack(endMethod, static_cast<WORD>(property.m_EndTackStitches), punches, needles, tacked);
    DropRepeatedNeedlePoints(tacked);
    needles = std::move(tacked);
}

void AddStartTack(WORD method, WORD count, const CPunchPointArray& punches, const CNeedlePointArray& body,
                  CNeedlePointArray& out)
{
    if (method == kTackNone)
        return;
    const int c = ClampTackCount(count, body);
    if (c < 0)
        return;
    switch (method) {
    case kTackVBack:
        AppendRange(body, c, 0, out);
        break;
    case kTackNBack:
        if (c > 0)
            AppendRange(body, 0, c - 1, out);
        AppendRange(body, c, 0, out);
        break;
    default:
        if (IsClosedOutline(punches))
            PrependStartOverlap(body, static_cast<short>(c), true, out);
        break;
    }
}

void AddEndTack(WORD method, WORD count, const CPunchPointArray& punches, const CNeedlePointArray& body,
                CNeedlePointArray& out)
{
    if (method == kTackNone)
        return;
    const int c = ClampTackCount(count, body);
    if (c < 0)
        return;
    const int n = static_cast<int>(body.size());
    switch (method) {
    case kTackVBack:
        if (c > 0)
            AppendRange(body, n - 2, n - 1 - c, out);
        break;
    case kTackNBack:
        if (c > 0) {
            AppendRange(body, n - 2, n - 1 - c, out);
            AppendRange(body, n - c, n - 1, out);
        }
        break;
    default:
        if (IsClosedOutline(punches))
            AppendEndOverlap(body, static_cast<short>(c), true, out);
        break;
    }
}

void PrependStartOverlap(const CNeedlePointArray& body, short count, bool closed, CNeedlePointArray& out)
{
    const int n = static_cast<int>(body.size());
    if (!closed || count <= 0 || count >= n)
        return;
    AppendRange(body, n - 1 - count, n - 2, out);
}

void AppendEndOverlap(const CNeedlePointArray& body, short count, bool closed, CNeedlePointArray& out)
{
    const int n = static_cast<int>(body.size());
    if (!closed || count <= 0 || count >= n)
        return;
    AppendRange(body, 1, count, out);
}

bool IsClosedOutline(const CPunchPointArray& punches)
{
    const std::size_t n = punches.size();
    if (n < 2)
        return false;
    const int second = punches[1].attribute;
    if (second == PP_ELLIPSE || second == PP_CIRCLE_CENTRE || second == PP_CIRCLE_3POINT)
        return true;
    const CPunchPoint& last = punches[n - 1];
    if (last.attribute == PP_TANGENT) {
        const CPunchPoint& before = punches[n - 2];
        return before.attribute == PP_CLOSING_CURVE || before.attribute == 9 ||
               (before.x == punches[0].x && before.y == punches[0].y);
    }
    return last.attribute == PP_CLOSING_LINE || last.attribute == PP_CLOSING_ARC;
}
