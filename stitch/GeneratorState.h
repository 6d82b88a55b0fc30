#pragma once

#include "model/PunchPoint.h"

// The stitch generator's module-level state. It lives here, in one place, so it is
// plain which generation calls set it and which read it. Not reentrant: the whole
// suite runs generation on one thread.
struct CGeneratorState
{
    // Circles and ellipses (running and border stitches).
    // Non-zero: circles and ellipses are sewn against their normal direction. Written
    // by every GenerateNeedlePoints call at its entry and never reset; read by the
    // circle and ellipse paths (GenerateCircleEqual, GenerateCircleByPitch and the
    // ellipse split in GenerateRunningStitches) during that call.
    int m_ReverseFlag = 0;

    // Border stitches (closed flag and anchor points). Written by
    // GenerateBorderStitches before it generates the pieces of a path outline (a
    // circle or ellipse leaves them as they were); read by InsertQuarterPoints,
    // GenerateZigzagAlongPolyline and GenerateBorderAlongCurve while those pieces
    // are made. The anchors are the first points of the whole outline's two offsets
    // so that a closed polygon's zigzag starts and ends exactly on them.
    bool m_BorderClosed = false;
    CPunchPoint m_BorderAnchor1; // left side (offset to the left of travel on the screen)
    CPunchPoint m_BorderAnchor2; // right side
};

// The one instance all generator functions share.
CGeneratorState& GeneratorState();
