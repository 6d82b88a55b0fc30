#pragma once

#include "platform/PlatformExport.h"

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
// pixel per device pixel whatever the zoom. width and height are the nominal size the
// callers give (32 x 32); the icon's own size is what is drawn and what the anchor uses.
// A missing icon draws nothing. The context's mapping is left as it was.
QV_PLATFORM_EXPORT void DrawIconMark(CDC* dc, CPoint position, UINT iconId, int width, int height,
                                     int anchor);
