/*
 * Lays stitches along the mouse's path and keeps them in a list whose picture on screen is drawn
 * by exclusive-or. Begin sets the anchor and the capture; each move goes through Track, which
 * shifts the feedback, asks NextTracePoint for a candidate and passes an accepted one to
 * AddStitch, while a click with Shift reaches AddStitch directly. Erasing means drawing the same
 * thing again, so feedback and points are taken off before the anchor, cursor or list they were
 * drawn from changes. GetPoints has to come before End, which empties the list.
 */
#include "view/TraceTool.h"

#include "model/PlaneGeometry.h"
#include "model/SafeConvert.h"
#include "model/StitchDrawing.h"
#include "platform/DC.h"
#include "view/FeedbackWindow.h"

#include <cmath>

namespace {

// Every traced point has this colour index and no function codes.
constexpr WORD kTraceColorIndex = 8;

CNeedlePoint TracePoint(CPoint p, int kind)
{
    CNeedlePoint point;
    point.x = p.x;
    point.y = p.y;
    point.m_StitchOrFeed = kind;
    point.m_Color = kTraceColorIndex;
    return point;
}

} // namespace

// The two colours keep their values. The window is forgotten without releasing its capture, so
// ReleaseCapture has to run first when a trace ends.
void CTracer::Reset()
{
    m_bActive = false;
    m_dPitch = 0.0;
    m_dMargin = 0.0;
    m_listPoints.clear();
    m_ptAnchor = CPoint(0, 0);
    m_ptCursor = CPoint(0, 0);
    m_bFree = false;
    m_bFeedback = false;
    m_bSkipMove = false;
    m_bFresh = false;
    m_pView = nullptr;
}

bool CTracer::Begin(CFeedbackWindow* pView, double pitchMm, double marginMm, double scale, int x, int y)
{
    if (m_bActive)
        return false;
    // Also clears an m_bSkipMove left set by the RemoveLast that ended the previous trace;
    // otherwise the first move of this one would be lost.
    Reset();
    m_ptAnchor = CPoint(x, y);
    m_ptCursor = m_ptAnchor;
    m_bActive = true;
    // A pitch of 2 mm at 0.1 mm per view unit becomes 20 units.
    m_dPitch = pitchMm / scale;
    m_dMargin = marginMm / scale;
    m_listPoints.push_back(TracePoint(m_ptAnchor, kNeedleFeed));
    m_pView = pView;
    if (m_pView != nullptr)
        m_pView->SetCapture();
    m_bFresh = true;
    return true;
}

void CTracer::DrawPoints(CDC* pDC) const
{
    if (pDC != nullptr)
        DrawNeedlePointList(pDC, m_crLine, R2_XORPEN, m_listPoints, false);
}

void CTracer::RemoveFeedback(CDC* pDC)
{
    if (!m_bFeedback)
        return;
    if (pDC != nullptr)
        DrawTraceFeedback(pDC, m_ptAnchor.x, m_ptAnchor.y, m_ptCursor.x, m_ptCursor.y, m_bFree);
    m_bFeedback = false;
}

// The whole list is drawn once before the push to erase it and once after to show it; drawing only
// the longer list would wipe out the segments already visible. The feedback goes first because
// erasing it needs the old anchor.
void CTracer::AddStitch(CDC* pDC, CPoint p)
{
    RemoveFeedback(pDC);
    DrawPoints(pDC);
    m_listPoints.push_back(TracePoint(p, kNeedleStitch));
    m_ptAnchor = p;
    DrawPoints(pDC);
}

void CTracer::ReleaseCapture()
{
    if (m_pView != nullptr)
        m_pView->ReleaseCapture();
}

void CTracer::Click(CDC* pDC, int x, int y, bool bFree)
{
    // Without Shift the stitches come from the mouse moves alone.
    if (!m_bActive || !bFree)
        return;
    AddStitch(pDC, CPoint(x, y));
}

void CTracer::Track(CFeedbackWindow* pView, CDC* pDC, bool bFree, const CPoint* pCursor)
{
    if (!m_bActive)
        return;
    if (pCursor == nullptr) {
        // A repaint drew the design afresh: what was on screen is drawn again.
        if (m_bFeedback)
            DrawTraceFeedback(pDC, m_ptAnchor.x, m_ptAnchor.y, m_ptCursor.x, m_ptCursor.y, m_bFree);
        DrawPoints(pDC);
        return;
    }
    // Another window may have taken the capture (a message box, a menu): take it back.
    if (pView != nullptr) {
        m_pView = pView;
        m_pView->SetCapture();
    }
    // The mouse still stands near the point just taken back, so handling this move could place the
    // same stitch again.
    if (m_bSkipMove) {
        m_bSkipMove = false;
        return;
    }
    RemoveFeedback(pDC);
    m_ptCursor = *pCursor;
    m_bFree = bFree;
    DrawTraceFeedback(pDC, m_ptAnchor.x, m_ptAnchor.y, m_ptCursor.x, m_ptCursor.y, m_bFree);
    m_bFeedback = true;
    m_bFresh = false;
    if (m_bFree)
        return;
    // With the anchor at (100, 100), pitch 20 and margin 2, a mouse at (121, 100) gives candidate
    // (120, 100), 1 unit away, and the stitch is placed. At (123, 100) the distance is 3 and
    // nothing happens until the mouse comes back within the margin.
    CPoint candidate = m_ptCursor;
    if (!NextTracePoint(m_ptAnchor.x, m_ptAnchor.y, &candidate))
        return;
    // Compared in hundredths of a view unit, truncated.
    if (std::trunc(100.0 * CalcDistance(candidate, m_ptCursor)) > std::trunc(100.0 * m_dMargin))
        return;
    AddStitch(pDC, candidate);
}

