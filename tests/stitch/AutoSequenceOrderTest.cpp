/*
 * Checks the sewing orders computed from the ends of outlines and a start point. Fixture points in
 * view units become stitch-only outlines, SewingEndsOf reduces each to its ends, and the order
 * computed from them is compared with a table. When swapping is allowed, an outline may also be
 * sewn backwards, and its number in the order then has the count of outlines added. Further tests
 * cover one outline, none, a cancelled run, and agreement of the bounded search with the plain
 * one.
 */
#include "stitch/AutoSequenceOrder.h"
#include "model/Outline.h"
#include "model/PlaneGeometry.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

// The automatic sewing orders on a fixture of six outlines. The table of expected orders
// is worked again from the ordering rules by auto_sequence_expected.py, which reads the
// fixture and the table from this file.
namespace autosequencetest {

struct FixtureOutline
{
    // Three x, y pairs in turn, which FixtureEnds takes apart by index.
    std::array<int, 6> points; // start, second and last needle point, view units
};

// fixture begins
const FixtureOutline kFixture[] = {
    {{100, 100, 110, 100, 120, 100}}, // outline 0
    {{200, 100, 210, 100, 220, 100}}, // outline 1: as far from outline 0's end as outline 4
    {{120, 200, 110, 200, 100, 200}}, // outline 2
    {{220, 200, 230, 210, 240, 200}}, // outline 3
    {{120, 20, 140, 20, 160, 20}},    // outline 4
    {{300, 150, 300, 170, 300, 190}}, // outline 5
};
// fixture ends

struct OrderCase
{
    // Whether outlines may be reversed; without it the orders hold only the numbers 0 to 5.
    bool swap;
    // The start point is in view units like the fixture and is passed on without conversion.
    int startX;
    int startY;
    int method;
    // Node numbers in sewing sequence: 0 to 5 are the outlines run forward, 6 to 11 the same
    // outlines reversed. So {6, 4, 1, 5, 9, 2} starts with outline 0 backwards and takes outline 3
    // backwards in fifth place. Each outline appears exactly once, in one direction or the other.
    std::vector<int> order;
};

// orders begin
const OrderCase kOrders[] = {
    {false, 0, 0, 0, {0, 1, 2, 3, 4, 5}},     {false, 0, 0, 1, {0, 1, 5, 3, 2, 4}},
    {false, 0, 0, 2, {0, 1, 5, 2, 4, 3}},     {false, 0, 0, 3, {4, 1, 5, 3, 2, 0}},
    {false, 0, 0, 4, {0, 1, 5, 2, 4, 3}},     {false, 0, 0, 5, {0, 1, 5, 2, 3, 4}},
    {false, 0, 0, 6, {4, 1, 5, 2, 0, 3}},     {false, 0, 0, 7, {0, 1, 5, 3, 2, 4}},
    {false, 0, 0, 8, {4, 1, 5, 3, 2, 0}},     {false, 100, 100, 0, {0, 1, 2, 3, 4, 5}},
    {false, 100, 100, 1, {0, 1, 5, 3, 2, 4}}, {false, 100, 100, 2, {0, 1, 5, 2, 4, 3}},
    {false, 100, 100, 3, {1, 5, 3, 2, 0, 4}}, {false, 100, 100, 4, {0, 1, 5, 2, 4, 3}},
    {false, 100, 100, 5, {0, 1, 5, 2, 3, 4}}, {false, 100, 100, 6, {4, 1, 5, 2, 0, 3}},
    {false, 100, 100, 7, {0, 1, 5, 3, 2, 4}}, {false, 100, 100, 8, {2, 0, 4, 1, 5, 3}},
    {true, 0, 0, 0, {0, 1, 2, 3, 4, 5}},      {true, 0, 0, 1, {6, 4, 1, 5, 9, 2}},
    {true, 0, 0, 2, {0, 1, 5, 2, 4, 3}},      {true, 0, 0, 3, {4, 1, 5, 9, 2, 0}},
    {true, 0, 0, 4, {0, 1, 5, 2, 4, 3}},      {true, 0, 0, 5, {0, 1, 5, 9, 2, 4}},
    {true, 0, 0, 6, {8, 3, 11, 7, 6, 4}},     {true, 0, 0, 7, {0, 1, 5, 9, 2, 4}},
    {true, 0, 0, 8, {4, 1, 5, 9, 2, 0}},      {true, 100, 100, 0, {0, 1, 2, 3, 4, 5}},
    {true, 100, 100, 1, {6, 4, 1, 5, 9, 2}},  {true, 100, 100, 2, {0, 1, 5, 2, 4, 3}},
    {true, 100, 100, 3, {8, 3, 11, 7, 6, 4}}, {true, 100, 100, 4, {0, 1, 5, 2, 4, 3}},
    {true, 100, 100, 5, {6, 4, 1, 5, 9, 2}},  {true, 100, 100, 6, {8, 3, 11, 7, 6, 4}},
    {true, 100, 100, 7, {0, 1, 5, 9, 2, 4}},  {true, 100, 100, 8, {10, 0, 1, 5, 9, 2}},
};
// orders end

COutline StitchOutline(const std::vector<CPoint>& viewPoints)
{
    COutline outline;
    outline.m_DataType = COutline::kDataStitchOnly;
    for (CPoint p : viewPoints) {
        CNeedlePoint n;
        // Needle points are stored in model units, while the fixture is written in view units.
        const CPoint model = ViewToModelPoint(p);
        n.x = model.x;
        n.y = model.y;
        outline.m_NeedlePoints.push_back(n);
    }
    // Runs after the loop because the geometry has to cover all the points added there.
    outline.UpdateGeometry();
    return outline;
}

// The position in the returned vector is the outline number the orders use, so the fixture's
// sequence must not change without the table.
std::vector<SSewingEnds> FixtureEnds()
{
    std::vector<SSewingEnds> ends;
    for (const FixtureOutline& f : kFixture) {
        const auto& v = f.points;
        ends.push_back(SewingEndsOf(StitchOutline({{v[0], v[1]}, {v[2], v[3]}, {v[4], v[5]}})));
    }
    return ends;
}

} // namespace autosequencetest

