/*
 * Pastes text into numeric fields and checks what is left in them, where the caret ends and
 * whether a beep sounded. One table of cases drives both the plain edit and the combo box, so the
 * two must filter alike. Each run sets the limits, the old text and the selection, then fills the
 * clipboard, and only then sends Ctrl+V; a shared check compares the outcome. Two further tests
 * reach the same filter through the context menus and read the clipboard number directly, without
 * changing the field.
 */
#include "ControlsTestSupport.h"

#include "controls/NumericCombo.h"
#include "controls/NumericEdit.h"
#include "platform/MessageBox.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

using controls_test::L;
using controls_test::SetTextAndSel;

namespace {
struct PasteCase
{
    const char* name;
    const char* clipboard; // "." stands for the locale's decimal point
    const char* text;
    // Selection before the paste; equal values mean a bare caret. In "1.2", 0 to 3 selects
    // everything, so the old point goes and a pasted "3.5" may bring its own.
    int start;
    int end;
    WORD decimals;
    bool allowMinus;
    // For a refused paste this repeats the old text. "7.5" pasted behind "1.2" gives "1.27": the
    // second point ends the number, so the 5 after it is lost too.
    const char* expected;
    int caret; // -1: refused (the text stays, one beep)
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// PasteCase; otherwise a failure prints the raw bytes of the case.
void PrintTo(const PasteCase& c, std::ostream* os)
{
    *os << c.name;
}

// Worked from the paste's rules: the clipboard number, then the field's own point kept,
// then the decimals cut.
const PasteCase kPasteCases[] = {
    {"blanks then a long number", "  -3.14159abc", "", 0, 0, 3, true, "-3.141", 6},
    {"tab and blank before a digit", "\t 8", "1", 1, 1, 3, true, "18", 2},
    {"minus not allowed", "  -3.14159abc", "", 0, 0, 3, false, "", -1},
    {"second point dropped", "7.5", "1.2", 3, 3, 3, true, "1.27", 4},
    {"second point dropped, one decimal", "7.5", "1.2", 3, 3, 1, true, "1.2", 3},
    {"point over the selected point", "3.5", "1.2", 0, 3, 3, true, "3.5", 3},
    {"whole-number field", "12a34", "", 0, 0, 0, true, "12", 2},
    {"point only in a whole-number field", ".5", "", 0, 0, 0, true, "", -1},
    {"number ends at a second point", "1.2.3", "", 0, 0, 3, true, "1.2", 3},
    {"in front of the minus", "5", "-12", 0, 0, 3, true, "-12", -1},
    {"behind the minus", "5", "-12", 3, 3, 3, true, "-125", 4},
    {"minus away from the front", "-5", "12", 1, 1, 3, true, "12", -1},
    {"minus over the whole text", "-5", "12", 0, 2, 3, true, "-5", 2},
    {"no number", "abc", "12", 2, 2, 3, true, "12", -1},
    {"empty clipboard", "", "12", 2, 2, 3, true, "12", -1},
};

// GoogleTest accepts only letters, digits and underscores in these names and wants them unique, so
// two cases must differ in more than punctuation.
std::string PasteCaseName(const ::testing::TestParamInfo<PasteCase>& info)
{
    std::string name;
    for (const char* p = info.param.name; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
}

void ExpectPasteResult(const QLineEdit& edit, const PasteCase& c, const CMessageBoxRecorder& recorder)
{
    EXPECT_EQ(edit.text(), L(c.expected));
    // The caret field decides, not an unchanged text: "7.5" behind "1.2" with one decimal leaves
    // "1.2", yet it counts as accepted and must not beep.
    if (c.caret < 0) {
        EXPECT_EQ(recorder.Beeps(), std::vector<UINT>{MB_ICONEXCLAMATION});
    } else {
        EXPECT_TRUE(recorder.Beeps().empty());
        EXPECT_EQ(edit.cursorPosition(), c.caret);
        EXPECT_FALSE(edit.hasSelectedText());
    }
}

class NumericEditPaste : public ::testing::TestWithParam<PasteCase>
{};

TEST_P(NumericEditPaste, PasteKeyGivesTheFilteredText)
{
    const PasteCase& c = GetParam();
    CNumericEdit edit;
    edit.m_nDecimals = c.decimals;
    edit.m_bAllowMinus = c.allowMinus ? TRUE : FALSE;
    SetTextAndSel(edit, L(c.text), c.start, c.end);
    QApplication::clipboard()->setText(L(c.clipboard));
    CMessageBoxRecorder recorder;
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    ExpectPasteResult(edit, c, recorder);
}

INSTANTIATE_TEST_SUITE_P(Table, NumericEditPaste, ::testing::ValuesIn(kPasteCases), PasteCaseName);

// The decision for combo boxes: a paste into the combo's own edit field is filtered like
// the edit's, whether the paste key reaches the combo or its edit field.
class NumericComboPaste : public ::testing::TestWithParam<PasteCase>
{};

TEST_P(NumericComboPaste, PasteIntoTheEditFieldIsFiltered)
{
    const PasteCase& c = GetParam();
    CNumericCombo combo;
    combo.m_nDecimals = c.decimals;
    combo.m_bAllowMinus = c.allowMinus;
    ASSERT_NE(combo.lineEdit(), nullptr);
    // The text and selection are set again for each target, as the first paste has already changed
    // them.
    for (QWidget* target : {static_cast<QWidget*>(&combo), static_cast<QWidget*>(combo.lineEdit())}) {
        SetTextAndSel(*combo.lineEdit(), L(c.text), c.start, c.end);
        QApplication::clipboard()->setText(L(c.clipboard));
        // A new recorder for each target keeps the count at one beep for a refused paste.
        CMessageBoxRecorder recorder;
        QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
        ExpectPasteResult(*combo.lineEdit(), c, recorder);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, NumericComboPaste, ::testing::ValuesIn(kPasteCases), PasteCaseName);

// The Paste item of a context menu, found by Qt's own text for it.
QAction* PasteItem(QMenu& menu)
{
    for (QAction* action : menu.actions()) {
        // Qt may append the shortcut after the translated label, so only the beginning is
        // compared.
        if (action->text().startsWith(QLineEdit::tr("&Paste")))
            return action;
    }
    return nullptr;
}

// The context menus' Paste runs the filtered paste, not the field's own.
TEST(NumericContextMenuPaste, EditAndComboMenusPasteFiltered)
{
    QApplication::clipboard()->setText(L("  -3.14159abc"));
    // No limits are set here, so the expected "-3.141" also pins the defaults: three decimals and
    // minus allowed.
    CNumericEdit edit;
    // The test owns the menu; declared after the edit, it is destroyed before it.
    const std::unique_ptr<QMenu> editMenu(edit.CreateContextMenu());
    QAction* editPaste = PasteItem(*editMenu);
    ASSERT_NE(editPaste, nullptr);
    EXPECT_TRUE(editPaste->isEnabled());
    editPaste->trigger();
    EXPECT_EQ(edit.text(), L("-3.141"));

    CNumericCombo combo;
    const std::unique_ptr<QMenu> comboMenu(combo.CreateContextMenu());
    ASSERT_NE(comboMenu, nullptr);
    QAction* comboPaste = PasteItem(*comboMenu);
    ASSERT_NE(comboPaste, nullptr);
    comboPaste->trigger();
    EXPECT_EQ(combo.lineEdit()->text(), L("-3.141"));
}

TEST(NumericClipboardNumber, TakesTheLeadingNumber)
{
    CNumericEdit edit;
    QApplication::clipboard()->setText(L(" \t-12.5.6x"));
    EXPECT_EQ(edit.GetClipboardNumber(), L("-12.5"));
    edit.m_nDecimals = 0;
    EXPECT_EQ(edit.GetClipboardNumber(), L("-12"));
    // A forbidden minus makes the whole number unusable; it is not skipped to give "12".
    edit.m_bAllowMinus = FALSE;
    EXPECT_EQ(edit.GetClipboardNumber(), QString());
    QApplication::clipboard()->clear();
    EXPECT_EQ(edit.GetClipboardNumber(), QString());
}
} // namespace
