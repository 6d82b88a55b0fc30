// The Modify commands through the main frame's menu table: each opens its dialog over
// the frame, and what the dialog confirms reaches the design.

#include "DialogTestSupport.h"

#include "controls/NumericEdit.h"
#include "controls/ToolTipEdit.h"
#include "document/QV518KDoc.h"
#include "frame/MainFrm.h"
#include "frame/QV518KApp.h"
#include "frame/dialogs/InputPointDlg.h"
#include "frame/dialogs/ResizeDlg.h"
#include "frame/dialogs/RotateDlg.h"
#include "model/Outline.h"
#include "platform/MessageBox.h"
#include "support/PlatformSandbox.h"
#include "view/CommandIds.h"
#include "view/QV518KView.h"
#include "view/ViewStrings.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace dialog_test;

// A shown main frame holding one document, whose only outline is a selected open path of three
// points. Tests start a command through the frame, work its dialog, and read the effect from the
// document's points and history size.
struct FrameDialogs : ::testing::Test
{
    void SetUp() override
    {
        auto owned = std::make_unique<CQV518KDoc>();
        owned->OnNewDocument();
        // The plain pointer is kept before ownership moves to the frame below; the tests use it to
        // look at the document while the frame holds it.
        doc = owned.get();
        COutline outline;
        outline.m_Property.m_StitchType = CSewingProperty::kStitchTypeRunning;
        // Model units, 80 to the millimetre: the path is 4000 wide and 2000 high, which the resize
        // dialog shows as 50.0 and 25.0.
        const CPoint points[] = {{0, 0}, {4000, 0}, {4000, 2000}};
        for (size_t i = 0; i < std::size(points); ++i)
            outline.m_PunchPoints.emplace_back(points[i].x, points[i].y, i == 0 ? PP_START : PP_LINE);
        outline.m_EndIndex = 2;
        outline.UpdateGeometry();
        doc->AddOutline(std::move(outline), false);
        // Records the finished path as the starting state, so that the tests count only the
        // history entries their own commands add.
        doc->PushUndoStock();
        frame.show();
        view = frame.AddDocumentWindow(std::move(owned));
        ASSERT_NE(view, nullptr);
        // The commands act on the selection, so the outline at index 0 is selected before the
        // command states are refreshed.
        view->m_Selecter.m_aSelection.assign(1, CSelectObject(CSelectObject::kOutline, WORD{0}));
        view->UpdateSelectionCommands();
        frame.UpdateCommandUI();
    }
    // Returns a copy, so a path taken before a command stays as it was for the comparison
    // afterwards.
    std::vector<CPoint> Points(size_t outline = 0) const
    {
        std::vector<CPoint> out;
        for (const CPunchPoint& p : doc->m_Outlines[outline]->m_PunchPoints)
            out.emplace_back(p.x, p.y);
        return out;
    }
    // Runs a command whose dialog drive() works on once it is open.
    template <class Dialog> void RunWithDialog(UINT id, const std::function<void(Dialog&)>& drive)
    {
        // The timer is queued before the command because OnCommand blocks in the dialog's modal
        // loop, and it is that loop which fires the timer. drive() must close the dialog for the
        // command to return. A failed assertion inside the lambda leaves only the lambda, so the
        // flag is checked again outside.
        bool opened = false;
        QTimer::singleShot(0, &frame, [&] {
            auto* dialog = dynamic_cast<Dialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            opened = true;
            drive(*dialog);
        });
        EXPECT_TRUE(frame.OnCommand(int(id)));
        EXPECT_TRUE(opened) << id;
    }
    size_t Snapshots() const { return static_cast<size_t>(doc->HistorySize()); }

    // The order matters: members are built from top to bottom and destroyed in reverse, so the
    // application exists before the frame that refers to it and outlives it.
    PlatformSandbox sandbox;
    CMessageBoxRecorder boxes;
    CQV518KApp app;
    CMainFrame frame{app};
    CQV518KDoc* doc = nullptr;
    CQV518KView* view = nullptr;
};

