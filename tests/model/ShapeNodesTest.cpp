#include "model/ShapeNodes.h"
#include "model/OutlineShapes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

// The pool's nodes are aligned, apart and whole, a node given back is taken again, and
// threads taking and giving at once never share one.
TEST(ShapeNodes, NodesAreApartAlignedAndReusedAcrossThreads)
{
    std::vector<void*> nodes;
    for (int i = 0; i < 40'000; ++i) {
        void* node = shapenodes::Take();
        ASSERT_EQ(reinterpret_cast<std::uintptr_t>(node) % 16, 0u);
        std::memset(node, i & 0xFF, shapenodes::kNodeSize);
        nodes.push_back(node);
    }
    const std::set<void*> distinct(nodes.begin(), nodes.end());
    EXPECT_EQ(distinct.size(), nodes.size());
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const auto* bytes = static_cast<const unsigned char*>(nodes[i]);
        ASSERT_EQ(bytes[0], i & 0xFF);
        ASSERT_EQ(bytes[shapenodes::kNodeSize - 1], i & 0xFF);
    }
    void* last = nodes.back();
    shapenodes::Give(last);
    nodes.pop_back();
    EXPECT_EQ(shapenodes::Take(), last);
    nodes.push_back(last);
    for (void* node : nodes)
        shapenodes::Give(node);

    // Four threads each hold 5,000 nodes marked with their number, give them back and
    // take them again; no node is ever held by two.
    std::vector<std::thread> threads;
    std::vector<int> failures(4, 0);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t, &failures] {
            std::vector<void*> held;
            for (int round = 0; round < 4; ++round) {
                for (int i = 0; i < 5'000; ++i) {
                    void* node = shapenodes::Take();
                    std::memset(node, t + 1, shapenodes::kNodeSize);
                    held.push_back(node);
                }
                for (void* node : held) {
                    const auto* bytes = static_cast<const unsigned char*>(node);
                    if (bytes[0] != t + 1 || bytes[shapenodes::kNodeSize - 1] != t + 1)
                        ++failures[static_cast<std::size_t>(t)];
                    shapenodes::Give(node);
                }
                held.clear();
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(failures, std::vector<int>(4, 0));
}

// Shape lists move nodes between each other (splice) and keep their shapes in order.
TEST(ShapeNodes, ListsSpliceAndKeepTheirShapes)
{
    CShapeList a, b;
    for (int i = 0; i < 1000; ++i) {
        CShape s;
        s.type = CShape::kLine;
        s.p1 = CPoint(i, -i);
        (i % 2 == 0 ? a : b).push_back(s);
    }
    a.splice(a.end(), b);
    EXPECT_TRUE(b.empty());
    ASSERT_EQ(a.size(), 1000u);
    int at = 0;
    for (const CShape& s : a) {
        const int expected = at < 500 ? 2 * at : 2 * (at - 500) + 1;
        ASSERT_EQ(s.p1.x, expected) << at;
        ++at;
    }
    CShapeList copy = a;
    a.clear();
    EXPECT_EQ(copy.size(), 1000u);
    EXPECT_EQ(copy.back().p1.y, -999);
}
