// Resize and the scale dialog after a measurement, driven through their controls over a
// real view. At 0.025 mm per view unit a model length of 80 is one millimetre.

#include "DialogTestSupport.h"

#include "controls/NumericCombo.h"
#include "controls/ToolTipEdit.h"
#include "document/DocumentStrings.h"
#include "document/EditorStringIds.h"
#include "frame/dialogs/ResizeDlg.h"
#include "model/DesignLimits.h"
#include "platform/Resources.h"
#include "view/ToolViewFixture.h"
#include "view/ViewStrings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <gtest/gtest.h>

#include <tuple>

namespace {

using namespace dialog_test;

// Puts an outline or an image into a document, selects it, opens CResizeDlg on the view and works
// its fields and buttons as a user would. Typed sizes and percentages wait in the dialog as two
// scale factors until Apply carries them out on the document and adds an undo snapshot, or OK
// closes the dialog with them. For refusals, ResizeKeptState records document and selection
// beforehand and compares them afterwards, and ResizeLineOnView supplies a line whose stitch count
// is known. The closing tests need no document: they turn a measured distance and a typed length
// into a scale.
struct ResizeOnView : ToolViewFixture
{
    // An open path over a width and height in millimetres, selected.
    void AddSelectedPath(double widthMm, double heightMm)
    {
        // These two limits reach the dialog through the document: they appear in the pitch field's
        // tool tip and bound what OK takes.
        doc.m_MinPitch = 0.1;
        doc.m_MaxPitch = 12.7;
        // 100 mm by 40 mm becomes 8000 by 3200 model units. The cast cuts off fractions, so sizes
        // that are whole multiples of 1/80 mm stay exact.
        const int w = static_cast<int>(widthMm * 80);
        const int h = static_cast<int>(heightMm * 80);
        doc.AddOutline(ToolPath({{0, 0}, {w, 0}, {w, h}}, false, doc), false);
        // Taken before a test counts the snapshots, so that the path itself is not counted as a
        // step of the dialog.
        doc.PushUndoStock();
        // Index 0 is the path just added only while the document held no outline before.
        view->m_Selecter.m_aSelection.assign(1, CSelectObject(CSelectObject::kOutline, WORD{0}));
        view->UpdateSelectionCommands();
    }
    CRect Selection() const
    {
        CRect r;
        // The rectangle is in view units, two model units each: a 40 mm path is 1600 wide here and
        // 3200 in its points.
        view->m_DataEditor.GetSelectionRect(r, true, false);
        return r;
    }
    void Open(CResizeDlg& dialog)
    {
        const CRect r = Selection();
        // The view and the size are set before show, so that the controls open with them.
        dialog.m_pView = view.get();
        dialog.m_dWidth = r.Width() * doc.m_Scale;
        dialog.m_dHeight = r.Height() * doc.m_Scale;
        dialog.show();
    }
    // Copies the coordinates of the first outline, so a list taken before an action can be
    // compared with one taken after it.
    std::vector<CPoint> Points() const
    {
        std::vector<CPoint> out;
        for (const CPunchPoint& p : doc.m_Outlines[0]->m_PunchPoints)
            out.emplace_back(p.x, p.y);
        return out;
    }
    // An item of a percentage list chosen with the arrow keys, as from the list.
    static void Choose(QComboBox* combo, const char* item)
    {
        combo->setFocus();
        // The item has to be in the list, spelled as shown there, because the keys step until its
        // index is reached. If it is already current, no key is sent and the dialog hears of no
        // change.
        const int target = combo->findText(QString::fromLatin1(item));
        while (combo->currentIndex() < target)
            QTest::keyClick(combo, Qt::Key_Down);
        while (combo->currentIndex() > target)
            QTest::keyClick(combo, Qt::Key_Up);
    }
    static bool HasFocusIn(const QWidget& dialog, const QComboBox* combo)
    {
        // In an editable list the focus may be reported for the list or for the line edit inside
        // it; either counts.
        return dialog.focusWidget() == combo || dialog.focusWidget() == combo->lineEdit();
    }
    static void TypeInto(QComboBox* combo, const char* text)
    {
        combo->setFocus();
        combo->lineEdit()->selectAll();
        // The old text is deleted first, so the field passes through empty before the new
        // characters arrive one by one.
        QTest::keyClick(combo->lineEdit(), Qt::Key_Delete);
        QTest::keyClicks(combo->lineEdit(), Localised(text));
    }
};

TEST_F(ResizeOnView, OpensInSizeModeWithTheCurrentSizeAndNothingPending)
{
    AddSelectedPath(100, 40);
    CResizeDlg dialog;
    HideOnExit hide{dialog};
    Open(dialog);
    EXPECT_EQ(dialog.m_editWidth->text(), Localised("100.0"));
    EXPECT_EQ(dialog.m_editHeight->text(), Localised("40.0"));
    EXPECT_FALSE(dialog.m_bChanged);
    EXPECT_FALSE(dialog.Button(CResizeDlg::IDC_APPLY)->isEnabled());
    EXPECT_FALSE(dialog.Button(CResizeDlg::IDC_RESET)->isEnabled());
    EXPECT_FALSE(dialog.m_cmbWholePercent->isEnabled());
    EXPECT_EQ(dialog.m_cmbWholePercent->currentText(), QStringLiteral("100"));
    EXPECT_FALSE(dialog.m_editPitch->isEnabled());
    // The text is made from the limits that AddSelectedPath gave the document.
    EXPECT_EQ(dialog.m_editPitch->ToolTip().GetText(CToolTipEdit::kToolId), QStringLiteral("(0.1 - 12.7)mm"));
    EXPECT_EQ(dialog.m_nMaintain, 1);
}

TEST_F(ResizeOnView, WidthWithAspectRatioScalesTheHeightAlong)
{
    AddSelectedPath(100, 40);
    CResizeDlg dialog;
    HideOnExit hide{dialog};
    Open(dialog);
    dialog_test::Click(dialog, CResizeDlg::IDC_ASPECT);
    EXPECT_FALSE(dialog.m_editHeight->isEnabled());
    // The typed 50 over the present 100 is a factor of 0.5, and with the ratio held the height
    // follows: 40 x 0.5 = 20.0.
    Type(dialog.m_editWidth, "50");
    EXPECT_EQ(dialog.m_editHeight->text(), Localised("20.0"));
    EXPECT_DOUBLE_EQ(dialog.m_dScaleX, 0.5);
    EXPECT_DOUBLE_EQ(dialog.m_dScaleY, 0.5);
    EXPECT_TRUE(dialog.m_bChanged);
    EXPECT_TRUE(dialog.Button(CResizeDlg::IDC_APPLY)->isEnabled());
    // An emptied width empties the height and leaves the size as it is.
    Type(dialog.m_editWidth, "");
    EXPECT_EQ(dialog.m_editHeight->text(), QString());
    EXPECT_DOUBLE_EQ(dialog.m_dScaleX, 1.0);
    EXPECT_DOUBLE_EQ(dialog.m_dScaleY, 1.0);
    // Without the aspect ratio the height is its own.
    dialog_test::Click(dialog, CResizeDlg::IDC_ASPECT);
    Type(dialog.m_editWidth, "25");
    Type(dialog.m_editHeight, "60");
    // Each factor now comes from its own field: 25 / 100 = 0.25 and 60 / 40 = 1.5.
    EXPECT_DOUBLE_EQ(dialog.m_dScaleX, 0.25);
    EXPECT_DOUBLE_EQ(dialog.m_dScaleY, 1.5);
}

TEST_F(ResizeOnView, TwoHundredFiftyPercentAppliedTwiceGivesSixAndAQuarterTimes)
{
    AddSelectedPath(40, 16);
    const CRect before = Selection();
    const size_t snapshots = Snapshots();
    CResizeDlg dialog;
    HideOnExit hide{dialog};
    Open(dialog);
    dialog_test::Click(dialog, CResizeDlg::IDC_BY_PERCENTAGE);
    EXPECT_TRUE(dialog.m_cmbWholePercent->isEnabled());
    EXPECT_FALSE(dialog.m_editWidth->isEnabled());
    // The second round counts from the size the first one left, hence 2.5 x 2.5 = 6.25. It works
    // only because Apply puts the list back to 100: were 250 still current, Choose would send no
    // key and nothing would be pending.
    for (int round = 1; round <= 2; ++round) {
        Choose(dialog.m_cmbWholePercent, "250");
        EXPECT_DOUBLE_EQ(dialog.m_dScaleX, 2.5);
        EXPECT_DOUBLE_EQ(dialog.m_dScaleY, 2.5);
        dialog_test::Click(dialog, CResizeDlg::IDC_APPLY);
        EXPECT_EQ(dialog.m_cmbWholePercent->currentText(), QStringLiteral("100")) << round;
        EXPECT_FALSE(dialog.m_bChanged);
        EXPECT_FALSE(dialog.Button(CResizeDlg::IDC_APPLY)->isEnabled());
        // Each Apply is an undo step of its own.
        EXPECT_EQ(Snapshots(), snapshots + round);
    }
    // 1600 x 640 view units become 10000 x 4000 (250 mm x 100 mm), each side within
    // the rounding of the two scalings.
    const CRect after = Selection();
    EXPECT_NEAR(after.Width(), before.Width() * 6.25, 2);
    EXPECT_NEAR(after.Height(), before.Height() * 6.25, 2);
    // The expected text is made from the size really reached, since rounding may leave it a unit
    // or so beside the ideal 250 mm. Localised then puts in the locale's decimal sign.
    EXPECT_EQ(dialog.m_editWidth->text(),
              Localised(QString::asprintf("%.1f", after.Width() * 0.025).toLatin1()));
}

TEST_F(ResizeOnView, ATypedZeroPercentIsRefusedAndChangesNothing)
{
    AddSelectedPath(40, 16);
    const std::vector<CPoint> before = Points();
    const size_t snapshots = Snapshots();
    CResizeDlg dialog;
    HideOnExit hide{dialog};
    Open(dialog);
    dialog_test::Click(dialog, CResizeDlg::IDC_BY_PERCENTAGE);
    TypeInto(dialog.m_cmbWholePercent, "0");
    // A factor of 0 would draw every point of the path together into one, so neither a point nor
    // the history may have changed after this click.
    dialog_test::Click(dialog, CResizeDlg::IDC_APPLY);
    EXPECT_EQ(Points(), before);
    EXPECT_EQ(Snapshots(), snapshots);
    EXPECT_TRUE(HasFocusIn(dialog, dialog.m_cmbWholePercent));
    EXPECT_EQ(dialog.m_cmbWholePercent->lineEdit()->selectedText(), QStringLiteral("0"));
    // OK makes the same check as Apply, and a refusal keeps the dialog open.
    dialog_test::Click(dialog, IDOK);
    EXPECT_TRUE(dialog.isVisible());

    // Width and height apart: a 0 in the height list alone is refused too.
    dialog_test::Click(dialog, CResizeDlg::IDC_WIDTH_MODE);
    // The width gets a percentage that is allowed, so the refusal and the focus can only come from
    // the height.
    TypeInto(dialog.m_cmbWidthPercent, "50");
    TypeInto(dialog.m_cmbHeightPercent, "0");
    dialog_test::Click(dialog, IDOK);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(HasFocusIn(dialog, dialog.m_cmbHeightPercent));
    // A negative percentage is the Part's to pass on.
    TypeInto(dialog.m_cmbHeightPercent, "-50");
    dialog_test::Click(dialog, IDOK);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_DOUBLE_EQ(dialog.m_dScaleX, 0.5);
    EXPECT_DOUBLE_EQ(dialog.m_dScaleY, -0.5);
    // OK hands the factors over in the dialog's fields and leaves the document alone; the points
    // are still the old ones although -50 was accepted.
    EXPECT_EQ(Points(), before);
}

TEST_F(ResizeOnView, APitchBeyondTheStitchRangeKeepsTheDialogOpen)
{
    AddSelectedPath(40, 16);
    CResizeDlg dialog;
    HideOnExit hide{dialog};
    Open(dialog);
    dialog_test::Click(dialog, CResizeDlg::IDC_SPECIFY_PITCH);
    EXPECT_TRUE(dialog.m_editPitch->isEnabled());
    EXPECT_FALSE(Control<QRadioButton>(dialog, CResizeDlg::IDC_STITCH_NUMBER)->isEnabled());
    // One tenth beyond the document's maximum of 12.7. The maximum itself, typed next, is
    // accepted.
    Type(dialog.m_editPitch, "12.8");
    dialog_test::Click(dialog, IDOK);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.m_editPitch->selectedText(), Localised("12.8"));
    Type(dialog.m_editPitch, "12.7");
    dialog_test::Click(dialog, IDOK);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_DOUBLE_EQ(dialog.m_dPitch, 12.7);
    EXPECT_TRUE(dialog.m_bSpecifyPitch);
}

