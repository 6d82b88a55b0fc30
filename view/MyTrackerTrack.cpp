// The rectangle tracker's hit test and its two drags (moving or resizing the rectangle,
// and the rubber band), each a modal mouse loop.
#include "view/MouseLoop.h"
#include "view/MyTracker.h"

#include "platform/DC.h"

#include <cstdlib>

void CRectTracker::GetTrueRect(CRect* pTrueRect) const
{
    if (pTrueRect == nullptr)
        return;
    CRect r = m_rect;
    r.NormalizeRect();
    // Adds up to the same outer box GetHandleRect uses: in style 18 with handle size 4 it is 3 + 1
    // = 4 pixels on each side.
    int inflate = 0;
    if ((m_nStyle & (resizeOutside | hatchedBorder)) != 0)
        inflate += GetHandleSize() - 1;
    if ((m_nStyle & (solidLine | dottedLine)) != 0)
        ++inflate;
    r.InflateRect(inflate, inflate);
    *pTrueRect = r;
}

int CRectTracker::HitTest(CPoint point) const
{
    CRect trueRect;
    GetTrueRect(&trueRect);
    if (!trueRect.PtInRect(point))
        return hitNothing;
    if ((m_nStyle & (resizeInside | resizeOutside)) != 0)
        return HitTestHandles(point);
    // Without handles the border counts as part of the middle.
    return hitMiddle;
}

int CRectTracker::HitTestHandles(CPoint point) const
{
    if ((m_nStyle & (resizeInside | resizeOutside)) != 0) {
        const UINT mask = GetHandleMask();
        // Handles are tried before the interior and corners before edge middles, so the lowest
        // number wins where they overlap.
        for (int i = 0; i < 8; ++i) {
            if ((mask & (1u << i)) == 0)
                continue;
            CRect handle;
            GetHandleRect(i, &handle);
            if (handle.PtInRect(point))
                return i;
        }
    }
    CRect r = m_rect;
    r.NormalizeRect();
    if ((m_nStyle & (solidLine | dottedLine)) != 0)
        r.InflateRect(1, 1);
    // A point beside the border but between two outside handles is still hitNothing: for (0, 0,
    // 100, 60) in style 18, (102, 10) lies in the true rectangle but on no handle.
    return r.PtInRect(point) ? hitMiddle : hitNothing;
}

void CRectTracker::GetModifyPointers(int nHandle, int** ppx, int** ppy, int* px, int* py)
{
    // A move drags the top-left corner; the other corner follows at the old size.
    if (nHandle == hitMiddle)
        nHandle = hitTopLeft;
    // The results point into m_rect itself, so writing through them resizes the rectangle. An axis
    // the handle does not change stays null, and callers must check for that.
    int* x = nullptr;
    int* y = nullptr;
    switch (nHandle) {
    case hitTopLeft:
        x = &m_rect.left;
        y = &m_rect.top;
        break;
    case hitTopRight:
        x = &m_rect.right;
        y = &m_rect.top;
        break;
    case hitBottomRight:
        x = &m_rect.right;
        y = &m_rect.bottom;
        break;
    case hitBottomLeft:
        x = &m_rect.left;
        y = &m_rect.bottom;
        break;
    case hitTop:
        y = &m_rect.top;
        break;
    case hitRight:
        x = &m_rect.right;
        break;
    case hitBottom:
        y = &m_rect.bottom;
        break;
    case hitLeft:
        x = &m_rect.left;
        break;
    default:
        break;
    }
    *ppx = x;
    *ppy = y;
    // An edge's middle handle sits half way along the axis it does not change.
    if (px != nullptr)
        *px = x != nullptr ? *x : m_rect.left + std::abs(m_rect.Width()) / 2;
    if (py != nullptr)
        *py = y != nullptr ? *y : m_rect.top + std::abs(m_rect.Height()) / 2;
}

void CRectTracker::AdjustRect(int nHandle)
{
    // A move keeps its size, so only a resize needs the limit.
    if (nHandle == hitMiddle || m_bAllowInvert)
        return;
    int* px = nullptr;
    int* py = nullptr;
    GetModifyPointers(nHandle, &px, &py, nullptr, nullptr);
    // The dragged side gives way and the opposite one stays put. With a minimum of 8, a right side
    // dragged to 3 from a left side at 0 is set to 8. A side dragged past the other has a negative
    // length and is caught by the same test.
    if (px == &m_rect.left && m_rect.right - m_rect.left < m_sizeMin.cx)
        m_rect.left = m_rect.right - m_sizeMin.cx;
    else if (px == &m_rect.right && m_rect.right - m_rect.left < m_sizeMin.cx)
        m_rect.right = m_rect.left + m_sizeMin.cx;
    if (py == &m_rect.top && m_rect.bottom - m_rect.top < m_sizeMin.cy)
        m_rect.top = m_rect.bottom - m_sizeMin.cy;
    else if (py == &m_rect.bottom && m_rect.bottom - m_rect.top < m_sizeMin.cy)
        m_rect.bottom = m_rect.top + m_sizeMin.cy;
}

