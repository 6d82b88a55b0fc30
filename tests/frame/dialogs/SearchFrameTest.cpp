// Search, Show/Hide and Select Data Type in the running editor: each command (menu,
// context menu, digit key) opens its dialog over the main frame, and what the dialog
// confirms reaches the view.

#include "DialogTestSupport.h"

#include "document/DocumentTestSupport.h"
#include "document/QV518KDoc.h"
#include "frame/MainFrm.h"
#include "frame/QV518KApp.h"
#include "frame/dialogs/SearchDlg.h"
#include "model/Outline.h"
#include "platform/MessageBox.h"
#include "support/PlatformSandbox.h"
#include "view/CommandIds.h"
#include "view/QV518KView.h"

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

namespace search_frame_test {

using namespace dialog_test;

// A stitch line along +x through the model x values; the first point is a feed.
COutline StitchLine(std::initializer_list<int> xs)
{
    COutline outline;
    outline.m_DataType = COutline::kDataStitchOnly;
    outline.m_Color = 1;
    bool first = true;
    for (const int x : xs) {
        CNeedlePoint np;
        np.x = x;
        np.m_Color = 1;
        np.m_StitchOrFeed = first ? kNeedleFeed : kNeedleStitch;
        outline.m_NeedlePoints.push_back(np);
        first = false;
    }
    outline.UpdateGeometry();
    return outline;
}

// Clicks a check box on its indicator, where a click takes whatever the control's
// width beyond its text.
void ClickBox(const QWidget& dialog, int id)
{
    auto* button = Control<QAbstractButton>(dialog, id);
    ASSERT_NE(button, nullptr) << id;
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(6, button->height() / 2));
}

// Drives the first dialog of the type that opens modal, whenever it opens (from a
// menu's own loop as well); checks every 10 ms until then.
template <class Dialog> class WhenOpen
{
public:
    explicit WhenOpen(std::function<void(Dialog&)> drive) : m_drive(std::move(drive))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto* dialog = dynamic_cast<Dialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr)
                return;
            m_timer.stop();
            m_opened = true;
            m_drive(*dialog);
        });
        m_timer.start(10);
    }
    bool Opened() const { return m_opened; }

private:
    std::function<void(Dialog&)> m_drive;
    QTimer m_timer;
    bool m_opened = false;
};

struct SearchFrame : ::testing::Test
{
    void SetUp() override
    {
        auto owned = std::make_unique<CQV518KDoc>();
        owned->OnNewDocument();
        doc = owned.get();
        ASSERT_DOUBLE_EQ(doc->m_Scale, 0.025);
        // Stitch lengths 150, 199, 200, 1000 and 10161 model units (two to the view unit).
        doc->AddOutline(StitchLine({0, 150, 349, 549, 1549, 11710}), false);
        doc->PushUndoStock();
        frame.show();
        view = frame.AddDocumentWindow(std::move(owned));
        ASSERT_NE(view, nullptr);
        frame.UpdateCommandUI();
    }
    // Right-clicks a spot of the view and takes the context menu's item of that text.
    void ContextCommand(const QString& text)
    {
        bool chosen = false;
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (menu == nullptr)
                return;
            for (QAction* a : menu->actions()) {
                if (a->text() == text) {
                    chosen = true;
                    menu->setActiveAction(a);
                    QTest::keyClick(menu, Qt::Key_Return);
                    return;
                }
            }
            menu->close();
        });
        QTest::mousePress(view->viewport(), Qt::RightButton, Qt::NoModifier, QPoint(3, 3));
        QCoreApplication::processEvents();
        EXPECT_TRUE(chosen) << text.toStdString();
    }
    QImage Painted() const { return view->viewport()->grab().toImage(); }
    size_t Snapshots() const { return static_cast<size_t>(doc->HistorySize()); }

    PlatformSandbox sandbox;
    CMessageBoxRecorder boxes;
    CQV518KApp app;
    CMainFrame frame{app};
    CQV518KDoc* doc = nullptr;
    CQV518KView* view = nullptr;
};

// From = 2.5 alone at scale 0.025: 2.5 / 0.025 = 100 view units (200 model units) up
// to 127 / 0.025 = 5080 (10160 model units): the stitches of 200 and 1000 are found,
// 199 and 10161 are not.
TEST_F(SearchFrame, SearchByLengthFromAloneThroughTheMenu)
{
    ASSERT_TRUE(frame.CommandAction(ID_EDIT_SEARCH)->isEnabled());
    WhenOpen<CSearchDlg> drive([](CSearchDlg& dialog) {
        Type(dialog.m_editFrom, "2.5");
        Click(dialog, IDOK);
    });
    EXPECT_TRUE(frame.OnCommand(int(ID_EDIT_SEARCH)));
    EXPECT_TRUE(drive.Opened());
    ASSERT_EQ(view->m_DataEditor.m_SearchResults.size(), 1u);
    EXPECT_EQ(view->m_DataEditor.m_SearchResults[0].indices, (CUIntArray{3, 4}));
    ASSERT_FALSE(boxes.Boxes().empty());
    EXPECT_EQ(boxes.Boxes().back().text, QStringLiteral("Search Result: 2 data"));
    // Owned by the view: when it comes no window is active, the dialog has just gone.
    EXPECT_TRUE(boxes.Boxes().back().owned);
    EXPECT_EQ(Snapshots(), 1u);
    EXPECT_FALSE(doc->IsModified());
}

