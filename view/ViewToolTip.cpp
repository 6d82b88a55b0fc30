/*
 * Keeps a label's anchor and text between calls and remembers the box last drawn: SetTip only
 * stores, while Draw has the old box repainted, then measures, places and paints the new one.
 */
#include "view/ViewToolTip.h"

#include "platform/DC.h"
#include "view/FeedbackWindow.h"

#include <utility>

void CTooltip::SetTip(int x, int y, QString text, int cx, int cy)
{
    m_ptAnchor = CPoint(x, y);
    m_strText = std::move(text);
    m_sizeText = CSize(cx, cy);
}

void CTooltip::Erase(CFeedbackWindow* pView) const
{
    if (pView != nullptr && !m_rcLast.IsRectEmpty())
        pView->InvalidateRect(m_rcLast, true);
}

void CTooltip::Draw(CFeedbackWindow* pView, CDC* pDC)
{
    if (pDC == nullptr)
        return;
    // Must run before m_rcLast takes the new box, or the old label's place would be lost.
    Erase(pView);
    CPoint anchor = m_ptAnchor;
    pDC->LPtoDP(&anchor);
    const int saved = pDC->SaveDC();
    pDC->SetMapMode(MM_TEXT);
    pDC->SetWindowOrg(0, 0);
    pDC->SetViewportOrg(0, 0);
    pDC->SelectStockObject(WHITE_BRUSH);

    const int textX = anchor.x + 10;
    const int textY = anchor.y + 10;
    m_sizeText = pDC->GetTextExtent(m_strText);
    CRect box(textX - 5, textY - 5, textX + m_sizeText.cx + 5, textY + m_sizeText.cy + 5);
    if (pView != nullptr) {
        const CRect client = pView->GetClientRect();
        // With the anchor at 100 and a text 60 wide, the box spans 105 to 175; in a client ending
        // at 170 it moves left by 80, to 25 to 95, keeping the 5 pixel gap.
        if (box.right > client.right)
            box.OffsetRect(-(20 + m_sizeText.cx), 0);
        if (box.bottom > client.bottom)
            box.OffsetRect(0, -(20 + m_sizeText.cy));
        // The label is drawn now; a repaint asked for earlier must not paint over it.
        pView->ValidateRect(box);
    }
    pDC->Rectangle(box);
    pDC->TextOut(box.left + 5, box.top + 5, m_strText);
    m_rcLast = box;
    pDC->RestoreDC(saved);
}
