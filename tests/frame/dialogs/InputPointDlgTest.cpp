// Input Point and Input Stitch Number, driven through their fields and buttons.

#include "DialogTestSupport.h"

#include "controls/ToolTipEdit.h"
#include "frame/dialogs/InputPointDlg.h"
#include "platform/MessageBox.h"

#include <QCheckBox>
#include <gtest/gtest.h>

namespace {

using namespace dialog_test;

// Text for the four fields of one run, in the order the case tables list it. A null pointer means
// the field is not touched, which differs from an empty string: that would still go through Type.
struct PointInput
{
    const char* x;
    const char* y;
    const char* length;
    const char* angle;
};

// Opens the dialog in a mode, types the non-null fields and presses OK.
struct InputPointRun
{
    int result = 0;
    BOOL valid = FALSE;
    BOOL relative = FALSE;
    CPoint point;
};

// Mode and scale are set before the modal run starts, and the lambda does the typing and the OK
// click while it is running. The switch is off by default, so the relative flag that comes back is
// the one the mode itself chose, unless a caller passes toggleRelative.
InputPointRun RunInputPoint(int mode, double scale, const PointInput& input, bool toggleRelative = false)
{
    CInputPointDlg dialog;
    dialog.m_nMode = mode;
    dialog.m_dScale = scale;
    InputPointRun run;
    run.result = RunModal(dialog, [&] {
        const std::pair<int, const char*> fields[] = {{CInputPointDlg::IDC_X, input.x},
                                                      {CInputPointDlg::IDC_Y, input.y},
                                                      {CInputPointDlg::IDC_LENGTH, input.length},
                                                      {CInputPointDlg::IDC_ANGLE, input.angle}};
        // The switch is clicked before any typing, so the fields are filled in the same state that
        // OK reads them in.
        if (toggleRelative)
            Click(dialog, CInputPointDlg::IDC_RELATIVE);
        for (const auto& [id, text] : fields) {
            if (text != nullptr)
                Type(Control<QLineEdit>(dialog, id), text);
        }
        Click(dialog, IDOK);
    });
    // The outcome is copied from the dialog's members after the run has ended; the dialog is a
    // local of this function and is gone once it returns.
    run.valid = dialog.m_bValid;
    run.relative = dialog.m_bRelative;
    run.point = dialog.m_ptResult;
    return run;
}

TEST(InputPointDlgTest, TypedPointsBecomeViewUnits)
{
    // Absolute points count from 16384 and relative ones from 0, both rounded to the nearest view
    // unit: -0.01 / 0.025 = -0.4 stays at 16384, while -0.02 / 0.025 = -0.8 gives 16383. A
    // positive angle turns downward in view units: length 5 at 30 degrees and scale 0.1 is 50
    // units long, so x = 50 * cos 30 = 43 and y = 50 * sin 30 = 25. With Y -5 at 30 degrees, y is
    // 50 and x = 50 / tan 30 = 87.
    struct Case
    {
        int mode;
        double scale;
        PointInput input;
        bool relative;
        bool valid;
        CPoint point;
    } cases[] = {
        // Absolute: 10 / 0.025 = 400 right of 16384, 5 / 0.025 = 200 up.
        {2, 0.025, {"10", "5", nullptr, nullptr}, false, true, {16784, 16184}},
        {2, 0.025, {"-0.01", nullptr, nullptr, nullptr}, false, true, {16384, 16384}},
        {2, 0.025, {"-0.02", "0.02", nullptr, nullptr}, false, true, {16383, 16383}},
        // Relative X and Y: dy grows downward.
        {0, 0.025, {"1", "-1", nullptr, nullptr}, true, true, {40, 40}},
        // X with a vertical direction cannot be reached.
        {1, 0.1, {"10", nullptr, nullptr, "90"}, true, false, {100, 0}},
        {1, 0.1, {nullptr, nullptr, "5", "30"}, true, true, {43, 25}},
        {1, 0.1, {nullptr, "-5", nullptr, "30"}, true, true, {87, 50}},
        // X and Y together win over the angle.
        {1, 0.1, {"1", "2", "5", "30"}, true, true, {10, -20}},
        // A length without an angle is no complete pair.
        {1, 0.1, {nullptr, nullptr, "5", nullptr}, true, false, {0, 0}},
        // Values beyond the int range saturate; the opener's range check refuses them.
        {2,
         0.025,
         {"99999999999", "99999999999", nullptr, nullptr},
         false,
         true,
         {2147483647, -2147483647 - 1}},
        {0,
         0.025,
         {"-99999999999", "-99999999999", nullptr, nullptr},
         true,
         true,
         {-2147483647 - 1, 2147483647}},
        // Mode 3: relative only; X alone is no pair, the dialog still ends with OK.
        {3, 0.025, {"1", nullptr, nullptr, nullptr}, true, false, {0, 0}},
    };
    for (const Case& c : cases) {
        const InputPointRun run = RunInputPoint(c.mode, c.scale, c.input);
        // OK ends the dialog even when the input gives no point, so callers have to look at the
        // valid flag and not at the result alone.
        EXPECT_EQ(run.result, IDOK) << c.mode;
        // Some rows have a null x; googletest prints a null pointer in a message as (null).
        EXPECT_EQ(run.relative != FALSE, c.relative) << c.mode << " " << c.input.x;
        EXPECT_EQ(run.valid != FALSE, c.valid) << c.mode << " " << c.input.x;
        // The point is compared for the invalid rows as well: X 10 at 90 degrees still leaves
        // (100, 0), and an incomplete pair leaves (0, 0).
        EXPECT_EQ(run.point.x, c.point.x) << c.mode << " " << c.input.x;
        EXPECT_EQ(run.point.y, c.point.y) << c.mode << " " << c.input.x;
    }
}

TEST(InputPointDlgTest, ModesSetTheControlsAndTheRelativeSwitch)
{
    struct Case
    {
        int mode;
        bool relative;
        bool checkEnabled;
        bool angleEnabled;
    } cases[] = {{0, true, true, false},
                 {1, true, true, true},
                 {2, false, false, false},
                 {3, true, false, false},
                 {4, false, true, false}};
    for (const Case& c : cases) {
        CInputPointDlg dialog;
        // Declared after the dialog, so it is destroyed first, while the dialog still exists; this
        // holds for each pass of the loop.
        HideOnExit hide{dialog};
        // The mode has to be in place before show(), because the checks below expect the controls
        // to be set up for it already.
        dialog.m_nMode = c.mode;
        dialog.show();
        auto* check = Control<QCheckBox>(dialog, CInputPointDlg::IDC_RELATIVE);
        EXPECT_EQ(dialog.m_bRelative != FALSE, c.relative) << c.mode;
        EXPECT_EQ(check->isChecked(), c.relative) << c.mode;
        EXPECT_EQ(check->isEnabled(), c.checkEnabled) << c.mode;
        EXPECT_EQ(dialog.m_editAngle->isEnabled(), c.angleEnabled) << c.mode;
        EXPECT_EQ(dialog.m_editLength->isEnabled(), c.angleEnabled) << c.mode;
        EXPECT_EQ(dialog.focusWidget(), dialog.m_editX) << c.mode;
        // The length takes no minus sign, the angle one decimal.
        Type(dialog.m_editLength, "-1.25");
        Type(dialog.m_editAngle, "-1.25");
        // Both fields are typed into in every mode, but the text is compared only where they are
        // enabled. The angle keeps its minus sign and drops the final 5, leaving -1.2.
        if (c.angleEnabled) {
            EXPECT_EQ(dialog.m_editLength->text(), Localised("1.25"));
            EXPECT_EQ(dialog.m_editAngle->text(), Localised("-1.2"));
        }
    }
    // Mode 1: unchecking Relative disables length and angle, checking enables them.
    CInputPointDlg dialog;
    HideOnExit hide{dialog};
    dialog.m_nMode = 1;
    dialog.show();
    // Mode 1 opens with Relative checked, so this first click unchecks it and the second one
    // checks it again.
    Click(dialog, CInputPointDlg::IDC_RELATIVE);
    EXPECT_FALSE(dialog.m_bRelative);
    EXPECT_FALSE(dialog.m_editAngle->isEnabled());
    Click(dialog, CInputPointDlg::IDC_RELATIVE);
    EXPECT_TRUE(dialog.m_bRelative);
    EXPECT_TRUE(dialog.m_editAngle->isEnabled());
    EXPECT_TRUE(dialog.m_editLength->isEnabled());
}

// Mode 4 takes its starting text from m_strX and m_strY, which are set before the run, and begins
// with absolute input.
TEST(InputPointDlgTest, ModeFourFillsTheFieldsAndSwitchesToRelative)
{
    CInputPointDlg dialog;
    dialog.m_nMode = 4;
    dialog.m_dScale = 0.1;
    dialog.m_strX = Localised("2.5");
    dialog.m_strY = QString();
    const int result = RunModal(dialog, [&] {
        EXPECT_EQ(dialog.m_editX->text(), Localised("2.5"));
        EXPECT_EQ(dialog.m_editY->text(), QString());
        Click(dialog, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(dialog.m_bValid);
    // 2.5 / 0.1 = 25 units right of 16384. The empty Y counts as no offset here, so y stays at
    // 16384 and the point is still valid.
    EXPECT_EQ(dialog.m_ptResult.x, 16384 + 25);
    EXPECT_EQ(dialog.m_ptResult.y, 16384);
    // Switched to relative, the prefilled X and a typed Y form the pair.
    const InputPointRun run = RunInputPoint(4, 0.1, {"1", "1", nullptr, nullptr}, true);
    EXPECT_TRUE(run.relative);
    EXPECT_TRUE(run.valid);
    // Relative results carry no 16384: 1 / 0.1 = 10 to the right, and 1 up becomes -10.
    EXPECT_EQ(run.point.x, 10);
    EXPECT_EQ(run.point.y, -10);
}

// The table tries both ends of the range and the values just outside them, an empty field, a
// number too large for a 32-bit int, and leading zeros.
TEST(InputPointNumDlgTest, OnlyOneToThirtyThousandIsTaken)
{
    struct Case
    {
        const char* text;
        bool taken;
    } cases[] = {{"0", false}, {"30001", false}, {"", false},   {"99999999999", false},
                 {"1", true},  {"30000", true},  {"0030", true}};
    for (const Case& c : cases) {
        CInputPointNumDlg dialog;
        HideOnExit hide{dialog};
        dialog.show();
        EXPECT_EQ(dialog.focusWidget(), dialog.m_editNumber);
        EXPECT_EQ(dialog.m_editNumber->ToolTip().GetText(CToolTipEdit::kToolId), QStringLiteral("1 - 30000"));
        EXPECT_TRUE(dialog.m_editNumber->ToolTip().IsActive());
        Type(dialog.m_editNumber, c.text);
        Click(dialog, IDOK);
        // A refused number keeps the dialog open, so visibility alone tells the two outcomes
        // apart.
        EXPECT_EQ(dialog.isVisible(), !c.taken) << c.text;
        if (c.taken) {
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
            // toInt reads base 10 by default, so "0030" is 30 and not an octal value.
            EXPECT_EQ(dialog.m_nStitchNumber, QString::fromLatin1(c.text).toInt()) << c.text;
        } else {
            // Refused input leaves the member at 0, which is outside the accepted range and cannot
            // be mistaken for a stitch number.
            EXPECT_EQ(dialog.m_nStitchNumber, 0) << c.text;
            EXPECT_EQ(dialog.focusWidget(), dialog.m_editNumber) << c.text;
            // After a refusal the whole text is selected with the focus in the field, so the next
            // key typed replaces it. For the empty case both strings are empty.
            EXPECT_EQ(dialog.m_editNumber->selectedText(), dialog.m_editNumber->text()) << c.text;
        }
    }
    // Neither a minus sign nor a decimal point gets in.
    CInputPointNumDlg dialog;
    HideOnExit hide{dialog};
    dialog.show();
    Type(dialog.m_editNumber, "-1.5");
    // The refused keys are skipped one by one and the digits around them are kept, so the result
    // is 15, not 1 or an empty field.
    EXPECT_EQ(dialog.m_editNumber->text(), QStringLiteral("15"));
}

// The first OK must not end the modal loop: the same lambda goes on to type 250, and RunModal
// returns IDOK only from the second click.
TEST(InputPointNumDlgTest, ModalRunEndsWithOkOnlyForAGoodNumber)
{
    CInputPointNumDlg dialog;
    const int result = RunModal(dialog, [&] {
        Click(dialog, IDOK); // empty: stays open
        EXPECT_TRUE(dialog.isVisible());
        Type(dialog.m_editNumber, "250");
        Click(dialog, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dialog.m_nStitchNumber, 250);
}

} // namespace
