/*
 * Drives the main frame as a user would, by command ids, menu actions, tool bar buttons, keys and
 * mouse clicks, and checks what reaches the active view and its design. Commands mostly go through
 * the frame's OnCommand, which returns whether the command ran; the menu action of the same id
 * then shows the enabled and checked state. Tests that change the selection directly in the view
 * must renew the view's command states and then the frame's actions before reading them. Message
 * boxes are recorded, so a test can require that none appeared. The last tests walk whole tool
 * bars and menus, so a newly added command is covered without being listed.
 */
#include "FrameTestSupport.h"
#include "frame/MainFrm.h"
#include "frame/QV518KApp.h"
#include "frame/ToolBars.h"
#include "platform/MessageBox.h"
#include "support/PlatformSandbox.h"
#include "view/CommandIds.h"
#include "view/QV518KView.h"
#include "view/ViewStrings.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QWidgetAction>

#include <memory>

namespace {

// GoogleTest builds a new fixture for each test, so no design, selection or armed tool carries
// over. The order of the members matters: they are built from top to bottom and destroyed in
// reverse.
struct MainFrameTest : ::testing::Test
{
    // Comes first so that it is in place before the application reads its stored settings, and is
    // still there when the frame and the application are destroyed.
    PlatformSandbox sandbox;
    CMessageBoxRecorder boxes;
    CQV518KApp app;
    // Built from app, so it must stay declared after it; that also makes the frame go first at the
    // end.
    CMainFrame frame{app};
    // The folder and the files a test writes into it are deleted with the fixture.
    QTemporaryDir dir;
};

// Every action of the menus, in order, by their texts.
QStringList MenuTexts(const CMainFrame& frame)
{
    QStringList texts;
    // Goes one level deep: an entry that opens a submenu gives its own text, but the submenu's
    // entries are left out. Rotate thus appears as one line here, and its angles are checked by
    // the test of the Modify submenus.
    for (QAction* top : frame.menuBar()->actions()) {
        texts << top->text();
        if (QMenu* menu = top->menu()) {
            for (QAction* a : menu->actions()) {
                // Separators have no command and are left out, so moving one does not change the
                // list. The two spaces tell an entry from the title of a menu: "&File" is followed
                // by "  &New".
                if (!a->isSeparator())
                    texts << "  " + a->text();
            }
        }
    }
    return texts;
}

TEST_F(MainFrameTest, ShowsOnlyTheCommandsThatWork)
{
    // The texts include the ampersand that marks each access key, so a changed key fails the
    // comparison just as a renamed, added or reordered entry does. An intended change to the menus
    // has to be made here too.
    const QStringList expected{"&File",
                               "  &New",
                               "  &Open...",
                               "  &Close",
                               "  &Save",
                               "  Save &As...",
                               "  &Import...",
                               "  &Design Info...",
                               "  &Read From Machine Media...",
                               "  &Write To Machine Media...",
                               "  Read From RO&M...",
                               "  Wri&te To ROM...",
                               "  Print Set&up...",
                               "  &Print...",
                               "  Print Pre&view",
                               "  E&xit",
                               "&Edit",
                               "  &Undo",
                               "  &Redo",
                               "  Cu&t",
                               "  &Copy",
                               "  &Paste",
                               "  &Insert",
                               "  &Delete",
                               "  Dup&licate",
                               "  Select &All",
                               "  &Search...",
                               "&View",
                               "  Zoom &In",
                               "  Zoom &Out",
                               "  &Zoom",
                               "  &Gridlines",
                               "  &Reference Window",
                               "  Se&quence Window",
                               "  &Show/Hide...",
                               "  S&nap Setting",
                               "  &Property",
                               "&Modify",
                               "  Change &Data Type",
                               "  &Generate By Stitch Number...",
                               "  &Point",
                               "  Di&vide",
                               "  &Connect",
                               "  &Smooth",
                               "  C&usp",
                               "  Resi&ze...",
                               "  F&lip",
                               "  &Rotate",
                               "  O&ffset...",
                               "  Copy &To...",
                               "  &Mirror Copy",
                               "  Move T&o...",
                               "  P&ivot",
                               "  S&wap Start/End Point",
                               "  Set Start/&End Point",
                               "  Co&ncatenate",
                               "  &Alignment",
                               "&Shape",
                               "  &Select",
                               "  Select P&unch Point",
                               "  Select Point",
                               "  Co&ntinue",
                               "  S&ymmetry",
                               "  Cl&ose Outline",
                               "  Smoot&h Arc",
                               "  &Baste",
                               "  S&titch",
                               "  &Feed",
                               "  Straight &Line",
                               "  S&pline",
                               "  &Arc",
                               "  &Rectangle",
                               "  Poly&gon",
                               "  &Circle",
                               "  Center C&ircle",
                               "  &Ellipse",
                               "  Trace",
                               "  Pattern...",
                               "  Co&de",
                               "Stit&ch",
                               "  Generate &All",
                               "  Generate &Select",
                               "  &Clear All",
                               "  Clear S&titch",
                               "  Clear &Outline",
                               "&Tools",
                               "  &Slow Draw...",
                               "  &Measure",
                               "  &Option Setting...",
                               "  &Gridline Setting...",
                               "  Machine Model Se&tting...",
                               "&Image",
                               "  &Import From File...",
                               "&Window",
                               "  &Cascade",
                               "  &Tile",
                               "&Help",
                               "  &Help..."};
    EXPECT_EQ(MenuTexts(frame), expected);
    // Without a design only Open and Exit are enabled.
    frame.UpdateCommandUI();
    EXPECT_TRUE(frame.CommandAction(CMainFrame::ID_FILE_OPEN)->isEnabled());
    EXPECT_TRUE(frame.CommandAction(CMainFrame::ID_APP_EXIT)->isEnabled());
    EXPECT_FALSE(frame.CommandAction(CMainFrame::ID_FILE_CLOSE)->isEnabled());
    EXPECT_FALSE(frame.CommandAction(CMainFrame::ID_FILE_SAVE)->isEnabled());
    EXPECT_FALSE(frame.CommandAction(CMainFrame::ID_FILE_SAVE_AS)->isEnabled());
    // OnCommand checks the state itself: a command that is disabled is refused with false, even
    // when it is called by id and not through its greyed menu entry.
    EXPECT_FALSE(frame.OnCommand(CMainFrame::ID_FILE_SAVE));
    EXPECT_FALSE(frame.CommandAction(CQV518KView::ID_VIEW_ZOOMIN)->isEnabled());
    EXPECT_FALSE(frame.OnCommand(CQV518KView::ID_VIEW_ZOOMIN));
    EXPECT_FALSE(frame.OnCommand(32865)) << "an id without a handler does nothing";
    EXPECT_FALSE(frame.OnCommand(static_cast<int>(ID_MODIFY_ROTATE_P45))) << "no design to turn";
}

TEST_F(MainFrameTest, OpensADesignAndRunsTheViewCommandsThroughTheTable)
{
    const QString path = dir.filePath(QStringLiteral("corner.emb"));
    ASSERT_TRUE(WriteCornerDesign(path));
    frame.show();
    ASSERT_TRUE(frame.OpenDocumentFile(path));
    EXPECT_TRUE(boxes.Boxes().empty());
    CQV518KView* view = frame.ActiveView();
    ASSERT_NE(view, nullptr);
    // The corner design has two outlines. Other tests here rely on the same number, such as the
    // one that selects all and expects two entries.
    EXPECT_EQ(view->GetDocument()->m_Outlines.size(), 2u);
    // The title is the file name without folder and extension: corner.emb gives corner.
    EXPECT_EQ(view->GetDocument()->GetTitle(), QStringLiteral("corner"));
    EXPECT_FALSE(view->GetDocument()->IsModified());

    // Zoom In and Zoom Out arm the zoom of the next click; they zoom nothing themselves.
    const double before = view->GetZoomScale();
    // The command succeeds though the scale stays the same, since arming is all it does; the check
    // mark on the action is the visible sign of it.
    EXPECT_TRUE(frame.OnCommand(CQV518KView::ID_VIEW_ZOOMIN));
    EXPECT_DOUBLE_EQ(view->GetZoomScale(), before);
    EXPECT_TRUE(frame.CommandAction(CQV518KView::ID_VIEW_ZOOMIN)->isChecked());
    EXPECT_FALSE(frame.OnCommand(CQV518KView::ID_VIEW_ZOOMOUT)) << "not while Zoom In is armed";
    // The right button disarms.
    QTest::mouseClick(view->viewport(), Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
    // The right click went straight to the view and not through OnCommand, so the frame's actions
    // are brought up to date before the check mark is read.
    frame.UpdateCommandUI();
    EXPECT_FALSE(frame.CommandAction(CQV518KView::ID_VIEW_ZOOMIN)->isChecked());
    EXPECT_TRUE(frame.OnCommand(CQV518KView::ID_VIEW_ZOOMOUT));
    EXPECT_TRUE(frame.CommandAction(CQV518KView::ID_VIEW_ZOOMOUT)->isChecked());
    // Uses up the armed Zoom Out: one step divides the scale by 1.25, so a scale of 1.0 would
    // become 0.8. Comparing with the scale from before Zoom In also shows that the disarmed zoom
    // left nothing behind.
    view->OnLButtonDown(0, CPoint(5, 5));
    EXPECT_DOUBLE_EQ(view->GetZoomScale(), before / 1.25);

    EXPECT_TRUE(frame.OnCommand(CMainFrame::ID_FILE_CLOSE));
    // Lets work that the close has queued finish before the windows are counted.
    QCoreApplication::processEvents();
    EXPECT_TRUE(frame.MdiArea()->subWindowList().isEmpty());
}

TEST_F(MainFrameTest, EditAndGridCommandsRunThroughTheMenus)
{
    const QString path = dir.filePath(QStringLiteral("corner.emb"));
    ASSERT_TRUE(WriteCornerDesign(path));
    frame.show();
    ASSERT_TRUE(frame.OpenDocumentFile(path));
    CQV518KView* view = frame.ActiveView();
    ASSERT_NE(view, nullptr);
    CQV518KDoc& doc = *view->GetDocument();
    // Opening a file is not itself a step that can be undone.
    EXPECT_FALSE(frame.CommandAction(ID_EDIT_UNDO)->isEnabled());
    EXPECT_FALSE(frame.OnCommand(ID_EDIT_DELETE)) << "nothing selected";

    // Select All, Delete, Undo, Redo by the menu's commands.
    EXPECT_TRUE(frame.OnCommand(ID_EDIT_SELECT_ALL));
    // One entry for each outline of the design, so the Delete below has to empty it.
    EXPECT_EQ(view->m_Selecter.m_aSelection.size(), 2u);
    EXPECT_TRUE(frame.CommandAction(ID_EDIT_DELETE)->isEnabled());
    EXPECT_TRUE(frame.OnCommand(ID_EDIT_DELETE));
    EXPECT_TRUE(doc.m_Outlines.empty());
    EXPECT_TRUE(doc.IsModified());
    // Undo has to bring back both outlines at once: Delete is one step, however many outlines it
    // removes.
    EXPECT_TRUE(frame.OnCommand(ID_EDIT_UNDO));
    EXPECT_EQ(doc.m_Outlines.size(), 2u);
    EXPECT_TRUE(frame.OnCommand(ID_EDIT_REDO));
    EXPECT_TRUE(doc.m_Outlines.empty());
    // One step was undone and redone, so nothing is left to redo and the command must be disabled
    // again.
    EXPECT_FALSE(frame.CommandAction(ID_EDIT_REDO)->isEnabled());

    // Gridlines: the check follows, and the application's Show Grid is saved.
    ASSERT_TRUE(app.m_ShowGrid);
    // The toggles below count on starting from on, which is why the line before asserts it: the
    // first must give off and the second on.
    EXPECT_TRUE(frame.CommandAction(ID_VIEW_GRIDLINES)->isChecked());
    EXPECT_TRUE(frame.OnCommand(ID_VIEW_GRIDLINES));
    EXPECT_FALSE(frame.CommandAction(ID_VIEW_GRIDLINES)->isChecked());
    EXPECT_FALSE(app.m_ShowGrid);
    // A second application object is built just for this line. It has read its settings afresh, so
    // false here proves that the value was stored and not merely changed in app.
    EXPECT_FALSE(CQV518KApp().m_ShowGrid) << "saved with the Snap Set group";
    EXPECT_TRUE(frame.OnCommand(ID_VIEW_GRIDLINES));
    EXPECT_TRUE(app.m_ShowGrid);
    // Checks the store in the other direction as well; a setting that could only be saved as off
    // would fail here.
    EXPECT_TRUE(CQV518KApp().m_ShowGrid);
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(MainFrameTest, ModifySubmenusRunTheViewsCommands)
{
    QStringList texts;
    for (const char* name : {"Modify"}) {
        // Looked up by its object name, which has no ampersand, unlike the text "&Modify" that the
        // user sees.
        const QMenu* modify = frame.menuBar()->findChild<QMenu*>(QString::fromLatin1(name));
        ASSERT_NE(modify, nullptr);
        // Entries without a submenu are passed over. The others give one line per command, with
        // the submenu's text in front: "F&lip" and "Flip &Vertically" become "F&lip > Flip
        // &Vertically".
        for (QAction* a : modify->actions())
            if (QMenu* sub = a->menu())
                for (QAction* item : sub->actions())
                    if (!item->isSeparator())
                        texts << a->text() + " > " + item->text();
    }
    const QStringList expected{"&Point > Add &Punch Point",
                               "&Point > Add P&oint",
                               "F&lip > Flip &Vertically",
                               "F&lip > Flip &Horizontally",
                               "F&lip > Flip By &Reference Line",
                               "&Rotate > +30",
                               "&Rotate > +45",
                               "&Rotate > +60",
                               "&Rotate > +90",
                               "&Rotate > +180",
                               "&Rotate > -30",
                               "&Rotate > -45",
                               "&Rotate > -60",
                               "&Rotate > -90",
                               "&Rotate > -180",
                               "&Rotate > &Other...",
                               "&Rotate > Rotate By &Drag",
                               "&Rotate > Rotate By &Point",
                               "&Alignment > Align To &Left",
                               "&Alignment > Align To &Right",
                               "&Alignment > Align To &Top",
                               "&Alignment > Align To &Bottom",
                               "&Alignment > Align To &Center",
                               "&Alignment > Align To &Sewing Area Center",
                               "&Alignment > Align To The &Origin Of The Coordinate"};
    EXPECT_EQ(texts, expected);
    // The commands of the Modify dialogs are in the menus.
    for (UINT id : {ID_MODIFY_RESIZE, ID_MODIFY_ROTATE_OTHER, ID_MODIFY_OFFSET, ID_MODIFY_COPY_TO,
                    ID_MODIFY_MOVE_TO, ID_MODIFY_GENERATE_BY_STITCH_NUMBER})
        EXPECT_NE(frame.CommandAction(int(id)), nullptr) << id;

    // Rotate +180 of the selected design through the table: enabled by the command
    // states, it changes the design.
    const QString path = dir.filePath(QStringLiteral("corner.emb"));
    ASSERT_TRUE(WriteCornerDesign(path));
    frame.show();
    ASSERT_TRUE(frame.OpenDocumentFile(path));
    CQV518KView* view = frame.ActiveView();
    ASSERT_NE(view, nullptr);
    // A design is open but has no selection, so the refusal comes from the selection and not from
    // a missing view.
    EXPECT_FALSE(frame.OnCommand(int(ID_MODIFY_ROTATE_P180))) << "nothing selected";
    // Selecting through the selecter goes round the command table. The two calls that follow are
    // needed in this order: the view first works out its command states, then the frame passes
    // them on to its actions.
    view->m_Selecter.SelectAll();
    view->UpdateSelectionCommands();
    frame.UpdateCommandUI();
    EXPECT_TRUE(frame.CommandAction(int(ID_MODIFY_ROTATE_P180))->isEnabled());
    EXPECT_TRUE(frame.OnCommand(int(ID_MODIFY_ROTATE_P180)));
    EXPECT_TRUE(view->GetDocument()->IsModified());
}

TEST_F(MainFrameTest, UnreadableFilesAreReportedAndOpenNothing)
{
    const QString damaged = dir.filePath(QStringLiteral("damaged.emb"));
    QFile f(damaged);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a design file at all");
    // Closed before the open below, so that the text is on disk and not still in the file object's
    // buffer.
    f.close();
    // The damaged file is the only one of the four that exists. The other three names cover a
    // missing design, a picture's extension and a missing file of another stitch format.
    EXPECT_FALSE(frame.OpenDocumentFile(damaged));
    EXPECT_FALSE(frame.OpenDocumentFile(dir.filePath(QStringLiteral("missing.emb"))));
    EXPECT_FALSE(frame.OpenDocumentFile(dir.filePath(QStringLiteral("picture.png"))));
    EXPECT_FALSE(frame.OpenDocumentFile(dir.filePath(QStringLiteral("missing.dst"))));
    // Four refused files and four boxes in all: a refusal that stayed silent, or one that was
    // reported twice, would change the count.
    EXPECT_EQ(boxes.Boxes().size(), 4u);
    EXPECT_TRUE(frame.MdiArea()->subWindowList().isEmpty());
}

TEST_F(MainFrameTest, PrintsTheActiveDesignToPdf)
{
    const QString path = dir.filePath(QStringLiteral("corner.emb"));
    ASSERT_TRUE(WriteCornerDesign(path));
    frame.show();
    ASSERT_TRUE(frame.OpenDocumentFile(path));
    const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
    ASSERT_TRUE(frame.PrintToPdf(pdf));
    EXPECT_GT(QFileInfo(pdf).size(), 0);
    QFile written(pdf);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The end marker is normally followed by a line break, hence the trim. A file cut short while
    // being written would have a size above 0 but lack the marker.
    EXPECT_TRUE(written.readAll().trimmed().endsWith("%%EOF")) << "the PDF is whole";

    // A PDF that cannot be written fails the print, and a link is not written through.
    EXPECT_FALSE(frame.PrintToPdf(dir.filePath(QStringLiteral("missing/out.pdf"))));
    // Stands for a file of the user's that must survive; its content is the three bytes of "old".
    const QString target = dir.filePath(QStringLiteral("target.txt"));
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    // The first argument is the existing file, the second the link to create: link.pdf points to
    // target.txt.
    ASSERT_TRUE(QFile::link(target, dir.filePath(QStringLiteral("link.pdf"))));
    EXPECT_FALSE(frame.PrintToPdf(dir.filePath(QStringLiteral("link.pdf"))));
    // Still the three bytes written above. Had the print followed the link, the target would hold
    // a PDF or have been emptied.
    EXPECT_EQ(QFileInfo(target).size(), 3);
}

// The menus by their keys, as a user reaches them: Alt+C opens Stitch and Alt+H Help
// (once both answered to H, and Alt+H opened neither); in Modify, P opens the Point
// submenu and its P runs Add Punch Point on the selected punch point.
TEST_F(MainFrameTest, MenuKeysOpenTheirMenusAndRunThePointCommands)
{
    frame.show();
    frame.activateWindow();
    // Key presses open menus only in an active window, so the test stops here if the window system
    // does not activate the frame.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    auto owned = std::make_unique<CQV518KDoc>();
    owned->OnNewDocument();
    // The reference is taken before the pointer is moved into the frame. Moving the pointer hands
    // over ownership but leaves the document where it is, so doc stays usable while its window is
    // open.
    CQV518KDoc& doc = *owned;
    CQV518KView* view = frame.AddDocumentWindow(std::move(owned));
    ASSERT_NE(view, nullptr);
    COutline path;
    // Two lines at a right angle from three punch points, with indices 0 to 2; the end index set
    // below is the last of them.
    path.m_PunchPoints = {CPunchPoint(0, 0, PP_START), CPunchPoint(2000, 0, PP_LINE),
                          CPunchPoint(2000, 2000, PP_LINE)};
    path.m_EndIndex = 2;
    // The geometry is brought up to date from the punch points before the stitches are generated
    // along it.
    path.UpdateGeometry();
    path.GenerateStitches(doc.m_MaxPitch, doc.m_MinPitch, doc.m_Scale);
    // path is moved from here and must not be used afterwards; the outline is then reached as
    // doc.m_Outlines[0].
    doc.AddOutline(std::move(path), false);
    doc.PushUndoStock();
    ASSERT_TRUE(view->OnCommand(int(ID_TOOL_SELECT_PUNCH_POINT)));
    // Selects punch point 0 of outline 0 by hand. The selection is held in two places, the entry
    // in the selecter's list and the flag on the punch point, and both have to be set to agree, as
    // a click would leave them.
    CSelectObject entry(CSelectObject::kPunchPoints, 0);
    entry.m_pIndices = CUIntArray{0};
    doc.m_Outlines.SelectionFlags(0).m_PunchPoints[0].selected = 1;
    view->m_Selecter.m_aSelection.push_back(std::move(entry));
    view->UpdateSelectionCommands();
    frame.UpdateCommandUI();

    // Gives an empty text when no popup is open or when it is not a menu, so a key that opened
    // nothing shows up as a failed comparison and not as a crash.
    const auto popupTitle = [] {
        const auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        return menu != nullptr ? menu->title() : QString();
    };
    // Popups are stacked, and closing the top one makes the one below it active. The loop goes on
    // until none is left, so the next key reaches the frame and not a leftover menu.
    const auto closePopups = [] {
        while (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    };
    QTest::keyClick(&frame, Qt::Key_C, Qt::AltModifier);
    EXPECT_EQ(popupTitle(), QStringLiteral("Stit&ch"));
    closePopups();
    QTest::keyClick(&frame, Qt::Key_H, Qt::AltModifier);
    EXPECT_EQ(popupTitle(), QStringLiteral("&Help"));
    closePopups();

    QTest::keyClick(&frame, Qt::Key_M, Qt::AltModifier);
    // An assert and not an expectation, because the next key is sent to the active popup, which
    // would be null if the menu had not opened.
    ASSERT_EQ(popupTitle(), QStringLiteral("&Modify"));
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_P);
    ASSERT_EQ(popupTitle(), QStringLiteral("&Point"));
    // The same call as before, but the active popup is now the Point submenu, so P picks "Add
    // &Punch Point" here; "Add P&oint" answers to O.
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_P);
    QCoreApplication::processEvents();
    closePopups();
    // Three punch points before, four after.
    EXPECT_EQ(doc.m_Outlines[0]->m_PunchPoints.size(), 4u) << "Add Punch Point ran";
    EXPECT_TRUE(doc.IsModified());
}

} // namespace

namespace {

// The tool bar's button of the command id, or null.
QAction* ToolBarButton(const CMainFrame& frame, int bar, int id)
{
    if (QToolBar* b = FindToolBar(frame, bar)) {
        // A button is known by its action's object name, which is the command id in decimal.
        for (QAction* a : b->actions())
            if (a->objectName() == QString::number(id))
                return a;
    }
    // Reached both when the frame has no such bar and when the bar has no such button.
    return nullptr;
}

} // namespace

// Every button of the three tool bars runs a command of the frame (a button without one
// would stay disabled for good), and each tool button of the drawing bar, pressed with a
// design open, takes that tool: the button shows itself pressed.
TEST_F(MainFrameTest, EveryToolBarButtonRunsItsCommand)
{
    // The frame does not come with its tool bars; a test that needs them creates them first.
    CreateToolBars(frame);
    ASSERT_TRUE(frame.OnCommand(CMainFrame::ID_FILE_NEW));
    ASSERT_NE(frame.ActiveView(), nullptr);
    int buttons = 0;
    for (const int bar : {128, 138, 148}) {
        QToolBar* b = FindToolBar(frame, bar);
        ASSERT_NE(b, nullptr) << bar;
        for (QAction* a : b->actions()) {
            bool number = false;
            const int id = a->objectName().toInt(&number);
            // Leaves out what is not a plain button: separators, actions whose object name is not
            // a number, and actions that hold a widget of their own.
            if (a->isSeparator() || !number || qobject_cast<QWidgetAction*>(a) != nullptr)
                continue;
            ++buttons;
            EXPECT_NE(frame.CommandAction(id), nullptr) << "button " << id << " of bar " << bar;
        }
    }
    // Keeps the loop from passing on empty bars, or on buttons that were all skipped.
    EXPECT_GT(buttons, 50);
    for (const UINT id : {ID_TOOL_SELECT, ID_TOOL_SELECT_PUNCH_POINT, ID_TOOL_SELECT_POINT,
                          ID_SHAPE_STRAIGHT_LINE, ID_SHAPE_SPLINE, ID_SHAPE_ARC, ID_SHAPE_RECTANGLE,
                          ID_SHAPE_POLYGON, ID_SHAPE_CIRCLE, ID_SHAPE_CENTER_CIRCLE, ID_SHAPE_ELLIPSE}) {
        QAction* button = ToolBarButton(frame, 138, int(id));
        ASSERT_NE(button, nullptr) << id;
        EXPECT_TRUE(button->isEnabled()) << id;
        button->trigger();
        // Lets updates queued by the press run before the check marks are read.
        QCoreApplication::processEvents();
        // The button and the frame's action for the same id both have to show the tool as taken,
        // so the bar and the menu cannot disagree.
        EXPECT_TRUE(button->isChecked()) << id;
        EXPECT_TRUE(frame.CommandAction(int(id))->isChecked()) << id;
    }
    EXPECT_TRUE(boxes.Boxes().empty());
}

namespace {

// Cancels every dialog, box and popup menu as soon as it is open, and counts them.
class ModalCanceller
{
public:
    // A modal dialog runs its own event loop inside the call that opened it, so code after that
    // call cannot close it. The timer still fires in that inner loop, which lets the canceller act
    // from within.
    ModalCanceller()
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            // A popup menu is not a modal widget and has to be looked for separately; a modal
            // window is taken first when both are open.
            if (!modal)
                modal = QApplication::activePopupWidget();
            if (!modal)
                return;
            ++cancelled;
            // Dialogs are rejected, which ends them with the result of Cancel; other windows, such
            // as popup menus, are just closed.
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            else
                modal->close();
        });
        m_timer.start();
    }
    int cancelled = 0;

