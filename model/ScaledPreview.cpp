#include "model/ScaledPreview.h"

#include "model/CurveDrawing.h"
#include "model/Curves.h"
#include "model/PlaneGeometry.h"
#include "model/SafeConvert.h"
#include "platform/DC.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

// Radius of the marks drawn at needle points, in logical units.
constexpr int kNeedleMarkRadius = 80;

// Angular step of a scaled arc, in thousandths of a radian.
constexpr int kArcStepMilliradians = 170;

std::int64_t Centre(int a, int b)
{
    return (std::int64_t(a) + b) / 2;
}

double Ratio(int targetFrom, int targetTo, int sourceFrom, int sourceTo)
{
    const double source = double(std::int64_t(sourceTo) - sourceFrom);
    if (source == 0.0)
        return std::numeric_limits<double>::infinity();
    return double(std::int64_t(targetTo) - targetFrom) / source;
}

CPoint Map(CPoint p, CRect target, CRect source)
{
    return MapPointToRect(p.x, p.y, target, source);
}

CPoint Polar(CPoint centre, double radius, double angle)
{
    CPoint out;
    OffsetPointPolar(centre, radius, angle, &out);
    return out;
}

double ReduceAngle(double a)
{
    a = std::fmod(a, kTwoPi);
    return a < 0.0 ? a + kTwoPi : a;
}

} // namespace

double GetPreviewScale(CRect target, CRect source)
{
    const double rh = Ratio(target.top, target.bottom, source.top, source.bottom);
    const double rw = Ratio(target.left, target.right, source.left, source.right);
    const double s = std::min(rh, rw);
    return std::isinf(s) ? 1.0 : s;
}

CPoint MapPointToRect(int x, int y, CRect target, CRect source)
{
    const double s = GetPreviewScale(target, source);
    const std::int64_t scx = Centre(source.left, source.right), scy = Centre(source.top, source.bottom);
    const std::int64_t tcx = Centre(target.left, target.right), tcy = Centre(target.top, target.bottom);
    // In hundredths, as the thumbnails have always been placed.
    const double mx = (double(x - scx) * (s * 100.0) + double(tcx) * 100.0) / 100.0;
    const double my = (double(y - scy) * (s * 100.0) + double(tcy) * 100.0) / 100.0;
    return CPoint(TruncToInt(RoundHalfAway(mx)), TruncToInt(RoundHalfAway(my)));
}

int DrawShapeListScaled(CDC* dc, const CShapeList& shapes, CRect target, CRect source)
{
    if (shapes.empty())
        return 0;
    COLORREF penColour = shapes.front().colour;
    const CPen previousPen = dc->SelectObject(CPen(PS_SOLID, 1, penColour));
    const CGdiObject previousBrush = dc->SelectStockObject(NULL_BRUSH);
    int result = 1;
    for (const CShape& shape : shapes) {
        if (shape.colour != penColour) {
            penColour = shape.colour;
            dc->SelectObject(CPen(PS_SOLID, 1, penColour));
        }
        switch (shape.type) {
        case CShape::kLine:
            result = DrawScaledLine(dc, shape, target, source);
            break;
        case CShape::kArc:
            result = DrawScaledArc(dc, shape, target, source);
            break;
        case CShape::kCircle:
            result = DrawScaledCircle(dc, shape, target, source);
            break;
        case CShape::kCircle3Points:
            result = DrawScaledCircle3(dc, shape, target, source);
            break;
        case CShape::kEllipse:
            result = DrawScaledEllipse(dc, shape, target, source);
            break;
        case CShape::kCurve:
            result = DrawScaledCurve(dc, shape, target, source);
            break;
        default:
            break;
        }
        if (result == 0)
            break;
    }
    dc->SelectObject(previousBrush);
    dc->SelectObject(previousPen);
    return result;
}

int DrawShapeListSampled(CDC* dc, const CShapeList& shapes, CRect target, CRect source, std::size_t budget)
{
    const std::size_t count = shapes.size();
    if (count <= budget || budget == 0)
        return DrawShapeListScaled(dc, shapes, target, source);
    const std::size_t step = (count + budget - 1) / budget;
    CShapeList sample;
    std::size_t i = 0;
    for (const CShape& shape : shapes) {
        if (i++ % step == 0)
            sample.push_back(shape);
    }
    return DrawShapeListScaled(dc, sample, target, source);
}

void DrawOverLimitMark(CDC* dc, CRect frame)
{
    const CPen previousPen = dc->SelectObject(CPen(PS_SOLID, 2, RGB(255, 0, 0)));
    dc->MoveTo(frame.left, frame.top);
    dc->LineTo(frame.right - 1, frame.bottom - 1);
    dc->MoveTo(frame.right - 1, frame.top);
    dc->LineTo(frame.left, frame.bottom - 1);
    dc->SelectObject(previousPen);
}

bool DrawScaledLine(CDC* dc, CShape shape, CRect target, CRect source)
{
    return DrawLineSegment(dc, Map(shape.p1, target, source), Map(shape.p2, target, source));
}

