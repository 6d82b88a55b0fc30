#pragma once

#include <valgrind/callgrind.h>

#include <concepts>
#include <cstdio>
#include <type_traits>
#include <utility>

// The program side of a counted check. Its runner (count/count-instructions.py) starts
// the program under callgrind with nothing counted; each Section counts the
// instructions of one call of its work on the calling thread and hands them to the runner,
// which divides them by the section's units of work and holds that within 0.8 to 1.25
// times the figure written beside the section (a figure left high after a speed-up would
// let a later slowdown through). A Ratio holds one section's figure against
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

// Counts one call of `work` as the section `label` (letters, digits, '-' and '.'), and
// tells the runner its units of work: `units` is a number or a callable called after the
// work, outside the count. `work` returns true only when it has checked the effect of
// what it did (the selection moved by the offset, the pixels drawn, the file written and
// read back as it should be): work that silently does nothing would count few
// instructions and pass, so the runner fails a section whose work says false, as it
// fails one with no units. Where the check would cost a part of the figure (reading
// every needle point again), `work` returns only whether it ran and `effect` (a callable
// returning true when the work had its effect) checks it after the count, outside it.
// `unit` names one ("needle point", "entity", "byte"), `figure` is the instructions a
// unit the work takes now, and within [0.8, 1.25] of that is what the runner passes.
// Returns whether the work was done, had its effect and had units.
template <typename Work, typename Units, std::invocable Effect>
bool Section(const char* label, const char* unit, double figure, Units&& units, Work&& work, Effect&& effect,
             Scope scope = Scope::kAll)
{
    CALLGRIND_START_INSTRUMENTATION;
    CALLGRIND_ZERO_STATS;
    const bool worked = work();
    CALLGRIND_DUMP_STATS_AT(label);
    CALLGRIND_STOP_INSTRUMENTATION;
    const bool done = worked && effect();
    double n = 0;
    if constexpr (std::is_arithmetic_v<std::decay_t<Units>>)
        n = static_cast<double>(units);
    else
        n = static_cast<double>(units());
    std::printf("count-section\t%s\t%.17g\t%s\t%.17g\t%s\t%s\n", label, n, unit, figure,
                scope == Scope::kOwn ? "own" : "all", done ? "done" : "failed");
    std::fflush(stdout);
    return done && n > 0;
}

// The same, where `work` checks its own effect.
template <typename Work, typename Units>
bool Section(const char* label, const char* unit, double figure, Units&& units, Work&& work,
             Scope scope = Scope::kAll)
{
    return Section(
        label, unit, figure, std::forward<Units>(units), std::forward<Work>(work), [] { return true; },
        scope);
}

// Holds the figure of section `numerator` against that of section `denominator`,
// instructions a unit each, within [0.8, 1.25] times `figure`: work that must cost alike
// whatever else it meets (a mouse move over a large design and over an empty one), or
// one kind of work against another (an ellipse's stitches against a circle's).
inline void Ratio(const char* label, const char* numerator, const char* denominator, double figure)
{
    std::printf("count-ratio\t%s\t%s\t%s\t%.17g\n", label, numerator, denominator, figure);
    std::fflush(stdout);
}

} // namespace count
