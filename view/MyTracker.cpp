/*
 * Draws a tracker rectangle with its handles and works out where the handles are. GetHandleMask
 * says which of the eight are offered and GetHandleRect places each one from the kHandles table.
 * Drawing goes through both, so a change to them moves the painted handles everywhere. m_rect may
 * have negative width or height during a drag, so each method works on a normalised copy or on
 * absolute sizes.
 */
#include "view/MyTracker.h"

#include "platform/DC.h"

#include <algorithm>
#include <cstdlib>

namespace {
// Where each handle sits: the rectangle's edge it starts from, whether it is centred
// along x or y, its offset in handle sizes, and the handle it becomes when the
// rectangle is mirrored along x or y.
struct HandleInfo
{
    bool fromRight;
    bool fromBottom;
    // 1 adds half of the free length along the axis, which puts the handle in the middle of the
    // edge.
    int centerX;
    int centerY;
    // -1 pulls the handle back by its own size from a right or bottom edge, so that it ends on
    // that edge; 0 lets it begin on a left or top edge.
    int handleX;
    int handleY;
    int invertX;
    int invertY;
};

constexpr HandleInfo kHandles[8] = {
    {false, false, 0, 0, 0, 0, 1, 3}, // top left
    {true, false, 0, 0, -1, 0, 0, 2}, // top right
    {true, true, 0, 0, -1, -1, 3, 1}, // bottom right
    {false, true, 0, 0, 0, -1, 2, 0}, // bottom left
    {false, false, 1, 0, 0, 0, 4, 6}, // top
    {true, false, 0, 1, -1, 0, 7, 5}, // right
    {false, true, 1, 0, 0, -1, 6, 4}, // bottom
    {false, false, 0, 1, 0, 0, 5, 7}, // left
};

// Switches the context to device pixels for the length of a scope.
class CDevicePixels
{
public:
    // The saved state also covers pen, brush and raster mode, so drawing code inside the scope can
    // change them without putting them back.
    explicit CDevicePixels(CDC& dc) : m_dc(dc), m_saved(dc.SaveDC())
    {
        dc.SetMapMode(MM_TEXT);
        dc.SetWindowOrg(0, 0);
        dc.SetViewportOrg(0, 0);
    }
    ~CDevicePixels() { m_dc.RestoreDC(m_saved); }
    // A copy would restore the same saved state a second time.
    CDevicePixels(const CDevicePixels&) = delete;
    CDevicePixels& operator=(const CDevicePixels&) = delete;

private:
    CDC& m_dc;
    int m_saved;
};
} // namespace

int CRectTracker::NormalizeHit(int nHandle) const
{
    // hitNothing and hitMiddle pass through unchanged and never index the table.
    if (nHandle < 0 || nHandle > 7)
        return nHandle;
    if (m_rect.Width() < 0)
        nHandle = kHandles[nHandle].invertX;
    // Uses the result of the width step: with both sides negative, top left (0) becomes top right
    // (1) and then bottom right (2).
    if (m_rect.Height() < 0)
        nHandle = kHandles[nHandle].invertY;
    return nHandle;
}

int CRectTracker::GetHandleSize() const
{
    int size = m_nHandleSize;
    if ((m_nStyle & resizeOutside) == 0) {
        // Keeps two inside handles from overlapping: a side of 6 gives size 3 instead of 4, and an
        // empty rectangle gives 0.
        const int sizeMax = std::min(std::abs(m_rect.Width()), std::abs(m_rect.Height()));
        if (size * 2 > sizeMax)
            size = sizeMax / 2;
    }
    return size;
}

UINT CRectTracker::GetHandleMask() const
{
    UINT mask = 0x0F;
    const int size = m_nHandleSize * 3;
    // Bits 4 and 6, the top and bottom middles, depend on the width. With handle size 4 a width of
    // 17 offers them and 16 does not. The height decides bits 5 and 7, right and left, in the same
    // way.
    if (std::abs(m_rect.Width()) - size > 4)
        mask |= 0x50;
    if (std::abs(m_rect.Height()) - size > 4)
        mask |= 0xA0;
    return mask;
}