bool DrawScaledArc(CDC* dc, CShape shape, CRect target, CRect source)
{
    const double s = GetPreviewScale(target, source);
    CPoint p1 = shape.p1, p2 = shape.p2, p3 = shape.p3;
    CPoint centre;
    UINT radius = 0;
    if (CalcCircleFrom3Points(p1, p2, p3, &centre, &radius) == kCircleCollinear || centre == p1 ||
        centre == p2 || centre == p3) {
        dc->MoveTo(Map(p1, target, source));
        dc->LineTo(Map(p2, target, source));
        dc->LineTo(Map(p3, target, source));
        return true;
    }
    NormalizeArcDirection(centre, &p1, &p2, &p3);
    const double a1 = ReduceAngle(CalcLineAngle(centre.x, centre.y, p1.x, p1.y));
    double a3 = ReduceAngle(CalcLineAngle(centre.x, centre.y, p3.x, p3.y));
    if (a1 >= a3)
        a3 += kTwoPi;
    const CPoint mappedCentre = Map(centre, target, source);
    const double mappedRadius = double(radius) * s;
    dc->MoveTo(Polar(mappedCentre, mappedRadius, a1));
    const int end = TruncToInt(a3 * 1000.0);
    for (int k = TruncToInt(a1 * 1000.0) + kArcStepMilliradians; k < end; k += kArcStepMilliradians)
        dc->LineTo(Polar(mappedCentre, mappedRadius, k / 1000.0));
    dc->LineTo(Polar(mappedCentre, mappedRadius, a3));
    return true;
}

bool DrawScaledCircle(CDC* dc, CShape shape, CRect target, CRect source)
{
    const CPoint c = Map(shape.p1, target, source);
    const CPoint rim = Map(shape.p2, target, source);
    const int r = TruncToInt(RoundHalfAway(CalcDistance(c.x, c.y, rim.x, rim.y)));
    return dc->Ellipse(c.x - r, c.y - r, c.x + r, c.y + r);
}

bool DrawScaledCircle3(CDC* dc, CShape shape, CRect target, CRect source)
{
    CPoint centre;
    UINT radius = 0;
    if (CalcCircleFrom3Points(shape.p1, shape.p2, shape.p3, &centre, &radius) != kCircleFound) {
        dc->MoveTo(Map(shape.p1, target, source));
        dc->LineTo(Map(shape.p3, target, source));
        return true;
    }
    CShape circle = shape;
    circle.type = CShape::kCircle;
    circle.p1 = centre;
    circle.p2 = CPoint(TruncToInt(double(centre.x) + radius), centre.y);
    return DrawScaledCircle(dc, circle, target, source);
}

bool DrawScaledEllipse(CDC* dc, CShape shape, CRect target, CRect source)
{
    const std::vector<CPoint> ellipse{shape.p1, shape.p2, shape.p3, CPoint(0, 0), CPoint(0, 0)};
    const double pitch = CalcDistance(shape.p1.x, shape.p1.y, shape.p2.x, shape.p2.y) / 20.0;
    std::vector<CPoint> points;
    if (SplitEllipseIntoPoints(ellipse, pitch, shape.p3.x, shape.p3.y, &points) < 0)
        return false;
    if (points.empty())
        return true;
    dc->MoveTo(Map(points.front(), target, source));
    for (std::size_t i = 1; i < points.size(); ++i)
        dc->LineTo(Map(points[i], target, source));
    return true;
}

bool DrawScaledCurve(CDC* dc, CShape shape, CRect target, CRect source)
{
    return DrawCurveSegment(dc, Map(shape.p1, target, source), shape.p2, Map(shape.p3, target, source),
                            shape.p4);
}

namespace {

// The marks of DrawNeedlePointsScaled: a white circle with a black edge at every point.
void DrawNeedleMarksScaled(CDC* dc, const CNeedlePointArray& points, CRect target, CRect source, bool marks)
{
    if (!marks)
        return;
    const CGdiObject oldPen = dc->SelectStockObject(BLACK_PEN);
    const CGdiObject oldBrush = dc->SelectStockObject(WHITE_BRUSH);
    for (const CNeedlePoint& p : points) {
        const CPoint at = Map(p, target, source);
        dc->Ellipse(at.x - kNeedleMarkRadius, at.y - kNeedleMarkRadius, at.x + kNeedleMarkRadius,
                    at.y + kNeedleMarkRadius);
    }
    dc->SelectObject(oldBrush);
    dc->SelectObject(oldPen);
}

} // namespace

void DrawNeedlePointsScaled(CDC* dc, const CColorArray& palette, const CNeedlePointArray& points,
                            CRect target, CRect source, bool marks, bool lines)
{
    if (points.size() < 2)
        return;
    if (!lines)
        return DrawNeedleMarksScaled(dc, points, target, source, marks);
    // Each pen keeps its own colour and is made again only when that changes.
    COLORREF solidColour = PaletteColor(palette, 0), dottedColour = solidColour;
    CPen solid(PS_SOLID, 1, solidColour), dotted(PS_DOT, 1, dottedColour);
    const CPen previousPen = dc->SelectObject(solid);
    int style = points[0].m_StitchOrFeed;
    if (style == kNeedleFeed)
        dc->SelectObject(dotted);
    dc->MoveTo(Map(points[0], target, source));
    for (std::size_t i = 1; i < points.size(); ++i) {
        const CNeedlePoint& p = points[i];
        const int kind = p.m_StitchOrFeed, before = points[i - 1].m_StitchOrFeed;
        const auto known = [](int k) { return k == kNeedleStitch || k == kNeedleFeed; };
        if (known(kind) && known(before)) {
            const COLORREF colour = PaletteColor(palette, p.m_Color);
            const bool feed = kind == kNeedleFeed;
            COLORREF& penColour = feed ? dottedColour : solidColour;
            CPen& pen = feed ? dotted : solid;
            bool remade = false;
            if (penColour != colour) {
                penColour = colour;
                pen = CPen(feed ? PS_DOT : PS_SOLID, 1, colour);
                remade = true;
            }
            if (remade || style != kind) {
                dc->SelectObject(pen);
                style = kind;
            }
        }
        dc->LineTo(Map(p, target, source));
    }
    dc->SelectObject(previousPen);

    DrawNeedleMarksScaled(dc, points, target, source, marks);
}
