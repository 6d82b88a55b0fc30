// The V355N output dialog: the saved choices as it opens, the frame of each needle
// plate and clamp, the preview's flags as messages and OK, and the cutter size that
// is handed back only when it is the size the preview checked.
#include "machineio/dialogs/V355NOutputDlg.h"
#include "controls/NumericEdit.h"
#include "machineio/dialogs/PreICON.h"
#include "machineio/formats/AllStream.h"
#include "machineio/formats/ImportExportStrings.h"
#include "machineio/formats/IptEptCommonFun.h"
#include "platform/ByteBuffer.h"
#include "platform/MessageBox.h"
#include "support/PlatformSandbox.h"

#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A code of 0 makes a feed, marked kAllFeedNoTrim in the second byte; any other code goes in as
// given with a zero second byte. Steps are relative and in the stream's unit, and a negative dy
// goes up: with the 0.1 mm unit Open writes, -100 is 10 mm up.
stAllRecord V355NTestRecord(std::uint8_t code0, int dx, int dy)
{
    stAllRecord r;
    r.code[0] = code0;
    r.code[1] = code0 == 0 ? kAllFeedNoTrim : 0;
    r.dx = dx;
    r.dy = dy;
    return r;
}

class V355NOutputDlgTest : public ::testing::Test
{
protected:
    // The dialog is declared last, so it is built once the sandbox folders and the box recorder
    // are in place, and is destroyed before them.
    PlatformSandbox sandbox;
    CMessageBoxRecorder boxes;
    V355NOutputDlg dialog;

    // A stream in tenths of a millimetre; the dialog is set up as the route sets it:
    // saved plate 1, clamp 1, cutter 13.5.
    void Open(const std::vector<stAllRecord>& records, int plate = 1, int clamp = 1, double cutter = 13.5)
    {
        // The header's unit gives the records their scale, so it is set before anything is
        // written. Tests pass only the moves; the end record is added after them.
        stAllHeader header;
        header.unitLength = 0.1;
        ByteWriter out;
        WriteAllHeader(out, header);
        for (const stAllRecord& r : records)
            WriteAllRecord(out, r);
        WriteAllRecord(out, MakeAllEndRecord());
        const std::vector<std::uint8_t> bytes = out.Take();
        const QString path = sandbox.Root() + "07.all";
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
        // Closing flushes the stream to disk; the dialog reads the path when OnInitDialog runs, so
        // an open file could still be short.
        f.close();
        // The defaults go in first because they fill the whole parameter block; called later, they
        // could undo the plate and clamp set below.
        CIptEptCommonFun::SetDefaultOutputSettings(dialog.m_param);
        // Plate and clamp are held twice, in the preview's parameters and in the dialog's own
        // members, and both copies must start out equal.
        dialog.m_param.needlePlate = plate;
        dialog.m_param.workClamp = clamp;
        dialog.m_nNeedlePlate = plate;
        dialog.m_nWorkClamp = clamp;
        dialog.m_dCutterSize = cutter;
        dialog.m_strAllPath = path;
        dialog.Preview().m_strFileName = sandbox.UserData() + kDrawDataFileName;
        // Control and area are equally wide, while the area is 700 high against a control of 350.
        // The opening test expects the widget to take the control's size, 150 by 350.
        dialog.Preview().m_nCtrlWidth = dialog.Preview().m_nAreaWidth = 150;
        dialog.Preview().m_nCtrlHeight = 350;
        dialog.Preview().m_nAreaHeight = 700;
        // The handler is called directly rather than through exec, so no modal loop runs. A test
        // may call Open again on the same dialog, which rewrites the file and repeats the set-up.
        dialog.OnInitDialog();
    }

    std::vector<UINT> Messages() const
    {
        // Turns the recorded texts back into string ids, in the order the boxes came. A text that
        // matches none of the three becomes 0, so an unexpected box makes the comparison fail
        // instead of being dropped.
        std::vector<UINT> ids;
        for (const auto& box : boxes.Boxes())
            ids.push_back(box.text == LoadImportExportString(kStrFirstCutError) ? kStrFirstCutError
                          : box.text == LoadImportExportString(kStrFeedBetweenStitches)
                              ? kStrFeedBetweenStitches
                          : box.text == LoadImportExportString(kStrFrameAreaExceeded) ? kStrFrameAreaExceeded
                                                                                      : 0);
        return ids;
    }
};

