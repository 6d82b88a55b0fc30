#include "view/SelectionOrder.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <numeric>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

// The selection sort by swapping, a swap at a time: place i takes each later entry
// smaller than the one it holds, and is scanned again from its next place after a swap.
std::vector<std::size_t> SwappedOrder(const std::vector<WORD>& outlines)
{
    std::vector<std::size_t> order(outlines.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    for (std::size_t i = 0; i < order.size(); ++i)
        for (std::size_t j = i + 1; j < order.size(); ++j)
            if (outlines[order[j]] < outlines[order[i]]) {
                std::swap(order[i], order[j]);
                j = i;
            }
    return order;
}

std::string Listed(const std::vector<WORD>& outlines)
{
    std::string text;
    for (WORD outline : outlines)
        text += std::to_string(outline) + " ";
    return text;
}

} // namespace

// Worked by hand: place 0 takes the 0 at place 2 and leaves its first 1 there, behind
// the second; the 1s come out the other way round.
TEST(SelectionOrder, EqualOutlinesComeOutAsTheSwapsLeaveThem)
{
    EXPECT_EQ(SelectionSortOrder(std::vector<WORD>{1, 1, 0}), (std::vector<std::size_t>{2, 1, 0}));
    EXPECT_EQ(SelectionSortOrder(std::vector<WORD>{}), std::vector<std::size_t>{});
    EXPECT_EQ(SelectionSortOrder(std::vector<WORD>{3, 3, 5}), (std::vector<std::size_t>{0, 1, 2}));
}

// The order is the swaps' order for every selection of up to eight entries over three
// outlines, and for longer ones made up by a fixed sequence of numbers: few outlines
// (many entries of each), many, descending runs and the highest indices.
TEST(SelectionOrder, AgreesWithTheSwapsForEverySmallSelectionAndMadeUpLongOnes)
{
    for (std::size_t size = 0; size <= 8; ++size) {
        std::vector<WORD> outlines(size, 0);
        for (;;) {
            ASSERT_EQ(SelectionSortOrder(outlines), SwappedOrder(outlines)) << Listed(outlines);
            std::size_t k = 0;
            while (k < size && outlines[k] == 2)
                outlines[k++] = 0;
            if (k == size)
                break;
            ++outlines[k];
        }
    }
    // std::mt19937's sequence is the same in every library.
    std::mt19937 numbers(7u);
    for (int round = 0; round < 1000; ++round) {
        const std::size_t size = numbers() % 160;
        const unsigned distinct = 1 + numbers() % (round % 2 == 0 ? 6 : 200);
        std::vector<WORD> outlines(size);
        for (std::size_t i = 0; i < size; ++i) {
            const unsigned drawn = numbers() % distinct;
            switch (round % 4) {
            case 1: // descending with repeats
                outlines[i] = static_cast<WORD>((size - i) / (1 + drawn % 3));
                break;
            case 3:
                outlines[i] = static_cast<WORD>(65535 - drawn);
                break;
            default:
                outlines[i] = static_cast<WORD>(drawn);
                break;
            }
        }
        ASSERT_EQ(SelectionSortOrder(outlines), SwappedOrder(outlines)) << "round " << round;
    }
}
