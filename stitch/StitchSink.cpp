/*
 * Holds the out-of-line half of a stitch walk: the sink's length tests and appending, and the
 * per-thread limits that can end a walk by exception. Each point a sink stores goes through the
 * budget count first, which reads the innermost budget of the current thread. Budget and stop
 * scopes link to the one they replace and restore it on destruction, so they must end in reverse
 * order on the thread that opened them.
 */
#include "stitch/StitchSink.h"

#include "model/DesignLimits.h"
#include "model/PlaneGeometry.h"
#include "stitch/StitchGeometry.h"

CStitchSink::CStitchSink(CNeedlePointArray& out, WORD colour, double longLimit, std::size_t maxCount)
    : m_Out(&out), m_Colour(colour), m_LongLimit(longLimit), m_MaxCount(maxCount)
{}

CStitchSink::CStitchSink(WORD colour, double longLimit, std::size_t maxCount)
    : m_Out(nullptr), m_Colour(colour), m_LongLimit(longLimit), m_MaxCount(maxCount)
{}

CStitchSink CStitchSink::Counting(double longLimit, std::size_t maxCount)
{
    // Colour 0 is a filler: without an output array Add never reaches Append, the one reader of
    // the colour.
    return CStitchSink(0, longLimit, maxCount);
}

// Add calls this only once a point has been accepted, so m_Last holds a real position.
bool CStitchSink::TestStitch(CPoint p)
{
    if (m_LongLimit >= 0.0 && DistanceGreater(m_Last, p, m_LongLimit)) {
        m_GaveUp = true;
        return false;
    }
    if (m_Count == m_MaxCount)
        return true; // given up by Add, before any note
    if (m_NoteLimit >= 0.0 && !m_SawLonger && DistanceGreater(m_Last, p, m_NoteLimit))
        m_SawLonger = true;
    return true;
}

void CStitchSink::Append(CPoint p)
{
    // Must run before the push: it compares p with the array's last point, and a throw here leaves
    // the array unchanged.
    CNeedleBudget::Count(*m_Out, p);
    m_Out->push_back(MakeNeedlePoint(p, m_Colour));
}

void CStitchSink::Replay(const std::vector<CPoint>& kept)
{
    for (const CPoint& p : kept) {
        if (!Add(p))
            return;
    }
}

namespace {

thread_local CNeedleBudget* tCurrentBudget = nullptr;
thread_local const std::atomic<bool>* tStop = nullptr;
thread_local CGenerationStopAt* tStopAt = nullptr;

bool Stopped(const std::atomic<bool>* stop)
{
    return stop != nullptr && stop->load(std::memory_order_relaxed);
}

// The working arrays of one generation hold at most a few times its output (a border's
// centre line and two sides, a trial beside the run kept), and a little more for short
// outlines.
constexpr std::size_t kWorkingFactor = 4;
constexpr std::size_t kWorkingSlack = 65'536;

} // namespace

// The working bound saturates at kNone instead of wrapping; a budget of 1000 gives 4 * 1000 +
// 65536 = 69536. The stop pointers are taken here, so a stop scope opened later does not reach
// this budget.
CNeedleBudget::CNeedleBudget(const CNeedlePointArray& output, std::size_t most)
    : m_Output(&output), m_Most(most),
      m_WorkingMost(most > (kNone - kWorkingSlack) / kWorkingFactor ? kNone
                                                                    : most * kWorkingFactor + kWorkingSlack),
      m_Stop(tStop), m_StopAt(tStopAt), m_Outer(tCurrentBudget)
{
    tCurrentBudget = this;
}

CNeedleBudget::~CNeedleBudget()
{
    tCurrentBudget = m_Outer;
}

void CNeedleBudget::Count(const CNeedlePointArray& to, CPoint p)
{
    CNeedleBudget* budget = tCurrentBudget;
    if (budget == nullptr)
        return;
    // Tested ahead of the kNone return, so a generation without a limit can still be stopped.
    if (Stopped(budget->m_Stop))
        throw CWalkPastBudget();
    if (budget->m_StopAt != nullptr)
        budget->m_StopAt->Count();
    if (budget->m_Most == kNone)
        return;
    if (!to.empty() && to.back().x == p.x && to.back().y == p.y)
        return; // a repeat: dropped, or kept in place of the point before it
    if (&to == budget->m_Output) {
        if (++budget->m_Made > budget->m_Most)
            throw CWalkPastBudget();
    } else if (++budget->m_Working > budget->m_WorkingMost) {
        throw CWalkPastBudget();
    }
}

void CNeedleBudget::CountWorking()
{
    CNeedleBudget* budget = tCurrentBudget;
    if (budget != nullptr && Stopped(budget->m_Stop))
        throw CWalkPastBudget();
    if (budget != nullptr && budget->m_Most != kNone && ++budget->m_Working > budget->m_WorkingMost)
        throw CWalkPastBudget();
}

std::size_t CNeedleBudget::Mark()
{
    return tCurrentBudget != nullptr ? tCurrentBudget->m_Working : 0;
}

std::size_t CNeedleBudget::OutputRoom()
{
    const CNeedleBudget* budget = tCurrentBudget;
    if (budget == nullptr || budget->m_Most == kNone)
        return kNone;
    return NeedlePointRoom(budget->m_Made, budget->m_Most);
}

// A mark above the present count is ignored, so this never raises it; points counted for the
// output are not given back.
void CNeedleBudget::GiveBack(std::size_t mark)
{
    if (tCurrentBudget != nullptr && mark <= tCurrentBudget->m_Working)
        tCurrentBudget->m_Working = mark;
}

CGenerationStop::CGenerationStop(const std::atomic<bool>* stop) : m_Outer(tStop)
{
    tStop = stop;
}

CGenerationStop::~CGenerationStop()
{
    tStop = m_Outer;
}

CGenerationStopAt::CGenerationStopAt(std::atomic<bool>* stop, std::size_t at)
    : m_Stop(stop), m_At(at), m_Outer(tStopAt)
{
    tStopAt = this;
}

CGenerationStopAt::~CGenerationStopAt()
{
    tStopAt = m_Outer;
}

void CGenerationStopAt::Count()
{
    // Equality sets the flag at one count only; with m_At 3, the third call does it.
    if (++m_Counted == m_At)
        m_Stop->store(true, std::memory_order_relaxed);
}
