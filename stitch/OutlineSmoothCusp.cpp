// Smooth and cusp: straight segments meeting at a punch point become curves with
// tangents from a three-point spline, and curve segments meeting at a point become
// straight. Neither moves a position; smoothing commits only in range.

#include "model/CheckedIndex.h"
#include "model/Curves.h"
#include "model/Outline.h"

#include <vector>

namespace {

class CPathEditor
{
public:
    explicit CPathEditor(COutline& outline) : m_Outline(outline), m_Points(outline.m_PunchPoints) {}

    int Count() const { return static_cast<int>(m_Points.size()); }
    int Code(int i) const { return CheckedAt(m_Points, i).attribute; }
    bool IsTangent(int i) const
    {
        return i >= 0 && i < Count() && m_Points[Index(i)].attribute == PP_TANGENT;
    }
    void SetCode(int i, int code) { CheckedAt(m_Points, i).attribute = code; }
    // Position of record i; a closing record stands for record 0.
    CPoint Position(int i) const
    {
        const int code = Code(i);
        if (code == PP_CLOSING_LINE || code == PP_CLOSING_ARC || code == PP_CLOSING_CURVE)
            return m_Points.front();
        return m_Points[Index(i)];
    }
    // The positional record before record i, skipping one tangent record.
    int PositionalBefore(int i) const { return IsTangent(i - 1) ? i - 2 : i - 1; }
    // The positional record after record i, skipping one tangent record.
    int PositionalAfter(int i) const { return IsTangent(i + 1) ? i + 2 : i + 1; }

    void RaiseIndicesAbove(int threshold, int by)
    {
        for (short* index : {&m_Outline.m_StartIndex, &m_Outline.m_EndIndex})
            if (*index > threshold)
                *index = static_cast<short>(*index + by);
    }
    void DropIndicesAbove(int threshold, int by) { RaiseIndicesAbove(threshold, -by); }

    void InsertTangent(int at, CPoint tangent)
    {
        if (at < 0 || at > Count())
            ThrowInvalidArgument("tangent insertion outside the punch records");
        m_Points.insert(m_Points.begin() + at, CPunchPoint(tangent.x, tangent.y, PP_TANGENT));
    }
    void AppendTangent(CPoint tangent) { m_Points.emplace_back(tangent.x, tangent.y, PP_TANGENT); }
    void Remove(int first, int count)
    {
        CheckedAt(m_Points, first);
        CheckedAt(m_Points, first + count - 1);
        m_Points.erase(m_Points.begin() + first, m_Points.begin() + first + count);
    }

private:
    static std::size_t Index(int i) { return static_cast<std::size_t>(i); }

    COutline& m_Outline;
    CPunchPointArray& m_Points;
};

// The spline through a, b, c: the three tangents, false when it cannot be made.
bool SplineTangents(CPoint a, CPoint b, CPoint c, CPoint* ta, CPoint* tb, CPoint* tc)
{
    std::vector<CPoint> work{a, CPoint(0, 0), b, CPoint(0, 0), c, CPoint(0, 0)};
    if (CalcSplineTangents(work) < 0)
        return false;
    *ta = work[1];
    *tb = work[3];
    *tc = work[5];
    return true;
}

void SetFirstSelectedIndex(const CPunchPointArray& points, int* index)
{
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (points[i].selected) {
            *index = static_cast<int>(i);
            return;
        }
    }
}

bool IsOutlinePath(const COutline& outline)
{
    return outline.m_DataType == COutline::kDataOutline &&
           (outline.m_Kind == COutline::kKindOpen || outline.m_Kind == COutline::kKindClosed);
}

} // namespace

bool COutline::Smooth(int* index)
{
    COutline copy = *this;
    if (!copy.SmoothAt(index))
        return false;
    *this = copy;
    return true;
}

bool COutline::CanSmooth(int index) const
{
    COutline copy = *this;
    return copy.Smooth(&index);
}

bool COutline::SmoothAt(int* index)
{
    if (!IsOutlinePath(*this))
        return false;
    CPathEditor path(*this);
    const int n = path.Count();
    const int p = *index;
    CheckedAt(m_PunchPoints, p);
    if ((n == 2 && path.Code(1) == PP_LINE) || (n == 3 && path.Code(1) == PP_ARC_MIDDLE) ||
        path.Code(p) == PP_ARC_MIDDLE)
        return false;

    bool done = false;
    if (p == 0) {
        done = SmoothFirstPoint();
        if (m_Kind == kKindClosed && !path.IsTangent(path.Count() - 1)) {
            int closing = path.Count() - 1;
            done = Smooth(&closing) || done;
        }
    } else if (p == n - 1) {
        done = SmoothLastPoint();
    } else {
        done = SmoothInnerPoint(p);
    }
    if (!done)
        return false;
    UpdateGeometry();
    if (!IsInModelRange())
        return false;
    m_PunchPoints.shrink_to_fit();
    SetFirstSelectedIndex(m_PunchPoints, index);
    return true;
}

