// Deleting points: punch records with the rewrites their neighbours need (by the
// deleted record's code and the code of the vertex after it) and the start and
// end punch indices moved with them, and needle points with their neighbour rule.
// The list entry points work on a copy and commit it only when the path stays
// well formed and in the model range; a punch deletion that cannot be committed
// says so with a result of its own and leaves the outline as it was.

#include "model/CheckedIndex.h"
#include "model/Outline.h"
#include "stitch/OutlinePathEdit.h"

#include <algorithm>

using namespace outlineedit;

namespace {

// The arc that a middle point at m starts becomes a straight segment: its middle
// and its end turn into line vertices (a closing arc into the closing line).
void StraightenArcAt(CPathRecords& path, int m)
{
    path.SetCode(m, PP_LINE);
    path.SetCode(m + 1, path.Code(m + 1) == PP_CLOSING_ARC ? PP_CLOSING_LINE : PP_LINE);
}

// The rewrites of deleting record i, without the start and end indices: 0 done or
// nothing to do, 10 a line vertex was rewritten in place, 11 a corner went.
int ApplyDeleteRule(COutline& outline, int i)
{
    CPathRecords path(outline);
    const int code = path.Code(i);
    const bool isLast = i == path.LastPositional();
    const int next = isLast ? -1 : path.PositionalAfter(i);
    int nextCode = isLast ? -1 : path.Code(next);

    switch (code) {
    case PP_START:
        switch (nextCode) {
        case PP_LINE:
            path.SetCode(next, PP_START);
            path.Remove(i, 1);
            return COutline::kDeleteDone;
        case PP_ARC_MIDDLE:
            path.SetCode(next, PP_START);
            path.SetCode(next + 1, path.Code(next + 1) == PP_CLOSING_ARC ? PP_CLOSING_LINE : PP_LINE);
            path.Remove(i, 1);
            return COutline::kDeleteDone;
        case PP_CURVE:
            path.SetCode(next, PP_START);
            path.Remove(0, 2);
            // The new start keeps its tangent only while a curve leaves it.
            if (path.Count() > 2 && IsCurveCode(path.Code(2)))
                return COutline::kDeleteDone;
            path.Remove(1, 1);
            return COutline::kDeleteDone;
        case PP_CURVE_CORNER:
            path.Remove(0, 4);
            path.SetCode(0, PP_START);
            return COutline::kDeleteDone;
        default:
            return COutline::kDeleteDone;
        }
    case PP_LINE:
        if (isLast || nextCode == PP_LINE || nextCode == PP_CLOSING_LINE) {
            path.Remove(i, 1);
        } else if (nextCode == PP_ARC_MIDDLE) {
            StraightenArcAt(path, next);
            path.Remove(i, 1);
        } else if (IsCurveCode(nextCode)) {
            if (!path.IsTangent(i - 1)) {
                path.Remove(i, 1);
                return COutline::kDeleteDone;
            }
            // A curve point before and a curve after: the curve point becomes a
            // corner, and the deleted vertex its repeat, whose tangent starts the
            // next curve run.
            path.SetCode(i - 2, PP_CURVE_CORNER);
            const CPoint corner = path.At(i - 2);
            path.At(i).Set(corner.x, corner.y, PP_CURVE);
            return COutline::kDeleteRewritten;
        }
        return COutline::kDeleteDone;
    case PP_ARC_END:
        if (isLast || nextCode == PP_LINE || nextCode == PP_CLOSING_LINE || IsCurveCode(nextCode)) {
            path.SetCode(i - 1, PP_LINE);
            path.Remove(i, 1);
        } else if (nextCode == PP_ARC_MIDDLE) {
            path.SetCode(i - 1, PP_LINE);
            StraightenArcAt(path, next);
            path.Remove(i, 1);
        }
        return COutline::kDeleteDone;
    case PP_ARC_MIDDLE:
        if (nextCode == PP_ARC_END)
            path.SetCode(next, PP_LINE);
        else if (nextCode == PP_CLOSING_ARC)
            path.SetCode(next, PP_CLOSING_LINE);
        else
            return COutline::kDeleteDone;
        path.Remove(i, 1);
        return COutline::kDeleteDone;
    case PP_CURVE: {
        if (nextCode == PP_ARC_MIDDLE) {
            StraightenArcAt(path, next);
            nextCode = PP_LINE;
        }
        const int before = i >= 2 ? path.Code(i - 2) : -1;
        if (before == PP_CURVE_CORNER) {
            // The corner, its tangent, its repeat and the repeat's tangent.
            path.Remove(i - 2, 4);
            return COutline::kDeleteDone;
        }
        if (IsCurveCode(nextCode)) {
            path.Remove(i, 2);
            return COutline::kDeleteDone;
        }
        if (before == PP_CURVE) {
            if (i >= 4 && path.Code(i - 4) == PP_CURVE_CORNER) {
                path.SetCode(i - 4, PP_CURVE);
                path.Remove(i - 2, 4);
                return COutline::kDeleteCornerRemoved;
            }
            path.Remove(i, 2);
            return COutline::kDeleteDone;
        }
        path.Remove(i - 1, 3);
        return COutline::kDeleteDone;
    }
    default:
        return COutline::kDeleteDone;
    }
}

// What deleting record i would do, tried on a copy of the punch records alone:
// the rule's result and how many records it takes out (0 when it rewrites in place).
struct DeleteOutcome
{
    int result;
    int removed;
};

DeleteOutcome TryDeleteRule(const COutline& outline, int i)
{
    COutline scratch;
    scratch.m_PunchPoints = outline.m_PunchPoints;
    const int result = ApplyDeleteRule(scratch, i);
    return {result, static_cast<int>(outline.m_PunchPoints.size() - scratch.m_PunchPoints.size())};
}

int RemovedCount(const COutline& outline, int i)
{
    return TryDeleteRule(outline, i).removed;
}

bool SamePlace(const CNeedlePoint& a, const CNeedlePoint& b)
{
    return static_cast<const CPoint&>(a) == static_cast<const CPoint&>(b);
}

// How many needle points deleting one of `count` takes, its neighbours meeting or not:
// none with fewer than three, or three whose first and last meet; where the neighbours
// would meet, the second of them too, its codes kept on the first (2); else itself.
int NeedlePointsDeletedAt(std::size_t count, bool neighboursMeet)
{
    if (count < 3 || (count == 3 && neighboursMeet))
        return 0;
    return neighboursMeet ? 2 : 1;
}

} // namespace

