/*
 * Draws a design's outlines on a device context: punch paths, stitches and feeds, code marks,
 * point icons, start and end marks, and tangent handles. The free functions work on plain arrays
 * of punch or needle points, and the COutline members at the end hand them the outline's own
 * fields without changing them. Positions are stored in model units and converted to view units,
 * which the context maps to the device. Tangent handles and single stitches go one step further,
 * to device pixels, and are drawn between SaveDC and RestoreDC so that the caller's mapping and
 * pen come back.
 */
#include "model/OutlineDrawing.h"

#include "model/CheckedIndex.h"
#include "model/Outline.h"
#include "model/OutlineShapes.h"
#include "model/PlaneGeometry.h"
#include "model/SafeConvert.h"
#include "model/ScaledPreview.h"
#include "platform/DC.h"
#include "platform/DrawIconMark.h"
#include "platform/IconIds.h"

#include <cstddef>

namespace {

constexpr int kIconSize = 32;

// Takes the point by value because ModelToView converts in place; the stored record keeps its
// model units.
CPoint ViewPosition(CPoint model)
{
    ModelToView(&model);
    return model;
}

void DrawIconAt(CDC* dc, CPoint model, UINT icon, int anchor)
{
    DrawIconMark(dc, ViewPosition(model), icon, kIconSize, kIconSize, anchor);
}

// Kind of the moves that decide what a needle point touches.
bool Touches(const CNeedlePointArray& points, WORD index, int kind)
{
    const std::size_t n = points.size();
    const std::size_t i = index;
    // The result is unused: the call is there for its index check, and it precedes the short-array
    // return so that an index into an empty array is checked too.
    CheckedAt(points, static_cast<std::ptrdiff_t>(i));
    if (n < 2)
        return false;
    // A point's kind describes the move that ends at it, so point 0 is judged by point 1. Its own
    // kind only reflects the connection.
    if (i == 0)
        return points[1].m_StitchOrFeed == kind;
    if (i + 1 == n)
        return points[i].m_StitchOrFeed == kind;
    // An inner point touches the move into it and the move out of it. With kinds feed, stitch,
    // feed, point 1 touches both a stitch and a feed, while point 0 touches only the stitch.
    return points[i].m_StitchOrFeed == kind || points[i + 1].m_StitchOrFeed == kind;
}

bool IsTangent(const CPunchPointArray& points, std::ptrdiff_t i)
{
    // The index is signed so that callers can pass count - 1 or base - 1 unchecked: for an empty
    // array that is -1, which gives false.
    return i >= 0 && static_cast<std::size_t>(i) < points.size() &&
           points[static_cast<std::size_t>(i)].attribute == PP_TANGENT;
}

// One handle: from the base record's position (point 0's for a closing curve record)
// along the tangent record that follows it, in device pixels.
void DrawHandle(CDC* dc, const CPunchPointArray& points, std::size_t base, COLORREF colour)
{
    // Needs a tangent record at base + 1; the callers establish that first.
    CPoint from = points[base].attribute == PP_CLOSING_CURVE ? CPoint(points[0]) : CPoint(points[base]);
    from = ViewPosition(from);
    // Must run while the caller's mapping is still active; after the switch to MM_TEXT below, the
    // view position would be taken for pixels.
    dc->LPtoDP(&from);
    // A tangent record holds a direction, not a position. A component of kTangentLength moves the
    // handle's end by kTangentHandleLength pixels, and half of it by half as many, at every zoom.
    const CPoint tangent = points[base + 1];
    const CPoint to(
        TruncToInt(RoundHalfAway(from.x + kTangentHandleLength * double(tangent.x) / kTangentLength)),
        TruncToInt(RoundHalfAway(from.y + kTangentHandleLength * double(tangent.y) / kTangentLength)));

    const int saved = dc->SaveDC();
    dc->SetMapMode(MM_TEXT);
    dc->SetWindowOrg(0, 0);
    dc->SetViewportOrg(0, 0);
    dc->SelectObject(CPen(PS_SOLID, 0, colour));
    // Under R2_NOTXORPEN a white brush leaves the pixels it covers unchanged, so the box shows as
    // a frame with the drawing visible inside.
    dc->SelectStockObject(WHITE_BRUSH);
    // Drawing the same handle a second time with this mode restores the pixels, so it can be
    // erased without a repaint.
    dc->SetROP2(R2_NOTXORPEN);
    dc->MoveTo(from);
    dc->LineTo(to);
    dc->Rectangle(to.x - kTangentHandleBox, to.y - kTangentHandleBox, to.x + kTangentHandleBox,
                  to.y + kTangentHandleBox);
    dc->RestoreDC(saved);
}

} // namespace