bool COutline::SmoothFirstPoint()
{
    CPathEditor path(*this);
    if (path.Count() < 3 || path.IsTangent(1) || path.Code(1) == PP_ARC_MIDDLE)
        return false;
    const bool bHasTangent = path.IsTangent(2);
    const int c = bHasTangent ? 3 : 2;
    if (c >= path.Count())
        return false;
    CPoint ta, tb, tc;
    if (!SplineTangents(path.Position(0), path.Position(1), path.Position(c), &ta, &tb, &tc))
        return false;
    if (bHasTangent) {
        path.RaiseIndicesAbove(0, 1);
        path.SetCode(1, PP_CURVE);
        path.InsertTangent(1, ta);
    } else {
        path.RaiseIndicesAbove(1, 1);
        path.SetCode(1, PP_CURVE);
        path.InsertTangent(2, tb);
        path.RaiseIndicesAbove(0, 1);
        path.InsertTangent(1, ta);
    }
    return true;
}

bool COutline::SmoothLastPoint()
{
    CPathEditor path(*this);
    const int last = path.Count() - 1;
    if (last < 2)
        return false;
    const int code = path.Code(last);
    // A tangent record is no point to smooth at.
    if (code == PP_ARC_END || code == PP_CLOSING_ARC || code == PP_TANGENT)
        return false;
    const int b = path.PositionalBefore(last);
    const int a = path.PositionalBefore(b);
    if (a < 0)
        return false;
    CPoint ta, tb, tc;
    if (!SplineTangents(path.Position(a), path.Position(b), path.Position(last), &ta, &tb, &tc))
        return false;
    path.SetCode(last, code == PP_CLOSING_LINE ? PP_CLOSING_CURVE : PP_CURVE);
    path.AppendTangent(tc);
    if (!path.IsTangent(last - 1)) {
        path.RaiseIndicesAbove(last - 1, 1);
        path.InsertTangent(last, tb);
    }
    return true;
}

bool COutline::SmoothInnerPoint(int p)
{
    CPathEditor path(*this);
    const int n = path.Count();
    if (p <= 0 || p >= n - 1)
        return false;
    const int code = path.Code(p);
    if (p == n - 2 && (code == PP_CURVE || code == PP_CLOSING_CURVE))
        return false;
    const bool repeatsCorner = p >= 2 && path.Code(p - 2) == PP_CURVE_CORNER;
    if (code == PP_CURVE && path.IsTangent(p - 1) && !repeatsCorner) {
        const int next = path.PositionalAfter(p);
        if (next < n) {
            const int nextCode = path.Code(next);
            if (nextCode == PP_CURVE || nextCode == PP_CURVE_CORNER || nextCode == PP_CLOSING_CURVE)
                return false;
        }
    }
    if (code == PP_ARC_END && (path.Code(p + 1) == PP_ARC_MIDDLE || path.Code(p + 1) == PP_TANGENT))
        return false;
    if (code == PP_CURVE && p + 2 < n && path.Code(p + 2) == PP_ARC_MIDDLE)
        return false;

    int a = path.PositionalBefore(p);
    if (a < 0)
        return false;
    if (path.Code(a) == PP_CURVE_CORNER)
        a = p - 4;
    const int c = path.PositionalAfter(p);
    if (a < 0 || c >= n)
        return false;
    CPoint ta, tb, tc;
    if (!SplineTangents(path.Position(a), path.Position(p), path.Position(c), &ta, &tb, &tc))
        return false;

    if (!path.IsTangent(p + 1)) {
        // The segment after p becomes a curve unless it is an arc.
        if (path.Code(p + 1) != PP_ARC_MIDDLE) {
            if (p + 1 == n - 1) {
                path.SetCode(p + 1, path.Code(p + 1) == PP_CLOSING_LINE ? PP_CLOSING_CURVE : PP_CURVE);
                path.AppendTangent(tc);
            } else {
                if (!path.IsTangent(p + 2)) {
                    path.RaiseIndicesAbove(p + 1, 1);
                    path.InsertTangent(p + 2, tc);
                }
                // A corner keeps its code: its incoming segment is a curve already.
                if (path.Code(p + 1) == PP_LINE)
                    path.SetCode(p + 1, PP_CURVE);
            }
        }
        path.RaiseIndicesAbove(p, 1);
        path.InsertTangent(p + 1, tb);
    } else if (p + 2 < path.Count()) {
        const int nextCode = path.Code(p + 2);
        if (nextCode == PP_LINE || nextCode == PP_CLOSING_LINE) {
            if (p + 2 == path.Count() - 1) {
                path.SetCode(p + 2, nextCode == PP_CLOSING_LINE ? PP_CLOSING_CURVE : PP_CURVE);
                path.AppendTangent(tc);
            } else {
                if (!path.IsTangent(p + 3)) {
                    path.RaiseIndicesAbove(p + 2, 1);
                    path.InsertTangent(p + 3, tc);
                }
                path.SetCode(p + 2, PP_CURVE);
            }
        }
    }

    // The segment before p.
    if (path.Code(p - 1) == PP_ARC_MIDDLE)
        return true;
    if (!path.IsTangent(p - 1)) {
        path.SetCode(p, PP_CURVE);
        path.RaiseIndicesAbove(p - 1, 1);
        path.InsertTangent(p, ta);
        return true;
    }
    path.SetCode(p, PP_CURVE);
    if (repeatsCorner) {
        // The corner and its repeat become one smooth curve point.
        CheckedAt(m_PunchPoints, p + 1).Set(tb.x, tb.y, PP_TANGENT);
        path.DropIndicesAbove(p - 3, 2);
        path.Remove(p - 2, 2);
    }
    return true;
}

