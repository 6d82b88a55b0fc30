#include "FrameTestSupport.h"
#include "frame/ChildFrm.h"
#include "frame/CodeSettingWnd.h"
#include "frame/MainFrm.h"
#include "frame/PropertyWnd.h"
#include "frame/QV518KApp.h"
#include "frame/ReferenceWnd.h"
#include "frame/SequenceDlg.h"
#include "frame/SnapSettingWnd.h"
#include "frame/ToolBars.h"
#include "platform/MessageBox.h"
#include "support/PlatformSandbox.h"
#include "view/CommandIds.h"
#include "view/QV518KView.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <utility>
#include <vector>

// Several designs at once: each in a window of its own that opens maximised, listed in
// the Window menu, reached by Ctrl+F6 and Ctrl+Tab, cascaded to a usable size; and the
// tool windows' first place, inside the main window's work area.
namespace design_windows_test {

struct DesignWindows : ::testing::Test
{
    PlatformSandbox sandbox;
    CMessageBoxRecorder boxes;
    CQV518KApp app;
    CMainFrame frame{app};
    QTemporaryDir dir;

    // Opens corner designs under the names given, in order.
    void Open(std::initializer_list<const char*> names)
    {
        for (const char* name : names) {
            const QString path = dir.filePath(QString::fromUtf8(name) + QStringLiteral(".emb"));
            ASSERT_TRUE(WriteCornerDesign(path));
            ASSERT_TRUE(frame.OpenDocumentFile(path));
        }
    }
    QString ActiveTitle() const
    {
        const QMdiSubWindow* w = frame.MdiArea()->activeSubWindow();
        return w ? w->windowTitle() : QString();
    }
    QMenu* WindowMenu() const { return frame.menuBar()->findChild<QMenu*>(QStringLiteral("Window")); }
    // The Window menu as it shows: every item's text, "[x]" before a checked one.
    QStringList WindowMenuItems() const
    {
        QMenu* menu = WindowMenu();
        emit menu->aboutToShow();
        QStringList items;
        for (const QAction* a : menu->actions()) {
            if (!a->isSeparator())
                items << (a->isChecked() ? QStringLiteral("[x] ") : QString()) + a->text();
        }
        return items;
    }
    QAction* WindowMenuItem(const QString& text) const
    {
        emit WindowMenu()->aboutToShow();
        for (QAction* a : WindowMenu()->actions())
            if (a->text() == text)
                return a;
        return nullptr;
    }
};

// A design window fills the work area, and its data bar shows "Number of data:" with its
// value whole.
TEST_F(DesignWindows, ADesignWindowOpensMaximisedWithItsStatusWhole)
{
    frame.show();
    Open({"corner"});
    auto* child = qobject_cast<CChildFrame*>(frame.MdiArea()->activeSubWindow());
    ASSERT_NE(child, nullptr);
    QCoreApplication::processEvents();
    EXPECT_TRUE(child->isMaximized());
    EXPECT_EQ(child->geometry(), frame.MdiArea()->viewport()->rect());
    const QLabel* count = child->DataPane(1);
    // Two lines of twenty stitches each (their first points are feeds).
    EXPECT_EQ(count->text(), QStringLiteral("Number of data:  40"));
    EXPECT_GE(count->width(), count->fontMetrics().horizontalAdvance(count->text()))
        << "the pane shows its text whole";
    // The next design opens maximised too.
    Open({"second"});
    EXPECT_TRUE(frame.MdiArea()->activeSubWindow()->isMaximized());
}

// The Window menu lists the designs in the order they opened, "&1 name" to "&9 name" and
// then without a key, the active one checked; choosing one activates it. A "&" of a name
// shows as itself.
TEST_F(DesignWindows, TheWindowMenuListsTheDesignsAndActivatesTheOneChosen)
{
    frame.show();
    EXPECT_EQ(WindowMenuItems(), (QStringList{"&Cascade", "&Tile"})) << "no design, no list";
    Open({"first", "fish&chips", "third"});
    EXPECT_EQ(WindowMenuItems(),
              (QStringList{"&Cascade", "&Tile", "&1 first", "&2 fish&&chips", "[x] &3 third"}));
    QAction* first = WindowMenuItem(QStringLiteral("&1 first"));
    ASSERT_NE(first, nullptr);
    first->trigger();
    EXPECT_EQ(ActiveTitle(), QStringLiteral("first"));
    EXPECT_EQ(WindowMenuItems(),
              (QStringList{"&Cascade", "&Tile", "[x] &1 first", "&2 fish&&chips", "&3 third"}));

    Open({"d4", "d5", "d6", "d7", "d8", "d9", "d10"});
    const QStringList items = WindowMenuItems();
    ASSERT_EQ(items.size(), 12);
    EXPECT_EQ(items[10], QStringLiteral("&9 d9"));
    EXPECT_EQ(items[11], QStringLiteral("[x] 10 d10"));
    EXPECT_TRUE(boxes.Boxes().empty());
}

// The darkest grey in the check-mark column of the action's row in a picture of the
// shown menu.
int DarkestInCheckColumn(const QMenu& menu, const QImage& shot, QAction* action)
{
    const QRect row = menu.actionGeometry(action);
    int darkest = 255;
    for (int y = row.top() + 2; y < row.bottom() - 1; ++y)
        for (int x = row.left() + 2; x < row.left() + row.height(); ++x)
            darkest = std::min(darkest, qGray(shot.pixel(x, y)));
    return darkest;
}

// Only the active design carries a mark; the others are no toggles: they are not
// checkable and their check column stays as empty as Cascade's, with no empty box.
TEST_F(DesignWindows, TheWindowMenuMarksOnlyTheActiveDesign)
{
    frame.show();
    Open({"one", "two", "three"});
    for (const char* activate : {"&3 three", "&1 one"}) {
        SCOPED_TRACE(activate);
        QAction* chosen = WindowMenuItem(QString::fromLatin1(activate));
        ASSERT_NE(chosen, nullptr);
        chosen->trigger();
        // Shown, the menu lists the designs afresh; its actions stay until it shows again.
        QMenu* menu = WindowMenu();
        menu->popup(frame.mapToGlobal(QPoint(10, 10)));
        QCoreApplication::processEvents();
        const QImage shot = menu->grab().toImage();
        int plain = -1;
        int marked = 0;
        std::vector<std::pair<QAction*, bool>> designs;
        for (QAction* a : menu->actions()) {
            if (a->text() == QStringLiteral("&Cascade"))
                plain = DarkestInCheckColumn(*menu, shot, a);
            else if (a->objectName().startsWith(QStringLiteral("window")))
                designs.emplace_back(a, a->text() == QString::fromLatin1(activate));
        }
        ASSERT_GE(plain, 0);
        ASSERT_EQ(designs.size(), 3u);
        for (const auto& [a, active] : designs) {
            EXPECT_EQ(a->isCheckable(), active) << a->text().toStdString();
            EXPECT_EQ(a->isChecked(), active) << a->text().toStdString();
            const int darkest = DarkestInCheckColumn(*menu, shot, a);
            if (active) {
                ++marked;
                EXPECT_LT(darkest, plain - 60) << "the active design's mark is drawn";
            } else {
                EXPECT_GE(darkest, plain - 8) << a->text().toStdString() << ": no box drawn";
            }
        }
        menu->hide();
        EXPECT_EQ(marked, 1);
    }
    EXPECT_TRUE(boxes.Boxes().empty());
}

// Ctrl+F6 and Ctrl+Tab go to the next design window in the order they opened, round to
// the first; with Shift to the one before; the windows stay maximised.
TEST_F(DesignWindows, CtrlF6AndCtrlTabSwitchBetweenTheDesigns)
{
    frame.show();
    frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    Open({"one", "two", "three"});
    ASSERT_EQ(ActiveTitle(), QStringLiteral("three"));
    const auto press = [&](Qt::Key key, Qt::KeyboardModifiers modifiers) {
        QWidget* focus = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : &frame;
        QTest::keyClick(focus, key, modifiers);
        return ActiveTitle();
    };
    EXPECT_EQ(press(Qt::Key_F6, Qt::ControlModifier), QStringLiteral("one"));
    EXPECT_EQ(press(Qt::Key_F6, Qt::ControlModifier), QStringLiteral("two"));
    EXPECT_EQ(press(Qt::Key_Tab, Qt::ControlModifier), QStringLiteral("three"));
    EXPECT_EQ(press(Qt::Key_Tab, Qt::ControlModifier), QStringLiteral("one"));
    EXPECT_EQ(press(Qt::Key_F6, Qt::ControlModifier | Qt::ShiftModifier), QStringLiteral("three"));
    EXPECT_EQ(press(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier), QStringLiteral("two"));
    EXPECT_TRUE(frame.MdiArea()->activeSubWindow()->isMaximized());
    // The active view's tool-bar controls follow.
    EXPECT_EQ(frame.ActiveView()->GetDocument()->GetTitle(), QStringLiteral("two"));
}

// Cascade: every window restored, stepped from the area's corner, each at least two
// thirds of the area wide and high and wholly inside it, the active one in front and
// still active.
TEST_F(DesignWindows, CascadeLeavesEveryWindowAUsableSize)
{
    frame.show();
    Open({"one", "two", "three", "four"});
    QAction* first = WindowMenuItem(QStringLiteral("&2 two"));
    ASSERT_NE(first, nullptr);
    first->trigger();
    QAction* cascade = WindowMenuItem(QStringLiteral("&Cascade"));
    ASSERT_NE(cascade, nullptr);
    cascade->trigger();
    QCoreApplication::processEvents();
    const QRect area = frame.MdiArea()->viewport()->rect();
    const auto windows = frame.MdiArea()->subWindowList(QMdiArea::StackingOrder);
    ASSERT_EQ(windows.size(), 4);
    QPoint previous(-1, -1);
    for (const QMdiSubWindow* w : windows) {
        SCOPED_TRACE(w->windowTitle().toStdString());
        EXPECT_FALSE(w->isMaximized());
        EXPECT_GE(w->width(), area.width() * 2 / 3);
        EXPECT_GE(w->height(), area.height() * 2 / 3);
        EXPECT_TRUE(area.contains(w->geometry())) << "wholly in the area, no scroll bars";
        EXPECT_GT(w->x(), previous.x()) << "each a step right of the one behind";
        EXPECT_GT(w->y(), previous.y()) << "and below it";
        previous = w->pos();
    }
    EXPECT_EQ(windows.last()->windowTitle(), QStringLiteral("two")) << "the active one in front";
    EXPECT_EQ(ActiveTitle(), QStringLiteral("two"));
}

// A child run of this program under a 1280 x 1024 screen: the five tool windows, never
// placed before, open inside the work area (below the menus and tool bars), side by
// side without covering one another.
TEST(DesignWindowsChild, ToolWindowsNeverPlacedOpenInsideTheWorkArea)
{
    if (!qEnvironmentVariableIsSet("QV_TOOL_WINDOW_PLACE_CHILD"))
        GTEST_SKIP() << "run by DesignWindows.ToolWindowsNeverPlacedOpenInsideTheWorkArea in a child process";
    PlatformSandbox sandbox;
    CMessageBoxRecorder boxes;
    CQV518KApp app;
    CMainFrame frame(app);
    CreateToolBars(frame);
    frame.showMaximized();
    QTemporaryDir dir;
    const QString design = dir.filePath(QStringLiteral("corner.emb"));
    ASSERT_TRUE(WriteCornerDesign(design));
    ASSERT_TRUE(frame.OpenDocumentFile(design));
    QCoreApplication::processEvents();
    ASSERT_EQ(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 1280, 1024));
    const QRect area(frame.MdiArea()->mapToGlobal(QPoint(0, 0)), frame.MdiArea()->size());
    ASSERT_GT(area.top(), 80) << "below the menus and three tool bars";

