/*
 * Drives a gxListCtrl inside a shown dialog with key and mouse events and checks where the cell
 * editor goes, which texts are stored and how often the list signals. Each test builds its own
 * ListFixture: Open starts an edit, Key sends a key to whichever editor is open at that moment,
 * and Cell reads back the editor's place. Key therefore needs an open editor, and opening another
 * cell is the way to leave one without a key.
 */
#include "ControlsTestSupport.h"

#include "controls/ListCtrl.h"

#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>

using controls_test::L;

namespace list_ctrl_test {

// A dialog holding a list of rows x columns cells named "r,c", each column 60 pixels
// wide, with a default OK button: Enter or Escape reaching the dialog would close it.
struct ListFixture
{
    // Owns the list and the button as their Qt parent, so the two raw pointers are never deleted
    // here.
    QDialog dialog;
    gxListCtrl* list = nullptr;
    QPushButton* ok = nullptr;

    ListFixture(int rows, int columns, int height = 200)
    {
        list = new gxListCtrl(&dialog);
        list->setColumnCount(columns);
        for (int c = 0; c < columns; ++c)
            list->setColumnWidth(c, 60);
        for (int r = 0; r < rows; ++r) {
            // The argument is one less than the row filled next: -1 makes row 0, 0 makes row 1.
            list->InsertEmptyRow(r - 1);
            for (int c = 0; c < columns; ++c)
                list->SetItemText(r, c, QString::asprintf("%d,%d", r, c));
        }
        list->m_nColumns = columns;
        list->setGeometry(0, 0, 400, height);
        ok = new QPushButton(QStringLiteral("OK"), &dialog);
        ok->setDefault(true);
        ok->setGeometry(0, height + 4, 60, 20);
        dialog.resize(420, height + 40);
        dialog.show();
        dialog.activateWindow();
        // Keys need an active window. EXPECT is used because a constructor cannot hold ASSERT,
        // which returns from its function.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
    }
    ~ListFixture() { dialog.hide(); }

    gxEditCell* Open(int row, int column)
    {
        gxEditCell* editor = list->EditSubLabel(row, column);
        EXPECT_NE(editor, nullptr);
        QApplication::processEvents();
        return editor;
    }
    // The open editor's cell, (-1, -1) when none is open.
    std::pair<int, int> Cell() const
    {
        QApplication::processEvents();
        const gxEditCell* editor = list->GetEditCell();
        if (!editor)
            return {-1, -1};
        return {editor->m_nItem, editor->m_nSubItem};
    }
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        gxEditCell* editor = list->GetEditCell();
        ASSERT_NE(editor, nullptr);
        QTest::keyClick(editor, key, modifiers);
        QApplication::processEvents();
    }
};

TEST(ListCtrlKeys, MovesLikeASpreadsheet)
{
    struct Move
    {
        const char* name;
        int row, column;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int toRow, toColumn; // -1 when the editor stays where it was
    };
    // Three rows of three columns; worked from the key table.
    const Move moves[] = {
        {"Tab in the last column", 0, 2, Qt::Key_Tab, Qt::NoModifier, 1, 0},
        {"Tab inside a row", 1, 0, Qt::Key_Tab, Qt::NoModifier, 1, 1},
        {"Tab in the last cell", 2, 2, Qt::Key_Tab, Qt::NoModifier, -1, -1},
        {"Shift+Tab in the first cell", 0, 0, Qt::Key_Backtab, Qt::ShiftModifier, -1, -1},
        {"Shift+Tab in column 0", 1, 0, Qt::Key_Backtab, Qt::ShiftModifier, 0, 2},
        {"Shift+Tab inside a row", 1, 2, Qt::Key_Backtab, Qt::ShiftModifier, 1, 1},
        {"Left in column 0", 2, 0, Qt::Key_Left, Qt::NoModifier, 1, 2},
        {"Left in the first cell", 0, 0, Qt::Key_Left, Qt::NoModifier, -1, -1},
        {"Right in the last column", 0, 2, Qt::Key_Right, Qt::NoModifier, 1, 0},
        {"Up in row 0", 0, 1, Qt::Key_Up, Qt::NoModifier, -1, -1},
        {"Up", 2, 1, Qt::Key_Up, Qt::NoModifier, 1, 1},
        {"Down in the last row", 2, 1, Qt::Key_Down, Qt::NoModifier, -1, -1},
        {"Down", 0, 1, Qt::Key_Down, Qt::NoModifier, 1, 1},
        {"Enter", 0, 2, Qt::Key_Return, Qt::NoModifier, 1, 0},
        {"Enter in the last row", 2, 1, Qt::Key_Return, Qt::NoModifier, -1, -1},
        {"Control+End", 0, 1, Qt::Key_End, Qt::ControlModifier, 2, 1},
        {"Control+Home", 2, 2, Qt::Key_Home, Qt::ControlModifier, 0, 2},
    };
    for (const Move& m : moves) {
        SCOPED_TRACE(m.name);
        ListFixture f(3, 3);
        f.Open(m.row, m.column);
        f.Key(m.key, m.modifiers);
        // A negative toRow means the start cell is expected again and toColumn is ignored. Left
        // from (2, 0) has to wrap to (1, 2), while Left from (0, 0) has to stay.
        const std::pair<int, int> expected =
            m.toRow < 0 ? std::pair{m.row, m.column} : std::pair{m.toRow, m.toColumn};
        EXPECT_EQ(f.Cell(), expected);
        // Neither Enter nor Escape nor Tab reached the dialog.
        EXPECT_TRUE(f.dialog.isVisible());
    }
}