bool CRectTracker::Track(CTrackerWindow& window, CPoint point, bool allowInvert)
{
    // A press that hits nothing leaves the rectangle alone and grabs no mouse.
    const int handle = HitTestHandles(point);
    if (handle < 0)
        return false;
    m_bAllowInvert = allowInvert;
    return TrackHandle(handle, window, point);
}

bool CRectTracker::TrackRubberBand(CTrackerWindow& window, CPoint point, bool allowInvert)
{
    // With inversion off, AdjustRect would stretch the empty start to m_sizeMin on the first
    // change, and the band could not pass its start.
    m_bAllowInvert = allowInvert;
    // Set before TrackHandle saves the rectangle, so a click or an aborted band goes back to this
    // empty one.
    m_rect.SetRect(point.x, point.y, point.x, point.y);
    return TrackHandle(hitBottomRight, window, point);
}

bool CRectTracker::TrackHandle(int nHandle, CTrackerWindow& window, CPoint point)
{
    // Kept both to undo an aborted drag and to tell at the end whether anything changed.
    const CRect rectSave = m_rect;
    const int width = m_rect.Width();
    const int height = m_rect.Height();
    int* px = nullptr;
    int* py = nullptr;
    int handleX = 0;
    int handleY = 0;
    GetModifyPointers(nHandle, &px, &py, &handleX, &handleY);
    // The press keeps its offset from the handle, so the rectangle does not jump.
    const int xDiff = point.x - handleX;
    // Pressing 3 pixels beyond the handle position keeps that 3 throughout: with the mouse at 23
    // the dragged coordinate becomes 20.
    const int yDiff = point.y - handleY;
    const auto follow = [&](QPoint at) {
        if (px != nullptr)
            *px = at.x() - xDiff;
        if (py != nullptr)
            *py = at.y() - yDiff;
        // Both far sides are rebuilt from the size at the press, so the rectangle slides without
        // changing its dimensions.
        if (nHandle == hitMiddle) {
            m_rect.right = m_rect.left + width;
            m_rect.bottom = m_rect.top + height;
        }
        AdjustRect(nHandle);
    };

    bool moved = false;
    const auto onMove = [&](QPoint at) {
        const CRect old = m_rect;
        follow(at);
        // A mouse position that leaves the rectangle as it was, for instance beyond the minimum
        // size, must not draw, or the inverting frame would vanish.
        if (old == m_rect)
            return;
        window.DrawTrackerFeedback([&](CDC& dc) {
            // The first change has no earlier frame to remove; retracing one would paint it
            // instead.
            if (moved)
                DrawTrackerRect(old, &dc);
            DrawTrackerRect(m_rect, &dc);
        });
        // An override must leave m_rect alone: the next removal retraces m_rect as it then stands,
        // and a different rectangle would leave the old frame on screen.
        OnChangedRect(old);
        moved = true;
    };
    bool released = false;
    if (QWidget* widget = window.GetTrackerWidget(); widget != nullptr) {
        // Applied ahead of the loop, so a release with no further move still counts as a drag.
        if (const std::optional<QPoint> first = window.TakeFirstMove())
            onMove(*first);
        CMouseLoop loop(widget);
        released = loop.Run(onMove);
        // The rubber rectangle on screen goes whichever way the loop ended.
        if (moved)
            window.DrawTrackerFeedback([&](CDC& dc) { DrawTrackerRect(m_rect, &dc); });
        // The release can come at a point no move reported, so the rectangle follows it once more.
        // The frame has to be gone by then, because removing it relies on the last drawn
        // rectangle.
        if (released && moved) {
            const CRect old = m_rect;
            follow(loop.ReleasePoint());
            if (old != m_rect)
                OnChangedRect(old);
        }
    }
    // Covers an abort, a press without a move and a window without a widget. OnChangedRect is not
    // called for this restore.
    if (!released || !moved)
        m_rect = rectSave;
    // Compares rectangles, so a drag that ends where it began also gives false.
    return m_rect != rectSave;
}
