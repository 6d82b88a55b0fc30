#include "stitch/StitchSink.h"

#include "stitch/StitchGeometry.h"

#include <cmath>

namespace {

// More than the two half-unit roundings of a stitch's ends (sqrt 2).
constexpr double kRoundingSlack = 1.5;

} // namespace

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
    if (m_LongLimit >= 0.0 && m_Count > 0 && IntDistanceGreater(m_Last, p, m_LongLimit)) {
        m_GaveUp = true;
        return false;
    }
    if (m_Count == m_MaxCount) {
        m_GaveUp = true;
        return false;
    }
    if (m_Out) {
        CNeedlePoint needle;
        needle.x = p.x;
        needle.y = p.y;
        needle.m_Color = m_Colour;
        m_Out->push_back(needle);
    }
    m_Last = p;
    ++m_Count;
    if (m_HasReach && m_MaxCount != kNoCount) {
        // Closer to the end than the stitches still allowed could reach, with a wide
        // margin, cannot give up: the root is taken only when it may.
        const double allowed = static_cast<double>(m_MaxCount - m_Count) * (m_ReachPitch + kRoundingSlack);
        if (!IntDistanceLess(p, m_ReachEnd, (m_ReachPitch + allowed) * (1.0 - 1e-9))) {
            const double left = IntDistance(p, m_ReachEnd) - m_ReachPitch;
            if (left > 0.0) {
                // A rounded stitch is at most the pitch plus the rounding of both ends.
                const double needed = std::ceil(left / (m_ReachPitch + kRoundingSlack));
                if (static_cast<double>(m_Count) + needed > static_cast<double>(m_MaxCount))
                    m_GaveUp = true;
            }
        }
    }
    return !m_GaveUp;
}

void CStitchSink::SetReach(CPoint end, double pitch)
{
    m_HasReach = pitch > 0.0;
    m_ReachEnd = end;
    m_ReachPitch = pitch;
}
