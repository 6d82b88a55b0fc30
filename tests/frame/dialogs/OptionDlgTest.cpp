// Option Setting, driven through its fields: the ranges OK refuses (the field focused
// and selected), the margin rule when the pitch field is left, and the scale test
// against the design's rectangles.

#include "DialogTestSupport.h"

#include "controls/ToolTipEdit.h"
#include "frame/dialogs/OptionDlg.h"
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>

namespace option_dlg_test {

using namespace dialog_test;

// Each test builds its own COptionDlg, fills the public fields the case needs and hands RunModal a
// lambda that plays the user. What the lambda sees is copied into locals and judged after the
// dialog has closed. TypeAndOk carries the path shared by the tests of refused values and returns
// the result in this struct, while the others drive the controls themselves. The field values that
// OK writes back are read from the dialog object afterwards.
struct Outcome
{
    bool accepted = false;
    int focused = 0; // the id of the field with the focus after OK
    QString selected;
};

// Types text into the field of id, presses OK and tells how it went; a refused OK is
// followed by Cancel.
Outcome TypeAndOk(COptionDlg& dialog, int id, const char* text)
{
    Outcome out;
    const int result = RunModal(dialog, [&] {
        Type(Control<QLineEdit>(dialog, id), text);
        Click(dialog, IDOK);
        // An accepted OK has closed the dialog, so focused stays 0 and selected stays empty; only
        // a refusal goes on to look at the focus.
        if (!dialog.isVisible())
            return;
        QWidget* focus = dialog.focusWidget();
        // The controls carry their id as object name, in decimal; a name that is no number gives
        // 0, which the tests never expect after a refusal.
        out.focused = focus != nullptr ? focus->objectName().toInt() : 0;
        if (auto* edit = qobject_cast<QLineEdit*>(focus))
            out.selected = edit->selectedText();
        // The refusal left the dialog open, so Cancel has to end the modal run; the result is then
        // not IDOK and accepted becomes false.
        Click(dialog, IDCANCEL);
    });
    out.accepted = result == IDOK;
    return out;
}

TEST(OptionDlg, ScaleFrom0005To05)
{
    struct Case
    {
        const char* typed;
        bool accepted;
    };
    // Both bounds belong to the range: 0.005 and 0.5 pass, while one thousandth beyond either is
    // refused.
    for (const Case c :
         {Case{"0.004", false}, Case{"0.005", true}, Case{"0.5", true}, Case{"0.501", false}}) {
        COptionDlg dialog;
        const Outcome out = TypeAndOk(dialog, COptionDlg::IDC_SCALE, c.typed);
        EXPECT_EQ(out.accepted, c.accepted) << c.typed;
        if (!c.accepted) {
            EXPECT_EQ(out.focused, COptionDlg::IDC_SCALE) << c.typed;
            // The whole text is selected, so the next key typed replaces it. The expected text is
            // localised because the field shows the decimal sign of the locale.
            EXPECT_EQ(out.selected, Localised(c.typed)) << c.typed;
        }
    }
}

TEST(OptionDlg, AutosaveFrom0To30)
{
    // Naming std::pair in the first element fixes the type that the two braced ones after it are
    // converted to.
    for (const auto& [typed, accepted] : {std::pair{"31", false}, {"0", true}, {"30", true}}) {
        COptionDlg dialog;
        const Outcome out = TypeAndOk(dialog, COptionDlg::IDC_AUTOSAVE, typed);
        EXPECT_EQ(out.accepted, accepted) << typed;
        if (!accepted) {
            EXPECT_EQ(out.focused, COptionDlg::IDC_AUTOSAVE);
        }
    }
}

TEST(OptionDlg, MaximumAboveTheMachinesFocusesTheMaximum)
{
    COptionDlg dialog;
    dialog.m_dMinPitch = 0.05;
    // The machine's limit and the present maximum start equal, so the typed 20.00 is the one value
    // out of order.
    dialog.m_dMachineMax = 12.70;
    dialog.m_dMaxPitch = 12.70;
    const Outcome out = TypeAndOk(dialog, COptionDlg::IDC_MAX_PITCH, "20.00");
    EXPECT_FALSE(out.accepted);
    EXPECT_EQ(out.focused, COptionDlg::IDC_MAX_PITCH);
    EXPECT_EQ(out.selected, Localised("20.00"));
}

TEST(OptionDlg, LeavingThePitchBringsTheMarginIntoRange)
{
    struct Case
    {
        const char* pitch;
        double margin;
        const char* shown;
    };
    // Half of 1.60 is 0.8, which replaces the margin of 1.0. Half of 3.00 would allow 1.5, yet 2.0
    // comes down to 1.0, the ceiling. Half of 0.15 is 0.075, and the field shows 0.0, not 0.1.
    for (const Case c : {Case{"1.60", 1.0, "0.8"}, Case{"3.00", 2.0, "1.0"}, Case{"0.15", 0.10, "0.0"}}) {
        COptionDlg dialog;
        dialog.m_dMinPitch = 0.05;
        dialog.m_dTraceMargin = c.margin;
        QString shown;
        RunModal(dialog, [&] {
            // Leaving a field needs an active window.
            dialog.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
            Type(Control<QLineEdit>(dialog, COptionDlg::IDC_TRACE_PITCH), c.pitch);
            // Moving the focus away is what sets off the correction, so the margin is read only
            // after this line.
            Control<QLineEdit>(dialog, COptionDlg::IDC_SCALE)->setFocus();
            shown = Control<QLineEdit>(dialog, COptionDlg::IDC_TRACE_MARGIN)->text();
            Click(dialog, IDCANCEL);
        });
        EXPECT_EQ(shown, Localised(c.shown)) << c.pitch;
    }
}

// A design reaching view x 30000 at 0.025: at 0.02 its corner would be model
// (2 x 30000 - 32768) x 1.25 = 34040, beyond 32767.
TEST(OptionDlg, AScaleThatPushesTheDesignOutIsRefused)
{
    CMessageBoxRecorder boxes;
    COptionDlg dialog;
    // The typed 0.020 lies within 0.005 to 0.5, so the range check lets it pass and the design's
    // rectangle decides. The growth is 0.025 / 0.020 = 1.25.
    dialog.m_dCurrentScale = 0.025;
    dialog.m_dScale = 0.025;
    dialog.m_rcPattern = CRect(16000, 16000, 30000, 20000);
    const Outcome out = TypeAndOk(dialog, COptionDlg::IDC_SCALE, "0.020");
    EXPECT_FALSE(out.accepted);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(
        boxes.Boxes()[0].text,
        QStringLiteral(
            "You can not set this value as a scale, because the data does overflow.\nSet bigger value."));
    EXPECT_EQ(out.focused, COptionDlg::IDC_SCALE);
}

TEST(OptionDlg, PortsBaudAndCardFolder)
{
    // The lister is set on the class and not on one dialog, so it is in place before the dialog is
    // built and is taken back below, or later tests would list these folders.
    COptionDlg::SetVolumeLister([] { return QStringList{"/media/u/CARD", "/media/u/STICK"}; });
    COptionDlg dialog;
    dialog.m_nFloppyPort = 7; // beyond the six: no selection, kept
    // Ports count from 1, so port 9 is the last of the nine items, at index 8.
    dialog.m_nRomWriterPort = 9;
    dialog.m_nBaudrate = 4800;
    dialog.m_strCfDrive = QStringLiteral("/media/u/STICK");
    int floppyCount = 0, romCount = 0, floppyIndex = 0, romIndex = 0, baudIndex = 0;
    QString card;
    RunModal(dialog, [&] {
        auto* floppy = Control<QComboBox>(dialog, COptionDlg::IDC_FLOPPY_PORT);
        auto* rom = Control<QComboBox>(dialog, COptionDlg::IDC_ROM_PORT);
        floppyCount = floppy->count();
        romCount = rom->count();
        floppyIndex = floppy->currentIndex();
        romIndex = rom->currentIndex();
        baudIndex = Control<QComboBox>(dialog, COptionDlg::IDC_BAUD)->currentIndex();
        card = Control<QComboBox>(dialog, COptionDlg::IDC_CF_DRIVE)->currentText();
        auto* baud = Control<QComboBox>(dialog, COptionDlg::IDC_BAUD);
        baud->setFocus();
        QTest::keyClick(baud, Qt::Key_Down); // from none to the first: 9600
        Click(dialog, IDOK);
    });
    COptionDlg::SetVolumeLister(nullptr);
    EXPECT_EQ(floppyCount, 6);
    EXPECT_EQ(romCount, 9);
    EXPECT_EQ(floppyIndex, -1);
    EXPECT_EQ(romIndex, 8);
    EXPECT_EQ(baudIndex, -1);
    EXPECT_EQ(card, QStringLiteral("/media/u/STICK"));
    EXPECT_EQ(dialog.m_nFloppyPort, 7);
    EXPECT_EQ(dialog.m_nBaudrate, 9600);
}

} // namespace option_dlg_test
