// The sortable list: the pairwise answers of its comparison, the merge sort that keeps
// them for any answers, heading clicks, columns from text, the heading's text and arrow
// places, and the column widths in the profile.
#include "machineio/dialogs/SortListCtrl.h"
#include "support/PlatformSandbox.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

QStringList Column(const CSortListCtrl& list, int column)
{
    QStringList out;
    for (int r = 0; r < list.RowCount(); ++r)
        out << list.GetRowTexts(r)[column];
    return out;
}

} // namespace

TEST(SortListCompareTest, KindFollowsTheFirstTextSoOnePairAnswersBothWays)
{
    // Digits first: numeric, the letters count as 0, so 12 comes after.
    EXPECT_EQ(CompareSortTexts("12", "abc", true), 1);
    // Letters first: text order, and digits sort before letters here too, so "abc"
    // also comes after "12". No strict weak order.
    EXPECT_EQ(CompareSortTexts("abc", "12", true), QString::localeAwareCompare("abc", "12") > 0 ? 1 : -1);
    EXPECT_EQ(CompareSortTexts("abc", "12", true), 1);
    // An empty first text is numeric: 0 against the other's value.
    EXPECT_EQ(CompareSortTexts("", "5", true), -1);
    EXPECT_EQ(CompareSortTexts("", "x", true), 0);
    EXPECT_EQ(CompareSortTexts("007", "7", true), 0);
    EXPECT_EQ(CompareSortTexts("9", "10", true), -1);
    // Descending swaps the texts before judging the kind.
    EXPECT_EQ(CompareSortTexts("abc", "12", false), 1);
    EXPECT_EQ(CompareSortTexts("9", "10", false), 1);
}

TEST(SortListCompareTest, DayMonthYearDatesAndOtherSlashedTexts)
{
    EXPECT_TRUE(IsDayMonthYear("05/11/2023"));
    EXPECT_FALSE(IsDayMonthYear("2024/03/20"));
    EXPECT_FALSE(IsDayMonthYear("5/11/2023"));
    EXPECT_FALSE(IsDayMonthYear("05-11-2023"));
    EXPECT_EQ(CompareSortTexts("05/11/2023", "20/03/2024", true), -1);
    EXPECT_EQ(CompareSortTexts("20/03/2024", "05/11/2023", true), 1);
    EXPECT_EQ(CompareSortTexts("01/02/2024", "02/01/2024", true), 1); // month before day
    EXPECT_EQ(CompareSortTexts("01/02/2024", "01/02/2024", true), 0);
    // Year-first text: compared as text, where "2024/03/20" comes after "20/03/2024".
    EXPECT_EQ(CompareSortTexts("2024/03/20", "20/03/2024", true),
              QString::localeAwareCompare("2024/03/20", "20/03/2024") > 0 ? 1 : -1);
    EXPECT_EQ(TextToInt("  -42abc"), -42);
    EXPECT_EQ(TextToInt("+7"), 7);
    EXPECT_EQ(TextToInt("x1"), 0);
    EXPECT_EQ(CompareAsIntegers("3", "-3"), 1);
}

