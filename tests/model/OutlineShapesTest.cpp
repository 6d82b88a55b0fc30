/*
 * Checks the conversion between a list of drawn shapes and the flat array of punch points that
 * stores the same path, and the clean-up and measuring of such arrays. The conversion tests
 * compare the records with hand-written ones or convert them back and compare the shapes. In a
 * record the third number is the point's kind, and kind 10 holds a tangent direction instead of a
 * position. A closing record (2, 4 or 8) ends at point 0, so the coordinates stored in it give no
 * position.
 */
#include "model/OutlineShapes.h"
#include "model/OutlineElements.h"

#include "support/PunchPaths.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The colour stays as a new CShape has it. Points beyond p2 default to (0, 0); an arc also fills
// p3, and a curve fills all four as start, tangent, end, tangent.
CShape Shape(BYTE type, BYTE attribute, CPoint p1, CPoint p2, CPoint p3 = {}, CPoint p4 = {})
{
    CShape s;
    s.type = type;
    s.attribute = attribute;
    s.p1 = p1;
    s.p2 = p2;
    s.p3 = p3;
    s.p4 = p4;
    return s;
}

// Comparable copy of a shape without its colour: Shape() sets none and the round trips pass 0, so
// equality covers type, attribute and points only.
struct ShapeRecord
{
    int type;
    int attribute;
    CPoint p1, p2, p3, p4;
    friend bool operator==(const ShapeRecord&, const ShapeRecord&) = default;
};

std::vector<ShapeRecord> Shapes(const CShapeList& list)
{
    std::vector<ShapeRecord> r;
    for (const CShape& s : list)
        r.push_back({s.type, s.attribute, s.p1, s.p2, s.p3, s.p4});
    return r;
}

void PrintTo(const ShapeRecord& s, std::ostream* os)
{
    *os << "{" << s.type << "/" << s.attribute << " (" << s.p1.x << "," << s.p1.y << ") (" << s.p2.x << ","
        << s.p2.y << ") (" << s.p3.x << "," << s.p3.y << ") (" << s.p4.x << "," << s.p4.y << ")}";
}

const CPoint P0(100, 100), P1(1100, 300), P2(2100, 100), T0(20000, 0), T1(0, 20000), T2(0, -20000),
    T3(20000, 0);

} // namespace

TEST(ShapesToOutline, CurveCornerIsStoredTwiceAndConvertsBack)
{
    // The first curve arrives at P1 with T1 (0, 20000) and the second leaves with T2 (0, -20000).
    // One tangent can't serve both, so P1 is written as kind 7 with T1 and again as kind 6 with
    // T2.
    CShapeList shapes = {Shape(60, 20, P0, T0, P1, T1), Shape(60, 20, P1, T2, P2, T3)};
    CPunchPointArray points;
    ASSERT_TRUE(ShapesToOutline(shapes, points));
    EXPECT_EQ(Records(points), (std::vector<PathRecord>{{P0.x, P0.y, 0},
                                                        {T0.x, T0.y, 10},
                                                        {P1.x, P1.y, 7},
                                                        {T1.x, T1.y, 10},
                                                        {P1.x, P1.y, 6},
                                                        {T2.x, T2.y, 10},
                                                        {P2.x, P2.y, 6},
                                                        {T3.x, T3.y, 10}}));
    CShapeList back;
    ASSERT_TRUE(OutlineToShapes(0, points, back));
    EXPECT_EQ(Shapes(back), Shapes(shapes));
}

TEST(ShapesToOutline, ClosedSquareOfLines)
{
    const CPoint a(0, 0), b(1000, 0), c(1000, 1000), d(0, 1000);
    // Point 0 away from the origin, so the closing record's (0, 0) is told apart.
    const CPoint o(50, 50);
    CShapeList shapes = {Shape(10, 30, o, b), Shape(10, 30, b, c), Shape(10, 30, c, d), Shape(10, 30, d, o)};
    CPunchPointArray points;
    ASSERT_TRUE(ShapesToOutline(shapes, points));
    // Four lines give five records: the start, three line ends and a closing record. The last
    // line's end (50, 50) isn't stored there, so the way back has to take it from point 0.
    EXPECT_EQ(Records(points),
              (std::vector<PathRecord>{{50, 50, 0}, {b.x, b.y, 1}, {c.x, c.y, 1}, {d.x, d.y, 1}, {0, 0, 2}}));
    CShapeList back;
    ASSERT_TRUE(OutlineToShapes(0, points, back));
    EXPECT_EQ(Shapes(back), Shapes(shapes));
    (void)a;
}

