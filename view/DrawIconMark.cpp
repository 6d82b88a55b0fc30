/*
 * Draws an icon at its own pixel size by converting the point to device pixels and switching the
 * context to a one-to-one mapping while it draws.
 */
#include "view/DrawIconMark.h"

#include "platform/DC.h"
#include "platform/Icon.h"

void DrawIconMark(CDC* dc, CPoint position, UINT iconId, int width, int height, int anchor)
{
    if (dc == nullptr)
        return;
    CPoint pt = position;
    // Must precede the mapping changes below, since it needs the caller's mapping.
    dc->LPtoDP(&pt);
    const int saved = dc->SaveDC();
    dc->SetMapMode(MM_TEXT);
    dc->SetViewportOrg(0, 0);
    dc->SetWindowOrg(0, 0);

    CIcon icon = CIcon::Load(iconId);
    if (!icon.IsNull()) {
        // The asked size is nominal: the icon is placed and drawn at its own size.
        const CSize size = icon.GetSize();
        width = size.cx;
        height = size.cy;
        switch (anchor) {
        case kIconAnchorRight:
            pt.x -= width;
            break;
        case kIconAnchorBottom:
            pt.y -= height;
            break;
        case kIconAnchorBottomRight:
            pt.x -= width;
            pt.y -= height;
            break;
        case kIconAnchorCenter:
            // A 16-pixel icon at x = 100 starts at 100 - 8 + 1 = 93.
            pt.x = pt.x - width / 2 + 1;
            pt.y = pt.y - height / 2 + 1;
            break;
        default:
            break;
        }
        dc->DrawIcon(pt.x, pt.y, icon);
    }
    // Reached without an icon too, so the caller's mapping always returns.
    dc->RestoreDC(saved);
}
