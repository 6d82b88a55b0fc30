/*
 * Checks how the pattern selection dialog fills its list and how a choice travels from a row to
 * its public members. Each test builds the dialog on the stack, may set m_nRow to a remembered
 * row, and then calls OnInitDialog by hand, so the row has to be set before that call. Afterwards
 * the name, kind and OK button must agree with the selected row; with no selection the name is the
 * text "NULL" and OK is disabled. The keyboard and mouse tests also show the dialog, because they
 * send real input events to it.
 */
#include "patterns/dialogs/PatternSelectDlg.h"
#include "patterns/dialogs/PatternStrings.h"

#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class PatternSelectDlgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterPatternTexts(kLanguageEnglish, {});
        m_scope = std::make_unique<CResourceModuleScope>(
            ResourceModule{QString::fromLatin1(kModuleStitchPatterns), kLanguageEnglish});
    }
    void TearDown() override { m_scope.reset(); }

    // Searches for the exact text and returns -1 when no row has it, so callers must check the
    // result before passing it to item().
    int RowOfText(const CPPatternSelectDlg& dlg, const QString& text)
    {
        for (int i = 0; i < dlg.List()->count(); ++i) {
            if (dlg.List()->item(i)->text() == text) {
                return i;
            }
        }
        return -1;
    }

    std::unique_ptr<CResourceModuleScope> m_scope;
};

TEST_F(PatternSelectDlgTest, ListsTheTwentyFourPatternsSortedWithTheirKinds)
{
    CPPatternSelectDlg dlg;
    dlg.OnInitDialog();
    ASSERT_EQ(dlg.List()->count(), 24);
    for (int i = 1; i < 24; ++i) {
        // Strictly less, so two equal texts fail as well. QString compares by character code, and
        // the underscore (95) comes after the capitals (65 to 90): "_ROUND" belongs below
        // "HALFMOON".
        EXPECT_LT(dlg.List()->item(i - 1)->text(), dlg.List()->item(i)->text());
    }
    // kind = text id - 5003, whatever the displayed order.
    const std::pair<const char*, int> kinds[] = {
        {"BARTACK", 0},   {"EYELET", 1}, {"HALFMOON", 2},  {"_RCT_RND", 8},
        {"_RCT_RAD", 16}, {"_ROUND", 5}, {"_RAD_TPR", 23}, {"_BARTACK(355Series)", 3}};
    for (const auto& [text, kind] : kinds) {
        const int row = RowOfText(dlg, QString::fromLatin1(text));
        // Stops here on a missing text, since item(-1) is null and the next lines dereference it.
        ASSERT_GE(row, 0) << text;
        EXPECT_EQ(dlg.List()->item(row)->data(Qt::UserRole).toInt(), kind) << text;
        EXPECT_FALSE(dlg.List()->item(row)->icon().isNull()) << text;
    }
    EXPECT_EQ(dlg.m_strName, QStringLiteral("NULL"));
    EXPECT_FALSE(dlg.OkButton()->isEnabled());
}

TEST_F(PatternSelectDlgTest, OpensOnTheRememberedRowOrOnNothing)
{
    // Rows 0 to 23 exist: -1 lies just before them, 24 just past the end and 1000 far beyond.
    for (int row : {-1, 24, 1000}) {
        CPPatternSelectDlg dlg;
        dlg.m_nRow = row;
        dlg.OnInitDialog();
        EXPECT_TRUE(dlg.List()->selectedItems().isEmpty()) << row;
        EXPECT_FALSE(dlg.OkButton()->isEnabled()) << row;
        EXPECT_EQ(dlg.m_strName, QStringLiteral("NULL"));
    }
    CPPatternSelectDlg dlg;
    dlg.m_nRow = 5;
    dlg.OnInitDialog();
    EXPECT_TRUE(dlg.List()->item(5)->isSelected());
    EXPECT_TRUE(dlg.OkButton()->isEnabled());
    EXPECT_EQ(dlg.m_strName, dlg.List()->item(5)->text());
    EXPECT_EQ(dlg.m_nKind, dlg.List()->item(5)->data(Qt::UserRole).toInt());
}

TEST_F(PatternSelectDlgTest, OkAndEnterTakeTheRowChosenWithTheKeyboard)
{
    for (bool byEnter : {false, true}) {
        CPPatternSelectDlg dlg;
        dlg.m_nRow = 0;
        dlg.OnInitDialog();
        dlg.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
        dlg.List()->setFocus();
        // Row 0 was taken at the start; two steps with the keyboard choose row 2.
        QTest::keyClick(dlg.List(), Qt::Key_Right);
        QTest::keyClick(dlg.List(), Qt::Key_Right);
        ASSERT_EQ(dlg.List()->currentRow(), 2);
        if (byEnter) {
            // Return goes to the list, not to the button, so it has to accept the dialog while the
            // list holds the focus.
            QTest::keyClick(dlg.List(), Qt::Key_Return);
        } else {
            QTest::mouseClick(dlg.OkButton(), Qt::LeftButton);
        }
        EXPECT_EQ(dlg.result(), QDialog::Accepted) << byEnter;
        EXPECT_EQ(dlg.m_nRow, 2) << byEnter;
        EXPECT_EQ(dlg.m_strName, dlg.List()->item(2)->text());
        EXPECT_EQ(dlg.m_nKind, dlg.List()->item(2)->data(Qt::UserRole).toInt());
    }
}

TEST_F(PatternSelectDlgTest, DoubleClickOnEmptySpaceNeitherChoosesNorCloses)
{
    CPPatternSelectDlg dlg;
    dlg.OnInitDialog();
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    QWidget* viewport = dlg.List()->viewport();
    const QPoint empty(viewport->width() - 3, viewport->height() - 3);
    // Guards the premise of the test: if an item reached into this corner, the double click would
    // choose a pattern.
    ASSERT_EQ(dlg.List()->itemAt(empty), nullptr);
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, empty);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_FALSE(dlg.OkButton()->isEnabled());
    EXPECT_EQ(dlg.m_strName, QStringLiteral("NULL"));
    dlg.reject();
}

} // namespace
