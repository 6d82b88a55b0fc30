/*
 * Checks which keys CNumericEdit types, refuses with a beep or drops silently. Each row of
 * kKeyCases becomes one test that sets up a field, presses a single key and compares the text and
 * the recorded beeps; the NumericEditTyping tests cover sequences, the comma key, the clipboard
 * and SetDecimals. The table's texts pass through L, so the same rows hold under a point and a
 * comma locale. A CMessageBoxRecorder has to exist before the key whose beeps it counts.
 */
#include "ControlsTestSupport.h"

#include "controls/NumericEdit.h"
#include "platform/MessageBox.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <gtest/gtest.h>

using controls_test::L;
using controls_test::Point;
using controls_test::SetTextAndSel;

namespace {
struct KeyCase
{
    const char* name;
    const char* text; // "." stands for the locale's decimal point
    // Selection from start up to but not including end; equal values are a bare caret. In 12.34, 4
    // to 5 selects the last digit, so a 9 typed there gives 12.39.
    int start;
    int end;
    WORD decimals;
    bool allowMinus;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* expected;
    // Tells a refused key (1) from one dropped silently (0), since both leave the text unchanged.
    std::size_t beeps;
};

constexpr Qt::KeyboardModifiers kNone = Qt::NoModifier;
constexpr Qt::KeyboardModifiers kPad = Qt::KeypadModifier;

// Worked from the filter's rules: a refused key beeps once and leaves the text, an
// eaten one leaves it silently, an accepted one is typed.
void PrintTo(const KeyCase& c, std::ostream* os)
{
    *os << c.name;
}

// The selection counts as already gone when a key is judged: with .5 selected in 12.5 a new point
// is taken and gives 12., while at a bare caret there it is refused. The decimal limit holds only
// behind the point, so with two decimals a 5 at the end of 12.34 is refused but at caret 2 gives
// 125.34.
const KeyCase kKeyCases[] = {
    {"digit in an empty field", "", 0, 0, 3, true, Qt::Key_7, kNone, "7", 0},
    {"pad digit in an empty field", "", 0, 0, 3, true, Qt::Key_7, kPad, "7", 0},
    {"minus in an empty field", "", 0, 0, 3, true, Qt::Key_Minus, kNone, "-", 0},
    {"point in an empty field", "", 0, 0, 3, true, Qt::Key_Period, kNone, ".", 0},
    {"point in a whole-number field", "", 0, 0, 0, true, Qt::Key_Period, kNone, "", 1},
    {"third decimal of two", "12.34", 5, 5, 2, true, Qt::Key_5, kNone, "12.34", 1},
    {"third decimal of two from the pad", "12.34", 5, 5, 2, true, Qt::Key_5, kPad, "12.34", 1},
    {"digit before the point", "12.34", 2, 2, 2, true, Qt::Key_5, kNone, "125.34", 0},
    {"digit over a selected decimal", "12.34", 4, 5, 2, true, Qt::Key_9, kNone, "12.39", 0},
    {"second point", "12.5", 2, 2, 3, true, Qt::Key_Period, kNone, "12.5", 1},
    {"point over the selected point", "12.5", 2, 4, 3, true, Qt::Key_Period, kNone, "12.", 0},
    {"pad point after a point", "1.5", 3, 3, 3, true, Qt::Key_Period, kPad, "1.5", 1},
    {"pad point", "1", 1, 1, 3, true, Qt::Key_Period, kPad, "1.", 0},
    {"digit in front of the minus", "-12", 0, 0, 3, true, Qt::Key_1, kNone, "-12", 1},
    {"point in front of the minus", "-12", 0, 0, 3, true, Qt::Key_Period, kNone, "-12", 1},
    {"digit after the minus", "-12", 1, 1, 3, true, Qt::Key_3, kNone, "-312", 0},
    {"minus inside", "12", 1, 1, 3, true, Qt::Key_Minus, kNone, "12", 1},
    {"pad minus at the end", "12", 2, 2, 3, true, Qt::Key_Minus, kPad, "12", 1},
    {"minus at the front", "12", 0, 0, 3, true, Qt::Key_Minus, kNone, "-12", 0},
    {"minus in front of a point", ".5", 0, 0, 3, true, Qt::Key_Minus, kNone, ".5", 1},
    {"second minus", "-5", 0, 0, 3, true, Qt::Key_Minus, kNone, "-5", 1},
    {"minus over the selected number", "-5", 0, 2, 3, true, Qt::Key_Minus, kNone, "-", 0},
    {"minus not allowed", "12", 0, 0, 3, false, Qt::Key_Minus, kNone, "12", 1},
    {"minus not allowed in an empty field", "", 0, 0, 3, false, Qt::Key_Minus, kNone, "", 1},
    {"space", "12", 2, 2, 3, true, Qt::Key_Space, kNone, "12", 1},
    {"letter", "12", 2, 2, 3, true, Qt::Key_A, kNone, "12", 0},
    {"pad plus", "12", 2, 2, 3, true, Qt::Key_Plus, kPad, "12", 0},
    {"pad multiply", "12", 2, 2, 3, true, Qt::Key_Asterisk, kPad, "12", 0},
    {"shifted digit of a US keyboard", "12", 2, 2, 3, true, Qt::Key_Exclam, kNone, "12", 0},
    {"Control and a letter but C, X, V", "12", 0, 0, 3, true, Qt::Key_K, Qt::ControlModifier, "12", 0},
    {"backspace", "12", 2, 2, 3, true, Qt::Key_Backspace, kNone, "1", 0},
    {"delete", "12", 0, 0, 3, true, Qt::Key_Delete, kNone, "2", 0},
    {"backspace over the last decimal", "12.34", 5, 5, 2, true, Qt::Key_Backspace, kNone, "12.3", 0},
};

class NumericEditKeys : public ::testing::TestWithParam<KeyCase>
{};

TEST_P(NumericEditKeys, FollowTheFilter)
{
    const KeyCase& c = GetParam();
    CNumericEdit edit;
    edit.m_nDecimals = c.decimals;
    edit.m_bAllowMinus = c.allowMinus ? TRUE : FALSE;
    SetTextAndSel(edit, L(c.text), c.start, c.end);
    // Made after the text is set, so only the key press is recorded.
    CMessageBoxRecorder recorder;
    QTest::keyClick(&edit, c.key, c.modifiers);
    EXPECT_EQ(edit.text(), L(c.expected));
    // Compares kind as well as number: a vector of c.beeps exclamation beeps, empty for 0.
    EXPECT_EQ(recorder.Beeps(), std::vector<UINT>(c.beeps, MB_ICONEXCLAMATION));
}

INSTANTIATE_TEST_SUITE_P(Table, NumericEditKeys, ::testing::ValuesIn(kKeyCases),
                         [](const ::testing::TestParamInfo<KeyCase>& info) {
                             std::string name;
                             // GoogleTest takes only letters, digits and underscores in these
                             // names, and they must still differ from one another after the
                             // replacement. "C, X, V" becomes C__X__V. The cast keeps isalnum from
                             // getting a negative value.
                             for (const char* p = info.param.name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

// Typing a whole number through the keys gives the locale's point wherever it was typed.
TEST(NumericEditTyping, PeriodAndPadKeysWriteTheLocalesPoint)
{
    CNumericEdit edit;
    // The minus is left at its default, which has to allow the sign typed below.
    edit.m_nDecimals = 2;
    CMessageBoxRecorder recorder;
    QTest::keyClicks(&edit, QStringLiteral("-12"));
    QTest::keyClick(&edit, Qt::Key_Period);
    // 3 and 4 fill the two decimals; 5 is refused with the one beep.
    QTest::keyClicks(&edit, QStringLiteral("345"));
    EXPECT_EQ(edit.text(), L("-12.34"));
    EXPECT_EQ(recorder.Beeps().size(), 1U); // the third decimal
    edit.clear();
    QTest::keyClick(&edit, Qt::Key_Period, Qt::KeypadModifier);
    QTest::keyClick(&edit, Qt::Key_5, Qt::KeypadModifier);
    EXPECT_EQ(edit.text(), L(".5"));
}

// Under a locale whose point is a comma the comma key is a decimal-point key; under a
// point locale it is eaten without a beep.
TEST(NumericEditTyping, CommaKeyIsAPointKeyOnlyUnderACommaLocale)
{
    // Point() is 0 when the locale gave no single-character decimal point; the checks below would
    // then treat it as a point locale.
    ASSERT_NE(Point(), 0) << "the environment's locale is not installed (tools/deps.sh)";
    CNumericEdit edit;
    SetTextAndSel(edit, QStringLiteral("12"), 2, 2);
    CMessageBoxRecorder recorder;
    QTest::keyClick(&edit, Qt::Key_Comma);
    EXPECT_EQ(edit.text(), Point() == u',' ? QStringLiteral("12,") : QStringLiteral("12"));
    EXPECT_TRUE(recorder.Beeps().empty());
    // A second comma is a second point under a comma locale, eaten under a point one.
    QTest::keyClick(&edit, Qt::Key_Comma);
    EXPECT_EQ(recorder.Beeps().size(), Point() == u',' ? 1U : 0U);
}

// Control with C, X and V keeps copy, cut and paste working.
TEST(NumericEditTyping, ControlCXVPass)
{
    CNumericEdit edit;
    SetTextAndSel(edit, L("1.5"), 0, 3);
    QTest::keyClick(&edit, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(edit.text(), QString());
    EXPECT_EQ(QApplication::clipboard()->text(), L("1.5"));
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit.text(), L("1.5"));
    edit.selectAll();
    // Emptied so that the text left by the cut cannot pass for the copy.
    QApplication::clipboard()->clear();
    QTest::keyClick(&edit, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), L("1.5"));
}

TEST(NumericEditTyping, SetDecimalsWidensASignedByte)
{
    CNumericEdit edit;
    edit.SetDecimals(2);
    EXPECT_EQ(edit.m_nDecimals, 2);
    // The sign is carried into the WORD: -1 becomes 0xFFFF, not 0x00FF.
    edit.SetDecimals(static_cast<char>(-1));
    EXPECT_EQ(edit.m_nDecimals, 0xFFFF);
}
} // namespace
