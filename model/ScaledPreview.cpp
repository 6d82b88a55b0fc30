#include "model/ScaledPreview.h"

#include "model/Curves.h"
#include "model/PlaneGeometry.h"
#include "model/SafeConvert.h"
#include "platform/DC.h"
#include "platform/Raster.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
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

namespace {

// A shape as the previews draw it, in the target's logical units: a path (a line, an
// arc's steps, an ellipse's points), a circle's box or a curve's four Bezier points.
struct CScaledFigure
{
    enum EKind
    {
        kNothing,
        kPath,
        kEllipse,
        kBezier,
    };
    EKind kind = kNothing;
    std::vector<CPoint> points;

    void Start(EKind k)
    {
        kind = k;
        points.clear();
    }
};

void ArcFigure(const CShape& shape, CRect target, CRect source, CScaledFigure& figure)
{
    figure.Start(CScaledFigure::kPath);
    CPoint p1 = shape.p1, p2 = shape.p2, p3 = shape.p3;
    CPoint centre;
    UINT radius = 0;
    if (CalcCircleFrom3Points(p1, p2, p3, &centre, &radius) == kCircleCollinear || centre == p1 ||
        centre == p2 || centre == p3) {
        figure.points = {Map(p1, target, source), Map(p2, target, source), Map(p3, target, source)};
        return;
    }
    NormalizeArcDirection(centre, &p1, &p2, &p3);
    const double a1 = ReduceAngle(CalcLineAngle(centre.x, centre.y, p1.x, p1.y));
    double a3 = ReduceAngle(CalcLineAngle(centre.x, centre.y, p3.x, p3.y));
    if (a1 >= a3)
        a3 += kTwoPi;
    const CPoint mappedCentre = Map(centre, target, source);
    const double mappedRadius = double(radius) * GetPreviewScale(target, source);
    figure.points.push_back(Polar(mappedCentre, mappedRadius, a1));
    const int end = TruncToInt(a3 * 1000.0);
    for (int k = TruncToInt(a1 * 1000.0) + kArcStepMilliradians; k < end; k += kArcStepMilliradians)
        figure.points.push_back(Polar(mappedCentre, mappedRadius, k / 1000.0));
    figure.points.push_back(Polar(mappedCentre, mappedRadius, a3));
}

// The box of a circle about a centre through a rim point, both in source units: the
// radius is measured once both are mapped.
void CircleFigure(CPoint centre, CPoint rimPoint, CRect target, CRect source, CScaledFigure& figure)
{
    figure.Start(CScaledFigure::kEllipse);
    const CPoint c = Map(centre, target, source);
    const CPoint rim = Map(rimPoint, target, source);
    const int r = TruncToInt(RoundHalfAway(CalcDistance(c.x, c.y, rim.x, rim.y)));
    figure.points = {CPoint(c.x - r, c.y - r), CPoint(c.x + r, c.y + r)};
}

void Circle3Figure(const CShape& shape, CRect target, CRect source, CScaledFigure& figure)
{
    CPoint centre;
    UINT radius = 0;
    if (CalcCircleFrom3Points(shape.p1, shape.p2, shape.p3, &centre, &radius) != kCircleFound) {
        figure.Start(CScaledFigure::kPath);
        figure.points = {Map(shape.p1, target, source), Map(shape.p3, target, source)};
        return;
    }
    CircleFigure(centre, CPoint(TruncToInt(double(centre.x) + radius), centre.y), target, source, figure);
}

// False when the ellipse cannot be split into points.
bool EllipseFigure(const CShape& shape, CRect target, CRect source, CScaledFigure& figure)
{
    figure.Start(CScaledFigure::kPath);
    const std::vector<CPoint> ellipse{shape.p1, shape.p2, shape.p3, CPoint(0, 0), CPoint(0, 0)};
    const double pitch = CalcDistance(shape.p1.x, shape.p1.y, shape.p2.x, shape.p2.y) / 20.0;
    std::vector<CPoint> points;
    if (SplitEllipseIntoPoints(ellipse, pitch, shape.p3.x, shape.p3.y, &points) < 0)
        return false;
    for (const CPoint& p : points)
        figure.points.push_back(Map(p, target, source));
    return true;
}

void CurveFigure(const CShape& shape, CRect target, CRect source, CScaledFigure& figure)
{
    figure.Start(CScaledFigure::kBezier);
    CPoint p0 = Map(shape.p1, target, source), t0 = shape.p2, p1 = Map(shape.p3, target, source),
           t1 = shape.p4;
    HermiteToBezier(&p0, &t0, &p1, &t1);
    figure.points = {p0, t0, p1, t1};
}

// The figure of one shape; false for an ellipse that cannot be split. A type that is
// not drawn gives no figure.
bool FigureOf(const CShape& shape, CRect target, CRect source, CScaledFigure& figure)
{
    switch (shape.type) {
    case CShape::kLine:
        figure.Start(CScaledFigure::kPath);
        figure.points = {Map(shape.p1, target, source), Map(shape.p2, target, source)};
        return true;
    case CShape::kArc:
        ArcFigure(shape, target, source, figure);
        return true;
    case CShape::kCircle:
        CircleFigure(shape.p1, shape.p2, target, source, figure);
        return true;
    case CShape::kCircle3Points:
        Circle3Figure(shape, target, source, figure);
        return true;
    case CShape::kEllipse:
        return EllipseFigure(shape, target, source, figure);
    case CShape::kCurve:
        CurveFigure(shape, target, source, figure);
        return true;
    default:
        figure.Start(CScaledFigure::kNothing);
        return true;
    }
}

// Draws a figure with the selected pen and brush; a path from its first point on.
bool DrawFigure(CDC* dc, const CScaledFigure& figure)
{
    const std::vector<CPoint>& p = figure.points;
    switch (figure.kind) {
    case CScaledFigure::kPath:
        if (p.empty())
            return true;
        dc->MoveTo(p.front());
        for (std::size_t i = 1; i < p.size(); ++i)
            dc->LineTo(p[i]);
        return true;
    case CScaledFigure::kEllipse:
        return dc->Ellipse(p[0].x, p[0].y, p[1].x, p[1].y);
    case CScaledFigure::kBezier:
        return dc->PolyBezier(p.data(), 4);
    default:
        return true;
    }
}

// The shape drawn as a figure; the result the shape's drawing gives.
bool DrawShapeFigure(CDC* dc, const CShape& shape, CRect target, CRect source)
{
    CScaledFigure figure;
    return FigureOf(shape, target, source, figure) && DrawFigure(dc, figure);
}

// A figure's kind and device points: two figures of one key cover the same pixels.
using CFigureKey = std::array<int, 9>;

// The device pixels a preview may draw, and which of them a figure drawn later in the
// list has taken already (DrawShapeListPreview). A pixel is taken when its stamp is the
// current one, so starting again costs nothing whatever was taken. It also keeps the
// figures seen since, by key, in a fixed number of slots (each the last figure hashed
// to it): a figure seen already has nothing left to take, so a drawing that repeats its
// figures at the preview's scale (thousands of circles a pixel apart) pays for each
// only once, and the memory stays bounded; one not found is only measured again.
class CPixelClaims
{
public:
    CPixelClaims(const CDC& dc, CRect target)
    {
        RECT clip{};
        if (dc.GetClipBox(&clip) == NULLREGION)
            return;
        // Logical rectangles to device pixels, both corners mapped, the far ones left out.
        const auto devicePixels = [&dc](CRect r) {
            dc.LPtoDP(&r);
            r.NormalizeRect();
            return r.IsRectEmpty() ? QRect()
                                   : QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
        };
        // A mapped point may round a pixel past the target, a circle's box by one more.
        const QRect grown =
            devicePixels(target).adjusted(-kTargetMargin, -kTargetMargin, kTargetMargin, kTargetMargin);
        m_Region = devicePixels(CRect(clip)).intersected(grown);
        if (m_Region.isEmpty())
            return;
        m_Stamps.assign(std::size_t(m_Region.width()) * std::size_t(m_Region.height()), 0);
        m_Seen.resize(kSeenSlots);
    }

