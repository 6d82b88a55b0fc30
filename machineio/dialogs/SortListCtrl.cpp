/*
 * Shows a flat table in a tree widget and sorts it by the kind of text a column holds: numbers,
 * dates or words. Each row exists twice, as a tree item for display and as a record in m_rows for
 * sorting and reading back, and the two share one index. Whatever adds, removes or reorders rows
 * must therefore change both. A heading click goes through OnColumnClick to SortByColumn, which
 * reorders the rows and tells the heading bar where to draw its arrow. Columns come before rows,
 * because a row is cut or padded to the columns present.
 */
#include "machineio/dialogs/SortListCtrl.h"
#include "machineio/dialogs/ListColumns.h"

#include "platform/ByteBuffer.h"
#include "platform/Resources.h"
#include "platform/Settings.h"

#include <QPainter>
#include <QStyleOptionHeader>

#include <algorithm>

namespace {

// Settings section for saved widths, with one entry per control id.
constexpr const char* kListWidthsSection = "ListCtrls";

// Reduces a comparison to -1, 0 or 1; localeAwareCompare promises no more than the sign of its
// result.
int Sign(int v)
{
    return (v > 0) - (v < 0);
}

// Reads count digits, which is four for a year. Text that is no number, or lies past the end,
// gives 0, so a date can be compared with a text that is not one.
int TwoDigits(const QString& text, int at, int count)
{
    return text.mid(at, count).toInt();
}

} // namespace