TEST_F(ResizeOnView, ALineWithoutWidthCanOnlyChangeItsHeight)
{
    // A vertical line of 1600 model units, 20 mm high and 0 wide. No factor can turn a width of 0
    // into another width, so the width field and the ratio have nothing to work on.
    doc.AddOutline(ToolPath({{0, 0}, {0, 1600}}, false, doc), false);
    view->m_Selecter.m_aSelection.assign(1, CSelectObject(CSelectObject::kOutline, WORD{0}));
    CResizeDlg dialog;
    HideOnExit hide{dialog};
    Open(dialog);
    EXPECT_FALSE(dialog.m_editWidth->isEnabled());
    EXPECT_FALSE(Control<QCheckBox>(dialog, CResizeDlg::IDC_ASPECT)->isEnabled());
    EXPECT_TRUE(dialog.m_editHeight->isEnabled());
}

TEST_F(ResizeOnView, TheImageIsResizedWithoutPitchControls)
{
    // 200 x 100 view units (5 x 2.5 mm) at (1000, 1000), doubled about its centre.
    doc.m_ImageRect = CImageRect{1000, 1000, 200, 100};
    doc.PushUndoStock();
    view->m_Selecter.m_aSelection = {CSelectObject(CSelectObject::kImage, 0)};
    const size_t snapshots = Snapshots();
    CResizeDlg dialog;
    HideOnExit hide{dialog};
    Open(dialog);
    // An image has no stitches, so none of the three ways to treat the pitch applies to it.
    for (const int id :
         {CResizeDlg::IDC_STITCH_NUMBER, CResizeDlg::IDC_MAINTAIN_PITCH, CResizeDlg::IDC_SPECIFY_PITCH})
        EXPECT_FALSE(Control(dialog, id)->isEnabled()) << id;
    Type(dialog.m_editWidth, "10");
    Type(dialog.m_editHeight, "5");
    dialog_test::Click(dialog, CResizeDlg::IDC_APPLY);
    // The centre stays at (1100, 1050). Half the new width is 200 and half the new height 100,
    // which puts the corner at 900, 950.
    EXPECT_EQ(doc.m_ImageRect, (CImageRect{900, 950, 400, 200}));
    EXPECT_EQ(Snapshots(), snapshots + 1);
    EXPECT_EQ(dialog.m_editWidth->text(), Localised("10.0"));
    // The new size becomes the base for the next factor, so 10 mm typed again would mean no
    // change.
    EXPECT_DOUBLE_EQ(dialog.m_dWidth, 10.0);
    EXPECT_FALSE(dialog.m_bChanged);
}

