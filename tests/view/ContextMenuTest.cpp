// The right button's popups on the real widget, offscreen: the context menu's items in
// each select mode and selection, an item chosen while the menu runs, and the measure
// popup. The menus are read and answered from inside their own exec loop.
#include "ToolViewFixture.h"
#include "document/AppServices.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTimer>

#include <memory>

namespace context_menu_test {

// The frame's share of the menu: the commands the view passed on.
struct MenuFrame : ScriptedFrame
{
    void RunCommand(CQV518KView*, int id) override { frameCommands.push_back(id); }
    std::optional<SDesignInfo> AskDesignInfo(CQV518KView*, const SDesignInfo&) override
    {
        ++designInfoShown;
        return std::nullopt;
    }
    std::optional<SGridline> AskGridlineSetting(CQV518KView*, const SGridline& shown) override
    {
        gridShown.push_back(shown);
        return SGridline{RGB(1, 2, 3), 5.0, 2.5, true};
    }
    std::vector<SGridline> gridShown;
    std::vector<int> frameCommands;
    int designInfoShown = 0;
};

// What a popup showed: its items in order, a separator as "-", a grayed item marked.
struct MenuSeen
{
    bool shown = false;
    QStringList items;
};

struct ContextMenuFixture : ToolViewFixture
{
    void SetUp() override
    {
        ToolViewFixture::SetUp();
        GetAppServices().m_Clipboard.clear();
        view->SetFrameServices(&menuFrame);
    }
    // The clipboard is the application's: no test leaves outlines in it.
    void TearDown() override
    {
        GetAppServices().m_Clipboard.clear();
        ToolViewFixture::TearDown();
    }
    // Right-clicks at the point; while the popup runs, its items are read and the item
    // named `choose` is taken with the keyboard (none: the menu is closed).
    MenuSeen RightClickChoosing(QPoint at, const QString& choose = QString())
    {
        auto seen = std::make_shared<MenuSeen>();
        QTimer::singleShot(0, [seen, choose] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (menu == nullptr)
                return;
            seen->shown = true;
            QAction* pick = nullptr;
            for (QAction* a : menu->actions()) {
                if (a->isSeparator()) {
                    seen->items << QStringLiteral("-");
                    continue;
                }
                seen->items << (a->isEnabled() ? a->text() : a->text() + QStringLiteral(" (grayed)"));
                if (a->text() == choose)
                    pick = a;
            }
            if (pick == nullptr) {
                menu->close();
                return;
            }
            menu->setActiveAction(pick);
            QTest::keyClick(menu, Qt::Key_Return);
        });
        QTest::mousePress(Port(), Qt::RightButton, Qt::NoModifier, at);
        // A click that opened no menu leaves the timer waiting: it runs now.
        QCoreApplication::processEvents();
        return *seen;
    }
    // An open path of three points, with stitches.
    void AddPath() { doc.AddOutline(ToolPath({{0, 0}, {800, 0}, {800, 800}}, true, doc), true); }
    void SelectOutline() { view->m_Selecter.m_aSelection.emplace_back(CSelectObject::kOutline, 0); }
    void SelectPunchPoints(std::initializer_list<UINT> indices)
    {
        view->m_ToolState.m_ToolMode = CToolState::kModeSelectPunchPoint;
        CSelectObject entry(CSelectObject::kPunchPoints, 0);
        entry.m_pIndices = CUIntArray(indices);
        for (UINT i : indices)
            doc.m_Outlines.Edit(0).m_PunchPoints[i].selected = 1;
        view->m_Selecter.m_aSelection.push_back(std::move(entry));
    }
    MenuFrame menuFrame;
};

QStringList Items(std::initializer_list<const char*> texts)
{
    QStringList out;
    for (const char* t : texts)
        out << QString::fromUtf8(t);
    return out;
}

