#pragma once

#include "model/PunchPoint.h"

// What the calls of one stitch generation share. GenerateNeedlePoints makes one for
// each call and passes it down to the calls that read or write it; nothing of it
// outlives the generation, so two generations (on one thread or on two) never see
// each other's state.
struct CGeneratorState
{
    // Circles and ellipses (running and border stitches).
    // Non-zero: circles and ellipses are sewn against their normal direction. Set from
    // GenerateNeedlePoints' reverse argument; read by the circle and ellipse paths
    // (GenerateCircleEqual, GenerateCircleByPitch and the ellipse split in
    // GenerateRunningStitches).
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
