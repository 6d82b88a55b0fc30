#include "platform/DrawIconMark.h"

#include "platform/DC.h"
#include "platform/Icon.h"

#include <algorithm>
#include <cstdint>
#include <limits>

void DrawIconMark(CDC* dc, CPoint position, UINT iconId, int width, int height, int anchor)
{
    if (dc == nullptr)
        return;
    CPoint pt = position;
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
        // In 64 bits: a position far off the device may sit at the ends of the int range.
        std::int64_t left = pt.x, top = pt.y;
        switch (anchor) {
        case kIconAnchorRight:
            left -= width;
            break;
        case kIconAnchorBottom:
            top -= height;
            break;
        case kIconAnchorBottomRight:
            left -= width;
            top -= height;
            break;
        case kIconAnchorCenter:
            left = left - width / 2 + 1;
            top = top - height / 2 + 1;
            break;
        default:
            break;
        }
        const auto clamped = [](std::int64_t v) {
            return static_cast<int>(std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(),
                                                             std::numeric_limits<int>::max()));
        };
        dc->DrawIcon(clamped(left), clamped(top), icon);
    }
    dc->RestoreDC(saved);
}
