#pragma once

#include "platform/DrawIconMark.h"
#include "platform/Geometry.h"
#include "platform/Icon.h"
#include "platform/WinTypes.h"

class CDC;
class CFeedbackWindow;

// Icon resource iconId at view point (x, y), anchored by nAnchor (kIconAnchorRight,
// ...Bottom, ...BottomRight, ...Center; any other value: top-left on the point), one
// icon pixel per device pixel. cx and cy are the nominal 32 x 32 of the callers.
void DrawIconMark(CDC* pDC, int x, int y, UINT nIconId, int cx, int cy, int nAnchor);

// The size of an icon resource in pixels; (0, 0) when there is none.
CSize GetIconSize(UINT nIconId);

// An icon that follows the mouse while the user drags a marker of the design (the
// machine start point, icon 152). Its position is the icon's centre in view units.
class CDragIcon
{
public:
    virtual ~CDragIcon() = default;

    void Load(UINT nIconId, int x, int y);
    void BeginDrag(CFeedbackWindow* pView);
    // Only while dragging: repaints the icon's old box, then draws it at (x, y).
    void MoveTo(CFeedbackWindow* pView, CDC* pDC, int x, int y);
    void EndDrag(CPoint* pPos);
    void Draw(CDC* pDC) const;
    // The icon's device box grown by 5 pixels on every side, in view units.
    CRect* GetRect(CRect* pRect, CDC* pDC) const;

    CIcon m_hIcon;
    CSize m_sizeIcon;
    CPoint m_ptPos;
    int m_bDragging = 0;

private:
    // The window that holds the capture until EndDrag.
    CFeedbackWindow* m_pCapture = nullptr;
};
