#pragma once

#include "document/QV518KDoc.h"
#include "model/Outline.h"

#include <QString>

// A design of two stitch lines meeting at one corner, written as a design file: a
// horizontal line in palette colour 1 (model x -4000..4000 at y -4000) and a vertical
// one in colour 2 (model y -4000..4000 at x 4000), in stitches of 400 model units; other
// palette colours when given.
inline bool WriteCornerDesign(const QString& path, WORD horizontalColour = 1, WORD verticalColour = 2)
{
    CQV518KDoc doc;
    doc.OnNewDocument();
    const auto line = [](int x0, int y0, int x1, int y1, WORD colour) {
        COutline outline;
        outline.m_DataType = COutline::kDataStitchOnly;
        outline.m_Color = colour;
        for (int i = 0; i <= 20; ++i) {
            CNeedlePoint np;
            np.x = x0 + (x1 - x0) * i / 20;
            np.y = y0 + (y1 - y0) * i / 20;
            np.m_Color = colour;
            np.m_StitchOrFeed = i == 0 ? kNeedleFeed : kNeedleStitch;
            outline.m_NeedlePoints.push_back(np);
        }
        outline.UpdateGeometry();
        return outline;
    };
    doc.AddOutline(line(-4000, -4000, 4000, -4000, horizontalColour), false);
    doc.AddOutline(line(4000, -4000, 4000, 4000, verticalColour), false);
    doc.m_DesignText = QStringLiteral("Corner");
    return doc.WriteEmbFile(path) == 0;
}