// An empty text passes, so CompareSortTexts treats an empty cell as the number 0. A sign does not
// pass: "-5" is sorted as a word.
bool IsDigitsOnly(const QString& text)
{
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// Tests the shape dd/mm/yyyy and not the calendar: "99/99/9999" passes too.
bool IsDayMonthYear(const QString& text)
{
    if (text.size() != 10)
        return false;
    for (int i = 0; i < 10; ++i) {
        const QChar c = text[i];
        if (i == 2 || i == 5) {
            if (c != u'/')
                return false;
        } else if (c < u'0' || c > u'9') {
            return false;
        }
    }
    return true;
}

// Compares year (at 6), month (at 3), then day (at 0), stopping at the first difference.
// "31/12/2023" comes before "01/01/2024" because 2023 < 2024 settles it.
int CompareDayMonthYear(const QString& a, const QString& b)
{
    for (const auto& [at, count] : {std::pair{6, 4}, std::pair{3, 2}, std::pair{0, 2}}) {
        const int x = TwoDigits(a, at, count), y = TwoDigits(b, at, count);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

// Skips leading white space, takes one optional sign and reads digits up to the first other
// character; with no digits the result is 0. " -12px" gives -12.
int TextToInt(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && (text[i] == u' ' || (text[i] >= u'\t' && text[i] <= u'\r')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    std::int64_t value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        value = value * 10 + (text[i].unicode() - u'0');
        // Capping after each digit keeps the next value * 10 within 64 bits however long the text
        // is. The cap of 4294967296 lies outside the int range, so the clamp still yields
        // 2147483647, or -2147483648 after a minus.
        if (value > std::int64_t{1} << 32)
            value = std::int64_t{1} << 32; // far enough to saturate below
    }
    if (negative)
        value = -value;
    return static_cast<int>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

// Compares instead of subtracting, since x - y could overflow for values far apart. "007" and "7"
// count as equal.
int CompareAsIntegers(const QString& a, const QString& b)
{
    const int x = TextToInt(a), y = TextToInt(b);
    return x < y ? -1 : (x > y ? 1 : 0);
}

// Descending order is made by swapping the texts, and the first text after the swap alone picks
// the comparison. "9" against "10" gives -1 ascending, as numbers; descending it becomes 10
// against 9 and gives 1.
int CompareSortTexts(QString t1, QString t2, bool ascending)
{
    if (!ascending)
        std::swap(t1, t2);
    if (IsDigitsOnly(t1))
        return CompareAsIntegers(t1, t2);
    if (IsDayMonthYear(t1))
        return CompareDayMonthYear(t1, t2);
    return Sign(QString::localeAwareCompare(t1, t2));
}

// --- heading bar ---

CSortHeaderCtrl::CSortHeaderCtrl(QWidget* parent) : QHeaderView(Qt::Horizontal, parent)
{
    // Without this the view sends no sectionClicked, and sorting by heading would stop working.
    setSectionsClickable(true);
    setMinimumSectionSize(0);
    // A stretched last section would follow the width of the view instead of the width set or
    // loaded for it.
    setStretchLastSection(false);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

// A column that matches no section, such as -1, removes the arrow.
void CSortHeaderCtrl::SetSortArrow(int column, bool ascending)
{
    m_nSortColumn = column;
    m_bAscending = ascending;
    viewport()->update();
}

// Stores the column count and then one width per column, 4 bytes each: three columns take 16
// bytes. LoadWidths relies on this layout.
std::vector<std::uint8_t> CSortHeaderCtrl::SaveWidths() const
{
    ByteWriter out;
    out.I32(count());
    for (int i = 0; i < count(); ++i)
        out.I32(sectionSize(i));
    return out.Take();
}

// Checks everything before it resizes anything, so refused data leaves the widths as they are. The
// stored count must equal the present one, which also rules out a negative count before the cast
// to an unsigned size.
bool CSortHeaderCtrl::LoadWidths(std::span<const std::uint8_t> bytes)
{
    ByteReader in(bytes);
    const std::int32_t stored = in.I32();
    if (!in.Ok() || stored != count() || !in.CanRead(static_cast<std::size_t>(stored) * 4))
        return false;
    for (int i = 0; i < stored; ++i)
        resizeSection(i, std::max(0, in.I32()));
    return true;
}

// The margin d is a quarter of the height, and a sorted column gives up 3d more on the right for
// the arrow. For a heading 100 wide and 20 high at 0, d is 5: the text spans 5 to 94, or 5 to 79
// when sorted.
QRect CSortHeaderCtrl::TextRect(const QRect& item, bool sortColumn, bool pressed)
{
    // Edges as the heading's rectangle gives them: right and bottom exclusive.
    int left = item.left(), top = item.top(), right = item.left() + item.width(),
        bottom = item.top() + item.height();
    if (pressed) {
        left += 1;
        top += 2;
        right += 1;
    }
    const int d = item.height() / 4;
    if (sortColumn)
        right -= 3 * d;
    left += d;
    right -= d;
    // QRect takes both corner points as inclusive, hence the -1 on the exclusive edges.
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

// Gives two polylines, the first drawn light and the second dark, which together outline a
// triangle. In a heading 100 wide and 20 high at 0, the ascending one has its tip near x 90, y 4
// and its base from 83 to 95 at y 14, inside the space TextRect keeps free.
std::vector<std::vector<QPoint>> CSortHeaderCtrl::ArrowStrokes(const QRect& item, bool ascending)
{
    const int d = item.height() / 4;
    const int r = item.left() + item.width(), b = item.top() + item.height();
    const int t = item.top();
    if (ascending)
        return {{{r - 2 * d, t + d}, {r - d, b - d - 1}, {r - 3 * d - 2, b - d - 1}},
                {{r - 3 * d - 1, b - d - 1}, {r - 2 * d, t + d - 1}}};
    return {{{r - d - 1, t + d}, {r - 2 * d - 1, b - d}},
            {{r - 2 * d - 2, b - d}, {r - 3 * d - 1, t + d}, {r - d - 1, t + d}}};
}

QSize CSortHeaderCtrl::sectionSizeFromContents(int logicalIndex) const
{
    const QSize size = QHeaderView::sectionSizeFromContents(logicalIndex);
    const QString label = model() ? model()->headerData(logicalIndex, orientation()).toString() : QString();
    // TextRect's room: d on each side and 3d for the arrow, its right edge exclusive.
    const int d = std::max(height(), size.height()) / 4;
    // Arrow space is counted for unsorted columns too, so sorting a column fitted to its heading
    // does not shorten the label. A label of 60 pixels at height 20 asks for 60 + 25 + 1 = 86.
    return {std::max(size.width(), fontMetrics().horizontalAdvance(label) + 5 * d + 1), size.height()};
}

// Draws the whole section itself, without the base class. The clip keeps the arrow of a very
// narrow column from running into its neighbour.
void CSortHeaderCtrl::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    painter->save();
    painter->setClipRect(rect);
    painter->fillRect(rect, palette().button());
    const bool sortColumn = logicalIndex == m_nSortColumn;
    const bool pressed = false; // Qt keeps no pressed state a section could read here
    const QRect text = TextRect(rect, sortColumn, pressed);
    // right() is inclusive, so this holds when at least one pixel is left for text; a narrower
    // column shows no label.
    if (text.left() < text.right() + 1) {
        const QVariant align =
            model() ? model()->headerData(logicalIndex, orientation(), Qt::TextAlignmentRole) : QVariant();
        Qt::Alignment flags = Qt::AlignLeft;
        if (align.isValid()) {
            const auto a = Qt::Alignment(align.toInt());
            // Reduces the model's alignment to its horizontal part, centre first, then right, then
            // left; the vertical part is fixed when the text is drawn.
            flags = a & Qt::AlignHCenter ? Qt::AlignHCenter
                                         : (a & Qt::AlignRight ? Qt::AlignRight : Qt::AlignLeft);
        }
        const QString label =
            model() ? model()->headerData(logicalIndex, orientation()).toString() : QString();
        painter->setPen(palette().buttonText().color());
        painter->drawText(text, int(flags | Qt::AlignVCenter | Qt::TextSingleLine),
                          painter->fontMetrics().elidedText(label, Qt::ElideRight, text.width()));
    }
    if (sortColumn) {
        const auto strokes = ArrowStrokes(rect, m_bAscending);
        painter->setPen(QPen(palette().light().color(), 1));
        painter->drawPolyline(strokes[0].data(), static_cast<int>(strokes[0].size()));
        painter->setPen(QPen(palette().dark().color(), 1));
        painter->drawPolyline(strokes[1].data(), static_cast<int>(strokes[1].size()));
    }
    painter->restore();
}

// --- list ---

CSortListCtrl::CSortListCtrl(QWidget* parent) : QTreeWidget(parent), m_header(new CSortHeaderCtrl(this))
{
    setHeader(m_header);
    setRootIsDecorated(false);
    // Qt's own sorting would move the items without their records in m_rows.
    setSortingEnabled(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Drops the column a QTreeWidget starts with, so that the columns come from
    // AddColumnsFromText.
    setColumnCount(0);
    connect(m_header, &QHeaderView::sectionClicked, this, [this](int column) { OnColumnClick(column); });
}

CSortListCtrl::~CSortListCtrl() = default;

// Adds columns after the existing ones from "label,width;label,width". Text without a comma adds
// nothing, and the result is true either way.
bool CSortListCtrl::AddColumnsFromText(const QString& text)
{
    if (!text.contains(u','))
        return true;
    // setHeaderLabels writes from column 0, so the present labels have to lead the list.
    QStringList labels;
    for (int i = 0; i < m_nColumnCount; ++i)
        labels << headerItem()->text(i);
    std::vector<int> widths;
    for (const QString& definition : text.split(u';', Qt::SkipEmptyParts)) {
        const qsizetype comma = definition.indexOf(u',');
        // A definition without a comma ends the reading but keeps those before it: "A,100;B;C,80"
        // adds just A.
        if (comma < 0)
            break;
        labels << definition.left(comma);
        widths.push_back(TextToInt(definition.mid(comma + 1)));
    }
    const int first = m_nColumnCount;
    m_nColumnCount += static_cast<int>(widths.size());
    setColumnCount(m_nColumnCount);
    setHeaderLabels(labels);
    for (std::size_t i = 0; i < widths.size(); ++i) {
        const int column = first + static_cast<int>(i);
        headerItem()->setTextAlignment(column, Qt::AlignLeft | Qt::AlignVCenter);
        setColumnWidth(column, std::max(0, widths[i]));
    }
    // Rows added earlier get empty texts for the new columns; SortByColumn and SetCellText index
    // the records without checking their length.
    for (RowRecord& row : m_rows)
        while (row.texts.size() < m_nColumnCount)
            row.texts << QString();
    return true;
}

bool CSortListCtrl::AddColumnsFromResource(UINT id)
{
    return AddColumnsFromText(LoadString(id));
}

// Fits the texts to the columns, dropping extra ones and filling missing ones with empty texts, so
// the record has one text per column. Returns the new row's index.
int CSortListCtrl::AppendRow(const QStringList& texts)
{
    RowRecord row;
    for (int i = 0; i < m_nColumnCount; ++i)
        row.texts << (i < texts.size() ? texts[i] : QString());
    auto* item = new QTreeWidgetItem(row.texts);
    addTopLevelItem(item);
    m_rows.push_back(std::move(row));
    return static_cast<int>(m_rows.size()) - 1;
}

bool CSortListCtrl::SetCellText(int row, int column, const QString& text)
{
    if (row < 0 || row >= RowCount() || column < 0 || column >= m_nColumnCount)
        return false;
    // The item is what the user sees, the record what sorting and GetRowTexts use, so both take
    // the text.
    topLevelItem(row)->setText(column, text);
    m_rows[static_cast<std::size_t>(row)].texts[column] = text;
    // A longer text (an edited comment) widens its column rather than being cut.
    FitColumnToCell(*this, indexFromItem(topLevelItem(row), column));
    return true;
}

bool CSortListCtrl::SetRowData(int row, DWORD value)
{
    if (row < 0 || row >= RowCount())
        return false;
    m_rows[static_cast<std::size_t>(row)].data = value;
    return true;
}

// Gives 0 for a row that does not exist, the same as for a row whose stored value is 0.
DWORD CSortListCtrl::GetRowData(int row) const
{
    return row >= 0 && row < RowCount() ? m_rows[static_cast<std::size_t>(row)].data : 0;
}

QStringList CSortListCtrl::GetRowTexts(int row) const
{
    return row >= 0 && row < RowCount() ? m_rows[static_cast<std::size_t>(row)].texts : QStringList();
}

void CSortListCtrl::RemoveRow(int row)
{
    if (row < 0 || row >= RowCount())
        return;
    m_rows.erase(m_rows.begin() + row);
    // takeTopLevelItem hands ownership to the caller, so the item must be deleted here.
    delete takeTopLevelItem(row);
}

// clear() removes the items but leaves the headings, so the columns can be filled again at once.
void CSortListCtrl::RemoveAllRows()
{
    m_rows.clear();
    clear();
}

// Remembers the column and sets the arrow even when the column is out of range; the rows then keep
// their order.
void CSortListCtrl::SortByColumn(int column, bool ascending)
{
    m_nSortColumn = column;
    m_bAscending = ascending;
    m_header->SetSortArrow(column, ascending);
    if (column < 0 || column >= m_nColumnCount)
        return;
    const std::vector<int> order = MergeSortOrder(RowCount(), [&](int a, int b) {
        return CompareSortTexts(m_rows[static_cast<std::size_t>(a)].texts[column],
                                m_rows[static_cast<std::size_t>(b)].texts[column], ascending);
    });
    // Items and records move together, so each row keeps its texts and data.
    std::vector<QTreeWidgetItem*> items;
    items.reserve(order.size());
    // Taking from the end leaves the indexes of the remaining items valid. The list comes out
    // backwards, and reversing it makes items[i] the old row i again.
    for (int i = RowCount(); i-- > 0;)
        items.push_back(takeTopLevelItem(i));
    std::reverse(items.begin(), items.end());
    std::vector<RowRecord> rows;
    rows.reserve(order.size());
    QList<QTreeWidgetItem*> sorted;
    // order holds old row indexes in their new sequence: {2, 0, 1} puts old row 2 first. Each
    // index must occur once, because its record is moved out.
    for (int index : order) {
        rows.push_back(std::move(m_rows[static_cast<std::size_t>(index)]));
        sorted << items[static_cast<std::size_t>(index)];
    }
    m_rows = std::move(rows);
    addTopLevelItems(sorted);
}

// A second click on the same heading reverses the order; a different heading starts ascending.
void CSortListCtrl::OnColumnClick(int column)
{
    SortByColumn(column, column == m_nSortColumn ? !m_bAscending : true);
}

void CSortListCtrl::SaveColumnWidths(int controlId) const
{
    WriteProfileBinary(QString::fromLatin1(kListWidthsSection), QString::asprintf("%d", controlId),
                       m_header->SaveWidths());
}

// Call this after the columns are added, since widths saved for a different number of columns are
// refused. Without usable saved widths the present ones stay.
void CSortListCtrl::LoadColumnWidths(int controlId)
{
    const auto bytes =
        GetProfileBinary(QString::fromLatin1(kListWidthsSection), QString::asprintf("%d", controlId));
    if (bytes && !bytes->empty() && m_header->LoadWidths(*bytes))
        m_header->viewport()->update();
}
