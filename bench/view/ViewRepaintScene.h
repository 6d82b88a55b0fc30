#pragma once

#include "document/QV518KDoc.h"
#include "model/Outline.h"
#include "view/QV518KView.h"

#include <QPolygon>

#include <memory>

// A view of 1920 x 1080 showing one outline of 100,000 stitches (the drawing scene's
// satin border) at fit-to-window zoom, and the same stitches as device points for a
// bare QPainter, mapped as the view maps them.
// The scene's outline: the drawing scene's 100,000 stitches as one stitch-only outline in
// palette colour 1, a feed first. Made afresh each call, so a check may hold what a
// restored design must equal whatever earlier work did to the scene's document.
COutline SceneOutline();

struct ViewRepaintScene
{
    ViewRepaintScene();
    ~ViewRepaintScene();
    // One full repaint of the view: the picture drawn again and put on the window.
    void RepaintView();
    // The yardstick: the window cleared and the points drawn as one polyline.
    void DrawWithQPainter();

    CQV518KDoc doc;
    std::unique_ptr<CQV518KView> view;
    QPolygon devicePoints;
    QImage target;
    QImage windowPixels;
};