TEST(ShapesToOutline, EveryKindRoundTrips)
{
    struct Case
    {
        std::string name;
        CShapeList shapes;
    };
    const CPoint m(600, 600), e(1100, 100);
    // Attribute 20 goes with the open paths, 30 with the closed ones and 10 with circles. In the
    // fourth case both curves share T1 at P2, so that vertex is no corner.
    const std::vector<Case> cases = {
        {"open line and arc", {Shape(10, 20, P0, P1), Shape(20, 20, P1, m, e)}},
        {"closed by an arc", {Shape(10, 30, P0, P1), Shape(20, 30, P1, m, P0)}},
        {"closed by a curve", {Shape(10, 30, P0, P1), Shape(60, 30, P1, T0, P0, T1)}},
        {"line then smooth curves",
         {Shape(10, 20, P0, P1), Shape(60, 20, P1, T0, P2, T1), Shape(60, 20, P2, T1, e, T2)}},
        {"curve then arc", {Shape(60, 20, P0, T0, P1, T1), Shape(20, 20, P1, m, e)}},
        {"centre circle", {Shape(30, 10, P0, P1)}},
        {"three-point circle", {Shape(40, 10, P0, P1, P2)}},
    };
    for (const Case& c : cases) {
        CPunchPointArray points;
        ASSERT_TRUE(ShapesToOutline(c.shapes, points)) << c.name;
        EXPECT_TRUE(IsValidPunchPointPath(points)) << c.name;
        CShapeList back;
        ASSERT_TRUE(OutlineToShapes(0, points, back)) << c.name;
        EXPECT_EQ(Shapes(back), Shapes(c.shapes)) << c.name;
    }
}

TEST(ShapesToOutline, EllipseGetsItsMirroredAxisEnds)
{
    CShapeList shapes = {Shape(50, 10, {0, 0}, {1000, 0}, {0, 500})};
    CPunchPointArray points;
    ASSERT_TRUE(ShapesToOutline(shapes, points));
    // The last two records are the axis ends mirrored through the centre, (-1000, 0) and (0,
    // -500). A shape keeps only three points, so converting back drops them.
    EXPECT_EQ(Records(points), (std::vector<PathRecord>{
                                   {0, 0, 13}, {1000, 0, 13}, {0, 500, 13}, {-1000, 0, 13}, {0, -500, 13}}));
    CShapeList back;
    ASSERT_TRUE(OutlineToShapes(0, points, back));
    EXPECT_EQ(Shapes(back), Shapes(shapes));
}

TEST(ShapesToOutline, ClosedPathOfOneShapeKeepsItsStart)
{
    CShapeList shapes = {Shape(20, 30, P0, P1, P0)};
    CPunchPointArray points;
    ASSERT_TRUE(ShapesToOutline(shapes, points));
    EXPECT_EQ(Records(points), (std::vector<PathRecord>{{P0.x, P0.y, 0}, {P1.x, P1.y, 5}, {0, 0, 4}}));
}

TEST(ShapesToOutline, EmptyListFailsAndKeepsSelectedFlagsOtherwise)
{
    CPunchPointArray points = {{1, 2, 0}, {3, 4, 1}};
    EXPECT_FALSE(ShapesToOutline({}, points));
    EXPECT_EQ(points.size(), 2u);

    // The flag is set on the old array and read after the conversion, so existing records have to
    // be reused; fresh ones would lose the selection.
    points[0].selected = 1;
    ASSERT_TRUE(ShapesToOutline({Shape(10, 20, P0, P1)}, points));
    EXPECT_EQ(points[0].selected, 1);
    EXPECT_EQ(points[1].selected, 0);
}

TEST(OutlineToShapes, SinglePointAndIllFormedArraysLeaveTheList)
{
    CShapeList list = {Shape(10, 20, P0, P1)};
    // One point has no segment to convert and still counts as success. The ill-formed arrays fail,
    // and either way the shape already in the list stays.
    EXPECT_TRUE(OutlineToShapes(0, {{5, 5, 0}}, list));
    EXPECT_EQ(list.size(), 1u);
    EXPECT_FALSE(OutlineToShapes(0, {{5, 5, 0}, {9, 9, 3}}, list));
    EXPECT_FALSE(OutlineToShapes(0, {{5, 5, 1}, {9, 9, 1}}, list)); // no start point
    EXPECT_EQ(list.size(), 1u);
}

TEST(OutlineToShapes, ColourAndAttributeOnEveryShape)
{
    CShapeList list;
    ASSERT_TRUE(OutlineToShapes(0x123456, {{0, 0, 0}, {9, 0, 1}, {9, 9, 1}}, list));
    ASSERT_EQ(list.size(), 2u);
    for (const CShape& s : list) {
        EXPECT_EQ(s.colour, 0x123456u);
        EXPECT_EQ(s.attribute, 20);
    }
}