TEST(ListCtrlKeys, PagesStopAtTheFirstAndLastRow)
{
    ListFixture f(12, 2, 120);
    const int page = f.list->GetCountPerPage();
    // With a page of 1 the start row, 11 - page / 2, would already be the last row; with 11 or
    // more, one page up from row 11 would reach the first row or pass it. For a page of 4 the rows
    // run 9, 11, 7, 3, 0 and 0.
    ASSERT_GT(page, 1);
    ASSERT_LT(page, 11);
    f.Open(11 - page / 2, 1);
    f.Key(Qt::Key_PageDown);
    EXPECT_EQ(f.Cell(), std::pair(11, 1));
    f.Key(Qt::Key_PageUp);
    EXPECT_EQ(f.Cell(), std::pair(11 - page, 1));
    f.Key(Qt::Key_PageUp);
    EXPECT_EQ(f.Cell(), std::pair(11 - 2 * page < 1 ? 0 : 11 - 2 * page, 1));
    f.Key(Qt::Key_PageUp);
    f.Key(Qt::Key_PageUp);
    EXPECT_EQ(f.Cell(), std::pair(0, 1));
}

TEST(ListCtrlEdits, EscapeAndEmptyTextKeepTheOldText)
{
    ListFixture f(2, 3);
    QSignalSpy changed(f.list, &gxListCtrl::CellChanged);
    f.Open(0, 1);
    QTest::keyClicks(f.list->GetEditCell(), QStringLiteral("42"));
    f.Key(Qt::Key_Escape);
    EXPECT_EQ(f.list->GetEditCell(), nullptr);
    EXPECT_EQ(f.list->GetItemText(0, 1), QStringLiteral("0,1"));
    EXPECT_TRUE(f.dialog.isVisible());
    // Emptied and left by a click on another cell.
    f.Open(1, 1);
    // One Backspace has to leave the whole editor empty, not just one character shorter; the check
    // of the kept text rests on that.
    f.Key(Qt::Key_Backspace);
    EXPECT_TRUE(f.list->GetEditCell()->text().isEmpty());
    f.Open(1, 2);
    EXPECT_EQ(f.list->GetItemText(1, 1), QStringLiteral("1,1"));
    // Neither way of giving up an edit may signal a change, so the count covers the Escape and the
    // emptied cell together.
    EXPECT_EQ(changed.count(), 0);
}

TEST(ListCtrlEdits, EnterStoresAndNotifiesTwiceWhenTheNextCellOpens)
{
    ListFixture f(2, 2);
    QSignalSpy changed(f.list, &gxListCtrl::CellChanged);
    f.Open(0, 1);
    QTest::keyClicks(f.list->GetEditCell(), L("-1.5"));
    f.Key(Qt::Key_Return);
    EXPECT_EQ(f.list->GetItemText(0, 1), L("-1.5"));
    EXPECT_EQ(f.Cell(), std::pair(1, 0));
    ASSERT_EQ(changed.count(), 2);
    // Both signals name the edited cell (0, 1), not the cell (1, 0) that Enter opened.
    for (const QList<QVariant>& args : changed)
        EXPECT_EQ(args, (QList<QVariant>{0, 1}));
    // In the last row Enter stores and notifies, and the editor stays.
    changed.clear();
    QTest::keyClicks(f.list->GetEditCell(), QStringLiteral("7"));
    f.Key(Qt::Key_Return);
    EXPECT_EQ(f.list->GetItemText(1, 0), QStringLiteral("7"));
    // One signal instead of two, because no further cell opens below the last row.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(f.Cell(), std::pair(1, 0));
}

TEST(ListCtrlEdits, TwoDecimalsAndTheMinusAsTheListAllows)
{
    ListFixture f(1, 2);
    f.list->m_bAllowMinus = FALSE;
    gxEditCell* editor = f.Open(0, 0);
    // The minus is refused because of m_bAllowMinus, and the 4 as a third decimal, so six keys
    // leave 1.23.
    QTest::keyClicks(editor, L("-1.234"));
    EXPECT_EQ(editor->text(), L("1.23"));
}

