/*
 * Splits an outline into a record whose needle-point array stays empty and a packed form of those
 * points, and counts the moved stitches and feeds once, at construction. AssignTo and Make join
 * the two halves again, the first in an outline the caller has, the second in a new one. FitsIn
 * compares the room of a target with the sizes AssignTo would write.
 */
#include "model/StoredOutline.h"

COutline CopyWithoutNeedlePoints(const COutline& outline)
{
    COutline copy;
    copy.m_DataType = outline.m_DataType;
    copy.m_Kind = outline.m_Kind;
    copy.m_Color = outline.m_Color;
    copy.m_Connection = outline.m_Connection;
    copy.m_StartIndex = outline.m_StartIndex;
    copy.m_EndIndex = outline.m_EndIndex;
    copy.m_Property = outline.m_Property;
    copy.m_Reverse = outline.m_Reverse;
    copy.m_PunchPoints = outline.m_PunchPoints;
    copy.m_PunchRectPrecise = outline.m_PunchRectPrecise;
    copy.m_PunchRectControl = outline.m_PunchRectControl;
    copy.m_NeedleRect = outline.m_NeedleRect;
    copy.m_StitchesEdited = outline.m_StitchesEdited;
    copy.m_Hitlines = outline.m_Hitlines;
    return copy;
}

COutline UnselectedRecordOf(const COutline& outline)
{
    COutline copy = CopyWithoutNeedlePoints(outline);
    // Clears the flags in the copy, so the caller's outline keeps its selection.
    for (CPunchPoint& point : copy.m_PunchPoints)
        point.selected = 0;
    return copy;
}
// The copy above names every member but the needle points; a member added to COutline
// changes its size and must be copied there.
static_assert(sizeof(COutline) == 184, "a member was added to COutline: copy it in CopyWithoutNeedlePoints");

void CountMovedStitchesAndFeeds(std::span<const CNeedlePoint> points, std::size_t* stitches,
                                std::size_t* feeds)
{
    std::size_t s = 0;
    std::size_t f = 0;
    // Starts at the second point because the first has no move before it; an empty run gives 0 and
    // 0. Stitches at (0,0), (0,0) and (5,0) followed by a feed to (9,0) count as one stitch and
    // one feed, the repeated point as neither.
    for (std::size_t i = 1; i < points.size(); ++i) {
        if (points[i].x == points[i - 1].x && points[i].y == points[i - 1].y)
            continue;
        s += points[i].m_StitchOrFeed == kNeedleStitch ? 1 : 0;
        f += points[i].m_StitchOrFeed == kNeedleFeed ? 1 : 0;
    }
    *stitches = s;
    *feeds = f;
}

CStoredOutline::CStoredOutline(const COutline& outline)
    : m_Record(UnselectedRecordOf(outline)), m_Points(outline.m_NeedlePoints, true)
{
    std::size_t stitches = 0;
    std::size_t feeds = 0;
    CountMovedStitchesAndFeeds(outline.m_NeedlePoints, &stitches, &feeds);
    // A design holds at most 2,000,000 needle points.
    m_MovedStitches = static_cast<std::uint32_t>(stitches);
    m_MovedFeeds = static_cast<std::uint32_t>(feeds);
}

std::size_t CStoredOutline::Bytes() const
{
    // Capacities rather than sizes, since reserved room takes memory too.
    return sizeof(*this) + m_Record.m_PunchPoints.capacity() * sizeof(CPunchPoint) +
           m_Record.m_Hitlines.capacity() * sizeof(CHitline) + m_Points.Bytes();
}

void CStoredOutline::AssignTo(COutline& target) const
{
    // Copy assignment keeps each array's room when it holds the record's (the needle
    // points are emptied, their room kept, and filled again below).
    target = m_Record;
    m_Points.UnpackInto(target.m_NeedlePoints);
}

bool CStoredOutline::FitsIn(const COutline& target) const
{
    // A vector's copy assignment allocates only when the size exceeds the capacity. The needle
    // points are compared with the packed count, because the record's own array is empty.
    return target.m_PunchPoints.capacity() >= m_Record.m_PunchPoints.size() &&
           target.m_Hitlines.capacity() >= m_Record.m_Hitlines.size() &&
           target.m_NeedlePoints.capacity() >= m_Points.size();
}

COutline CStoredOutline::Make() const
{
    COutline outline = m_Record;
    outline.m_NeedlePoints = m_Points.Unpack();
    return outline;
}
