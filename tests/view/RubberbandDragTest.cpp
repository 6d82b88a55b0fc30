#include "document/QV518KDoc.h"
#include "model/Shape.h"
#include "platform/DC.h"
#include "platform/GdiObjects.h"
#include "support/ChildCost.h"
#include "support/LeastTimes.h"
#include "support/PlatformSandbox.h"
#include "view/QV518KView.h"
#include "view/Rubberband.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <set>
#include <vector>

// The point-drag feedback on an image standing for the view's back buffer (view units
// are its pixels). Every expected picture is drawn here element by element from points
// worked by hand: model = 2 * view - 32768, a drag of (dx, dy) view units moves a
// selected point by (2 dx, 2 dy) model units.

namespace {

constexpr COLORREF kDragBlue = 0xFF0000;
constexpr COLORREF kDragXorColour = kDragBlue ^ 0xFFFFFF;

// Model units of a view coordinate.
constexpr int DragModel(int view)
{
    return 2 * view - 32768;
}

CPoint DragModelPoint(int vx, int vy)
{
    return CPoint(DragModel(vx), DragModel(vy));
}

// A punch record at a view position (model units inside); tangents and closing records
// are given as they are stored.
CPunchPoint DragRecord(int vx, int vy, int attribute)
{
    if (attribute == PP_TANGENT || attribute == PP_CLOSING_LINE || attribute == PP_CLOSING_ARC ||
        attribute == PP_CLOSING_CURVE)
        return CPunchPoint(vx, vy, attribute);
    return CPunchPoint(DragModel(vx), DragModel(vy), attribute);
}

QImage DragDesign()
{
    QImage image(400, 400, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.fillRect(40, 220, 170, 100, QColor(170, 170, 170));
    painter.setPen(QPen(Qt::black, 3));
    painter.drawLine(0, 399, 399, 0);
    painter.setPen(QPen(QColor(30, 160, 40), 1));
    painter.drawEllipse(QPoint(260, 140), 90, 45);
    return image;
}

// A rubber band drawing its drag feedback on the design.
struct DragCanvas
{
    DragCanvas() : image(DragDesign()), dc(std::make_unique<CDC>(image)) {}

    void Punch(std::vector<const CPunchPointArray*> arrays) { rb.SetMovingPunchArrays(arrays); }
    void Needles(std::vector<const CNeedlePointArray*> arrays) { rb.SetMovingNeedleArrays(arrays); }
    void Drag(int dx, int dy, bool constrain = false)
    {
        rb.DrawMoveFeedback(dc.get(), kDragBlue, dx, dy, constrain);
    }
    // The view's repaint: the design afresh, then the shown feedback again.
    void Repaint()
    {
        dc.reset();
        image = DragDesign();
        dc = std::make_unique<CDC>(image);
        rb.RedrawFeedback(dc.get(), kDragBlue, R2_XORPEN);
    }

    QImage image;
    std::unique_ptr<CDC> dc;
    CRubberband rb;
};

CShape DragExpectedShape(BYTE type, CPoint p1, CPoint p2, CPoint p3 = CPoint(), CPoint p4 = CPoint())
{
    CShape s;
    s.type = type;
    s.colour = kDragXorColour;
    s.p1 = p1;
    s.p2 = p2;
    s.p3 = p3;
    s.p4 = p4;
    return s;
}

// The design with these shapes drawn one by one, exclusive-or.
QImage DesignWithShapes(const std::vector<CShape>& shapes)
{
    QImage image = DragDesign();
    CDC dc(image);
    for (const CShape& s : shapes)
        s.Draw(&dc, R2_XORPEN);
    return image;
}

struct DragSegment
{
    CPoint from; // view units
    CPoint to;
    bool dotted;
};

QImage DesignWithSegments(const std::vector<DragSegment>& segments)
{
    QImage image = DragDesign();
    CDC dc(image);
    dc.SetROP2(R2_NOTXORPEN);
    for (const DragSegment& s : segments) {
        dc.SelectObject(CPen(s.dotted ? PS_DOT : PS_SOLID, 0, kDragBlue));
        dc.MoveTo(s.from);
        dc.LineTo(s.to);
    }
    return image;
}

// ---- needle points -------------------------------------------------------------------

// Nine needle points in view units; 4 and 6 are reached by a feed.
const CPoint kDragNeedleView[9] = {{30, 40},   {80, 60},   {120, 110}, {150, 90}, {190, 130},
                                   {230, 120}, {260, 180}, {300, 170}, {340, 230}};

CNeedlePointArray DragNeedles(const std::set<int>& selected)
{
    CNeedlePointArray points;
    for (int i = 0; i < 9; ++i) {
        CNeedlePoint p;
        p.x = DragModel(kDragNeedleView[i].x);
        p.y = DragModel(kDragNeedleView[i].y);
        p.m_StitchOrFeed = (i == 4 || i == 6) ? kNeedleFeed : kNeedleStitch;
        p.m_Selected = selected.count(i) ? 1 : 0;
        points.push_back(p);
    }
    return points;
}

TEST(RubberbandDrag, NeedleRunsDrawTheirSegmentsOnly)
{
    // Each run of selected points with the unselected point on either side; a drag of
    // (10, 5) view units moves the selected ones by that on the screen.
    struct Case
    {
        const char* name;
        std::set<int> selected;
        std::vector<std::pair<int, int>> segments; // from index, to index
    };
    const std::vector<Case> cases = {
        {"run 3..5", {3, 4, 5}, {{2, 3}, {3, 4}, {4, 5}, {5, 6}}},
        {"run at the start", {0, 1}, {{0, 1}, {1, 2}}},
        {"run at the end", {7, 8}, {{6, 7}, {7, 8}}},
        {"two runs around one point", {2, 4}, {{1, 2}, {2, 3}, {3, 4}, {4, 5}}},
        {"two runs apart", {1, 7}, {{0, 1}, {1, 2}, {6, 7}, {7, 8}}},
        {"all",
         {0, 1, 2, 3, 4, 5, 6, 7, 8},
         {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 7}, {7, 8}}},
        {"none", {}, {}},
    };
    for (const Case& c : cases) {
        const CNeedlePointArray points = DragNeedles(c.selected);
        DragCanvas canvas;
        canvas.Needles({&points});
        canvas.Drag(10, 5);
        std::vector<DragSegment> expected;
        const auto at = [&](int i) {
            CPoint p = kDragNeedleView[i];
            if (c.selected.count(i))
                p = CPoint(p.x + 10, p.y + 5);
            return p;
        };
        for (const auto& [from, to] : c.segments)
            expected.push_back({at(from), at(to), to == 4 || to == 6});
        EXPECT_EQ(canvas.image, DesignWithSegments(expected)) << c.name;
        EXPECT_EQ(canvas.image == DragDesign(), expected.empty()) << c.name;
        EXPECT_EQ(canvas.rb.GetMoveOffset(), CSize(20, 10)) << c.name;
    }
}

TEST(RubberbandDrag, NeedleArraysOfSeveralOutlinesAndShortOnes)
{
    // A lone point, a one-point array and an empty one draw nothing; two arrays are
    // drawn side by side, never joined.
    CNeedlePointArray lone = DragNeedles({});
    lone.resize(1);
    lone[0].m_Selected = 1;
    const CNeedlePointArray empty;
    const CNeedlePointArray first = DragNeedles({8});
    const CNeedlePointArray second = DragNeedles({0});
    DragCanvas canvas;
    canvas.Needles({&lone, &empty, nullptr, &first, &second});
    canvas.Drag(-6, 4);
    const CPoint p0 = kDragNeedleView[0], p1 = kDragNeedleView[1], p7 = kDragNeedleView[7],
                 p8 = kDragNeedleView[8];
    EXPECT_EQ(canvas.image, DesignWithSegments({{p7, CPoint(p8.x - 6, p8.y + 4), false},
                                                {CPoint(p0.x - 6, p0.y + 4), p1, false}}));
}

// ---- punch-point paths -----------------------------------------------------------------

struct DragPathCase
{
    const char* name;
    CPunchPointArray path;
    std::vector<int> selected; // record indices
    int dx;
    int dy;
    std::vector<CShape> expected; // model units, worked by hand
};

CPoint DragMoved(int vx, int vy, int dx, int dy)
{
    return DragModelPoint(vx + dx, vy + dy);
}

std::vector<DragPathCase> DragPathCases()
{
    using S = CShape;
    const auto L = [](CPoint a, CPoint b) { return DragExpectedShape(S::kLine, a, b); };
    const auto A = [](CPoint a, CPoint m, CPoint e) { return DragExpectedShape(S::kArc, a, m, e); };
    const auto C = [](CPoint a, CPoint ta, CPoint b, CPoint tb) {
        return DragExpectedShape(S::kCurve, a, ta, b, tb);
    };
    const auto P = DragModelPoint;
    const CPoint right(20000, 0), down(0, 20000), diag(14142, 14142), up(0, -20000);
    // A line path 0-1-2-3, an arc path, a spline and closed paths.
    const CPunchPointArray line = {DragRecord(40, 60, PP_START), DragRecord(120, 80, PP_LINE),
                                   DragRecord(200, 150, PP_LINE), DragRecord(300, 120, PP_LINE)};
    const CPunchPointArray arc = {DragRecord(40, 200, PP_START), DragRecord(120, 120, PP_ARC_MIDDLE),
                                  DragRecord(200, 200, PP_ARC_END), DragRecord(300, 260, PP_LINE)};
    const CPunchPointArray spline = {DragRecord(40, 300, PP_START),  DragRecord(right.x, right.y, PP_TANGENT),
                                     DragRecord(140, 250, PP_CURVE), DragRecord(diag.x, diag.y, PP_TANGENT),
                                     DragRecord(230, 320, PP_CURVE), DragRecord(right.x, right.y, PP_TANGENT),
                                     DragRecord(330, 280, PP_CURVE), DragRecord(up.x, up.y, PP_TANGENT)};
    const CPunchPointArray closedLineArc = {
        DragRecord(60, 60, PP_START), DragRecord(200, 70, PP_LINE), DragRecord(260, 150, PP_ARC_MIDDLE),
        DragRecord(200, 230, PP_ARC_END), DragRecord(0, 0, PP_CLOSING_LINE)};
    const CPunchPointArray closingArc = {DragRecord(60, 60, PP_START), DragRecord(250, 80, PP_LINE),
                                         DragRecord(150, 250, PP_ARC_MIDDLE),
                                         DragRecord(0, 0, PP_CLOSING_ARC)};
    const CPunchPointArray closingCurve = {
        DragRecord(100, 100, PP_START),     DragRecord(right.x, right.y, PP_TANGENT),
        DragRecord(300, 150, PP_CURVE),     DragRecord(down.x, down.y, PP_TANGENT),
        DragRecord(0, 0, PP_CLOSING_CURVE), DragRecord(up.x, up.y, PP_TANGENT)};
    // A curve corner at (180, 200): (P, 7), incoming tangent, (P, 6), outgoing tangent.
    const CPunchPointArray corner = {
        DragRecord(40, 150, PP_START),         DragRecord(right.x, right.y, PP_TANGENT),
        DragRecord(180, 200, PP_CURVE_CORNER), DragRecord(down.x, down.y, PP_TANGENT),
        DragRecord(180, 200, PP_CURVE),        DragRecord(right.x, right.y, PP_TANGENT),
        DragRecord(320, 140, PP_CURVE),        DragRecord(up.x, up.y, PP_TANGENT)};
    return {
        {"line vertex",
         line,
         {2},
         15,
         -10,
         {L(P(120, 80), DragMoved(200, 150, 15, -10)), L(DragMoved(200, 150, 15, -10), P(300, 120))}},
        {"line start", line, {0}, 15, -10, {L(DragMoved(40, 60, 15, -10), P(120, 80))}},
        {"line end", line, {3}, -20, 30, {L(P(200, 150), DragMoved(300, 120, -20, 30))}},
        {"two neighbours",
         line,
         {1, 2},
         5,
         5,
         {L(P(40, 60), DragMoved(120, 80, 5, 5)), L(DragMoved(120, 80, 5, 5), DragMoved(200, 150, 5, 5)),
          L(DragMoved(200, 150, 5, 5), P(300, 120))}},
        {"arc middle", arc, {1}, 10, -20, {A(P(40, 200), DragMoved(120, 120, 10, -20), P(200, 200))}},
        {"arc end",
         arc,
         {2},
         12,
         8,
         {A(P(40, 200), P(120, 120), DragMoved(200, 200, 12, 8)),
          L(DragMoved(200, 200, 12, 8), P(300, 260))}},
        {"arc start", arc, {0}, -10, 10, {A(DragMoved(40, 200, -10, 10), P(120, 120), P(200, 200))}},
        {"spline point",
         spline,
         {4},
         10,
         -30,
         {C(P(140, 250), diag, DragMoved(230, 320, 10, -30), right),
          C(DragMoved(230, 320, 10, -30), right, P(330, 280), up)}},
        {"spline start", spline, {0}, 20, 0, {C(DragMoved(40, 300, 20, 0), right, P(140, 250), diag)}},
        // A selected tangent record touches the two segments it shapes; it holds no
        // position, so they are drawn as they are.
        {"spline tangent",
         spline,
         {3},
         20,
         0,
         {C(P(40, 300), right, P(140, 250), diag), C(P(140, 250), diag, P(230, 320), right)}},
        {"closed path start",
         closedLineArc,
         {0},
         10,
         10,
         {L(DragMoved(60, 60, 10, 10), P(200, 70)), L(P(200, 230), DragMoved(60, 60, 10, 10))}},
        {"closed path arc end",
         closedLineArc,
         {3},
         -10,
         5,
         {A(P(200, 70), P(260, 150), DragMoved(200, 230, -10, 5)),
          L(DragMoved(200, 230, -10, 5), P(60, 60))}},
        {"closing arc",
         closingArc,
         {0},
         5,
         20,
         {L(DragMoved(60, 60, 5, 20), P(250, 80)), A(P(250, 80), P(150, 250), DragMoved(60, 60, 5, 20))}},
        {"closing curve",
         closingCurve,
         {0},
         -20,
         10,
         {C(DragMoved(100, 100, -20, 10), right, P(300, 150), down),
          C(P(300, 150), down, DragMoved(100, 100, -20, 10), up)}},
        // The selection marks the corner's repeat; the corner moves with it, so both
        // segments meet at the dragged point.
        {"curve corner",
         corner,
         {4},
         10,
         30,
         {C(P(40, 150), right, DragMoved(180, 200, 10, 30), down),
          C(DragMoved(180, 200, 10, 30), right, P(320, 140), up)}},
        {"nothing selected", line, {}, 10, 10, {}},
    };
}

TEST(RubberbandDrag, PathsDrawExactlyTheTouchedElements)
{
    for (DragPathCase c : DragPathCases()) {
        for (int i : c.selected)
            c.path[static_cast<std::size_t>(i)].selected = 1;
        DragCanvas canvas;
        canvas.Punch({&c.path});
        canvas.Drag(c.dx, c.dy);
        EXPECT_EQ(canvas.image, DesignWithShapes(c.expected)) << c.name;
        EXPECT_EQ(canvas.image == DragDesign(), c.expected.empty()) << c.name;
    }
}

TEST(RubberbandDrag, SeveralPathsAreDrawnTogether)
{
    const std::vector<DragPathCase> cases = DragPathCases();
    std::vector<CPunchPointArray> paths;
    std::vector<CShape> expected;
    // The cases dragged by (10, 10): each outline shows its own touched elements.
    for (DragPathCase c : cases) {
        if (c.dx != 10 || c.dy != 10)
            continue;
        for (int i : c.selected)
            c.path[static_cast<std::size_t>(i)].selected = 1;
        paths.push_back(c.path);
        expected.insert(expected.end(), c.expected.begin(), c.expected.end());
    }
    ASSERT_EQ(paths.size(), 2u);
    DragCanvas canvas;
    canvas.Punch({&paths[0], &paths[1]});
    canvas.Drag(10, 10);
    EXPECT_EQ(canvas.image, DesignWithShapes(expected));
}

// ---- circles and ellipses ---------------------------------------------------------------

CPunchPointArray DragCentreCircle(bool centre, bool rim)
{
    CPunchPointArray c = {DragRecord(200, 200, PP_CIRCLE_CENTRE), DragRecord(230, 200, PP_CIRCLE_CENTRE)};
    c[0].selected = centre ? 1 : 0;
    c[1].selected = rim ? 1 : 0;
    return c;
}

// Centre (200, 200), axis ends A (260, 200), B (200, 230), mirrors A' (140, 200) and
// B' (200, 170).
CPunchPointArray DragEllipse(std::initializer_list<int> selected)
{
    CPunchPointArray e = {DragRecord(200, 200, PP_ELLIPSE), DragRecord(260, 200, PP_ELLIPSE),
                          DragRecord(200, 230, PP_ELLIPSE), DragRecord(140, 200, PP_ELLIPSE),
                          DragRecord(200, 170, PP_ELLIPSE)};
    for (int i : selected)
        e[static_cast<std::size_t>(i)].selected = 1;
    return e;
}

TEST(RubberbandDrag, CirclesAndEllipses)
{
    const CPoint centre = DragModelPoint(200, 200);
    const auto rel = [&](int mx, int my) { return CPoint(centre.x + mx, centre.y + my); };
    struct Case
    {
        const char* name;
        CPunchPointArray array;
        int dx;
        int dy;
        std::vector<CShape> expected;
    };
    const std::vector<Case> cases = {
        // The rim (60, 0) model units from the centre dragged by (0, 80): radius 100.
        {"centre circle rim",
         DragCentreCircle(false, true),
         0,
         40,
         {DragExpectedShape(CShape::kCircle, centre, rel(100, 0))}},
        // (60 + 10, 0 + 12): radius sqrt(5044) = 71.02, rounded 71.
        {"centre circle rim, rounded",
         DragCentreCircle(false, true),
         5,
         6,
         {DragExpectedShape(CShape::kCircle, centre, rel(71, 0))}},
        {"centre circle centre", DragCentreCircle(true, false), 20, 20, {}},
        // The centre stays even when it is selected with the rim.
        {"centre circle both",
         DragCentreCircle(true, true),
         0,
         40,
         {DragExpectedShape(CShape::kCircle, centre, rel(100, 0))}},
        // A: (120, 0) + (20, 50) slides back onto its axis at (140, 0); B stays.
        {"ellipse end sideways",
         DragEllipse({1}),
         10,
         25,
         {DragExpectedShape(CShape::kEllipse, centre, rel(140, 0), rel(0, 60))}},
        // The mirror end A' (-120, 0) + (-20, 14) gives the end (-140, 0); normalised, the
        // second axis turns to (0, -60).
        {"ellipse mirror end",
         DragEllipse({3}),
         -10,
         7,
         {DragExpectedShape(CShape::kEllipse, centre, rel(-140, 0), rel(0, -60))}},
        // B (0, 60) + (80, 80) slides to (0, 140), now the longer axis, so it comes
        // first; A (120, 0) is mirrored across it to keep the turn: (-120, 0).
        {"ellipse second axis grows",
         DragEllipse({2}),
         40,
         40,
         {DragExpectedShape(CShape::kEllipse, centre, rel(0, 140), rel(-120, 0))}},
        {"ellipse both axes",
         DragEllipse({1, 2}),
         10,
         10,
         {DragExpectedShape(CShape::kEllipse, centre, rel(140, 0), rel(0, 80))}},
        {"ellipse both ends of one axis", DragEllipse({1, 3}), 10, 10, {}},
        {"ellipse both ends of the other", DragEllipse({2, 4}), 10, 10, {}},
        {"ellipse centre only", DragEllipse({0}), 10, 10, {}},
    };
    for (const Case& c : cases) {
        DragCanvas canvas;
        canvas.Punch({&c.array});
        canvas.Drag(c.dx, c.dy);
        EXPECT_EQ(canvas.image, DesignWithShapes(c.expected)) << c.name;
        EXPECT_EQ(canvas.image == DragDesign(), c.expected.empty()) << c.name;
    }
}

TEST(RubberbandDrag, CircleThroughThreePoints)
{
    CPunchPointArray circle = {DragRecord(150, 200, PP_CIRCLE_3POINT), DragRecord(200, 150, PP_CIRCLE_3POINT),
                               DragRecord(250, 200, PP_CIRCLE_3POINT)};
    DragCanvas none;
    none.Punch({&circle});
    none.Drag(10, 10);
    EXPECT_EQ(none.image, DragDesign());

    // The top point dragged up by 10: the circle through (150, 200), (200, 140), (250, 200).
    circle[1].selected = 1;
    DragCanvas moved;
    moved.Punch({&circle});
    moved.Drag(0, -10);
    EXPECT_EQ(moved.image,
              DesignWithShapes({DragExpectedShape(CShape::kCircle3Points, DragModelPoint(150, 200),
                                                  DragModelPoint(200, 140), DragModelPoint(250, 200))}));
    // Dragged onto the line through the other two: the line from the first to the third.
    DragCanvas flat;
    flat.Punch({&circle});
    flat.Drag(0, 50);
    EXPECT_EQ(flat.image, DesignWithShapes({DragExpectedShape(CShape::kLine, DragModelPoint(150, 200),
                                                              DragModelPoint(250, 200))}));
}

// ---- screen bookkeeping -------------------------------------------------------------------

// Outlines of every kind and a stitch run, partly selected.
struct DragMixedScene
{
    DragMixedScene()
    {
        path = DragPathCases()[0].path; // the line path
        path[1].selected = 1;
        circle = DragCentreCircle(false, true);
        ellipse = DragEllipse({2});
        needles = DragNeedles({3, 4, 5});
        canvas.Punch({&path, &circle, &ellipse});
        canvas.Needles({&needles});
    }
    CPunchPointArray path;
    CPunchPointArray circle;
    CPunchPointArray ellipse;
    CNeedlePointArray needles;
    DragCanvas canvas;
};

TEST(RubberbandDrag, DrawingTheFeedbackTwiceLeavesEveryPixel)
{
    DragMixedScene scene;
    CRubberband& rb = scene.canvas.rb;
    CDC* dc = scene.canvas.dc.get();
    scene.canvas.Drag(12, -7);
    const QImage shown = scene.canvas.image.copy();
    ASSERT_NE(shown, DragDesign());
    // Drawn once more it goes, once more again it is back.
    rb.RedrawFeedback(dc, kDragBlue, R2_XORPEN);
    EXPECT_EQ(scene.canvas.image, DragDesign());
    rb.RedrawFeedback(dc, kDragBlue, R2_XORPEN);
    EXPECT_EQ(scene.canvas.image, shown);
    // The same offset again, or away and back: the same picture.
    scene.canvas.Drag(12, -7);
    EXPECT_EQ(scene.canvas.image, shown);
    scene.canvas.Drag(-30, 44);
    EXPECT_NE(scene.canvas.image, shown);
    scene.canvas.Drag(12, -7);
    EXPECT_EQ(scene.canvas.image, shown);
    // Erasing removes it and forgets the arrays.
    rb.EraseFeedback(dc, kDragBlue);
    EXPECT_EQ(scene.canvas.image, DragDesign());
    EXPECT_FALSE(rb.IsMoveFeedbackDrawn());
    EXPECT_EQ(rb.GetMoveOffset(), CSize(0, 0));
    scene.canvas.Drag(12, -7);
    EXPECT_EQ(scene.canvas.image, DragDesign()) << "the erase emptied the moving lists";
}

TEST(RubberbandDrag, RepaintThenMoveMatchesTheLiveScreen)
{
    DragMixedScene live;
    DragMixedScene repainted;
    live.canvas.Drag(8, 3);
    repainted.canvas.Drag(8, 3);
    repainted.canvas.Repaint();
    EXPECT_EQ(repainted.canvas.image, live.canvas.image);
    live.canvas.Drag(-15, 22);
    repainted.canvas.Drag(-15, 22);
    EXPECT_EQ(repainted.canvas.image, live.canvas.image);
    repainted.canvas.rb.EraseFeedback(repainted.canvas.dc.get(), kDragBlue);
    EXPECT_EQ(repainted.canvas.image, DragDesign());
}

TEST(RubberbandDrag, RemovalDrawsWhatWasShownEvenWhenTheArraysChanged)
{
    // The arrays are to stay unchanged while shown; if the selection changes all the
    // same, the old picture still goes exactly.
    DragMixedScene scene;
    scene.canvas.Drag(10, 10);
    scene.path[1].selected = 0;
    scene.needles[4].m_Selected = 0;
    scene.canvas.rb.EraseFeedback(scene.canvas.dc.get(), kDragBlue);
    EXPECT_EQ(scene.canvas.image, DragDesign());
}

TEST(RubberbandDrag, HandOversAndResetClearTheDrag)
{
    DragMixedScene scene;
    CRubberband& rb = scene.canvas.rb;
    scene.canvas.Drag(10, 10);
    CPunchPointArray punch;
    rb.TakePunchPoints(scene.canvas.dc.get(), kDragBlue, false, punch);
    EXPECT_EQ(scene.canvas.image, DragDesign());

    DragMixedScene stitches;
    stitches.canvas.Drag(10, 10);
    CNeedlePointArray needles;
    stitches.canvas.rb.TakeNeedlePoints(stitches.canvas.dc.get(), kDragBlue, needles);
    EXPECT_EQ(stitches.canvas.image, DragDesign());

    // Reset draws nothing and forgets the arrays and the offset.
    DragMixedScene reset;
    reset.canvas.Drag(10, 10);
    const QImage shown = reset.canvas.image.copy();
    reset.canvas.rb.Reset();
    EXPECT_EQ(reset.canvas.image, shown);
    EXPECT_FALSE(reset.canvas.rb.IsMoveFeedbackDrawn());
    EXPECT_EQ(reset.canvas.rb.GetMoveOffset(), CSize(0, 0));
    reset.canvas.Drag(3, 3);
    EXPECT_EQ(reset.canvas.image, shown);
}

// ---- constraint ----------------------------------------------------------------------------

TEST(RubberbandDrag, OneSelectedPointConstrainsTheDrag)
{
    // The edge case: one selected punch point, a (10, 3) drag with the constraint shows
    // it moved only across; with two selected points the same drag is not constrained.
    CPunchPointArray line = DragPathCases()[0].path;
    line[2].selected = 1;
    DragCanvas one;
    one.Punch({&line});
    one.Drag(10, 3, true);
    EXPECT_EQ(one.rb.GetMoveOffset(), CSize(20, 0));
    EXPECT_EQ(one.image,
              DesignWithShapes(
                  {DragExpectedShape(CShape::kLine, DragModelPoint(120, 80), DragModelPoint(210, 150)),
                   DragExpectedShape(CShape::kLine, DragModelPoint(210, 150), DragModelPoint(300, 120))}));
    line[1].selected = 1;
    DragCanvas two;
    two.Punch({&line});
    two.Drag(10, 3, true);
    EXPECT_EQ(two.rb.GetMoveOffset(), CSize(20, 6));
    // Without the flag nothing is constrained.
    line[1].selected = 0;
    DragCanvas free;
    free.Punch({&line});
    free.Drag(10, 3, false);
    EXPECT_EQ(free.rb.GetMoveOffset(), CSize(20, 6));
}

TEST(RubberbandDrag, ConstraintByDirection)
{
    // Whole degrees of the model offset, y down: 45..134 and 225..314 vertical.
    struct Case
    {
        CSize in;
        CSize out;
    };
    const std::vector<Case> cases = {
        {{20, 6}, {20, 0}},     // 16.7
        {{10, 10}, {0, 10}},    // 45
        {{100, 98}, {100, 0}},  // 44.43
        {{200, 197}, {0, 197}}, // 44.57, rounds to 45
        {{-10, 10}, {-10, 0}},  // 135
        {{-99, 100}, {-99, 0}}, // 134.71, rounds to 135
        {{-10, -10}, {0, -10}}, // 225
        {{10, -10}, {10, 0}},   // 315
        {{11, -10}, {11, 0}},   // 317.7
        {{9, -10}, {0, -10}},   // 312.0
        {{0, -40}, {0, -40}},   // 270
        {{-40, 0}, {-40, 0}},   // 180
        {{0, 0}, {0, 0}},
    };
    CPunchPointArray line = DragPathCases()[0].path;
    line[0].selected = 1;
    CRubberband rb;
    rb.SetMovingPunchArrays({&line});
    for (const Case& c : cases) {
        CSize offset = c.in;
        rb.ConstrainMoveOffset(true, offset);
        EXPECT_EQ(offset, c.out) << c.in.cx << "," << c.in.cy;
        offset = c.in;
        rb.ConstrainMoveOffset(false, offset);
        EXPECT_EQ(offset, c.in);
    }
}

TEST(RubberbandDrag, TheReferencePointIsOneSelectedPunchOrNeedlePoint)
{
    CPunchPointArray line = DragPathCases()[0].path;
    CNeedlePointArray one = DragNeedles({4});
    CNeedlePointArray two = DragNeedles({4, 5});
    struct Case
    {
        const char* name;
        int punchSelected; // records of the line selected, from 0
        const CNeedlePointArray* needles;
        bool constrained;
    };
    const std::vector<Case> cases = {
        {"one punch point", 1, nullptr, true},
        {"one punch point, two needle points", 1, &two, true},
        // Not one punch point: the needle points are counted (the selection never
        // mixes the two, but the rule reads so).
        {"two punch points, one needle point", 2, &one, true},
        {"one needle point", 0, &one, true},
        {"two needle points", 0, &two, false},
        {"nothing selected", 0, nullptr, false},
    };
    for (const Case& c : cases) {
        CPunchPointArray path = line;
        for (int i = 0; i < c.punchSelected; ++i)
            path[static_cast<std::size_t>(i)].selected = 1;
        CRubberband rb;
        rb.SetMovingPunchArrays({&path});
        if (c.needles != nullptr)
            rb.SetMovingNeedleArrays({c.needles});
        CSize offset(20, 6);
        rb.ConstrainMoveOffset(true, offset);
        EXPECT_EQ(offset, c.constrained ? CSize(20, 0) : CSize(20, 6)) << c.name;
    }
}

TEST(RubberbandDrag, ConstrainDragDelta)
{
    CPunchPointArray line = DragPathCases()[0].path;
    line[3].selected = 1;
    CRubberband rb;
    rb.SetMovingPunchArrays({&line});
    CPoint out(99, 99);
    EXPECT_EQ(&rb.ConstrainDragDelta(out, 100, 100, 110, 103, true), &out);
    EXPECT_EQ(out, CPoint(10, 0));
    // (-7, 20): model (-14, 40), 109.3 degrees: vertical.
    EXPECT_EQ(rb.ConstrainDragDelta(out, 100, 100, 93, 120, true), CPoint(0, 20));
    EXPECT_EQ(rb.ConstrainDragDelta(out, 100, 100, 93, 120, false), CPoint(-7, 20));
    EXPECT_EQ(rb.ConstrainDragDelta(out, 5, 5, 5, 5, true), CPoint(0, 0));
    // Far beyond the view's range the delta is clamped, never overflowed.
    EXPECT_EQ(rb.ConstrainDragDelta(out, INT_MIN, 0, INT_MAX, 0, false),
              CPoint(CRubberband::kMaxDragDelta, 0));
}

// ---- bad and large input --------------------------------------------------------------------

TEST(RubberbandDrag, IllFormedArraysDrawNothing)
{
    std::vector<CPunchPointArray> arrays = {
        {DragRecord(40, 40, PP_START), DragRecord(90, 90, PP_ARC_MIDDLE)}, // arc without end
        {DragRecord(40, 40, PP_START), DragRecord(90, 90, PP_CURVE)},      // curve without tangents
        {DragRecord(40, 40, PP_START), DragRecord(0, 0, PP_CLOSING_LINE), DragRecord(90, 90, PP_LINE)},
        {DragRecord(40, 40, PP_LINE), DragRecord(90, 90, PP_LINE)},                   // no start record
        {DragRecord(40, 40, PP_CIRCLE_3POINT), DragRecord(90, 90, PP_CIRCLE_3POINT)}, // two of three
        {DragRecord(40, 40, PP_ELLIPSE), DragRecord(90, 90, PP_ELLIPSE), DragRecord(40, 90, PP_ELLIPSE)},
        {DragRecord(40, 40, PP_START)}, // one record
        {},
    };
    std::vector<const CPunchPointArray*> pointers;
    for (CPunchPointArray& a : arrays) {
        for (CPunchPoint& p : a)
            p.selected = 1;
        pointers.push_back(&a);
    }
    pointers.push_back(nullptr);
    DragCanvas canvas;
    canvas.Punch(pointers);
    canvas.Drag(10, 10, true);
    canvas.Drag(INT_MAX, INT_MIN, false);
    EXPECT_EQ(canvas.image, DragDesign());
}

TEST(RubberbandDrag, HostileOffsetsStayInRange)
{
    // Any int delta is clamped: the points land far off the image, nothing overflows.
    DragMixedScene scene;
    scene.canvas.Drag(INT_MAX, INT_MAX);
    EXPECT_EQ(scene.canvas.rb.GetMoveOffset(),
              CSize(2 * CRubberband::kMaxDragDelta, 2 * CRubberband::kMaxDragDelta));
    scene.canvas.Drag(INT_MIN, 0);
    scene.canvas.rb.EraseFeedback(scene.canvas.dc.get(), kDragBlue);
    EXPECT_EQ(scene.canvas.image, DragDesign());
}

// Drags over scale x 25,000 needle points with every other one selected (a run each)
// and scale x 8,000 selected line vertices, then erases; 0 when the design is back.
int DragLargeSelection(int scale)
{
    CNeedlePointArray needles(static_cast<std::size_t>(scale) * 25000);
    for (std::size_t i = 0; i < needles.size(); ++i) {
        needles[i].x = DragModel(20 + static_cast<int>(i % 360));
        needles[i].y = DragModel(20 + static_cast<int>((i / 360) % 360));
        needles[i].m_Selected = static_cast<int>(i % 2);
    }
    CPunchPointArray path;
    path.push_back(DragRecord(20, 20, PP_START));
    for (int i = 1; i < scale * 8000; ++i)
        path.push_back(DragRecord(20 + i % 350, 20 + (i / 350) % 350, PP_LINE));
    for (CPunchPoint& p : path)
        p.selected = 1;
    DragCanvas canvas;
    canvas.Needles({&needles});
    canvas.Punch({&path});
    canvas.Drag(3, 4);
    canvas.Drag(-5, 2);
    canvas.rb.EraseFeedback(canvas.dc.get(), kDragBlue);
    return canvas.image == DragDesign() ? 0 : 1;
}

TEST(RubberbandDrag, LargeSelectionsCostTheirSize)
{
    // 8x the points may take at most 20x the time and 12x the memory of 1x (linear is
    // 8x, quadratic 64x), and under 8 s; small figures count as 50 ms and 16 MiB.
    int one = -1, eight = -1;
    const auto [cost1, cost8] =
        LeastTimes([&] { return MeasureInChild([] { return DragLargeSelection(1); }, &one); },
                   [&] { return MeasureInChild([] { return DragLargeSelection(8); }, &eight); }, 20.0, 0.05);
    ASSERT_TRUE(cost1.ok && cost8.ok);
    EXPECT_EQ(one, 0);
    EXPECT_EQ(eight, 0);
    std::printf("drag: 1x %.3f s %ld KiB, 8x %.3f s %ld KiB\n", cost1.seconds, cost1.peakGrowthKiB,
                cost8.seconds, cost8.peakGrowthKiB);
    EXPECT_LE(cost8.seconds, 20.0 * std::max(cost1.seconds, 0.05));
    EXPECT_LE(cost8.peakGrowthKiB, 12 * std::max(cost1.peakGrowthKiB, 16L * 1024));
    EXPECT_LT(cost8.seconds, 8.0);
}

// ---- in the view ---------------------------------------------------------------------------

TEST(RubberbandDrag, ViewRepaintKeepsTheDragFeedback)
{
    PlatformSandbox sandbox;
    CQV518KDoc doc;
    doc.OnNewDocument();
    CQV518KView view(doc);
    view.resize(300, 200);
    view.show();
    view.OnInitialUpdate();
    view.viewport()->grab();
    const QImage design = view.BackBuffer().copy();

    // A line path across the visible part of the view, its middle vertex selected.
    CDC& dc = view.BeginFeedback();
    CPoint a(20, 30), b(150, 120), c(280, 40);
    dc.DPtoLP(&a);
    dc.DPtoLP(&b);
    dc.DPtoLP(&c);
    CPunchPointArray path = {CPunchPoint(DragModel(a.x), DragModel(a.y), PP_START),
                             CPunchPoint(DragModel(b.x), DragModel(b.y), PP_LINE),
                             CPunchPoint(DragModel(c.x), DragModel(c.y), PP_LINE)};
    path[1].selected = 1;
    view.m_Rubberband.SetMovingPunchArrays({&path});
    view.m_Rubberband.DrawMoveFeedback(&dc, CQV518KView::kRubberbandColor, 0, -(b.y - a.y) / 2, false);
    view.EndFeedback();
    const QImage shown = view.BackBuffer().copy();
    EXPECT_NE(shown, design);

    view.Invalidate();
    view.viewport()->grab();
    EXPECT_EQ(view.BackBuffer(), shown);

    CDC& again = view.BeginFeedback();
    view.m_Rubberband.EraseFeedback(&again, CQV518KView::kRubberbandColor);
    view.EndFeedback();
    EXPECT_EQ(view.BackBuffer(), design);
}

} // namespace
