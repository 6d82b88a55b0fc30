#pragma once

#include "platform/Geometry.h"

// What the view's feedback helpers (tool tip, measure line, drag icon) ask of the window
// they draw in. The editor view implements it and passes itself. Rectangles are device
// pixels of the client area, right and bottom exclusive.
//
// Feedback is drawn outside painting into the view's back-buffer image through a CDC;
// InvalidateRect asks the view to paint the design there again (and the shown feedback
// over it), ValidateRect withdraws a rectangle from what is still to be painted, so a
// label drawn just now is not painted over by a repaint asked for before it.
class CFeedbackWindow
{
public:
    virtual ~CFeedbackWindow() = default;

    virtual void InvalidateRect(const CRect& rect, bool erase) = 0;
    virtual void ValidateRect(const CRect& rect) = 0;
    // Paints at once whatever is waiting to be painted; nothing while the view is
    // painting already (its paint handler draws the shown feedback again, which calls
    // back here), and nothing while feedback is being drawn (the view paints what waits
    // once the feedback is done).
    virtual void UpdateWindow() = 0;
    virtual CRect GetClientRect() const = 0;
    // Mouse capture for a drag: every mouse event goes to the view until released.
    virtual void SetCapture() = 0;
    virtual void ReleaseCapture() = 0;
};
