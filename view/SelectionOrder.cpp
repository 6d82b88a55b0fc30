#include "view/SelectionOrder.h"

#include <algorithm>
#include <numeric>

// Why this is the swaps' order, in short (the tests hold it against the swaps
// themselves). Pass i holds the entry at place i and takes in each later entry smaller
// than the one it holds, leaving the one it held in that entry's place. Take one index
// v, c entries of smaller indices, and P and Q the places of the smaller and of the
// v-or-smaller entries in the input, ascending. Before pass i (i up to c) the smaller
// entries at or after place i stand on P's places from the i-th on, and the
// v-or-smaller ones on Q's: each pass takes the first of them into place i. So pass i
// moves an entry of v exactly when Q's i-th place is before P's i-th, from the one to
// the other. The j-th entry of v, with k smaller entries before it, stands on Q's
// (k + j)-th place: it first moves at pass k + j, and from the first entry's first move
// on an entry of v moves at every pass. The places moved to ascend, so the entries that
// moved move again first in, first out: a queue, turned once by every pass that is no
// entry's first. After pass c - 1 the queue stands on P's last places in its order; an
// entry that never moved is where it was, before P's r-th place exactly when it has at
// most r smaller entries before it. The passes from c on take the entries of v in the
// order of their places, moving none of the others.
namespace {

// Counts at the places 0 to size - 1 (a Fenwick tree): each summed below a place, or
// the place of the n-th unit found, in log steps.
class CRunningCounts
{
public:
    // Every place counts `each`.
    CRunningCounts(std::size_t size, std::size_t each) : m_Tree(size + 1, 0)
    {
        for (std::size_t i = 1; i <= size; ++i) {
            m_Tree[i] += each;
            if (const std::size_t up = i + Lowest(i); up <= size)
                m_Tree[up] += m_Tree[i];
        }
        while (m_Top * 2 <= size)
            m_Top *= 2;
    }

    void Add(std::size_t at)
    {
        for (std::size_t i = at + 1; i < m_Tree.size(); i += Lowest(i))
            ++m_Tree[i];
    }
    void Remove(std::size_t at)
    {
        for (std::size_t i = at + 1; i < m_Tree.size(); i += Lowest(i))
            --m_Tree[i];
    }
    // The sum of the places before `at`.
    std::size_t Below(std::size_t at) const
    {
        std::size_t sum = 0;
        for (std::size_t i = at; i > 0; i -= Lowest(i))
            sum += m_Tree[i];
        return sum;
    }
    // The place of unit n, from 0, counting the units place by place.
    std::size_t Nth(std::size_t n) const
    {
        std::size_t at = 0;
        for (std::size_t step = m_Top; step != 0; step /= 2) {
            if (at + step < m_Tree.size() && m_Tree[at + step] <= n) {
                at += step;
                n -= m_Tree[at];
            }
        }
        return at;
    }

private:
    static std::size_t Lowest(std::size_t i) { return i & (~i + 1); }

    std::vector<std::size_t> m_Tree;
    std::size_t m_Top = 1;
};

// The entries of one index, order[begin, end) in place order, put in the swaps' order.
// smaller[x]: the entries of smaller indices before place x; begin is all of them.
void OrderEqualRun(std::vector<std::size_t>& order, std::size_t begin, std::size_t end,
                   const std::vector<std::size_t>& smaller)
{
    const std::size_t count = end - begin;
    const std::size_t passes = begin;
    // Entry j first moves at pass first[j]; the first `moved` of them move before the
    // passes end.
    std::vector<std::size_t> first(count);
    for (std::size_t j = 0; j < count; ++j)
        first[j] = smaller[order[begin + j]] + j;
    const std::size_t moved = static_cast<std::size_t>(
        std::partition_point(first.begin(), first.end(), [&](std::size_t pass) { return pass < passes; }) -
        first.begin());
    if (moved == 0)
        return;
    // Worked back from the queue after the last pass, its slots numbered from the front,
    // to where each entry joined it: `front` is the rank of the front's slot among the
    // slots no entry has taken yet, and the entry that joined last stands just before
    // the front.
    std::vector<std::size_t> atSlot(moved);
    CRunningCounts open(moved, 1);
    std::size_t size = moved;
    std::size_t front = 0;
    const auto turnBack = [&](std::size_t turns) { front = (front + size - turns % size) % size; };
    turnBack(passes - 1 - first[moved - 1]);
    for (std::size_t j = moved; j-- > 0;) {
        const std::size_t back = (front + size - 1) % size;
        const std::size_t slot = open.Nth(back);
        open.Remove(slot);
        atSlot[slot] = order[begin + j];
        if (back < front)
            --front;
        --size;
        if (j > 0)
            turnBack(first[j] - first[j - 1] - 1);
    }
    // The queue's slots stand on the last places of the smaller entries, the entries
    // that never moved where they were: merged by place.
    std::vector<std::size_t> merged;
    merged.reserve(count);
    std::size_t stayed = moved;
    for (std::size_t slot = 0; slot < moved; ++slot) {
        const std::size_t rank = passes - moved + slot;
        for (; stayed < count && smaller[order[begin + stayed]] <= rank; ++stayed)
            merged.push_back(order[begin + stayed]);
        merged.push_back(atSlot[slot]);
    }
    for (; stayed < count; ++stayed)
        merged.push_back(order[begin + stayed]);
    std::copy(merged.begin(), merged.end(), order.begin() + static_cast<std::ptrdiff_t>(begin));
}

} // namespace

std::vector<std::size_t> SelectionSortOrder(std::span<const WORD> outlines)
{
    const std::size_t n = outlines.size();
    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), std::size_t{0});
    // In order already, nothing is swapped.
    if (std::is_sorted(outlines.begin(), outlines.end()))
        return order;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return outlines[a] < outlines[b]; });
    // Each entry's count of entries of smaller indices before it: a running count per
    // index, in the places' order, through the index's rank among those present.
    std::vector<std::size_t> rank(n);
    std::size_t ranks = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (i > 0 && outlines[order[i]] != outlines[order[i - 1]])
            ++ranks;
        rank[order[i]] = ranks;
    }
    CRunningCounts seen(ranks + 1, 0);
    std::vector<std::size_t> smaller(n);
    for (std::size_t x = 0; x < n; ++x) {
        smaller[x] = seen.Below(rank[x]);
        seen.Add(rank[x]);
    }
    for (std::size_t begin = 0; begin < n;) {
        std::size_t end = begin + 1;
        while (end < n && outlines[order[end]] == outlines[order[begin]])
            ++end;
        if (end - begin > 1)
            OrderEqualRun(order, begin, end, smaller);
        begin = end;
    }
    return order;
}
