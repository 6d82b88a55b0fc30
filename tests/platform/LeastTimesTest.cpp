// The test helper that measures a small and a large run again while a loaded machine
// has put them over their limit.
#include "support/LeastTimes.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Cost
{
    bool ok = true;
    double seconds = 0;
};

// Hands out the scripted costs in turn; past its end, the last again.
struct Script
{
    // Must hold at least one cost: with none, size() - 1 would wrap around and index outside the
    // vector.
    std::vector<Cost> costs;
    int calls = 0;
    Cost operator()()
    {
        // With two costs, calls 0 and 1 give the first and the second, and call 2 gives the second
        // again.
        const Cost cost = costs[static_cast<std::size_t>(calls) < costs.size() ? calls : costs.size() - 1];
        ++calls;
        return cost;
    }
};

} // namespace

TEST(LeastTimes, MeasuresAgainOnlyWhileOverTheLimitKeepingEachSidesLeast)
{
    struct Case
    {
        const char* name;
        std::vector<Cost> small, large;
        double smallSeconds, largeSeconds;
        int pairs;
    };
    // The limit is 20 times the small run's least time, counted as 0.05 at the least: 1.9 is
    // within 20 * 0.1 = 2.0, and 0.9 within 20 * 0.05 = 1.0. A large run of 3.0 is over 2.0, so a
    // second pair runs and its 0.8 ends the measuring; 2.5 and 6.4 stay over through the third
    // pair.
    const std::vector<Case> cases{
        {"within at once", {{true, 0.1}}, {{true, 1.9}}, 0.1, 1.9, 1},
        {"the small run's floor counts", {{true, 0.01}}, {{true, 0.9}}, 0.01, 0.9, 1},
        {"a slowed large run", {{true, 0.1}, {true, 0.12}}, {{true, 3.0}, {true, 0.8}}, 0.1, 0.8, 2},
        {"each side keeps its least, three pairs at the most",
         {{true, 0.1}, {true, 0.2}},
         {{true, 2.5}, {true, 2.6}},
         0.1,
         2.5,
         3},
        {"quadratic stays over in every pair", {{true, 0.1}}, {{true, 6.4}}, 0.1, 6.4, 3},
    };
    for (const Case& c : cases) {
        Script small{c.small};
        Script large{c.large};
        const auto [one, other] = LeastTimes(small, large, 20.0, 0.05);
        EXPECT_TRUE(one.ok && other.ok) << c.name;
        EXPECT_DOUBLE_EQ(one.seconds, c.smallSeconds) << c.name;
        EXPECT_DOUBLE_EQ(other.seconds, c.largeSeconds) << c.name;
        EXPECT_EQ(small.calls, c.pairs) << c.name;
        EXPECT_EQ(large.calls, c.pairs) << c.name;
    }
}

TEST(LeastTimes, AFailedRunEndsTheMeasuringAndIsReported)
{
    // The large run's 5.0 is over 2.0, so a second pair starts; its small run fails and ends the
    // measuring.
    Script small{{{true, 0.1}, {false, 0}}};
    Script large{{{true, 5.0}, {true, 1.0}}};
    const auto [one, other] = LeastTimes(small, large, 20.0, 0.05);
    EXPECT_FALSE(one.ok);
    EXPECT_TRUE(other.ok);
    EXPECT_EQ(small.calls, 2);

    Script failing{{{false, 0}}};
    Script never{{{true, 1.0}}};
    const auto [first, second] = LeastTimes(failing, never, 20.0, 0.05);
    EXPECT_FALSE(first.ok);
    EXPECT_EQ(failing.calls, 1);
}
