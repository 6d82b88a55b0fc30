// The zigzag machines' dialogs: the confirmation shows the settings as read; the
// parameter dialog holds every value to its range as it is typed, drags the
// condensed pitch down with the stitch length, redraws its preview with the working
// settings and hands back what the edits hold.
#include "machineio/dialogs/ZigzagDialogs.h"
#include "controls/ToolTipEdit.h"
#include "machineio/dialogs/PreICON.h"
#include "machineio/formats/AllStream.h"
#include "machineio/formats/PreviewRecords.h"
#include "machineio/formats/ZigzagStream.h"
#include "platform/ByteBuffer.h"
#include "support/PlatformSandbox.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class ZigzagOutputDialogTest : public ::testing::Test
{
protected:
    // The sandbox is declared ahead of the dialog, so it exists before the dialog is built and
    // outlives it. The dialog's drawing file goes to the sandbox's user data folder.
    PlatformSandbox sandbox;
    C301NOutputDlg dialog;

    // The members must hold their values before OnInitDialog, which fills the edits and m_settings
    // from them. The stitch length of 2.0 also sets the upper limit of the condensed pitch, so the
    // 1.5 given here starts inside its range.
    void SetUp() override
    {
        dialog.m_dStitchLength = 2.0;
        dialog.m_dZigzagWidth = 5.0;
        dialog.m_dCondensedPitch = 1.5;
        dialog.m_dStartTackWidth = 5.0;
        dialog.m_dEndTackWidth = 5.0;
        dialog.m_nFixedStitches = 3;
        dialog.m_nStartTackStitches = 4;
        dialog.m_nEndTackStitches = 5;
        dialog.m_nSewingMode = 0;
        dialog.OnInitDialog();
        dialog.show();
    }

    void TearDown() override { dialog.hide(); }

    // Types the text into an emptied edit, one key at a time.
    void Type(int id, const QString& text)
    {
        // Backspace on the selected text empties the edit first, then each key goes through the
        // range check separately. A value is therefore judged at every step: "150" is seen as 1,
        // 15 and 150, and only the last is changed.
        CToolTipEdit* edit = dialog.Edit(id);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }

    QString DrawData() const { return sandbox.UserData() + kDrawDataFileName; }
};

// A file that cannot be opened gives an empty array, the same as an empty file. The size checks in
// the callers catch both.
QByteArray ReadZigzagTestFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST_F(ZigzagOutputDialogTest, OpensWithTheValuesTheirRangesAndTheSettings)
{
    EXPECT_EQ(dialog.Edit(kIdZigzagStitchLength)->text(), "2.0");
    EXPECT_EQ(dialog.Edit(kIdZigzagCondensedPitch)->text(), "1.5");
    EXPECT_EQ(dialog.Edit(kIdZigzagFixedStitches)->text(), "3");
    EXPECT_EQ(dialog.SewingModeList()->count(), 2);
    EXPECT_EQ(dialog.SewingModeList()->itemText(1), "AUTO");
    EXPECT_EQ(dialog.Edit(kIdZigzagWidth)->ToolTip().GetText(CToolTipEdit::kToolId), "(0.0 - 10.0)mm");
    EXPECT_EQ(dialog.Edit(kIdZigzagStitchLength)->ToolTip().GetText(CToolTipEdit::kToolId), "(0.0 - 5.0)mm");
    // The upper bound is the current stitch length, 2.0, and not the fixed 5.0 that limits the
    // stitch length itself.
    EXPECT_EQ(dialog.Edit(kIdZigzagCondensedPitch)->ToolTip().GetText(CToolTipEdit::kToolId),
              "(-5.0 - 2.0)mm");
    EXPECT_EQ(dialog.Edit(kIdZigzagEndTackStitches)->ToolTip().GetText(CToolTipEdit::kToolId), "(0 - 99)");
    EXPECT_EQ(dialog.Preview().width(), 128);
    EXPECT_EQ(dialog.Preview().height(), 400);
    // Tenths, truncated.
    EXPECT_EQ(dialog.m_settings[kZigzagStitchLength], 20);
    EXPECT_EQ(dialog.m_settings[kZigzagCondensedPitch], 15);
    EXPECT_EQ(dialog.m_settings[kZigzagWidth], 50);
    // Counts are stored as they are, while millimetres are stored in tenths: 3 stitches give 3, a
    // width of 5.0 gives 50.
    EXPECT_EQ(dialog.m_settings[kZigzagFixedStitches], 3);
    EXPECT_EQ(dialog.m_settings[kZigzagStartTackStitches], 4);
    EXPECT_EQ(dialog.m_settings[kZigzagEndTackStitches], 5);
    // Only the condensed pitch takes a minus sign; counts take no decimal point.
    EXPECT_TRUE(dialog.Edit(kIdZigzagCondensedPitch)->m_bAllowMinus);
    EXPECT_FALSE(dialog.Edit(kIdZigzagWidth)->m_bAllowMinus);
    EXPECT_EQ(dialog.Edit(kIdZigzagWidth)->m_nDecimals, 1);
    EXPECT_EQ(dialog.Edit(kIdZigzagFixedStitches)->m_nDecimals, 0);
}