private:
    // The connection made in the constructor captures this and ends when the timer is destroyed
    // with the object, so it cannot fire afterwards.
    QTimer m_timer;
};

// The commands of a menu and of its submenus, in order.
void CollectCommands(const QMenu* menu, std::vector<QAction*>& commands)
{
    // Appends to the caller's list, so several menus can be gathered in one. A submenu's commands
    // take the place of the entry that opens it: for Modify, Add Punch Point comes where Point
    // stands.
    for (QAction* a : menu->actions()) {
        if (a->isSeparator())
            continue;
        if (a->menu())
            CollectCommands(a->menu(), commands);
        else
            commands.push_back(a);
    }
}

} // namespace

TEST_F(MainFrameTest, EveryMenuCommandRunsWithoutAnErrorAndLeavesNothingOpen)
{
    // Every command of every menu and submenu but Exit, pressed in turn as a user would
    // with a design open; each dialog it opens is cancelled at once. Each is one of the frame's commands,
    // none ends in the error box of a failed command, and the frame stays whole.
    const QString path = dir.filePath(QStringLiteral("corner.emb"));
    ASSERT_TRUE(WriteCornerDesign(path));
    CreateToolBars(frame);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    // Must exist before the first command is pressed, since a dialog with nobody to cancel it
    // would hold up the test for good.
    ModalCanceller canceller;
    std::vector<QAction*> commands;
    for (QAction* top : frame.menuBar()->actions())
        if (top->menu())
            CollectCommands(top->menu(), commands);
    // Shows that the menus were really gathered; with an empty list the loop below would check
    // nothing.
    ASSERT_GT(commands.size(), 80u);
    int pressed = 0;
    for (QAction* action : commands) {
        bool number = false;
        const int id = action->objectName().toInt(&number);
        if (!number) // the Window menu's list of open designs
            continue;
        // The id must lead back to this very action. Exit is checked here too, and only then left
        // out, since running it would close the frame under test.
        EXPECT_EQ(frame.CommandAction(id), action) << action->text().toStdString();
        if (id == CMainFrame::ID_APP_EXIT)
            continue;
        // Each command starts from the design as stored, in the select tool with every
        // outline selected, so the editing commands apply.
        while (CQV518KView* open = frame.ActiveView()) {
            // With the flag cleared, the close has no changes to ask about. A question would be
            // cancelled by the canceller, and the window would stay open.
            open->GetDocument()->SetModifiedFlag(false);
            // Being an assert, it also ends the loop when a window refuses to close. The loop
            // itself is needed because the command before may have opened further windows.
            ASSERT_TRUE(frame.OnCommand(CMainFrame::ID_FILE_CLOSE));
            QCoreApplication::processEvents();
        }
        ASSERT_TRUE(frame.OpenDocumentFile(path));
        CQV518KView* view = frame.ActiveView();
        ASSERT_NE(view, nullptr);
        // A zoom armed by the command before would still be waiting for its click and would block
        // the other zoom command, so a right click disarms it.
        for (const int zoom : {CQV518KView::ID_VIEW_ZOOMIN, CQV518KView::ID_VIEW_ZOOMOUT}) {
            if (frame.CommandAction(zoom)->isChecked())
                QTest::mouseClick(view->viewport(), Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
        }
        frame.OnCommand(ID_TOOL_SELECT);
        frame.OnCommand(ID_EDIT_SELECT_ALL);
        frame.UpdateCommandUI();
        // A command may rightly be disabled for this design and selection, so it is skipped
        // without a failure; the count after the loop sees to it that enough were run.
        if (!action->isEnabled())
            continue;
        // Drops the boxes of earlier commands, so that an error box found below belongs to this
        // one.
        boxes.Clear();
        action->trigger();
        // Two periods of the canceller's 10 ms timer, so that a window opened just after the
        // command returned is still cancelled before the check for open windows.
        QTest::qWait(20);
        ++pressed;
        // Other boxes are allowed, such as a question or a hint; only the one with the string id
        // of a failed command counts as an error.
        for (const CMessageBoxRecorder::Box& box : boxes.Boxes()) {
            EXPECT_NE(box.stringId, kIdsCommandFailed)
                << action->text().toStdString() << ": " << box.text.toStdString();
        }
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << action->text().toStdString();
        EXPECT_TRUE(frame.isVisible()) << action->text().toStdString();
    }
    // Guards against a pass in which the commands were nearly all disabled and skipped.
    EXPECT_GT(pressed, 80);
    // Shows that dialogs did open and were cancelled, so the check for leftover windows had
    // something to catch.
    EXPECT_GT(canceller.cancelled, 5);
}
