#pragma once

#include "platform/Geometry.h"
#include "platform/WinTypes.h"

#include <QPoint>

#include <functional>
#include <optional>

class CDC;
class QWidget;

// What a tracker's drag needs of its window: the widget whose mouse the drag grabs (the
// events of the drag arrive there; none: the button is up already and the press was a
// click) and a client context for the drag's feedback, drawn between the window's
// feedback calls so it shows at once.
class CTrackerWindow
{
public:
    virtual ~CTrackerWindow() = default;
    virtual QWidget* GetTrackerWidget() = 0;
    virtual void DrawTrackerFeedback(const std::function<void(CDC&)>& draw) = 0;
    // A move that came before the drag's loop began (the press only armed the drag);
    // the drag takes it first.
    virtual std::optional<QPoint> TakeFirstMove() { return std::nullopt; }
};

// A rectangle tracker: a rectangle in device pixels with a border style and eight
// resize handles. Drawing is in device pixels whatever the context's mapping.
class CRectTracker
{
public:
    // Styles.
    static constexpr UINT solidLine = 1;
    static constexpr UINT dottedLine = 2;
    static constexpr UINT hatchedBorder = 4;
    static constexpr UINT resizeInside = 8;
    static constexpr UINT resizeOutside = 16;
    static constexpr UINT hatchInside = 32;
    // Handles: the four corners, then the four edge middles.
    static constexpr int hitTopLeft = 0;
    static constexpr int hitTopRight = 1;
    static constexpr int hitBottomRight = 2;
    static constexpr int hitBottomLeft = 3;
    static constexpr int hitTop = 4;
    static constexpr int hitRight = 5;
    static constexpr int hitBottom = 6;
    static constexpr int hitLeft = 7;
    static constexpr int hitNothing = -1;
    static constexpr int hitMiddle = 8;
    static constexpr int kDefaultHandleSize = 4;

    CRectTracker() = default;
    CRectTracker(const RECT& rect, UINT style) : m_rect(rect), m_nStyle(style) {}
    virtual ~CRectTracker() = default;

    // Border in black and handles in black, copied.
    virtual void Draw(CDC* pDC) const;
    // The rubber rectangle of a move or resize: a dotted frame drawn with R2_NOT, so
    // drawing the same rectangle again restores every pixel.
    void DrawTrackerRect(const RECT& rect, CDC* pDC) const;

    // Bit i set when handle i is offered: the corners always, the edge middles when
    // the side is long enough for three handles.
    UINT GetHandleMask() const;
    void GetHandleRect(int nHandle, CRect* pHandleRect) const;
    // The handle size, smaller for a small rectangle with handles inside.
    int GetHandleSize() const;
    // The handle that has the same place on the normalised rectangle.
    int NormalizeHit(int nHandle) const;

    // --- hit test and dragging (MyTrackerTrack.cpp); points in device pixels ---
    // The normalised rectangle with its border and outside handles.
    void GetTrueRect(CRect* pTrueRect) const;
    // hitNothing outside the true rectangle; else the handle under the point (as placed
    // on the rectangle, not normalised) or hitMiddle.
    int HitTest(CPoint point) const;
    // The same without the true-rectangle test first.
    int HitTestHandles(CPoint point) const;
    // A press at point: on a handle it drags that handle, inside the rectangle it moves
    // the whole rectangle, until the left button's release. Every change is shown as a
    // rubber rectangle (DrawTrackerRect) and reported to OnChangedRect; the last one is
    // removed at the end. Aborted (Escape, the right button, focus lost) or never
    // moved, the rectangle is put back. True when the rectangle changed. Without
    // allowInvert a dragged side stops m_sizeMin short of the opposite one, so the
    // rectangle never turns over.
    bool Track(CTrackerWindow& window, CPoint point, bool allowInvert = false);
    // A band from point: the rectangle starts empty at point and its bottom-right corner
    // follows the mouse, free to pass the start (a band dragged leftwards or upwards
    // keeps its negative width or height). True when a band was dragged, false for a
    // click (the rectangle is then (point, point)).
    bool TrackRubberBand(CTrackerWindow& window, CPoint point, bool allowInvert = true);

    CRect m_rect;
    UINT m_nStyle = 0;
    int m_nHandleSize = kDefaultHandleSize;
    // The smallest width and height a resize without inversion leaves.
    CSize m_sizeMin{kDefaultHandleSize * 2, kDefaultHandleSize * 2};

protected:
    // Called after every change of the rectangle during a drag, with the one before.
    virtual void OnChangedRect(const CRect& /*rectOld*/) {}

private:
    bool TrackHandle(int nHandle, CTrackerWindow& window, CPoint point);
    // The coordinates of m_rect a handle drags (null for the axis it does not change)
    // and the handle's position on each axis.
    void GetModifyPointers(int nHandle, int** ppx, int** ppy, int* px, int* py);
    // Keeps a resized side m_sizeMin from the opposite side, unless inversion is allowed.
    void AdjustRect(int nHandle);

    bool m_bAllowInvert = false;
};

// The tracker that frames the view's selection, in red. The view gives it the style
// dotted line plus resize outside (18) and keeps the rectangle at (-100, -100, -100,
// -100), off the window, while nothing is selected.
class CMyTracker : public CRectTracker
{
public:
    static constexpr UINT kViewStyle = dottedLine | resizeOutside;
    static constexpr COLORREF kColor = RGB(255, 0, 0);

    CMyTracker() : CRectTracker(CRect(-100, -100, -100, -100), kViewStyle) {}

    // Without the dotted style the plain tracker's drawing; with it the normalised
    // rectangle grown by one pixel in a solid red pen, hollow, R2_COPYPEN, and each
    // offered handle filled red.
    void Draw(CDC* pDC) const override;
};
