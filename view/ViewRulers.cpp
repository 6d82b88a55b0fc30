// The view's hand-off to the child frame's rulers: every change of the scroll
// position (a scroll, a resize), the zoom or the cursor goes out as one SRulerUpdate.
#include "document/QV518KDoc.h"
#include "view/QV518KView.h"

void CQV518KView::SendRulerUpdate(int what, CPoint point)
{
    SRulerUpdate update;
    update.what = what;
    CPoint scroll;
    GetDeviceScrollPosition(scroll);
    update.scrollX = scroll.x;
    update.scrollY = scroll.y;
    update.x = point.x;
    update.y = point.y;
    const CSize extent = GetTotalLogicalSize();
    update.extentX = extent.cx;
    update.extentY = extent.cy;
    update.zoom = static_cast<float>(GetZoomScale());
    update.scale = m_Document.m_Scale;
    if (what != SRulerUpdate::kCursorMark)
        m_RulerScroll = scroll;
    emit RulersUpdated(update);
}

void CQV518KView::OriginChanged()
{
    // Before the initial update there is no design's zoom to show: the rulers stay
    // hidden until it tells them.
    if (m_Initializing)
        return;
    CPoint scroll;
    GetDeviceScrollPosition(scroll);
    if (m_RulerScroll != scroll)
        UpdateRulers(false, CPoint());
}

void CQV518KView::UpdateRulers(bool withCursor, CPoint device)
{
    if (withCursor) {
        SendRulerUpdate(SRulerUpdate::kCursorMark, device);
        return;
    }
    SendRulerUpdate(SRulerUpdate::kHorizontalScroll);
    SendRulerUpdate(SRulerUpdate::kVerticalScroll);
}
