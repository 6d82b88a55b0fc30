/*
 * Edits table cells through one short-lived editor widget laid over the viewport. A click or a
 * navigation key leads to EditSubLabel, which scrolls the cell into view, ends the editor still
 * open and creates a new one. An ending editor hands its text to OnEndLabelEdit, which decides
 * whether the cell takes it and signals the change. Losing the focus also ends an edit, so one
 * ending can be asked for several times; m_bEnded lets only the first through.
 */
#include "controls/ListCtrl.h"

#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <utility>

namespace {

// The control id the cell editor carries, as its object name.
constexpr char kEditCellName[] = "1001";
// Columns narrower than this take no editor.
constexpr int kMinEditableWidth = 6;
// Room the editor keeps beyond its text when it widens.
constexpr int kWidenMargin = 5;

} // namespace

// The row and column counts are copied here and not refreshed, so Tab wrapping, Control+End and
// Page Down work with the table's size at the moment the editor opened.
gxEditCell::gxEditCell(gxListCtrl* list, int item, int subItem, QString initText)
    : CNumericEdit(list->viewport()), m_pListCtrl(list), m_nItem(item), m_nSubItem(subItem),
      m_nColumns(list->columnCount()), m_nItems(list->rowCount()), m_strInitText(std::move(initText))
{
    setObjectName(QString::fromLatin1(kEditCellName));
    m_bAllowMinus = TRUE;
    m_nDecimals = 3;
}

gxEditCell::~gxEditCell() = default;

void gxEditCell::SetListText()
{
    const QString text = this->text();
    m_pListCtrl->OnEndLabelEdit(m_nItem, m_nSubItem, m_bEscape ? nullptr : &text);
}

void gxEditCell::End(bool notify)
{
    if (m_bEnded)
        return;
    // Set before hide(), because hiding a focused editor takes its focus away and focusOutEvent
    // calls End again.
    m_bEnded = true;
    if (notify)
        SetListText();
    hide();
    // Deletion waits for the event loop, since End is often reached from one of the editor's own
    // event handlers.
    deleteLater();
}

void gxEditCell::MoveTo(int row, int column)
{
    m_pListCtrl->EditSubLabel(row, column);
}

// With three columns, going back from row 2, column 0 opens row 1, column 2, and going forward
// from row 2, column 2 opens row 3, column 0. Past the last row EditSubLabel refuses and this
// editor stays.
void gxEditCell::OnTab(bool back)
{
    if (back) {
        if (m_nSubItem > 0)
            MoveTo(m_nItem, m_nSubItem - 1);
        else if (m_nItem > 0)
            MoveTo(m_nItem - 1, m_nColumns - 1);
    } else if (m_nSubItem + 1 < m_nColumns) {
        MoveTo(m_nItem, m_nSubItem + 1);
    } else {
        MoveTo(m_nItem + 1, 0);
    }
}

bool gxEditCell::PreTranslateMessage(QEvent* event)
{
    // Enter, Escape, Tab and the vertical arrows belong to the editor alone: the dialog
    // never sees them, so they neither end it nor move its focus.
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<const QKeyEvent*>(event);
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Stored before the move, so the text reaches the list even when there is no next row
            // and the editor stays open.
            SetListText();
            MoveTo(m_nItem + 1, 0);
            return true;
        case Qt::Key_Escape:
            // Must be set before the list takes the focus: that already ends the edit through
            // focusOutEvent, which would otherwise store the text.
            m_bEscape = TRUE;
            m_pListCtrl->setFocus();
            End(true);
            return true;
        case Qt::Key_Tab:
            OnTab((key->modifiers() & Qt::ShiftModifier) != 0);
            return true;
        case Qt::Key_Backtab:
            OnTab(true);
            return true;
        case Qt::Key_Up:
            if (m_nItem > 0)
                MoveTo(m_nItem - 1, m_nSubItem);
            return true;
        case Qt::Key_Down:
            MoveTo(m_nItem + 1, m_nSubItem);
            return true;
        default:
            break;
        }
    } else if (event->type() == QEvent::ShortcutOverride) {
        // Keep the dialog's shortcuts (Enter, Escape) off these keys.
        const auto* key = static_cast<const QKeyEvent*>(event);
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            event->accept();
            return true;
        default:
            break;
        }
    }
    return CNumericEdit::PreTranslateMessage(event);
}

