/*
 * Shows a fixed grid of icons and, while the host reports a drag, a mark where the dragged items
 * would go. The host supplies the spacing and thumbnail size and runs the drag; the list only asks
 * it to begin one from the wheel. GetDropTarget turns a viewport point into item indexes, and
 * GetInsertMarkRect turns a global point into the mark through it.
 */
#include "controls/ScrollListCtrl.h"

#include <QCursor>
#include <QKeyEvent>
#include <QPainter>
#include <QPen>
#include <QWheelEvent>

#include <algorithm>

namespace {

// Right and bottom are exclusive, so a point on the border of two adjoining zones belongs to one
// only.
bool Contains(const CRect& r, QPoint p)
{
    return p.x() >= r.left && p.x() < r.right && p.y() >= r.top && p.y() < r.bottom;
}

} // namespace

CScrollListCtrl::CScrollListCtrl(CScrollListHost& host, QWidget* parent) : QListWidget(parent), m_Host(host)
{
    setViewMode(QListView::IconMode);
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Setting the view mode or movement also switches Qt's own dragging, so this has to follow
    // both.
    setDragEnabled(false);
    setWrapping(true);
    setUniformItemSizes(true);
}

CScrollListCtrl::~CScrollListCtrl() = default;

void CScrollListCtrl::DeselectAll()
{
    for (QListWidgetItem* item : selectedItems())
        item->setSelected(false);
}

CRect CScrollListCtrl::IconRect(int index) const
{
    const QRect cell = visualItemRect(item(index));
    const QSize icon = iconSize();
    const int left = cell.left() + (cell.width() - icon.width()) / 2;
    return CRect(left, cell.top(), left + icon.width(), cell.top() + icon.height());
}

// With spacing 100 and an icon from x 20 to 80, cx is 54: x from -46 to 53 counts as before the
// item, 54 to 253 as after it. Both indexes can be set, and a later item overrides an earlier one.
std::pair<int, int> CScrollListCtrl::GetDropTarget(QPoint p) const
{
    int before = -1;
    int after = -1;
    const int c = m_Host.GetItemSpacing();
    for (int i = 0; i < count(); ++i) {
        const CRect r = IconRect(i);
        const int cx = (r.left + r.right) / 2 + 4;
        const int top = r.top - (c + r.left - r.right) / 2;
        if (Contains(CRect(cx - c, top, cx, top + c), p))
            before = i;
        if (Contains(CRect(cx, top, cx + 2 * c, top + c), p))
            after = i;
    }
    if (after == -1)
        after = count() - 1;
    return {before, after};
}

CRect CScrollListCtrl::GetInsertMarkRect(QPoint global) const
{
    if (!rect().contains(mapFromGlobal(global)))
        return CRect(0, 0, 0, 0);
    const int c = m_Host.GetItemSpacing();
    // At 100 percent t is 64; with spacing 100, o is 18 - 8 = 10, so the mark stands 10 pixels
    // left of the icon.
    const int t = m_Host.GetThumbnailPercent() * 64 / 100;
    const int o = (c - t) / 2 - 8;
    const auto [before, after] = GetDropTarget(viewport()->mapFromGlobal(global));
    if (before >= 0) {
        const CRect r = IconRect(before);
        const int left = std::max(3, r.left - o);
        return CRect(left, r.top, left + 1, r.bottom);
    }
    if (after >= 0) {
        const CRect r = IconRect(after);
        const int left = std::max(3, r.left + c - o - 2);
        return CRect(left, r.top, left + 1, r.bottom);
    }
    // Reached only with an empty list, as "after" otherwise falls back to the last item.
    return CRect(3, 0, 4, t + 4);
}

bool CScrollListCtrl::UpdateInsertMark()
{
    const CRect mark = GetInsertMarkRect(QCursor::pos());
    const bool moved = mark != m_rcInsertMark;
    m_rcInsertMark = mark;
    return moved;
}

bool CScrollListCtrl::IsAllVisible() const
{
    if (count() == 0)
        return true;
    const QRect window = viewport()->rect();
    const QRect first = visualItemRect(item(0));
    const QRect last = visualItemRect(item(count() - 1));
    // The bottom-right corner is outside its rectangle, one past the last pixel.
    return window.contains(first.topLeft()) &&
           window.adjusted(0, 0, 1, 1).contains(last.bottomRight() + QPoint(1, 1));
}

void CScrollListCtrl::paintEvent(QPaintEvent* event)
{
    m_DrawingGuard.Run([&] {
        // The items are painted first so that the mark lies on top of them.
        QListWidget::paintEvent(event);
        if (!m_Host.IsDragging()) {
            m_rcInsertMark = CRect(0, 0, 0, 0);
            return;
        }
        if (!rect().contains(mapFromGlobal(QCursor::pos())))
            return;
        const CRect mark = GetInsertMarkRect(QCursor::pos());
        QPainter painter(viewport());
        painter.setPen(QPen(QColor(0, 0, 255), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRect(mark.left, mark.top, mark.Width(), mark.Height()));
    });
}

void CScrollListCtrl::wheelEvent(QWheelEvent* event)
{
    // With nothing to scroll the wheel is swallowed, and it starts no drag either.
    if (IsAllVisible()) {
        event->accept();
        return;
    }
    if (!m_Host.IsDragging() && (event->buttons() & Qt::LeftButton) && !selectedItems().isEmpty())
        m_Host.BeginDragFromWheel(this, viewport()->mapFromGlobal(event->globalPosition().toPoint()));
    // Asked again because the host may just have begun a drag; scrolling moves the items under a
    // still pointer, so the mark must be redrawn.
    if (m_Host.IsDragging())
        viewport()->update();
    QListWidget::wheelEvent(event);
    event->accept();
}

void CScrollListCtrl::keyPressEvent(QKeyEvent* event)
{
    if (m_Host.IsDragging()) {
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
}
