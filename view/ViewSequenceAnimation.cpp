#include "document/QV518KDoc.h"
#include "model/CheckedIndex.h"
#include "model/PlaneGeometry.h"
#include "platform/DrawIconMark.h"
#include "platform/GdiObjects.h"
#include "platform/IconIds.h"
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

} // namespace

bool CQV518KView::DrawSequenceAnimation(CDC* dc) const
{
    const auto animation = GetMainFrame().GetSequenceAnimation(this);
    if (!animation || animation->count < 0)
        return false;
    const int count = std::min<int>(animation->count, static_cast<int>(animation->outlines.size()));
    CPoint previous = m_Document.m_StartPoint;
    bool first = true;
    for (int i = 0; i < count; ++i) {
        const COutline& outline = *CheckedAt(m_Document.m_Outlines, animation->outlines[i]);
        const COLORREF colour = i == count - 1 ? kNewestColour : kEarlierColour;
        if (m_ShowOutlines)
            outline.DrawOutlineEx(dc, colour, R2_COPYPEN);
        if (m_ShowConnections && outline.m_NeedlePoints.size() > 1) {
            // As the design shows it: the first connection, from the pattern start point,
            // dotted; the others by their kind.
            const CPoint start = ModelToViewPoint(outline.m_NeedlePoints.front());
            DrawConnectionLine(dc, kConnectionColour, outline.m_Connection, previous.x, previous.y, start.x,
                               start.y, m_Document.m_Scale, first);
            if (!first && outline.m_Connection == COutline::kConnectRunning)
                DrawRunningConnectionMarks(dc, previous.x, previous.y, start.x, start.y,
                                           static_cast<WORD>(outline.m_Property.m_RunningPitch));
            previous = ModelToViewPoint(outline.m_NeedlePoints.back());
            first = false;
        }
        outline.DrawStitches(dc, colour, R2_COPYPEN);
        if (m_ShowStartEnd) {
            if (m_ShowOutlines)
                outline.DrawStartEndPunchMarks(dc);
            if (m_ShowStitches || m_ShowFeeds)
                outline.DrawStartEndNeedleMarks(dc);
        }
    }
    if (m_Document.HasOutlines())
        DrawIconMark(dc, m_Document.m_StartPoint, IDI_START_POINT, 32, 32, kIconAnchorCenter);
    return true;
}
