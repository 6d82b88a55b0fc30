#pragma once

#include "platform/PlatformExport.h"
#include "platform/WinTypes.h"

#include <QCursor>
#include <QPoint>

// A cursor resource: the image ":/cursors/<id>.png" of the compiled resources, 32 x 32,
// whose hot spot is the PNG text entry "HotSpot" ("x,y" in pixels; (0, 0) without one).
// A missing resource gives the arrow. Loaded cursors are kept for the process.
QV_PLATFORM_EXPORT QCursor LoadCursorResource(UINT nCursorId);
// The hot spot a cursor resource declares; (-1, -1) when there is no such resource.
QV_PLATFORM_EXPORT QPoint GetCursorHotSpot(UINT nCursorId);
