#pragma once

#include "model/NeedlePoint.h"
#include "platform/Geometry.h"
#include "platform/WinTypes.h"

#include <list>

class CDC;
class CFeedbackWindow;

// The Trace tool (mode 19 of the view): stitches laid by drawing along a picture with
// the mouse. The first click starts a trace with a feed; afterwards, whenever the mouse
// stands one trace pitch from the last point (within the trace margin), a stitch is
// placed exactly one pitch away in the mouse's direction. With Shift the automatic
// placement is off and each click places a stitch where it is.
//
// Points are view units (the model takes them at GetPoints). The traced points and the
// feedback (a line from the last point to the mouse and a dotted circle of one pitch
// about the last point) are exclusive-or drawings straight into the view: drawing one
// again removes it. The tracer keeps what it has on screen, so a repaint draws exactly
// that again and a later exclusive-or move removes it.
class CTracer
{
public:
    CTracer() { Reset(); }
    virtual ~CTracer() = default;

    // Starts a trace at (x, y) with a feed there and takes the mouse capture for the
    // view; pitch and margin are millimetres, scale millimetres per view unit. False,
    // changing nothing, while a trace runs (the click then goes to Click).
    bool Begin(CFeedbackWindow* pView, double pitchMm, double marginMm, double scale, int x, int y);
    // A left click during a trace: with bFree (Shift) a stitch at (x, y); otherwise
    // nothing.
    void Click(CDC* pDC, int x, int y, bool bFree);
    // With pCursor, a mouse move: the feedback follows it and, unless bFree, a stitch is
    // placed when the mouse is one pitch away within the margin. The move after a point
    // was taken back is ignored. Without pCursor, a repaint: what the trace has on
    // screen is drawn again.
    void Track(CFeedbackWindow* pView, CDC* pDC, bool bFree, const CPoint* pCursor);
    // Backspace or Space: takes the last point back; taking back the starting feed ends
    // the trace (and gives the capture back).
    void RemoveLast(CDC* pDC);
    // Gives the mouse capture back; true when more than the starting feed was traced.
    bool StopCapture();
    // The traced points in model units, in order: a feed, then stitches, colour index
    // 8, no function codes.
    void GetPoints(CNeedlePointArray& out) const;
    // Removes what the trace has on screen, gives the capture back and resets.
    void End(CFeedbackWindow* pView, CDC* pDC);
    // Clears every field and empties the list, drawing nothing.
    void Reset();

    // The candidate one pitch from (x0, y0) toward *p, rounded half away from zero and
    // shortened by hundredths until its truncated distance is at most the truncated
    // pitch. False when *p is (x0, y0) or the candidate leaves the view range 0..32767;
    // otherwise *p becomes the candidate.
    bool NextTracePoint(int x0, int y0, CPoint* p) const;
    // In device pixels with R2_NOTXORPEN and a hollow brush: a solid line in m_crLine
    // from (x1, y1) to (x2, y2) (view units), and unless bNoCircle a dotted circle in
    // m_crCircle about (x1, y1) of the pitch rounded half away from zero. The context's
    // state is given back.
    void DrawTraceFeedback(CDC* pDC, int x1, int y1, int x2, int y2, bool bNoCircle) const;

    bool IsActive() const { return m_bActive; }
    const std::list<CNeedlePoint>& GetPointList() const { return m_listPoints; }

    bool m_bActive = false;
    // Pitch and margin in view units (millimetres divided by the document scale).
    double m_dPitch = 0.0;
    double m_dMargin = 0.0;
    std::list<CNeedlePoint> m_listPoints;
    // The last traced point.
    CPoint m_ptAnchor;
    // The mouse position and the free flag of the feedback (Shift: no circle).
    CPoint m_ptCursor;
    bool m_bFree = false;
    // The feedback is on screen.
    bool m_bFeedback = false;
    // The next mouse move is ignored (set after a point was taken back).
    bool m_bSkipMove = false;
    // Set by Begin, cleared by the first mouse move: no feedback was shown yet.
    bool m_bFresh = false;
    COLORREF m_crLine = RGB(0, 0, 255);
    COLORREF m_crCircle = RGB(170, 170, 170);

private:
    // The trace's points drawn exclusive-or in m_crLine (a second draw erases them).
    void DrawPoints(CDC* pDC) const;
    // Draws the feedback on screen again, which removes it.
    void RemoveFeedback(CDC* pDC);
    // A stitch at p becomes the last point; the feedback goes first.
    void AddStitch(CDC* pDC, CPoint p);
    void ReleaseCapture();

    // The window holding the capture for the trace.
    CFeedbackWindow* m_pView = nullptr;
};
