#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <map>
#include <string>
#include <vector>

// How the long loops of the joins (document/formats/DrawingJoins.h), of the making of
// the outlines they join (MakeDxfOutlinesToJoin), of the counts of a drawing's design
// (CountDrawingDesign) and of the Open dialog's thumbnail of a drawing (its bounds and
// drawing, CDXF::DrawPreview) heed their stop: each loop over the shapes, the paths or
// their ends, and each sort of them, asks it every fixed number of steps, so a stop set
// from any thread ends the work within that many steps of whichever loop runs.

// Steps of a loop between two asks of its stop.
inline constexpr std::size_t kJoinStopStride = 4096;

// Whether the stop is set (none: never).
inline bool JoinStopped(const std::atomic<bool>* stop)
{
    return stop != nullptr && stop->load(std::memory_order_relaxed);
}

class CJoinStopAt;

// The asks of one loop: Step() once a step, true once the stop is set (asked every
// kJoinStopStride steps, a step weighing as much as its work); never true without a stop.
// `loop` names the loop (a literal), for the tests' count of asks.
class CJoinStopAsks
{
public:
    CJoinStopAsks(const std::atomic<bool>* stop, const char* loop);

    // A step that weighs `steps` (an outline's punch points, say, where a step's work
    // grows with them).
    bool Step(std::size_t steps = 1)
    {
        m_Steps += steps;
        if (m_Steps < m_Stride)
            return false;
        m_Steps = 0;
        return Ask();
    }
    // Asks at once.
    bool Ask();
    // Whether an ask found the stop set (asking nothing again).
    bool Stopped() const { return m_Stopped; }
    // The steps between two asks.
    std::size_t Stride() const { return m_Stride; }

private:
    const std::atomic<bool>* m_Stop;
    const char* m_Loop;
    CJoinStopAt* m_At;
    std::size_t m_Stride;
    std::size_t m_Steps = 0;
    bool m_Stopped = false;
};

// For tests: while it lives, the loops of the joins on this thread ask their stop every
// `stride` steps rather than every kJoinStopStride, their asks of `stop` are counted by
// the loop that makes them, and *stop is set at the `at`-th ask (never, at 0), so that a
// stop comes at a known step of the work rather than from a clock.
class CJoinStopAt
{
public:
    CJoinStopAt(std::atomic<bool>* stop, std::size_t at, std::size_t stride);
    ~CJoinStopAt();
    CJoinStopAt(const CJoinStopAt&) = delete;
    CJoinStopAt& operator=(const CJoinStopAt&) = delete;

    // The asks so far.
    std::size_t Asks() const { return m_Asks; }
    // A loop's asks: how many, and the numbers (from 1) of its first and last.
    struct SLoop
    {
        std::size_t asks = 0;
        std::size_t first = 0;
        std::size_t last = 0;
    };
    // Each loop's asks, by its name.
    std::map<std::string, SLoop> Loops() const;

private:
    friend class CJoinStopAsks;
    void Count(const std::atomic<bool>* stop, const char* loop);

    std::atomic<bool>* m_Stop;
    std::size_t m_At;
    std::size_t m_Stride;
    std::size_t m_Asks = 0;
    std::map<const char*, SLoop> m_Loops;
    CJoinStopAt* m_Outer;
};

// Thrown out of a sort or a tree's building once its stop is set.
struct CStoppedWork
{};

// Sorts by `less`, asking the stop every few thousand comparisons: a sort of millions
// of ends is among the longest steps of a count. False (the order then unspecified)
// once *stop is set.
template <class T, class Less>
inline bool SortUnlessStopped(std::vector<T>& items, const Less& less, const std::atomic<bool>* stop,
                              const char* loop)
{
    if (stop == nullptr) {
        std::sort(items.begin(), items.end(), less);
        return true;
    }
    CJoinStopAsks asks(stop, loop);
    try {
        std::sort(items.begin(), items.end(), [&](const T& a, const T& b) {
            if (asks.Step())
                throw CStoppedWork();
            return less(a, b);
        });
    } catch (const CStoppedWork&) {
        return false;
    }
    return !asks.Ask();
}

// Sizes an array to n items of `value`, a stride of them at a time between asks of the
// stop: a value-initialised array of millions is a loop of its own. False once the stop
// is set (the array then of some size up to n).
template <class V, class T>
inline bool ResizeUnlessStopped(V& items, std::size_t n, const T& value, const std::atomic<bool>* stop,
                                const char* loop)
{
    if (stop == nullptr) {
        items.resize(n, value);
        return true;
    }
    items.reserve(n);
    CJoinStopAsks asks(stop, loop);
    while (items.size() < n) {
        items.resize(std::min(n, items.size() + asks.Stride()), value);
        if (asks.Ask())
            return false;
    }
    return true;
}