int COutline::GetDeleteShiftOfFirst() const
{
    return RemovedCount(*this, 0);
}

int COutline::GetDeleteShiftAt(int i) const
{
    return RemovedCount(*this, i);
}

int COutline::GetDeleteShiftOfLast() const
{
    COutline scratch = *this;
    CPathRecords path(scratch);
    const int i = path.LastPositional();
    switch (path.Code(i)) {
    case PP_LINE:
    case PP_ARC_END:
        return path.IsTangent(i - 1) && path.Code(i - 2) == PP_CURVE ? 2 : 1;
    case PP_CURVE:
        return i >= 4 && path.Code(i - 2) == PP_CURVE && path.Code(i - 4) == PP_CURVE_CORNER ? 4 : 2;
    default:
        return 0;
    }
}

void COutline::ShiftIndicesForDelete(int i)
{
    CPathRecords path(*this);
    const int last = path.LastPositional();
    const int shift = i == 0      ? GetDeleteShiftOfFirst()
                      : i == last ? GetDeleteShiftOfLast()
                                  : GetDeleteShiftAt(i);
    for (short* index : {&m_StartIndex, &m_EndIndex}) {
        // An index on a record that goes never drops below the new start.
        if (*index != 0 && *index >= i)
            *index = static_cast<short>(std::max(0, *index - shift));
    }
}

int COutline::DeletePunchPointAt(int i)
{
    const int code = CheckedAt(m_PunchPoints, i).attribute;
    if (code == PP_CLOSING_LINE || code == PP_CLOSING_ARC || code == PP_CURVE_CORNER ||
        code == PP_CLOSING_CURVE || code == PP_TANGENT)
        return kDeleteDone;
    if (!CanDeletePunchPoint(i) || !IsPathOutline(*this))
        return kDeleteWholeOutline;
    CPathRecords path(*this);
    // An index at a corner is on its repeat before records go, so it follows the
    // point.
    path.KeepIndicesOnPoints();
    // A corner loses its repeat two records back (kDeleteCornerRemoved): an index on
    // the repeat stays on the corner, the same point. The shift below moves only
    // indices from the deleted record on.
    if (TryDeleteRule(*this, i).result == kDeleteCornerRemoved)
        path.MoveIndices(i - 2, i - 4);
    ShiftIndicesForDelete(i);
    const int result = ApplyDeleteRule(*this, i);
    // An index left on a tangent record goes to the vertex the tangent belongs to.
    for (short* index : {&m_StartIndex, &m_EndIndex}) {
        if (*index >= path.Count())
            *index = static_cast<short>(std::max(0, path.LastPositional()));
        if (path.IsTangent(*index))
            *index = static_cast<short>(*index - 1);
    }
    // A curve point that became a corner (kDeleteRewritten) hands its index to its
    // repeat.
    path.KeepIndicesOnPoints();
    return result;
}

