#include "document/QV518KDoc.h"
#include "platform/DC.h"
#include "support/PlatformSandbox.h"
#include "view/QV518KView.h"
#include "view/Rubberband.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <memory>
#include <vector>

// The rubber band's exclusive-or feedback on an image standing for the view's back
// buffer: the design is white with black, grey and coloured figures, so every way a
// pixel can be changed shows.

namespace {

constexpr COLORREF kFeedbackBlue = 0xFF0000;

QImage FeedbackDesign()
{
    QImage image(420, 420, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.fillRect(60, 200, 150, 90, QColor(180, 180, 180));
    painter.setPen(QPen(Qt::black, 3));
    painter.drawLine(0, 0, 419, 419);
    painter.setPen(QPen(QColor(200, 30, 40), 1));
    painter.drawEllipse(QPoint(250, 150), 80, 50);
    return image;
}

struct Step
{
    enum Kind
    {
        kTool,
        kClick,
        kMove,
        kSmooth
    };
    Kind kind;
    int a = 0;
    int b = 0;
};

// A rubber band drawing on an image; view units are the image's pixels.
struct FeedbackScene
{
    FeedbackScene() : image(FeedbackDesign()), dc(std::make_unique<CDC>(image)) {}

    void Run(const std::vector<Step>& steps)
    {
        for (const Step& s : steps) {
            switch (s.kind) {
            case Step::kTool:
                rb.SetTool(dc.get(), kFeedbackBlue, s.a);
                break;
            case Step::kClick:
                rb.AddPoint(dc.get(), kFeedbackBlue, s.a, s.b, false, false);
                break;
            case Step::kMove:
                rb.DrawRubberLine(dc.get(), kFeedbackBlue, s.a, s.b, false, false);
                break;
            case Step::kSmooth:
                rb.SetSmoothArc(s.a != 0);
                break;
            }
        }
    }
    // The view's repaint: the design drawn afresh, then the shown feedback again.
    void Repaint()
    {
        dc.reset();
        image = FeedbackDesign();
        dc = std::make_unique<CDC>(image);
        rb.RedrawFeedback(dc.get(), kFeedbackBlue, R2_XORPEN);
    }

    QImage image;
    std::unique_ptr<CDC> dc;
    CRubberband rb;
};

Step T(int tool)
{
    return {Step::kTool, tool};
}
Step C(int x, int y)
{
    return {Step::kClick, x, y};
}
Step M(int x, int y)
{
    return {Step::kMove, x, y};
}

struct NamedInput
{
    const char* name;
    std::vector<Step> steps;
};

// Inputs stopped half way, the rubber on screen.
std::vector<NamedInput> HalfWayInputs()
{
    using R = CRubberband;
    return {
        {"line",
         {T(R::kStraightLine), C(30, 40), M(90, 60), C(90, 60), M(150, 200), C(150, 200), M(200, 90)}},
        {"polygon", {T(R::kPolygon), C(30, 40), M(90, 60), C(90, 60), C(150, 200), M(300, 330)}},
        {"arc", {T(R::kArc), C(30, 40), M(90, 20), C(90, 20), M(160, 90), C(160, 90), M(120, 250)}},
        {"smooth arc",
         {{Step::kSmooth, 1},
          T(R::kArc),
          C(100, 100),
          C(150, 60),
          C(200, 100),
          M(240, 160),
          C(240, 160),
          M(260, 300)}},
        {"spline",
         {T(R::kSpline), C(30, 40), M(90, 20), C(90, 20), C(160, 90), M(200, 200), C(200, 200), M(300, 150)}},
        {"line, arc and spline",
         {T(R::kStraightLine), C(30, 40), C(90, 40), T(R::kArc), M(120, 90), C(120, 90), C(180, 60),
          T(R::kSpline), C(230, 120), M(260, 200), C(260, 200), M(330, 300)}},
        {"rectangle", {T(R::kRectangle), C(50, 60), M(200, 300), M(210, 250)}},
        {"centre circle", {T(R::kCenterCircle), C(200, 200), M(260, 240), M(230, 260)}},
        {"circle", {T(R::kCircle), C(100, 200), M(200, 120), C(200, 120), M(260, 260), M(250, 300)}},
        {"ellipse", {T(R::kEllipse), C(100, 200), M(300, 220), C(300, 220), M(200, 300), M(210, 320)}},
        {"stitches", {T(R::kStitch), C(30, 40), M(90, 60), C(90, 60), C(150, 200), M(250, 230)}},
        {"a feed's dotted rubber", {T(R::kStitch), C(30, 40), C(90, 60), T(R::kFeed), M(200, 300)}},
    };
}

TEST(RubberbandFeedback, DrawingItTwiceLeavesEveryPixel)
{
    for (const NamedInput& input : HalfWayInputs()) {
        FeedbackScene scene;
        scene.Run(input.steps);
        const QImage shown = scene.image.copy();
        EXPECT_NE(shown, FeedbackDesign()) << input.name;
        // Everything shown drawn once more goes, twice comes back.
        scene.rb.RedrawFeedback(scene.dc.get(), kFeedbackBlue, R2_XORPEN);
        EXPECT_EQ(scene.image, FeedbackDesign()) << input.name;
        scene.rb.RedrawFeedback(scene.dc.get(), kFeedbackBlue, R2_XORPEN);
        EXPECT_EQ(scene.image, shown) << input.name;
        // The rubber moved away and back, or drawn at the same place again.
        const Step& last = input.steps.back();
        scene.rb.DrawRubberLine(scene.dc.get(), kFeedbackBlue, last.a + 37, last.b - 21, false, false);
        scene.rb.DrawRubberLine(scene.dc.get(), kFeedbackBlue, last.a, last.b, false, false);
        scene.rb.DrawRubberLine(scene.dc.get(), kFeedbackBlue, last.a, last.b, false, false);
        EXPECT_EQ(scene.image, shown) << input.name;
    }
}

TEST(RubberbandFeedback, EraseLeavesTheDesignAlone)
{
    for (const NamedInput& input : HalfWayInputs()) {
        FeedbackScene scene;
        scene.Run(input.steps);
        scene.rb.EraseFeedback(scene.dc.get(), kFeedbackBlue);
        EXPECT_EQ(scene.image, FeedbackDesign()) << input.name;
        EXPECT_EQ(scene.rb.GetClickCount(), 0) << input.name;
        EXPECT_TRUE(scene.rb.GetPunchPoints().empty()) << input.name;
        EXPECT_TRUE(scene.rb.GetNeedlePoints().empty()) << input.name;
        // Nothing is left to show after a repaint either.
        scene.Repaint();
        EXPECT_EQ(scene.image, FeedbackDesign()) << input.name;
    }
}

TEST(RubberbandFeedback, RepaintThenOneMoveMatchesTheLiveScreen)
{
    for (const NamedInput& input : HalfWayInputs()) {
        // Live: the input, then one more move. Repainted: the input, a repaint, the move.
        FeedbackScene live;
        live.Run(input.steps);
        FeedbackScene repainted;
        repainted.Run(input.steps);
        repainted.Repaint();
        EXPECT_EQ(repainted.image, live.image) << input.name << ": the repaint shows the feedback again";
        live.Run({M(333, 77)});
        repainted.Run({M(333, 77)});
        EXPECT_EQ(repainted.image, live.image) << input.name;
        // And after it, removing the feedback removes exactly what was drawn.
        repainted.rb.EraseFeedback(repainted.dc.get(), kFeedbackBlue);
        EXPECT_EQ(repainted.image, FeedbackDesign()) << input.name;
    }
}

TEST(RubberbandFeedback, PolygonRepaintShowsPathRubberAndClosingEdge)
{
    using R = CRubberband;
    FeedbackScene scene;
    scene.Run({T(R::kPolygon), C(30, 40), C(90, 60), C(150, 200), M(300, 330)});
    // What the repaint must show: the path and both rubber edges, drawn here with
    // plain XOR lines (the colour's inverse xor the design, shown as blue on white).
    QImage expected = FeedbackDesign();
    {
        CDC dc(expected);
        dc.SelectObject(CPen(PS_SOLID, 0, kFeedbackBlue ^ 0xFFFFFF));
        dc.SetROP2(R2_XORPEN);
        dc.MoveTo(30, 40);
        dc.LineTo(90, 60);
        dc.LineTo(150, 200);
        dc.MoveTo(150, 200); // the rubber edge
        dc.LineTo(300, 330);
        dc.MoveTo(30, 40); // the closing edge
        dc.LineTo(300, 330);
    }
    scene.Repaint();
    EXPECT_EQ(scene.image, expected);
    // One move: the old rubber and closing edge go, the new ones come.
    scene.Run({M(320, 100)});
    QImage moved = FeedbackDesign();
    {
        CDC dc(moved);
        dc.SelectObject(CPen(PS_SOLID, 0, kFeedbackBlue ^ 0xFFFFFF));
        dc.SetROP2(R2_XORPEN);
        dc.MoveTo(30, 40);
        dc.LineTo(90, 60);
        dc.LineTo(150, 200);
        dc.MoveTo(150, 200);
        dc.LineTo(320, 100);
        dc.MoveTo(30, 40);
        dc.LineTo(320, 100);
    }
    EXPECT_EQ(scene.image, moved);
}

TEST(RubberbandFeedback, HandOversRemoveTheirFeedback)
{
    using R = CRubberband;
    FeedbackScene scene;
    scene.Run({T(R::kStraightLine), C(30, 40), C(90, 60), C(150, 200), M(250, 230)});
    CPunchPointArray punch;
    scene.rb.TakePunchPoints(scene.dc.get(), kFeedbackBlue, false, punch);
    EXPECT_EQ(punch.size(), 4u);
    EXPECT_EQ(scene.image, FeedbackDesign());

    scene.Run({T(R::kStitch), C(30, 40), C(90, 60), C(150, 200), M(250, 230)});
    CNeedlePointArray needles;
    scene.rb.TakeNeedlePoints(scene.dc.get(), kFeedbackBlue, needles);
    EXPECT_EQ(needles.size(), 3u);
    EXPECT_EQ(scene.image, FeedbackDesign());
    EXPECT_FALSE(scene.rb.TakeRepaintNeed());

    // A Trim's icon is opaque: the caller is told to repaint.
    scene.Run({T(R::kStitch), C(30, 40), C(90, 60), T(R::kFeed), C(150, 200)});
    scene.rb.EraseFeedback(scene.dc.get(), kFeedbackBlue);
    EXPECT_TRUE(scene.rb.TakeRepaintNeed());
    EXPECT_FALSE(scene.rb.TakeRepaintNeed());
}

TEST(RubberbandFeedback, MovingWithoutAClickDrawsNothing)
{
    for (int tool = CRubberband::kStraightLine; tool <= CRubberband::kFeed; ++tool) {
        FeedbackScene scene;
        scene.Run({T(tool), M(100, 100), M(200, 150)});
        EXPECT_EQ(scene.image, FeedbackDesign()) << tool;
    }
}

// The view: its paint handler draws the rubber band's feedback again after the design.
TEST(RubberbandFeedback, ViewRepaintKeepsTheRubberOnScreen)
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

    // Points around the view's centre, in view units.
    CDC& dc = view.BeginFeedback();
    CPoint a(0, 0), b(150, 100), m(250, 40);
    dc.DPtoLP(&a);
    dc.DPtoLP(&b);
    dc.DPtoLP(&m);
    view.m_Rubberband.SetTool(&dc, CQV518KView::kRubberbandColor, CRubberband::kPolygon);
    view.m_Rubberband.AddPoint(&dc, CQV518KView::kRubberbandColor, a.x + 500, a.y + 500, false, false);
    view.m_Rubberband.AddPoint(&dc, CQV518KView::kRubberbandColor, b.x, b.y, false, false);
    view.m_Rubberband.DrawRubberLine(&dc, CQV518KView::kRubberbandColor, m.x, m.y, false, false);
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