// Each mode and selection gives its own menu, item by item.
TEST_F(ContextMenuFixture, EachModeAndSelectionHasItsMenu)
{
    struct Case
    {
        const char* name;
        std::function<void(ContextMenuFixture&)> prepare;
        QStringList items;
    };
    const std::vector<Case> cases = {
        {"select, empty design", [](ContextMenuFixture&) {},
         Items({"Select Punch Point", "Select Point", "-", "Show/Hide", "Snap Setting", "Option Setting",
                "Gridline Setting", "Machine Model Setting", "-", "Design Info", "-", "Property"})},
        {"select, nothing selected", [](ContextMenuFixture& f) { f.AddPath(); },
         Items({"Select Punch Point", "Select Point", "-", "Select All", "-", "Search", "-", "Show/Hide",
                "Snap Setting", "Option Setting", "Gridline Setting", "Machine Model Setting", "-",
                "Design Info", "-", "Property"})},
        {"select, an outline",
         [](ContextMenuFixture& f) {
             f.doc.AddOutline(ToolPath({{0, 0}, {800, 0}}, true, f.doc), true);
             f.SelectOutline();
         },
         Items({"Select Punch Point", "Select Point", "-", "Cut", "Copy", "-", "Delete", "Duplicate", "-",
                "Search", "Swap Entry/Exit Point", "Concatenate (grayed)", "-",
                "Align To Coordinate's Original Point", "-", "Property"})},
        {"select, an outline, clipboard",
         [](ContextMenuFixture& f) {
             f.AddPath();
             f.SelectOutline();
             COutlineArray clipboard;
             clipboard.push_back(std::make_unique<COutline>(*f.doc.m_Outlines[0]));
             GetAppServices().m_Clipboard.Set(std::move(clipboard));
         },
         Items({"Select Punch Point", "Select Point", "-", "Cut", "Copy", "Paste", "Insert", "-", "Delete",
                "Duplicate", "-", "Search", "Swap Entry/Exit Point", "Concatenate", "-",
                "Align To Coordinate's Original Point", "-", "Property"})},
        {"select punch point, nothing selected",
         [](ContextMenuFixture& f) {
             f.AddPath();
             f.view->m_ToolState.m_ToolMode = CToolState::kModeSelectPunchPoint;
         },
         Items({"Select", "Select Point"})},
        {"select point, nothing selected",
         [](ContextMenuFixture& f) {
             f.AddPath();
             f.view->m_ToolState.m_ToolMode = CToolState::kModeSelectPoint;
         },
         Items({"Select", "Select Punch Point", "-", "Add Point"})},
        {"select punch point, two points",
         [](ContextMenuFixture& f) {
             f.AddPath(), f.SelectPunchPoints({0, 1});
         },
         Items({"Select", "Select Point", "-", "Delete"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc.m_Outlines.clear();
        SetUp();
        c.prepare(*this);
        const MenuSeen seen = RightClickChoosing(QPoint(200, 150));
        EXPECT_TRUE(seen.shown);
        EXPECT_EQ(seen.items, c.items);
        TearDown();
    }
    doc.m_Outlines.clear();
    SetUp();
}

// Delete chosen from the menu of two selected punch points removes them as the command
// does: one snapshot, undone and redone exactly.
TEST_F(ContextMenuFixture, ChosenItemRunsItsCommand)
{
    AddPath();
    doc.PushUndoStock();
    SelectPunchPoints({1, 2});
    const std::vector<CPunchPoint> before = doc.m_Outlines[0]->m_PunchPoints;
    const size_t snapshots = Snapshots();
    const MenuSeen seen = RightClickChoosing(QPoint(200, 150), QStringLiteral("Delete"));
    ASSERT_TRUE(seen.shown);
    EXPECT_EQ(Snapshots(), snapshots + 1);
    EXPECT_EQ(view->m_ToolState.m_ToolMode, CToolState::kModeSelectPunchPoint);
    const size_t after = Outlines() == 0 ? 0 : doc.m_Outlines[0]->m_PunchPoints.size();
    EXPECT_LT(after, before.size());
    doc.m_UndoIndex -= 1;
    doc.RestoreUndoStock(doc.m_UndoIndex);
    ASSERT_EQ(Outlines(), 1u);
    ASSERT_EQ(doc.m_Outlines[0]->m_PunchPoints.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(CPoint(doc.m_Outlines[0]->m_PunchPoints[i]), CPoint(before[i]));
        EXPECT_EQ(doc.m_Outlines[0]->m_PunchPoints[i].attribute, before[i].attribute);
    }
    doc.m_UndoIndex += 1;
    doc.RestoreUndoStock(doc.m_UndoIndex);
    EXPECT_EQ(Outlines() == 0 ? 0 : doc.m_Outlines[0]->m_PunchPoints.size(), after);
}

// A tool item changes the mode; the settings items are the view's own commands, which
// ask the frame for their dialogs.
TEST_F(ContextMenuFixture, ItemsReachTheViewOrTheFrame)
{
    MenuSeen seen = RightClickChoosing(QPoint(200, 150), QStringLiteral("Select Point"));
    ASSERT_TRUE(seen.shown);
    EXPECT_EQ(view->m_ToolState.m_ToolMode, CToolState::kModeSelectPoint);
    EXPECT_TRUE(menuFrame.frameCommands.empty());

    // Design Info is the view's own command, which asks the frame for its dialog.
    Run(ID_TOOL_SELECT);
    seen = RightClickChoosing(QPoint(200, 150), QStringLiteral("Design Info"));
    ASSERT_TRUE(seen.shown);
    EXPECT_EQ(menuFrame.designInfoShown, 1);
    EXPECT_TRUE(menuFrame.frameCommands.empty());

    // Gridline Setting shows the view's grid and the view takes the confirmed one.
    Run(ID_TOOL_SELECT);
    seen = RightClickChoosing(QPoint(200, 150), QStringLiteral("Gridline Setting"));
    ASSERT_TRUE(seen.shown);
    EXPECT_TRUE(menuFrame.frameCommands.empty());
    ASSERT_EQ(menuFrame.gridShown.size(), 1u);
    EXPECT_EQ(menuFrame.gridShown[0].horizontal, 10.0);
    EXPECT_EQ(menuFrame.gridShown[0].vertical, 10.0);
    EXPECT_EQ(menuFrame.gridShown[0].colour, RGB(170, 170, 170));
    EXPECT_EQ(view->Settings().gridHorizontal, 5.0);
    EXPECT_EQ(view->Settings().gridVertical, 2.5);
    EXPECT_EQ(view->Settings().gridlineColor, RGB(1, 2, 3));
}

// While a zoom is armed the right button only disarms it: no menu.
TEST_F(ContextMenuFixture, ArmedZoomIsOnlyDisarmed)
{
    Run(ID_VIEW_ZOOM_IN);
    ASSERT_EQ(view->m_ToolState.m_ZoomArm, CToolState::kZoomInArmed);
    const MenuSeen seen = RightClickChoosing(QPoint(200, 150));
    EXPECT_FALSE(seen.shown);
    EXPECT_EQ(view->m_ToolState.m_ZoomArm, CToolState::kZoomNone);
    EXPECT_FALSE(view->IsCommandChecked(ID_VIEW_ZOOM_IN));
    EXPECT_EQ(view->m_ToolState.m_ToolMode, CToolState::kModeSelect);
}

// A finished measurement offers Resize and Cancel; Cancel ends measuring. An unfinished
// one ends at the right button without a menu.
TEST_F(ContextMenuFixture, MeasurePopup)
{
    for (bool finished : {true, false}) {
        SCOPED_TRACE(finished);
        view->m_MeasureActive = true;
        view->m_Measure.Start(doc.m_Scale);
        Click(QPoint(100, 100));
        if (finished)
            Click(QPoint(200, 100));
        const MenuSeen seen = RightClickChoosing(QPoint(200, 150), QStringLiteral("Cancel"));
        EXPECT_EQ(seen.shown, finished);
        if (finished) {
            EXPECT_EQ(seen.items, Items({"Resize", "Cancel"}));
        }
        EXPECT_FALSE(view->m_MeasureActive);
        EXPECT_FALSE(view->IsCommandChecked(ID_TOOL_MEASURE));
    }
}

} // namespace context_menu_test
