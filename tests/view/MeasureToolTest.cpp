#include "view/MeasureTool.h"
#include "ViewTestSupport.h"
#include "platform/DC.h"
#include "support/PixelTesting.h"
#include "view/ViewToolTip.h"

#include <gtest/gtest.h>

#include <QTest>

#include <vector>

namespace {
bool AllWhite(const QImage& image)
{
    return PixelsNot(image, RGB(255, 255, 255)).empty();
}
} // namespace

// Each value rounded half away from zero to 0.01 mm; the three fields padded on the left
// to 15, 15 and 10 characters (never cut).
TEST(MeasureLabel, TextTable)
{
    struct Case
    {
        CPoint start, end;
        double scale;
        const char* text;
    };
    const std::vector<Case> cases = {
        // length hypot(100, 50) * 0.025 = 2.795 -> 2.80; X 2.50; Y +1.25 since y decreased.
        {{1000, 1000}, {1100, 950}, 0.025, "   2.80mm (X =    2.50mm, Y =    1.25mm)"},
        // length hypot(100, 40) * 0.025 = 2.6926 -> 2.69; minus signs take a place.
        {{1000, 1000}, {900, 1040}, 0.025, "   2.69mm (X =   -2.50mm, Y =   -1.00mm)"},
        // 0.025 rounds away from zero to 0.03 on both sides of zero.
        {{500, 500}, {501, 501}, 0.025, "   0.04mm (X =    0.03mm, Y =   -0.03mm)"},
        // Values too long for their field stand unpadded.
        {{0, 0}, {30000, 0}, 1.0, "30000.00mm (X = 30000.00mm, Y =    0.00mm)"},
        {{100, 100}, {100, 100}, 0.025, "   0.00mm (X =    0.00mm, Y =    0.00mm)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatMeasureText(c.start, c.end, c.scale).toStdString(), c.text)
            << c.end.x << "," << c.end.y;
}

TEST(MeasureConstraint, Table)
{
    struct Case
    {
        CPoint p;
        bool orthogonal, snap15;
        CPoint expected;
    };
    // From (1000, 1000); angles grow clockwise on the screen (y down).
    const std::vector<Case> cases = {
        {{1100, 1100}, true, false, {1000, 1100}}, // 45: vertical
        {{900, 1100}, true, false, {900, 1000}},   // 135: horizontal
        {{900, 900}, true, false, {1000, 900}},    // 225: vertical
        {{1100, 900}, true, false, {1100, 1000}},  // 315: horizontal
        {{1100, 1096}, true, false, {1100, 1000}}, // 43.8 -> 44: horizontal
        {{1100, 1100}, true, true, {1000, 1100}},  // orthogonal wins over snapping
        // 36.997 -> 37 snaps to the nearer 30 at length 1000: (1000 + 866.03, 1000 + 500).
        {{1799, 1602}, false, true, {1866, 1500}},
        // 38.01 -> 38 snaps to the nearer 45 at length 1000: (1000 + 707.1, 1000 + 707.1).
        {{1788, 1616}, false, true, {1707, 1707}},
        // 359.94 -> 360 is 0.
        {{2000, 999}, false, true, {2000, 1000}},
        {{1234, 987}, false, false, {1234, 987}},
    };
    for (const Case& c : cases) {
        CPoint p = c.p;
        ConstrainMeasurePoint(1000, 1000, c.orthogonal, c.snap15, &p);
        EXPECT_EQ(p, c.expected) << c.p.x << "," << c.p.y << " o" << c.orthogonal << " s" << c.snap15;
    }
}

class MeasureToolTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_view));
    }

    TestFeedbackView m_view{800, 300};
};

