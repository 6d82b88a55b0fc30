#include "ControlsTestSupport.h"

#include "controls/NumericCombo.h"
#include "controls/NumericEdit.h"
#include "controls/NumericLocale.h"

#include <gtest/gtest.h>

#include <cstdlib>

using controls_test::Point;

namespace {
// Both records were read at start-up from the environment's locale: a comma under
// fr_FR.UTF-8, a point under C.UTF-8; the minus is "-" in both.
TEST(NumericLocale, RecordsFollowTheUsersLocale)
{
    ASSERT_NE(Point(), 0) << "the environment's locale is not installed (tools/deps.sh)";
    EXPECT_EQ(CNumericEdit::s_locale.m_chDecimalPoint, Point());
    EXPECT_EQ(CNumericCombo::s_locale.m_chDecimalPoint, Point());
    EXPECT_EQ(CNumericEdit::s_locale.m_chMinusSign, u'-');
    EXPECT_EQ(CNumericCombo::s_locale.m_chMinusSign, u'-');
    const char* all = std::getenv("LC_ALL");
    if (all && QByteArray(all).startsWith("fr_FR")) {
        EXPECT_EQ(Point(), u',');
    }
    if (all && QByteArray(all).startsWith("C.")) {
        EXPECT_EQ(Point(), u'.');
    }
}

// Conversions under other characters than the run's: a locale whose minus is U+2212.
TEST(NumericLocale, ConversionsUseTheRecordsCharacters)
{
    const NumericLocaleChars chars(u',', u'\u2212');
    EXPECT_EQ(NumericTextToDouble(QStringLiteral("\u22123,5"), chars), -3.5);
    EXPECT_EQ(NumericTextToDouble(QStringLiteral("3.5"), chars), 3.5);
    EXPECT_EQ(NumericTextToInt(QStringLiteral("\u221217"), chars), -17);
    EXPECT_EQ(LocalizeNumberText(QStringLiteral("-0.25"), chars), QStringLiteral("\u22120,25"));
    EXPECT_EQ(NumericTextToDouble(QStringLiteral("1e999"), chars), HUGE_VAL);
    EXPECT_EQ(NumericTextToDouble(QStringLiteral("1e-999"), chars), 0.0);
}
} // namespace