bool DrawOutlinePunchPath(CDC* dc, WORD dataType, const CPunchPointArray& punchPoints, COLORREF colour,
                          int drawMode)
{
    if (dataType != kOutlineDataStitchOnly)
        DrawOutlinePunchPoints(dc, colour, drawMode, false, punchPoints);
    return true;
}

bool DrawOutlineShapesScaled(CDC* dc, COLORREF colour, const CPunchPointArray& punchPoints, CRect source,
                             CRect target)
{
    CShapeList shapes;
    if (!OutlineToShapes(colour, punchPoints, shapes))
        return false;
    // An outline that yields no shapes counts as drawn. The target comes before the source here,
    // the reverse of this function's own parameters; both are rectangles, so a swap would compile.
    return shapes.empty() || DrawShapeListScaled(dc, shapes, target, source) != 0;
}

void DrawOutlineSewingData(CDC* dc, const CColorArray& palette, const CNeedlePointArray& needlePoints,
                           double maximumPitch, double minimumPitch, bool stitches, bool feeds, bool codes)
{
    DrawColoredNeedlePoints(dc, palette, maximumPitch, minimumPitch, needlePoints, stitches, feeds, true);
    // The marks come last so that the stitch lines do not cover them.
    if (codes)
        DrawOutlineCodeMarks(dc, needlePoints);
}

void DrawOutlineStitchesAndFeeds(CDC* dc, const CNeedlePointArray& needlePoints, bool stitchesShown,
                                 bool feedsShown)
{
    if (!stitchesShown)
        DrawStitchSegments(dc, needlePoints, true);
    if (!feedsShown)
        DrawFeedSegments(dc, needlePoints, true);
}

void DrawOutlineCodeMarks(CDC* dc, const CNeedlePointArray& needlePoints)
{
    for (const CNeedlePoint& p : needlePoints)
        p.DrawCodeMarks(dc);
}

void DrawOutlineStitch(CDC* dc, const CNeedlePointArray& needlePoints, COLORREF colour, WORD index)
{
    // Checked before the return for index 0, so an empty array is caught there too; it also makes
    // index - 1 valid below.
    const CNeedlePoint& end = CheckedAt(needlePoints, index);
    // A stitch is named by the point that ends it: index 3 draws from point 2 to point 3, and
    // point 0 ends none.
    if (index == 0)
        return;
    // Two pixels at every zoom: the pen is drawn in device units.
    CPoint points[2] = {ViewPosition(needlePoints[index - 1u]), ViewPosition(end)};
    dc->LPtoDP(points, 2);
    const int saved = dc->SaveDC();
    dc->SetMapMode(MM_TEXT);
    dc->SetWindowOrg(0, 0);
    dc->SetViewportOrg(0, 0);
    dc->SelectObject(CPen(PS_SOLID, 2, colour));
    dc->MoveTo(points[0]);
    dc->LineTo(points[1]);
    dc->RestoreDC(saved);
}

bool NeedlePointTouchesStitch(const CNeedlePointArray& needlePoints, WORD index)
{
    return Touches(needlePoints, index, kNeedleStitch);
}

bool NeedlePointTouchesFeed(const CNeedlePointArray& needlePoints, WORD index)
{
    return Touches(needlePoints, index, kNeedleFeed);
}

bool DrawOutlineNeedlePointIcon(CDC* dc, const CNeedlePointArray& needlePoints, WORD index,
                                bool stitchesShown, bool feedsShown, bool selected)
{
    // One touching move of a shown kind is enough. With both flags off, nothing is drawn and the
    // index is not even checked; the result is true either way.
    if ((stitchesShown && NeedlePointTouchesStitch(needlePoints, index)) ||
        (feedsShown && NeedlePointTouchesFeed(needlePoints, index)))
        DrawIconAt(dc, needlePoints[index], selected ? IDI_POINT_SELECTED : IDI_NEEDLE_POINT,
                   kIconAnchorCenter);
    return true;
}

