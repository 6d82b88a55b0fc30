#pragma once

#include "model/Outline.h"
#include "model/PackedNeedlePoints.h"

#include <cstddef>
#include <memory>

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
    std::size_t Bytes() const { return m_Bytes; }

private:
    COutline m_Record;
    CPackedNeedlePoints m_Points;
    std::size_t m_Bytes = 0;
};

using CStoredOutlinePtr = std::shared_ptr<const CStoredOutline>;

// A copy of the outline without its needle points (what is sewn again needs only its
// punch points). Member by member, so the outline itself is only read.
COutline CopyWithoutNeedlePoints(const COutline& outline);
// The same with its punch points unselected: the record a version stores.
COutline UnselectedRecordOf(const COutline& outline);
