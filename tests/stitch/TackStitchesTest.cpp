/*
 * Checks how tack stitches extend a run of needle points at its start and end, and which punch
 * outlines count as closed. Every needle point built here carries its own index in the speed word,
 * so the sequence after AddTackStitches can be read back as a list of source indices, even where
 * two points share a position. The outline is passed beside the needle points and has to agree
 * with them on being open or closed, because overlap tacks add stitches only on a closed outline.
 * The closedness rule itself is then tested on bare punch records.
 */
#include "stitch/TackStitches.h"

#include "StitchTestSupport.h"

#include <gtest/gtest.h>

using namespace stitchtest;

namespace {

// A body whose needle points are told apart by their speed word: P0 ... P(n-1) at
// x = 10 i, the last one moved to P0's position when closed.
CNeedlePointArray Body(int n, bool closed = false)
{
    CNeedlePointArray body;
    for (int i = 0; i < n; ++i) {
        CNeedlePoint p;
        p.x = 10 * i;
        p.y = (i % 2) * 5; // not a straight line, so no position repeats
        p.m_Speed = static_cast<WORD>(i);
        body.push_back(p);
    }
    // The size test also keeps front() and back() off an empty body. Only the position is moved:
    // the last point keeps speed n - 1, so P9 stays distinguishable from P0.
    if (closed && n > 1) {
        body.back().x = body.front().x;
        body.back().y = body.front().y;
    }
    return body;
}

// Reads the speed words back in order; a tack's copies show the index of the point they were taken
// from.
std::vector<int> Indices(const CNeedlePointArray& needles)
{
    std::vector<int> out;
    for (const CNeedlePoint& n : needles)
        out.push_back(n.m_Speed);
    return out;
}

// In the cases below method 0 adds nothing, 1 is overlap, 2 is N back and 3 is V back; the counts
// are stitches, not needle points.
CSewingProperty Tacks(int startMethod, int startCount, int endMethod, int endCount)
{
    CSewingProperty p;
    p.m_StartTackMethod = static_cast<std::int16_t>(startMethod);
    p.m_StartTackStitches = static_cast<std::int16_t>(startCount);
    p.m_EndTackMethod = static_cast<std::int16_t>(endMethod);
    p.m_EndTackStitches = static_cast<std::int16_t>(endCount);
    return p;
}

// One outline of each kind serves all body sizes, so the outlines do not trace the bodies' points.
const CPunchPointArray kOpen = Polyline({{0, 0}, {90, 0}});
const CPunchPointArray kClosed = Polygon({{0, 0}, {90, 0}, {90, 90}});

} // namespace