    for (const UINT id : {ID_VIEW_PROPERTY, ID_VIEW_REFERENCE_WINDOW, ID_VIEW_SNAP_SETTING, ID_VIEW_CODE,
                          ID_VIEW_SEQUENCE_WINDOW})
        ASSERT_TRUE(frame.OnCommand(int(id))) << id;
    const QWidget* windows[] = {frame.PropertyWindow(), frame.ReferenceWindow(), frame.SnapSettingWindow(),
                                frame.CodeSettingWindow(), frame.SequenceWindow()};
    for (size_t i = 0; i < std::size(windows); ++i) {
        ASSERT_NE(windows[i], nullptr) << i;
        const QRect r = windows[i]->frameGeometry();
        EXPECT_TRUE(area.contains(r))
            << i << ": " << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
        for (size_t j = 0; j < i; ++j)
            EXPECT_FALSE(r.intersects(windows[j]->frameGeometry()))
                << i << " covers " << j << ": " << r.x() << "," << r.y() << " " << r.width() << "x"
                << r.height() << " over " << windows[j]->frameGeometry().x() << ","
                << windows[j]->frameGeometry().y() << " " << windows[j]->frameGeometry().width() << "x"
                << windows[j]->frameGeometry().height();
    }
    // Closed, each keeps the place it was given; opened again it stands there.
    const QPoint property = frame.PropertyWindow()->pos();
    ASSERT_TRUE(frame.OnCommand(int(ID_VIEW_PROPERTY)));
    EXPECT_EQ(QPoint(app.m_PropertyWindowX, app.m_PropertyWindowY), property);
    ASSERT_TRUE(frame.OnCommand(int(ID_VIEW_PROPERTY)));
    EXPECT_EQ(frame.PropertyWindow()->pos(), property);
    for (const UINT id : {ID_VIEW_PROPERTY, ID_VIEW_REFERENCE_WINDOW, ID_VIEW_SNAP_SETTING, ID_VIEW_CODE,
                          ID_VIEW_SEQUENCE_WINDOW})
        frame.OnCommand(int(id));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST(DesignWindowsPlaces, ToolWindowsNeverPlacedOpenInsideTheWorkArea)
{
    RunChildTestOn1280By1024("QV_TOOL_WINDOW_PLACE_CHILD", QStringLiteral("DesignWindowsChild.*"), 600000);
}

} // namespace design_windows_test