TEST(SortListCompareTest, MergeSortStaysInBoundsForAnyAnswers)
{
    // Answers from a generator that ignores the rows: no order at all. Every run must
    // still give a permutation.
    QRandomGenerator random(518);
    for (int n : {0, 1, 2, 3, 17, 1000}) {
        const std::vector<int> order = MergeSortOrder(n, [&](int, int) { return random.bounded(3) - 1; });
        std::vector<int> sorted = order;
        std::sort(sorted.begin(), sorted.end());
        for (int i = 0; i < n; ++i)
            ASSERT_EQ(sorted[static_cast<std::size_t>(i)], i) << n;
    }
    // Equal rows keep their order.
    const std::vector<int> stable = MergeSortOrder(5, [](int, int) { return 0; });
    EXPECT_EQ(stable, (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST(SortListCtrlTest, ThousandMixedRowsSortAndKeepTheirData)
{
    CSortListCtrl list;
    ASSERT_TRUE(list.AddColumnsFromText("Name,120;Count,80"));
    QRandomGenerator random(7);
    for (int i = 0; i < 1000; ++i) {
        QString text;
        switch (i % 5) {
        case 0:
            text = QString::number(random.bounded(500));
            break;
        case 1:
            text = QString::asprintf("%02d/%02d/%04d", 1 + random.bounded(28), 1 + random.bounded(12),
                                     2000 + random.bounded(30));
            break;
        case 2:
            text = QString("prog%1").arg(random.bounded(100));
            break;
        case 3:
            text = QString();
            break;
        default:
            text = QString("2024/%1").arg(random.bounded(12));
            break;
        }
        const int row = list.AppendRow({text, QString::number(i)});
        ASSERT_TRUE(list.SetRowData(row, static_cast<DWORD>(i)));
    }
    list.SortByColumn(0, true);
    list.SortByColumn(0, false);
    list.SortByColumn(1, true);
    // Column 1 is digits only: a true numeric order, so row i is the row added i-th,
    // and its data and both texts went with it.
    ASSERT_EQ(list.RowCount(), 1000);
    for (int r = 0; r < 1000; ++r) {
        ASSERT_EQ(list.GetRowTexts(r)[1], QString::number(r));
        ASSERT_EQ(list.GetRowData(r), static_cast<DWORD>(r));
        ASSERT_EQ(list.topLevelItem(r)->text(1), QString::number(r));
        ASSERT_EQ(list.topLevelItem(r)->text(0), list.GetRowTexts(r)[0]);
    }
}

TEST(SortListCtrlTest, HeadingClicksSortAndFlip)
{
    CSortListCtrl list;
    ASSERT_TRUE(list.AddColumnsFromText("A,50;B,50;C,50"));
    list.AppendRow({"b", "2", "05/11/2023"});
    list.AppendRow({"a", "10", "20/03/2024"});
    list.AppendRow({"c", "1", "01/01/2020"});
    list.OnColumnClick(2);
    EXPECT_TRUE(list.IsAscending());
    EXPECT_EQ(Column(list, 2), (QStringList{"01/01/2020", "05/11/2023", "20/03/2024"}));
    list.OnColumnClick(2);
    EXPECT_FALSE(list.IsAscending());
    EXPECT_EQ(Column(list, 2), (QStringList{"20/03/2024", "05/11/2023", "01/01/2020"}));
    list.OnColumnClick(0);
    EXPECT_TRUE(list.IsAscending());
    EXPECT_EQ(list.GetSortColumn(), 0);
    EXPECT_EQ(list.Header().GetSortColumn(), 0);
    EXPECT_EQ(Column(list, 0), (QStringList{"a", "b", "c"}));
    list.OnColumnClick(1);
    EXPECT_EQ(Column(list, 1), (QStringList{"1", "2", "10"}));
    // The heading bar's own click does the same.
    emit list.Header().sectionClicked(1);
    EXPECT_EQ(Column(list, 1), (QStringList{"10", "2", "1"}));
}

TEST(SortListCtrlTest, ColumnsCellsAndRows)
{
    CSortListCtrl list;
    EXPECT_TRUE(list.AddColumnsFromText("no comma here"));
    EXPECT_EQ(list.GetColumnCount(), 0);
    ASSERT_TRUE(list.AddColumnsFromText("Name,120;Size,80;Odd,wide"));
    EXPECT_EQ(list.GetColumnCount(), 3);
    EXPECT_EQ(list.columnWidth(0), 120);
    EXPECT_EQ(list.columnWidth(1), 80);
    EXPECT_EQ(list.columnWidth(2), 0);
    EXPECT_EQ(list.headerItem()->text(1), "Size");

    EXPECT_EQ(list.AppendRow({"x", "1", "a"}), 0);
    EXPECT_EQ(list.AppendRow({"y"}), 1);
    EXPECT_EQ(list.GetRowTexts(1), (QStringList{"y", "", ""}));
    EXPECT_TRUE(list.SetCellText(1, 2, "z"));
    EXPECT_EQ(list.topLevelItem(1)->text(2), "z");
    EXPECT_EQ(list.GetRowTexts(1)[2], "z");
    EXPECT_FALSE(list.SetCellText(2, 0, "none"));
    EXPECT_FALSE(list.SetCellText(0, 3, "none"));
    EXPECT_FALSE(list.SetRowData(2, 5));
    EXPECT_EQ(list.GetRowData(0), 0u);
    list.RemoveRow(0);
    EXPECT_EQ(list.RowCount(), 1);
    EXPECT_EQ(list.topLevelItemCount(), 1);
    EXPECT_EQ(list.GetRowTexts(0)[0], "y");
    list.RemoveAllRows();
    EXPECT_EQ(list.RowCount(), 0);
    EXPECT_EQ(list.topLevelItemCount(), 0);
}

TEST(SortListCtrlTest, HeadingTextAndArrowPlaces)
{
    // A heading 28 pixels high: d = 7; the sort column's text loses 28 on the right
    // and 7 on the left.
    const QRect item(100, 0, 80, 28);
    const QRect plain = CSortHeaderCtrl::TextRect(item, false, false);
    EXPECT_EQ(plain.left(), 107);
    EXPECT_EQ(plain.left() + plain.width(), 173);
    const QRect sorted = CSortHeaderCtrl::TextRect(item, true, false);
    EXPECT_EQ(sorted.left(), 107);
    EXPECT_EQ(sorted.left() + sorted.width(), 180 - 28);
    const QRect pressed = CSortHeaderCtrl::TextRect(item, false, true);
    EXPECT_EQ(pressed.left(), 108);
    EXPECT_EQ(pressed.top(), 2);
    // Ascending: highlight (r - 2d, d) (r - d, b - d - 1) (r - 3d - 2, b - d - 1).
    const auto up = CSortHeaderCtrl::ArrowStrokes(item, true);
    EXPECT_EQ(up[0], (std::vector<QPoint>{{166, 7}, {173, 20}, {157, 20}}));
    EXPECT_EQ(up[1], (std::vector<QPoint>{{158, 20}, {166, 6}}));
    const auto down = CSortHeaderCtrl::ArrowStrokes(item, false);
    EXPECT_EQ(down[0], (std::vector<QPoint>{{172, 7}, {165, 21}}));
    EXPECT_EQ(down[1], (std::vector<QPoint>{{164, 21}, {158, 7}, {172, 7}}));

    // It paints without fault with and without the arrow.
    CSortListCtrl list;
    list.AddColumnsFromText("A,60;B,60");
    list.AppendRow({"1", "2"});
    list.resize(200, 100);
    list.SortByColumn(1, false);
    QImage image(200, 100, QImage::Format_ARGB32);
    list.render(&image);
}

TEST(SortListCtrlTest, WidthsSavedWithFiveColumnsAreNotAppliedToFour)
{
    PlatformSandbox sandbox;
    CSortListCtrl five;
    five.AddColumnsFromText("a,10;b,20;c,30;d,40;e,50");
    five.setColumnWidth(2, 33);
    five.SaveColumnWidths(1072);
    const auto bytes = GetProfileBinary("ListCtrls", "1072");
    ASSERT_TRUE(bytes);
    // Count, then each width, 32-bit little-endian.
    ASSERT_EQ(bytes->size(), 24u);
    EXPECT_EQ((*bytes)[0], 5);
    EXPECT_EQ((*bytes)[12], 33);

    CSortListCtrl four;
    four.AddColumnsFromText("a,11;b,21;c,31;d,41");
    four.LoadColumnWidths(1072);
    EXPECT_EQ(four.columnWidth(2), 31);
    CSortListCtrl again;
    again.AddColumnsFromText("a,1;b,1;c,1;d,1;e,1");
    again.LoadColumnWidths(1072);
    EXPECT_EQ(again.columnWidth(2), 33);
    EXPECT_EQ(again.columnWidth(4), 50);
    // A value cut short, or missing, changes nothing.
    ASSERT_TRUE(WriteProfileBinary("ListCtrls", "1073", std::vector<std::uint8_t>{5, 0, 0, 0, 9, 0}));
    again.LoadColumnWidths(1073);
    again.LoadColumnWidths(1099);
    EXPECT_EQ(again.columnWidth(0), 10);
}