void gxEditCell::keyPressEvent(QKeyEvent* event)
{
    const bool control = (event->modifiers() & Qt::ControlModifier) != 0;
    switch (event->key()) {
    case Qt::Key_End:
        if (control) {
            MoveTo(m_nItems - 1, m_nSubItem);
            return;
        }
        break;
    case Qt::Key_Home:
        if (control) {
            MoveTo(0, m_nSubItem);
            return;
        }
        break;
    case Qt::Key_Left:
        OnTab(true);
        return;
    case Qt::Key_Right:
        OnTab(false);
        return;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        // Handled when the key is released.
        event->accept();
        return;
    default:
        break;
    }
    // The text is compared because a key may be filtered out; the field widens only when typing
    // really changed it.
    const QString before = text();
    CNumericEdit::keyPressEvent(event);
    if (!event->text().isEmpty() && text() != before)
        WidenToText();
}

// Moves by a page and clamps to the table. With 10 rows a page and 25 rows, Page Up from row 4
// gives -6 and opens row 0; Page Down from row 20 gives 30 and opens row 24.
void gxEditCell::keyReleaseEvent(QKeyEvent* event)
{
    const int page = m_pListCtrl->GetCountPerPage();
    if (event->key() == Qt::Key_PageUp) {
        const int row = m_nItem - page;
        MoveTo(row < 1 ? 0 : row, m_nSubItem);
        return;
    }
    if (event->key() == Qt::Key_PageDown) {
        const int row = m_nItem + page;
        MoveTo(row >= m_nItems ? m_nItems - 1 : row, m_nSubItem);
        return;
    }
    CNumericEdit::keyReleaseEvent(event);
}

void gxEditCell::WidenToText()
{
    const int width = m_pListCtrl->fontMetrics().horizontalAdvance(text()) + kWidenMargin;
    if (width <= contentsRect().width())
        return;
    // Growth stops at the viewport's right edge and the field never shrinks. At x 100 in a
    // viewport of 160, a needed width of 80 becomes 60.
    const int right = std::min(x() + width, m_pListCtrl->viewport()->width());
    setGeometry(x(), y(), std::max(right - x(), this->width()), height());
}

void gxEditCell::focusOutEvent(QFocusEvent* event)
{
    CNumericEdit::focusOutEvent(event);
    // A context menu of the field does not end the edit.
    if (event->reason() != Qt::PopupFocusReason)
        End(true);
}

gxListCtrl::gxListCtrl(QWidget* parent) : QTableWidget(parent)
{
    // A report view: no row header, whole rows selected, one at a time; cells change
    // only through the editor.
    verticalHeader()->hide();
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // EditSubLabel adds pixel offsets to the scroll bar's value, which is right only in this mode.
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setTabKeyNavigation(false);
    horizontalHeader()->setMinimumSectionSize(0);
    // Scrolling by the user ends an open edit.
    for (QScrollBar* bar : {horizontalScrollBar(), verticalScrollBar()})
        connect(bar, &QScrollBar::actionTriggered, this, [this] { TakeFocusForScroll(); });
}

gxListCtrl::~gxListCtrl()
{
    // An editor dying with the list stores nothing.
    DiscardEdit();
}

void gxListCtrl::DiscardEdit()
{
    if (m_editor) {
        // Marked as ended first, so a focus loss during destruction finds End already done and
        // stores nothing.
        m_editor->m_bEnded = true;
        delete m_editor.data();
    }
}

QString gxListCtrl::GetItemText(int row, int column) const
{
    const QTableWidgetItem* cell = item(row, column);
    return cell ? cell->text() : QString();
}

void gxListCtrl::SetItemText(int row, int column, const QString& text)
{
    if (QTableWidgetItem* cell = item(row, column)) {
        cell->setText(text);
        return;
    }
    setItem(row, column, new QTableWidgetItem(text));
}

void gxListCtrl::InsertEmptyRow(int after)
{
    // An after of -1 puts the row at the top.
    insertRow(after + 1);
}