using namespace autosequencetest;

TEST(AutoSequenceOrderTest, EachMethodOnSixOutlinesMatchesTheRules)
{
    for (const OrderCase& c : kOrders) {
        const CAutoSequenceOrder orders(FixtureEnds(), CPoint(c.startX, c.startY), c.swap);
        EXPECT_EQ(orders.ComputeOrder(c.method), c.order)
            << "swap " << c.swap << " start " << c.startX << "," << c.startY << " method " << c.method;
    }
}

TEST(AutoSequenceOrderTest, OneOutlineGivesItselfForEveryMethod)
{
    const std::vector<SSewingEnds> one{SewingEndsOf(StitchOutline({{50, 50}, {60, 50}, {70, 50}}))};
    for (bool swap : {false, true}) {
        // From a start point on its sewing start nothing is cheaper than forward; from
        // one at the end reversed is strictly cheaper for the fixed-first methods.
        const CAutoSequenceOrder atStart(one, CPoint(50, 50), swap);
        for (int m = 0; m < CAutoSequenceOrder::kMethodCount; ++m)
            EXPECT_EQ(atStart.ComputeOrder(m), std::vector<int>{0}) << "swap " << swap << " method " << m;
    }
    // The outline runs from x = 50 to x = 70. From 80 its end is 10 away and its start 30, so
    // reversed is nearer, and with one outline the reversed number is 0 + 1 = 1.
    const CAutoSequenceOrder fromEnd(one, CPoint(80, 50), true);
    // The original order stays forward even though reversed would be nearer.
    EXPECT_EQ(fromEnd.ComputeOrder(CAutoSequenceOrder::kOriginal), std::vector<int>{0});
    EXPECT_EQ(fromEnd.ComputeOrder(CAutoSequenceOrder::kMinDistance), std::vector<int>{1});
    EXPECT_EQ(fromEnd.ComputeOrder(CAutoSequenceOrder::kMinDistance3AnyStart), std::vector<int>{1});
}

TEST(AutoSequenceOrderTest, NoOutlineGivesNoOrder)
{
    const CAutoSequenceOrder none({}, CPoint(0, 0), true);
    for (int m = 0; m < CAutoSequenceOrder::kMethodCount; ++m)
        EXPECT_TRUE(none.ComputeOrder(m).empty());
}

TEST(AutoSequenceOrderTest, CancelledComputationGivesNoOrder)
{
    // Set before the computation starts. The control holds only a pointer to the flag, so the flag
    // must outlive the call.
    std::atomic<bool> cancel{true};
    SAutoSequenceControl control;
    control.cancel = &cancel;
    const CAutoSequenceOrder orders(FixtureEnds(), CPoint(0, 0), true);
    // The same six outlines give six numbers when not cancelled, so an empty result can only come
    // from the flag.
    EXPECT_TRUE(orders.ComputeOrder(CAutoSequenceOrder::kMinDistance3AnyStart, control).empty());
}

// The bounded look-ahead chooses exactly what trying every candidate chooses, ties
// included: on random outlines, and on lattices whose equal distances tie everywhere.
TEST(AutoSequenceOrderTest, BoundedLookAheadEqualsThePlainSearch)
{
    // A fixed seed repeats the same outlines on every run with the same standard library, so a
    // failing round can be reproduced.
    std::mt19937 random(7);
    for (int round = 0; round < 60; ++round) {
        // Counts run from 1 to 11 and start again. As 11 is odd, a count that came with random
        // points in one cycle comes with a lattice in the next.
        const int count = 1 + round % 11;
        const bool lattice = round % 2 == 1;
        // A lattice has only 4 x 4 places, 100 apart, so many distances are equal and the choice
        // between ties is really exercised.
        std::uniform_int_distribution<int> coord(0, lattice ? 3 : 400);
        std::vector<SSewingEnds> ends;
        for (int i = 0; i < count; ++i) {
            SSewingEnds e;
            const int step = lattice ? 100 : 1;
            e.start = CPoint(coord(random) * step, coord(random) * step);
            e.end = CPoint(coord(random) * step, coord(random) * step);
            // Lattice angles are quarter turns and tie as well; the others run from 0 to 400 / 64
            // = 6.25, just under a full turn.
            e.startAngle = lattice ? kPi / 2 * (round % 4) : coord(random) / 64.0;
            e.endAngle = lattice ? kPi / 2 * ((round + i) % 4) : coord(random) / 64.0;
            ends.push_back(e);
        }
        for (bool swap : {false, true}) {
            const CAutoSequenceOrder orders(ends, CPoint(coord(random), coord(random)), swap);
            // Each cost matrix is searched with every node as the forced first one, so a
            // difference cannot hide behind the choice of the best start.
            for (const auto* matrix : {&orders.Distance(), &orders.Angle(), &orders.Balance()})
                for (int f = 0; f < orders.NodeCount(); ++f)
                    ASSERT_EQ(orders.OrderLookAhead(3, *matrix, f), orders.OrderLookAheadPlain(3, *matrix, f))
                        << "round " << round << " swap " << swap << " first " << f;
        }
    }
}