COutline::DeletePointsResult COutline::DeletePunchPoints(std::vector<UINT>& indices)
{
    COutline copy = *this;
    std::vector<UINT> list = indices;
    bool wholeOutline = false;
    for (std::size_t k = list.size(); k-- > 0;) {
        const int deleted = static_cast<int>(list[k]);
        switch (copy.DeletePunchPointAt(deleted)) {
        case kDeleteWholeOutline:
            wholeOutline = true;
            break;
        case kDeleteRewritten:
            // The curve point before the rewritten vertex is now a corner; its
            // repeat, where the vertex was, is what deletes both.
            if (k > 0 && static_cast<int>(list[k - 1]) == deleted - 2)
                list[k - 1] += 2;
            break;
        case kDeleteCornerRemoved: {
            const auto it = std::find(list.begin(), list.end(), static_cast<UINT>(deleted - 2));
            if (it != list.end())
                *it -= 2;
            break;
        }
        default:
            break;
        }
    }
    copy.m_PunchPoints.shrink_to_fit();
    const bool committed = CommitEdited(copy, true);
    if (committed)
        indices = list;
    if (wholeOutline)
        return DeletePointsResult::WholeOutline;
    return committed ? DeletePointsResult::Done : DeletePointsResult::Refused;
}

bool COutline::DeleteNeedlePointAt(int i)
{
    CheckedAt(m_NeedlePoints, i);
    CNeedlePointArray& needles = m_NeedlePoints;
    const auto at = static_cast<std::size_t>(i);
    const bool meet = at > 0 && at + 1 < needles.size() && SamePlace(needles[at - 1], needles[at + 1]);
    switch (NeedlePointsDeletedAt(needles.size(), meet)) {
    case 0:
        return false;
    case 2:
        MergeFunctionCodes(needles[at + 1], &needles[at - 1]);
        needles.erase(needles.begin() + i, needles.begin() + i + 2);
        return true;
    default:
        needles.erase(needles.begin() + i);
        return true;
    }
}

bool COutline::DeleteNeedlePoints(std::vector<UINT>& indices)
{
    for (std::size_t k = 1; k < indices.size(); ++k)
        if (indices[k] <= indices[k - 1])
            ThrowInvalidArgument("needle points to delete not listed ascending, each once");
    COutline copy = *this;
    CNeedlePointArray& needles = copy.m_NeedlePoints;
    // DeleteNeedlePointAt from the last index down, without moving every point after a
    // deleted one each time: the points from `end` on have gone or moved to the back,
    // from `back` on in order, so each point moves once; those before an index are
    // where they were.
    if (!indices.empty())
        CheckedAt(needles, static_cast<std::ptrdiff_t>(indices.back()));
    std::size_t end = needles.size();
    std::size_t back = needles.size();
    bool lastRefused = false;
    for (std::size_t k = indices.size(); k-- > 0;) {
        const std::size_t i = indices[k];
        while (end > i + 1)
            needles[--back] = needles[--end];
        // The points as DeleteNeedlePointAt would find them: i and those before it, then
        // those from `back` on.
        const std::size_t n = i + 1 + (needles.size() - back);
        const bool meet = i > 0 && i + 1 < n && SamePlace(needles[i - 1], needles[back]);
        copy.m_StitchesEdited = true;
        const int deleted = NeedlePointsDeletedAt(n, meet);
        lastRefused = deleted == 0;
        if (deleted == 2) {
            MergeFunctionCodes(needles[back], &needles[i - 1]);
            ++back;
        }
        end = deleted == 0 ? i + 1 : i;
    }
    needles.erase(needles.begin() + static_cast<std::ptrdiff_t>(end),
                  needles.begin() + static_cast<std::ptrdiff_t>(back));
    if (lastRefused) {
        // Too few needle points are left for a stitch: none stay.
        copy.m_NeedlePoints.clear();
        copy.m_NeedlePoints.shrink_to_fit();
        copy.m_StitchesEdited = false;
        if (copy.m_DataType == kDataStitchOnly) {
            CommitEdited(copy, false);
            return true;
        }
    }
    copy.m_NeedlePoints.shrink_to_fit();
    CommitEdited(copy, false);
    return false;
}