TEST_F(ResizeOnView, ResetDropsWhatIsPending)
{
    AddSelectedPath(40, 16);
    CResizeDlg dialog;
    HideOnExit hide{dialog};
    Open(dialog);
    // Twice the present 40 mm, so a factor of 2 is pending. It was never applied, which is why
    // Reset can return to 40.0 without touching the document.
    Type(dialog.m_editWidth, "80");
    dialog_test::Click(dialog, CResizeDlg::IDC_RESET);
    EXPECT_FALSE(dialog.m_bChanged);
    EXPECT_DOUBLE_EQ(dialog.m_dScaleX, 1.0);
    EXPECT_EQ(dialog.m_editWidth->text(), Localised("40.0"));
    EXPECT_FALSE(dialog.Button(CResizeDlg::IDC_APPLY)->isEnabled());
}

// Everything a refused resize must leave as it was: each outline's records (the
// selected flags included) and stitches, the selection, the history and the modified
// flag.
struct ResizeKeptState
{
    // Everything is copied by value, so the record stays as it was while the document and the view
    // go on changing.
    explicit ResizeKeptState(const CQV518KDoc& doc, const CQV518KView& view)
        : selection(view.m_Selecter.m_aSelection), snapshots(static_cast<size_t>(doc.HistorySize())),
          undoIndex(doc.m_UndoIndex), modified(doc.IsModified())
    {
        for (const auto& o : doc.m_Outlines) {
            std::vector<std::tuple<int, int, int, int>> records;
            for (const CPunchPoint& p : o->m_PunchPoints)
                records.emplace_back(p.x, p.y, p.attribute, p.selected);
            punch.push_back(std::move(records));
            // The filler's two million points are counted, not copied.
            needles.push_back(o->m_NeedlePoints.size() < 1000 ? o->m_NeedlePoints : CNeedlePointArray{});
            // Stands for the points left out above: an array of 1000 or more is compared by its
            // length alone.
            needleCounts.push_back(o->m_NeedlePoints.size());
        }
    }
    void ExpectSame(const CQV518KDoc& doc, const CQV518KView& view) const
    {
        // The present state goes through the same constructor, so long arrays are left out on both
        // sides and compare equal.
        const ResizeKeptState now(doc, view);
        EXPECT_EQ(now.punch, punch);
        EXPECT_TRUE(now.needles == needles) << "the stitches changed";
        EXPECT_EQ(now.needleCounts, needleCounts);
        // The loop below indexes both selections with the same i, so the check has to stop here
        // when their sizes differ.
        ASSERT_EQ(now.selection.size(), selection.size());
        for (size_t i = 0; i < selection.size(); ++i) {
            EXPECT_EQ(now.selection[i].m_nKind, selection[i].m_nKind);
            EXPECT_EQ(now.selection[i].m_nOutline, selection[i].m_nOutline);
            EXPECT_EQ(now.selection[i].m_pIndices, selection[i].m_pIndices);
        }
        EXPECT_EQ(now.snapshots, snapshots);
        EXPECT_EQ(now.undoIndex, undoIndex);
        EXPECT_EQ(now.modified, modified);
    }
    std::vector<std::vector<std::tuple<int, int, int, int>>> punch;
    std::vector<CNeedlePointArray> needles;
    std::vector<size_t> needleCounts;
    CSelectArray selection;
    size_t snapshots;
    int undoIndex;
    bool modified;
};

