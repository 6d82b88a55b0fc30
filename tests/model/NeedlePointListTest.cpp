/*
 * Unit tests for the functions that work on whole arrays of needle points, from bounds and moves
 * to colour runs and segment queries. Pt builds the input, and small helpers each pull one field
 * out of a result so that it compares with a short literal list. The editing functions work in
 * place, so a test that needs the old values copies the array first. The colour-run tests belong
 * together: the split has to give the runs that repeated extraction gives.
 */
#include "model/NeedlePointList.h"
#include "model/CheckedIndex.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

// The defaults give a stitch without codes, so a case spells out only the fields it is about.
CNeedlePoint Pt(int x, int y, int kind = kNeedleStitch, WORD color = 0, DWORD flags = 0)
{
    CNeedlePoint p;
    p.x = x;
    p.y = y;
    p.m_StitchOrFeed = kind;
    p.m_Color = color;
    p.m_CodeFlags = flags;
    return p;
}

std::vector<CPoint> Positions(const CNeedlePointArray& a)
{
    return {a.begin(), a.end()};
}

std::vector<int> Kinds(const CNeedlePointArray& a)
{
    std::vector<int> k;
    for (const auto& p : a)
        k.push_back(p.m_StitchOrFeed);
    return k;
}

std::vector<DWORD> Flags(const CNeedlePointArray& a)
{
    std::vector<DWORD> f;
    for (const auto& p : a)
        f.push_back(p.m_CodeFlags);
    return f;
}

std::vector<int> Colors(const CNeedlePointArray& a)
{
    std::vector<int> c;
    for (const auto& p : a)
        c.push_back(p.m_Color);
    return c;
}

} // namespace

TEST(GetNeedlePointsRect, EmptyBelowTwoPointsElseMinMax)
{
    // Fewer than two points give the zero rectangle, not one at the point itself: (7, 9) alone
    // yields (0, 0, 0, 0).
    EXPECT_EQ(GetNeedlePointsRect({}), CRect(0, 0, 0, 0));
    EXPECT_EQ(GetNeedlePointsRect({Pt(7, 9)}), CRect(0, 0, 0, 0));
    EXPECT_EQ(GetNeedlePointsRect({Pt(5, -3), Pt(-2, 8)}), CRect(-2, -3, 5, 8));
    EXPECT_EQ(GetNeedlePointsRect({Pt(1, 1), Pt(-40000, 3), Pt(2, 70000)}), CRect(-40000, 1, 2, 70000));
    // Points a file may hold far outside the model range still give their own extremes.
    EXPECT_EQ(GetNeedlePointsRect({Pt(70000, -70000), Pt(80000, -65000)}),
              CRect(70000, -70000, 80000, -65000));
    EXPECT_EQ(GetNeedlePointsRect({Pt(-90000, 61000), Pt(-61000, 90000)}),
              CRect(-90000, 61000, -61000, 90000));
}

