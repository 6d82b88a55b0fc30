#include "document/QV518KDoc.h"
#include "model/CheckedIndex.h"
#include "model/PlaneGeometry.h"
#include "platform/DrawIconMark.h"
#include "platform/GdiObjects.h"
#include "view/QV518KView.h"

// The Sequence window's playback: the first A outlines of the sewing order, the newest
// in red over the others in black, each reached by its connection line from where the
// one before ends. The view's back buffer is drawn whole on every paint, so every step
// draws all A outlines from the document's start point; the picture is the one an
// incremental step would leave.
namespace {

constexpr COLORREF kNewestColour = 0x0000FF; // red
constexpr COLORREF kEarlierColour = 0x000000;
constexpr COLORREF kConnectionColour = 0xFF0000; // blue
constexpr UINT kSequenceStartIcon = 152;

} // namespace

bool CQV518KView::DrawSequenceAnimation(CDC* dc) const
{
    const auto animation = GetMainFrame().GetSequenceAnimation(this);
    if (!animation || animation->count < 0)
        return false;
    const int count = std::min<int>(animation->count, static_cast<int>(animation->outlines.size()));
    CPoint previous = m_Document.m_StartPoint;
    for (int i = 0; i < count; ++i) {
        const COutline& outline = *CheckedAt(m_Document.m_Outlines, animation->outlines[i]);
        const COLORREF colour = i == count - 1 ? kNewestColour : kEarlierColour;
        if (m_ShowOutlines)
            outline.DrawOutlineEx(dc, colour, R2_COPYPEN);
        if (m_ShowConnections && outline.m_NeedlePoints.size() > 1) {
            // The first connection, from the pattern start point, is dotted.
            const CPen pen(i == 0 ? PS_DOT : PS_SOLID, 1, kConnectionColour);
            const CPen old = dc->SelectObject(pen);
            dc->MoveTo(previous);
            dc->LineTo(ModelToViewPoint(outline.m_NeedlePoints.front()));
            dc->SelectObject(old);
        }
        if (!outline.m_NeedlePoints.empty())
            previous = ModelToViewPoint(outline.m_NeedlePoints.back());
        outline.DrawStitches(dc, colour, R2_COPYPEN);
        if (m_ShowStartEnd) {
            if (m_ShowOutlines)
                outline.DrawStartEndPunchMarks(dc);
            if (m_ShowStitches || m_ShowFeeds)
                outline.DrawStartEndNeedleMarks(dc);
        }
    }
    if (m_Document.HasOutlines())
        DrawIconMark(dc, m_Document.m_StartPoint, kSequenceStartIcon, 32, 32, kIconAnchorCenter);
    return true;
}
