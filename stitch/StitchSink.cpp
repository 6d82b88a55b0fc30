#include "stitch/StitchSink.h"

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
    return CStitchSink(0, longLimit, maxCount);
}

bool CStitchSink::Add(CPoint p)
{
    if (m_GaveUp)
        return false;
    if (!IsModelPointInRange(p.x, p.y))
        throw CWalkOutOfModelRange();
    if (m_LongLimit >= 0.0 && m_Count > 0 && DistanceGreater(m_Last, p, m_LongLimit)) {
        m_GaveUp = true;
        return false;
    }
    if (m_Count == m_MaxCount) {
        m_GaveUp = true;
        return false;
    }
    if (m_Out)
        m_Out->push_back(MakeNeedlePoint(p, m_Colour));
    m_Last = p;
    ++m_Count;
    return !m_GaveUp;
}