// A straight line 150 mm long (12000 model units at 0.025 mm per view unit) sewn at
// 2.5 mm (60 stitches, 61 needle points), beside stitch data filling the design up to
// `room` needle points short of its 2,000,000, the line alone selected with the
// tracker on it as the paint leaves it. Its Width is typed in the Resize dialog with
// Maintain Pitch and applied: the dialog resizes it, or says why once and changes
// nothing. Grown to 170 mm about its middle it needs 68 stitches, 8 more points; at
// the right of the model range (x 20000 to 32000) its right end would pass 32767.
struct ResizeLineOnView : ResizeOnView
{
    void SetUp() override
    {
        ResizeOnView::SetUp();
        // The message about a design that is too large is looked up among the document's strings,
        // which have to be registered before the test can compare it.
        RegisterDocumentStrings();
    }
    void AddLine(int left, std::size_t room)
    {
        doc.m_MinPitch = 0.1;
        doc.m_MaxPitch = 12.7;
        COutline line;
        line.m_Property.m_StitchType = CSewingProperty::kStitchTypeRunning;
        // In tenths of a millimetre: 25 is the 2.5 mm stitch, and 150 / 2.5 gives the 60 stitches.
        line.m_Property.m_RunningPitch = 25;
        line.m_PunchPoints.emplace_back(left, 0, PP_START);
        line.m_PunchPoints.emplace_back(left + 12000, 0, PP_LINE);
        // The index of the last of the two points, not their number.
        line.m_EndIndex = 1;
        line.UpdateGeometry();
        // The maximum pitch comes before the minimum here.
        line.GenerateStitches(doc.m_MaxPitch, doc.m_MinPitch, doc.m_Scale);
        // The room left by the filler is worked out from these 61 points, so with another count
        // each case of the tests would mean something else.
        ASSERT_EQ(line.m_NeedlePoints.size(), 61u);
        // The line goes in before the filler, so that it is outline 0, the one selected below.
        doc.AddOutline(std::move(line), false);
        auto filler = std::make_unique<COutline>();
        filler->m_DataType = COutline::kDataStitchOnly;
        // With a room of 7 this is 1,999,932 points, which together with the line's 61 makes
        // 1,999,993.
        filler->m_NeedlePoints.resize(kMaxDesignNeedlePoints - 61 - room);
        for (std::size_t i = 0; i < filler->m_NeedlePoints.size(); ++i) {
            // Rows of 16000 points, 4 units apart, run from -32000 to 31996, and the 125 rows at
            // most end at y -29504. The filler thus stays inside the model range and can't cause a
            // refusal by its position.
            filler->m_NeedlePoints[i].x = -32000 + static_cast<int>(i % 16000) * 4;
            filler->m_NeedlePoints[i].y = -30000 + static_cast<int>(i / 16000) * 4;
        }
        filler->UpdateGeometry();
        doc.m_Outlines.push_back(std::move(filler));
        // The history is emptied and started again from the finished design. The modified flag is
        // cleared last, so that a later change of it can only come from the dialog.
        doc.DeleteUndoStocks();
        doc.PushUndoStock();
        doc.SetModifiedFlag(false);
        view->m_Selecter.m_aSelection.assign(1, CSelectObject(CSelectObject::kOutline, WORD{0}));
        view->UpdateSelectionCommands();
        view->m_DataEditor.GetSelectionRect(view->m_Tracker.m_rect, true, true);
        view->m_PrevTrackerRect = view->m_Tracker.m_rect;
    }
    // The tracker's centre in model units: the fixed point of the dialog's resize.
    CPoint Fixed() const
    {
        // Whole-number division can put the centre half a unit off the true middle. The tests
        // therefore work out the expected ends from this point and allow a difference of 1.
        const CRect& t = view->m_Tracker.m_rect;
        return Model(QPoint((t.left + t.right) / 2, (t.top + t.bottom) / 2));
    }
};