bool IsPunchPointMarked(const CPunchPointArray& punchPoints, WORD index)
{
    switch (CheckedAt(punchPoints, index).attribute) {
    case PP_START:
    case PP_LINE:
    case PP_ARC_END:
    case PP_ARC_MIDDLE:
    case PP_CURVE:
    case PP_CIRCLE_3POINT:
        return true;
    case PP_CIRCLE_CENTRE:
    case PP_ELLIPSE:
        // Record 0 of these shapes gets no icon; the later records do.
        return index != 0;
    // Tangent records hold directions, and corner and closing records repeat the position of
    // another record, so an icon here would be misplaced or doubled.
    default:
        return false;
    }
}

bool DrawOutlinePunchPointIcon(CDC* dc, WORD dataType, const CPunchPointArray& punchPoints, WORD index,
                               bool selected)
{
    // Returns before the index is checked, since a stitch-only outline has no punch points to
    // index.
    if (dataType != kOutlineDataOutline)
        return true;
    if (IsPunchPointMarked(punchPoints, index))
        DrawIconAt(dc, punchPoints[index], selected ? IDI_POINT_SELECTED : IDI_PUNCH_POINT,
                   kIconAnchorCenter);
    return true;
}

void DrawOutlineStartEndPunchMarks(CDC* dc, WORD dataType, const CPunchPointArray& punchPoints,
                                   short startIndex, short endIndex)
{
    if (dataType != kOutlineDataOutline)
        return;
    // A closed outline can start and end at record 0; the different anchors then keep the two
    // icons from being placed alike on one point.
    DrawIconAt(dc, CheckedAt(punchPoints, startIndex), IDI_PUNCH_START, kIconAnchorBottomRight);
    DrawIconAt(dc, CheckedAt(punchPoints, endIndex), IDI_PUNCH_END, kIconAnchorBottom);
}

void DrawOutlineStartEndNeedleMarks(CDC* dc, const CNeedlePointArray& needlePoints)
{
    // front and back need at least one element. With exactly one, both marks refer to the same
    // point.
    if (needlePoints.empty())
        return;
    DrawIconAt(dc, needlePoints.front(), IDI_NEEDLE_START, kIconAnchorBottomRight);
    DrawIconAt(dc, needlePoints.back(), IDI_NEEDLE_END, kIconAnchorBottom);
}

bool DrawOutlineTangentHandle(CDC* dc, const CPunchPointArray& punchPoints, bool closedPath, COLORREF colour,
                              int index)
{
    const std::ptrdiff_t count = static_cast<std::ptrdiff_t>(punchPoints.size());
    // A handle needs a tangent record after its base, so the last record can never be a base.
    if (index < 0 || index + 1 >= count)
        return false;
    const bool lastIsTangent = IsTangent(punchPoints, count - 1);
    std::ptrdiff_t base = index;
    // Point 0 of a closed path may have its tangent at either end. If record 1 is none but the
    // last record is, the closing record before it becomes the base: with 6 records, base 4 and
    // tangent 5, drawn from record 0's position.
    if (index == 0 && closedPath) {
        if (IsTangent(punchPoints, 1))
            base = 0;
        else if (lastIsTangent)
            base = count - 2;
        else
            return false;
    } else if (!IsTangent(punchPoints, index + 1)) {
        return false;
    }
    // Flips all three colour bytes, so that the handle on the other side of the point stands out:
    // red 0x0000FF becomes cyan 0xFFFF00.
    const COLORREF inverted = colour ^ 0xFFFFFF;
    // At a curve corner the records run corner, tangent, repeat, tangent. For base 5 the corner is
    // record 3 with its tangent at 4, so both sides of the corner get a handle.
    if (base >= 2 && punchPoints[static_cast<std::size_t>(base - 2)].attribute == PP_CURVE_CORNER &&
        IsTangent(punchPoints, base - 1))
        DrawHandle(dc, punchPoints, static_cast<std::size_t>(base - 2), inverted);
    DrawHandle(dc, punchPoints, static_cast<std::size_t>(base), colour);
    // The closing curve's handle at point 0. With only 2 records, count - 2 would be record 0
    // again and its handle would be drawn twice.
    if (base == 0 && closedPath && lastIsTangent && count >= 3)
        DrawHandle(dc, punchPoints, static_cast<std::size_t>(count - 2), inverted);
    return true;
}

