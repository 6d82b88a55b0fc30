// Rotate and Offset, driven through their fields, arrows and buttons; Rotate's Apply
// turns a real view's selection.

#include "DialogTestSupport.h"

#include "controls/ToolTipEdit.h"
#include "frame/dialogs/RotateDlg.h"
#include "view/ToolViewFixture.h"

#include <QRadioButton>
#include <gtest/gtest.h>

namespace {

using namespace dialog_test;

// Limiting happens while typing, before OK or a change of focus: the text is read back right after
// Type. Each case builds a new dialog, so the opening state (0.0, counterclockwise, Apply enabled)
// is checked every time.
TEST(RotateDlgTest, TypedAnglesBeyondTheLimitAreLimitedAtOnce)
{
    struct Case
    {
        const char* typed;
        const char* shown;
        // True where the dialog put a limit in place of the typed text: "400" becomes 359.9 and is
        // left selected. A value exactly on the limit stays unselected, and so does "12.34", which
        // merely loses its second decimal.
        bool selected;
    } cases[] = {{"400", "359.9", true},
                 {"-400", "-359.9", true},
                 {"359.9", "359.9", false},
                 {"12.34", "12.3", false}};
    for (const Case& c : cases) {
        CRotateDlg dialog;
        HideOnExit hide{dialog};
        dialog.show();
        EXPECT_EQ(dialog.m_editAngle->text(), Localised("0.0"));
        EXPECT_EQ(dialog.m_editAngle->ToolTip().GetText(CToolTipEdit::kToolId),
                  QStringLiteral("(-359.9 - 359.9)"));
        EXPECT_TRUE(Control<QRadioButton>(dialog, CRotateDlg::IDC_COUNTERCLOCKWISE)->isChecked());
        EXPECT_TRUE(dialog.Button(CRotateDlg::IDC_APPLY)->isEnabled());
        Type(dialog.m_editAngle, c.typed);
        EXPECT_EQ(dialog.m_editAngle->text(), Localised(c.shown)) << c.typed;
        EXPECT_EQ(dialog.m_editAngle->hasSelectedText(), c.selected) << c.typed;
    }
}

TEST(RotateDlgTest, OkHandsTheEngineTheCounterclockwiseAngle)
{
    struct Case
    {
        bool clockwise;
        const char* typed;
        // Counterclockwise hands over the typed angle as it is; clockwise hands over 360 minus it.
        // The result is not brought back into one turn: clockwise 0 gives 360, and clockwise -90
        // gives 360 + 90 = 450.
        double handed;
    } cases[] = {{true, "30", 330.0},
                 {false, "30", 30.0},
                 {true, "0", 360.0},
                 {true, "-90", 450.0},
                 {false, "-90", -90.0}};
    for (const Case& c : cases) {
        CRotateDlg dialog;
        const int result = RunModal(dialog, [&] {
            dialog_test::Click(dialog,
                               c.clockwise ? CRotateDlg::IDC_CLOCKWISE : CRotateDlg::IDC_COUNTERCLOCKWISE);
            Type(dialog.m_editAngle, c.typed);
            dialog_test::Click(dialog, IDOK);
        });
        EXPECT_EQ(result, IDOK) << c.typed;
        EXPECT_DOUBLE_EQ(dialog.m_dAngle, c.handed) << c.typed;
        // OK only leaves the angle in m_dAngle; the flag belongs to Apply, which is not clicked
        // here.
        EXPECT_FALSE(dialog.m_bApplied);
    }
}

TEST(RotateDlgTest, SpinArrowsStepByATenthWithinTheLimits)
{
    // The recorder lives for the whole test, so its count is cumulative: none up to the limit, one
    // after the arrow on "-", two after OK.
    CMessageBoxRecorder boxes;
    CRotateDlg dialog;
    HideOnExit hide{dialog};
    dialog.show();
    dialog_test::Click(dialog, CRotateDlg::IDC_SPIN_UP);
    EXPECT_EQ(dialog.m_editAngle->text(), Localised("0.1"));
    dialog_test::Click(dialog, CRotateDlg::IDC_SPIN_DOWN);
    // Two steps down from 0.1 pass through 0.0 and end at -0.1, so zero is no lower stop.
    dialog_test::Click(dialog, CRotateDlg::IDC_SPIN_DOWN);
    EXPECT_EQ(dialog.m_editAngle->text(), Localised("-0.1"));
    Type(dialog.m_editAngle, "359.9");
    // At the upper limit a further step keeps 359.9, and it does so without a prompt.
    dialog_test::Click(dialog, CRotateDlg::IDC_SPIN_UP);
    EXPECT_EQ(dialog.m_editAngle->text(), Localised("359.9"));
    EXPECT_TRUE(boxes.Boxes().empty());

    // A lone minus sign is no number: the prompt, then a step from 0.
    Type(dialog.m_editAngle, "-");
    dialog_test::Click(dialog, CRotateDlg::IDC_SPIN_UP);
    // Must stop the test on failure, because the next check reads the first box.
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, QStringLiteral("Enter a number."));
    EXPECT_EQ(dialog.m_editAngle->text(), Localised("0.1"));
    // OK with it stays open after the prompt, the text selected.
    Type(dialog.m_editAngle, "-");
    dialog_test::Click(dialog, IDOK);
    EXPECT_EQ(boxes.Boxes().size(), 2u);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.m_editAngle->selectedText(), dialog.m_editAngle->text());
}

