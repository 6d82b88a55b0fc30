// The editor view's side of the Trace tool (mode 19): starting a trace and placing
// stitches with the mouse, taking points back, and turning a finished trace into
// stitch data.
#include "document/QV518KDoc.h"
#include "model/PlaneGeometry.h"
#include "platform/DC.h"
#include "view/CommandIds.h"
#include "view/QV518KView.h"

void CQV518KView::TraceClick(CPoint p, bool free)
{
    // Outside the design area a point could not be stored: the click is ignored.
    if (!IsViewPointInRange(p.x, p.y))
        return;
    if (m_Tracer.Begin(this, m_TracePitch, m_TraceMargin, m_Document.m_Scale, p.x, p.y))
        return;
    DrawOnClient([&](CDC& dc) { m_Tracer.Click(&dc, p.x, p.y, free); });
}

void CQV518KView::TraceTrack(CPoint p, bool free)
{
    if (!m_Tracer.IsActive())
        return;
    DrawOnClient([&](CDC& dc) { m_Tracer.Track(this, &dc, free, &p); });
}

void CQV518KView::EndTrace()
{
    if (!m_Tracer.IsActive()) {
        m_Tracer.Reset();
        return;
    }
    DrawOnClient([this](CDC& dc) { m_Tracer.End(this, &dc); });
}

void CQV518KView::TraceRemoveLast()
{
    if (m_ToolState.m_ToolMode != CToolState::kModeTrace || !m_Tracer.IsActive())
        return;
    DrawOnClient([this](CDC& dc) { m_Tracer.RemoveLast(&dc); });
}

void CQV518KView::FinishTrace()
{
    if (m_ToolState.m_ToolMode != CToolState::kModeTrace)
        return;
    if (m_Tracer.StopCapture()) {
        CNeedlePointArray points;
        m_Tracer.GetPoints(points);
        EndTrace();
        // The tool stays for the next trace.
        CommitStitchPoints(points);
        return;
    }
    EndTrace();
    m_ToolState.m_ToolMode = CToolState::kModeSelect;
    m_SetState.Update(ID_TOOL_SELECT);
}
