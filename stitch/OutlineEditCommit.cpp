// The commit step of the point edits: an edited copy replaces the outline only
// when its path is well formed for its kind, its start and end indices lie on
// vertices, and every stored value and the bounds stay in the model range. The
// indices are put on the records of their points first, so every edit leaves them
// by the one rule of COutline::m_StartIndex.

#include "model/Outline.h"
#include "model/OutlineElements.h"
#include "model/PunchPathRecords.h"
#include "stitch/OutlinePathEdit.h"

namespace {

bool FitsKind(const COutline& outline)
{
    const CPunchPointArray& points = outline.m_PunchPoints;
    if (!IsValidPunchPointPath(points))
        return false;
    const int first = points.front().attribute;
    const int lastVertex = points[static_cast<std::size_t>(punchpath::LastVertexIndex(points))].attribute;
    switch (outline.m_Kind) {
    case COutline::kKindClosed:
        return first == PP_START && punchpath::IsClosingType(lastVertex);
    case COutline::kKindOpen:
        return first == PP_START && !punchpath::IsClosingType(lastVertex);
    case COutline::kKindCircle:
        return first == PP_CIRCLE_CENTRE;
    case COutline::kKindCircle3Points:
        return first == PP_CIRCLE_3POINT;
    case COutline::kKindEllipse:
        return first == PP_ELLIPSE;
    default:
        return false;
    }
}

bool IsVertexIndex(const CPunchPointArray& points, int index)
{
    return index >= 0 && index < static_cast<int>(points.size()) &&
           points[static_cast<std::size_t>(index)].attribute != PP_TANGENT;
}

} // namespace

bool COutline::CommitEdited(COutline& copy, bool checkPath)
{
    copy.UpdateGeometry();
    if (checkPath && copy.m_DataType == kDataOutline) {
        if (outlineedit::IsPathOutline(copy))
            outlineedit::CPathRecords(copy).KeepIndicesOnPoints();
        if (!FitsKind(copy) || !IsVertexIndex(copy.m_PunchPoints, copy.m_StartIndex) ||
            !IsVertexIndex(copy.m_PunchPoints, copy.m_EndIndex))
            return false;
    }
    if (!copy.IsInModelRange())
        return false;
    *this = copy;
    return true;
}