TEST(RotateDlgTest, OkTakesOnlyATextThatIsANumber)
{
    struct Case
    {
        const char* typed;
        bool taken;
        // Read only for taken texts; the zeros in the refused rows are never compared. A digit on
        // one side of the point is enough: "5." is 5.0 and "-.5" is -0.5.
        double angle;
    } cases[] = {{"", false, 0}, {".", false, 0}, {"-", false, 0}, {"5.", true, 5.0}, {"-.5", true, -0.5}};
    for (const Case& c : cases) {
        CMessageBoxRecorder boxes;
        CRotateDlg dialog;
        HideOnExit hide{dialog};
        dialog.show();
        Type(dialog.m_editAngle, c.typed);
        dialog_test::Click(dialog, IDOK);
        EXPECT_EQ(dialog.isVisible(), !c.taken) << c.typed;
        EXPECT_EQ(boxes.Boxes().size(), c.taken ? 0u : 1u) << c.typed;
        if (c.taken) {
            EXPECT_DOUBLE_EQ(dialog.m_dAngle, c.angle) << c.typed;
        }
    }
}

// Gives each test a view with one three-point outline that is already selected, so a rotate
// command has something to turn.
struct RotateOnView : ToolViewFixture
{
    void SetUp() override
    {
        // Has to come first: the doc and view used below belong to the base fixture.
        ToolViewFixture::SetUp();
        doc.AddOutline(ToolPath({{0, 0}, {4000, 0}, {4000, 2000}}, false, doc), false);
        // Taken once the outline is in place, so undoing a turn comes back to these points and not
        // to an empty document.
        doc.PushUndoStock();
        view->m_Selecter.m_aSelection.emplace_back(CSelectObject::kOutline, WORD{0});
        // The selection was written straight into the selecter, so the commands that depend on it
        // are updated by hand.
        view->UpdateSelectionCommands();
    }
    // Returns copies of the coordinates, so a result taken before a turn can be compared with one
    // taken after it. Only the first outline is read, and it must exist.
    std::vector<CPoint> Points() const
    {
        std::vector<CPoint> out;
        for (const CPunchPoint& p : doc.m_Outlines[0]->m_PunchPoints)
            out.emplace_back(p.x, p.y);
        return out;
    }
};