void CRectTracker::GetHandleRect(int nHandle, CRect* pHandleRect) const
{
    if (pHandleRect == nullptr || nHandle < 0 || nHandle > 7)
        return;
    CRect r = m_rect;
    r.NormalizeRect();
    if ((m_nStyle & (solidLine | dottedLine)) != 0)
        r.InflateRect(1, 1);
    // The box above is normalised, so the handle number must be brought to the same orientation.
    nHandle = NormalizeHit(nHandle);
    const int size = GetHandleSize();
    if ((m_nStyle & resizeOutside) != 0)
        r.InflateRect(size - 1, size - 1);
    const HandleInfo& info = kHandles[nHandle];
    int left = info.fromRight ? r.right : r.left;
    int top = info.fromBottom ? r.bottom : r.top;
    // For (0, 0, 100, 60) in style 18 with size 4 the box has grown to (-4, -4, 104, 64). The
    // right handle (5) starts at 104 - 4 = 100 and at -4 + (68 - 4) / 2 = 28, so it lies just
    // outside the edge at (100, 28, 104, 32).
    left += size * info.handleX + info.centerX * (r.Width() - size) / 2;
    top += size * info.handleY + info.centerY * (r.Height() - size) / 2;
    pHandleRect->SetRect(left, top, left + size, top + size);
}

void CRectTracker::Draw(CDC* pDC) const
{
    if (pDC == nullptr)
        return;
    CDevicePixels pixels(*pDC);
    CRect r = m_rect;
    r.NormalizeRect();
    if ((m_nStyle & (solidLine | dottedLine)) != 0) {
        const CPen pen((m_nStyle & dottedLine) != 0 ? PS_DOT : PS_SOLID, 0, RGB(0, 0, 0));
        pDC->SelectObject(pen);
        pDC->SelectStockObject(NULL_BRUSH);
        pDC->SetROP2(R2_COPYPEN);
        CRect frame = r;
        // The border lies one pixel outside the rectangle and leaves its own edge pixels
        // uncovered.
        frame.InflateRect(1, 1);
        pDC->Rectangle(frame);
    }
    if ((m_nStyle & (resizeInside | resizeOutside)) != 0) {
        const UINT mask = GetHandleMask();
        for (int i = 0; i < 8; ++i) {
            if ((mask & (1u << i)) == 0)
                continue;
            CRect handle;
            GetHandleRect(i, &handle);
            pDC->FillSolidRect(handle, RGB(0, 0, 0));
        }
    }
}

void CRectTracker::DrawTrackerRect(const RECT& rect, CDC* pDC) const
{
    if (pDC == nullptr)
        return;
    CDevicePixels pixels(*pDC);
    CRect r = rect;
    // A band dragged leftwards or upwards has negative sides, and is framed here like any other.
    r.NormalizeRect();
    pDC->SelectObject(CPen(PS_DOT, 0, RGB(0, 0, 0)));
    pDC->SelectStockObject(NULL_BRUSH);
    pDC->SetROP2(R2_NOT);
    pDC->Rectangle(r);
}

void CMyTracker::Draw(CDC* pDC) const
{
    if ((m_nStyle & dottedLine) == 0) {
        CRectTracker::Draw(pDC);
        return;
    }
    if (pDC == nullptr)
        return;
    CDevicePixels pixels(*pDC);
    CRect r = m_rect;
    r.NormalizeRect();
    r.InflateRect(1, 1);
    pDC->SelectObject(CPen(PS_SOLID, 0, kColor));
    pDC->SelectStockObject(NULL_BRUSH);
    pDC->SetROP2(R2_COPYPEN);
    pDC->Rectangle(r);
    if ((m_nStyle & (resizeInside | resizeOutside)) != 0) {
        const UINT mask = GetHandleMask();
        for (int i = 0; i < 8; ++i) {
            if ((mask & (1u << i)) == 0)
                continue;
            CRect handle;
            // Same placement as in the base class, so the red handles sit where HitTestHandles
            // looks for them.
            GetHandleRect(i, &handle);
            pDC->FillSolidRect(handle, kColor);
        }
    }
}
