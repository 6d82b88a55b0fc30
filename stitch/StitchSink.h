#pragma once

#include "model/NeedlePoint.h"
#include "platform/Geometry.h"
#include "platform/WinTypes.h"

#include <atomic>
#include <cstddef>
#include <exception>
#include <limits>
#include <vector>

// Thrown by a stitch walk as soon as it makes a point outside the model range
// -32768..32767. Such a walk would only be refused at the end (no stitch file can
// hold the point), and a walk along a far-away path (a three-point arc whose circle
// has a radius of millions of units runs the long way round it) can take millions of
// steps to get there: it ends at once instead. GenerateNeedlePoints catches it and
// returns kGenerateOutOfRange; nothing else lets it through.
class CWalkOutOfModelRange : public std::exception
{
public:
    const char* what() const noexcept override { return "stitch walk left the model range"; }
};

// Thrown by a stitch walk as soon as the generation has made more needle points than
// its budget (CNeedleBudget). GenerateNeedlePoints catches it and returns
// kGenerateTooMany; nothing else lets it through.
class CWalkPastBudget : public std::exception
{
public:
    const char* what() const noexcept override { return "stitch walk passed its budget"; }
};

// The needle points one generation may make: set by GenerateNeedlePoints for the length
// of one call on its thread (no budget outlives it, none is seen by another thread). The
// sinks count, as they append, each point that does not repeat the one before it:
// DropRepeatedNeedlePoints keeps at least one point of every such run, so a count past
// the budget in the generation's own output means a result past it, and the walk ends
// at once. Points appended to the generation's working arrays (a circle's or a side's
// trial, a border's centre line and zigzag) are counted apart against a wider bound, and a trial
// that is thrown away gives its points back, so the work a walk can do before it stops
// stays within a small multiple of the budget. The result itself is held to the budget
// exactly by GenerateNeedlePoints; the walks only end sooner what could not fit.
class CNeedleBudget
{
public:
    static constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();

    // A budget of `most` needle points for the generation whose output is `output`.
    CNeedleBudget(const CNeedlePointArray& output, std::size_t most);
    ~CNeedleBudget();
    CNeedleBudget(const CNeedleBudget&) = delete;
    CNeedleBudget& operator=(const CNeedleBudget&) = delete;

    // Counts p about to be appended to `to`; throws CWalkPastBudget past the budget.
    static void Count(const CNeedlePointArray& to, CPoint p);
    // Counts a point a walk appends without a sink (a border's zigzag, whose last point
    // may yet be moved) as working: throws CWalkPastBudget past the wider bound.
    static void CountWorking();
    // The working arrays' count, to be given back when a trial's array is thrown away.
    static std::size_t Mark();
    // The needle points the current generation's output may still take (kNone without
    // a budget): a walk that would add more cannot be kept.
    static std::size_t OutputRoom();
    static void GiveBack(std::size_t mark);

private:
    const CNeedlePointArray* m_Output;
    std::size_t m_Most;
    std::size_t m_WorkingMost;
    std::size_t m_Made = 0;
    std::size_t m_Working = 0;
    const std::atomic<bool>* m_Stop;
    class CGenerationStopAt* m_StopAt;
    CNeedleBudget* m_Outer;
};

// While it lives, every generation started on this thread ends as soon as *stop is set,
// as one past its budget would (kGenerateTooMany): work done for a window that has since
// closed ends within a few points, not after the whole walk. Scopes nest; null stops
// nothing.
class CGenerationStop
{
public:
    explicit CGenerationStop(const std::atomic<bool>* stop);
    ~CGenerationStop();
    CGenerationStop(const CGenerationStop&) = delete;
    CGenerationStop& operator=(const CGenerationStop&) = delete;

private:
    const std::atomic<bool>* m_Outer;
};

// For tests: while it lives, every generation started on this thread counts the needle
// points its walks add (as they are counted against a budget, CNeedleBudget::Count) and
// sets *stop once `at` of them are made, so that a stop comes from a walk's own progress
// at a known point of it rather than from a clock. Counted() tells how many were made.
class CGenerationStopAt
{
public:
    CGenerationStopAt(std::atomic<bool>* stop, std::size_t at);
    ~CGenerationStopAt();
    CGenerationStopAt(const CGenerationStopAt&) = delete;
    CGenerationStopAt& operator=(const CGenerationStopAt&) = delete;