TEST_F(ZigzagOutputDialogTest, ValuesOutOfRangeBecomeTheNearerBoundSelected)
{
    // 12 into the width: "1" passes, "12" is over 10.0.
    Type(kIdZigzagWidth, "12");
    EXPECT_EQ(dialog.Edit(kIdZigzagWidth)->text(), "10.0");
    // The replaced value is left selected, so the next key starts a new number instead of adding a
    // digit to the bound.
    EXPECT_EQ(dialog.Edit(kIdZigzagWidth)->selectedText(), "10.0");
    EXPECT_EQ(dialog.m_settings[kZigzagWidth], 100);

    // 1 and 15 are within 0 to 99; the third key makes 150, which becomes 99.
    Type(kIdZigzagEndTackStitches, "150");
    EXPECT_EQ(dialog.Edit(kIdZigzagEndTackStitches)->text(), "99");
    EXPECT_EQ(dialog.m_settings[kZigzagEndTackStitches], 99);
    // No minus sign and no decimal point in a count.
    Type(kIdZigzagFixedStitches, "-1.5");
    EXPECT_EQ(dialog.Edit(kIdZigzagFixedStitches)->text(), "15");

    // The minus sign alone, "-5" and "-5." are left standing on the way; the last key makes -5.5,
    // below the lower bound, and the setting ends at -50 tenths.
    Type(kIdZigzagCondensedPitch, "-5.5");
    EXPECT_EQ(dialog.Edit(kIdZigzagCondensedPitch)->text(), "-5.0");
    EXPECT_EQ(dialog.m_settings[kZigzagCondensedPitch], -50);
    Type(kIdZigzagStitchLength, "7");
    EXPECT_EQ(dialog.Edit(kIdZigzagStitchLength)->text(), "5.0");
    EXPECT_EQ(dialog.m_settings[kZigzagStitchLength], 50);
}

TEST_F(ZigzagOutputDialogTest, ShorterStitchLengthDragsTheCondensedPitchDown)
{
    // One change from 2.0 to 0.8, as a paste makes it.
    dialog.Edit(kIdZigzagStitchLength)->setText("0.8");
    // The pitch was 1.5, above the new limit of 0.8, so it is lowered together with its stored
    // setting. Typing the length key by key would pass through "0" and pull the pitch to zero
    // first, which is why the text is set in one step.
    EXPECT_EQ(dialog.Edit(kIdZigzagCondensedPitch)->text(), "0.8");
    EXPECT_EQ(dialog.m_settings[kZigzagCondensedPitch], 8);
    EXPECT_EQ(dialog.m_settings[kZigzagStitchLength], 8);
    EXPECT_EQ(dialog.Edit(kIdZigzagCondensedPitch)->ToolTip().GetText(CToolTipEdit::kToolId),
              "(-5.0 - 0.8)mm");
    // The pitch now cannot pass the stitch length.
    Type(kIdZigzagCondensedPitch, "1");
    EXPECT_EQ(dialog.Edit(kIdZigzagCondensedPitch)->text(), "0.8");
    // A longer stitch leaves a smaller pitch alone.
    dialog.Edit(kIdZigzagStitchLength)->setText("3.0");
    // The coupling works in one direction only: raising the length to 3.0 widens the permitted
    // range, but the pitch is not restored to its earlier 1.5.
    EXPECT_EQ(dialog.Edit(kIdZigzagCondensedPitch)->text(), "0.8");
    EXPECT_EQ(dialog.Edit(kIdZigzagCondensedPitch)->ToolTip().GetText(CToolTipEdit::kToolId),
              "(-5.0 - 3.0)mm");
}

