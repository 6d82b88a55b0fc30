/*
 * Checks how the edit turns numbers into text and back, and how it shows its range tip. The value
 * tests write through the setters and compare the text, or set the text and read it through the
 * getters, with the stress on cutting, saturation and text that is no number. The tip tests send
 * tool-tip events straight to the edit and look at Qt's application-wide tip, which is why an
 * earlier tip has to be gone before the next one is judged.
 */
#include "ControlsTestSupport.h"

#include "controls/ToolTipEdit.h"

#include <QApplication>
#include <QHelpEvent>
#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>

#include <climits>

using controls_test::L;

namespace {
struct DoubleCase
{
    double value;
    // In the table, mode 1 shows one decimal, while modes 2 and 0 show two.
    int mode;
    const char* shown; // "." stands for the locale's decimal point
};

// Cut, not rounded, after a nudge of 0.00001 away from zero; worked by hand.
const DoubleCase kDoubleCases[] = {
    {1.25, 1, "1.2"},         {-1.25, 1, "-1.2"},         {0.29, 1, "0.2"},   {0.3, 1, "0.3"},
    {0.99999, 1, "1.0"},      {2.345, 2, "2.34"},         {2.345, 0, "2.34"}, {0.05, 1, "0.0"},
    {-0.05, 2, "-0.05"},      {-0.05, 1, "0.0"},          {12.0, 2, "12.00"}, {-0.004, 2, "0.00"},
    {1e10, 1, "214748364.7"}, {-1e10, 2, "-21474836.48"},
};

// With one decimal, 0.99999 is nudged to 1.0 and shows "1.0", while 0.29 becomes 0.29001 and is
// cut to "0.2". A value cut to zero loses its minus. The scaled number saturates at the int range:
// 1e10 in tenths stops at 2147483647 and shows as 214748364.7.
TEST(ToolTipEditValues, SetValueDoubleCutsToTheModesDecimals)
{
    CToolTipEdit edit;
    for (const DoubleCase& c : kDoubleCases) {
        edit.SetValueDouble(c.value, c.mode);
        EXPECT_EQ(edit.text(), L(c.shown)) << c.value << " mode " << c.mode;
    }
}

TEST(ToolTipEditValues, WholeNumberSetters)
{
    CToolTipEdit edit;
    edit.SetValueWord(65535);
    EXPECT_EQ(edit.text(), QStringLiteral("65535"));
    edit.SetValueShort(-1);
    EXPECT_EQ(edit.text(), QStringLiteral("-1"));
    // The lowest short and, below, the lowest int have no positive counterpart in their own type,
    // so a setter that negates before writing digits would fail here.
    edit.SetValueShort(-32768);
    EXPECT_EQ(edit.text(), QStringLiteral("-32768"));
    edit.SetValueInt(INT_MIN);
    EXPECT_EQ(edit.text(), QStringLiteral("-2147483648"));
    edit.ClearText();
    EXPECT_EQ(edit.text(), QString());
}

// 65538 once read as 2 (its low 16 bits) and passed a speed check; it saturates now.
TEST(ToolTipEditValues, GetValueWordSaturates)
{
    const struct
    {
        const char* text;
        WORD expected;
    } cases[] = {{"65538", 65535},       {"65535", 65535}, {"131074", 65535},
                 {"99999999999", 65535}, {"-1", 0},        {"1200", 1200},
                 {"  42x", 42},          {"abc", 0},       {"", 0}};
    CToolTipEdit edit;
    for (const auto& c : cases) {
        edit.setText(QString::fromLatin1(c.text));
        // The start value is not among the expected results, so a getter that leaves the variable
        // untouched fails, even for empty text.
        WORD value = 12345;
        edit.GetValueWord(&value);
        EXPECT_EQ(value, c.expected) << c.text;
    }
}

// Leading blanks and one sign are taken, then digits up to the first other character: "12.9" gives
// 12. In "--3" no digit follows the first sign, so the result is 0. Numbers beyond the int range
// stop at its ends.
TEST(ToolTipEditValues, GetValueIntReadsTheLeadingNumber)
{
    const struct
    {
        const char* text;
        int expected;
    } cases[] = {{"-12", -12},
                 {" \t+7", 7},
                 {"12.9", 12},
                 {"abc", 0},
                 {"2147483648", INT_MAX},
                 {"-2147483649", INT_MIN},
                 {"-2147483648", INT_MIN},
                 {"--3", 0}};
    CToolTipEdit edit;
    for (const auto& c : cases) {
        edit.setText(L(c.text));
        int value = 99;
        edit.GetValueInt(&value);
        EXPECT_EQ(value, c.expected) << c.text;
    }
}

// The getters read the locale's point: under a comma locale "12,5" is 12.5, not 12.
TEST(ToolTipEditValues, GetValueDoubleReadsTheLocalesPoint)
{
    const struct
    {
        const char* text;
        double expected;
    } cases[] = {{"12.5", 12.5},    {"-3.25", -3.25}, {".5", 0.5}, {"12.", 12.0},
                 {"  7.75x", 7.75}, {"abc", 0.0},     {"-", 0.0},  {"1e3", 1000.0}};
    CToolTipEdit edit;
    for (const auto& c : cases) {
        edit.setText(L(c.text));
        double value = 99.0;
        edit.GetValueDouble(&value);
        // Exact comparison works because the expected values, such as 7.75, have exact binary
        // forms.
        EXPECT_EQ(value, c.expected) << c.text;
    }
}

// What the setter shows, the getter reads back, and the keys can extend.
TEST(ToolTipEditValues, SetterGetterAndKeysAgree)
{
    CToolTipEdit edit;
    // Two decimals leave room for the 4 typed behind "12.3" further down.
    edit.m_nDecimals = 2;
    edit.SetValueDouble(12.3, 1);
    double value = 0;
    edit.GetValueDouble(&value);
    EXPECT_EQ(value, 12.3);
    // Moves the caret to the end without selecting, so the key appends instead of replacing.
    edit.end(false);
    QTest::keyClick(&edit, Qt::Key_4);
    edit.GetValueDouble(&value);
    EXPECT_EQ(value, 12.34);
}

// Sends a tool-tip event at a point of the edit and gives the text shown, empty for none.
// A tip being hidden stays visible for a moment: the last one is waited away first.
QString TipShownAt(CToolTipEdit& edit, const QPoint& pos)
{
    QToolTip::hideText();
    // The long limit is only a ceiling; the wait ends as soon as the tip is hidden.
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 120000));
    QHelpEvent help(QEvent::ToolTip, pos, edit.mapToGlobal(pos));
    // sendEvent returns after the event is handled, so the visibility can be read at once.
    QApplication::sendEvent(&edit, &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

TEST(ToolTipEditTip, ShowsTheLastRangeOverTheFirstArea)
{
    CToolTipEdit edit;
    edit.resize(60, 20);
    edit.show();
    // A null text registers no tool, even with the tip switched on.
    edit.SetToolTipText(nullptr, TRUE);
    EXPECT_EQ(edit.ToolTip().GetToolCount(), 0);

    const QString first = QStringLiteral("0 - 100");
    edit.SetToolTipText(&first, TRUE);
    ASSERT_EQ(edit.ToolTip().GetToolCount(), 1);
    EXPECT_EQ(edit.ToolTip().GetToolRect(CToolTipEdit::kToolId), QRect(0, 0, 60, 20));
    EXPECT_EQ(TipShownAt(edit, QPoint(10, 10)), first);

    edit.resize(120, 20);
    const QString second = QStringLiteral("1 - 50");
    edit.SetToolTipText(&second, TRUE);
    EXPECT_EQ(edit.ToolTip().GetToolCount(), 1);
    // The area stays at the size the edit had when the tool was first added; neither the resize
    // nor the new text widens it. So x = 10 still shows the tip and x = 100, though inside the
    // edit, does not.
    EXPECT_EQ(edit.ToolTip().GetToolRect(CToolTipEdit::kToolId), QRect(0, 0, 60, 20));
    EXPECT_EQ(TipShownAt(edit, QPoint(10, 10)), second);
    EXPECT_EQ(TipShownAt(edit, QPoint(100, 10)), QString());

    // Turning the tip off hides the one showing and shows no other.
    EXPECT_EQ(TipShownAt(edit, QPoint(10, 10)), second);
    // The tip must be showing at this point, or the wait below would pass without proving that
    // switching off hides it.
    edit.SetToolTipText(&second, FALSE);
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 120000));
    EXPECT_EQ(TipShownAt(edit, QPoint(10, 10)), QString());
    // The tip belongs to the whole application and would otherwise reach into later tests.
    QToolTip::hideText();
}