TEST_F(FrameDialogs, RotateOtherAppliedThenOkTurnsOnce)
{
    const std::vector<CPoint> original = Points();
    const size_t snapshots = Snapshots();
    // Apply already turns the path, so OK must close the dialog without turning it a second time;
    // one new history entry shows that.
    RunWithDialog<CRotateDlg>(ID_MODIFY_ROTATE_OTHER, [](CRotateDlg& dialog) {
        Type(dialog.m_editAngle, "90");
        Click(dialog, CRotateDlg::IDC_APPLY);
        Click(dialog, IDOK);
    });
    EXPECT_EQ(Snapshots(), snapshots + 1);
    const std::vector<CPoint> once = Points();
    EXPECT_NE(once, original);
    // Counterclockwise 90 without Apply: the view turns on OK; four quarter turns in
    // all give the path back.
    for (int turn = 0; turn < 3; ++turn) {
        // The selection is set afresh for each turn, so the test does not depend on what the
        // previous command left selected.
        view->m_Selecter.m_aSelection.assign(1, CSelectObject(CSelectObject::kOutline, WORD{0}));
        RunWithDialog<CRotateDlg>(ID_MODIFY_ROTATE_OTHER, [](CRotateDlg& dialog) {
            Type(dialog.m_editAngle, "90");
            Click(dialog, IDOK);
        });
    }
    EXPECT_EQ(Snapshots(), snapshots + 4);
    const std::vector<CPoint> back = Points();
    // Coordinates are whole numbers, so four turns may each round; 2 units, or 0.025 mm, are
    // allowed for that.
    for (size_t i = 0; i < original.size(); ++i) {
        EXPECT_NEAR(back[i].x, original[i].x, 2) << i;
        EXPECT_NEAR(back[i].y, original[i].y, 2) << i;
    }
}

TEST_F(FrameDialogs, ResizeOkAtOnceChangesNothing)
{
    const std::vector<CPoint> original = Points();
    const size_t snapshots = Snapshots();
    RunWithDialog<CResizeDlg>(ID_MODIFY_RESIZE, [](CResizeDlg& dialog) {
        EXPECT_EQ(dialog.m_editWidth->text(), Localised("50.0"));
        EXPECT_EQ(dialog.m_editHeight->text(), Localised("25.0"));
        Click(dialog, IDOK);
    });
    // OK with untouched fields must leave no trace: the same points, no history entry and a
    // document still unmodified.
    EXPECT_EQ(Points(), original);
    EXPECT_EQ(Snapshots(), snapshots);
    EXPECT_FALSE(doc->IsModified());

    // A typed width is pending at OK and the view resizes.
    RunWithDialog<CResizeDlg>(ID_MODIFY_RESIZE, [](CResizeDlg& dialog) {
        Type(dialog.m_editWidth, "100");
        Click(dialog, IDOK);
    });
    // 100 mm is 8000 units, twice the old width, while the height keeps its 2000, so the width
    // alone is scaled. Differences between points are compared, which leaves open where the
    // resized path lies.
    const std::vector<CPoint> twice = Points();
    EXPECT_NEAR(twice[1].x - twice[0].x, 8000, 2);
    EXPECT_EQ(twice[2].y - twice[1].y, 2000);
    EXPECT_EQ(Snapshots(), snapshots + 1);
}

// OK with a width the model range cannot hold (100 times the path's 50 mm): the view's
// resize leaves the path as it was and says why once, after the dialog has closed.
TEST_F(FrameDialogs, ResizeOkPastTheRangeSaysWhyOnce)
{
    const std::vector<CPoint> original = Points();
    const size_t snapshots = Snapshots();
    bool closed = false;
    // 5000 mm would be 400000 model units. The closed state and the empty message list are both
    // read right after the click, still inside the callback, which proves that the message comes
    // later than the closing.
    RunWithDialog<CResizeDlg>(ID_MODIFY_RESIZE, [&](CResizeDlg& dialog) {
        Type(dialog.m_editWidth, "5000");
        Click(dialog, IDOK);
        closed = !dialog.isVisible();
        EXPECT_TRUE(boxes.Boxes().empty()) << "nothing is told while the dialog is open";
    });
    EXPECT_TRUE(closed);
    // The count is asserted first, since the next line reads the first box.
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, LoadViewString(kIdsResizeRefused));
    EXPECT_EQ(Points(), original);
    EXPECT_EQ(Snapshots(), snapshots);
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(FrameDialogs, OffsetAndCopyToAddOutlines)
{
    RunWithDialog<COffsetDlg>(ID_MODIFY_OFFSET, [](COffsetDlg& dialog) {
        Type(dialog.m_editDistance, "1.0");
        Click(dialog, IDOK);
    });
    ASSERT_EQ(doc->m_Outlines.size(), 2u);

    // Offset has added an outline, so the original is selected again to be the source of the copy.
    view->m_Selecter.m_aSelection.assign(1, CSelectObject(CSelectObject::kOutline, WORD{0}));
    frame.UpdateCommandUI();
    // Relative X 10 mm, Y 0: the copy lies 400 view units (800 model units) right.
    RunWithDialog<CInputPointDlg>(ID_MODIFY_COPY_TO, [](CInputPointDlg& dialog) {
        EXPECT_TRUE(dialog.m_bRelative);
        Type(dialog.m_editX, "10");
        Type(dialog.m_editY, "0");
        Click(dialog, IDOK);
    });
    ASSERT_EQ(doc->m_Outlines.size(), 3u);
    const std::vector<CPoint> source = Points(0);
    // Index 0 is the source and 1 the offset's result, so the copy is the outline at index 2.
    const std::vector<CPoint> copy = Points(2);
    ASSERT_EQ(copy.size(), source.size());
    for (size_t i = 0; i < copy.size(); ++i) {
        EXPECT_EQ(copy[i].x, source[i].x + 800) << i;
        EXPECT_EQ(copy[i].y, source[i].y) << i;
    }
}

