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

// For tests: while one lives, every ClearUpperVectorState on this thread (each
// generation's start) calls its BeforeClear right before the clear and its AfterClear
// right after, with nothing else run between. The register state can only be read
// there: a compiler may clear it on leaving any function of its own that used the wider
// registers, and so do the C library's copies, so a state set before the generation is
// called or read after it returns tells nothing of the generation.
class CVectorStateWatch
{
public:
    CVectorStateWatch();
    virtual ~CVectorStateWatch();
    CVectorStateWatch(const CVectorStateWatch&) = delete;
    CVectorStateWatch& operator=(const CVectorStateWatch&) = delete;

    virtual void BeforeClear() = 0;
    virtual void AfterClear() = 0;

private:
    CVectorStateWatch* m_Outer;
};