    const QRect& Region() const { return m_Region; }
    // Takes the pixels still free; how many there were.
    std::size_t Take(const std::vector<QPoint>& pixels)
    {
        std::size_t added = 0;
        for (const QPoint p : pixels) {
            if (!m_Region.contains(p))
                continue;
            std::uint32_t& stamp =
                m_Stamps[std::size_t(p.y() - m_Region.top()) * std::size_t(m_Region.width()) +
                         std::size_t(p.x() - m_Region.left())];
            if (stamp != m_Current) {
                stamp = m_Current;
                ++added;
            }
        }
        return added;
    }
    // Whether a figure of the key was seen since the pixels were last all free; if
    // not, it is now.
    bool Seen(const CFigureKey& key)
    {
        if (m_Seen.empty())
            return false;
        std::uint64_t hash = 14695981039346656037ULL;
        for (const int v : key)
            hash = (hash ^ static_cast<std::uint32_t>(v)) * 1099511628211ULL;
        SeenSlot& slot = m_Seen[static_cast<std::size_t>(hash % kSeenSlots)];
        if (slot.stamp == m_Current && slot.key == key)
            return true;
        slot = {key, m_Current};
        return false;
    }
    // Every pixel free again, and no figure seen.
    void Clear()
    {
        if (++m_Current == 0) {
            std::fill(m_Stamps.begin(), m_Stamps.end(), 0);
            std::fill(m_Seen.begin(), m_Seen.end(), SeenSlot{});
            m_Current = 1;
        }
    }

private:
    struct SeenSlot
    {
        CFigureKey key{};
        std::uint32_t stamp = 0;
    };
    static constexpr int kTargetMargin = 2;
    static constexpr std::size_t kSeenSlots = std::size_t{1} << 14;
    QRect m_Region;
    std::vector<std::uint32_t> m_Stamps;
    std::vector<SeenSlot> m_Seen;
    std::uint32_t m_Current = 1;
};

// A figure the preview draws: a path's segment from p[0] to p[1], a circle's box p[0]
// to p[1], or a curve's four points.
struct CKeptFigure
{
    CScaledFigure::EKind kind;
    COLORREF colour;
    std::array<CPoint, 4> p;
};

QPoint DevicePoint(const CDC& dc, CPoint p)
{
    dc.LPtoDP(&p);
    return {p.x, p.y};
}

// Finds, going from the last shape back to the first, the figures that show in the
// whole drawing: each takes the pixels no later figure covers, and one that takes
// none is hidden. A path is reduced to its device pixels first: its points that fall in
// the pixel of the point before draw nothing and are merged with it, and each segment
// left is a figure of its own. An ellipse that cannot be split ends the whole drawing
// there: nothing drawn after it shows, and it is the result. Kept figures land in
// reverse order.
bool FindShownFigures(const CDC& dc, const CShapeList& shapes, CRect target, CRect source,
                      CPixelClaims& claims, std::vector<CKeptFigure>& kept)
{
    bool failed = false;
    CScaledFigure figure;
    std::vector<CPoint> logical;
    std::vector<QPoint> device, pixels;
    const QRect region = claims.Region();
    raster::Pattern solid;
    for (auto it = shapes.rbegin(); it != shapes.rend(); ++it) {
        const CShape& shape = *it;
        if (!FigureOf(shape, target, source, figure)) {
            failed = true;
            kept.clear();
            claims.Clear();
            continue;
        }
        pixels.clear();
        switch (figure.kind) {
        case CScaledFigure::kPath: {
            logical.clear();
            device.clear();
            for (const CPoint& p : figure.points) {
                const QPoint d = DevicePoint(dc, p);
                if (!device.empty() && device.back() == d)
                    continue;
                logical.push_back(p);
                device.push_back(d);
            }
            for (std::size_t i = device.size(); i-- > 1;) {
                const QPoint a = device[i - 1], b = device[i];
                if (claims.Seen({CScaledFigure::kPath, a.x(), a.y(), b.x(), b.y()}))
                    continue;
                pixels.clear();
                raster::AddLine(a, b, region, solid, pixels);
                if (claims.Take(pixels) > 0)
                    kept.push_back({CScaledFigure::kPath, shape.colour, {logical[i - 1], logical[i]}});
            }
            break;
        }
        case CScaledFigure::kEllipse: {
            const QPoint a = DevicePoint(dc, figure.points[0]), b = DevicePoint(dc, figure.points[1]);
            // The box as the context takes it: right and bottom left out.
            const QRect box(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                            QPoint(std::max(a.x(), b.x()) - 1, std::max(a.y(), b.y()) - 1));
            if (box.isEmpty() ||
                claims.Seen({CScaledFigure::kEllipse, box.left(), box.top(), box.right(), box.bottom()}))
                break;
            if (claims.Take(raster::Ellipse(box, region).outline) > 0)
                kept.push_back({CScaledFigure::kEllipse, shape.colour, {figure.points[0], figure.points[1]}});
            break;
        }
        case CScaledFigure::kBezier: {
            const QPoint p0 = DevicePoint(dc, figure.points[0]), c1 = DevicePoint(dc, figure.points[1]),
                         c2 = DevicePoint(dc, figure.points[2]), p3 = DevicePoint(dc, figure.points[3]);
            if (claims.Seen(
                    {CScaledFigure::kBezier, p0.x(), p0.y(), c1.x(), c1.y(), c2.x(), c2.y(), p3.x(), p3.y()}))
                break;
            const std::vector<QPoint> path = raster::FlattenBezier(p0, c1, c2, p3);
            for (std::size_t i = 1; i < path.size(); ++i)
                raster::AddLine(path[i - 1], path[i], region, solid, pixels);
            if (claims.Take(pixels) > 0) {
                kept.push_back({CScaledFigure::kBezier,
                                shape.colour,
                                {figure.points[0], figure.points[1], figure.points[2], figure.points[3]}});
            }
            break;
        }
        default:
            break;
        }
    }
    return !failed;
}

} // namespace

