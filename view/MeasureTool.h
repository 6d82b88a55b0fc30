#pragma once

#include "platform/Geometry.h"
#include "platform/WinTypes.h"
#include "view/ViewToolTip.h"

#include <QString>

class CDC;
class CFeedbackWindow;

// The Measure tool: two clicks give a distance with its horizontal and vertical parts
// in millimetres. While the end point is chosen a dotted line (R2_NOTXORPEN, so
// drawing it again removes it) follows the mouse with a label of the live values.
// Points are view units; the scale is millimetres per view unit.
class CMeasure
{
public:
    static constexpr int kIdle = 0;
    static constexpr int kFollowing = 1;
    static constexpr int kComplete = 2;
    static constexpr int kLabelWidth = 330;
    static constexpr int kLabelHeight = 25;

    CMeasure() { Reset(); }
    virtual ~CMeasure() = default;

    void Start(double dScale);
    // A left click; bOrthogonal (Shift) and bSnap15 (Ctrl) constrain the end point.
    void Click(CFeedbackWindow* pView, CDC* pDC, int x, int y, bool bOrthogonal, bool bSnap15);
    // With pCurrent in state 1: the rubber line to that point, the old one removed.
    // Without: draws again what is on screen (a second draw removes the line).
    void Draw(CFeedbackWindow* pView, CDC* pDC, const CPoint* pCurrent, bool bOrthogonal, bool bSnap15);
    void End(CFeedbackWindow* pView, CDC* pDC);
    bool IsComplete() const { return m_nState == kComplete; }
    // In state 2 the points and the length (scale times the exact distance).
    bool GetResult(double* pmm, CPoint* pStart, CPoint* pEnd) const;
    void Reset();

    int m_nState = kIdle;
    CPoint m_ptStart;
    CPoint m_ptEnd;
    double m_dScale = 0.0;
    CTooltip m_Tooltip;
    CPoint m_ptDrawnEnd;
    bool m_bLineDrawn = false;
    COLORREF m_crLine = RGB(0, 255, 0);
};

// Moves p relative to (x0, y0): orthogonal makes the line horizontal or vertical by its
// angle rounded to whole degrees (45..134 and 225..314 vertical); otherwise bSnap15
// turns it to the nearer multiple of 15 degrees (8 past one and up rounds up) at its
// rounded length; with neither p stays.
void ConstrainMeasurePoint(int x0, int y0, bool bOrthogonal, bool bSnap15, CPoint* p);

// The label of a measurement, each value in millimetres rounded to 0.01 and standing
// right-aligned: "<length>mm (X = " in 15 characters, "<x>mm, Y = " in 15, "<y>mm)" in 10.
QString FormatMeasureText(CPoint start, CPoint end, double scale);
