#pragma once

#include "platform/Geometry.h"
#include "platform/WinTypes.h"

class CDC;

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

    CRect m_rect;
    UINT m_nStyle = 0;
    int m_nHandleSize = kDefaultHandleSize;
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