int DrawShapeListScaled(CDC* dc, const CShapeList& shapes, CRect target, CRect source)
{
    if (shapes.empty())
        return 0;
    COLORREF penColour = shapes.front().colour;
    const CPen previousPen = dc->SelectObject(CPen(PS_SOLID, 1, penColour));
    const CGdiObject previousBrush = dc->SelectStockObject(NULL_BRUSH);
    int result = 1;
    CScaledFigure figure;
    for (const CShape& shape : shapes) {
        if (shape.colour != penColour) {
            penColour = shape.colour;
            dc->SelectObject(CPen(PS_SOLID, 1, penColour));
        }
        if (!FigureOf(shape, target, source, figure)) {
            result = 0;
            break;
        }
        if (figure.kind == CScaledFigure::kNothing)
            continue;
        result = DrawFigure(dc, figure) ? 1 : 0;
        if (result == 0)
            break;
    }
    dc->SelectObject(previousBrush);
    dc->SelectObject(previousPen);
    return result;
}

int DrawShapeListPreview(CDC* dc, const CShapeList& shapes, CRect target, CRect source, std::size_t* figures)
{
    if (figures != nullptr)
        *figures = 0;
    if (shapes.empty())
        return 0;
    CPixelClaims claims(*dc, target);
    std::vector<CKeptFigure> kept;
    const bool drawn = FindShownFigures(*dc, shapes, target, source, claims, kept);
    if (figures != nullptr)
        *figures = kept.size();
    if (kept.empty())
        return drawn ? 1 : 0;

    COLORREF penColour = kept.back().colour;
    const CPen previousPen = dc->SelectObject(CPen(PS_SOLID, 1, penColour));
    const CGdiObject previousBrush = dc->SelectStockObject(NULL_BRUSH);
    // A segment that starts where the last one ended goes on from there.
    std::optional<CPoint> at;
    for (auto it = kept.rbegin(); it != kept.rend(); ++it) {
        const CKeptFigure& f = *it;
        if (f.colour != penColour) {
            penColour = f.colour;
            dc->SelectObject(CPen(PS_SOLID, 1, penColour));
        }
        switch (f.kind) {
        case CScaledFigure::kPath:
            if (at != f.p[0])
                dc->MoveTo(f.p[0]);
            dc->LineTo(f.p[1]);
            at = f.p[1];
            break;
        case CScaledFigure::kEllipse:
            dc->Ellipse(f.p[0].x, f.p[0].y, f.p[1].x, f.p[1].y);
            at.reset();
            break;
        case CScaledFigure::kBezier:
            dc->PolyBezier(f.p.data(), 4);
            at.reset();
            break;
        default:
            break;
        }
    }
    dc->SelectObject(previousBrush);
    dc->SelectObject(previousPen);
    return drawn ? 1 : 0;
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
    shape.type = CShape::kLine;
    return DrawShapeFigure(dc, shape, target, source);
}

bool DrawScaledArc(CDC* dc, CShape shape, CRect target, CRect source)
{
    shape.type = CShape::kArc;
    return DrawShapeFigure(dc, shape, target, source);
}

bool DrawScaledCircle(CDC* dc, CShape shape, CRect target, CRect source)
{
    shape.type = CShape::kCircle;
    return DrawShapeFigure(dc, shape, target, source);
}

bool DrawScaledCircle3(CDC* dc, CShape shape, CRect target, CRect source)
{
    shape.type = CShape::kCircle3Points;
    return DrawShapeFigure(dc, shape, target, source);
}

bool DrawScaledEllipse(CDC* dc, CShape shape, CRect target, CRect source)
{
    shape.type = CShape::kEllipse;
    return DrawShapeFigure(dc, shape, target, source);
}

bool DrawScaledCurve(CDC* dc, CShape shape, CRect target, CRect source)
{
    shape.type = CShape::kCurve;
    return DrawShapeFigure(dc, shape, target, source);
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
