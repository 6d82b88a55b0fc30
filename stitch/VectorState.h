#pragma once

// Lets the plain (SSE) floating-point code of the generation run at full speed on
// processors with wider vector registers. Code that leaves the upper halves of those
// registers in use (parts of the Qt libraries do, from the application's start, and a
// new thread inherits it) makes every following plain instruction wait on the one that
// last wrote its register, which on Intel processors makes the stitch walks and the
// library's sine and arc tangent run several times slower. Clearing the upper halves
// (vzeroupper) ends that; it changes no value a plain instruction computes, so no
// stitch changes. A processor without them needs nothing.
void ClearUpperVectorState();
