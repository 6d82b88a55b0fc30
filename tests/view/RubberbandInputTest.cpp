#include "model/PlaneGeometry.h"
#include "platform/DC.h"
#include "view/Rubberband.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <vector>

// Clicks of the shape and stitch tools and the points they give, in view units before
// the hand-over converts them. Circle, ellipse and smooth-arc results are listed in the
// sympy tables below; tests/view/rubberband_expected.py works every row again with
// exact arithmetic (ctest view.RubberbandTablesMatchSympy).

namespace {

constexpr COLORREF kBlue = 0xFF0000;

struct Click
{
    int x;
    int y;
    bool shift = false;
    bool ctrl = false;
};

struct Rec
{
    int x;
    int y;
    int attribute;
    friend bool operator==(const Rec&, const Rec&) = default;
};

std::ostream& operator<<(std::ostream& os, const Rec& r)
{
    return os << "(" << r.x << "," << r.y << "," << r.attribute << ")";
}

std::vector<Rec> Records(const CPunchPointArray& points)
{
    std::vector<Rec> out;
    for (const CPunchPoint& p : points)
        out.push_back({p.x, p.y, p.attribute});
    return out;
}

// A rubber band with a scratch image to draw on (view units are pixels here).
struct RubberInput : ::testing::Test
{
    RubberInput() : image(600, 600, QImage::Format_RGB32), dc(image) { image.fill(Qt::white); }

    bool Add(Click c) { return rb.AddPoint(&dc, kBlue, c.x, c.y, c.shift, c.ctrl); }
    void Tool(int tool) { rb.SetTool(&dc, kBlue, tool); }
    void Move(int x, int y) { rb.DrawRubberLine(&dc, kBlue, x, y, false, false); }
    // The records as the hand-over gives them, converted back to view units.
    std::vector<Rec> Take(bool leaveOpen)
    {
        CPunchPointArray out;
        rb.TakePunchPoints(&dc, kBlue, leaveOpen, out);
        for (CPunchPoint& p : out)
            if (p.attribute != PP_TANGENT && p.attribute != PP_CLOSING_LINE &&
                p.attribute != PP_CLOSING_ARC && p.attribute != PP_CLOSING_CURVE)
                ModelToView(&p);
        return Records(out);
    }

