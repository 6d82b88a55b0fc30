/*
 * Turns needle positions in mm into a chain of movement records, choosing between stitch and feed
 * by length, and holds the rotation helper for such positions.
 */
#include "patterns/PatternStitchWriter.h"

#include "model/PlaneGeometry.h"
#include "model/SafeConvert.h"

#include <cmath>
#include <numbers>

namespace {

std::int16_t ToUnits(double mm)
{
    return TruncToShort(RoundHalfAway(mm / kStandardPatternUnit));
}

} // namespace

PatternStitchWriter::PatternStitchWriter(double limitMm, std::vector<EMBDATA>* out)
    : m_LimitUnits(limitMm / kStandardPatternUnit + 0.005), m_Out(out)
{}

void PatternStitchWriter::SetPosition(double x, double y)
{
    m_X = x;
    m_Y = y;
}

void PatternStitchWriter::Write(double x, double y, bool feed)
{
    if (m_Out) {
        EMBDATA record;
        record.kind = kEmbMoveKind;
        // Both ends are rounded from the kept mm values, so a record starts exactly where the one
        // before ended and rounding errors do not add up.
        record.x1 = ToUnits(m_X);
        record.y1 = ToUnits(m_Y);
        record.x2 = ToUnits(x);
        record.y2 = ToUnits(y);
        // Measured between the rounded ends, so the choice fits the record as stored.
        const double distance = std::hypot(std::abs(record.x1 - record.x2), std::abs(record.y1 - record.y2));
        // A NaN limit compares false: every movement is a feed rather than a stitch.
        const bool asFeed = feed || !(distance <= m_LimitUnits);
        record.code = asFeed ? kEmbFeed : kEmbStitch;
        record.flagA = asFeed ? 1 : 0;
        m_Out->push_back(record);
    }
    m_X = x;
    m_Y = y;
}

void RotatePatternPosition(int rotation, double along, double across, double& x, double& y)
{
    // Without a turn the values pass through exactly, free of the tiny residue that cos and sin
    // leave at quarter turns.
    if (rotation <= 0) {
        x = along;
        y = across;
        return;
    }
    const double phi = rotation * (std::numbers::pi / 2.0);
    x = std::cos(phi) * along + std::sin(phi) * across;
    y = std::cos(phi) * across - std::sin(phi) * along;
}

bool HasFraction(double v)
{
    return std::trunc(v) != v;
}
