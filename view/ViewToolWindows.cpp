// What the tool windows ask of the view beyond its commands.

#include "document/QV518KDoc.h"
#include "view/QV518KView.h"

// Commits the shape or stitch input in progress if it is already complete, and returns true only
// then; in another mode, or with incomplete input, it returns false before any feedback is
// touched.
bool CQV518KView::CommitPartDrawn()
{
    if (m_ToolState.m_ToolMode != CToolState::kModeDrawing)
        return false;
    bool committed = false;
    if (m_ToolState.m_InputKind == CToolState::kInputShape) {
        if (m_Rubberband.IsShapeInputComplete(m_OpenOutline)) {
            TakeAndCommitShape(m_OpenOutline);
            committed = true;
        }
    } else if ((m_ToolState.m_InputKind == CToolState::kInputStitches ||
                m_ToolState.m_InputKind == CToolState::kInputFeeds) &&
               m_Rubberband.IsStitchInputComplete()) {
        TakeAndCommitStitches();
        committed = true;
    }
    if (!committed)
        return false;
    const int tool = m_Rubberband.GetTool();
    DrawOnClient([&](CDC& dc) {
        m_Rubberband.EraseFeedback(&dc, kRubberbandColor);
        // Guards the back() below, which needs a non-empty list. The same tool is then set again
        // with its first point at the last outline's sewing end, so drawing continues from there.
        if (m_Document.HasOutlines()) {
            CPoint end;
            m_Document.m_Outlines.back()->GetSewingEndPoint(&end);
            m_Rubberband.SetTool(&dc, kRubberbandColor, tool);
            m_Rubberband.AddPoint(&dc, kRubberbandColor, end.x, end.y, false, false);
        }
    });
    return true;
}