// OK at once: by length with both fields empty, nothing is searched and no box shown.
// The context menu's "Search" opens the same dialog.
TEST_F(SearchFrame, SearchOkAtOnceFromTheContextMenuSearchesNothing)
{
    WhenOpen<CSearchDlg> drive([](CSearchDlg& dialog) { Click(dialog, IDOK); });
    ContextCommand(QStringLiteral("Search"));
    EXPECT_TRUE(drive.Opened());
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_FALSE(view->m_DataEditor.m_SearchActive);
    EXPECT_EQ(view->m_ToolState.m_ToolMode, CToolState::kModeSelect);
}

// Unchecking Stitches through the context menu's Show/Hide hides the stitches in the
// view (the painting changes); checking it again through the menu paints them as
// before. Neither takes an undo snapshot.
TEST_F(SearchFrame, ShowHideHidesTheStitches)
{
    ASSERT_TRUE(view->m_ShowStitches);
    QCoreApplication::processEvents(); // the window settles its size first
    const QImage before = Painted();
    {
        WhenOpen<CShowHideDlg> drive([](CShowHideDlg& dialog) {
            EXPECT_TRUE(Control<QAbstractButton>(dialog, CShowHideDlg::IDC_STITCHES)->isChecked());
            ClickBox(dialog, CShowHideDlg::IDC_STITCHES);
            Click(dialog, IDOK);
        });
        ContextCommand(QStringLiteral("Show/Hide"));
        EXPECT_TRUE(drive.Opened());
    }
    EXPECT_FALSE(view->m_ShowStitches);
    EXPECT_EQ(doc->m_DisplaySwitches[2], 0);
    EXPECT_TRUE(view->m_ShowFeeds);
    const QImage hidden = Painted();
    ASSERT_EQ(hidden.size(), before.size());
    EXPECT_NE(hidden, before);

    // Cancel changes nothing.
    {
        WhenOpen<CShowHideDlg> drive([](CShowHideDlg& dialog) {
            ClickBox(dialog, CShowHideDlg::IDC_STITCHES);
            Click(dialog, IDCANCEL);
        });
        EXPECT_TRUE(frame.OnCommand(int(ID_VIEW_SHOW_HIDE)));
        EXPECT_TRUE(drive.Opened());
    }
    EXPECT_FALSE(view->m_ShowStitches);
    {
        WhenOpen<CShowHideDlg> drive([](CShowHideDlg& dialog) {
            ClickBox(dialog, CShowHideDlg::IDC_STITCHES);
            Click(dialog, IDOK);
        });
        EXPECT_TRUE(frame.OnCommand(int(ID_VIEW_SHOW_HIDE)));
        EXPECT_TRUE(drive.Opened());
    }
    EXPECT_TRUE(view->m_ShowStitches);
    EXPECT_EQ(Painted(), before);
    EXPECT_EQ(Snapshots(), 1u);
    EXPECT_FALSE(doc->IsModified());
}

// A digit key on one selected outline with punch points asks for the data type; Cancel
// leaves the design, the selection and the view's mode as they were.
TEST_F(SearchFrame, SelectDataTypeCancelChangesNothing)
{
    COutline outline;
    outline.m_Property.m_StitchType = CSewingProperty::kStitchTypeRunning;
    const CPoint points[] = {{0, 2000}, {4000, 2000}, {4000, 4000}};
    for (size_t i = 0; i < std::size(points); ++i)
        outline.m_PunchPoints.emplace_back(points[i].x, points[i].y, i == 0 ? PP_START : PP_LINE);
    outline.m_EndIndex = 2;
    outline.UpdateGeometry();
    ASSERT_EQ(outline.m_DataType, COutline::kDataOutline);
    doc->AddOutline(std::move(outline), false);
    doc->PushUndoStock();
    view->m_Selecter.m_aSelection.assign(1, CSelectObject(CSelectObject::kOutline, WORD{1}));
    view->UpdateSelectionCommands();
    std::vector<COutline> design;
    for (const auto& o : doc->m_Outlines)
        design.push_back(*o);
    const size_t snapshots = Snapshots();

    WhenOpen<CSelShowDataTypeDlg> drive([](CSelShowDataTypeDlg& dialog) {
        ClickBox(dialog, CSelShowDataTypeDlg::IDC_SEWING_DATA);
        Click(dialog, IDCANCEL);
    });
    view->setFocus();
    QTest::keyClick(view, Qt::Key_3);
    EXPECT_TRUE(drive.Opened());
    EXPECT_EQ(view->m_ToolState.m_ToolMode, CToolState::kModeSelect);
    ASSERT_EQ(view->m_Selecter.m_aSelection.size(), 1u);
    EXPECT_EQ(view->m_Selecter.m_aSelection[0].m_nKind, CSelectObject::kOutline);
    EXPECT_EQ(view->m_Selecter.m_aSelection[0].m_nOutline, 1);
    ASSERT_EQ(doc->m_Outlines.size(), design.size());
    for (size_t i = 0; i < design.size(); ++i)
        EXPECT_TRUE(SameOutline(*doc->m_Outlines[i], design[i])) << i;
    EXPECT_EQ(Snapshots(), snapshots);
    EXPECT_FALSE(doc->IsModified());
}

} // namespace search_frame_test
