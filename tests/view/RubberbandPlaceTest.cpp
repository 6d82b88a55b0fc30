#include "model/NeedlePoint.h"
#include "model/PunchPoint.h"
#include "platform/DC.h"
#include "view/FeedbackWindow.h"
#include "view/Rubberband.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <memory>
#include <vector>

// Rotate, placing and start-marker feedback on an image standing for the view's back
// buffer (view units are its pixels; model = 2 * view - 32768). Expected rectangles,
// angles and labels are worked by hand or in python3 from the rules: a rectangle placed
// by its anchor kind, the turn 0 straight up growing clockwise on screen, the release
// angle 360 - (direction + 90).

namespace {

constexpr COLORREF kPlaceBlue = 0xFF0000;

int PlaceModel(int view)
{
    return 2 * view - 32768;
}

QImage PlaceDesign()
{
    QImage image(400, 400, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.fillRect(30, 210, 180, 120, QColor(170, 170, 170));
    painter.setPen(QPen(Qt::black, 3));
    painter.drawLine(0, 399, 399, 0);
    painter.setPen(QPen(QColor(30, 160, 40), 1));
    painter.drawEllipse(QPoint(250, 150), 90, 45);
    return image;
}

// The view's window as the label sees it: invalidated rectangles are recorded.
class PlaceWindow : public CFeedbackWindow
{
public:
    void InvalidateRect(const CRect& rect, bool /*erase*/) override { invalidated.push_back(rect); }
    void ValidateRect(const CRect& /*rect*/) override {}
    void UpdateWindow() override {}
    CRect GetClientRect() const override { return CRect(0, 0, 400, 400); }
    void SetCapture() override {}
    void ReleaseCapture() override {}
    std::vector<CRect> invalidated;
};

struct PlaceCanvas
{
    explicit PlaceCanvas(bool blank = false)
        : blankDesign(blank), image(Design()), dc(std::make_unique<CDC>(image))
    {
        rb.SetOwnerView(&window);
    }
    QImage Design() const
    {
        if (!blankDesign)
            return PlaceDesign();
        QImage white(400, 400, QImage::Format_RGB32);
        white.fill(Qt::white);
        return white;
    }
    // The view's repaint: the design afresh, then the shown feedback again.
    void Repaint()
    {
        dc.reset();
        image = Design();
        dc = std::make_unique<CDC>(image);
        rb.RedrawFeedback(dc.get(), kPlaceBlue, R2_XORPEN);
    }
    QImage Snapshot()
    {
        dc.reset();
        QImage copy = image.copy();
        dc = std::make_unique<CDC>(image);
        return copy;
    }

    bool blankDesign;
    QImage image;
    std::unique_ptr<CDC> dc;
    PlaceWindow window;
    CRubberband rb;
};

// Pixels that differ, outside the given rectangles (the opaque angle labels).
int PlaceDiffering(const QImage& a, const QImage& b, const std::vector<CRect>& skip = {})
{
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            bool skipped = false;
            for (const CRect& r : skip)
                skipped = skipped || (x >= r.left && x < r.right && y >= r.top && y < r.bottom);
            if (!skipped && a.pixel(x, y) != b.pixel(x, y))
                ++count;
        }
    return count;
}

TEST(RubberbandPlace, PlacingRectangleByAnchorKind)
{
    struct Case
    {
        CRect data;
        int kind;
        CPoint anchor;
        CRect expected;
    };
    const Case cases[] = {
        {CRect(10, 20, 110, 60), 1, CPoint(), CRect(450, 480, 550, 520)},
        {CRect(10, 20, 110, 60), 2, CPoint(), CRect(500, 500, 600, 540)},
        {CRect(10, 20, 110, 60), 3, CPoint(), CRect(500, 460, 600, 500)},
        {CRect(10, 20, 110, 60), 4, CPoint(), CRect(400, 500, 500, 540)},
        {CRect(10, 20, 110, 60), 5, CPoint(), CRect(400, 460, 500, 500)},
        // The anchor (30, 50) lies 20 right of and 30 below the data's upper-left.
        {CRect(10, 20, 110, 60), 6, CPoint(30, 50), CRect(480, 470, 580, 510)},
        {CRect(10, 20, 110, 60), 6, CPoint(10, 20), CRect(500, 500, 600, 540)},
        // Halves are truncated: an odd size loses a unit on the right and bottom.
        {CRect(0, 0, 101, 41), 1, CPoint(), CRect(450, 480, 550, 520)},
        // An unknown kind is taken as centred.
        {CRect(10, 20, 110, 60), 9, CPoint(), CRect(450, 480, 550, 520)},
    };
    for (const Case& c : cases) {
        CRubberband rb;
        rb.SetPlacingRect(nullptr, kPlaceBlue, 0, 0, c.data, c.kind, c.anchor.x, c.anchor.y);
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(rb.PlacingRectAt(500, 500), c.expected);
        CPoint origin;
        EXPECT_EQ(rb.GetPlacingOrigin(&origin, 500, 500), &origin);
        EXPECT_EQ(origin, c.expected.TopLeft());
    }
}

TEST(RubberbandPlace, PlacingRectangleFollowsTheMouseAndLeavesNoPixel)
{
    PlaceCanvas canvas;
    const QImage design = canvas.Snapshot();
    canvas.rb.SetPlacingRect(canvas.dc.get(), kPlaceBlue, 200, 100, CRect(0, 0, 100, 40), 1, 0, 0);
    QImage shown = canvas.Snapshot();
    // The frame (150, 80)-(250, 120): its border pixels blue on white (yellow pen
    // exclusive-or white), right and bottom edges exclusive.
    EXPECT_EQ(shown.pixel(150, 80), qRgb(0, 0, 255));
    EXPECT_EQ(shown.pixel(249, 119), qRgb(0, 0, 255));
    EXPECT_EQ(shown.pixel(250, 120), qRgb(255, 255, 255));
    EXPECT_EQ(shown.pixel(200, 100), design.pixel(200, 100));
    EXPECT_TRUE(canvas.rb.IsPlacingDrawn());

    canvas.rb.DrawPlacingRect(canvas.dc.get(), kPlaceBlue, 230, 260);
    canvas.rb.DrawPlacingRect(canvas.dc.get(), kPlaceBlue, 310, 290);
    shown = canvas.Snapshot();
    EXPECT_EQ(shown.pixel(150, 80), design.pixel(150, 80));
    EXPECT_NE(shown.pixel(260, 270), design.pixel(260, 270));

    // A repaint shows the same frame; erasing leaves the design exactly.
    canvas.Repaint();
    EXPECT_EQ(PlaceDiffering(canvas.Snapshot(), shown), 0);
    canvas.rb.EraseFeedback(canvas.dc.get(), kPlaceBlue);
    EXPECT_EQ(PlaceDiffering(canvas.Snapshot(), design), 0);
    EXPECT_FALSE(canvas.rb.IsPlacingDrawn());
}

TEST(RubberbandPlace, PlacingRectangleOfZeroHeightIsALine)
{
    PlaceCanvas canvas(true);
    canvas.rb.SetPlacingRect(canvas.dc.get(), kPlaceBlue, 50, 20, CRect(0, 0, 100, 0), 2, 0, 0);
    const QImage shown = canvas.Snapshot();
    for (int x = 50; x < 150; ++x)
        ASSERT_EQ(shown.pixel(x, 20), qRgb(0, 0, 255)) << x;
    EXPECT_EQ(shown.pixel(150, 20), qRgb(255, 255, 255));
    int blue = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            blue += shown.pixel(x, y) == qRgb(0, 0, 255) ? 1 : 0;
    EXPECT_EQ(blue, 100);
}

// A rotate set-up: centre (200, 200), selection (150, 170)-(250, 230), so the handle
// lies round(hypot(50, 30)) = 58 above the centre, at (200, 142).
struct RotateSetup
{
    RotateSetup()
    {
        punch = {CPunchPoint(PlaceModel(160), PlaceModel(180), PP_START),
                 CPunchPoint(PlaceModel(240), PlaceModel(180), PP_LINE),
                 CPunchPoint(PlaceModel(240), PlaceModel(220), PP_LINE), CPunchPoint(0, 0, PP_CLOSING_LINE)};
        for (const CPoint& p : {CPoint(150, 230), CPoint(200, 170), CPoint(250, 230)}) {
            CNeedlePoint n;
            n.x = PlaceModel(p.x);
            n.y = PlaceModel(p.y);
            needles.push_back(n);
        }
        canvas.rb.StartRotate(canvas.dc.get(), kPlaceBlue, 200, 200, 150, 170, 250, 230, {&punch},
                              {&needles});
    }
    CPunchPointArray punch;
    CNeedlePointArray needles;
    PlaceCanvas canvas;
};

TEST(RubberbandPlace, RotateHandleAboveTheCentre)
{
    RotateSetup setup;
    CRubberband& rb = setup.canvas.rb;
    EXPECT_TRUE(rb.IsRotationHandleShown());
    // Hit within 15 device pixels of the radius (200, 200)-(200, 142).
    EXPECT_TRUE(rb.HitRotationHandle(setup.canvas.dc.get(), 200, 150));
    EXPECT_TRUE(rb.HitRotationHandle(setup.canvas.dc.get(), 214, 170));
    EXPECT_FALSE(rb.HitRotationHandle(setup.canvas.dc.get(), 215, 170));
    EXPECT_FALSE(rb.HitRotationHandle(setup.canvas.dc.get(), 200, 120));
    // The opaque handle: red dots at centre and handle, the circle's top at the handle.
    const QImage shown = setup.canvas.Snapshot();
    EXPECT_EQ(shown.pixel(200, 200), qRgb(255, 0, 0));
    EXPECT_EQ(shown.pixel(200, 142), qRgb(255, 0, 0));

    rb.DrawRotateFeedback(setup.canvas.dc.get(), kPlaceBlue, 200, 60, false, false);
    EXPECT_EQ(rb.GetAngleLabel().m_strText, QStringLiteral("Angle:     0.0"));
    EXPECT_EQ(rb.GetAngleLabel().m_ptAnchor, CPoint(200, 200));
    CPoint centre;
    EXPECT_DOUBLE_EQ(rb.GetRotateAngle(setup.canvas.dc.get(), kPlaceBlue, 200, 60, false, false, &centre),
                     360.0);
    EXPECT_EQ(centre, CPoint(200, 200));
    EXPECT_FALSE(rb.IsRotateFeedbackDrawn());
}

TEST(RubberbandPlace, RotateLabelAndAngleWithShiftAndCtrl)
{
    struct Case
    {
        CPoint mouse;
        bool quarter;
        bool snap;
        const char* label;
        double angle;
    };
    // Worked in python3: the point 58 toward the mouse, its whole-degree direction
    // snapped (quarter by 45-degree sectors, Ctrl to 15 degrees, distance kept).
    const Case cases[] = {
        {CPoint(300, 200), false, false, "Angle:    90.0", 270.0},
        {CPoint(200, 300), false, false, "Angle:   180.0", 180.0},
        {CPoint(100, 200), false, false, "Angle:   270.0", 90.0},
        {CPoint(260, 190), true, false, "Angle:    90.0", 270.0},
        {CPoint(230, 120), true, false, "Angle:     0.0", 360.0},
        {CPoint(264, 277), false, true, "Angle:   135.0", 225.0},
        {CPoint(262, 279), false, true, "Angle:   150.4", 209.886527},
    };
    for (const Case& c : cases) {
        RotateSetup setup;
        CRubberband& rb = setup.canvas.rb;
        SCOPED_TRACE(c.label);
        rb.DrawRotateFeedback(setup.canvas.dc.get(), kPlaceBlue, c.mouse.x, c.mouse.y, c.quarter, c.snap);
        EXPECT_EQ(rb.GetAngleLabel().m_strText, QString::fromLatin1(c.label));
        EXPECT_NEAR(rb.GetRotateAngle(setup.canvas.dc.get(), kPlaceBlue, c.mouse.x, c.mouse.y, c.quarter,
                                      c.snap, nullptr),
                    c.angle, 1e-5);
    }
}

TEST(RubberbandPlace, RotateFeedbackDrawnTwiceLeavesEveryPixel)
{
    RotateSetup setup;
    PlaceCanvas& canvas = setup.canvas;
    const QImage design = PlaceDesign();
    // The repaint after the start turns the opaque handle into an exclusive-or one.
    canvas.Repaint();
    const QImage handleOnly = canvas.Snapshot();
    EXPECT_GT(PlaceDiffering(handleOnly, design), 0);

    std::vector<CRect> labels;
    for (const CPoint& p : {CPoint(300, 200), CPoint(260, 260), CPoint(120, 150)}) {
        canvas.rb.DrawRotateFeedback(canvas.dc.get(), kPlaceBlue, p.x, p.y, false, false);
        labels.push_back(canvas.rb.GetAngleLabel().m_rcLast);
    }
    const QImage moving = canvas.Snapshot();
    EXPECT_GT(PlaceDiffering(moving, handleOnly, labels), 0);
    // A repaint shows the same picture again (the label is drawn once more).
    canvas.Repaint();
    EXPECT_EQ(PlaceDiffering(canvas.Snapshot(), moving), 0);

    // Reading the angle removes the turning copies; the handle stays.
    canvas.rb.GetRotateAngle(canvas.dc.get(), kPlaceBlue, 120, 150, false, false, nullptr);
    EXPECT_EQ(PlaceDiffering(canvas.Snapshot(), handleOnly, labels), 0);
    canvas.rb.EraseFeedback(canvas.dc.get(), kPlaceBlue);
    EXPECT_EQ(PlaceDiffering(canvas.Snapshot(), design, labels), 0);
    EXPECT_FALSE(canvas.rb.TakeRepaintNeed());
    EXPECT_FALSE(canvas.rb.IsRotationHandleShown());
}

TEST(RubberbandPlace, OpaqueHandleErasedAsksForRepaint)
{
    RotateSetup setup;
    setup.canvas.rb.EraseFeedback(setup.canvas.dc.get(), kPlaceBlue);
    EXPECT_TRUE(setup.canvas.rb.TakeRepaintNeed());
}

// A punch record at a view position; tangents and closing records as stored.
CPunchPoint PlaceRecord(int vx, int vy, int attribute, bool selected = false)
{
    const bool raw = attribute == PP_TANGENT || attribute == PP_CLOSING_CURVE;
    CPunchPoint p(raw ? vx : PlaceModel(vx), raw ? vy : PlaceModel(vy), attribute);
    p.selected = selected ? 1 : 0;
    return p;
}

// A spline: start, then three curve points, each position followed by its tangent
// (directions of length 20000: the one after point 2 given).
CPunchPointArray PlaceSpline(int selectedTangent, CPoint tangent2 = CPoint(20000, 0))
{
    CPunchPointArray path = {PlaceRecord(40, 300, PP_START),  PlaceRecord(20000, 0, PP_TANGENT),
                             PlaceRecord(140, 250, PP_CURVE), PlaceRecord(tangent2.x, tangent2.y, PP_TANGENT),
                             PlaceRecord(230, 320, PP_CURVE), PlaceRecord(20000, 0, PP_TANGENT),
                             PlaceRecord(330, 280, PP_CURVE), PlaceRecord(0, -20000, PP_TANGENT)};
    path[static_cast<std::size_t>(selectedTangent)].selected = 1;
    return path;
}

TEST(RubberbandPlace, TangentWorkArrayByPosition)
{
    struct Case
    {
        const char* name;
        CPunchPointArray path;
        int index;
        std::vector<int> copied;     // indices of the path copied, in order
        std::vector<int> attributes; // the work array's attributes
    };
    const CPunchPointArray closing = {
        PlaceRecord(100, 100, PP_START),     PlaceRecord(20000, 0, PP_TANGENT),
        PlaceRecord(300, 150, PP_CURVE),     PlaceRecord(0, 20000, PP_TANGENT),
        PlaceRecord(0, 0, PP_CLOSING_CURVE), PlaceRecord(0, -20000, PP_TANGENT, true)};
    CPunchPointArray corner = {PlaceRecord(40, 150, PP_START),         PlaceRecord(20000, 0, PP_TANGENT),
                               PlaceRecord(180, 200, PP_CURVE_CORNER), PlaceRecord(0, 20000, PP_TANGENT),
                               PlaceRecord(180, 200, PP_CURVE),        PlaceRecord(20000, 0, PP_TANGENT),
                               PlaceRecord(320, 140, PP_CURVE),        PlaceRecord(0, -20000, PP_TANGENT)};
    CPunchPointArray cornerOwn = corner;
    cornerOwn[3].selected = 1;
    CPunchPointArray cornerNext = corner;
    cornerNext[5].selected = 1;
    const Case cases[] = {
        {"first tangent", PlaceSpline(1), 1, {0, 1, 2, 3}, {0, 10, 6, 10}},
        {"middle tangent", PlaceSpline(3), 3, {0, 1, 2, 3, 4, 5}, {0, 10, 6, 10, 6, 10}},
        {"third tangent", PlaceSpline(5), 3, {2, 3, 4, 5, 6, 7}, {0, 10, 6, 10, 6, 10}},
        {"last tangent", PlaceSpline(7), 3, {4, 5, 6, 7}, {0, 10, 6, 10}},
        {"closing curve's tangent", closing, -3, {2, 3, 4, 5}, {0, 10, 6, 10}},
        {"run start's tangent", cornerOwn, -3, {0, 1, 2, 3}, {0, 10, 6, 10}},
        {"after a run start", cornerNext, 1, {4, 5, 6, 7}, {0, 10, 6, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPunchPointArray work;
        EXPECT_EQ(CRubberband::GetTangentIndex(c.path, work), c.index);
        ASSERT_EQ(work.size(), c.copied.size());
        for (std::size_t k = 0; k < work.size(); ++k) {
            EXPECT_EQ(work[k].attribute, c.attributes[k]) << k;
            const CPunchPoint& source = c.path[static_cast<std::size_t>(c.copied[k])];
            // The closing curve stands at the path's first point.
            const CPoint expected = source.attribute == PP_CLOSING_CURVE ? CPoint(c.path[0].x, c.path[0].y)
                                                                         : CPoint(source.x, source.y);
            EXPECT_EQ(CPoint(work[k].x, work[k].y), expected) << k;
        }
    }
    CPunchPointArray work = {PlaceRecord(1, 1, PP_START)};
    EXPECT_EQ(CRubberband::GetTangentIndex(corner, work), 0);
    EXPECT_TRUE(work.empty());
}

TEST(RubberbandPlace, TangentTurnTowardTheMouse)
{
    struct Case
    {
        CPoint tangent;
        CPoint mouse;
        double turn;
    };
    // The curve point is (140, 250); angles grow clockwise on screen (y down).
    const Case cases[] = {
        {CPoint(20000, 0), CPoint(190, 250), 0.0},   {CPoint(20000, 0), CPoint(140, 300), 90.0},
        {CPoint(20000, 0), CPoint(90, 250), 180.0},  {CPoint(20000, 0), CPoint(140, 200), 270.0},
        {CPoint(0, 20000), CPoint(190, 250), 270.0}, {CPoint(0, 20000), CPoint(190, 300), 315.0},
    };
    for (const Case& c : cases) {
        const CPunchPointArray path = PlaceSpline(3, c.tangent);
        CRubberband rb;
        rb.SetMovingPunchArrays({&path});
        EXPECT_NEAR(rb.GetTangentAngle(c.mouse.x, c.mouse.y), c.turn, 1e-9) << c.mouse.x << "," << c.mouse.y;
    }
    CRubberband none;
    EXPECT_EQ(none.GetTangentAngle(10, 10), 0.0);
}

TEST(RubberbandPlace, TangentFeedbackDrawnTwiceLeavesEveryPixel)
{
    for (const int selected : {1, 3, 7}) {
        SCOPED_TRACE(selected);
        const CPunchPointArray path = PlaceSpline(selected);
        PlaceCanvas canvas;
        const QImage design = PlaceDesign();
        canvas.rb.SetMovingPunchArrays({&path});
        for (const CPoint& p : {CPoint(200, 200), CPoint(150, 330), CPoint(60, 240)})
            canvas.rb.MoveTangentFeedback(canvas.dc.get(), 0x0000FF, kPlaceBlue, p.x, p.y);
        EXPECT_TRUE(canvas.rb.IsTangentFeedbackDrawn());
        const QImage shown = canvas.Snapshot();
        EXPECT_GT(PlaceDiffering(shown, design), 0);
        canvas.Repaint();
        EXPECT_EQ(PlaceDiffering(canvas.Snapshot(), shown), 0);
        canvas.rb.EraseFeedback(canvas.dc.get(), kPlaceBlue);
        EXPECT_EQ(PlaceDiffering(canvas.Snapshot(), design), 0);
        EXPECT_FALSE(canvas.rb.IsTangentFeedbackDrawn());
    }
}

TEST(RubberbandPlace, StartMarkerFollowsTheMouse)
{
    PlaceCanvas canvas(true);
    const QImage blank = canvas.Snapshot();
    canvas.rb.MoveStartMarker(canvas.dc.get(), kPlaceBlue, 100, 100);
    QImage shown = canvas.Snapshot();
    // Not-xor with blue on white gives blue: the squares' corners and the lines' starts.
    for (const CPoint& p :
         {CPoint(85, 85), CPoint(94, 94), CPoint(105, 85), CPoint(114, 94), CPoint(95, 95), CPoint(99, 99)})
        EXPECT_EQ(shown.pixel(p.x, p.y), qRgb(0, 0, 255)) << p.x << "," << p.y;
    EXPECT_EQ(shown.pixel(90, 90), qRgb(255, 255, 255));
    canvas.rb.MoveStartMarker(canvas.dc.get(), kPlaceBlue, 200, 150);
    canvas.Repaint();
    shown = canvas.Snapshot();
    EXPECT_EQ(shown.pixel(85, 85), qRgb(255, 255, 255));
    EXPECT_EQ(shown.pixel(185, 135), qRgb(0, 0, 255));
    canvas.rb.EraseFeedback(canvas.dc.get(), kPlaceBlue);
    EXPECT_EQ(PlaceDiffering(canvas.Snapshot(), blank), 0);
}

} // namespace
