// Joining two outlines' punch records or needle points, closing an open outline,
// and switching one move of the stitches between a stitch and a feed. Each works
// on a copy and commits it only when the result is well formed and in range.

#include "model/CheckedIndex.h"
#include "model/NeedlePointList.h"
#include "model/OutlineElements.h"
#include "model/PunchPointTransforms.h"
#include "model/SafeConvert.h"
#include "stitch/GenerateNeedlePoints.h"
#include "stitch/OutlinePathEdit.h"

using namespace outlineedit;

bool COutline::JoinPunchPoints(CPunchPointArray& other, bool otherAfter, bool atOtherStart)
{
    if (m_DataType != kDataOutline || m_Kind != kKindOpen || other.size() < 2)
        return false;
    if (!IsValidPunchPointPath(other) || punchpath::IsCircleType(other[0].attribute) ||
        IsClosingCode(other[static_cast<std::size_t>(punchpath::LastVertexIndex(other))].attribute))
        return false;
    CPunchPointArray theirs = other;
    CPunchPointArray first, second;
    if (otherAfter) {
        if (!atOtherStart && !ReverseOutlinePoints(theirs))
            return false;
        first = m_PunchPoints;
        second = theirs;
    } else {
        if (atOtherStart && !ReverseOutlinePoints(theirs))
            return false;
        first = theirs;
        second = m_PunchPoints;
    }
    if (first.empty() || second.empty())
        return false;

    CPunchPoint& end = first[static_cast<std::size_t>(punchpath::LastVertexIndex(first))];
    CPunchPoint start = second[0];
    if (static_cast<const CPoint&>(end) == static_cast<const CPoint&>(start)) {
        // One point at the joint; a curve on both sides makes it a corner.
        if (first.back().attribute == PP_TANGENT && second.size() > 1 && second[1].attribute == PP_TANGENT) {
            end.attribute = PP_CURVE_CORNER;
            start.attribute = PP_CURVE;
            first.push_back(start);
        }
    } else {
        // A straight segment connects the two.
        start.attribute = PP_LINE;
        first.push_back(start);
    }
    first.insert(first.end(), second.begin() + 1, second.end());
    for (CPunchPoint& p : first)
        p.selected = 0;

    // Past the last record a 16-bit end index names, it would wrap onto another point.
    if (punchpath::LastVertexIndex(first) > kMaxPunchIndex)
        return false;
    COutline copy = *this;
    copy.m_PunchPoints = std::move(first);
    copy.m_StartIndex = 0;
    copy.m_EndIndex = static_cast<short>(punchpath::LastVertexIndex(copy.m_PunchPoints));
    if (!CommitEdited(copy, true))
        return false;
    other = std::move(theirs);
    return true;
}

bool COutline::JoinNeedlePoints(CNeedlePointArray& other, bool otherAfter, bool atOtherStart)
{
    CNeedlePointArray theirs = other;
    CNeedlePointArray first, second;
    if (otherAfter) {
        if (!atOtherStart)
            ReverseNeedlePoints(theirs);
        first = m_NeedlePoints;
        second = theirs;
    } else {
        if (atOtherStart)
            ReverseNeedlePoints(theirs);
        first = theirs;
        second = m_NeedlePoints;
    }

    if (first.empty()) {
        first = second;
    } else if (!second.empty()) {
        CNeedlePoint& end = first.back();
        CNeedlePoint start = second[0];
        if (static_cast<const CPoint&>(end) == static_cast<const CPoint&>(start)) {
            // One needle point at the joint carries both points' codes.
            MergeFunctionCodes(start, &end);
        } else {
            const bool secondIsFeed = second.size() > 1 && second[1].m_StitchOrFeed == kNeedleFeed;
            const bool endIsFeed = end.m_StitchOrFeed == kNeedleFeed;
            start.m_StitchOrFeed = endIsFeed || secondIsFeed ? kNeedleFeed : kNeedleStitch;
            if (start.m_StitchOrFeed == kNeedleFeed) {
                // A trim goes before the feed that now connects the two.
                if (secondIsFeed && (start.m_CodeFlags & kCodeTrim) != 0)
                    end.m_CodeFlags |= kCodeTrim;
                if (endIsFeed && first.size() > 1 && (first[first.size() - 2].m_CodeFlags & kCodeTrim) != 0)
                    end.m_CodeFlags |= kCodeTrim;
            }
            first.push_back(start);
        }
        first.insert(first.end(), second.begin() + 1, second.end());
    }
    for (CNeedlePoint& p : first) {
        p.m_Color = m_Color;
        p.m_Selected = 0;
    }
    COutline copy = *this;
    copy.m_NeedlePoints = std::move(first);
    if (!CommitEdited(copy, false))
        return false;
    other = std::move(theirs);
    return true;
}