TEST_F(ResizeLineOnView, GrownPastTheRoomOrTheRangeItSaysWhyOnceAndChangesNothing)
{
    // At the right side the middle is 26000 and the half length grows from 6000 to 6800, so the
    // end would be 32800, past 32767. With a room of 7 both limits are broken there, and the
    // message about the range is the one expected.
    struct Case
    {
        const char* what;
        int left;
        // Growing to 170 mm takes 8 more needle points, so 7 is one too few and 8 fills the design
        // exactly.
        std::size_t room;
        const char* typed;
        UINT told; // the message's string id; 0 when the resize is made
    } cases[] = {
        {"middle, room for 7", -6000, 7, "170", kIdsCommandDesignTooLarge},
        {"right side, room for 7", 20000, 7, "170", kIdsResizeRefused},
        {"right side, room for 8", 20000, 8, "170", kIdsResizeRefused},
        {"middle, shrunk to 1 mm", -6000, 7, "1", kIdsResizeRefused},
        {"middle, room for 8", -6000, 8, "170", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one document and one recorder. Both are emptied, so that the line is
        // outline 0 again and the count of boxes starts at 0.
        doc.DeleteAllOutlines();
        boxes.Clear();
        AddLine(c.left, c.room);
        const ResizeKeptState before(doc, *view);
        // Read before Apply, while the tracker still lies on the line of 150 mm.
        const CPoint fixed = Fixed();
        CResizeDlg dialog;
        HideOnExit hide{dialog};
        Open(dialog);
        ASSERT_EQ(dialog.m_editWidth->text(), Localised("150.0"));
        ASSERT_EQ(dialog.m_nMaintain, 1) << "Maintain Pitch";
        Type(dialog.m_editWidth, c.typed);
        dialog_test::Click(dialog, CResizeDlg::IDC_APPLY);
        // Nothing stays pending in either outcome: a refusal drops the typed size just as a resize
        // made uses it up.
        EXPECT_FALSE(dialog.m_bChanged);
        EXPECT_TRUE(dialog.isVisible());
        if (c.told != 0) {
            ASSERT_EQ(boxes.Boxes().size(), 1u);
            // The two messages live in different string tables, so each is loaded through its own
            // function.
            EXPECT_EQ(boxes.Boxes()[0].text, c.told == kIdsCommandDesignTooLarge
                                                 ? LoadString(kIdsCommandDesignTooLarge)
                                                 : LoadViewString(c.told));
            before.ExpectSame(doc, *view);
            // The dialog shows the size the line still has.
            EXPECT_EQ(dialog.m_editWidth->text(), Localised("150.0"));
            continue;
        }
        // Resized about the tracker's centre: each end 170 / 150 as far from it, sewn
        // again at 2.5 mm: 68 stitches.
        EXPECT_TRUE(boxes.Boxes().empty());
        const COutline& line = *doc.m_Outlines[0];
        for (int i = 0; i < 2; ++i) {
            // The old position of the left end for 0 and of the right end for 1. About a fixed
            // point of 0, -6000 moves to -6800 and 6000 to 6800.
            const double x = c.left + 12000 * i;
            EXPECT_NEAR(line.m_PunchPoints[i].x, fixed.x + (x - fixed.x) * 170.0 / 150.0, 1.0) << i;
            EXPECT_EQ(line.m_PunchPoints[i].y, 0) << i;
        }
        // 68 stitches need 69 points. With the filler's 1,999,931 that is 2,000,000, so a design
        // exactly at the limit is still accepted.
        EXPECT_EQ(line.m_NeedlePoints.size(), 69u);
        EXPECT_EQ(static_cast<size_t>(doc.HistorySize()), before.snapshots + 1);
        EXPECT_TRUE(doc.IsModified());
        EXPECT_EQ(dialog.m_editWidth->text(), Localised("170.0"));
    }
}

// Specify Pitch scales the same way first: at the right of the range the line stays as
// it was, told once, whatever room the pitch leaves.
TEST_F(ResizeLineOnView, WithASpecifiedPitchTheRangeIsToldOnceToo)
{
    // The 8 points the growth needs fit easily into a room of 1000, which leaves the range as the
    // only ground for a refusal.
    AddLine(20000, 1000);
    const ResizeKeptState before(doc, *view);
    CResizeDlg dialog;
    HideOnExit hide{dialog};
    Open(dialog);
    // The pitch field is disabled until this choice is made, so it comes before the typing.
    dialog_test::Click(dialog, CResizeDlg::IDC_SPECIFY_PITCH);
    Type(dialog.m_editPitch, "2.5");
    Type(dialog.m_editWidth, "170");
    dialog_test::Click(dialog, CResizeDlg::IDC_APPLY);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, LoadViewString(kIdsResizeRefused));
    before.ExpectSame(doc, *view);
}

