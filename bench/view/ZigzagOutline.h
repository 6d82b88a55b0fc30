#pragma once

#include "model/Outline.h"
#include "model/PlaneGeometry.h"

// A stitch-only outline of `points` needle points zigzagging right from view point
// (x, y), 4 view units along and 30 across, in one colour: the Sequence window checks'
// outlines.
inline COutline ZigzagOutline(int x, int y, int points, WORD colour)
{
    COutline outline;
    outline.m_DataType = COutline::kDataStitchOnly;
    outline.m_Color = colour;
    for (int i = 0; i < points; ++i) {
        CNeedlePoint n;
        const CPoint model = ViewToModelPoint(CPoint(x + 4 * i, y + (i % 2) * 30));
        n.x = model.x;
        n.y = model.y;
        n.m_Color = colour;
        n.m_StitchOrFeed = i == 0 ? kNeedleFeed : kNeedleStitch;
        outline.m_NeedlePoints.push_back(n);
    }
    outline.UpdateGeometry();
    return outline;
}