TEST_F(FrameDialogs, MoveToWithoutACompletePairPlacesNothing)
{
    const std::vector<CPoint> original = Points();
    const size_t snapshots = Snapshots();
    // Only X is typed. Y is left alone, unlike in the copy test, where a 0 is typed to complete
    // the pair.
    RunWithDialog<CInputPointDlg>(ID_MODIFY_MOVE_TO, [](CInputPointDlg& dialog) {
        Type(dialog.m_editX, "10");
        Click(dialog, IDOK);
    });
    EXPECT_EQ(Points(), original);
    EXPECT_EQ(Snapshots(), snapshots);
}

} // namespace

// A digit key with one needle point selected opens Input Point over the frame with the
// point's place in millimetres (view (16424, 16344) at 0.025 is +1.00, +1.00); the
// typed place is where the point goes: X 2, Y -1 is view (16464, 16424), model (160, 80).
TEST_F(FrameDialogs, ADigitKeyOpensInputPointWithThePointsPlace)
{
    COutline stitches;
    stitches.m_DataType = COutline::kDataStitchOnly;
    stitches.m_NeedlePoints.resize(2);
    // A model coordinate is twice the view coordinate less 32768: 2 * 16424 - 32768 = 80 and 2 *
    // 16344 - 32768 = -80. Model Y grows downwards, so -80 is shown as +1.00 mm.
    stitches.m_NeedlePoints[0].x = 2 * 16424 - 32768;
    stitches.m_NeedlePoints[0].y = 2 * 16344 - 32768;
    stitches.m_NeedlePoints[1].x = stitches.m_NeedlePoints[0].x + 400;
    stitches.m_NeedlePoints[1].y = stitches.m_NeedlePoints[0].y;
    doc->AddOutline(std::move(stitches), true);
    doc->PushUndoStock();
    view->m_ToolState.m_ToolMode = CToolState::kModeSelectPoint;
    // The stitches follow the fixture's path, so their outline has index 1; the index list then
    // picks needle point 0 of its two.
    CSelectObject entry(CSelectObject::kNeedlePoints, WORD{1});
    entry.m_pIndices = CUIntArray{0};
    view->m_Selecter.m_aSelection.assign(1, std::move(entry));
    const size_t snapshots = Snapshots();

    bool opened = false;
    // Queued ahead of the key press for the same reason as in RunWithDialog, which cannot serve
    // here because a key and not a command opens the dialog.
    QTimer::singleShot(0, &frame, [&] {
        auto* dialog = dynamic_cast<CInputPointDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        opened = true;
        EXPECT_EQ(dialog->m_editX->text(), Localised("+1.00"));
        EXPECT_EQ(dialog->m_editY->text(), Localised("+1.00"));
        Type(dialog->m_editX, "2");
        Type(dialog->m_editY, "-1");
        Click(*dialog, IDOK);
    });
    QTest::keyClick(view, Qt::Key_1);
    ASSERT_TRUE(opened);
    // X 2 mm becomes 2 * 80 = 160, and Y -1 mm becomes +80 because the axis is reversed.
    const CNeedlePoint& moved = doc->m_Outlines[1]->m_NeedlePoints[0];
    EXPECT_EQ(moved.x, 160);
    EXPECT_EQ(moved.y, 80);
    // The whole move counts as one undo step.
    EXPECT_EQ(Snapshots(), snapshots + 1);
}