// Generate All off: a resize the range refuses keeps the line's stitches as well (only a
// resized outline loses them), and says so once.
TEST_F(ResizeLineOnView, ARefusedOutlineKeepsItsStitchesWithGenerateAllOff)
{
    AddLine(20000, 1000);
    view->m_AutoGenerate = false;
    const ResizeKeptState before(doc, *view);
    CResizeDlg dialog;
    HideOnExit hide{dialog};
    Open(dialog);
    Type(dialog.m_editWidth, "170");
    dialog_test::Click(dialog, CResizeDlg::IDC_APPLY);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, LoadViewString(kIdsResizeRefused));
    // The line's 61 needle points are below the limit of 1000, so they are compared one by one and
    // not just counted.
    before.ExpectSame(doc, *view);
}

TEST(ScaleResizeDlgTest, ShowsTheMeasuredLengthWithTwoDecimals)
{
    CScaleResizeDlg dialog(12.3456, 0, 0, 1000, 0);
    HideOnExit hide{dialog};
    dialog.show();
    EXPECT_EQ(dialog.m_editSize->text(), Localised("12.35"));
    double scale = 0.0;
    EXPECT_TRUE(dialog.GetScale(scale));
    // The scale comes from the rounded text in the field, not from the measured value: 12.35 /
    // 1000 is 0.01235, where 12.3456 would give 0.0123456.
    EXPECT_DOUBLE_EQ(scale, 0.01235);
}

