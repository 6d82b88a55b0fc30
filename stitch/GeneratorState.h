#pragma once

// The stitch generator's module-level state. It lives here, in one place, so it is
// plain which generation calls set it and which read it. Not reentrant: the whole
// suite runs generation on one thread.
struct CGeneratorState
{
    // Circles and ellipses (running and border stitches).

    // Border stitches (closed flag and anchor points).
};

// The one instance all generator functions share.
CGeneratorState& GeneratorState();
