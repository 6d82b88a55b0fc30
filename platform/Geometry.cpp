#include "platform/Geometry.h"

// Records written to files embed these; their layout must stay four ints.
static_assert(sizeof(RECT) == 16);
static_assert(sizeof(CRect) == 16);
static_assert(sizeof(CPoint) == 8);