// --- the outline record's drawing members ---

static_assert(COutline::kDataOutline == kOutlineDataOutline &&
              COutline::kDataStitchOnly == kOutlineDataStitchOnly);

bool COutline::DrawOutline(CDC* dc, const CColorArray& palette) const
{
    // Tested here as well so that no palette colour is looked up for an outline that draws
    // nothing.
    if (m_DataType == kDataStitchOnly)
        return true;
    return DrawOutlinePunchPath(dc, m_DataType, m_PunchPoints, PaletteColor(palette, m_Color), R2_COPYPEN);
}

bool COutline::DrawOutlineEx(CDC* dc, COLORREF colour, int drawMode) const
{
    return DrawOutlinePunchPath(dc, m_DataType, m_PunchPoints, colour, drawMode);
}

bool COutline::DrawOutlineScaled(CDC* dc, const CColorArray& palette, RECT source, RECT target) const
{
    return DrawOutlineShapesScaled(dc, PaletteColor(palette, m_Color), m_PunchPoints, source, target);
}

// The call needs the leading :: because the member hides the free function of the same name. The
// free function also takes the target before the source.
void COutline::DrawNeedlePointsScaled(CDC* dc, const CColorArray& palette, RECT source, RECT target,
                                      bool marks, bool lines) const
{
    ::DrawNeedlePointsScaled(dc, palette, m_NeedlePoints, target, source, marks, lines);
}

void COutline::DrawStitches(CDC* dc, COLORREF colour, int drawMode) const
{
    DrawNeedlePoints(dc, colour, drawMode, m_NeedlePoints, true);
}

void COutline::DrawStitchesAndFeeds(CDC* dc, bool stitchesShown, bool feedsShown) const
{
    DrawOutlineStitchesAndFeeds(dc, m_NeedlePoints, stitchesShown, feedsShown);
}

void COutline::DrawSewingData(CDC* dc, const CColorArray& palette, double maximumPitch, double minimumPitch,
                              bool stitches, bool feeds, bool codes) const
{
    DrawOutlineSewingData(dc, palette, m_NeedlePoints, maximumPitch, minimumPitch, stitches, feeds, codes);
}

void COutline::DrawCodeMarks(CDC* dc) const
{
    DrawOutlineCodeMarks(dc, m_NeedlePoints);
}

void COutline::DrawStitch(CDC* dc, COLORREF colour, WORD index) const
{
    DrawOutlineStitch(dc, m_NeedlePoints, colour, index);
}

bool COutline::DrawNeedlePointIcon(CDC* dc, WORD index, bool stitchesShown, bool feedsShown,
                                   bool selected) const
{
    return DrawOutlineNeedlePointIcon(dc, m_NeedlePoints, index, stitchesShown, feedsShown, selected);
}

bool COutline::DrawPunchPointIcon(CDC* dc, WORD index, bool selected) const
{
    return DrawOutlinePunchPointIcon(dc, m_DataType, m_PunchPoints, index, selected);
}

void COutline::DrawStartEndPunchMarks(CDC* dc) const
{
    DrawOutlineStartEndPunchMarks(dc, m_DataType, m_PunchPoints, m_StartIndex, m_EndIndex);
}

void COutline::DrawStartEndNeedleMarks(CDC* dc) const
{
    DrawOutlineStartEndNeedleMarks(dc, m_NeedlePoints);
}

bool COutline::DrawTangentHandle(CDC* dc, COLORREF colour, int index) const
{
    // Only the closed kind lets point 0 use the tangent at the end of the array; for other kinds,
    // index 0 needs a tangent at record 1.
    return DrawOutlineTangentHandle(dc, m_PunchPoints, m_Kind == kKindClosed, colour, index);
}
