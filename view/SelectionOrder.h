#pragma once

#include "platform/WinTypes.h"

#include <cstddef>
#include <span>
#include <vector>

// The outline order Sort And Merge puts the selection's entries in: place i, from the
// first to the last, takes each later entry whose outline index is smaller than that of
// the entry it holds, swapping them (a selection sort by swapping). The indices come out
// ascending; entries of one index come out in an order the swaps alone decide, and which
// of them takes the others' points, and of what kind it is, follows from that order, so
// it is kept exactly. Returns the entries' places in that order (element i: the place
// of the entry that ends at i), in n log n steps rather than the swaps' n squared.
std::vector<std::size_t> SelectionSortOrder(std::span<const WORD> outlines);
