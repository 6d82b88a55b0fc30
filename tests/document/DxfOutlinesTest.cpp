#include "document/DxfOutlines.h"

#include "model/OutlineElements.h"
#include "model/PlaneGeometry.h"
#include "model/PunchPointTransforms.h"

#include <gtest/gtest.h>

#include <random>
#include <tuple>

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
    EXPECT_TRUE(ConnectOutlines(outlines, kMaxPitch, kMinPitch, kScale, ReversePath));
    ASSERT_EQ(outlines.size(), 1u);
    EXPECT_EQ(outlines[0].m_Kind, COutline::kKindOpen);
    EXPECT_EQ(Points(outlines[0]), (std::vector<CPoint>{{0, 0}, {100, 0}, {200, 0}}));
    EXPECT_EQ(outlines[0].m_StartIndex, 0);
    EXPECT_EQ(outlines[0].m_EndIndex, 2);

    // Of different colours they stay apart.
    std::vector<COutline> apart = {Line({0, 0}, {100, 0}, 3), Line({200, 0}, {100, 0}, 4)};
    EXPECT_TRUE(ConnectOutlines(apart, kMaxPitch, kMinPitch, kScale, ReversePath));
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
        std::size_t j = 1;
        while (j < paths.size()) {
            if (paths[j].m_Color == first.m_Color && OrientForJoin(first, paths[j], reverse)) {
                AppendOutlinePoints(first, paths[j]);
                paths.erase(paths.begin() + static_cast<std::ptrdiff_t>(j));
            } else {
                ++j;
            }
        }
        joined.push_back(std::move(first));
        paths.erase(paths.begin());
    }
    outlines = std::move(others);
    for (COutline& o : joined)
        outlines.push_back(std::move(o));
    for (COutline& o : outlines) {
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

} // namespace