// Three nearly collinear clicks in range with the middle one outside the other two:
// the arc runs round a huge circle and its bounding box saturates at both ends of the
// int range. The clean-up sizes it in 64 bits (the sanitizer build stops on an int
// overflow) and keeps the arc, which is anything but small.
TEST(SimplifyOutlineShapes, SaturatedArcBoxIsSizedWithoutOverflow)
{
    CPunchPointArray arc = {{100, 100, 0}, {19762, 160, 5}, {-32668, 0, 3}, {0, 500, 1}};
    ASSERT_TRUE(SimplifyOutlineShapes(arc, 0.01, true));
    ASSERT_EQ(arc.size(), 4u);
    // Seen from the start, the middle is (19662, 60) and the end (-32768, -100); their cross
    // product is -1966200 + 1966080 = -120. The points are thus not exactly collinear, and the arc
    // has to survive even with the last argument true.
    EXPECT_EQ(arc[1].attribute, PP_ARC_MIDDLE);
}

TEST(SimplifyOutlineShapes, CollinearSmallAndZeroLengthShapes)
{
    // Scale 0.0125 mm per unit: arcs and curves under 100 units become lines.
    CPunchPointArray collinear = {{0, 0, 0}, {1000, 0, 5}, {2000, 0, 3}, {3000, 500, 1}};
    // The arc spans 2000 units, far over the limit, so it is the true argument that splits it at
    // its middle into two lines. With false, the same points keep their arc.
    ASSERT_TRUE(SimplifyOutlineShapes(collinear, 0.0125, true));
    EXPECT_EQ(Records(collinear),
              (std::vector<PathRecord>{{0, 0, 0}, {1000, 0, 1}, {2000, 0, 1}, {3000, 500, 1}}));

    CPunchPointArray kept = {{0, 0, 0}, {1000, 0, 5}, {2000, 0, 3}, {3000, 500, 1}};
    ASSERT_TRUE(SimplifyOutlineShapes(kept, 0.0125, false));
    EXPECT_EQ(kept.size(), 4u);
    EXPECT_EQ(kept[1].attribute, PP_ARC_MIDDLE);

    // The first arc's box is 80 by 30, under the limit of 100, so one line to (80, 0) replaces it
    // and the middle record goes. The second arc is far larger.
    CPunchPointArray small = {{0, 0, 0}, {40, 30, 5}, {80, 0, 3}, {1000, 0, 5}, {1500, 500, 3}};
    ASSERT_TRUE(SimplifyOutlineShapes(small, 0.0125, false));
    EXPECT_EQ(Records(small), (std::vector<PathRecord>{{0, 0, 0}, {80, 0, 1}, {1000, 0, 5}, {1500, 500, 3}}));

    // The last shape stays, however small.
    CPunchPointArray smallLast = {{0, 0, 0}, {1000, 0, 1}, {1040, 30, 5}, {1080, 0, 3}};
    ASSERT_TRUE(SimplifyOutlineShapes(smallLast, 0.0125, false));
    EXPECT_EQ(smallLast[2].attribute, PP_ARC_MIDDLE);
    // With scale 0.025 the limit is 50 units: the same arc stays.
    CPunchPointArray coarse = {{0, 0, 0}, {40, 30, 5}, {80, 0, 3}, {1000, 0, 1}};
    ASSERT_TRUE(SimplifyOutlineShapes(coarse, 0.025, false));
    EXPECT_EQ(coarse[1].attribute, PP_ARC_MIDDLE);

    // Both lines have zero length and nothing is left to keep, so the call fails and empties the
    // array. The ill-formed array further down fails too but keeps its records.
    CPunchPointArray zero = {{5, 5, 0}, {5, 5, 1}, {5, 5, 1}};
    EXPECT_FALSE(SimplifyOutlineShapes(zero, 0.0125, true));
    EXPECT_TRUE(zero.empty());

    CPunchPointArray circle = {{0, 0, 11}, {10, 0, 11}};
    EXPECT_TRUE(SimplifyOutlineShapes(circle, 0.0125, true));
    EXPECT_EQ(circle.size(), 2u);

    CPunchPointArray bad = {{0, 0, 0}, {9, 0, 4}, {9, 9, 1}};
    EXPECT_FALSE(SimplifyOutlineShapes(bad, 0.0125, true));
    EXPECT_EQ(bad.size(), 3u);
    CPunchPointArray empty;
    EXPECT_FALSE(SimplifyOutlineShapes(empty, 0.0125, true));
}