    std::size_t Counted() const { return m_Counted; }
    // Counts one point; sets the stop at the count.
    void Count();

private:
    std::atomic<bool>* m_Stop;
    std::size_t m_At;
    std::size_t m_Counted = 0;
    CGenerationStopAt* m_Outer;
};

// A default needle point (a stitch, no codes) at p with the colour index: every
// needle point the generator makes.
inline CNeedlePoint MakeNeedlePoint(CPoint p, WORD colour)
{
    CNeedlePoint needle;
    needle.x = p.x;
    needle.y = p.y;
    needle.m_Color = colour;
    return needle;
}

// Collects the needle points of one walk into an array. A trial walk of a pitch
// search can give up as soon as its result can no longer be chosen (a stitch longer
// than a limit, or more needle points than wanted), so that searches that try many
// pitches do not walk on in vain. What a finished walk collects is exactly what an
// unlimited walk would have made. A needle point outside the model range ends the
// whole generation (CWalkOutOfModelRange), trial walks included: the walks that
// reach that far are far-away paths that no pitch brings back into the range.
class CStitchSink
{
public:
    static constexpr double kNoLimit = -1.0;
    static constexpr std::size_t kNoCount = std::numeric_limits<std::size_t>::max();

    CStitchSink(CNeedlePointArray& out, WORD colour, double longLimit = kNoLimit,
                std::size_t maxCount = kNoCount);
    // A trial that only counts: nothing is stored, Count() tells the result.
    static CStitchSink Counting(double longLimit, std::size_t maxCount);

    // Appends a needle point at p; false once the walk has given up (p is then not kept).
    // Throws CWalkOutOfModelRange when p lies outside the model range.
    bool Add(CPoint p)
    {
        if (m_GaveUp)
            return false;
        if (p.x < -32768 || p.x > 32767 || p.y < -32768 || p.y > 32767)
            throw CWalkOutOfModelRange();
        if (m_Count > 0 && (m_LongLimit >= 0.0 || m_NoteLimit >= 0.0) && !TestStitch(p))
            return false;
        if (m_Count == m_MaxCount) {
            m_GaveUp = true;
            return false;
        }
        if (m_Out)
            Append(p);
        if (m_Kept) {
            if (m_Kept->size() < m_KeepMost) {
                m_Kept->push_back(p);
            } else {
                m_Kept->clear();
                m_Kept = nullptr;
            }
        }
        m_Last = p;
        ++m_Count;
        return true;
    }
    bool GaveUp() const { return m_GaveUp; }
    // Needle points this walk appended (or counted).
    std::size_t Count() const { return m_Count; }

    // Also keeps every point the walk adds in `kept` (nothing is counted against a
    // budget there): a walk kept whole can be replayed into an output (Replay) instead
    // of being walked again.
    // Keeps no more than `most` points: a walk that adds more is not kept (KeptWhole
    // false, `kept` emptied).
    void Keep(std::vector<CPoint>* kept, std::size_t most)
    {
        m_Kept = kept;
        m_KeepMost = most;
    }
    bool KeptWhole() const { return m_Kept != nullptr; }
    // Also notes, without giving up, whether a stitch longer than `limit` was added:
    // what a sink of that long limit would have given up at.
    void NoteLongerThan(double limit) { m_NoteLimit = limit; }
    bool SawLonger() const { return m_SawLonger; }

    // Adds the points a walk kept, in order, as that walk added them: the needle points,
    // budget and range checks are those of walking it again.
    void Replay(const std::vector<CPoint>& kept);

private:
    CStitchSink(WORD colour, double longLimit, std::size_t maxCount);

    // The stitch from the last point to p against the long limit (false: given up) and
    // the noted one.
    bool TestStitch(CPoint p);
    // Counts p against the budget and appends it to the output.
    void Append(CPoint p);

    CNeedlePointArray* m_Out;
    WORD m_Colour;
    double m_LongLimit;
    std::size_t m_MaxCount;
    std::size_t m_Count = 0;
    CPoint m_Last;
    bool m_GaveUp = false;
    std::vector<CPoint>* m_Kept = nullptr;
    std::size_t m_KeepMost = 0;
    double m_NoteLimit = kNoLimit;
    bool m_SawLonger = false;
};