TEST_F(MeasureToolTest, ClicksGiveTheResult)
{
    CDC dc(m_view.BackBuffer());
    CMeasure measure;
    measure.Start(0.025);
    measure.Click(&m_view, &dc, 1000, 1000, false, false);
    double mm = 0.0;
    CPoint a, b;
    EXPECT_FALSE(measure.GetResult(&mm, &a, &b));
    EXPECT_FALSE(measure.IsComplete());
    measure.Click(&m_view, &dc, 1100, 1096, true, false);
    ASSERT_TRUE(measure.GetResult(&mm, &a, &b));
    EXPECT_EQ(a, CPoint(1000, 1000));
    EXPECT_EQ(b, CPoint(1100, 1000));
    EXPECT_DOUBLE_EQ(mm, 2.5);

    // A third click drops it; the fourth starts anew with the same scale.
    measure.Click(&m_view, &dc, 5, 5, false, false);
    EXPECT_EQ(measure.m_nState, CMeasure::kIdle);
    EXPECT_DOUBLE_EQ(measure.m_dScale, 0.025);
    measure.Click(&m_view, &dc, 10, 10, false, false);
    measure.Click(&m_view, &dc, 10, 50, false, false);
    ASSERT_TRUE(measure.GetResult(&mm, &a, &b));
    EXPECT_DOUBLE_EQ(mm, 1.0);
    measure.End(&m_view, &dc);
    EXPECT_EQ(measure.m_dScale, 0.0);
    EXPECT_FALSE(measure.GetResult(&mm, &a, &b));
}

// The rubber line and label on the view's back buffer at the view's own mapping: the
// line in green through R2_NOTXORPEN, the label 10 pixels off the end point; moving,
// then ending, leaves every pixel as it was.
TEST_F(MeasureToolTest, LineAndLabelFollowAndLeaveNoTrace)
{
    QImage& back = m_view.BackBuffer();
    CDC dc(back);
    PrepareViewMapping(dc, 1.0, CPoint(16000, 16000)); // one device pixel per view unit
    CMeasure measure;
    measure.Start(0.025);
    measure.Click(&m_view, &dc, 16350, 16020, false, false);
    const CPoint first(16100, 16100);
    measure.Draw(&m_view, &dc, &first, false, false);
    EXPECT_EQ(PixelAt(back, 350, 20), RGB(0, 255, 0)); // the line's first pixel, device (350, 20)
    EXPECT_EQ(PixelAt(back, 300, 36), RGB(0, 255, 0)); // 1/5 of the way to (100, 100)
    EXPECT_EQ(measure.m_Tooltip.m_rcLast.left, 105);
    EXPECT_EQ(measure.m_Tooltip.m_rcLast.top, 105);
    EXPECT_EQ(measure.m_Tooltip.m_strText.toStdString(),
              FormatMeasureText(CPoint(16350, 16020), first, 0.025).toStdString());
    EXPECT_FALSE(AllWhite(back.copy(106, 106, 50, 10))); // the text's ink

    const CPoint second(16060, 16060);
    measure.Draw(&m_view, &dc, &second, false, false);
    EXPECT_NE(PixelAt(back, 300, 36), RGB(0, 255, 0)); // the old line is gone
    EXPECT_EQ(measure.m_Tooltip.m_rcLast.left, 65);
    m_view.UpdateWindow();
    EXPECT_TRUE(AllWhite(back.copy(measure.m_Tooltip.m_rcLast.right, 105, 100, 30)));

    measure.End(&m_view, &dc);
    m_view.UpdateWindow();
    EXPECT_TRUE(AllWhite(back)) << Picture(back, RGB(255, 255, 255), QRect(0, 0, 400, 120));
}

TEST_F(MeasureToolTest, LabelStaysInsideTheWindow)
{
    CDC dc(m_view.BackBuffer());
    CTooltip tip;
    tip.SetTip(780, 100, "   2.80mm (X =    2.50mm, Y =    1.25mm)", 330, 25);
    tip.Draw(&m_view, &dc);
    // Moved left of the point by 20 + the text width: its right edge 5 pixels left of it.
    EXPECT_EQ(tip.m_rcLast.right, 775);
    EXPECT_EQ(tip.m_rcLast.left, 775 - tip.m_sizeText.cx - 10);
    EXPECT_EQ(tip.m_rcLast.top, 105);

    tip.SetTip(50, 290, "label", 330, 25);
    tip.Draw(&m_view, &dc);
    EXPECT_EQ(tip.m_rcLast.bottom, 285);
    EXPECT_EQ(tip.m_rcLast.left, 55);
    // The label drawn before waits to be painted over; the new one does not.
    EXPECT_TRUE(m_view.Pending().contains(QPoint(700, 110)));
    EXPECT_FALSE(m_view.Pending().contains(QPoint(60, 270)));
}