TEST(SimplifyOutlineShapes, ClosedPathLosesADuplicateVertexAndStaysClosed)
{
    // The repeated (1000, 1000) makes a line of zero length, which is dropped even with the last
    // argument false. The closing record has to stay last, or the square would open.
    CPunchPointArray square = {{0, 0, 0},       {1000, 0, 1}, {1000, 1000, 1},
                               {1000, 1000, 1}, {0, 1000, 1}, {0, 0, 2}};
    ASSERT_TRUE(SimplifyOutlineShapes(square, 0.0125, false));
    EXPECT_EQ(Records(square),
              (std::vector<PathRecord>{{0, 0, 0}, {1000, 0, 1}, {1000, 1000, 1}, {0, 1000, 1}, {0, 0, 2}}));
}

TEST(GetOutlineBoundingRect, PathsCirclesAndDegenerateArcs)
{
    struct Case
    {
        std::string name;
        CPunchPointArray points;
        CRect rect;
    };
    // Rectangles read left, top, right, bottom. In the first case a measured closing record would
    // pull left to 0. Collinear arcs are bounded by their three points, the middle one included.
    // Three equal points leave the rectangle inverted, left above right, unlike the zero rectangle
    // of a lone point.
    const std::vector<Case> cases = {
        {"lines closing at point 0",
         {{100, 200, 0}, {500, 300, 1}, {300, -50, 1}, {0, 0, 2}},
         {100, -50, 500, 300}},
        {"half circle arc", {{0, 0, 0}, {100, 100, 5}, {200, 0, 3}}, {0, 0, 200, 100}},
        {"arc with equal ends", {{0, 0, 0}, {100, 100, 5}, {0, 0, 3}}, {0, 0, 100, 100}},
        {"collinear arc", {{0, 0, 0}, {300, 300, 5}, {100, 100, 3}}, {0, 0, 300, 300}},
        {"horizontal arc", {{0, 5, 0}, {300, 5, 5}, {-100, 5, 3}}, {-100, 5, 300, 5}},
        {"nothing measurable", {{7, 7, 0}, {7, 7, 5}, {7, 7, 3}}, {60000, 60000, -60000, -60000}},
        {"centre circle", {{100, 100, 11}, {130, 140, 11}}, {50, 50, 150, 150}},
        {"one point", {{100, 100, 0}}, {0, 0, 0, 0}},
        {"ill-formed", {{100, 100, 0}, {0, 0, 9}}, {0, 0, 0, 0}},
        {"empty", {}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetOutlineBoundingRect(c.points, true), c.rect) << c.name;
}

TEST(GetOutlineBoundingRect, CurvesPreciseOrByControlPoints)
{
    // A curve leaving (0,0) downward and arriving at (1000,0) upward bulges below.
    const CPunchPointArray curve = {{0, 0, 0}, {0, 20000, 10}, {1000, 0, 6}, {0, -20000, 10}};
    const CRect precise = GetOutlineBoundingRect(curve, true);
    const CRect control = GetOutlineBoundingRect(curve, false);
    EXPECT_EQ(precise.left, 0);
    EXPECT_EQ(precise.right, 1000);
    EXPECT_EQ(precise.top, 0);
    EXPECT_GT(precise.bottom, 0);
    EXPECT_GE(control.bottom, precise.bottom);
}

// Shapes carry everything a path stores: converting there and back gives the same
// records, and the bounds hold every vertex.
TEST(OutlineToShapes, RandomPathsRoundTripAndStayInsideTheirBounds)
{
    std::mt19937 rng(1120);
    for (int trial = 0; trial < 300; ++trial) {
        const CPunchPointArray path = RandomWellFormedPath(rng);
        CShapeList shapes;
        ASSERT_TRUE(OutlineToShapes(0, path, shapes));
        CPunchPointArray back;
        ASSERT_TRUE(ShapesToOutline(shapes, back));
        ASSERT_EQ(Records(back), Records(path)) << "trial " << trial;

        for (bool precise : {true, false}) {
            const CRect r = GetOutlineBoundingRect(path, precise);
            for (const CPunchPoint& p : path) {
                // Tangent records hold directions and closing records no position of their own, so
                // neither has to lie inside the box. The 2 units around it leave room for
                // rounding.
                if (p.attribute == PP_TANGENT || p.attribute == PP_CLOSING_LINE ||
                    p.attribute == PP_CLOSING_ARC || p.attribute == PP_CLOSING_CURVE)
                    continue;
                EXPECT_TRUE(p.x >= r.left - 2 && p.x <= r.right + 2 && p.y >= r.top - 2 &&
                            p.y <= r.bottom + 2)
                    << "trial " << trial << " point " << p.x << "," << p.y;
            }
        }
    }
}