TEST_F(ZigzagOutputDialogTest, LeavingAnEditWritesItsNormalForm)
{
    Type(kIdZigzagWidth, "3");
    Type(kIdZigzagFixedStitches, "07");
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    // Both values are in range, so the typed texts "3" and "07" stand until the edit loses focus.
    // The event is sent directly, which keeps the check independent of whether the window system
    // really moves the focus.
    QApplication::sendEvent(dialog.Edit(kIdZigzagWidth), &out);
    QApplication::sendEvent(dialog.Edit(kIdZigzagFixedStitches), &out);
    EXPECT_EQ(dialog.Edit(kIdZigzagWidth)->text(), "3.0");
    EXPECT_EQ(dialog.Edit(kIdZigzagFixedStitches)->text(), "7");
}

TEST_F(ZigzagOutputDialogTest, AutoRedrawsThePreviewWithSettingTwo)
{
    // A program to redraw from: a few stitches across 4 mm.
    stAllHeader header;
    // With a unit of 0.1 mm, the steps of 40 units below are 4 mm. The six stitches alternate
    // between left and right and each goes 20 units along y, which makes a zigzag line.
    header.unitLength = 0.1;
    ByteWriter out;
    WriteAllHeader(out, header);
    for (int i = 0; i < 6; ++i) {
        stAllRecord r;
        r.code[0] = kAllKindStitch;
        r.dx = i % 2 ? 40 : -40;
        r.dy = -20;
        WriteAllRecord(out, r);
    }
    WriteAllRecord(out, MakeAllEndRecord());
    const std::vector<std::uint8_t> all = out.Take();
    std::vector<std::uint8_t> program;
    stMachineParamHead head{};
    head.headValue24 = 32000;
    ASSERT_EQ(ConvertAllToV301(all, program, kDefaultZigzagSettings, head), 0);
    const QString programPath = sandbox.Root() + "tmp.vrt";
    {
        // The inner block closes the file before the dialog reads it, so that the written bytes
        // are flushed to disk.
        QFile f(programPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(reinterpret_cast<const char*>(program.data()), static_cast<qint64>(program.size()));
    }
    dialog.m_strProgramFile = programPath;

    // Builds the expected drawing in memory from the same program. It works on a copy of the
    // dialog's settings with only the sewing mode replaced, so calling it does not alter what the
    // dialog draws next.
    const auto drawn = [&](int mode) {
        ZigzagSettings settings = dialog.m_settings;
        settings[kZigzagSewingMode] = static_cast<std::int8_t>(mode);
        CDrawpattern expected;
        expected.Begin();
        // The rectangle is 128 by 400 around the origin, the size of the preview.
        expected.DrawZigzagPreview(program, settings, -64, -200, 64, 200);
        ByteWriter words;
        for (std::int32_t w : expected.Words())
            words.I32(w);
        words.I32(GDRAW_END); // what Close adds
        const std::vector<std::uint8_t> bytes = words.Take();
        return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    };
    // The change of index from 0 to 1 is what triggers the redraw. The file is read straight
    // afterwards, so the drawing must be complete when this call returns.
    dialog.SewingModeList()->setCurrentIndex(1);
    EXPECT_EQ(dialog.m_settings[kZigzagSewingMode], 1);
    EXPECT_EQ(dialog.m_nSewingMode, 1);
    const QByteArray written = ReadZigzagTestFile(DrawData()), expected = drawn(1);
    EXPECT_EQ(written.size(), expected.size());
    // Compares 32-bit words up to the shorter length and stops at the first difference, since one
    // shifted word would make all the later ones differ too.
    for (qsizetype i = 0; i < std::min(written.size(), expected.size()); i += 4)
        if (written.mid(i, 4) != expected.mid(i, 4)) {
            ADD_FAILURE() << "word " << i / 4 << ": " << written.mid(i, 4).toHex().constData() << " "
                          << expected.mid(i, 4).toHex().constData();
            break;
        }

    // Without a program file the drawing is empty: start and end only.
    dialog.m_strProgramFile = sandbox.Root() + "missing.vrt";
    // Going back to 0 is again a change of index, so the drawing file is rewritten and the zigzag
    // from before is gone.
    dialog.SewingModeList()->setCurrentIndex(0);
    const QByteArray empty = ReadZigzagTestFile(DrawData());
    ASSERT_GE(empty.size(), 8);
    // These bytes are the number 2 as a little-endian 32-bit word, the end mark of the drawing.
    EXPECT_EQ(empty.right(4), QByteArray::fromHex("02000000"));
}

TEST_F(ZigzagOutputDialogTest, ExportHandsBackTheEditsAnEmptyOneAsZero)
{
    // Three kinds of edit are covered: one typed, two emptied and the rest untouched. Emptying
    // does not put a bound or the old value back, so OnOK finds no text there and stores zero;
    // untouched edits return their starting values.
    Type(kIdZigzagWidth, "7.5");
    dialog.Edit(kIdZigzagStartTackWidth)->clear();
    dialog.Edit(kIdZigzagFixedStitches)->clear();
    dialog.SewingModeList()->setCurrentIndex(1);
    dialog.OnOK();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_DOUBLE_EQ(dialog.m_dZigzagWidth, 7.5);
    EXPECT_DOUBLE_EQ(dialog.m_dStartTackWidth, 0.0);
    EXPECT_EQ(dialog.m_nFixedStitches, 0);
    EXPECT_DOUBLE_EQ(dialog.m_dStitchLength, 2.0);
    EXPECT_EQ(dialog.m_nEndTackStitches, 5);
    EXPECT_EQ(dialog.m_nSewingMode, 1);
}

TEST(ZigzagInputDialog, ShowsTheValuesReadOnlyInTheirShortestForm)
{
    PlatformSandbox sandbox;
    C301NInputDlg dialog;
    dialog.m_strSewingMode = "AUTO";
    dialog.m_dStitchLength = 0.5;
    dialog.m_dZigzagWidth = 5.0;
    dialog.m_nFixedStitches = 5;
    dialog.m_dEndTackWidth = 1.2;
    // The condensed pitch is not assigned above and shows as "0". Unlike the parameter dialog,
    // this one drops a zero decimal: 5.0 reads "5", not "5.0".
    dialog.OnInitDialog();
    EXPECT_EQ(dialog.windowTitle(), "Pattern Confirmation");
    EXPECT_EQ(dialog.Edit(kIdZigzagSewingModeText)->text(), "AUTO");
    EXPECT_EQ(dialog.Edit(kIdZigzagStitchLength)->text(), "0.5");
    EXPECT_EQ(dialog.Edit(kIdZigzagWidth)->text(), "5");
    EXPECT_EQ(dialog.Edit(kIdZigzagFixedStitches)->text(), "5");
    EXPECT_EQ(dialog.Edit(kIdZigzagEndTackWidth)->text(), "1.2");
    EXPECT_EQ(dialog.Edit(kIdZigzagCondensedPitch)->text(), "0");
    // The loop relies on the edit ids running without a gap from the sewing mode to the end tack
    // width.
    for (int id = kIdZigzagSewingModeText; id <= kIdZigzagEndTackWidth; ++id)
        EXPECT_TRUE(dialog.Edit(id)->isReadOnly()) << id;
    EXPECT_EQ(dialog.Preview().size(), QSize(128, 400));
}
