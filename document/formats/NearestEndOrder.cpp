/*
 * Orders outlines so that each is sewn from near where the one before it ended, by giving
 * SortByDistance an adapter over the array. The adapter holds references only, so reversals and
 * moves act on the caller's outlines. A stop can therefore leave some reversed and the order
 * unfinished.
 */
#include "document/formats/NearestEndOrder.h"
#include "document/formats/DrawingJoins.h"

#include "model/Outline.h"

#include <atomic>
#include <cstddef>
#include <vector>

namespace {

// The outlines of an array as SortByDistance reads, reverses and orders them.
struct COutlineItems
{
    static constexpr SOrderingLoops kLoops{"outlines' sewing ends", "outlines placed", "outlines ordered",
                                           "outlines put in order"};

    std::vector<COutline>& outlines;
    const COutlineReverser& reverse;

    std::size_t Size() const { return outlines.size(); }
    CPoint SewingStart(std::size_t i) const
    {
        CPoint p;
        outlines[i].GetSewingStartPoint(&p);
        return p;
    }
    CPoint SewingEnd(std::size_t i) const
    {
        CPoint p;
        outlines[i].GetSewingEndPoint(&p);
        return p;
    }
    // SortByDistance reads SewingEnd(i) right after this, so the reverser must leave the outline's
    // sewing ends exchanged.
    void Reverse(std::size_t i) { reverse(outlines[i]); }
    bool Order(std::vector<std::size_t>& order, const std::atomic<bool>* stop)
    {
        // Runs after the last choice, as the places in order refer to the array before any move.
        return PutInOrder(outlines, order, stop, kLoops.put);
    }
};

} // namespace

bool SortOutlinesByDistance(bool allowReverse, std::vector<COutline>& outlines,
                            const COutlineReverser& reverse, const std::atomic<bool>* stop)
{
    COutlineItems items{outlines, reverse};
    return SortByDistance(allowReverse, items, stop);
}