// A move is all or nothing: if a coordinate would leave -32768 to 32767, the whole array stays as
// it is. With x reaching 100, a dx of 32667 lands on 32767 and is done, while 32668 would give
// 32768 and is refused, although the point at 0 would still fit.
TEST(OffsetNeedlePoints, RangeGuardRefusesMovesOutOfTheModelRange)
{
    struct Case
    {
        const char* name;
        CNeedlePointArray points;
        int dx, dy;
        bool moves;
    };
    // The last case adds the largest int to 30000, a sum no int can hold, so the guard has to
    // decide without forming it in int.
    const std::vector<Case> cases = {
        {"inside", {Pt(0, 0), Pt(100, -50)}, 10, -20, true},
        {"reaching the upper edge", {Pt(0, 0), Pt(100, 0)}, 32667, 0, true},
        {"one past the upper edge", {Pt(0, 0), Pt(100, 0)}, 32668, 0, false},
        {"reaching the lower edge", {Pt(0, 0), Pt(100, 5)}, 0, -32768, true},
        {"one past the lower edge", {Pt(0, 0), Pt(100, 5)}, 0, -32769, false},
        {"design reaching x = 0 moved by 40000", {Pt(-500, 0), Pt(0, 20)}, 40000, 0, false},
        {"lone point is guarded too", {Pt(10, 10)}, 40000, 0, false},
        {"lone point inside", {Pt(10, 10)}, -20, 5, true},
        {"no int overflow", {Pt(30000, 0), Pt(0, 0)}, 2147483647, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CNeedlePointArray a = c.points;
        OffsetNeedlePoints(c.dx, c.dy, a);
        for (std::size_t i = 0; i < a.size(); ++i) {
            const int ex = c.points[i].x + (c.moves ? c.dx : 0);
            const int ey = c.points[i].y + (c.moves ? c.dy : 0);
            EXPECT_EQ(CPoint(a[i].x, a[i].y), CPoint(ex, ey));
        }
    }
}

// The centre of the bounds is subtracted from every point. In b the y bounds -7 and -2 sum to -9,
// the centre becomes -4 and the points land on -3 and 2; rounding down to -5 would give -2 and 3.
TEST(CenterNeedlePoints, TruncatesTheCentreTowardZero)
{
    CNeedlePointArray a = {Pt(-3, 0), Pt(4, 10)};
    CenterNeedlePoints(a);
    EXPECT_EQ(Positions(a), (std::vector<CPoint>{{-3, -5}, {4, 5}}));

    CNeedlePointArray b = {Pt(-10, -7), Pt(-4, -2)};
    CenterNeedlePoints(b);
    EXPECT_EQ(Positions(b), (std::vector<CPoint>{{-3, -3}, {3, 2}}));

    // Bounds whose centre sums leave the int range are centred without overflow.
    const int big = std::numeric_limits<int>::max();
    const int least = std::numeric_limits<int>::min();
    // The x centre lies at big - 0.5 and truncates to big - 1, which leaves 0 and 1. The low pair
    // has its centre at least + 0.5, which goes toward zero to least + 1 and leaves -1 and 0.
    CNeedlePointArray far = {Pt(big - 1, big), Pt(big, big - 1)};
    CenterNeedlePoints(far);
    EXPECT_EQ(Positions(far), (std::vector<CPoint>{{0, 1}, {1, 0}}));
    CNeedlePointArray low = {Pt(least, least), Pt(least + 1, least + 1)};
    CenterNeedlePoints(low);
    EXPECT_EQ(Positions(low), (std::vector<CPoint>{{-1, -1}, {0, 0}}));
}

TEST(RotateNeedlePoints, TurnsClockwiseOnScreenAndKeepsCodes)
{
    CNeedlePointArray a = {Pt(10, 0, kNeedleFeed, 2, kCodeTrim), Pt(0, 10)};
    RotateNeedlePoints(0, 0, 90.0, a);
    EXPECT_EQ(Positions(a), (std::vector<CPoint>{{0, 10}, {-10, 0}}));
    EXPECT_EQ(a[0].m_StitchOrFeed, kNeedleFeed);
    EXPECT_EQ(a[0].m_CodeFlags, kCodeTrim);

    // An array of one point is left alone; turned, it would be at (0, 10).
    CNeedlePointArray lone = {Pt(10, 0)};
    RotateNeedlePoints(0, 0, 90.0, lone);
    EXPECT_EQ(Positions(lone), (std::vector<CPoint>{{10, 0}}));
}

// A point's kind describes the move that arrives at it, so reversal shifts kinds by one point. The
// feed from C to D becomes one from D to C, so C is now the feed, B takes C's stitch and A takes
// B's. The trim goes from C to D, where that feed now starts, while the tack stays on C.
TEST(ReverseNeedlePoints, KindsAndTrimsFollowTheirMoves)
{
    // A feed, B stitch, C stitch with trim, D feed.
    CNeedlePointArray a = {Pt(0, 0, kNeedleFeed), Pt(1, 0), Pt(2, 0, kNeedleStitch, 0, kCodeTrim | kCodeTack),
                           Pt(3, 0, kNeedleFeed)};
    ReverseNeedlePoints(a);
    EXPECT_EQ(Positions(a), (std::vector<CPoint>{{3, 0}, {2, 0}, {1, 0}, {0, 0}}));
    EXPECT_EQ(Kinds(a), (std::vector<int>{kNeedleFeed, kNeedleFeed, kNeedleStitch, kNeedleStitch}));
    EXPECT_EQ(Flags(a), (std::vector<DWORD>{kCodeTrim, kCodeTack, 0, 0}));
}

TEST(ReverseNeedlePoints, UnknownNeighbourKindKeepsOwnKindAndTwiceIsIdentityForPositions)
{
    CNeedlePointArray a = {Pt(0, 0, 7), Pt(1, 0, kNeedleFeed), Pt(2, 0, kNeedleStitch)};
    ReverseNeedlePoints(a);
    // Old point 0's unknown kind leaves the new first point its own kind.
    EXPECT_EQ(Kinds(a), (std::vector<int>{kNeedleStitch, kNeedleStitch, kNeedleFeed}));
    // Only positions are compared after the second reversal, because the kind 7 is gone: the first
    // one gave old point 0 the feed of its neighbour.
    ReverseNeedlePoints(a);
    EXPECT_EQ(Positions(a), (std::vector<CPoint>{{0, 0}, {1, 0}, {2, 0}}));

    CNeedlePointArray empty;
    ReverseNeedlePoints(empty);
    EXPECT_TRUE(empty.empty());
}

// The chosen point comes first and a copy of it closes the sequence. A and A' share a position and
// become one point, so A, B, C, D, A' turns into C, D, A', B, C and stays five long. The new first
// point takes over the feed of the old one, though C was a stitch, and the closing copy is a
// stitch.
TEST(ChangeNeedleStartPoint, RestartsAClosedSequence)
{
    // A feed, B, C (speed code), D, A' at A's position with baste.
    CNeedlePointArray a = {Pt(0, 0, kNeedleFeed, 0, kCodeCutterOn), Pt(10, 0),
                           Pt(10, 10, kNeedleStitch, 0, kCodeTrim), Pt(0, 10),
                           Pt(0, 0, kNeedleStitch, 0, kCodeBaste)};
    a[2].m_Speed = 0x4;
    ChangeNeedleStartPoint(2, a);
    EXPECT_EQ(Positions(a), (std::vector<CPoint>{{10, 10}, {0, 10}, {0, 0}, {10, 0}, {10, 10}}));
    EXPECT_EQ(Kinds(a),
              (std::vector<int>{kNeedleFeed, kNeedleStitch, kNeedleStitch, kNeedleStitch, kNeedleStitch}));
    // A' carries A's codes as well; the closing copy of C has none.
    EXPECT_EQ(Flags(a), (std::vector<DWORD>{kCodeTrim, 0, kCodeBaste | kCodeCutterOn, 0, 0}));
    EXPECT_EQ(a[0].m_Speed, 0x4);
    EXPECT_EQ(a[4].m_Speed, 0);
}

// Valid indices run from 0 to size - 1, so an empty array has none and even 0 throws.
TEST(ChangeNeedleStartPoint, IndexOutsideTheArrayThrows)
{
    CNeedlePointArray a = {Pt(0, 0), Pt(1, 1)};
    EXPECT_THROW(ChangeNeedleStartPoint(2, a), CInvalidArgumentException);
    EXPECT_THROW(ChangeNeedleStartPoint(-1, a), CInvalidArgumentException);
    CNeedlePointArray empty;
    EXPECT_THROW(ChangeNeedleStartPoint(0, empty), CInvalidArgumentException);
}

// The earliest point of a run survives with its own kind and gathers the codes of those dropped
// after it. At (1, 0) kind 0 stays although the dropped point has kind 1, and both option flags
// end up on the survivor.
TEST(RemoveDuplicateNeedlePoints, MergesRepeatsIntoTheEarlierPoint)
{
    struct Case
    {
        const char* name;
        CNeedlePointArray in;
        std::vector<CPoint> positions;
        std::vector<DWORD> flags;
        std::vector<int> kinds;
    };
    const std::vector<Case> cases = {
        {"three at one position carry all codes",
         {Pt(5, 5, kNeedleFeed, 0, kCodeTrim), Pt(5, 5, kNeedleStitch, 0, kCodeTack),
          Pt(5, 5, kNeedleStitch, 0, kCodeBaste)},
         {{5, 5}},
         {kCodeTrim | kCodeTack | kCodeBaste},
         {kNeedleFeed}},
        {"only neighbours merge",
         {Pt(0, 0), Pt(1, 0), Pt(0, 0)},
         {{0, 0}, {1, 0}, {0, 0}},
         {0, 0, 0},
         {0, 0, 0}},
        {"runs in the middle and at the end",
         {Pt(0, 0), Pt(1, 0, 0, 0, kCodeOption1), Pt(1, 0, 1, 0, kCodeOption2), Pt(2, 0),
          Pt(2, 0, 0, 0, kCodeTrim)},
         {{0, 0}, {1, 0}, {2, 0}},
         {0, kCodeOption1 | kCodeOption2, kCodeTrim},
         {0, 0, 0}},
        {"lone point", {Pt(3, 3)}, {{3, 3}}, {0}, {0}},
        {"empty", {}, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CNeedlePointArray a = c.in;
        RemoveDuplicateNeedlePoints(a);
        EXPECT_EQ(Positions(a), c.positions);
        EXPECT_EQ(Flags(a), c.flags);
        EXPECT_EQ(Kinds(a), c.kinds);
    }
}

TEST(RemoveDuplicateNeedlePoints, ListVersionMatchesArray)
{
    std::list<CNeedlePoint> l = {Pt(0, 0), Pt(0, 0, 0, 0, kCodeTrim), Pt(4, 4)};
    RemoveDuplicateNeedlePointList(l);
    ASSERT_EQ(l.size(), 2u);
    EXPECT_EQ(l.front().m_CodeFlags, kCodeTrim);
    EXPECT_EQ(l.back().x, 4);
}

// Adjoining runs share a point, so the first point of a run is recoloured to the colour of the
// point after it, and that colour decides where the run ends. The result is the index of the
// shared last point, from which the next run starts, or -2 when the run reaches the end of the
// array.
TEST(ExtractNeedlePointGroup, ColourRuns)
{
    // x counts up with the index, so the xs in the table are source indices.
    const auto colored = [](std::initializer_list<int> colors) {
        CNeedlePointArray a;
        int x = 0;
        for (int c : colors)
            a.push_back(Pt(x++, 0, kNeedleStitch, static_cast<WORD>(c), kCodeTrim));
        return a;
    };
    struct Case
    {
        const char* name;
        CNeedlePointArray points;
        int start;
        int result;
        std::vector<int> colors;
        std::vector<int> xs;
    };
    // For {1, 2, 2, 5} from 0, point 0 takes colour 2 from point 1 and the run stops before the 5,
    // so the result is 2. A start equal to the size gives -2 and an empty run, not an exception.
    const std::vector<Case> cases = {
        {"first run", colored({8, 8, 8, 3, 3}), 0, 2, {8, 8, 8}, {0, 1, 2}},
        {"shared point takes the next colour", colored({8, 8, 8, 3, 3}), 2, -2, {3, 3, 3}, {2, 3, 4}},
        {"a change right after the start does not end the run",
         colored({1, 2, 2, 5}),
         0,
         2,
         {2, 2, 2},
         {0, 1, 2}},
        {"single colour to the end", colored({4, 4}), 0, -2, {4, 4}, {0, 1}},
        {"one point left", colored({4, 4}), 1, -2, {4}, {1}},
        {"start past the end", colored({4, 4}), 2, -2, {}, {}},
        {"empty array", colored({}), 0, -2, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The leftover point shows that the call replaces the contents of run, even when nothing
        // is extracted.
        CNeedlePointArray run = {Pt(99, 99)};
        EXPECT_EQ(ExtractNeedlePointGroup(c.points, c.start, run), c.result);
        EXPECT_EQ(Colors(run), c.colors);
        std::vector<int> xs;
        for (const auto& p : run)
            xs.push_back(p.x);
        EXPECT_EQ(xs, c.xs);
        // Only a run of several points loses the trim on its last point.
        if (run.size() > 1) {
            EXPECT_EQ(run.back().m_CodeFlags, 0u);
            EXPECT_EQ(run.front().m_CodeFlags, kCodeTrim);
        }
    }
    // The source is untouched.
    const CNeedlePointArray src = colored({8, 8, 3, 3});
    CNeedlePointArray run;
    // Point 1 is recoloured to 3 and the last trim is cleared, but in run only.
    ExtractNeedlePointGroup(src, 1, run);
    EXPECT_EQ(src[1].m_Color, 8);
    EXPECT_EQ(src[3].m_CodeFlags, kCodeTrim);
}

// The starts go 0, 1, 4, 5 and then -2, which ends the loop.
TEST(ExtractNeedlePointGroup, CallerLoopVisitsEveryRunAndEnds)
{
    CNeedlePointArray a;
    const int colors[] = {1, 1, 2, 2, 2, 3, 1, 1};
    for (int i = 0; i < 8; ++i)
        a.push_back(Pt(i, 0, kNeedleStitch, static_cast<WORD>(colors[i])));
    std::vector<std::vector<int>> runs;
    CNeedlePointArray run;
    int start = 0;
    while (start >= 0) {
        start = ExtractNeedlePointGroup(a, start, run);
        // Needed for an empty or one-point array, where the first call gives no run with a move in
        // it.
        if (run.size() < 2)
            break;
        runs.push_back(Colors(run));
    }
    EXPECT_EQ(runs, (std::vector<std::vector<int>>{{1, 1}, {2, 2, 2, 2}, {3, 3}, {1, 1, 1}}));
    EXPECT_THROW(ExtractNeedlePointGroup(a, -1, run), CInvalidArgumentException);
}

TEST(FindNearestNeedlePoint, FirstOfEquallyNearWinsAndFarAwayGivesZero)
{
    const CNeedlePointArray a = {Pt(100, 0), Pt(-10, 0), Pt(10, 0), Pt(0, 3)};
    EXPECT_EQ(FindNearestNeedlePoint(a, 0, 0), 3);
    EXPECT_EQ(FindNearestNeedlePoint(a, 0, -20), 1); // 1 and 2 are equally near
    EXPECT_EQ(FindNearestNeedlePoint({}, 0, 0), 0);
    EXPECT_EQ(FindNearestNeedlePoint({Pt(-30000, 0), Pt(20000, 0)}, 0, 40000), 0);
    EXPECT_EQ(FindNearestNeedlePoint({Pt(32767, 32767), Pt(0, 39999)}, 0, 0), 1);
}

// Neither query contains the other: trim and presser foot levels count only for the first, cutter,
// triggers and speed only for the second, and needle stops for both.
TEST(FunctionCodeTests, TrimStopPresserVersusAnyCode)
{
    struct Case
    {
        const char* name;
        CNeedlePoint point;
        bool trimStopPresser;
        bool any;
    };
    const auto with = [](auto set) {
        CNeedlePoint p;
        set(p);
        return p;
    };
    // Unused bits do not count: presser foot levels use the low byte, so 0x80 counts and 0x100
    // does not, and tension reaches up to bit 9, so 0x200 counts and 0x400 does not. A trigger
    // counts by its on or off field, not by its value.
    const std::vector<Case> cases = {
        {"none", CNeedlePoint{}, false, false},
        {"trim only", Pt(0, 0, 0, 0, kCodeTrim), true, false},
        {"trigger 2 off only", with([](CNeedlePoint& p) { p.m_Triggers[1].off = 1; }), false, true},
        {"trigger value without on or off", with([](CNeedlePoint& p) { p.m_Triggers[3].value = 5; }), false,
         false},
        {"stop upper", Pt(0, 0, 0, 0, kCodeStopUpper), true, true},
        {"stop lower", Pt(0, 0, 0, 0, kCodeStopLower), true, true},
        {"presser foot level", with([](CNeedlePoint& p) { p.m_PresserFoot = 0x80; }), true, false},
        {"presser foot high byte only", with([](CNeedlePoint& p) { p.m_PresserFoot = 0x100; }), false, false},
        {"each plain flag", Pt(0, 0, 0, 0, kCodeCutterOn), false, true},
        {"baste", Pt(0, 0, 0, 0, kCodeBaste), false, true},
        {"thread release on", Pt(0, 0, 0, 0, kCodeThreadReleaseOn), false, true},
        {"flag bit without a code", Pt(0, 0, 0, 0, 0x2000), false, false},
        {"speed level", with([](CNeedlePoint& p) { p.m_Speed = 0x1; }), false, true},
        {"deceleration level", with([](CNeedlePoint& p) { p.m_Deceleration = 0x80; }), false, true},
        {"tension bit 9", with([](CNeedlePoint& p) { p.m_Tension = 0x200; }), false, true},
        {"tension bit 10", with([](CNeedlePoint& p) { p.m_Tension = 0x400; }), false, false},
        {"presser height", with([](CNeedlePoint& p) { p.m_PresserHeightSet = 1; }), false, true},
        {"sewing speed", with([](CNeedlePoint& p) { p.m_SewingSpeedSet = 1; }), false, true},
        {"absolute tension", with([](CNeedlePoint& p) { p.m_AbsTensionSet = 1; }), false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HasTrimStopOrPresserCode(c.point), c.trimStopPresser);
        EXPECT_EQ(HasAnyFunctionCode(c.point), c.any);
    }
}

// The move arriving at a point has that point's kind, the leaving one the next point's. For F, F,
// S at 1 these are a feed and a stitch, so both queries are true. The first point has only a
// leaving move and the last only an arriving one.
TEST(SegmentTests, EndsAskTheNeighbouringMoveInsideEitherPoint)
{
    const int F = kNeedleFeed, S = kNeedleStitch;
    const auto kinds = [](std::initializer_list<int> ks) {
        CNeedlePointArray a;
        for (int k : ks)
            a.push_back(Pt(0, 0, k));
        return a;
    };
    struct Case
    {
        const char* name;
        CNeedlePointArray points;
        int index;
        bool feed;
        bool stitch;
    };
    // An unknown kind on the only move at an end makes both queries true; for {S, 5, S} at 0 that
    // is the 5 of point 1.
    const std::vector<Case> cases = {
        {"feed feed stitch at 1", kinds({F, F, S}), 1, true, true},
        {"feed feed stitch at 0", kinds({F, F, S}), 0, true, false},
        {"feed feed stitch at 2 (last)", kinds({F, F, S}), 2, false, true},
        {"stitches inside", kinds({S, S, S, F}), 1, false, true},
        {"feeds inside", kinds({S, F, F, F}), 2, true, false},
        {"first ignores its own kind", kinds({F, S, S}), 0, false, true},
        {"unknown kind at the start falls through", kinds({S, 5, S}), 0, true, true},
        {"unknown kind at the end falls through", kinds({S, S, 5}), 2, true, true},
        {"lone point has no move", kinds({F}), 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsFeedSegmentAt(c.points, c.index), c.feed);
        EXPECT_EQ(IsStitchSegmentAt(c.points, c.index), c.stitch);
    }
    EXPECT_THROW(IsFeedSegmentAt(kinds({S, S}), 2), CInvalidArgumentException);
    EXPECT_THROW(IsStitchSegmentAt(kinds({}), 0), CInvalidArgumentException);
}

// The runs the caller loop of ExtractNeedlePointGroup visits, taken over from the array.
TEST(SplitNeedlePointGroups, GivesTheRunsTheExtractLoopGives)
{
    struct Case
    {
        const char* name;
        std::vector<int> colors;
        std::vector<std::vector<int>> runColors;
        std::vector<std::vector<int>> runXs;
    };
    const std::vector<Case> cases = {
        {"four runs sharing their ends",
         {1, 1, 2, 2, 2, 3, 1, 1},
         {{1, 1}, {2, 2, 2, 2}, {3, 3}, {1, 1, 1}},
         {{0, 1}, {1, 2, 3, 4}, {4, 5}, {5, 6, 7}}},
        {"a change right after the start stays in the first run",
         {1, 2, 2, 5},
         {{2, 2, 2}, {5, 5}},
         {{0, 1, 2}, {2, 3}}},
        {"one colour", {4, 4, 4}, {{4, 4, 4}}, {{0, 1, 2}}},
        {"one point", {4}, {}, {}},
        {"no points", {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CNeedlePointArray points;
        for (std::size_t i = 0; i < c.colors.size(); ++i)
            points.push_back(
                Pt(static_cast<int>(i), 0, kNeedleStitch, static_cast<WORD>(c.colors[i]), kCodeTrim));
        if (points.size() > 3)
            points[3].m_Triggers[2] = CTriggerGroup{1, 0, 9}; // a point the split holds packed
        // The split consumes points, so the reference copy has to be taken before it. As x equals
        // the index, run[i].x finds the matching source point.
        const CNeedlePointArray source = points;
        // Counted point by point before the split, the runs are what the split makes.
        const CNeedlePointRuns counted = CountNeedlePointGroups(points);
        const std::vector<CNeedlePointArray> runs = SplitNeedlePointGroups(std::move(points));
        std::size_t held = 0;
        for (const CNeedlePointArray& run : runs)
            held += run.size();
        // A shared point counts once for each run it is in: the eight points of the first case
        // make 2 + 4 + 2 + 3 = 11.
        EXPECT_EQ(counted.Count(), runs.size());
        EXPECT_EQ(counted.Points(), held);
        std::vector<std::vector<int>> colors;
        std::vector<std::vector<int>> xs;
        for (const CNeedlePointArray& run : runs) {
            colors.push_back(Colors(run));
            xs.emplace_back();
            for (const CNeedlePoint& p : run)
                xs.back().push_back(p.x);
            // Every point as in the source but for the run's first colour and last trim.
            for (std::size_t i = 1; i + 1 < run.size(); ++i)
                EXPECT_EQ(run[i], source[static_cast<std::size_t>(run[i].x)]);
            EXPECT_EQ(run.back().m_CodeFlags, 0u);
        }
        EXPECT_EQ(colors, c.runColors);
        EXPECT_EQ(xs, c.runXs);
    }
}

TEST(SplitNeedlePointGroups, OneRunIsTheArrayItself)
{
    CNeedlePointArray points = {Pt(0, 0, kNeedleFeed, 8), Pt(5, 0, kNeedleStitch, 8),
                                Pt(9, 0, kNeedleStitch, 8)};
    // The address is noted before the move. A single run has to take over the array's buffer, so
    // finding the same address afterwards shows that no points were copied to new storage.
    const CNeedlePoint* storage = points.data();
    const std::vector<CNeedlePointArray> runs = SplitNeedlePointGroups(std::move(points));
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].data(), storage);
}
