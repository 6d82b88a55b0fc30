#pragma once

#include "platform/PlatformExport.h"

// Registers the icons and bitmaps compiled into the platform library (the archive
// built from resources/icons); safe to call more than once.
QV_PLATFORM_EXPORT void qvInitResources();