TEST(ListCtrlEdits, ClearOnlyColumnsTakeOnlyAnEmptiedCell)
{
    ListFixture f(1, 3);
    // Columns from this index on are clear-only: here 1 and 2, while column 0 takes typed text.
    f.list->m_nEditColumnLimit = 1;
    QSignalSpy changed(f.list, &gxListCtrl::CellChanged);
    // A number typed into a clear-only column is not taken.
    f.Open(0, 2);
    QTest::keyClicks(f.list->GetEditCell(), QStringLiteral("5"));
    f.Open(0, 1);
    EXPECT_EQ(f.list->GetItemText(0, 2), QStringLiteral("0,2"));
    // Emptied, it is.
    f.Key(Qt::Key_Backspace);
    f.Open(0, 0);
    EXPECT_EQ(f.list->GetItemText(0, 1), QString());
    // An emptied typed column keeps its text.
    f.Key(Qt::Key_Backspace);
    f.Open(0, 2);
    EXPECT_EQ(f.list->GetItemText(0, 0), QStringLiteral("0,0"));
    // Of the three edits only the emptied clear-only cell (0, 1) was stored, so one signal is due;
    // the refused ones stay silent.
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.front(), (QList<QVariant>{0, 1}));
}

TEST(ListCtrlMouse, ClicksOpenCellsAndBordersCountForTheLeftColumn)
{
    ListFixture f(2, 3);
    QSignalSpy clicked(f.list, &gxListCtrl::CellClicked);
    QWidget* viewport = f.list->viewport();
    const int y = f.list->rowViewportPosition(1) + 2;
    // x = 60 is the border between columns 0 and 1.
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, QPoint(60, y));
    EXPECT_EQ(f.Cell(), std::pair(1, 0));
    // One pixel further right belongs to column 1, which pins the border to the exact pixel.
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, QPoint(61, y));
    EXPECT_EQ(f.Cell(), std::pair(1, 1));
    ASSERT_EQ(clicked.count(), 2);
    EXPECT_EQ(clicked.at(0), (QList<QVariant>{1, 0}));
    // Right of the last column and below the last row: nothing.
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, QPoint(250, y));
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier,
                      QPoint(30, f.list->rowViewportPosition(1) + 60));
    // The three columns end at x = 180, so 250 is a miss. Neither miss may raise the count from
    // the two hits above.
    EXPECT_EQ(clicked.count(), 2);
    EXPECT_EQ(f.list->HitTestEx(QPoint(250, y), nullptr), -1);
    // Without label editing a click only reports.
    f.list->SetEditLabels(false);
    // Takes the focus off any editor left by the earlier clicks, so the last check shows whether
    // this click opened one.
    f.list->setFocus();
    QApplication::processEvents();
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, QPoint(130, 2));
    EXPECT_EQ(clicked.count(), 3);
    EXPECT_EQ(f.Cell(), std::pair(-1, -1));
}

TEST(ListCtrlMouse, ScrolledOffColumnsScrollAndTheEditorWidensToTheListEdge)
{
    ListFixture f(2, 20);
    // Column 8 starts at 480, right of the 400-pixel list.
    gxEditCell* editor = f.Open(0, 8);
    // Opening the cell scrolls its column to the left edge, not merely into view.
    EXPECT_EQ(f.list->columnViewportPosition(8), 0);
    EXPECT_EQ(editor->x(), 0);
    EXPECT_EQ(editor->width(), 60);
    // Fifty digits are far wider than 60 pixels; the editor has to grow with them but stop at the
    // viewport's right edge.
    QTest::keyClicks(editor, QStringLiteral("12345678901234567890123456789012345678901234567890"));
    QApplication::processEvents();
    EXPECT_GT(editor->width(), 60);
    EXPECT_LE(editor->x() + editor->width(), f.list->viewport()->width());
}

TEST(ListCtrlEdits, ColumnsTooNarrowOrOutsideOpenNothing)
{
    ListFixture f(2, 3);
    f.list->setColumnWidth(1, 5);
    // Called directly, as Open expects an editor. The four refusals are a 5-pixel column, a column
    // past the last, a row past the last and a negative row.
    EXPECT_EQ(f.list->EditSubLabel(0, 1), nullptr);
    EXPECT_EQ(f.list->EditSubLabel(0, 3), nullptr);
    EXPECT_EQ(f.list->EditSubLabel(2, 0), nullptr);
    EXPECT_EQ(f.list->EditSubLabel(-1, 0), nullptr);
}

} // namespace list_ctrl_test
