#include "document/formats/DrawingJoins.h"

#include "model/OutlineElements.h"
#include "model/PlaneGeometry.h"
#include "model/PunchPointTransforms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace {

constexpr double kMaxPitch = 20.0, kMinPitch = 0.05, kScale = 0.025;

// Stands in for the outline's own reversal on the open paths these tests join:
// the path backwards, its stitches generated again.
void ReversePath(COutline& o)
{
    ASSERT_TRUE(ReverseOutlinePoints(o.m_PunchPoints));
    o.m_StartIndex = 0;
    o.m_EndIndex = static_cast<short>(o.m_PunchPoints.size() - 1);
    o.GenerateStitches(kMaxPitch, kMinPitch, kScale);
    o.UpdateGeometry();
}

COutline Line(CPoint a, CPoint b, WORD colour)
{
    short status = 1;
    COutline o = MakeDxfOutline({CPunchPoint(a.x, a.y, PP_START), CPunchPoint(b.x, b.y, PP_LINE)}, colour,
                                kMaxPitch, kMinPitch, kScale, &status);
    EXPECT_GE(status, 0);
    return o;
}

std::vector<CPoint> Points(const COutline& o)
{
    return {o.m_PunchPoints.begin(), o.m_PunchPoints.end()};
}

CShape Shape(int type, int attribute, CPoint p1, CPoint p2 = {}, COLORREF colour = 0)
{
    CShape s;
    s.type = static_cast<BYTE>(type);
    s.attribute = static_cast<BYTE>(attribute);
    s.p1 = p1;
    s.p2 = p2;
    s.colour = colour;
    return s;
}

TEST(DxfOutlinesTest, ShapesBecomeGroupsOfOneOutlineEach)
{
    const COLORREF red = RGB(255, 0, 0), blue = RGB(0, 0, 255);
    const CShapeList shapes = {
        Shape(0, 0, {}),                           // a terminator outside a run: passed over
        Shape(30, 10, {0, 0}, {400, 0}, red),      // a circle alone
        Shape(10, 30, {0, 0}, {800, 0}, blue),     // a closed run of three lines
        Shape(10, 30, {800, 0}, {800, 800}, blue), //
        Shape(10, 30, {800, 800}, {0, 0}, blue),   //
        Shape(0, 0, {}, {}, blue),                 //
        Shape(10, 77, {0, 0}, {10, 10}, red),      // an unknown attribute: dropped
        Shape(10, 10, {-800, 0}, {-1600, 0}, red), // a line alone
    };
    std::vector<CDxfPunchGroup> groups;
    EXPECT_TRUE(DxfShapesToPunchGroups(shapes, kScale, groups));
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0].colour, red);
    EXPECT_EQ(groups[1].colour, blue);

    const COutline circle = MakeDxfOutline(groups[0].points, 1, kMaxPitch, kMinPitch, kScale);
    EXPECT_EQ(circle.m_Kind, COutline::kKindCircle);
    EXPECT_EQ(circle.m_StartIndex, 1);
    EXPECT_EQ(circle.m_EndIndex, 1);
    EXPECT_GT(circle.m_NeedlePoints.size(), 2u);

    const COutline closed = MakeDxfOutline(groups[1].points, 2, kMaxPitch, kMinPitch, kScale);
    EXPECT_EQ(closed.m_Kind, COutline::kKindClosed);
    EXPECT_EQ(closed.m_StartIndex, 0);
    EXPECT_EQ(closed.m_EndIndex, 0);

    const COutline open = MakeDxfOutline(groups[2].points, 1, kMaxPitch, kMinPitch, kScale);
    EXPECT_EQ(open.m_Kind, COutline::kKindOpen);
    EXPECT_EQ(open.m_EndIndex, 1);
    EXPECT_EQ(open.m_Color, 1);

    std::vector<CDxfPunchGroup> none;
    EXPECT_TRUE(DxfShapesToPunchGroups({}, kScale, none));
    EXPECT_FALSE(DxfShapesToPunchGroups({Shape(10, 10, {0, 0}, {800, 0})}, kScale, none));
}

TEST(DxfOutlinesTest, LinesOfOneColourMeetingEndToEndAreJoined)
{
    // (0,0)-(100,0) and (200,0)-(100,0): the second is reversed and appended.
    std::vector<COutline> outlines = {Line({0, 0}, {100, 0}, 3), Line({200, 0}, {100, 0}, 3)};
    const SConnectResult result = ConnectOutlines(outlines, kMaxPitch, kMinPitch, kScale, ReversePath);
    EXPECT_FALSE(result.joinsStopped);
    EXPECT_EQ(result.stitchesFailed, 0u);
    ASSERT_EQ(outlines.size(), 1u);
    EXPECT_EQ(outlines[0].m_Kind, COutline::kKindOpen);
    EXPECT_EQ(Points(outlines[0]), (std::vector<CPoint>{{0, 0}, {100, 0}, {200, 0}}));
    EXPECT_EQ(outlines[0].m_StartIndex, 0);
    EXPECT_EQ(outlines[0].m_EndIndex, 2);

    // Of different colours they stay apart.
    std::vector<COutline> apart = {Line({0, 0}, {100, 0}, 3), Line({200, 0}, {100, 0}, 4)};
    ConnectOutlines(apart, kMaxPitch, kMinPitch, kScale, ReversePath);
    EXPECT_EQ(apart.size(), 2u);
}