bool COutline::CanMakeCusp(int index) const
{
    COutline copy = *this;
    return copy.MakeCusp(&index);
}

bool COutline::MakeCusp(int* index)
{
    if (!IsOutlinePath(*this))
        return false;
    CPathEditor path(*this);
    const int n = path.Count();
    const int p = *index;
    CheckedAt(m_PunchPoints, p);
    if (p == n - 1)
        return false;
    const bool closedStart = p == 0 && m_Kind == kKindClosed;
    if (!closedStart && !path.IsTangent(p + 1))
        return false;
    if (closedStart && !path.IsTangent(1) && !path.IsTangent(n - 1))
        return false;

    // Outlines that straightening would flatten to nothing.
    if (n == 5) {
        for (const CPunchPoint& r : m_PunchPoints)
            if (r.attribute == PP_CURVE || r.attribute == PP_CLOSING_CURVE)
                return false;
    }
    if (n == 6 && path.IsTangent(1) && path.Code(2) == PP_CURVE && path.Code(4) == PP_CLOSING_CURVE)
        return false;
    if (n == 8 && path.IsTangent(1) && path.Code(2) == PP_CURVE_CORNER && path.Code(6) == PP_CLOSING_CURVE)
        return false;

    // The segment after p.
    if (p != n - 2 && path.IsTangent(p + 1) && p + 2 < n) {
        const int q = p + 2;
        bool changed = true;
        switch (path.Code(q)) {
        case PP_CURVE:
            path.SetCode(q, PP_LINE);
            break;
        case PP_CLOSING_CURVE:
            path.SetCode(q, PP_CLOSING_LINE);
            break;
        case PP_CURVE_CORNER:
            // The corner goes; its repeat takes its place as a line end.
            path.SetCode(p + 4, PP_LINE);
            path.DropIndicesAbove(q, 2);
            path.Remove(q, 2);
            break;
        default:
            changed = false;
            break;
        }
        if (changed && path.IsTangent(q + 1)) {
            const bool lastPositional = q + 1 == path.Count() - 1;
            bool nextIsCurve = false;
            if (!lastPositional) {
                const int after = path.Code(q + 2);
                nextIsCurve = after == PP_CURVE || after == PP_CURVE_CORNER || after == PP_CLOSING_CURVE;
            }
            if (lastPositional || !nextIsCurve) {
                path.DropIndicesAbove(q, 1);
                path.Remove(q + 1, 1);
            }
        }
    }

    // p's own tangent.
    if (path.IsTangent(p + 1)) {
        path.DropIndicesAbove(p, 1);
        path.Remove(p + 1, 1);
    }

    // The segment before p.
    const int own = path.Code(p);
    if (own == PP_CURVE || own == PP_CLOSING_CURVE) {
        path.SetCode(p, own == PP_CURVE ? PP_LINE : PP_CLOSING_LINE);
        const int before = p - 2;
        const int beforeCode = before >= 0 ? path.Code(before) : -1;
        if (beforeCode == PP_CURVE_CORNER) {
            if (p - 4 >= 0 && path.Code(p - 4) == PP_CURVE) {
                path.DropIndicesAbove(p - 2, 2);
                path.Remove(p - 2, 2);
            } else {
                path.DropIndicesAbove(p - 3, 3);
                path.Remove(p - 3, 3);
            }
        } else if (beforeCode == PP_CURVE) {
            if (p - 4 >= 0 && path.Code(p - 4) == PP_CURVE_CORNER) {
                path.SetCode(p - 4, PP_CURVE);
                path.DropIndicesAbove(p - 2, 2);
                path.Remove(p - 2, 2);
            }
        } else if (before >= 0 && path.IsTangent(p - 1)) {
            path.DropIndicesAbove(p - 1, 1);
            path.Remove(p - 1, 1);
        }
    }

    m_PunchPoints.shrink_to_fit();
    if (closedStart && path.IsTangent(path.Count() - 1)) {
        int closing = path.Count() - 2;
        MakeCusp(&closing);
    }
    SetFirstSelectedIndex(m_PunchPoints, index);
    return true;
}
