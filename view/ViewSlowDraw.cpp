// The playback branch of the view's painting: while the Slow Draw dialog is open the
// design's needle points are drawn in sewing order only up to the dialog's position.

#include "document/QV518KDoc.h"
#include "model/PlaneGeometry.h"
#include "platform/DrawIconMark.h"
#include "platform/GdiObjects.h"
#include "view/QV518KView.h"

namespace {

constexpr UINT kPassedPointIcon = 143;
constexpr UINT kCurrentPointIcon = 144;

} // namespace

// An open dialog whose total is zero does not count as playback.
bool CQV518KView::IsPlayingBack() const
{
    return m_SlowDraw.open && m_SlowDraw.total != 0;
}

// Each point's colour and kind style the segment that ends at it; n is its zero-based index.
void CQV518KView::DrawSlowDraw(CDC* dc)
{
    const std::vector<CNeedlePoint>& points = m_Document.m_SlowDrawPoints;
    // An index past the palette's end gives black: with 8 entries, 8 is already outside.
    const auto colourOf = [this](WORD index) {
        return index < m_Document.m_Palette.size() ? static_cast<COLORREF>(m_Document.m_Palette[index])
                                                   : RGB(0, 0, 0);
    };
    // Must match the index of the first pen, as a new pen is made only when a point's colour
    // differs.
    WORD penColour = 0;
    CPen solid(PS_SOLID, 1, colourOf(0));
    const CPen old = dc->SelectObject(solid);
    int n = 0;
    for (const CNeedlePoint& point : points) {
        CPoint at(point.x, point.y);
        ModelToView(&at);
        if (point.m_Color != penColour) {
            penColour = point.m_Color;
            solid = CPen(PS_SOLID, 1, colourOf(penColour));
            dc->SelectObject(solid);
        }
        if (n == 0) {
            dc->MoveTo(at);
        } else if (point.m_StitchOrFeed == kNeedleFeed && point.m_BasteConnection != 1) {
            // Dotted for this segment only: the next point may keep the colour and so select no
            // pen itself.
            dc->SelectObject(CPen(PS_DOT, 1, colourOf(penColour)));
            dc->LineTo(at);
            dc->SelectObject(solid);
        } else {
            dc->LineTo(at);
        }
        // The label 10 stands at the eleventh point.
        if (m_SlowDraw.count && n != 0 && n % 10 == 0) {
            dc->SetTextColor(RGB(255, 255, 255));
            dc->SetBkColor(RGB(0, 0, 255));
            dc->TextOut(at.x, at.y, QString::asprintf("%d", n));
        }
        if (m_SlowDraw.marker) {
            DrawIconMark(dc, at, kPassedPointIcon, 32, 32, kIconAnchorCenter);
            point.DrawCodeMarks(dc);
        }
        // Tested after drawing, so the stopping point keeps its line and its icon covers the
        // passed one.
        if (m_SlowDraw.IsNotYetDrawn(n)) {
            if (m_SlowDraw.marker) {
                DrawIconMark(dc, at, kCurrentPointIcon, 32, 32, kIconAnchorCenter);
                point.DrawCodeMarks(dc);
            }
            break;
        }
        ++n;
    }
    // The text colours end as black on white whatever they were before; only the pen is restored.
    dc->SetTextColor(RGB(0, 0, 0));
    dc->SetBkColor(RGB(255, 255, 255));
    dc->SelectObject(old);
}