TEST(AddTackStitches, SequencesByMethodAndCount)
{
    struct Case
    {
        const char* what;
        CSewingProperty property;
        int bodySize;
        bool closed;
        std::vector<int> expected;
    };
    // With 10 points and count 3, V back adds 3 needle points (13 in all) and N back adds 6 (16),
    // since it runs out and back before the body. A count is cut to the stitches available: 9 on 4
    // points acts as 3.
    const Case cases[] = {
        {"none", Tacks(0, 3, 0, 3), 10, false, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"start V back 3", Tacks(3, 3, 0, 3), 10, false, {3, 2, 1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"start N back 3", Tacks(2, 3, 0, 3), 10, false, {0, 1, 2, 3, 2, 1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"end V back 3", Tacks(0, 3, 3, 3), 10, false, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 8, 7, 6}},
        {"end N back 3", Tacks(0, 3, 2, 3), 10, false, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 8, 7, 6, 7, 8, 9}},
        {"overlap on an open outline", Tacks(1, 3, 1, 3), 10, false, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        // P9 lies on P0: the start runs P6, P7, P8 into the loop and the end runs on
        // over P1, P2, P3.
        {"overlap on a closed outline",
         Tacks(1, 3, 1, 3),
         10,
         true,
         {6, 7, 8, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 1, 2, 3}},
        {"method 4 acts as overlap",
         Tacks(4, 3, 7, 3),
         10,
         true,
         {6, 7, 8, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 1, 2, 3}},
        {"count 9 on 4 points", Tacks(3, 9, 0, 3), 4, false, {3, 2, 1, 0, 1, 2, 3}},
        {"count 9 on 4 points, end N back", Tacks(0, 3, 2, 9), 4, false, {0, 1, 2, 3, 2, 1, 0, 1, 2, 3}},
        {"count 0", Tacks(3, 0, 3, 0), 5, false, {0, 1, 2, 3, 4}},
        {"negative count", Tacks(2, -2, 2, -2), 5, false, {0, 1, 2, 3, 4}},
        {"empty body", Tacks(2, 3, 3, 3), 0, false, {}},
        {"one needle point", Tacks(2, 3, 2, 3), 1, false, {0}},
        {"both ends V back", Tacks(3, 2, 3, 2), 6, false, {2, 1, 0, 1, 2, 3, 4, 5, 4, 3}},
    };
    for (const Case& c : cases) {
        CNeedlePointArray needles = Body(c.bodySize, c.closed);
        // The same flag picks the outline and shapes the body, which keeps the two consistent.
        AddTackStitches(c.closed ? kClosed : kOpen, c.property, needles);
        EXPECT_EQ(Indices(needles), c.expected) << c.what;
    }
}

TEST(AddTackStitches, CopiesNeedlePointsWhole)
{
    CNeedlePointArray needles = Body(6);
    needles[1].m_CodeFlags = kCodeTrim;
    needles[1].m_Color = 9;
    AddTackStitches(kOpen, Tacks(3, 2, 0, 3), needles);
    ASSERT_GE(needles.size(), 2u);
    // V back 2 gives P2, P1, P0, P1, ..., so index 1 is the tack's copy of P1 and index 3 is P1
    // itself; both must hold the trim code.
    EXPECT_EQ(needles[1].m_CodeFlags, kCodeTrim);
    EXPECT_EQ(needles[1].m_Color, 9);
    EXPECT_EQ(needles[3].m_CodeFlags, kCodeTrim);
}

TEST(IsClosedOutline, ByTheLastPointsAndTheKind)
{
    struct Case
    {
        const char* what;
        CPunchPointArray punches;
        bool closed;
    };
    // Circles and ellipses are closed by kind, with no record returning to the start. Curves end
    // in a tangent record, so the deciding point is the one before it. A single point is open
    // although its first and last positions coincide.
    const Case cases[] = {
        {"open polyline", Polyline({{0, 0}, {10, 0}, {10, 10}}), false},
        {"closing line", Polygon({{0, 0}, {10, 0}, {10, 10}}), true},
        {"closing arc",
         {Punch(0, 0, 0), Punch(10, 0, PP_LINE), Punch(5, 5, PP_ARC_MIDDLE), Punch(0, 0, PP_CLOSING_ARC)},
         true},
        {"centre circle", CentreCircle({0, 0}, {10, 0}), true},
        {"three-point circle",
         {Punch(0, 0, PP_CIRCLE_3POINT), Punch(10, 0, PP_CIRCLE_3POINT), Punch(5, 5, PP_CIRCLE_3POINT)},
         true},
        {"ellipse", Ellipse({0, 0}, 20, 10), true},
        {"open curve", Curve({{0, 0}, {100, 50}, {200, 0}}), false},
        {"curve back on its start", Curve({{0, 0}, {100, 50}, {0, 0}}), true},
        {"closing curve",
         {Punch(0, 0, 0), Punch(20000, 0, PP_TANGENT), Punch(100, 100, PP_CURVE), Punch(0, 20000, PP_TANGENT),
          Punch(0, 0, PP_CLOSING_CURVE), Punch(-20000, 0, PP_TANGENT)},
         true},
        {"one point", Polyline({{0, 0}}), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsClosedOutline(c.punches), c.closed) << c.what;
}