// Inside every clamp: 10 mm up, a stitch, a cut late enough.
const std::vector<stAllRecord> kFitting = {V355NTestRecord(0, 0, -100), V355NTestRecord(0xC0, 5, -50),
                                           V355NTestRecord(0xC1, 0, -10)};

} // namespace

TEST_F(V355NOutputDlgTest, OpensWithTheSavedChoicesAndTheirFrame)
{
    Open(kFitting);
    EXPECT_EQ(dialog.windowTitle(), "Output Parameter Setting");
    EXPECT_TRUE(dialog.NeedlePlateButton(1)->isChecked());
    EXPECT_EQ(dialog.NeedlePlateButton(1)->text(), "X_7.3mm(Sewing Area  X_6mm)");
    EXPECT_FALSE(dialog.NeedlePlateButton(0)->isChecked());
    EXPECT_TRUE(dialog.WorkClampButton(1)->isChecked());
    EXPECT_EQ(dialog.WorkClampButton(1)->text(), "X_7.3-Y_36mm  (Sewing Area  X_6mm - Y_32mm)");
    EXPECT_EQ(dialog.WorkClampButton(1)->objectName(), "209");
    EXPECT_EQ(dialog.CutterEdit()->text(), "13.5");
    EXPECT_DOUBLE_EQ(dialog.m_param.cutterSize, 13.5);
    EXPECT_DOUBLE_EQ(dialog.m_param.frameWidth, 6.0);
    // The frame height checked is 33 mm although the button's label speaks of a sewing area of 32
    // mm; the label is text only and must not be used to derive the frame.
    EXPECT_DOUBLE_EQ(dialog.m_param.frameHeight, 33.0);
    EXPECT_EQ(dialog.Preview().size(), QSize(150, 350));
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_TRUE(dialog.OkButton()->isEnabled());
    EXPECT_EQ(dialog.m_bError, 0);
}

TEST(V355NFrame, WidthAndHeightOfEveryPlateAndClamp)
{
    // Rows are plates, columns clamps. Under plate 1 the width changes with each group of three
    // clamps; under plate 0 it is 4.0 throughout. The height depends on the clamp alone.
    const double widths[2][9] = {{4.0, 4.0, 4.0, 4.0, 4.0, 4.0, 4.0, 4.0, 4.0},
                                 {6.0, 6.0, 6.0, 5.4, 5.4, 5.4, 4.0, 4.0, 4.0}};
    const double heights[9] = {41.0, 33.0, 21.0, 41.0, 33.0, 21.0, 33.0, 21.0, 16.0};
    for (int plate = 0; plate < 2; ++plate)
        for (int clamp = 0; clamp < 9; ++clamp) {
            // A fresh parameter block for each pair, so a value left from the pair before cannot
            // stand in for one that was not set.
            stV355NPreviewParam param;
            SetV355NFrame(plate, clamp, param);
            EXPECT_DOUBLE_EQ(param.frameWidth, widths[plate][clamp]) << plate << " " << clamp;
            EXPECT_DOUBLE_EQ(param.frameHeight, heights[clamp]) << clamp;
        }
    // Indices outside their range leave the value they would set.
    stV355NPreviewParam param;
    // Neither 1.5 nor 2.5 occurs in the tables, so finding them afterwards proves that nothing was
    // written.
    param.frameWidth = 1.5;
    param.frameHeight = 2.5;
    SetV355NFrame(1, 9, param);
    EXPECT_DOUBLE_EQ(param.frameWidth, 1.5);
    EXPECT_DOUBLE_EQ(param.frameHeight, 2.5);
    // Plate 0 needs no clamp to know its width, so 4.0 is set even with clamp -1, while the
    // height, which does need one, stays 2.5.
    SetV355NFrame(0, -1, param);
    EXPECT_DOUBLE_EQ(param.frameWidth, 4.0);
    EXPECT_DOUBLE_EQ(param.frameHeight, 2.5);
}

TEST_F(V355NOutputDlgTest, NeedlePlateZeroNarrowsTheFrameWhateverTheClamp)
{
    Open(kFitting);
    dialog.NeedlePlateButton(0)->click();
    EXPECT_EQ(dialog.m_nNeedlePlate, 0);
    EXPECT_DOUBLE_EQ(dialog.m_param.frameWidth, 4.0);
    // Clamp 0 would give 6.0 under plate 1. The width stays 4.0 because plate 0 decides it, and
    // only the height moves, from 33 to 41.
    dialog.WorkClampButton(0)->click();
    EXPECT_DOUBLE_EQ(dialog.m_param.frameWidth, 4.0);
    EXPECT_DOUBLE_EQ(dialog.m_param.frameHeight, 41.0);
    dialog.OnOK();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.m_nNeedlePlate, 0);
    EXPECT_EQ(dialog.m_nWorkClamp, 0);
}

