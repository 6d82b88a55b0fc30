#pragma once

#include "model/Outline.h"
#include "model/PackedNeedlePoints.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

// An outline as a version of the design keeps it: the record without its needle points
// and the points packed (PackedNeedlePoints.h), every point unselected. It never changes
// once made, so every version that holds the outline as it was shares the one object.
class CStoredOutline
{
public:
    // The outline as it is, its selected flags cleared. Only reads it.
    explicit CStoredOutline(const COutline& outline);

    // The outline given back into target, equal to the one stored. Each array is
    // written in the room target's array has: nothing is allocated when FitsIn.
    void AssignTo(COutline& target) const;
    bool FitsIn(const COutline& target) const;
    // A new outline equal to the one stored.
    COutline Make() const;

    std::size_t NeedlePointCount() const { return m_Points.size(); }
    // What the object holds in memory, for the history's budget.
    std::size_t Bytes() const;
    // The needle points after the first that stand elsewhere than the point before them,
    // stitches and feeds: what the status bar's count takes of an outline as it stands.
    std::size_t MovedStitches() const { return m_MovedStitches; }
    std::size_t MovedFeeds() const { return m_MovedFeeds; }

private:
    COutline m_Record;
    CPackedNeedlePoints m_Points;
    std::uint32_t m_MovedStitches = 0;
    std::uint32_t m_MovedFeeds = 0;
};

// The same count of a run of needle points (as StoredOutline's): each after the first that
// stands elsewhere than the one before it.
void CountMovedStitchesAndFeeds(std::span<const CNeedlePoint> points, std::size_t* stitches,
                                std::size_t* feeds);

using CStoredOutlinePtr = std::shared_ptr<const CStoredOutline>;

// A copy of the outline without its needle points (what is sewn again needs only its
// punch points). Member by member, so the outline itself is only read.
COutline CopyWithoutNeedlePoints(const COutline& outline);
// The same with its punch points unselected: the record a version stores.
COutline UnselectedRecordOf(const COutline& outline);