TEST(ScaleResizeDlgTest, AMeasurementWithoutLengthGivesNoScale)
{
    // Both ends of the measurement are the same point, so a length of 3.0 gives no scale either,
    // and the caller's variable keeps its 0.025.
    for (const double length : {0.0, 3.0}) {
        CScaleResizeDlg dialog(length, 500, 700, 500, 700);
        double scale = 0.025;
        EXPECT_FALSE(dialog.GetScale(scale)) << length;
        EXPECT_DOUBLE_EQ(scale, 0.025) << "nothing divided by the zero length";
    }
}

TEST(ScaleResizeDlgTest, ScalesOutsideFiveToFiveHundredThousandthsAreRefused)
{
    // The typed length is divided by the distance between the points: 5 / 1000 = 0.005 and 500 /
    // 1000 = 0.5 are both still taken. In the last case x2 is 0, so the distance is 0 and even an
    // ordinary 10 is refused.
    struct Case
    {
        const char* typed;
        int x2;
        bool taken;
    } cases[] = {{"4.9", 1000, false}, {"5", 1000, true},  {"500", 1000, true},
                 {"501", 1000, false}, {"0", 1000, false}, {"10", 0, false}};
    for (const Case& c : cases) {
        CMessageBoxRecorder boxes;
        // Answers the question asked before the dialog appears; without an OK there the length
        // would not be asked for.
        boxes.Reply(IDOK);
        std::optional<double> scale;
        // AskScaleFromMeasurement returns only when its dialog has closed, so the user's part is
        // queued beforehand and runs once the dialog's event loop turns.
        QTimer::singleShot(0, [&] {
            auto* dialog = dynamic_cast<CScaleResizeDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            Type(dialog->m_editSize, c.typed);
            dialog_test::Click(*dialog, IDOK);
        });
        scale = AskScaleFromMeasurement(nullptr, 3.0, 0, 0, c.x2, 0);
        EXPECT_EQ(scale.has_value(), c.taken) << c.typed;
        ASSERT_GE(boxes.Boxes().size(), 1u) << c.typed;
        // The mask leaves only the bits for the buttons, so an icon in the type doesn't disturb
        // the comparison.
        EXPECT_EQ(boxes.Boxes()[0].type & MB_TYPEMASK, MB_OKCANCEL);
        EXPECT_TRUE(boxes.Boxes()[0].text.startsWith(QStringLiteral("If you execute this function")));
        if (c.taken) {
            EXPECT_EQ(boxes.Boxes().size(), 1u);
            EXPECT_DOUBLE_EQ(*scale, QString::fromLatin1(c.typed).toDouble() / 1000.0);
        } else {
            // The second box tells of the refusal. The call then returns without a value after a
            // single OK, and doesn't ask for the length again.
            ASSERT_EQ(boxes.Boxes().size(), 2u) << c.typed;
            EXPECT_EQ(boxes.Boxes()[1].text, QStringLiteral("You can not set this value as a size."));
        }
    }
}

} // namespace