TEST_F(V355NOutputDlgTest, FirstCutErrorShowsOnlyItsMessageAndDisablesOk)
{
    // A cut 5 mm up (too early) and a stitch out of the frame's side.
    Open({V355NTestRecord(0x01, 0, -50), V355NTestRecord(0xC0, 40, -10)});
    // Both flags are raised in the parameters, yet one box appears: the first-cut error takes
    // precedence over the frame error when the message is chosen.
    EXPECT_EQ(dialog.m_param.firstCutError, 1);
    EXPECT_EQ(dialog.m_param.frameError, 1);
    EXPECT_EQ(Messages(), std::vector<UINT>{kStrFirstCutError});
    EXPECT_FALSE(dialog.OkButton()->isEnabled());
    EXPECT_EQ(dialog.m_bError, 1);
    // OK cannot close it.
    dialog.OnOK();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
}

TEST_F(V355NOutputDlgTest, LargerClampThatClearsTheFlagsEnablesOk)
{
    // 36 mm up: outside the 33 mm frame of clamp 1, inside the 41 mm of clamp 0.
    Open({V355NTestRecord(0, 0, -100), V355NTestRecord(0xC0, 0, -260)});
    EXPECT_EQ(Messages(), std::vector<UINT>{kStrFrameAreaExceeded});
    EXPECT_FALSE(dialog.OkButton()->isEnabled());
    dialog.WorkClampButton(0)->click();
    // The recorder still holds the box from opening, so a count of one means the click on clamp 0
    // added none.
    EXPECT_EQ(Messages().size(), 1u);
    EXPECT_TRUE(dialog.OkButton()->isEnabled());

    // Feeds between stitches.
    boxes.Clear();
    // Clamp 0 is passed again because Open resets the choices. The total rise of 11 mm fits its 41
    // mm frame, which leaves the feed between two stitches as the only complaint.
    Open({V355NTestRecord(0xC0, 0, -100), V355NTestRecord(0, 0, -5), V355NTestRecord(0xC0, 0, -5)}, 1, 0);
    EXPECT_EQ(Messages(), std::vector<UINT>{kStrFeedBetweenStitches});
    EXPECT_FALSE(dialog.OkButton()->isEnabled());
}

TEST_F(V355NOutputDlgTest, CutterOffTheGridKeepsOkDisabledSoTheValueHandedBackIsTheOneChecked)
{
    Open(kFitting);
    QLineEdit* edit = dialog.CutterEdit();
    edit->selectAll();
    // Keys arrive one at a time, so the edit passes through 13.5 before it reaches 13.55. The last
    // on-grid size is what the preview goes on using.
    QTest::keyClicks(edit, "13.55");
    // The preview keeps 13.5; the typed 13.55 is not what it checked.
    EXPECT_DOUBLE_EQ(dialog.m_param.cutterSize, 13.5);
    EXPECT_DOUBLE_EQ(dialog.m_dCutterSize, 13.55);
    EXPECT_FALSE(dialog.IsCutterSizeOnGrid());
    EXPECT_FALSE(dialog.OkButton()->isEnabled());
    // OnOK is called past the disabled button, so the handler itself has to refuse an off-grid
    // size.
    dialog.OnOK();
    EXPECT_NE(dialog.result(), QDialog::Accepted);

    // Back on the grid: both agree and OK returns.
    QTest::keyClick(edit, Qt::Key_Backspace);
    // Backspace leaves 13.5 in the edit, which is the size the preview already holds, so OK comes
    // back without the parameter changing.
    EXPECT_DOUBLE_EQ(dialog.m_param.cutterSize, 13.5);
    EXPECT_TRUE(dialog.OkButton()->isEnabled());
    edit->selectAll();
    QTest::keyClicks(edit, "13.2");
    EXPECT_DOUBLE_EQ(dialog.m_param.cutterSize, 13.2);
    EXPECT_TRUE(dialog.OkButton()->isEnabled());
    dialog.OnOK();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_DOUBLE_EQ(dialog.m_dCutterSize, 13.2);
    // An emptied edit keeps the size last read.
    edit->clear();
    EXPECT_DOUBLE_EQ(dialog.m_dCutterSize, 13.2);
}
