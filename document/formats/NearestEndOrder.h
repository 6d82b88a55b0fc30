#pragma once

#include "document/formats/JoinStop.h"
#include "document/formats/SewingEndIndex.h"
#include "platform/Geometry.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <new>
#include <utility>
#include <vector>

// The nearest-end ordering of the joins (SortOutlinesByDistance,
// document/formats/DrawingJoins.h), over any array of sewing items: the outlines of an
// array (NearestEndOrder.cpp) or the paths of a join (OpenPathJoins.h). Items tell their
// Size(), each item's SewingStart(i) and SewingEnd(i), Reverse(i) an item, and Order()
// the array (PutInOrder) once the order is chosen, and name their ordering's loops
// (kLoops).

// The names the loops of one kind of items' ordering ask their stop under (JoinStop.h):
// the building of its index of ends (SewingEndIndex.h) aside, each ordering its own.
struct SOrderingLoops
{
    const char* ends;    // the sewing ends gathered
    const char* placed;  // the items' marks of being placed, made
    const char* ordered; // the nearest end found, item by item
    const char* put;     // the items put in their order
};

// Puts the items in the order given, order[k] the place whose item goes to place k:
// each moved along its cycle of the permutation, none copied and no second array.
// False once the stop is set, every item then still held once, in no order.
template <class T>
bool PutInOrder(std::vector<T>& items, std::vector<std::size_t>& order, const std::atomic<bool>* stop,
                const char* loop)
{
    CJoinStopAsks asks(stop, loop);
    for (std::size_t k = 0; k < order.size(); ++k) {
        if (asks.Step())
            return false;
        if (order[k] == k)
            continue;
        T held = std::move(items[k]);
        std::size_t at = k;
        while (order[at] != k) {
            if (asks.Step()) {
                items[at] = std::move(held);
                return false;
            }
            const std::size_t from = order[at];
            items[at] = std::move(items[from]);
            order[at] = at;
            at = from;
        }
        items[at] = std::move(held);
        order[at] = at;
    }
    return true;
}

// SortOutlinesByDistance over any array of sewing items (COutlineItems, CJoinPathItems).
template <class Items> bool SortByDistance(bool allowReverse, Items& items, const std::atomic<bool>* stop)
{
    const std::size_t count = items.Size();
    if (count < 2)
        return !JoinStopped(stop);
    // Ranks are 32 bits: twice the outlines must fit.
    if (count > std::numeric_limits<CSewingEndIndex::Index>::max() / 2)
        throw std::bad_alloc();
    // Only a distance under this counts; when nothing is that near, the first outline
    // left comes next as it is.
    constexpr double kFarthest = 65535.0;
    constexpr std::int64_t kFarthestSquared = 65535LL * 65535LL;
    std::vector<CSewingEndIndex::End> ends;
    ends.reserve(allowReverse ? 2 * count : count);
    CJoinStopAsks endsAsks(stop, Items::kLoops.ends);
    for (std::size_t i = 1; i < count; ++i) {
        if (endsAsks.Step())
            return false;
        ends.push_back({items.SewingStart(i), static_cast<CSewingEndIndex::Index>(2 * i)});
        if (allowReverse)
            ends.push_back({items.SewingEnd(i), static_cast<CSewingEndIndex::Index>(2 * i + 1)});
    }
    CSewingEndIndex index(std::move(ends), 2 * count, stop);
    if (index.Stopped())
        return false;
    std::vector<bool> placed;
    if (!ResizeUnlessStopped(placed, count, false, stop, Items::kLoops.placed))
        return false;
    std::vector<std::size_t> order;
    order.reserve(count);
    order.push_back(0);
    placed[0] = true;
    std::size_t firstLeft = 1;
    CPoint end = items.SewingEnd(0);
    CJoinStopAsks asks(stop, Items::kLoops.ordered);
    for (std::size_t step = 1; step < count; ++step) {
        if (asks.Step())
            return false;
        // Squared distances of whole units order as the distances themselves do (two
        // different ones lie far more than a rounding apart), and ends of equal squared
        // distance are told apart by the distance as measured, then by rank: the
        // first end in array order, a start before its own outline's end.
        while (placed[firstLeft]) {
            if (asks.Step())
                return false;
            ++firstLeft;
        }
        // The next outline in the array is most often the nearest (an array ordered
        // before is given back).
        const CSewingEndIndex::Nearest nearest = index.Find(end, kFarthestSquared, 2 * firstLeft);
        std::size_t chosen = firstLeft;
        bool reversed = false;
        if (nearest.found && nearest.distance < kFarthest) {
            chosen = nearest.rank / 2;
            reversed = nearest.rank % 2 == 1;
        }
        index.Take(2 * chosen);
        index.Take(2 * chosen + 1);
        placed[chosen] = true;
        if (reversed)
            items.Reverse(chosen);
        end = items.SewingEnd(chosen);
        order.push_back(chosen);
    }
    return items.Order(order, stop);
}