    QImage image;
    CDC dc;
    CRubberband rb;
};

TEST_F(RubberInput, RectangleGivesFiveRecordsAndSquaresWithShift)
{
    Tool(CRubberband::kRectangle);
    EXPECT_TRUE(Add({10, 10}));
    EXPECT_TRUE(Add({20, 30}));
    EXPECT_TRUE(rb.IsShapeClosed());
    EXPECT_EQ(Records(rb.GetPunchPoints()),
              (std::vector<Rec>{{10, 10, 0}, {20, 10, 1}, {20, 30, 1}, {10, 30, 1}, {0, 0, 2}}));
    // The hand-over converts positions to model units and leaves the closing record.
    CPunchPointArray out;
    rb.TakePunchPoints(&dc, kBlue, true, out);
    ASSERT_EQ(out.size(), 5u);
    EXPECT_EQ((Rec{out[0].x, out[0].y, out[0].attribute}), (Rec{-32748, -32748, 0}));
    EXPECT_EQ((Rec{out[4].x, out[4].y, out[4].attribute}), (Rec{0, 0, 2}));
    EXPECT_EQ(rb.GetClickCount(), 0);

    // Shift: side the larger of |dx| and |dy|, both signs kept.
    Tool(CRubberband::kRectangle);
    Add({100, 100});
    Add({70, 110, true});
    EXPECT_EQ(Records(rb.GetPunchPoints())[2], (Rec{70, 130, 1}));
}

// Shift keeps y below 45 degrees and x from 45 on; Ctrl turns to 15-degree steps
// (remainder below 7 down) at the same distance. Expected points worked by hand:
// 30 deg at 50 -> (143.3, 125); 50 deg at 50 -> (132.1, 138.3); the Ctrl clicks lie at
// exactly 36 and 37 degrees from (100, 100) (atan2 of the offsets, rounded to whole
// degrees) and land at distance hypot(dx, dy) in 30 and 45 degrees.
struct ConstraintCase
{
    Click click;
    Rec expected;
};

TEST_F(RubberInput, ShiftAndCtrlConstrainLineClicks)
{
    const ConstraintCase cases[] = {
        {{143, 125, true, false}, {143, 100, 1}}, // 29.8 deg: horizontal
        {{132, 138, true, false}, {100, 138, 1}}, // 49.9 deg: vertical
        {{57, 75, true, false}, {57, 100, 1}},    // 210.2 deg: horizontal
        {{181, 159, false, true}, {187, 150, 1}}, // 36.1 deg -> 30: 100.21 * (cos, sin) 30
        {{180, 160, false, true}, {171, 171, 1}}, // 36.9 deg -> 37 -> 45: 100 * (cos, sin) 45
        {{180, 160, true, true}, {180, 100, 1}},  // both: Shift wins here (the view passes neither)
    };
    for (const ConstraintCase& c : cases) {
        rb.Reset();
        Tool(CRubberband::kStraightLine);
        ASSERT_TRUE(Add({100, 100}));
        ASSERT_TRUE(Add(c.click));
        EXPECT_EQ(Records(rb.GetPunchPoints()).back(), c.expected) << c.click.x << "," << c.click.y;
    }
    // 100.21 (36 deg) and 100 (37 deg) units away, as the clicks were.
    EXPECT_NEAR(CalcDistance(CPoint(100, 100), CPoint(187, 150)), std::hypot(81, 59), 0.5);
    EXPECT_NEAR(CalcDistance(CPoint(100, 100), CPoint(171, 171)), 100.0, 0.5);
}

TEST_F(RubberInput, RefusesOutOfRangeRepeatedAndToolless)
{
    EXPECT_FALSE(Add({10, 10})); // no tool
    Tool(CRubberband::kStraightLine);
    EXPECT_FALSE(Add({32768, 10})); // model 32768
    EXPECT_FALSE(Add({-1, 10}));    // model -32770
    EXPECT_TRUE(Add({32767, 0}));   // both model ends
    EXPECT_FALSE(Add({32767, 0}));  // repeated
    EXPECT_EQ(rb.GetClickCount(), 1);
    EXPECT_TRUE(rb.GetPunchPoints().empty());

    // An ellipse axis under 40 view units is refused at the third click.
    rb.Reset();
    Tool(CRubberband::kEllipse);
    Add({100, 100});
    Add({138, 100});
    EXPECT_FALSE(Add({120, 130})); // first axis 2 * 19 = 38 (centre 119)
    rb.Reset();
    Tool(CRubberband::kEllipse);
    Add({100, 100});
    Add({200, 100});
    EXPECT_FALSE(Add({150, 119})); // second axis 2 * 19 = 38
    EXPECT_TRUE(Add({150, 120}));  // 40
}

// Sympy tables: inputs first, then the expected numbers.

struct DiameterRow
{
    int ax, ay, cx, cy, bx, by;
};
// clang-format off
// sympy:diameter begin
const DiameterRow kDiameterRows[] = {
    {1000, 1000, 1200, 1000, 1101, 900},
    {1000, 1000, 1000, 1300, 1150, 1150},
    {3001, 2000, 3100, 2203, 3152, 2052},
};
// sympy:diameter end
// clang-format on

TEST_F(RubberInput, CircleThirdClickOnSecondPointGivesTheDiameterCircle)
{
    for (const DiameterRow& r : kDiameterRows) {
        rb.Reset();
        Tool(CRubberband::kCircle);
        ASSERT_TRUE(Add({r.ax, r.ay}));
        ASSERT_TRUE(Add({r.cx, r.cy}));
        ASSERT_TRUE(Add({r.cx, r.cy})); // on the second point: accepted
        EXPECT_TRUE(rb.IsShapeClosed());
        EXPECT_EQ(Records(rb.GetPunchPoints()),
                  (std::vector<Rec>{{r.ax, r.ay, 12}, {r.bx, r.by, 12}, {r.cx, r.cy, 12}}));
    }
    // Three points in a line make no circle.
    rb.Reset();
    Tool(CRubberband::kCircle);
    Add({100, 100});
    Add({200, 100});
    EXPECT_FALSE(Add({300, 100}));
}

struct EllipseRow
{
    int fx, fy, sx, sy, kx, ky;             // clicks
    int cx, cy, qx, qy, mfx, mfy, mqx, mqy; // centre, Q, mirrors
};
// clang-format off
// sympy:ellipse begin
const EllipseRow kEllipseRows[] = {
    {1000, 1000, 1200, 1000, 1100, 1080, 1100, 1000, 1100, 920, 1200, 1000, 1100, 1080},
    {1000, 1000, 1100, 1100, 1000, 1100, 1050, 1050, 1100, 1000, 1100, 1100, 1000, 1100},
    {2000, 2000, 2000, 2300, 1900, 2150, 2000, 2150, 2100, 2150, 2000, 2300, 1900, 2150},
};
// sympy:ellipse end
// clang-format on

TEST_F(RubberInput, EllipseThirdClickGivesCentreAxesAndMirrors)
{
    for (const EllipseRow& r : kEllipseRows) {
        rb.Reset();
        Tool(CRubberband::kEllipse);
        ASSERT_TRUE(Add({r.fx, r.fy}));
        ASSERT_TRUE(Add({r.sx, r.sy}));
        ASSERT_TRUE(Add({r.kx, r.ky}));
        EXPECT_EQ(Records(rb.GetPunchPoints()), (std::vector<Rec>{{r.cx, r.cy, 13},
                                                                  {r.fx, r.fy, 13},
                                                                  {r.qx, r.qy, 13},
                                                                  {r.mfx, r.mfy, 13},
                                                                  {r.mqx, r.mqy, 13}}));
    }
}

struct SmoothRow
{
    int psx, psy, pmx, pmy, pex, pey, nex, ney;
    int ok, mx, my;
};
// clang-format off
// sympy:smooth begin
const SmoothRow kSmoothRows[] = {
    {1500, 1000, 1300, 1400, 1000, 1500, 600, 1300, 1, 776, 1447},   // on the same circle
    {1500, 1000, 1300, 1400, 1000, 1500, 400, 1200, 1, 665, 1421},
    {1500, 1000, 1300, 1400, 1000, 1500, 1600, 900, 1, 576, 476},    // behind: the long way round
    {1500, 1000, 1300, 1400, 1000, 1500, 300, 1500, 1, 650, 1500},   // ahead on the tangent: straight
    {1500, 1000, 1300, 1400, 1000, 1500, 1000, 2100, 1, 700, 1800},  // half circle
    {1500, 1000, 1700, 1400, 2000, 1500, 2400, 1100, 1, 2283, 1383}, // the other turning sense
    {1000, 2000, 1500, 2000, 2000, 2000, 2600, 2300, 1, 2335, 2079}, // after a straight arc, below
    {1000, 2000, 1500, 2000, 2000, 2000, 2600, 1700, 1, 2335, 1921}, // after a straight arc, above
    {1000, 2000, 1500, 2000, 2000, 2000, 2800, 2000, 1, 2400, 2000},
    {1000, 2000, 1500, 2000, 2000, 2000, 1500, 2000, 0, 0, 0},       // behind on the tangent
    {5003, 4001, 4210, 4987, 3123, 5555, 2001, 5999, 1, 2551, 5749},
    {1000, 1000, 1001, 1500, 1000, 2000, 1000, 2600, 1, 1000, 2300}, // x kept within 3
};
// sympy:smooth end
// clang-format on

TEST(RubberbandSmoothArc, MiddlesMatchTheConstruction)
{
    for (const SmoothRow& r : kSmoothRows) {
        CPoint m(-1, -1);
        const bool ok = CRubberband::CalcSmoothArcMiddle({r.psx, r.psy}, {r.pmx, r.pmy}, {r.pex, r.pey},
                                                         {r.nex, r.ney}, &m);
        EXPECT_EQ(ok, r.ok != 0) << r.nex << "," << r.ney;
        if (ok) {
            EXPECT_EQ(m, CPoint(r.mx, r.my)) << r.nex << "," << r.ney;
        }
    }
    CPoint m;
    EXPECT_FALSE(CRubberband::CalcSmoothArcMiddle({0, 0}, {5, 5}, {10, 0}, {10, 0}, &m));
}

// The direction of travel at the end of the arc a -> b -> c (three points in a line:
// the direction a -> c), worked here from the circumcentre.
double EndDirection(CPoint a, CPoint b, CPoint c)
{
    const double ax = a.x, ay = a.y, bx = b.x, by = b.y, cx = c.x, cy = c.y;
    const double turn = (bx - ax) * (cy - by) - (by - ay) * (cx - bx);
    if (turn == 0.0)
        return std::atan2(cy - ay, cx - ax);
    const double d = 2.0 * (ax * (by - cy) + bx * (cy - ay) + cx * (ay - by));
    const double ux = ((ax * ax + ay * ay) * (by - cy) + (bx * bx + by * by) * (cy - ay) +
                       (cx * cx + cy * cy) * (ay - by)) /
                      d;
    const double uy = ((ax * ax + ay * ay) * (cx - bx) + (bx * bx + by * by) * (ax - cx) +
                       (cx * cx + cy * cy) * (bx - ax)) /
                      d;
    const double s = turn > 0 ? 1.0 : -1.0;
    return std::atan2(s * (cx - ux), -s * (cy - uy));
}
double StartDirection(CPoint a, CPoint b, CPoint c)
{
    // Travelling backwards from c, the start direction is the reverse end direction.
    return EndDirection(c, b, a) + kPi;
}

TEST(RubberbandSmoothArc, NewArcLeavesAlongThePreviousElement)
{
    // A fan of new ends around arcs turning either way and around a straight element:
    // the new arc's start direction agrees with the old end direction within what the
    // rounding of the middle to whole units allows.
    const CPoint arcs[][3] = {{{1500, 1000}, {1300, 1400}, {1000, 1500}},
                              {{1500, 1000}, {1700, 1400}, {2000, 1500}},
                              {{1000, 2000}, {1500, 2000}, {2000, 2000}},
                              {{3000, 3000}, {3400, 3100}, {3900, 3050}}};
    int checked = 0;
    for (const auto& arc : arcs) {
        const double before = EndDirection(arc[0], arc[1], arc[2]);
        for (int k = 0; k < 36; ++k) {
            const double a = k * kPi / 18.0 + 0.05;
            const CPoint end(arc[2].x + static_cast<int>(std::lround(700 * std::cos(a))),
                             arc[2].y + static_cast<int>(std::lround(700 * std::sin(a))));
            CPoint m;
            if (!CRubberband::CalcSmoothArcMiddle(arc[0], arc[1], arc[2], end, &m))
                continue;
            double d = std::remainder(StartDirection(arc[2], m, end) - before, kTwoPi);
            // Moving the middle by half a unit diagonally turns the start by at most this.
            const double allowed = 2.0 * 0.71 / CalcDistance(arc[2], m);
            EXPECT_LE(std::fabs(d), allowed) << "end " << end.x << "," << end.y;
            ++checked;
        }
    }
    EXPECT_GT(checked, 130);
}

TEST_F(RubberInput, SmoothArcClicksGiveOnlyTheEnd)
{
    rb.SetSmoothArc(true);
    Tool(CRubberband::kArc);
    Add({1500, 1000});
    Add({1300, 1400});
    Add({1000, 1500}); // a plain first arc: middle and end
    EXPECT_EQ(rb.GetClickCount(), 3);
    EXPECT_TRUE(Add({600, 1300})); // one click: the computed middle counts as a click too
    EXPECT_EQ(rb.GetClickCount(), 5);
    EXPECT_EQ(Records(rb.GetPunchPoints()),
              (std::vector<Rec>{
                  {1500, 1000, 0}, {1300, 1400, 5}, {1000, 1500, 3}, {776, 1447, 5}, {600, 1300, 3}}));
}

TEST_F(RubberInput, OnePathAcrossLineArcAndSplineLeftOpen)
{
    Tool(CRubberband::kStraightLine);
    Add({100, 100});
    Add({200, 100});
    Tool(CRubberband::kArc);
    Add({250, 150});
    Add({300, 100});
    Tool(CRubberband::kSpline);
    Add({350, 150});
    Add({400, 100});
    ASSERT_TRUE(rb.IsShapeInputComplete(true));
    const std::vector<Rec> recs = Take(true);
    std::vector<int> attributes;
    for (const Rec& r : recs)
        attributes.push_back(r.attribute);
    EXPECT_EQ(attributes, (std::vector<int>{0, 1, 5, 3, 10, 6, 10, 6, 10}));
    // The arc end is the curve's first point; the curve points are the clicks.
    EXPECT_EQ(recs[3], (Rec{300, 100, 3}));
    EXPECT_EQ(recs[5], (Rec{350, 150, 6}));
    EXPECT_EQ(recs[7], (Rec{400, 100, 6}));
}

TEST_F(RubberInput, ClosingAndLeavingOpenByTool)
{
    struct Case
    {
        int tool;
        std::vector<Click> clicks;
        bool leaveOpen;
        bool complete;
        std::vector<int> attributes;
    };
    const Case cases[] = {
        // A polygon is always closed.
        {CRubberband::kPolygon, {{10, 10}, {50, 10}, {50, 50}}, true, true, {0, 1, 1, 2}},
        {CRubberband::kPolygon, {{10, 10}, {50, 10}}, false, false, {}},
        // Start and one vertex cannot be closed, but can be left open.
        {CRubberband::kStraightLine, {{10, 10}, {50, 10}}, false, false, {}},
        {CRubberband::kStraightLine, {{10, 10}, {50, 10}}, true, true, {0, 1}},
        {CRubberband::kStraightLine, {{10, 10}, {50, 10}, {50, 50}}, false, true, {0, 1, 1, 2}},
        // A pending arc middle left open becomes a line vertex; closed it closes the arc.
        {CRubberband::kArc, {{10, 10}, {50, 30}}, true, true, {0, 1}},
        {CRubberband::kArc, {{10, 10}, {50, 30}, {90, 10}, {50, 90}}, false, true, {0, 5, 3, 5, 4}},
        {CRubberband::kArc, {{10, 10}, {50, 30}, {90, 10}}, false, true, {0, 5, 3, 2}},
        // A spline of one segment left open is a line; closed it is a closed curve.
        {CRubberband::kSpline, {{10, 10}, {50, 30}}, true, true, {0, 1}},
        {CRubberband::kSpline, {{10, 10}, {50, 30}, {90, 10}}, false, true, {0, 10, 6, 10, 6, 10, 8, 10}},
    };
    for (const Case& c : cases) {
        rb.Reset();
        Tool(c.tool);
        for (const Click& k : c.clicks)
            ASSERT_TRUE(Add(k));
        EXPECT_EQ(rb.IsShapeInputComplete(c.leaveOpen), c.complete) << c.tool << " " << c.clicks.size();
        if (!c.complete)
            continue;
        std::vector<int> attributes;
        for (const Rec& r : Take(c.leaveOpen))
            attributes.push_back(r.attribute);
        EXPECT_EQ(attributes, c.attributes) << c.tool << " " << c.clicks.size();
    }
}

TEST_F(RubberInput, ContinueStartsTheNextInputAtTheEnd)
{
    struct Case
    {
        int tool;
        std::vector<Click> clicks;
        CPoint next;
    };
    const Case cases[] = {
        {CRubberband::kCircle, {{100, 100}, {200, 150}, {150, 250}}, {100, 100}},  // its first point
        {CRubberband::kCenterCircle, {{100, 100}, {160, 180}}, {160, 180}},        // its second
        {CRubberband::kEllipse, {{100, 100}, {300, 100}, {200, 150}}, {100, 100}}, // its second record
        {CRubberband::kRectangle, {{100, 100}, {160, 180}}, {100, 100}},
        {CRubberband::kStraightLine, {{100, 100}, {160, 180}}, {160, 180}},
    };
    for (const Case& c : cases) {
        rb.Reset();
        rb.SetContinue(&dc, kBlue, true);
        Tool(c.tool);
        for (const Click& k : c.clicks)
            ASSERT_TRUE(Add(k));
        Take(true);
        EXPECT_EQ(rb.GetClickCount(), 1) << c.tool;
        CPoint at;
        ASSERT_TRUE(rb.GetLastPoint(at));
        EXPECT_EQ(at, c.next) << c.tool;
        rb.SetContinue(&dc, kBlue, false); // drops that start point
        EXPECT_EQ(rb.GetClickCount(), 0);
    }
}

TEST_F(RubberInput, ChangingFromPolygonStartsANewInput)
{
    Tool(CRubberband::kPolygon);
    Add({10, 10});
    Add({50, 10});
    Add({50, 50});
    Tool(CRubberband::kStraightLine);
    EXPECT_EQ(rb.GetClickCount(), 0);
    EXPECT_TRUE(rb.GetPunchPoints().empty());
}

// ---- stitches and feeds ----

struct StitchInput : RubberInput
{
    // Type and Trim of every needle point, as "S", "F", "S+T", "F+T".
    std::vector<std::string> Kinds() const
    {
        std::vector<std::string> out;
        for (const CNeedlePoint& p : rb.GetNeedlePoints())
            out.push_back(std::string(p.m_StitchOrFeed == kNeedleFeed ? "F" : "S") +
                          ((p.m_CodeFlags & kCodeTrim) != 0 ? "+T" : ""));
        return out;
    }
};

TEST_F(StitchInput, FeedTrimsThePointBeforeItUnlessBasting)
{
    struct Case
    {
        bool baste;
        std::vector<int> tools; // the tool of each click; the first click is the start
        std::vector<std::string> kinds;
    };
    const Case cases[] = {
        {false, {9, 9, 9, 10}, {"F", "S", "S+T", "F"}},
        {true, {9, 9, 9, 10}, {"F", "S", "S", "F"}},
        {false, {10, 10, 10}, {"F+T", "F+T", "F"}},
        {false, {9, 9, 10, 10, 9}, {"F", "S+T", "F+T", "F", "S"}},
    };
    for (const Case& c : cases) {
        rb.Reset();
        int x = 100;
        for (int tool : c.tools) {
            Tool(tool);
            rb.SetBasteMode(c.baste);
            ASSERT_TRUE(Add({x, 100}));
            x += 20;
        }
        EXPECT_EQ(Kinds(), c.kinds);
    }
}

TEST_F(StitchInput, OneClickCommitsNothingAndHandOverIsInModelUnits)
{
    Tool(CRubberband::kStitch);
    EXPECT_TRUE(Add({100, 100}));
    EXPECT_FALSE(rb.IsStitchInputComplete());
    EXPECT_TRUE(Add({100, 100})); // the last point again is a stitch of its own
    EXPECT_TRUE(rb.IsStitchInputComplete());
    CNeedlePointArray out;
    rb.TakeNeedlePoints(&dc, kBlue, out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(static_cast<CPoint>(out[0]), CPoint(-32568, -32568));
    EXPECT_EQ(out[0].m_StitchOrFeed, kNeedleFeed);
    EXPECT_EQ(out[1].m_StitchOrFeed, kNeedleStitch);
    EXPECT_EQ(rb.GetClickCount(), 0);
}

TEST_F(StitchInput, ContinueStartsTheNextRunWithAFeedAtTheLastPoint)
{
    rb.SetContinue(&dc, kBlue, true);
    Tool(CRubberband::kStitch);
    Add({100, 100});
    Add({140, 100});
    CNeedlePointArray out;
    rb.TakeNeedlePoints(&dc, kBlue, out);
    ASSERT_EQ(rb.GetNeedlePoints().size(), 1u);
    EXPECT_EQ(static_cast<CPoint>(rb.GetNeedlePoints().front()), CPoint(140, 100));
    EXPECT_EQ(rb.GetNeedlePoints().front().m_StitchOrFeed, kNeedleFeed);
}

TEST_F(StitchInput, RemovingAFeedTakesOffTheTrimItPutOn)
{
    Tool(CRubberband::kStitch);
    Add({100, 100});
    Add({120, 100});
    Tool(CRubberband::kFeed);
    Add({140, 100});
    ASSERT_EQ(Kinds(), (std::vector<std::string>{"F", "S+T", "F"}));
    rb.UndoLastStitchPoint(&dc, kBlue);
    EXPECT_EQ(Kinds(), (std::vector<std::string>{"F", "S"}));
    EXPECT_EQ(rb.GetTool(), CRubberband::kStitch); // the last point is a stitch
    // Feed, feed: each removal takes off the Trim its feed made; the start feed's Trim,
    // made by the first feed after it, goes with that feed.
    rb.Reset();
    Tool(CRubberband::kFeed);
    Add({100, 100});
    Add({120, 100});
    Add({140, 100});
    ASSERT_EQ(Kinds(), (std::vector<std::string>{"F+T", "F+T", "F"}));
    rb.UndoLastStitchPoint(&dc, kBlue);
    EXPECT_EQ(Kinds(), (std::vector<std::string>{"F+T", "F"}));
    EXPECT_EQ(rb.GetTool(), CRubberband::kFeed);
    // A stitch removed leaves the Trim before it: the stitch did not put it there.
    rb.Reset();
    Tool(CRubberband::kStitch);
    Add({100, 100});
    Add({120, 100});
    Tool(CRubberband::kFeed);
    Add({140, 100});
    Tool(CRubberband::kStitch);
    Add({160, 100});
    rb.UndoLastStitchPoint(&dc, kBlue);
    EXPECT_EQ(Kinds(), (std::vector<std::string>{"F", "S+T", "F"}));
    EXPECT_EQ(rb.GetTool(), CRubberband::kFeed);
}

} // namespace