int gxListCtrl::GetCountPerPage() const
{
    // At least 1, so the division below cannot be by zero. A viewport of 200 with rows of 30 gives
    // 6; the partly visible row does not count.
    const int rowHeight = std::max(1, verticalHeader()->defaultSectionSize());
    return std::max(1, viewport()->height() / rowHeight);
}

gxEditCell* gxListCtrl::EditSubLabel(int row, int column)
{
    if (column < 0 || column >= columnCount() || columnWidth(column) < kMinEditableWidth || row < 0 ||
        row >= rowCount())
        return nullptr;
    // A column partly out of sight is scrolled to start at the left border; the row is
    // brought into sight.
    const int x = columnViewportPosition(column);
    // Adding x brings the column's left edge to 0: with the bar at 100 and x at -30 the new value
    // is 70. setValue does not raise actionTriggered, so this scroll does not end the open edit.
    if (x < 0 || x > viewport()->width())
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() + x);
    scrollTo(model()->index(row, column), QAbstractItemView::EnsureVisible);
    // Ended only after the range checks, so a refused move leaves the old editor open, and before
    // the cell's text is read, so reopening the same cell shows what was just stored.
    if (m_editor)
        m_editor->End(true);
    // Asked for again, as the scrolling above may have moved the column.
    const int left = columnViewportPosition(column);
    const int right = std::min(left + columnWidth(column), viewport()->width());
    auto* editor = new gxEditCell(this, row, column, GetItemText(row, column));
    m_editor = editor;
    const int align = horizontalHeaderItem(column) ? horizontalHeaderItem(column)->textAlignment() : 0;
    editor->setAlignment(Qt::Alignment(align & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter);
    editor->setFont(font());
    editor->setGeometry(left, rowViewportPosition(row), std::max(right - left, 1), rowHeight(row));
    editor->SetDecimals(2);
    editor->m_bAllowMinus = m_bAllowMinus;
    editor->setText(editor->m_strInitText);
    editor->show();
    editor->setFocus(Qt::OtherFocusReason);
    editor->selectAll();
    return editor;
}

// The first matching column wins. With widths 50 and 40 and no scrolling, x 50 fits both columns
// and gives column 0. On a miss *column is left at 0.
int gxListCtrl::HitTestEx(QPoint point, int* column) const
{
    if (column)
        *column = 0;
    const int row = rowAt(point.y());
    if (row < 0)
        return -1;
    // Columns from the left edge: a border pixel belongs to the column left of it.
    int x = -horizontalOffset();
    for (int c = 0; c < columnCount(); ++c) {
        const int w = columnWidth(c);
        if (x <= point.x() && point.x() <= x + w) {
            if (column)
                *column = c;
            return row;
        }
        x += w;
    }
    return -1;
}

void gxListCtrl::mousePressEvent(QMouseEvent* event)
{
    QTableWidget::mousePressEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    int column = 0;
    const int row = HitTestEx(event->position().toPoint(), &column);
    if (row < 0)
        return;
    // Signalled before m_bEditLabels is read, so a directly connected slot can still switch
    // editing on or off for this click.
    emit CellClicked(row, column);
    if (m_bEditLabels)
        EditSubLabel(row, column);
}

void gxListCtrl::wheelEvent(QWheelEvent* event)
{
    TakeFocusForScroll();
    QTableWidget::wheelEvent(event);
}

void gxListCtrl::TakeFocusForScroll()
{
    if (!hasFocus())
        setFocus(Qt::OtherFocusReason);
    // Covers an editor that the focus change did not end; for one already ended, End returns at
    // once.
    if (m_editor)
        m_editor->End(true);
}

// With the limit at 10, "5" is taken in column 3 but refused in column 12, while an empty text is
// taken in column 12 but refused in column 3.
void gxListCtrl::OnEndLabelEdit(int row, int column, const QString* text)
{
    if (m_bClosing || !text || row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return;
    // Typed columns take a number, clear-only columns only an emptied cell.
    const bool taken = text->isEmpty() ? column >= m_nEditColumnLimit : column < m_nEditColumnLimit;
    if (!taken)
        return;
    SetItemText(row, column, *text);
    emit CellChanged(row, column);
}
