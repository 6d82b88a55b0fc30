/*
 * Builds a parallel outline from a working copy of the source, which is cleaned up and has its
 * closing point filled in before any distance is measured. The second record's code then picks the
 * method: circles and ellipses are resized here by moving their points along rays from the centre,
 * and other paths go to the general polyline offset. An accepted result passes through the same
 * clean-up.
 */
#include "stitch/OffsetOutline.h"

#include "model/OutlineShapes.h"
#include "model/PlaneGeometry.h"
#include "model/SewingProperty.h"
#include "stitch/OffsetGeneralOutline.h"

#include <cmath>

namespace {

// Circle through three points: r grows or shrinks by trunc(distance) along each
// point's ray from the centre.
int OffsetThreePointCircle(const CPunchPointArray& w, bool side, double distance, CPunchPointArray& result)
{
    if (w.size() < 3)
        return 0;
    CPoint c;
    UINT r = 0;
    // Collinear points have no centre to move from, so the result is an open line from the first
    // point to the third, at their old positions.
    if (CalcCircleFrom3Points(w[0], w[1], w[2], &c, &r) == kCircleCollinear) {
        CPunchPoint a = w[0];
        CPunchPoint b = w[2];
        a.attribute = PP_START;
        b.attribute = PP_LINE;
        result = {a, b};
        return 1;
    }
    const double d = std::trunc(distance);
    // Checked for both sides, growing included. With distance 100.7, d is 100: radius 124 is
    // refused, while 125 passes and shrinks to 25.
    if (static_cast<double>(r) < d + kOffsetClearance)
        return 0;
    const double r2 = side ? r + d : r - d;
    for (int i = 0; i < 3; ++i) {
        CPunchPoint p = w[static_cast<std::size_t>(i)];
        CPoint moved;
        GetPointAlongSegment(c, p, r2, &moved);
        p.x = moved.x;
        p.y = moved.y;
        result.push_back(p);
    }
    return 1;
}

int OffsetCentreCircle(const CPunchPointArray& w, bool side, double distance, CPunchPointArray& result)
{
    const CPunchPoint& c = w[0];
    const CPunchPoint& q = w[1];
    const double r = CalcDistance(q.x, q.y, c.x, c.y);
    // Only the test truncates; the new radius keeps the fractions.
    if (std::trunc(r) < std::trunc(distance) + kOffsetClearance)
        return 0;
    const double r2 = side ? r + distance : r - distance;
    CPoint rim;
    GetPointAlongSegment(c, q, r2, &rim);
    result.push_back(c);
    result.push_back(CPunchPoint(rim.x, rim.y, PP_CIRCLE_CENTRE));
    return 1;
}

int OffsetEllipse(const CPunchPointArray& w, bool side, double distance, CPunchPointArray& result)
{
    if (w.size() < 5)
        return 0;
    const CPunchPoint& c = w[0];
    double radii[4];
    for (int i = 0; i < 4; ++i) {
        const CPunchPoint& a = w[static_cast<std::size_t>(i + 1)];
        radii[i] = CalcDistance(c.x, c.y, a.x, a.y);
        // Only shrinking can be refused, and all four radii are tested before anything is written
        // to result.
        if (!side && std::trunc(radii[i]) < std::trunc(distance) + kOffsetClearance)
            return 0;
    }
    result.push_back(c);
    for (int i = 0; i < 4; ++i) {
        CPunchPoint a = w[static_cast<std::size_t>(i + 1)];
        const double r2 = std::trunc(side ? radii[i] + distance : radii[i] - distance);
        CPoint moved;
        GetPointAlongSegment(c, a, r2, &moved);
        a.x = moved.x;
        a.y = moved.y;
        result.push_back(a);
    }
    return 1;
}

} // namespace

int CalcOffsetPunchPoints(const CPunchPointArray& source, double scale, bool side, double distance,
                          CSewingProperty property, CPunchPointArray& result)
{
    // Copied before result is cleared, so source and result may be the same array.
    CPunchPointArray w = source;
    if (w.empty() || !SimplifyOutlineShapes(w, scale, true))
        return -1;
    SetClosingPointPosition(w);
    result.clear();
    if (w.size() < 2)
        return 0;

    int status = 1;
    switch (w[1].attribute) {
    case PP_CIRCLE_3POINT:
        status = OffsetThreePointCircle(w, side, distance, result);
        break;
    case PP_CIRCLE_CENTRE:
        status = OffsetCentreCircle(w, side, distance, result);
        break;
    case PP_ELLIPSE:
        status = OffsetEllipse(w, side, distance, result);
        break;
    default:
        // The general offset reports 0 for success and a negative for failure, mapped here to 1
        // and 0.
        if (OffsetGeneralOutline(w, property, scale, side, distance, result) < 0)
            status = 0;
        break;
    }
    if (status != 1)
        return status;
    if (result.empty() || !SimplifyOutlineShapes(result, scale, true))
        return -1;
    return 1;
}

void SetClosingPointPosition(CPunchPointArray& points)
{
    const std::size_t n = points.size();
    if (n < 2)
        return;
    const int a = points[n - 1].attribute;
    const int b = points[n - 2].attribute;
    if (a != PP_CLOSING_LINE && a != PP_CLOSING_ARC && b != PP_CLOSING_CURVE && b != 9)
        return;
    // A closing curve is followed by its tangent record, so its position is one before the last.
    CPunchPoint& closing = b == PP_CLOSING_CURVE ? points[n - 2] : points[n - 1];
    closing.x = points[0].x;
    closing.y = points[0].y;
}
