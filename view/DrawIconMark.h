#pragma once

#include "platform/Geometry.h"
#include "platform/WinTypes.h"

class CDC;

// Where an icon lies relative to its point (device pixels, +y down). Any other value puts
// the icon's top-left corner on the point.
inline constexpr int kIconAnchorRight = 1;       // the point is on the icon's right edge
inline constexpr int kIconAnchorBottom = 2;      // the point is on the icon's bottom edge
inline constexpr int kIconAnchorBottomRight = 3; // the point is the icon's bottom-right corner
inline constexpr int kIconAnchorCenter = 4;      // top-left at point - size / 2 + 1

// Draws icon resource iconId at a position in the context's logical (view) units, one icon
// pixel per device pixel whatever the zoom. width and height ask for a size (0 keeps the
// icon's own); the icon's resulting size is what the anchor uses. A missing icon draws
// nothing. The context's mapping is left as it was.
void DrawIconMark(CDC* dc, CPoint position, UINT iconId, int width, int height, int anchor);