TEST(DxfOutlinesTest, OrientForJoinTriesEachPairingOfEnds)
{
    struct Case
    {
        CPoint a1, a2, b1, b2;
        bool joins;
        std::vector<CPoint> joined;
    } cases[] = {
        {{0, 0}, {100, 0}, {100, 0}, {200, 0}, true, {{0, 0}, {100, 0}, {200, 0}}},
        {{0, 0}, {100, 0}, {200, 0}, {100, 0}, true, {{0, 0}, {100, 0}, {200, 0}}},
        {{100, 0}, {0, 0}, {100, 0}, {200, 0}, true, {{0, 0}, {100, 0}, {200, 0}}},
        {{100, 0}, {0, 0}, {200, 0}, {100, 0}, true, {{0, 0}, {100, 0}, {200, 0}}},
        {{0, 0}, {100, 0}, {300, 0}, {200, 0}, false, {{0, 0}, {100, 0}}},
    };
    for (const Case& c : cases) {
        COutline a = Line(c.a1, c.a2, 1), b = Line(c.b1, c.b2, 1);
        EXPECT_EQ(OrientForJoin(a, b, ReversePath), c.joins);
        if (c.joins)
            AppendOutlinePoints(a, b);
        EXPECT_EQ(Points(a), c.joined);
    }
}

TEST(DxfOutlinesTest, SortingKeepsArrayOrderOnTies)
{
    // From (0,0)-(100,0): both others start 100 model units from its end.
    std::vector<COutline> outlines = {Line({0, 0}, {100, 0}, 1), Line({100, 100}, {100, 400}, 1),
                                      Line({100, -100}, {100, -400}, 1), Line({1000, 0}, {2000, 0}, 1)};
    SortOutlinesByDistance(false, outlines, ReversePath);
    ASSERT_EQ(outlines.size(), 4u);
    EXPECT_EQ(outlines[1].m_PunchPoints.front(), CPunchPoint(100, 100, PP_START));
    EXPECT_EQ(outlines[2].m_PunchPoints.front(), CPunchPoint(100, -100, PP_START));

    // With reversing, an end strictly nearer than any start is taken reversed.
    std::vector<COutline> reversed = {Line({0, 0}, {100, 0}, 1), Line({3000, 0}, {120, 0}, 1)};
    SortOutlinesByDistance(true, reversed, ReversePath);
    EXPECT_EQ(Points(reversed[1]), (std::vector<CPoint>{{120, 0}, {3000, 0}}));
}

// The ordering and joining as they were first written, searching all pairs: the
// reference the indexed search must match outline for outline. `ties` counts the
// candidates found exactly as near as the best so far, so a test can show it met some.
void QuadraticSort(bool allowReverse, std::vector<COutline>& outlines, const COutlineReverser& reverse,
                   int& ties)
{
    if (outlines.size() < 2)
        return;
    std::vector<COutline> placed;
    placed.push_back(std::move(outlines.front()));
    std::vector<COutline> rest(std::make_move_iterator(outlines.begin() + 1),
                               std::make_move_iterator(outlines.end()));
    while (!rest.empty()) {
        CPoint end;
        placed.back().GetSewingEndPoint(&end);
        double best = 65535.0;
        std::size_t chosen = 0;
        bool reversed = false;
        for (std::size_t j = 0; j < rest.size(); ++j) {
            CPoint start;
            rest[j].GetSewingStartPoint(&start);
            const double toStart = CalcDistance(end, start);
            ties += toStart == best ? 1 : 0;
            if (toStart < best)
                best = toStart, chosen = j, reversed = false;
            if (allowReverse) {
                CPoint otherEnd;
                rest[j].GetSewingEndPoint(&otherEnd);
                const double toEnd = CalcDistance(end, otherEnd);
                ties += toEnd == best ? 1 : 0;
                if (toEnd < best)
                    best = toEnd, chosen = j, reversed = true;
            }
        }
        if (reversed)
            reverse(rest[chosen]);
        placed.push_back(std::move(rest[chosen]));
        rest.erase(rest.begin() + static_cast<std::ptrdiff_t>(chosen));
    }
    outlines = std::move(placed);
}

void QuadraticConnect(std::vector<COutline>& outlines, const COutlineReverser& reverse, int& ties)
{
    std::vector<COutline> paths, others;
    for (COutline& o : outlines) {
        const bool open = o.m_DataType == COutline::kDataOutline && o.m_Kind == COutline::kKindOpen;
        (open ? paths : others).push_back(std::move(o));
    }
    QuadraticSort(true, paths, reverse, ties);
    for (int pass = 0; pass < 3; ++pass) {
        std::size_t i = 0;
        while (i + 1 < paths.size()) {
            COutline& a = paths[i];
            COutline& b = paths[i + 1];
            if (a.m_Color == b.m_Color && OrientForJoin(a, b, reverse)) {
                AppendOutlinePoints(a, b);
                paths.erase(paths.begin() + static_cast<std::ptrdiff_t>(i) + 1);
            } else {
                ++i;
            }
        }
        QuadraticSort(true, paths, reverse, ties);
    }
    std::vector<COutline> joined;
    while (!paths.empty()) {
        COutline& first = paths.front();
        // Read again from the first while a reading joins one: a join moves an end.
        for (bool joined = true; joined;) {
            joined = false;
            std::size_t j = 1;
            while (j < paths.size()) {
                if (paths[j].m_Color == first.m_Color && OrientForJoin(first, paths[j], reverse)) {
                    AppendOutlinePoints(first, paths[j]);
                    paths.erase(paths.begin() + static_cast<std::ptrdiff_t>(j));
                    joined = true;
                } else {
                    ++j;
                }
            }
        }
        joined.push_back(std::move(first));
        paths.erase(paths.begin());
    }
    outlines = std::move(others);
    for (COutline& o : joined)
        outlines.push_back(std::move(o));
    for (COutline& o : outlines) {
        // An outline whose stitches cannot be generated is left without any (not with
        // those of the piece it began as).
        if (o.m_DataType == COutline::kDataOutline)
            o.m_NeedlePoints.clear();
        o.GenerateStitches(kMaxPitch, kMinPitch, kScale);
        o.UpdateGeometry();
    }
    QuadraticSort(true, outlines, reverse, ties);
}

