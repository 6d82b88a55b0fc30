#include "ControlsTestSupport.h"

#include "controls/NoWheelCmb.h"
#include "controls/NumericCombo.h"
#include "platform/MessageBox.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QLineEdit>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

using controls_test::L;
using controls_test::SetTextAndSel;

namespace {
// Turns the wheel one notch over the middle of a combo box.
void TurnWheel(QComboBox& combo, int notches)
{
    const QPointF pos(combo.width() / 2.0, combo.height() / 2.0);
    QWheelEvent wheel(pos, combo.mapToGlobal(pos), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&combo, &wheel);
}

// A plain combo box moves its selection with the wheel (so the turn is felt); the
// no-wheel combo box does not.
TEST(NoWheelCombo, WheelChangesNothing)
{
    QComboBox plain;
    CNoWheelCmb noWheel;
    for (QComboBox* combo : {&plain, static_cast<QComboBox*>(&noWheel)}) {
        combo->addItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
        combo->setCurrentIndex(1);
        combo->resize(100, 24);
        combo->show();
    }
    TurnWheel(plain, -1);
    ASSERT_NE(plain.currentIndex(), 1) << "the wheel turn did not reach the combo box";
    TurnWheel(noWheel, -1);
    TurnWheel(noWheel, 1);
    TurnWheel(noWheel, 1);
    EXPECT_EQ(noWheel.currentIndex(), 1);
}

// The combo box runs the edit's key filter on its edit field, for keys sent to the
// combo and to its edit field alike.
TEST(NumericComboKeys, FilterTheEditField)
{
    const struct
    {
        const char* text;
        int caret;
        Qt::Key key;
        const char* expected;
        std::size_t beeps;
    } cases[] = {
        {"12.34", 5, Qt::Key_5, "12.34", 1}, {"12.34", 2, Qt::Key_5, "125.34", 0},
        {"12", 1, Qt::Key_Minus, "12", 1},   {"12", 0, Qt::Key_Minus, "-12", 0},
        {"1", 1, Qt::Key_Period, "1.", 0},   {"1.5", 3, Qt::Key_Period, "1.5", 1},
        {"12", 2, Qt::Key_A, "12", 0},       {"12", 2, Qt::Key_Space, "12", 1},
    };
    CNumericCombo combo;
    combo.m_nDecimals = 2;
    QLineEdit* edit = combo.lineEdit();
    ASSERT_NE(edit, nullptr);
    for (QWidget* target : {static_cast<QWidget*>(&combo), static_cast<QWidget*>(edit)}) {
        for (const auto& c : cases) {
            SetTextAndSel(*edit, L(c.text), c.caret, c.caret);
            CMessageBoxRecorder recorder;
            QTest::keyClick(target, c.key);
            EXPECT_EQ(edit->text(), L(c.expected)) << c.text << " key " << c.key;
            EXPECT_EQ(recorder.Beeps().size(), c.beeps) << c.text << " key " << c.key;
        }
    }
}

// The edit field takes what is typed and nothing more: no completion from the list, no
// new item on Enter.
TEST(NumericComboKeys, TypedTextIsNeitherCompletedNorAdded)
{
    CNumericCombo combo;
    combo.addItems({QStringLiteral("125"), QStringLiteral("250")});
    combo.show();
    combo.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&combo));
    combo.setFocus();
    combo.lineEdit()->clear();
    QTest::keyClicks(&combo, QStringLiteral("12"));
    QCoreApplication::processEvents();
    EXPECT_EQ(combo.lineEdit()->text(), QStringLiteral("12"));
    EXPECT_FALSE(combo.lineEdit()->hasSelectedText());
    EXPECT_TRUE(!combo.completer() || !combo.completer()->popup()->isVisible());
    QTest::keyClick(&combo, Qt::Key_Return);
    EXPECT_EQ(combo.count(), 2);
    EXPECT_EQ(combo.lineEdit()->text(), QStringLiteral("12"));
}
} // namespace
