/*
 * Draws icons at one icon pixel per device pixel and keeps the state of an icon being dragged. For
 * a drag, CDragIcon::Load comes first, because drawing and the repaint box both use the size it
 * stores. BeginDrag, a MoveTo for each mouse position and EndDrag then share m_ptPos, the centre
 * in view units.
 */
#include "view/IconMarks.h"

#include "platform/DC.h"
#include "view/FeedbackWindow.h"

void DrawIconMark(CDC* pDC, int x, int y, UINT nIconId, int cx, int cy, int nAnchor)
{
    DrawIconMark(pDC, CPoint(x, y), nIconId, cx, cy, nAnchor);
}

CSize GetIconSize(UINT nIconId)
{
    return CIcon::Load(nIconId).GetSize();
}

void CDragIcon::Load(UINT nIconId, int x, int y)
{
    m_hIcon = CIcon::Load(nIconId);
    m_sizeIcon = m_hIcon.GetSize();
    m_ptPos = CPoint(x, y);
}

void CDragIcon::BeginDrag(CFeedbackWindow* pView)
{
    if (pView != nullptr)
        pView->SetCapture();
    m_pCapture = pView;
    m_bDragging = 1;
}

void CDragIcon::EndDrag(CPoint* pPos)
{
    if (m_pCapture != nullptr)
        m_pCapture->ReleaseCapture();
    m_pCapture = nullptr;
    m_bDragging = 0;
    if (pPos != nullptr)
        *pPos = m_ptPos;
}

void CDragIcon::Draw(CDC* pDC) const
{
    if (pDC == nullptr || m_hIcon.IsNull())
        return;
    CPoint device = m_ptPos;
    // Converted while the caller's mapping is still in force, because the lines below replace it
    // with plain device pixels.
    pDC->LPtoDP(&device);
    const int saved = pDC->SaveDC();
    pDC->SetMapMode(MM_TEXT);
    pDC->SetWindowOrg(0, 0);
    pDC->SetViewportOrg(0, 0);
    pDC->DrawIcon(device.x - m_sizeIcon.cx / 2, device.y - m_sizeIcon.cy / 2, m_hIcon);
    pDC->RestoreDC(saved);
}

CRect* CDragIcon::GetRect(CRect* pRect, CDC* pDC) const
{
    if (pRect == nullptr || pDC == nullptr)
        return pRect;
    CPoint device = m_ptPos;
    pDC->LPtoDP(&device);
    const int halfW = m_sizeIcon.cx / 2;
    const int halfH = m_sizeIcon.cy / 2;
    // Worked in device pixels: a 32 x 32 icon centred on 100 spans 79 to 121 on each axis.
    pRect->SetRect(device.x - halfW - 5, device.y - halfH - 5, device.x + halfW + 5, device.y + halfH + 5);
    pDC->DPtoLP(pRect);
    return pRect;
}

void CDragIcon::MoveTo(CFeedbackWindow* pView, CDC* pDC, int x, int y)
{
    if (m_bDragging == 0 || pDC == nullptr)
        return;
    CRect box;
    // Taken before m_ptPos changes, so this is the box the icon is leaving. It comes back in view
    // units and is converted again for InvalidateRect.
    GetRect(&box, pDC);
    pDC->LPtoDP(&box);
    if (pView != nullptr) {
        pView->InvalidateRect(box, true);
        pView->UpdateWindow();
    }
    m_ptPos = CPoint(x, y);
    Draw(pDC);
}