void OwnReversal(COutline& o)
{
    o.ReverseDirection();
}

// Open paths of one to three segments, closed triangles and circles on a coarse grid, so
// ends meet, coincide and lie at equal distances from one another, in three colours;
// a few lie so far out that nothing is near them.
std::vector<COutline> RandomDrawing(std::mt19937& rng, std::size_t count)
{
    std::uniform_int_distribution<int> grid(-6, 6), kind(0, 9), colour(1, 3), segments(1, 3);
    auto point = [&](int attribute) { return CPunchPoint(400 * grid(rng), 400 * grid(rng), attribute); };
    std::vector<COutline> outlines;
    while (outlines.size() < count) {
        CPunchPointArray points;
        const int k = kind(rng);
        if (k < 7) {
            points.push_back(point(PP_START));
            for (int i = segments(rng); i > 0; --i)
                points.push_back(point(PP_LINE));
        } else if (k == 7) {
            points = {point(PP_START), point(PP_LINE), point(PP_LINE)};
            points.push_back(CPunchPoint(points[0].x, points[0].y, PP_CLOSING_LINE));
        } else if (k == 8) {
            const CPunchPoint centre = point(PP_CIRCLE_CENTRE);
            points = {centre, CPunchPoint(centre.x + 400, centre.y, PP_CIRCLE_CENTRE)};
        } else {
            const int far = grid(rng) < 0 ? -1'000'000 : 1'000'000;
            points = {CPunchPoint(far, 400 * grid(rng), PP_START),
                      CPunchPoint(far, 400 * grid(rng), PP_LINE)};
        }
        if (!IsValidPunchPointPath(points))
            continue; // a segment of no length
        outlines.push_back(
            MakeDxfOutline(points, static_cast<WORD>(colour(rng)), kMaxPitch, kMinPitch, kScale));
    }
    return outlines;
}

using OutlineKey = std::tuple<int, int, WORD, int, int, std::vector<std::tuple<int, int, int>>, std::size_t>;

std::vector<OutlineKey> Keys(const std::vector<COutline>& outlines)
{
    std::vector<OutlineKey> keys;
    for (const COutline& o : outlines) {
        std::vector<std::tuple<int, int, int>> points;
        for (const CPunchPoint& p : o.m_PunchPoints)
            points.emplace_back(p.x, p.y, p.attribute);
        keys.emplace_back(o.m_DataType, o.m_Kind, o.m_Color, o.m_StartIndex, o.m_EndIndex, points,
                          o.m_NeedlePoints.size());
    }
    return keys;
}

TEST(DxfOutlinesTest, OrderAndJoinsMatchTheSearchOfAllPairs)
{
    int ties = 0;
    for (unsigned seed = 1; seed <= 12; ++seed) {
        std::mt19937 rng(seed);
        const std::vector<COutline> drawing = RandomDrawing(rng, 20 + 15 * seed);
        for (const bool allowReverse : {false, true}) {
            std::vector<COutline> indexed = drawing, reference = drawing;
            SortOutlinesByDistance(allowReverse, indexed, OwnReversal);
            QuadraticSort(allowReverse, reference, OwnReversal, ties);
            EXPECT_EQ(Keys(indexed), Keys(reference)) << "seed " << seed << ", reverse " << allowReverse;
        }
        std::vector<COutline> indexed = drawing, reference = drawing;
        ConnectOutlines(indexed, kMaxPitch, kMinPitch, kScale, OwnReversal);
        QuadraticConnect(reference, OwnReversal, ties);
        EXPECT_LT(indexed.size(), drawing.size()) << "seed " << seed;
        EXPECT_EQ(Keys(indexed), Keys(reference)) << "seed " << seed;
    }
    EXPECT_GT(ties, 100);
}

// Everything of an outline the joins and the sewing leave, for comparing two joins.
using FullKey = std::tuple<OutlineKey, std::vector<std::tuple<int, int, int, int>>, int, CRect, CRect, CRect,
                           std::size_t, int>;

std::vector<FullKey> FullKeys(const std::vector<COutline>& outlines)
{
    std::vector<FullKey> keys;
    const std::vector<OutlineKey> plain = Keys(outlines);
    for (std::size_t i = 0; i < outlines.size(); ++i) {
        const COutline& o = outlines[i];
        std::vector<std::tuple<int, int, int, int>> needles;
        for (const CNeedlePoint& n : o.m_NeedlePoints)
            needles.emplace_back(n.x, n.y, n.m_StitchOrFeed, n.m_Color);
        int selected = 0;
        for (const CPunchPoint& p : o.m_PunchPoints)
            selected += p.selected;
        keys.emplace_back(plain[i], needles, o.m_Reverse, o.m_PunchRectPrecise, o.m_PunchRectControl,
                          o.m_NeedleRect, o.m_Hitlines.size(), selected);
    }
    return keys;
}

