/*
 * Asks a stop flag on behalf of long loops, and lets a test set that flag at a chosen ask. A
 * thread-local pointer names the innermost CJoinStopAt, which puts the outer one back when it
 * ends. CJoinStopAsks reads that pointer once, when made, so it must not outlive the object it
 * finds.
 */
#include "document/formats/JoinStop.h"

#include <algorithm>

namespace {

thread_local CJoinStopAt* tJoinStopAt = nullptr;

} // namespace

CJoinStopAsks::CJoinStopAsks(const std::atomic<bool>* stop, const char* loop)
    : m_Stop(stop), m_Loop(loop), m_At(stop != nullptr ? tJoinStopAt : nullptr),
      m_Stride(m_At != nullptr ? m_At->m_Stride : kJoinStopStride)
{}

bool CJoinStopAsks::Ask()
{
    if (m_Stop == nullptr)
        return false;
    // Counted before the load, so the ask that sets the flag also sees it.
    if (m_At != nullptr)
        m_At->Count(m_Stop, m_Loop);
    m_Stopped = m_Stop->load(std::memory_order_relaxed);
    return m_Stopped;
}

CJoinStopAt::CJoinStopAt(std::atomic<bool>* stop, std::size_t at, std::size_t stride)
    : m_Stop(stop), m_At(at), m_Stride(stride < 1 ? 1 : stride), m_Outer(tJoinStopAt)
{
    tJoinStopAt = this;
}

CJoinStopAt::~CJoinStopAt()
{
    tJoinStopAt = m_Outer;
}

void CJoinStopAt::Count(const std::atomic<bool>* stop, const char* loop)
{
    if (stop != m_Stop)
        return;
    SLoop& asked = m_Loops[loop];
    ++m_Asks;
    if (asked.asks++ == 0)
        asked.first = m_Asks;
    asked.last = m_Asks;
    // m_Asks is at least 1 here, so an m_At of 0 never matches.
    if (m_Asks == m_At)
        m_Stop->store(true, std::memory_order_relaxed);
}

std::map<std::string, CJoinStopAt::SLoop> CJoinStopAt::Loops() const
{
    std::map<std::string, SLoop> loops;
    // m_Loops is keyed by pointer, and equal literals may have different addresses; entries with
    // the same text are merged here, 3 and 2 asks giving 5.
    for (const auto& [name, asked] : m_Loops) {
        SLoop& into = loops[name];
        into.asks += asked.asks;
        into.first = into.first == 0 ? asked.first : std::min(into.first, asked.first);
        into.last = std::max(into.last, asked.last);
    }
    return loops;
}