// The menu command's result serves as the reference: it is recorded and undone, then the dialog's
// clockwise 30 must give the same points.
TEST_F(RotateOnView, ApplyRotatesAsTheMenuCommandAndCancelKeepsIt)
{
    const std::vector<CPoint> original = Points();
    // Undo drops the menu command's snapshot when the next one is taken.
    const size_t snapshots = Snapshots();
    Run(ID_MODIFY_ROTATE_P30);
    const std::vector<CPoint> byMenu = Points();
    // Without a real change here, the later comparison with byMenu would also pass for an Apply
    // that did nothing.
    ASSERT_NE(byMenu, original);
    view->OnCommand(ID_EDIT_UNDO);
    ASSERT_EQ(Points(), original);
    // Selects the outline afresh after the undo, leaving exactly one entry whatever was there
    // before.
    view->m_Selecter.m_aSelection.assign(1, CSelectObject(CSelectObject::kOutline, WORD{0}));

    CRotateDlg dialog;
    // Apply turns this view's selection while the dialog is still open, so the view must be set
    // before the click.
    dialog.m_pView = view.get();
    const int result = RunModal(dialog, [&] {
        dialog_test::Click(dialog, CRotateDlg::IDC_CLOCKWISE);
        Type(dialog.m_editAngle, "30");
        dialog_test::Click(dialog, CRotateDlg::IDC_APPLY);
        EXPECT_TRUE(dialog.m_bApplied);
        dialog_test::Click(dialog, IDCANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(Points(), byMenu);
    // Exactly one more: Apply takes a single snapshot and Cancel adds none.
    EXPECT_EQ(Snapshots(), snapshots + 1);
    EXPECT_TRUE(doc.IsModified());
    // The applied turn is undone like any edit.
    view->OnCommand(ID_EDIT_UNDO);
    EXPECT_EQ(Points(), original);
}

// m_bApplied holds only while the controls still describe the last turn; a new direction or an
// arrow step clears it.
TEST_F(RotateOnView, AnEditAfterApplyAsksForAnotherTurn)
{
    CRotateDlg dialog;
    dialog.m_pView = view.get();
    dialog.show();
    HideOnExit hide{dialog};
    Type(dialog.m_editAngle, "45");
    dialog_test::Click(dialog, CRotateDlg::IDC_APPLY);
    EXPECT_TRUE(dialog.m_bApplied);
    dialog_test::Click(dialog, CRotateDlg::IDC_CLOCKWISE);
    EXPECT_FALSE(dialog.m_bApplied);
    // Sets the flag again; otherwise the check after the arrow would pass merely because the
    // direction click had cleared it.
    dialog_test::Click(dialog, CRotateDlg::IDC_APPLY);
    dialog_test::Click(dialog, CRotateDlg::IDC_SPIN_UP);
    EXPECT_FALSE(dialog.m_bApplied);
    // Nothing selected: the engine refuses, no snapshot, applied stays clear.
    view->m_Selecter.m_aSelection.clear();
    // Counted only now, since the two successful turns above come before the refused one.
    const size_t snapshots = Snapshots();
    dialog_test::Click(dialog, CRotateDlg::IDC_APPLY);
    EXPECT_FALSE(dialog.m_bApplied);
    EXPECT_EQ(Snapshots(), snapshots);
}

// Both limits are included: 0.1 and 10.0 are taken, 0.05 and 10.1 are not.
TEST(OffsetDlgTest, DistancesOfOneTenthToTenMillimetresAreTaken)
{
    struct Case
    {
        const char* typed;
        bool taken;
    } cases[] = {{"0.05", false}, {"0.1", true}, {"10.0", true}, {"10.1", false}, {"", false}, {"5", true}};
    for (const Case& c : cases) {
        COffsetDlg dialog;
        HideOnExit hide{dialog};
        dialog.show();
        EXPECT_EQ(dialog.m_editDistance->text(), Localised("5.0"));
        EXPECT_EQ(dialog.m_editDistance->ToolTip().GetText(CToolTipEdit::kToolId),
                  QStringLiteral("0.1 - 10.0mm"));
        EXPECT_TRUE(Control<QRadioButton>(dialog, COffsetDlg::IDC_LEFT_IN)->isChecked());
        EXPECT_TRUE(Control<QRadioButton>(dialog, COffsetDlg::IDC_PITCH)->isChecked());
        Type(dialog.m_editDistance, c.typed);
        dialog_test::Click(dialog, IDOK);
        EXPECT_EQ(dialog.isVisible(), !c.taken) << c.typed;
        if (c.taken) {
            EXPECT_DOUBLE_EQ(dialog.m_dDistance, QString::fromLatin1(c.typed).toDouble()) << c.typed;
        } else {
            // A refused distance leaves the member at its opening 5.0. The case "5" ends with the
            // same value, so there the closed dialog is what shows it was taken.
            EXPECT_DOUBLE_EQ(dialog.m_dDistance, 5.0) << c.typed;
            EXPECT_EQ(dialog.m_editDistance->selectedText(), dialog.m_editDistance->text()) << c.typed;
        }
    }
}

// Both clicks move away from the radios checked on opening, Left/In and Pitch; the untouched
// distance comes back as 5.0.
TEST(OffsetDlgTest, SideAndMaintainComeFromTheRadios)
{
    COffsetDlg dialog;
    const int result = RunModal(dialog, [&] {
        dialog_test::Click(dialog, COffsetDlg::IDC_RIGHT_OUT);
        dialog_test::Click(dialog, COffsetDlg::IDC_STITCH_NUMBER);
        dialog_test::Click(dialog, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_FALSE(dialog.m_bInward);
    EXPECT_FALSE(dialog.m_bKeepPitch);
    EXPECT_DOUBLE_EQ(dialog.m_dDistance, 5.0);
}

} // namespace