// A drawing's paths as MakeDxfOutlinesToJoin makes them: open paths of lines and arcs on
// a coarse grid (some beyond the model range, some of one point), closed triangles and
// circles, in three colours.
std::vector<std::pair<CPunchPointArray, WORD>> RandomPathRecords(std::mt19937& rng, std::size_t count)
{
    std::uniform_int_distribution<int> grid(-5, 5), kind(0, 11), colour(1, 3), segments(1, 4), arc(0, 2);
    auto point = [&](int attribute) { return CPunchPoint(400 * grid(rng), 400 * grid(rng), attribute); };
    std::vector<std::pair<CPunchPointArray, WORD>> paths;
    while (paths.size() < count) {
        CPunchPointArray points;
        const int k = kind(rng);
        if (k < 8) {
            points.push_back(point(PP_START));
            for (int i = segments(rng); i > 0; --i) {
                if (arc(rng) == 0) {
                    points.push_back(point(PP_ARC_MIDDLE));
                    points.push_back(point(PP_ARC_END));
                } else {
                    points.push_back(point(PP_LINE));
                }
            }
        } else if (k == 8) {
            points = {point(PP_START), point(PP_LINE), point(PP_LINE)};
            points.push_back(CPunchPoint(points[0].x, points[0].y, PP_CLOSING_LINE));
        } else if (k == 9) {
            const CPunchPoint centre = point(PP_CIRCLE_CENTRE);
            points = {centre, CPunchPoint(centre.x + 400, centre.y, PP_CIRCLE_CENTRE)};
        } else if (k == 10) {
            // Beyond the model range at one end: held whole.
            points = {point(PP_START), CPunchPoint(40'000, 400 * grid(rng), PP_LINE)};
        } else {
            points = {point(PP_START)};
        }
        if (points.size() > 1 && !IsValidPunchPointPath(points))
            continue; // a segment of no length, an arc through a line
        paths.emplace_back(std::move(points), static_cast<WORD>(colour(rng)));
    }
    return paths;
}

// A drawing's paths held compactly until joined (CJoinPaths) join, sew and order exactly as
// the outlines made of them join with ReverseForJoin: every record, index, needle point
// and measure, in the same order, with a design's sewn outlines before them, with and
// without stitches.
TEST(DxfOutlinesTest, PathsHeldPlainJoinAsTheirOutlinesJoin)
{
    std::size_t plainPaths = 0, wholePaths = 0;
    for (unsigned seed = 1; seed <= 60; ++seed) {
        std::mt19937 rng(seed);
        const auto records = RandomPathRecords(rng, 10 + 4 * seed);
        const std::vector<COutline> design = seed % 3 == 0 ? RandomDrawing(rng, 6) : std::vector<COutline>{};
        for (const bool stitches : {true, false}) {
            std::vector<COutline> outlines = design;
            CJoinPaths paths;
            for (const COutline& o : design)
                paths.AddWhole(COutline(o));
            for (const auto& [points, colour] : records) {
                outlines.push_back(MakeDxfOutlineToJoin(CPunchPointArray(points), colour));
                if (CJoinPaths::IsPlain(points)) {
                    paths.AddPlain(points, colour);
                    ++plainPaths;
                } else {
                    paths.AddWhole(MakeDxfOutlineToJoin(CPunchPointArray(points), colour));
                    ++wholePaths;
                }
            }
            const SConnectResult asOutlines =
                ConnectOutlines(outlines, kMaxPitch, kMinPitch, kScale, ReverseForJoin, stitches);
            std::vector<COutline> joined;
            const SConnectResult asPaths =
                ConnectOutlines(paths, joined, kMaxPitch, kMinPitch, kScale, stitches);
            EXPECT_EQ(FullKeys(joined), FullKeys(outlines)) << "seed " << seed << ", stitches " << stitches;
            EXPECT_EQ(asPaths.joinsStopped, asOutlines.joinsStopped) << "seed " << seed;
            EXPECT_EQ(asPaths.stitchesFailed, asOutlines.stitchesFailed) << "seed " << seed;
            EXPECT_FALSE(asPaths.pastBudget || asPaths.stopped) << "seed " << seed;
        }
    }
    // Both kinds of path were joined.
    EXPECT_GT(plainPaths, 1000u);
    EXPECT_GT(wholePaths, 100u);
}

// The floor the joins are refused by before they are made: never above what they
// leave, and a limit refuses with it exactly as after the joins.
TEST(DxfOutlinesTest, TheFewestOutlinesAreAFloorOfTheJoinsAndRefuseAsTheyWould)
{
    for (unsigned seed = 1; seed <= 12; ++seed) {
        std::mt19937 rng(seed);
        const std::vector<COutline> drawing = RandomDrawing(rng, 20 + 15 * seed);
        CLeastJoinedOutlines least;
        for (const COutline& o : drawing)
            least.Add(o);
        const std::size_t fewest = least.Count().value_or(0);
        std::vector<COutline> joined = drawing;
        ConnectOutlines(joined, kMaxPitch, kMinPitch, kScale, OwnReversal);
        EXPECT_GT(fewest, 0u) << "seed " << seed;
        EXPECT_LE(fewest, joined.size()) << "seed " << seed;
        std::vector<COutline> held = drawing;
        EXPECT_FALSE(ConnectOutlines(held, kMaxPitch, kMinPitch, kScale, OwnReversal, true,
                                     COutline::kNoBudget, joined.size())
                         .pastBudget)
            << "seed " << seed;
        EXPECT_EQ(Keys(held), Keys(joined)) << "seed " << seed;
        for (const std::size_t most : {joined.size() - 1, fewest - 1}) {
            std::vector<COutline> refused = drawing;
            EXPECT_TRUE(ConnectOutlines(refused, kMaxPitch, kMinPitch, kScale, OwnReversal, true,
                                        COutline::kNoBudget, most)
                            .pastBudget)
                << "seed " << seed << ", at most " << most;
        }
    }
}

// An open path of `count` points from `from`, one model unit apart in x, zigzagging
// one unit in y (every other point one up), so no two points coincide.
CPunchPointArray Zigzag(CPoint from, int count, int firstY = 0)
{
    CPunchPointArray points;
    for (int i = 0; i < count; ++i)
        points.emplace_back(from.x + i, from.y + ((i + firstY) % 2), i == 0 ? PP_START : PP_LINE);
    return points;
}

COutline PathOutline(const CPunchPointArray& points, WORD colour)
{
    short status = 1;
    COutline o = MakeDxfOutline(points, colour, kMaxPitch, kMinPitch, kScale, &status);
    EXPECT_GE(status, 0);
    return o;
}

// A joins B end to end (20,000 points each), and the short line D meets A's first
// point. A and B together would end at record 39,998, past what a 16-bit end index
// names: they stay apart, and D joins A (A turned round, D after it); no index wraps
// and no reversal reads outside the points.
TEST(DxfOutlinesTest, JoinsStopWhereAnOutlineCanIndexNoFurther)
{
    const CPunchPointArray a = Zigzag({-20000, 0}, 20000);                       // X (-20000, 0) to Y (-1, 1)
    const CPunchPointArray b = Zigzag({-1, 0}, 20000, 1);                        // Y to Z (19998, 0)
    const CPunchPointArray d = {{-20000, 5000, PP_START}, {-20000, 0, PP_LINE}}; // V to X
    std::vector<COutline> outlines = {PathOutline(a, 1), PathOutline(b, 1), PathOutline(d, 1)};

    SConnectResult result;
    ASSERT_NO_THROW(result = ConnectOutlines(outlines, kMaxPitch, kMinPitch, kScale, OwnReversal));
    EXPECT_TRUE(result.joinsStopped);
    EXPECT_EQ(result.stitchesFailed, 0u);
    ASSERT_EQ(outlines.size(), 2u);

    // A turned round, from Y to X, then on to V.
    CPunchPointArray joined(a.rbegin(), a.rend());
    joined.front().attribute = PP_START;
    joined.back().attribute = PP_LINE;
    joined.emplace_back(-20000, 5000, PP_LINE);
    EXPECT_EQ(outlines[0].m_PunchPoints, joined);
    EXPECT_EQ(outlines[0].m_StartIndex, 0);
    EXPECT_EQ(outlines[0].m_EndIndex, 20000);
    // B as it was, taken forwards: from V its start Y lies nearer than its end Z.
    EXPECT_EQ(outlines[1].m_PunchPoints, b);
    EXPECT_EQ(outlines[1].m_EndIndex, 19999);
    for (const COutline& o : outlines) {
        ASSERT_GE(o.m_NeedlePoints.size(), 2u);
        EXPECT_EQ(CPoint(o.m_NeedlePoints.front()), CPoint(o.m_PunchPoints.front()));
        EXPECT_EQ(CPoint(o.m_NeedlePoints.back()), CPoint(o.m_PunchPoints.back()));
    }

    // At the limit itself the join is made: 32,767 points and two more end at record
    // 32,767.
    std::vector<COutline> fits = {
        PathOutline(Zigzag({-20000, 0}, 32767), 2),
        PathOutline({CPunchPoint(12766, 0, PP_START), CPunchPoint(12767, 9, PP_LINE)}, 2)};
    result = ConnectOutlines(fits, kMaxPitch, kMinPitch, kScale, OwnReversal);
    EXPECT_FALSE(result.joinsStopped);
    ASSERT_EQ(fits.size(), 1u);
    EXPECT_EQ(fits[0].m_PunchPoints.size(), 32768u);
    EXPECT_EQ(fits[0].m_EndIndex, 32767);
}

// A chain of 1,200 lines round most of a circle, V0 at 10 degrees to V1200 at 350,
// given from the line V600-V601 on, the others shuffled and a third of them drawn
// backwards. Worked by the rules: the ordering runs V600 to V1200, jumps to V0 (the
// nearest end left) and runs to V600; the first pass joins those two runs; the
// ordering then takes the second run turned round (from V601, its end V1 is nearer
// than its start V0), and the next pass meets the two at V600, turning the first
// round: one outline from V1200 to V0.
TEST(DxfOutlinesTest, ChainInAnyOrderBecomesOneOutlineFromItsFarEnd)
{
    constexpr int n = 1200, k = 600;
    std::vector<CPoint> v;
    for (int i = 0; i <= n; ++i) {
        const double angle = (10.0 + 340.0 * i / n) * kPi / 180.0;
        v.emplace_back(static_cast<int>(RoundHalfAway(20000.0 * std::cos(angle))),
                       static_cast<int>(RoundHalfAway(20000.0 * std::sin(angle))));
    }
    std::vector<int> order;
    for (int i = 0; i < n; ++i)
        if (i != k)
            order.push_back(i);
    std::mt19937 rng(11);
    std::shuffle(order.begin(), order.end(), rng);
    order.insert(order.begin(), k);
    std::vector<COutline> outlines;
    for (const int i : order) {
        const bool backwards = i != k && rng() % 3 == 0;
        outlines.push_back(backwards ? Line(v[i + 1], v[i], 5) : Line(v[i], v[i + 1], 5));
    }

    const SConnectResult result = ConnectOutlines(outlines, kMaxPitch, kMinPitch, kScale, OwnReversal);
    EXPECT_FALSE(result.joinsStopped);
    ASSERT_EQ(outlines.size(), 1u);
    const COutline& o = outlines[0];
    std::vector<CPoint> expected(v.rbegin(), v.rend());
    EXPECT_EQ(Points(o), expected);
    EXPECT_EQ(o.m_PunchPoints.front().attribute, PP_START);
    EXPECT_TRUE(std::all_of(o.m_PunchPoints.begin() + 1, o.m_PunchPoints.end(),
                            [](const CPunchPoint& p) { return p.attribute == PP_LINE; }));
    EXPECT_EQ(o.m_StartIndex, 0);
    EXPECT_EQ(o.m_EndIndex, n);
    ASSERT_GE(o.m_NeedlePoints.size(), 2u);
    EXPECT_EQ(CPoint(o.m_NeedlePoints.back()), v.front());
}

// An outline whose stitches cannot be generated again (here a stitch type the
// generator refuses) is counted, and left without the stitches it had.
TEST(DxfOutlinesTest, OutlinesWhoseStitchesFailAreCountedAndLeftWithoutStitches)
{
    std::vector<COutline> outlines = {Line({0, 0}, {800, 0}, 1), Line({0, 400}, {800, 400}, 2)};
    outlines[1].m_Property.m_StitchType = 0;
    ASSERT_GE(outlines[1].m_NeedlePoints.size(), 2u);
    const SConnectResult result = ConnectOutlines(outlines, kMaxPitch, kMinPitch, kScale, OwnReversal);
    EXPECT_EQ(result.stitchesFailed, 1u);
    ASSERT_EQ(outlines.size(), 2u);
    EXPECT_GE(outlines[0].m_NeedlePoints.size(), 2u);
    EXPECT_TRUE(outlines[1].m_NeedlePoints.empty());
}

// `count` points snaking through rows of 50,000 two units apart, one unit apart
// along a row and zigzagging as Zigzag does: distinct, and in the model range.
CPunchPointArray Snake(int count)
{
    CPunchPointArray points;
    for (int i = 0; i < count; ++i) {
        const int row = i / 50000, column = row % 2 == 0 ? i % 50000 : 49999 - i % 50000;
        points.emplace_back(-25000 + column, 2 * row + i % 2, i == 0 ? PP_START : PP_LINE);
    }
    return points;
}

// A run too long for one outline is cut into runs that fit, each beginning where the
// one before ends; runs that fit, closed runs and circles stay whole.
TEST(DxfOutlinesTest, LongRunsAreCutIntoOutlinesThatFit)
{
    CPunchPointArray closed = Zigzag({-20000, 0}, 40000);
    closed.emplace_back(0, 0, PP_CLOSING_LINE);
    std::vector<CDxfPunchGroup> groups = {
        {Snake(70000 - 2), RGB(1, 2, 3)},
        {Zigzag({0, 100}, 100), RGB(4, 5, 6)},
        {closed, RGB(7, 8, 9)},
    };
    ASSERT_TRUE(CutLongPunchGroups(groups));
    ASSERT_EQ(groups.size(), 5u);
    // 69,998 points: 32,768, then 32,768 from the 32,768th on, then the rest.
    const CPunchPointArray whole = Snake(70000 - 2);
    std::size_t at = 0;
    for (std::size_t g = 0; g < 3; ++g) {
        const CPunchPointArray& piece = groups[g].points;
        EXPECT_EQ(groups[g].colour, RGB(1, 2, 3));
        ASSERT_EQ(piece.size(), g < 2 ? 32768u : 69998u - 2 * 32767u);
        EXPECT_EQ(piece.front(), CPunchPoint(whole[at].x, whole[at].y, PP_START));
        EXPECT_TRUE(
            std::equal(piece.begin() + 1, piece.end(), whole.begin() + static_cast<std::ptrdiff_t>(at) + 1));
        const COutline o = MakeDxfOutline(piece, 1, kMaxPitch, kMinPitch, kScale);
        EXPECT_EQ(o.m_EndIndex, static_cast<int>(piece.size()) - 1);
        at += piece.size() - 1;
    }
    EXPECT_EQ(at, whole.size() - 1);
    EXPECT_EQ(groups[3].points, Zigzag({0, 100}, 100));
    EXPECT_EQ(groups[4].points, closed);

    std::vector<CDxfPunchGroup> fitting = {{Zigzag({0, 0}, 32768), 0}};
    EXPECT_FALSE(CutLongPunchGroups(fitting));
    EXPECT_EQ(fitting.size(), 1u);
}

// Chains of lines and arcs (and a few curves) given in any order, pieces drawn either
// way, several chains of a colour meeting at shared points, and the order of the joins:
// all as the plain search of all pairs joins them. The path being joined is turned
// round and joined at either end many times here.
TEST(DxfOutlinesTest, ChainsJoinAsTheSearchOfAllPairsJoinsThem)
{
    int ties = 0;
    for (unsigned seed = 1; seed <= 8; ++seed) {
        std::mt19937 rng(seed);
        std::uniform_int_distribution<int> step(-3, 3), piece(0, 5), colour(1, 2);
        std::vector<COutline> drawing;
        for (int chain = 0; chain < 6; ++chain) {
            // Each chain starts at one of a few points, so chains meet and branch.
            CPoint at(400 * (static_cast<int>(rng() % 5) - 2), 400 * (static_cast<int>(rng() % 3) - 1));
            const WORD c = static_cast<WORD>(colour(rng));
            for (int i = 0; i < 40 + 10 * static_cast<int>(seed);) {
                CPoint to(at.x + 100 * step(rng), at.y + 100 * step(rng));
                if (to == at)
                    continue;
                CPunchPointArray points;
                if (piece(rng) == 0) {
                    // An arc bulging to the left of the chord.
                    const CPoint mid((at.x + to.x) / 2 - (to.y - at.y) / 4,
                                     (at.y + to.y) / 2 + (to.x - at.x) / 4);
                    points = {
                        {at.x, at.y, PP_START}, {mid.x, mid.y, PP_ARC_MIDDLE}, {to.x, to.y, PP_ARC_END}};
                } else if (piece(rng) == 1) {
                    // Now and then a curve, which is joined in place.
                    points = {{at.x, at.y, PP_START},
                              {0, 20000, PP_TANGENT},
                              {to.x, to.y, PP_CURVE},
                              {20000, 0, PP_TANGENT}};
                } else {
                    points = {{at.x, at.y, PP_START}, {to.x, to.y, PP_LINE}};
                }
                if (rng() % 3 == 0) {
                    ASSERT_TRUE(ReverseOutlinePoints(points));
                }
                drawing.push_back(MakeDxfOutline(points, c, kMaxPitch, kMinPitch, kScale));
                at = to;
                ++i;
            }
        }
        std::shuffle(drawing.begin(), drawing.end(), rng);
        std::vector<COutline> indexed = drawing, reference = drawing;
        ConnectOutlines(indexed, kMaxPitch, kMinPitch, kScale, OwnReversal);
        QuadraticConnect(reference, OwnReversal, ties);
        EXPECT_LT(indexed.size(), drawing.size() / 4) << "seed " << seed;
        EXPECT_EQ(Keys(indexed), Keys(reference)) << "seed " << seed;
    }
}

// A chain of three or four lines of palette colour 1, V0-V1-...-Vn, given in every order
// and each piece either way, with lines of other colours (one colour each, so they join
// nothing) meeting it at its shared points, with a line from V0 to Vn or without it,
// put after the chain and before it: the orderings put other colours between pieces,
// so the last joins meet pieces they had passed over. Each case leaves the chain one
// outline through V0 to Vn, one way or the other, and every other line as it was
// (turned round at most): the chain, meeting no third end of its colour, is one path.
TEST(DxfOutlinesTest, ChainsOfThreeAndFourPiecesInEveryOrderBecomeOneOutline)
{
    const std::vector<CPoint> v = {{80, 0}, {160, -1120}, {640, -640}, {1200, -640}, {400, -400}};
    int cases = 0;
    for (const int n : {3, 4}) {
        // Colour 5 from V0 to Vn, colour 6 from V2 away, colour 7 from V1 away, colour 8
        // from V(n-1) away: all four, then the last three alone.
        const std::vector<COutline> meeting = {Line(v[0], v[n], 5), Line(v[2], {0, -800}, 6),
                                               Line(v[1], {-400, -1120}, 7),
                                               Line(v[n - 1], {2000, -1600}, 8)};
        for (const std::size_t skipped : {0, 1}) {
            const std::vector<COutline> others(meeting.begin() + static_cast<std::ptrdiff_t>(skipped),
                                               meeting.end());
            std::vector<int> order(n);
            for (int k = 0; k < n; ++k)
                order[k] = k;
            do {
                for (unsigned flips = 0; flips < (1u << n); ++flips) {
                    for (const bool othersFirst : {false, true}) {
                        std::vector<COutline> outlines;
                        if (othersFirst)
                            outlines = others;
                        for (const int k : order)
                            outlines.push_back(flips & (1u << k) ? Line(v[k + 1], v[k], 1)
                                                                 : Line(v[k], v[k + 1], 1));
                        if (!othersFirst)
                            outlines.insert(outlines.end(), others.begin(), others.end());
                        ConnectOutlines(outlines, kMaxPitch, kMinPitch, kScale, OwnReversal);
                        ++cases;
                        std::string name = "pieces";
                        for (const int k : order)
                            name += " " + std::to_string(k) + (flips & (1u << k) ? "-" : "+");
                        name += othersFirst ? ", others first" : ", others after";
                        name += skipped == 0 ? ", colour 5 across" : "";
                        if (outlines.size() != 1 + others.size()) {
                            ADD_FAILURE() << name << ": " << outlines.size() << " outlines";
                            continue;
                        }
                        std::size_t chains = 0;
                        for (const COutline& o : outlines) {
                            std::vector<CPoint> points = Points(o);
                            if (o.m_Color == 1) {
                                ++chains;
                                const std::vector<CPoint> forwards(v.begin(), v.begin() + n + 1);
                                if (points.front() != v[0])
                                    std::reverse(points.begin(), points.end());
                                EXPECT_EQ(points, forwards) << name;
                                EXPECT_EQ(o.m_StartIndex, 0) << name;
                                EXPECT_EQ(o.m_EndIndex, n) << name;
                                continue;
                            }
                            const auto same =
                                std::find_if(others.begin(), others.end(), [&](const COutline& other) {
                                    return other.m_Color == o.m_Color;
                                });
                            ASSERT_NE(same, others.end()) << name;
                            std::vector<CPoint> expected = Points(*same);
                            if (points.front() != expected.front())
                                std::reverse(expected.begin(), expected.end());
                            EXPECT_EQ(points, expected) << name;
                        }
                        EXPECT_EQ(chains, 1u) << name;
                    }
                }
            } while (std::next_permutation(order.begin(), order.end()));
        }
    }
    EXPECT_EQ(cases, 2 * 2 * (6 * 8 + 24 * 16));
}

// Open paths of one to three segments on a coarse grid in three colours, each (colour,
// point) holding at most two path ends, with closed triangles and circles among them:
// a drawing whose every group of paths linked by shared ends is one chain (or loop).
std::vector<COutline> RandomTwoEndDrawing(std::mt19937& rng, std::size_t count)
{
    std::uniform_int_distribution<int> grid(-4, 4), kind(0, 9), colour(1, 3), segments(1, 3);
    auto point = [&](int attribute) { return CPunchPoint(400 * grid(rng), 400 * grid(rng), attribute); };
    std::map<std::tuple<WORD, int, int>, int> ends;
    std::vector<COutline> outlines;
    while (outlines.size() < count) {
        CPunchPointArray points;
        const WORD c = static_cast<WORD>(colour(rng));
        const int k = kind(rng);
        if (k < 8) {
            points.push_back(point(PP_START));
            for (int i = segments(rng); i > 0; --i)
                points.push_back(point(PP_LINE));
            const CPoint first = points.front(), last = points.back();
            if (first == last || !IsValidPunchPointPath(points) || ends[{c, first.x, first.y}] == 2 ||
                ends[{c, last.x, last.y}] == 2)
                continue;
            ++ends[{c, first.x, first.y}];
            ++ends[{c, last.x, last.y}];
        } else if (k == 8) {
            points = {point(PP_START), point(PP_LINE), point(PP_LINE)};
            points.push_back(CPunchPoint(points[0].x, points[0].y, PP_CLOSING_LINE));
            if (!IsValidPunchPointPath(points))
                continue;
        } else {
            const CPunchPoint centre = point(PP_CIRCLE_CENTRE);
            points = {centre, CPunchPoint(centre.x + 400, centre.y, PP_CIRCLE_CENTRE)};
        }
        outlines.push_back(MakeDxfOutline(points, c, kMaxPitch, kMinPitch, kScale));
    }
    return outlines;
}

// The outlines that are not open paths, and the groups of open paths of one colour linked
// by shared ends: the fewest outlines any joins can leave.
std::size_t LinkedGroups(const std::vector<COutline>& outlines)
{
    std::vector<std::size_t> group(outlines.size());
    const auto root = [&group](std::size_t i) {
        while (group[i] != i)
            i = group[i] = group[group[i]];
        return i;
    };
    std::map<std::tuple<WORD, int, int>, std::size_t> pathAt;
    std::size_t groups = 0;
    for (std::size_t i = 0; i < outlines.size(); ++i) {
        group[i] = i;
        ++groups;
        const COutline& o = outlines[i];
        if (o.m_DataType != COutline::kDataOutline || o.m_Kind != COutline::kKindOpen)
            continue;
        for (const CPoint at : {CPoint(o.m_PunchPoints.front()), CPoint(o.m_PunchPoints.back())}) {
            const auto [it, first] = pathAt.try_emplace({o.m_Color, at.x, at.y}, i);
            if (!first && root(it->second) != root(i)) {
                group[root(i)] = root(it->second);
                --groups;
            }
        }
    }
    return groups;
}

// Every group of paths linked end to end, where no point holds a third end of its
// colour, becomes one outline: the last joins read the paths again after a join moved
// an end onto one they had passed over.
TEST(DxfOutlinesTest, PathsLinkedEndToEndBecomeOneOutlineAGroup)
{
    for (unsigned seed = 1; seed <= 400; ++seed) {
        std::mt19937 rng(seed);
        std::vector<COutline> outlines = RandomTwoEndDrawing(rng, 10 + seed % 31);
        const std::size_t groups = LinkedGroups(outlines);
        ConnectOutlines(outlines, kMaxPitch, kMinPitch, kScale, OwnReversal, false);
        EXPECT_EQ(outlines.size(), groups) << "seed " << seed;
    }
}

// A tool, run by hand: prints a line a random drawing (its kind, seed, outlines joined,
// groups linked, and a digest of the joined outlines: points, direction, colour, order)
// for comparing the joins of two builds, drawing by drawing. QV_JOIN_DRAWINGS sets how
// many drawings of each kind (1,000 without it).
TEST(DxfOutlinesTest, DISABLED_PrintJoinedDrawingDigests)
{
    const char* drawings = std::getenv("QV_JOIN_DRAWINGS");
    const unsigned count =
        drawings != nullptr ? static_cast<unsigned>(std::strtoul(drawings, nullptr, 10)) : 1000;
    const auto print = [](const char* kind, unsigned seed, std::vector<COutline> outlines) {
        const std::size_t groups = LinkedGroups(outlines);
        ConnectOutlines(outlines, kMaxPitch, kMinPitch, kScale, OwnReversal, false);
        std::uint64_t digest = 14695981039346656037ull;
        const auto mix = [&digest](std::int64_t value) {
            for (int b = 0; b < 8; ++b, value >>= 8)
                digest = (digest ^ static_cast<std::uint8_t>(value)) * 1099511628211ull;
        };
        for (const COutline& o : outlines) {
            mix(o.m_DataType), mix(o.m_Kind), mix(o.m_Color), mix(o.m_StartIndex), mix(o.m_EndIndex);
            mix(static_cast<std::int64_t>(o.m_PunchPoints.size()));
            for (const CPunchPoint& p : o.m_PunchPoints)
                mix(p.x), mix(p.y), mix(p.attribute);
        }
        std::printf("%s %u %zu %zu %016llx\n", kind, seed, outlines.size(), groups,
                    static_cast<unsigned long long>(digest));
    };
    for (unsigned seed = 1; seed <= count; ++seed) {
        std::mt19937 rng(seed);
        print("two-ends", seed, RandomTwoEndDrawing(rng, 5 + seed % 46));
    }
    for (unsigned seed = 1; seed <= count; ++seed) {
        std::mt19937 rng(seed);
        print("branching", seed, RandomDrawing(rng, 5 + seed % 60));
    }
}

} // namespace
