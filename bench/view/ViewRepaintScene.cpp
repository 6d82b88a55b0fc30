/*
 * Sets up one scene that can be drawn in two ways from the same stitches, so that their cost and
 * pixel counts can be compared. The constructor fills the document, shows the view, then maps each
 * needle point to the device pixel the view gives it. RepaintView and DrawWithQPainter write to
 * separate images and can be called repeatedly in either order.
 */
#include "view/ViewRepaintScene.h"

#include "DrawScene.h"
#include "model/Outline.h"
#include "model/PlaneGeometry.h"

#include <QPainter>

COutline SceneOutline()
{
    COutline outline;
    outline.m_DataType = COutline::kDataStitchOnly;
    outline.m_Color = 1;
    outline.m_NeedlePoints = SceneStitches();
    for (CNeedlePoint& p : outline.m_NeedlePoints)
        p.m_Color = 1;
    outline.m_NeedlePoints.front().m_StitchOrFeed = kNeedleFeed;
    outline.UpdateGeometry();
    return outline;
}

ViewRepaintScene::ViewRepaintScene()
{
    doc.OnNewDocument();
    const COutline outline = SceneOutline();
    doc.AddOutline(outline, false);
    // Pitch limits that let every stitch show in its palette colour.
    doc.m_MaxPitch = 100.0;
    doc.m_MinPitch = 0.0;

    view = std::make_unique<CQV518KView>(doc);
    view->resize(1920, 1080);
    view->show();
    view->OnInitialUpdate();
    view->m_ShowStartEnd = false;

    // The one-pixel image just carries the mapping that OnPrepareDC sets and LPtoDP uses, so the
    // view must have its size and zoom by now.
    QImage probe(1, 1, QImage::Format_RGB32);
    CDC dc(probe);
    view->OnPrepareDC(&dc);
    const CNeedlePointArray& points = outline.m_NeedlePoints;
    devicePoints.resize(static_cast<int>(points.size()));
    for (std::size_t i = 0; i < points.size(); ++i) {
        CPoint v(points[i].x, points[i].y);
        ModelToView(&v);
        dc.LPtoDP(&v);
        devicePoints[static_cast<int>(i)] = QPoint(v.x, v.y);
    }
    // Sized from the viewport, which a frame or scroll bars can make smaller than the widget.
    target = QImage(view->viewport()->size(), QImage::Format_RGB32);
    windowPixels = QImage(view->viewport()->size(), QImage::Format_RGB32);
}

ViewRepaintScene::~ViewRepaintScene() = default;

void ViewRepaintScene::RepaintView()
{
    // The view's own paint: the picture drawn into its back buffer, then copied to the
    // window's pixels (here an image of the window's size).
    view->Invalidate();
    view->viewport()->render(&windowPixels);
}

void ViewRepaintScene::DrawWithQPainter()
{
    target.fill(Qt::white);
    QPainter painter(&target);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(QColor(0, 0, 160), 0));
    painter.drawPolyline(devicePoints);
}
