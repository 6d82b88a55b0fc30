#include "ControlsTestSupport.h"

#include "controls/ToolTipEdit.h"
#include "platform/MessageBox.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QTest>
#include <gtest/gtest.h>

namespace {
// A paste reads the clipboard once and keeps what the field can hold: a field holds at
// most 32767 characters, as a single-line edit does by default.
TEST(NumericHostileClipboard, HugeNumberFillsTheFieldOnce)
{
    CToolTipEdit edit;
    edit.m_nDecimals = 0;
    QApplication::clipboard()->setText(QString(5'000'000, u'7'));
    QElapsedTimer timer;
    timer.start();
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit.text(), QString(32767, u'7'));
    int value = 0;
    edit.GetValueInt(&value);
    EXPECT_EQ(value, 2147483647);
    double real = 0;
    edit.GetValueDouble(&real);
    EXPECT_EQ(real, HUGE_VAL);
    EXPECT_LT(timer.elapsed(), 5000);
}

// Millions of blanks in front of the number, or millions of short lines after it, cost
// one pass.
TEST(NumericHostileClipboard, LongBlanksAndManyLines)
{
    CToolTipEdit edit;
    QElapsedTimer timer;
    timer.start();
    QApplication::clipboard()->setText(QString(3'000'000, u' ') + QStringLiteral("42"));
    EXPECT_EQ(edit.GetClipboardNumber(), QStringLiteral("42"));
    QApplication::clipboard()->setText(QStringLiteral("5\n").repeated(1'000'000));
    CMessageBoxRecorder recorder;
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit.text(), QStringLiteral("5"));
    EXPECT_TRUE(recorder.Beeps().empty());
    EXPECT_LT(timer.elapsed(), 5000);
}
} // namespace
