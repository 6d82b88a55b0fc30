// Hovering over selected points in the real view, offscreen: the point-choice menu
// after a click that caught several needle points, and the code list of one point.
// The menus are the view's one QMenu run modally; a timer looks at the open popup,
// records it and closes it (or chooses an item), so no test waits on a menu.
#include "ToolViewFixture.h"

#include "view/ToolState.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTimer>

namespace hover_test {

// What one popup showed: each item's objectName and text.
struct ShownMenu
{
    QStringList names;
    QStringList texts;
};

// Watches for the next popup for up to two minutes, far past any loaded machine's wait:
// records it, then triggers item choose (or closes it when choose < 0).
class PopupWatcher
{
public:
    explicit PopupWatcher(int choose = -1) { Poll(m_Shown, choose, 0); }
    const std::vector<ShownMenu>& Shown() const { return *m_Shown; }

private:
    static void Poll(std::shared_ptr<std::vector<ShownMenu>> shown, int choose, int tries)
    {
        QTimer::singleShot(20, [shown, choose, tries] {
            // The watcher is gone: its test looks no more.
            if (shown.use_count() == 1)
                return;
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (menu == nullptr) {
                if (tries < 6000)
                    Poll(shown, choose, tries + 1);
                return;
            }
            ShownMenu record;
            for (QAction* action : menu->actions()) {
                record.names << action->objectName();
                record.texts << action->text();
            }
            shown->push_back(record);
            const QList<QAction*> actions = menu->actions();
            if (choose >= 0 && choose < actions.size()) {
                menu->setActiveAction(actions[choose]);
                QTest::keyClick(menu, Qt::Key_Return);
            } else {
                menu->close();
            }
        });
    }
    std::shared_ptr<std::vector<ShownMenu>> m_Shown = std::make_shared<std::vector<ShownMenu>>();
};

struct HoverTest : ToolViewFixture
{
    // A stitch-only outline whose needle points sit at the given device x along y = 150.
    void AddNeedleRow(std::vector<int> xs, int y = 150)
    {
        COutline outline;
        outline.m_DataType = COutline::kDataStitchOnly;
        for (size_t i = 0; i < xs.size(); ++i) {
            CNeedlePoint np;
            const CPoint at = Model(QPoint(xs[i], y));
            np.x = at.x;
            np.y = at.y;
            np.m_StitchOrFeed = i == 0 ? kNeedleFeed : kNeedleStitch;
            outline.m_NeedlePoints.push_back(np);
        }
        outline.UpdateGeometry();
        doc.AddOutline(std::move(outline), false);
    }
    void Hover(QPoint at, Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        QTest::mouseMove(Port(), at);
        if (keys != Qt::NoModifier)
            view->OnMouseMove(keys & Qt::ShiftModifier ? CQV518KView::MK_SHIFT : 0, CPoint(at.x(), at.y()));
    }
};

TEST_F(HoverTest, ASeveralPointClickOffersEachPointOnceThenNoMore)
{
    AddNeedleRow({50, 100, 150, 200, 205, 260, 300});
    Run(ID_TOOL_SELECT_POINT);
    Click(QPoint(202, 150));
    ASSERT_TRUE(view->m_Selecter.m_bSeveralPoints);

    PopupWatcher watcher;
    Hover(QPoint(201, 150));
    ASSERT_EQ(watcher.Shown().size(), 1u);
    EXPECT_EQ(watcher.Shown()[0].names, (QStringList{"32865", "32866"}));
    EXPECT_EQ(watcher.Shown()[0].texts, (QStringList{"Outline  1  :Point  4  ", "Outline  1  :Point  5  "}));
    EXPECT_TRUE(view->m_Selecter.m_bOverSelection);

    // Hovering again shows nothing until the next such click.
    {
        PopupWatcher again;
        Hover(QPoint(205, 151));
        Hover(QPoint(200, 150));
        QTest::qWait(60);
        EXPECT_TRUE(again.Shown().empty());
    }
    // Away from the selected points the cursor is not over the selection.
    Hover(QPoint(120, 200));
    EXPECT_FALSE(view->m_Selecter.m_bOverSelection);
}

TEST_F(HoverTest, ChoosingAnItemSelectsThatPointAlone)
{
    AddNeedleRow({50, 100, 150, 200, 205, 260, 300});
    AddNeedleRow({50, 100, 150, 199, 300}, 153);
    Run(ID_TOOL_SELECT_POINT);
    Click(QPoint(202, 151));
    PopupWatcher watcher(2);
    Hover(QPoint(201, 150));
    ASSERT_EQ(watcher.Shown().size(), 1u);
    EXPECT_EQ(watcher.Shown()[0].names, (QStringList{"32865", "32866", "32867"}));
    EXPECT_EQ(watcher.Shown()[0].texts,
              (QStringList{"Outline  1  :Point  4  ", "Outline  1  :Point  5  ", "Outline  2  :Point  4  "}));
    ASSERT_EQ(view->m_Selecter.m_aSelection.size(), 1u);
    EXPECT_EQ(view->m_Selecter.m_aSelection[0].m_nOutline, 1);
    EXPECT_EQ(*view->m_Selecter.m_aSelection[0].m_pIndices, CUIntArray{3});
    EXPECT_EQ(doc.m_Outlines[0]->m_NeedlePoints[3].m_Selected, 0);
    EXPECT_EQ(doc.m_Outlines[1]->m_NeedlePoints[3].m_Selected, 1);
}

TEST_F(HoverTest, OneSelectedPointListsItsCodesWithShift)
{
    AddNeedleRow({50, 100, 150, 200, 260});
    CNeedlePoint& np = doc.m_Outlines.Edit(0).m_NeedlePoints[2];
    np.m_Speed = 0x08; // Speed 3
    np.m_CodeFlags = kCodeTrim | kCodeOption2 | kCodeBaste;
    np.m_Deceleration = 0x09; // bits 0 and 3: Level 3
    np.m_Triggers[1].on = 1;
    Run(ID_TOOL_SELECT_POINT);
    Click(QPoint(150, 150));
    ASSERT_FALSE(view->m_Selecter.m_bSeveralPoints);

    // Without Shift nothing shows; a single point never offers the choice.
    {
        PopupWatcher plain;
        Hover(QPoint(151, 150));
        QTest::qWait(60);
        EXPECT_TRUE(plain.Shown().empty());
    }

    PopupWatcher watcher;
    Hover(QPoint(151, 150), Qt::ShiftModifier);
    ASSERT_EQ(watcher.Shown().size(), 1u);
    EXPECT_EQ(watcher.Shown()[0].texts,
              (QStringList{"Speed 3", "Option 2", "Trigger2 On", "Trim", "Deceleration Level 3"}));
}

TEST(HoverCodes, CodeListLinesInTheirOrder)
{
    const auto texts = [](const CNeedlePoint& np) {
        QStringList out;
        for (const QString& line : CDataSelecter::NeedlePointCodeTexts(np))
            out << line;
        return out;
    };
    CNeedlePoint baste;
    baste.m_CodeFlags = kCodeBaste;
    EXPECT_TRUE(texts(baste).isEmpty()) << "the baste flag is not listed";

    CNeedlePoint all;
    all.m_Speed = 0x81; // bit 0 first: Speed 0 only
    all.m_CodeFlags = kCodeFlagsMask;
    all.m_Triggers[0].on = 1;
    all.m_Triggers[0].off = 1; // off wins
    all.m_Triggers[4].on = 1;
    all.m_Deceleration = 0x01;
    all.m_PresserFoot = 0x80;
    all.m_Tension = 0x201; // bit 9 before bit 0
    all.m_PresserHeightSet = 1;
    all.m_SewingSpeedSet = 1;
    all.m_AbsTensionSet = 1;
    EXPECT_EQ(texts(all), (QStringList{"Speed 0",
                                       "Cutter On",
                                       "Option 1",
                                       "Option 2",
                                       "Option 3",
                                       "Slide Pocket Clamp",
                                       "Split Needle Low",
                                       "Split Needle Up",
                                       "Tack",
                                       "Thread Release Off",
                                       "Thread Release On",
                                       "Two Step Tension",
                                       "Trigger1 Off",
                                       "Trigger5 On",
                                       "Trim",
                                       "Deceleration OFF",
                                       "Presser Foot Height Level 7",
                                       "Thread Tension Level 9",
                                       "Presser Foot Height(UTP)",
                                       "Sewing Speed",
                                       "Thread Tension (Absolute)"}));
    CNeedlePoint footZero;
    footZero.m_PresserFoot = 0x01;
    footZero.m_Tension = 0x100;
    EXPECT_EQ(texts(footZero), (QStringList{"Presser Foot Height Not change", "Thread Tension Level 8"}));
}

} // namespace hover_test
