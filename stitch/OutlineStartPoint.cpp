// Where an outline's sewing starts and which way it runs: regenerating the
// stitches from a clicked point, reversing the outline with its start and end
// punch points swapped, and the point where the sewing ends.

#include "model/CheckedIndex.h"
#include "model/NeedlePointList.h"
#include "model/PlaneGeometry.h"
#include "model/PunchPointTransforms.h"
#include "stitch/GenerateNeedlePoints.h"
#include "stitch/OutlinePathEdit.h"
#include "stitch/TackStitches.h"

using namespace outlineedit;

short COutline::RegenerateFromPoint(int x, int y, double maxStitch, double minStitch, double scale,
                                    std::size_t budget)
{
    CNeedlePointArray generated;
    double usedPitch = 0.0;
    const short status = GenerateNeedlePoints(
        m_PunchPoints, m_Reverse, static_cast<WORD>(m_StartIndex), static_cast<WORD>(m_EndIndex), m_Color,
        m_Property, false, 0, maxStitch, minStitch, scale * 0.5, generated, &usedPitch, budget);
    if (status < 0)
        return status;
    // Too little to sew: the old stitches stay, as plain generation keeps them.
    if (generated.size() < 2)
        return status;
    CPoint click(x, y);
    ViewToModel(&click);
    ChangeNeedleStartPoint(FindNearestNeedlePoint(generated, click.x, click.y), generated);
    AddTackStitches(m_PunchPoints, m_Property, generated);
    // The stitches as they end, the moved start and the tacks with them, are what the
    // budget holds.
    if (generated.size() > budget)
        return kGenerateTooMany;
    ApplyConnectionToFirstNeedlePoint(m_Connection, generated);

    COutline copy = *this;
    copy.m_NeedlePoints = std::move(generated);
    copy.m_StitchesEdited = true;
    if (!CommitEdited(copy, false))
        return kGenerateNothingLeft;
    return status;
}

bool COutline::ReverseDirection()
{
    COutline copy = *this;
    if (m_DataType == kDataOutline) {
        if (m_Kind == kKindOpen || m_Kind == kKindClosed) {
            // The start and end records carry marks of their own through the reversal,
            // so each is found again even when both are one record, or when record 0
            // is marked and the closing record takes its flags along.
            constexpr int kStartMark = 1;
            constexpr int kEndMark = 2;
            CPunchPointArray& pp = copy.m_PunchPoints;
            for (CPunchPoint& p : pp)
                p.selected = 0;
            CheckedAt(pp, m_StartIndex).selected |= kStartMark;
            CheckedAt(pp, m_EndIndex).selected |= kEndMark;
            if (!ReverseOutlinePoints(pp))
                return false;
            const auto firstMarked = [&pp](int mark) {
                for (std::size_t k = 0; k < pp.size(); ++k)
                    if ((pp[k].selected & mark) != 0)
                        return static_cast<short>(k);
                return short{-1};
            };
            // The old end point is now the start point and the old start point the end.
            copy.m_StartIndex = firstMarked(kEndMark);
            copy.m_EndIndex = firstMarked(kStartMark);
            for (CPunchPoint& p : pp)
                p.selected = 0;
        } else {
            copy.m_Reverse = copy.m_Reverse == 0 ? 1 : 0;
        }
        if (copy.m_NeedlePoints.size() >= 2)
            ReverseNeedlePoints(copy.m_NeedlePoints);
    } else if (m_DataType == kDataStitchOnly) {
        ReverseNeedlePoints(copy.m_NeedlePoints);
    }
    return CommitEdited(copy, true);
}

void COutline::GetEndPoint(CPoint& point) const
{
    point = CPoint(0, 0);
    if (m_DataType == kDataOutline) {
        const CPunchPoint& end = CheckedAt(m_PunchPoints, m_EndIndex);
        // A closing record stands for record 0.
        point = IsClosingCode(end.attribute) ? CPoint(m_PunchPoints.front()) : CPoint(end);
        ModelToView(&point);
    } else if (m_DataType == kDataStitchOnly) {
        point = GetLastNeedlePoint();
    }
}
