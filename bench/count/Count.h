#pragma once

#include <valgrind/callgrind.h>

#include <cstdio>
#include <type_traits>

// The program side of a counted check. Its runner (count/count-instructions.py) starts
// the program under callgrind with nothing counted; each Section counts the
// instructions of one call of its work on the calling thread and hands them to the runner,
// which divides them by the section's units of work and holds that within 1.25 times
// the figure written beside the section. A Ratio holds one section's figure against
// another's of the same run the same way. A program run by hand does its work once and
// prints the lines the runner reads, without counts.
//
// What a section counts must be the same on every run: no clock, no waiting on another
// thread's progress, no event loop whose timers may fall due, and nothing set up in it
// that a later section would find ready (make that before, outside the section). Work
// the section hands to another thread (the document freeing an old undo history on a
// thread of its own) is not counted, so no figure depends on when that thread gets its
// turn; the runner gives the program one processor, so the document and the stitch
// generation split no work among threads.

namespace count {

// kAll counts every instruction of the work, the libraries' included; kOwn only those
// of this build's programs and libraries, for drawing where Qt's raster engine would
// otherwise make most of the figure.
enum class Scope
{
    kAll,
    kOwn,
};

// Counts one call of `work` (a callable returning true when the work was done) as the
// section `label` (letters, digits, '-' and '.'), and tells the runner its units of
// work: `units` is a number or a callable called after the work, outside the count.
// `unit` names one ("needle point", "entity", "byte"), `figure` is the instructions a
// unit the work takes now. Returns whether the work was done and had units.
template <typename Work, typename Units>
bool Section(const char* label, const char* unit, double figure, Units&& units, Work&& work,
             Scope scope = Scope::kAll)
{
    CALLGRIND_START_INSTRUMENTATION;
    CALLGRIND_ZERO_STATS;
    const bool done = work();
    CALLGRIND_DUMP_STATS_AT(label);
    CALLGRIND_STOP_INSTRUMENTATION;
    double n = 0;
    if constexpr (std::is_arithmetic_v<std::decay_t<Units>>)
        n = static_cast<double>(units);
    else
        n = static_cast<double>(units());
    std::printf("count-section\t%s\t%.17g\t%s\t%.17g\t%s\n", label, n, unit, figure,
                scope == Scope::kOwn ? "own" : "all");
    std::fflush(stdout);
    if (!done)
        std::printf("%s: the work failed\n", label);
    return done && n > 0;
}

// Holds the figure of section `numerator` against that of section `denominator`,
// instructions a unit each, within 1.25 times `figure`: work that must cost alike
// whatever else it meets (a mouse move over a large design and over an empty one), or
// one kind of work against another (an ellipse's stitches against a circle's).
inline void Ratio(const char* label, const char* numerator, const char* denominator, double figure)
{
    std::printf("count-ratio\t%s\t%s\t%s\t%.17g\n", label, numerator, denominator, figure);
    std::fflush(stdout);
}

} // namespace count
