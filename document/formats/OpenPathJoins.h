#pragma once

#include "document/formats/DrawingJoins.h"
#include "document/formats/JoinPaths.h"
#include "document/formats/NearestEndOrder.h"
#include "document/formats/PathEndIndex.h"

#include "model/Outline.h"
#include "model/PlaneGeometry.h"
#include "model/PunchPoint.h"
#include "platform/Geometry.h"

#include <atomic>
#include <cstddef>
#include <utility>
#include <vector>

// The joins of open paths end to end (ConnectOutlines, CountJoinedDesign,
// document/formats/DrawingJoins.h), on the paths of a CJoinPaths.

using CPath = CJoinPaths::Path;

inline bool IsPlain(const CPath& path)
{
    return path.whole == CJoinPaths::kPlain;
}

// The paths of a join as SortByDistance and the joins read and reverse them: a plain
// path from its records, a whole one as its outline.
struct CJoinPathItems
{
    static constexpr SOrderingLoops kLoops{"paths' sewing ends", "paths placed", "paths ordered",
                                           "paths put in order"};

    CJoinPaths& paths;
    const COutlineReverser& reverse;

    const COutline& Whole(const CPath& path) const { return paths.m_Wholes[path.whole]; }
    const CPunchPoint* Records(const CPath& path) const
    {
        return IsPlain(path) ? paths.m_Records.data() + path.at : Whole(path).m_PunchPoints.data();
    }
    std::size_t Count(const CPath& path) const
    {
        return IsPlain(path) ? path.count : Whole(path).m_PunchPoints.size();
    }
    bool IsOpen(const CPath& path) const { return IsPlain(path) || IsOpenPath(Whole(path)); }
    // The path's first point and last end; the path has points.
    std::pair<CPoint, CPoint> Ends(const CPath& path) const
    {
        if (!IsPlain(path))
            return PathEnds(Whole(path));
        const CPunchPoint* records = paths.m_Records.data() + path.at;
        return {records[0], records[path.count - 1]};
    }
    void ReversePath(const CPath& path)
    {
        if (IsPlain(path))
            ReversePlainRecords(paths.m_Records.data() + path.at, path.count);
        else
            reverse(paths.m_Wholes[path.whole]);
    }

    std::size_t Size() const { return paths.m_Paths.size(); }
    // A plain path is sewn from its first record to its last, as its outline would be.
    CPoint SewingStart(std::size_t i) const
    {
        const CPath& path = paths.m_Paths[i];
        if (IsPlain(path))
            return ModelToViewPoint(paths.m_Records[path.at]);
        CPoint p;
        Whole(path).GetSewingStartPoint(&p);
        return p;
    }
    CPoint SewingEnd(std::size_t i) const
    {
        const CPath& path = paths.m_Paths[i];
        if (IsPlain(path))
            return ModelToViewPoint(paths.m_Records[path.at + path.count - 1]);
        CPoint p;
        Whole(path).GetSewingEndPoint(&p);
        return p;
    }
    void Reverse(std::size_t i) { ReversePath(paths.m_Paths[i]); }
    bool Order(std::vector<std::size_t>& order, const std::atomic<bool>* stop)
    {
        return PutInOrder(paths.m_Paths, order, stop, kLoops.put);
    }
};

// The joins of ConnectOutlines: the outlines that are not open paths first, in order,
// then the paths as the joins leave them. The paths are joined in place in the array,
// each moved and none copied. False, the outlines then meaning nothing, once *stop is
// set (heeded between two joins and within each ordering). *ordered tells whether the
// array is the one its last ordering (SortByDistance) gave: nothing joined or put
// before the paths since. With `apart` no two paths of one colour share an end: the
// joins would join nothing, and only the ordering runs.
bool JoinOpenPaths(CJoinPaths& all, const COutlineReverser& reverse, SConnectResult& result,
                   const std::atomic<bool>* stop, bool* ordered, bool apart = false);