// The tip window is created lazily, by the first key here, with no tool as no text was set. The
// "1" in the edit shows that the key still gets through.
TEST(ToolTipEditTip, FirstFilteredEventCreatesAnActiveTip)
{
    CToolTipEdit edit;
    EXPECT_FALSE(edit.ToolTip().HasWindow());
    QTest::keyClick(&edit, Qt::Key_1);
    EXPECT_TRUE(edit.ToolTip().HasWindow());
    EXPECT_TRUE(edit.ToolTip().IsActive());
    EXPECT_EQ(edit.ToolTip().GetToolCount(), 0);
    EXPECT_EQ(edit.text(), QStringLiteral("1"));
}
} // namespace

// Each text is read in both forms, which clamp separately: "200" gives 127 signed but 200
// unsigned, and "-200" gives -128 and 0.
TEST(ToolTipEditValues, EightBitFormsSaturateAndWriteDecimal)
{
    CToolTipEdit edit;
    struct Case
    {
        const char* text;
        int asSigned;
        int asUnsigned;
    };
    const Case cases[] = {{"-3", -3, 0}, {"200", 127, 200}, {"300", 127, 255}, {"-200", -128, 0},
                          {"abc", 0, 0}, {"", 0, 0},        {"127", 127, 127}};
    for (const Case& c : cases) {
        edit.setText(L(c.text));
        std::int8_t s = 99;
        std::uint8_t u = 99;
        edit.GetValue(&s);
        edit.GetValue(&u);
        EXPECT_EQ(s, c.asSigned) << c.text;
        EXPECT_EQ(u, c.asUnsigned) << c.text;
    }
    // The 8-bit types are usually character types, so these checks make sure that digits are
    // written and not the character with that code.
    edit.SetValue(std::int8_t{-5});
    EXPECT_EQ(edit.text(), L("-5"));
    edit.SetValue(std::uint8_t{250});
    EXPECT_EQ(edit.text(), L("250"));
}