bool COutline::CloseOutline()
{
    if (!IsPathOutline(*this) || m_Kind != kKindOpen || m_PunchPoints.size() < 2)
        return false;
    COutline copy = *this;
    CPathRecords path(copy);
    const int last = path.LastPositional();
    if (static_cast<const CPoint&>(path.At(0)) != static_cast<const CPoint&>(path.At(last))) {
        copy.m_PunchPoints.emplace_back(0, 0, PP_CLOSING_LINE);
    } else {
        // The last point lies on the first: it becomes the closing record.
        switch (path.Code(last)) {
        case PP_LINE:
            path.SetCode(last, PP_CLOSING_LINE);
            break;
        case PP_ARC_END:
            path.SetCode(last, PP_CLOSING_ARC);
            break;
        case PP_CURVE:
            path.SetCode(last, PP_CLOSING_CURVE);
            break;
        default:
            return false;
        }
        path.At(last).x = 0;
        path.At(last).y = 0;
    }
    copy.m_Kind = kKindClosed;
    copy.m_StartIndex = 0;
    copy.m_EndIndex = 0;
    return CommitEdited(copy, true);
}

bool COutline::ChangeDataType(int needleIndex, double pitch, double maxStitch, double minStitch, double scale)
{
    CheckedAt(m_NeedlePoints, needleIndex);
    if (needleIndex == static_cast<int>(m_NeedlePoints.size()) - 1)
        return false;
    COutline copy = *this;
    if (!copy.ToggleStitchFeedAt(needleIndex + 1, pitch, maxStitch, minStitch, scale))
        return false;
    return CommitEdited(copy, false);
}

bool COutline::ToggleStitchFeedAt(int j, double pitch, double maxStitch, double minStitch, double scale)
{
    CheckedAt(m_NeedlePoints, j);
    if (j == 0)
        return false;
    CNeedlePointArray& needles = m_NeedlePoints;
    CNeedlePoint& to = needles[static_cast<std::size_t>(j)];
    CNeedlePoint& from = needles[static_cast<std::size_t>(j) - 1];
    if (to.m_StitchOrFeed == kNeedleStitch) {
        // A trim before the feed.
        to.m_StitchOrFeed = kNeedleFeed;
        from.m_CodeFlags |= kCodeTrim;
        return true;
    }
    if (to.m_StitchOrFeed != kNeedleFeed)
        return true;

    const CPunchPointArray path{CPunchPoint(from.x, from.y, PP_START), CPunchPoint(to.x, to.y, PP_LINE)};
    CSewingProperty property;
    property.m_RunningPitch = TruncToShort(pitch * 10.0);
    CNeedlePointArray generated;
    double usedPitch = 0.0;
    const short status = GenerateNeedlePoints(path, 0, 0, 1, to.m_Color, property, false, 0, maxStitch,
                                              minStitch, scale * 0.5, generated, &usedPitch);
    if (status != kGenerateOk || generated.size() < 2) {
        // No run of stitches: one stitch stands in for the feed.
        to.m_StitchOrFeed = kNeedleStitch;
        if (from.m_StitchOrFeed == kNeedleFeed && (from.m_CodeFlags & kCodeTrim) != 0)
            from.m_CodeFlags &= ~kCodeTrim;
        return true;
    }
    // The move's two ends keep their own records and codes; the trim that went
    // before the feed goes with it, and the end becomes a stitch.
    CNeedlePoint start = from;
    start.m_CodeFlags &= ~kCodeTrim;
    CNeedlePoint end = to;
    end.m_StitchOrFeed = kNeedleStitch;
    generated.front() = start;
    generated.back() = end;
    needles.erase(needles.begin() + j - 1, needles.begin() + j + 1);
    needles.insert(needles.begin() + j - 1, generated.begin(), generated.end());
    return true;
}
