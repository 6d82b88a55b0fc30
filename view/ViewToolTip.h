#pragma once

#include "platform/Geometry.h"

#include <QString>

class CDC;
class CFeedbackWindow;

// A boxed text label drawn in the view next to a point: the measure tool's and the
// rubber band's live values. The label is drawn opaque in device pixels and erased by
// having the view paint its rectangle again; its new rectangle is validated, so a
// repaint asked for before does not paint over it.
class CTooltip
{
public:
    virtual ~CTooltip() = default;

    // Anchor in view units; cx and cy the text extent the caller expects (measured
    // again on every draw).
    void SetTip(int x, int y, QString text, int cx, int cy);
    // Erases the label drawn before and draws it anew: the text 10 pixels right of
    // and below the anchor in a box 5 pixels wider on every side, moved to the other
    // side of the anchor where it would pass the client area's right or bottom edge.
    void Draw(CFeedbackWindow* pView, CDC* pDC);
    // Has the view paint the last label's rectangle again.
    void Erase(CFeedbackWindow* pView) const;

    CPoint m_ptAnchor;
    QString m_strText;
    CSize m_sizeText;
    CRect m_rcLast; // device pixels; empty before the first draw
};
