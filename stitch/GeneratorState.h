#pragma once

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

    // Border stitches (closed flag and anchor points).
};

// The one instance all generator functions share.
CGeneratorState& GeneratorState();
