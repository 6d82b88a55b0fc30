#pragma once

#include "platform/DrawingGuard.h"
#include "platform/Geometry.h"

#include <QListWidget>

#include <utility>

// What a thumbnail list reads from the window that owns it: whether a drag of its items
// is under way, the thumbnail percent P and the cell size C in pixels (the icon spacing).
class CScrollListHost
{
public:
    virtual ~CScrollListHost() = default;
    virtual bool IsDragging() const = 0;
    virtual int GetThumbnailPercent() const = 0;
    virtual int GetItemSpacing() const = 0;
    // The wheel turned with the left button held over a selection: a drag of the
    // selected items starts from the point (the list's client coordinates).
    virtual void BeginDragFromWheel(class CScrollListCtrl* /*list*/, QPoint /*client*/) {}
};

// The thumbnail list of the Sequence window: an icon view that shows where dragged items
// will land. Rectangles are CRects (left and top inside, right and bottom outside) in
// the client coordinates of the list's viewport; an item's icon rectangle is the square
// of the icon size at the top centre of its cell.
class CScrollListCtrl : public QListWidget
{
public:
    CScrollListCtrl(CScrollListHost& host, QWidget* parent = nullptr);
    ~CScrollListCtrl() override;

    void DeselectAll();
    // (before, after) for the client point: the item in front of which the dragged items
    // would land, or failing that the item behind which; (-1, -1) for an empty list.
    std::pair<int, int> GetDropTarget(QPoint client) const;
    // The drop mark for a screen point: the empty rectangle outside the list, (3, 0, 4,
    // t + 4) in an empty list (t the thumbnail size).
    CRect GetInsertMarkRect(QPoint global) const;
    // The mark for the cursor becomes the current one; true when it moved.
    bool UpdateInsertMark();
    CRect InsertMark() const { return m_rcInsertMark; }
    // The first item's top-left and the last item's bottom-right corner both lie in the
    // window: nothing to scroll.
    bool IsAllVisible() const;
    CRect IconRect(int item) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    // Ignored when everything shows; while dragging the list repaints its mark as it
    // scrolls; with the left button held over a selection the wheel starts a drag.
    void wheelEvent(QWheelEvent* event) override;
    // Swallowed while dragging.
    void keyPressEvent(QKeyEvent* event) override;

private:
    CScrollListHost& m_Host;
    CRect m_rcInsertMark{0, 0, 0, 0};
    // A fault in painting ends that paint only.
    CDrawingGuard m_DrawingGuard;
};
