#pragma once

// Registers the icons and bitmaps compiled into the suite; call once at start-up.
void qvInitResources();