void CTracer::RemoveLast(CDC* pDC)
{
    if (!m_bActive)
        return;
    RemoveFeedback(pDC);
    DrawPoints(pDC);
    if (m_listPoints.empty()) {
        ReleaseCapture();
        Reset();
    } else {
        // The position is copied before pop_back, which destroys the point this reference names.
        const CNeedlePoint& last = m_listPoints.back();
        m_ptCursor = CPoint(last.x, last.y);
        m_listPoints.pop_back();
        if (m_listPoints.empty()) {
            // The starting feed taken back: the trace is over.
            ReleaseCapture();
            Reset();
        } else {
            m_ptAnchor = CPoint(m_listPoints.back().x, m_listPoints.back().y);
            DrawPoints(pDC);
        }
    }
    // Set last because Reset, on the paths that end the trace, would clear it.
    m_bSkipMove = true;
}

// The list and m_bActive stay, so the points can still be read and End can still erase them. The
// starting feed alone counts 1 and gives false.
bool CTracer::StopCapture()
{
    ReleaseCapture();
    return m_listPoints.size() > 1;
}

void CTracer::GetPoints(CNeedlePointArray& out) const
{
    out.clear();
    out.resize(m_listPoints.size());
    size_t i = 0;
    // Only the copies are converted; the list stays in view units, so it can still be drawn again
    // to erase it.
    for (const CNeedlePoint& point : m_listPoints) {
        CNeedlePoint copy = point;
        CPoint at(copy.x, copy.y);
        ViewToModel(&at);
        copy.x = at.x;
        copy.y = at.y;
        out[i++] = copy;
    }
}

void CTracer::End(CFeedbackWindow* pView, CDC* pDC)
{
    if (m_bActive) {
        RemoveFeedback(pDC);
        DrawPoints(pDC);
        // A trace never keeps the mouse once it is over.
        if (pView != nullptr)
            m_pView = pView;
        ReleaseCapture();
    }
    Reset();
}

// *p is written only on success. The negated pitch test also turns down a NaN.
bool CTracer::NextTracePoint(int x0, int y0, CPoint* p) const
{
    if (p == nullptr || (p->x == x0 && p->y == y0))
        return false;
    // A pitch of nothing (or a broken setting) gives no candidate.
    if (!(m_dPitch > 0.0))
        return false;
    const CPoint from(x0, y0);
    const double a = CalcLineAngle(from, *p);
    double d = m_dPitch;
    // Pitch 10.6 straight to the right first rounds to 11 units, more than the whole pitch 10, so
    // d shrinks until it rounds to 10, at about 10.49.
    const double r = std::trunc(m_dPitch);
    CPoint q;
    const auto place = [&] { return OffsetPointPolar(from, d, a, &q) && IsViewPointInRange(q.x, q.y); };
    if (!place())
        return false;
    // Rounding may carry the candidate past the whole pitch: shorten it by hundredths.
    while (std::trunc(CalcDistance(from, q)) > r) {
        d -= 0.01;
        if (!place())
            return false;
    }
    *p = q;
    return true;
}

void CTracer::DrawTraceFeedback(CDC* pDC, int x1, int y1, int x2, int y2, bool bNoCircle) const
{
    if (pDC == nullptr)
        return;
    // Points and circle are converted while the view's mapping is still set; after the switch to
    // MM_TEXT with zero origins, logical and device coordinates are the same.
    CPoint from(x1, y1);
    CPoint to(x2, y2);
    pDC->LPtoDP(&from);
    pDC->LPtoDP(&to);
    RECT circle;
    GetSquareAroundPoint(&circle, x1, y1, TruncToInt(RoundHalfAway(m_dPitch)));
    pDC->LPtoDP(&circle);

    const int saved = pDC->SaveDC();
    pDC->SetMapMode(MM_TEXT);
    pDC->SetViewportOrg(0, 0);
    pDC->SetWindowOrg(0, 0);
    // This mode undoes itself when the same figure is drawn twice, so one routine both shows and
    // removes the feedback.
    pDC->SetROP2(R2_NOTXORPEN);
    pDC->SelectStockObject(NULL_BRUSH);
    pDC->SelectObject(CPen(PS_SOLID, 0, m_crLine));
    pDC->MoveTo(from);
    pDC->LineTo(to);
    if (!bNoCircle) {
        pDC->SelectObject(CPen(PS_DOT, 0, m_crCircle));
        pDC->Ellipse(circle);
    }
    pDC->RestoreDC(saved);
}
