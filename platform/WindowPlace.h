#pragma once

#include "platform/PlatformExport.h"

#include <QMargins>
#include <QRect>

class QWidget;

// Where a top-level window may stand on the screen: the windows the editor places
// itself (tool windows, Slow Draw) keep their whole frame inside the work area.
namespace platform {

// The margins of a top-level window's frame around its client area (none until a
// window manager has framed it).
QV_PLATFORM_EXPORT QMargins FrameMarginsOf(const QWidget& window);

// The work area of the screen a window is on: the screen less the desktop's panels.
QV_PLATFORM_EXPORT QRect WorkAreaOf(const QWidget& window);

// r moved to lie inside area: back from the right and bottom edges, then onto the left
// and top ones (a rectangle larger than the area keeps its top left on the area's).
QV_PLATFORM_EXPORT QRect KeptInside(QRect r, const QRect& area);

} // namespace platform
