// Smooth and cusp: straight segments meeting at a punch point become curves with
// tangents from a three-point spline, and curve segments meeting at a point become
// straight. Neither moves a position. Both work on a copy and commit it like every
// point edit (COutline::CommitEdited): only a well-formed path in the model range,
// with the start and end indices on their points.

#include "model/CheckedIndex.h"
#include "model/Curves.h"
#include "model/Outline.h"
#include "stitch/OutlinePathEdit.h"

#include <new>
#include <vector>

using namespace outlineedit;

namespace {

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

// A tangent record holds a direction, and a corner record (7) ends a curve run at
// the position its repeat holds: the repeat is the corner's point. Neither is a
// point to smooth or straighten at.
bool IsNoPointOfItsOwn(int code)
{
    return code == PP_TANGENT || code == PP_CURVE_CORNER;
}

// The cusp's steps, in place on the outline; false when refused (the outline may
// then be half edited: the caller works on a copy).
bool StraightenAt(COutline& outline, int p)
{
    if (!IsPathOutline(outline))
        return false;
    CPathRecords path(outline);
    const int n = path.Count();
    if (IsNoPointOfItsOwn(path.Code(p)))
        return false;
    if (p == n - 1)
        return false;
    const bool closedStart = p == 0 && outline.m_Kind == COutline::kKindClosed;
    if (!closedStart && !path.IsTangent(p + 1))
        return false;
    if (closedStart && !path.IsTangent(1) && !path.IsTangent(n - 1))
        return false;

    // Outlines that straightening would flatten to nothing.
    if (n == 5) {
        for (const CPunchPoint& r : outline.m_PunchPoints)
            if (r.attribute == PP_CURVE || r.attribute == PP_CLOSING_CURVE)
                return false;
    }
    if (n == 6 && path.IsTangent(1) && path.Code(2) == PP_CURVE && path.Code(4) == PP_CLOSING_CURVE)
        return false;
    if (n == 8 && path.IsTangent(1) && path.Code(2) == PP_CURVE_CORNER && path.Code(6) == PP_CLOSING_CURVE)
        return false;

    // Indices at a corner are on its repeat before records go.
    path.KeepIndicesOnPoints();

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
            if (!lastPositional)
                nextIsCurve = IsCurveCode(path.Code(q + 2));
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
        const auto isCode = [&](int i, int code) { return i >= 0 && path.Code(i) == code; };
        if (beforeCode == PP_CURVE_CORNER) {
            if (isCode(p - 4, PP_CURVE) && isCode(p - 6, PP_CURVE_CORNER)) {
                // The run into the corner started at another corner's repeat: with the
                // run straight, that corner ends its incoming run as a plain curve
                // point, and its repeat goes with the corner record at p - 2.
                path.SetCode(p - 6, PP_CURVE);
                path.MoveIndices(p - 4, p - 6);
                path.DropIndicesAbove(p - 1, 4);
                path.Remove(p - 4, 4);
            } else if (isCode(p - 4, PP_CURVE)) {
                path.DropIndicesAbove(p - 2, 2);
                path.Remove(p - 2, 2);
            } else {
                path.DropIndicesAbove(p - 3, 3);
                path.Remove(p - 3, 3);
            }
        } else if (beforeCode == PP_CURVE) {
            if (isCode(p - 4, PP_CURVE_CORNER)) {
                // The corner's repeat goes: an index on it stays on the corner.
                path.SetCode(p - 4, PP_CURVE);
                path.MoveIndices(p - 2, p - 4);
                path.DropIndicesAbove(p - 2, 2);
                path.Remove(p - 2, 2);
            }
        } else if (before >= 0 && path.IsTangent(p - 1)) {
            path.DropIndicesAbove(p - 1, 1);
            path.Remove(p - 1, 1);
        }
    }

    if (closedStart && path.IsTangent(path.Count() - 1))
        StraightenAt(outline, path.Count() - 2);
    return true;
}

} // namespace

bool COutline::Smooth(int* index)
{
    COutline copy = *this;
    int at = *index;
    if (!copy.SmoothAt(&at) || !CommitEdited(copy, true))
        return false;
    *index = at;
    return true;
}

bool COutline::CanSmooth(int index) const
{
    // A probe of whether the command can be chosen: without memory for the trial it says
    // no, and the next update of the commands asks again.
    try {
        COutline copy = *this;
        return copy.Smooth(&index);
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool COutline::SmoothAt(int* index)
{
    if (!IsPathOutline(*this))
        return false;
    CPathRecords path(*this);
    const int n = path.Count();
    const int p = *index;
    const int code = path.Code(p);
    if ((n == 2 && path.Code(1) == PP_LINE) || (n == 3 && path.Code(1) == PP_ARC_MIDDLE) ||
        code == PP_ARC_MIDDLE || IsNoPointOfItsOwn(code))
        return false;
    // Indices at a corner are on its repeat before a corner merges.
    path.KeepIndicesOnPoints();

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
    CPathRecords path(*this);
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
    CPathRecords path(*this);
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
    CPathRecords path(*this);
    const int n = path.Count();
    if (p <= 0 || p >= n - 1)
        return false;
    const int code = path.Code(p);
    if (p == n - 2 && (code == PP_CURVE || code == PP_CLOSING_CURVE))
        return false;
    const bool repeatsCorner = p >= 2 && path.Code(p - 2) == PP_CURVE_CORNER;
    if (code == PP_CURVE && path.IsTangent(p - 1) && !repeatsCorner) {
        const int next = path.PositionalAfter(p);
        if (next < n && IsCurveCode(path.Code(next)))
            return false;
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
        path.At(p + 1).Set(tb.x, tb.y, PP_TANGENT);
        path.MoveIndices(p - 2, p);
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
    if (!IsPathOutline(*this))
        return false;
    CheckedAt(m_PunchPoints, *index);
    COutline copy = *this;
    if (!StraightenAt(copy, *index))
        return false;
    copy.m_PunchPoints.shrink_to_fit();
    if (!CommitEdited(copy, true))
        return false;
    SetFirstSelectedIndex(m_PunchPoints, index);
    return true;
}
