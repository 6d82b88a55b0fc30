#include "view/Rubberband.h"
#include "view/ToolState.h"
#include "view/ToolViewFixture.h"

// The view's rotate and placing calls run through the rubber band: a placing click puts
// the frame's upper-left corner where the anchor kind says, the rotate handle follows a
// drag and is read back on release.

namespace {

struct ViewRotatePlaceTest : ToolViewFixture
{
    // The view-unit point as a device pixel of the view's mapping.
    QPoint Device(CPoint units) const
    {
        QImage probe(1, 1, QImage::Format_RGB32);
        CDC dc(probe);
        view->OnPrepareDC(&dc);
        dc.LPtoDP(&units);
        return QPoint(units.x, units.y);
    }
};

TEST_F(ViewRotatePlaceTest, PlacingClickPutsTheCentredFrameOnTheReference)
{
    // A pending path whose view rectangle is (16384, 16384)-(16484, 16424): 100 x 40.
    COutlineArray waiting;
    waiting.push_back(
        std::make_unique<COutline>(ToolPath({CPoint(0, 0), CPoint(200, 0), CPoint(200, 80)}, false, doc)));
    view->m_PendingOutlines.Set(std::move(waiting));
    view->m_Rubberband.SetPlacingRect(nullptr, CQV518KView::kRubberbandColor, 0, 0,
                                      CRect(16384, 16384, 16484, 16424), 1, 0, 0);
    view->m_ToolState.m_ToolMode = CToolState::kModePlacePending;
    const QPoint at(200, 150);
    QTest::mouseMove(Port(), at);
    EXPECT_TRUE(view->m_Rubberband.IsPlacingDrawn());
    const size_t snapshots = Snapshots();

    Click(at);
    ASSERT_EQ(Outlines(), 1u);
    const CPoint u = Units(at);
    // The upper-left corner lands 50 left of and 20 above the click (view units).
    const CPunchPoint& first = doc.m_Outlines[0]->m_PunchPoints[0];
    EXPECT_EQ(CPoint(first.x, first.y), CPoint(2 * (u.x - 50) - 32768, 2 * (u.y - 20) - 32768));
    const CPunchPoint& last = doc.m_Outlines[0]->m_PunchPoints[2];
    EXPECT_EQ(CPoint(last.x, last.y), CPoint(first.x + 200, first.y + 80));
    EXPECT_FALSE(view->m_Rubberband.IsPlacingDrawn());
    EXPECT_EQ(Snapshots(), snapshots + 1);
}

TEST_F(ViewRotatePlaceTest, RotateByPointDragsTheHandleAndReadsItBack)
{
    const CPoint a = Model(QPoint(150, 120));
    const CPoint b = Model(QPoint(250, 180));
    doc.m_Outlines.push_back(std::make_unique<COutline>(ToolPath({a, CPoint(b.x, a.y), b}, true, doc)));
    ASSERT_TRUE(view->SelectOutlineByIndex(0));
    view->m_ToolState.m_ToolMode = CToolState::kModeRotateByPoint;
    view->m_DataEditor.m_ClickCount = 0;

    const QPoint centre(200, 150);
    Click(centre);
    ASSERT_TRUE(view->m_Rubberband.IsRotationHandleShown());
    EXPECT_EQ(view->m_DataEditor.m_ClickCount, 1);
    // The handle lies straight above the centre; press just below it, on the radius.
    const CPoint c = Units(centre);
    const QPoint onRadius = Device(CPoint(c.x, c.y - 4));
    QTest::mousePress(Port(), Qt::LeftButton, Qt::NoModifier, onRadius);
    const QPoint above(centre.x(), 20);
    QTest::mouseMove(Port(), above);
    EXPECT_TRUE(view->m_Rubberband.IsRotateFeedbackDrawn());
    EXPECT_EQ(view->m_Rubberband.GetAngleLabel().m_strText, QStringLiteral("Angle:     0.0"));
    QTest::mouseMove(Port(), QPoint(380, centre.y()));
    EXPECT_EQ(view->m_Rubberband.GetAngleLabel().m_strText, QStringLiteral("Angle:    90.0"));
    QTest::mouseRelease(Port(), Qt::LeftButton, Qt::NoModifier, QPoint(380, centre.y()));
    EXPECT_FALSE(view->m_Rubberband.IsRotateFeedbackDrawn());
}

} // namespace
