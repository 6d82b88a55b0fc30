#include "model/ScaledPreview.h"

#include "model/Curves.h"
#include "model/PlaneGeometry.h"
#include "model/SafeConvert.h"
#include "platform/DC.h"

#include <QPointF>
#include <QRectF>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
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

// An arc through p1, p2 and p3 as both pictures draw it: its centre, radius and the
// angles it runs between (a1 < a3, after its direction is made the drawing's). False
// when the points are on one line or the centre is one of them: the arc is then drawn
// as the path through the three points.
struct CArcSpan
{
    CPoint centre;
    UINT radius = 0;
    double a1 = 0.0, a3 = 0.0;
};
bool ArcSpan(const CShape& shape, CArcSpan& arc)
{
    CPoint p1 = shape.p1, p2 = shape.p2, p3 = shape.p3;
    if (CalcCircleFrom3Points(p1, p2, p3, &arc.centre, &arc.radius) == kCircleCollinear || arc.centre == p1 ||
        arc.centre == p2 || arc.centre == p3)
        return false;
    NormalizeArcDirection(arc.centre, &p1, &p2, &p3);
    arc.a1 = ReduceAngle(CalcLineAngle(arc.centre.x, arc.centre.y, p1.x, p1.y));
    arc.a3 = ReduceAngle(CalcLineAngle(arc.centre.x, arc.centre.y, p3.x, p3.y));
    if (arc.a1 >= arc.a3)
        arc.a3 += kTwoPi;
    return true;
}

void ArcFigure(const CShape& shape, CRect target, CRect source, CScaledFigure& figure)
{
    figure.Start(CScaledFigure::kPath);
    CArcSpan arc;
    if (!ArcSpan(shape, arc)) {
        figure.points = {Map(shape.p1, target, source), Map(shape.p2, target, source),
                         Map(shape.p3, target, source)};
        return;
    }
    const CPoint mappedCentre = Map(arc.centre, target, source);
    const double mappedRadius = double(arc.radius) * GetPreviewScale(target, source);
    figure.points.push_back(Polar(mappedCentre, mappedRadius, arc.a1));
    const int end = TruncToInt(arc.a3 * 1000.0);
    for (int k = TruncToInt(arc.a1 * 1000.0) + kArcStepMilliradians; k < end; k += kArcStepMilliradians)
        figure.points.push_back(Polar(mappedCentre, mappedRadius, k / 1000.0));
    figure.points.push_back(Polar(mappedCentre, mappedRadius, arc.a3));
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

// Source units to device pixels, exactly: the preview's fit (the source centre on the
// target centre at GetPreviewScale) followed by the context's mapping, nothing rounded.
class CDeviceMap
{
public:
    CDeviceMap(const CDC& dc, CRect target, CRect source)
        : m_Scale(GetPreviewScale(target, source)), m_SourceCentre(double(Centre(source.left, source.right)),
                                                                   double(Centre(source.top, source.bottom))),
          m_TargetCentre(double(Centre(target.left, target.right)),
                         double(Centre(target.top, target.bottom))),
          m_WindowOrg(dc.GetWindowOrg()), m_ViewportOrg(dc.GetViewportOrg()),
          m_Ratio(double(dc.GetViewportExt().cx) / dc.GetWindowExt().cx,
                  double(dc.GetViewportExt().cy) / dc.GetWindowExt().cy)
    {}

    // A logical point of the context on the device.
    QPointF Logical(double x, double y) const
    {
        return {(x - m_WindowOrg.x) * m_Ratio.x() + m_ViewportOrg.x,
                (y - m_WindowOrg.y) * m_Ratio.y() + m_ViewportOrg.y};
    }
    QPointF Logical(QPointF p) const { return Logical(p.x(), p.y()); }
    // A source point in the target's logical units, and on the device.
    QPointF ToTarget(double x, double y) const
    {
        return {(x - m_SourceCentre.x()) * m_Scale + m_TargetCentre.x(),
                (y - m_SourceCentre.y()) * m_Scale + m_TargetCentre.y()};
    }
    QPointF operator()(double x, double y) const { return Logical(ToTarget(x, y)); }
    QPointF operator()(CPoint p) const { return (*this)(p.x, p.y); }
    // Device pixels a source unit spans along x and along y.
    double PixelsX() const { return m_Scale * std::abs(m_Ratio.x()); }
    double PixelsY() const { return m_Scale * std::abs(m_Ratio.y()); }

private:
    double m_Scale;
    QPointF m_SourceCentre;
    QPointF m_TargetCentre;
    CPoint m_WindowOrg;
    CPoint m_ViewportOrg;
    QPointF m_Ratio;
};

// How far, in device pixels, a flattened curve's chords may stray from it: well inside
// a pixel, so the pixels of the chords are those of the curve.
constexpr double kFlatness = 0.125;
// The most chords one whole curve is cut into; a curve that would need more reaches far
// beyond any preview (a caller's source much smaller than the shapes).
constexpr int kMostChords = 1 << 16;

// A curve of less reach than this, in device pixels, is cut into chords an eighth of a
// pixel long, so that it sets every pixel it passes through: one pixel a column of a
// figure only a pixel or two across would leave out some of the few it has.
constexpr double kSmallReach = 2.0;

// Chords for a sweep of a circle or ellipse of the largest device radius, each within
// the flatness of the curve.
int ChordsFor(double sweep, double radius)
{
    if (!(radius >= kSmallReach)) {
        const double chords = std::ceil(sweep * std::max(radius, kFlatness) * 8.0);
        return static_cast<int>(std::clamp(chords, 4.0, 64.0));
    }
    const double step = 2.0 * std::acos(1.0 - kFlatness / radius);
    const double chords = std::ceil(sweep / step);
    return static_cast<int>(std::clamp(chords, 1.0, double(kMostChords)));
}

int RoundPixel(double v)
{
    return static_cast<int>(std::floor(v + 0.5));
}

// Clips the segment a-b to the box (Liang-Barsky); false when nothing of it is inside.
bool ClipSegment(QPointF& a, QPointF& b, const QRectF& box)
{
    double t0 = 0.0, t1 = 1.0;
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    const auto edge = [&](double p, double q) {
        if (p == 0.0)
            return q >= 0.0;
        const double t = q / p;
        if (p < 0.0) {
            if (t > t1)
                return false;
            t0 = std::max(t0, t);
        } else {
            if (t < t0)
                return false;
            t1 = std::min(t1, t);
        }
        return true;
    };
    if (!edge(-dx, a.x() - box.left()) || !edge(dx, box.right() - a.x()) || !edge(-dy, a.y() - box.top()) ||
        !edge(dy, box.bottom() - a.y()))
        return false;
    const QPointF from = a;
    a = from + QPointF(dx * t0, dy * t0);
    b = from + QPointF(dx * t1, dy * t1);
    return true;
}

// The device pixels of a shape as a plain one-pixel rasterisation of it gives them:
// its path, flattened within kFlatness of the exact curve, crosses each column (or
// row, whichever the segment runs along more) at one pixel, the one nearest to it, both
// ends included; a shape smaller than a pixel sets the pixel it lies in. Pixels outside
// the region are left out, and only the part of a segment near the region is walked.
class CShapePixels
{
public:
    CShapePixels(const CDeviceMap& map, const QRect& region)
        : m_Map(map), m_Region(region), m_Box(QPointF(region.left() - 1.0, region.top() - 1.0),
                                              QPointF(region.right() + 1.0, region.bottom() + 1.0))
    {}

    // The shape's pixels, in order along it and possibly repeated; false for an
    // ellipse that cannot be split (no pixels). A type that is not drawn has none.
    bool Of(const CShape& shape, std::vector<QPoint>& pixels)
    {
        pixels.clear();
        m_Path.clear();
        bool drawn = true;
        switch (shape.type) {
        case CShape::kLine:
            m_Path = {m_Map(shape.p1), m_Map(shape.p2)};
            break;
        case CShape::kArc:
            Arc(shape);
            break;
        case CShape::kCircle:
            Circle(QPointF(shape.p1.x, shape.p1.y), CalcDistance(shape.p1, shape.p2));
            break;
        case CShape::kCircle3Points: {
            CPoint centre;
            UINT radius = 0;
            if (CalcCircleFrom3Points(shape.p1, shape.p2, shape.p3, &centre, &radius) != kCircleFound)
                m_Path = {m_Map(shape.p1), m_Map(shape.p3)};
            else
                Circle(QPointF(centre.x, centre.y), double(radius));
            break;
        }
        case CShape::kEllipse:
            drawn = Ellipse(shape);
            break;
        case CShape::kCurve:
            Curve(shape);
            break;
        default:
            break;
        }
        if (m_Path.size() == 1)
            m_Path.push_back(m_Path.front());
        for (std::size_t i = 1; i < m_Path.size(); ++i)
            AddSegment(m_Path[i - 1], m_Path[i], pixels);
        return drawn;
    }

private:
    // The chords of the part of the circle about a centre (source units) from one
    // angle through a sweep, as the model measures angles (x by the cosine, y by the
    // sine).
    void CircleArc(QPointF centre, double radius, double from, double sweep)
    {
        const double reach = radius * std::max(m_Map.PixelsX(), m_Map.PixelsY());
        // Nothing of a circle wholly outside the region is walked.
        const QPointF c = m_Map(centre.x(), centre.y());
        const double rx = radius * m_Map.PixelsX(), ry = radius * m_Map.PixelsY();
        if (!m_Box.intersects(QRectF(c.x() - rx, c.y() - ry, 2.0 * rx, 2.0 * ry).adjusted(-1, -1, 1, 1)))
            return;
        // Evenly spaced, and through every extreme along x and y it passes, so that even
        // a circle smaller than a pixel reaches each pixel it lies in.
        const int chords = ChordsFor(sweep, reach);
        m_Path.reserve(std::size_t(chords) + 6);
        const auto point = [&](double a) {
            m_Path.push_back(m_Map(centre.x() + radius * std::cos(a), centre.y() + radius * std::sin(a)));
        };
        double extreme = std::floor(from / kHalfPi) * kHalfPi;
        for (int k = 0; k <= chords; ++k) {
            const double a = from + sweep * k / chords;
            for (; extreme < a; extreme += kHalfPi) {
                if (extreme > from)
                    point(extreme);
            }
            point(a);
        }
    }

    void Circle(QPointF centre, double radius) { CircleArc(centre, radius, 0.0, kTwoPi); }

    void Arc(const CShape& shape)
    {
        CArcSpan arc;
        if (!ArcSpan(shape, arc)) {
            m_Path = {m_Map(shape.p1), m_Map(shape.p2), m_Map(shape.p3)};
            return;
        }
        CircleArc(QPointF(arc.centre.x, arc.centre.y), double(arc.radius), arc.a1, arc.a3 - arc.a1);
    }

    bool Ellipse(const CShape& shape)
    {
        const std::vector<CPoint> ellipse{shape.p1, shape.p2, shape.p3, CPoint(0, 0), CPoint(0, 0)};
        const double pitch = CalcDistance(shape.p1.x, shape.p1.y, shape.p2.x, shape.p2.y) / 20.0;
        m_Points.clear();
        if (SplitEllipseIntoPoints(ellipse, pitch, shape.p3.x, shape.p3.y, &m_Points) < 0)
            return false;
        m_Path.reserve(m_Points.size());
        for (const CPoint& p : m_Points)
            m_Path.push_back(m_Map(p));
        return true;
    }

    // The Hermite curve's Bezier controls are set in the target's logical units, as
    // the whole drawing sets them, and the curve flattened on the device.
    void Curve(const CShape& shape)
    {
        const QPointF p0 = m_Map.ToTarget(shape.p1.x, shape.p1.y),
                      p3 = m_Map.ToTarget(shape.p3.x, shape.p3.y);
        const double length = std::hypot(p3.x() - p0.x(), p3.y() - p0.y()) / 3.0 / kTangentScale;
        const QPointF c1 = p0 + QPointF(shape.p2.x, shape.p2.y) * length;
        const QPointF c2 = p3 - QPointF(shape.p4.x, shape.p4.y) * length;
        m_Path.push_back(m_Map.Logical(p0));
        Flatten(m_Map.Logical(p0), m_Map.Logical(c1), m_Map.Logical(c2), m_Map.Logical(p3), 0);
    }

    void Flatten(QPointF p0, QPointF c1, QPointF c2, QPointF p3, int depth)
    {
        const auto straying = [&](QPointF q) {
            const QPointF d = p3 - p0;
            const double length = std::hypot(d.x(), d.y());
            if (length < 1e-9)
                return std::hypot(q.x() - p0.x(), q.y() - p0.y());
            return std::abs((q.x() - p0.x()) * d.y() - (q.y() - p0.y()) * d.x()) / length;
        };
        if (depth >= 16 || std::max(straying(c1), straying(c2)) <= kFlatness) {
            m_Path.push_back(p3);
            return;
        }
        const QPointF a = (p0 + c1) / 2, b = (c1 + c2) / 2, c = (c2 + p3) / 2;
        const QPointF d = (a + b) / 2, e = (b + c) / 2;
        const QPointF m = (d + e) / 2;
        Flatten(p0, a, d, m, depth + 1);
        Flatten(m, e, c, p3, depth + 1);
    }

    void AddSegment(QPointF a, QPointF b, std::vector<QPoint>& pixels) const
    {
        if (!ClipSegment(a, b, m_Box))
            return;
        const double dx = b.x() - a.x(), dy = b.y() - a.y();
        const bool xMajor = std::abs(dx) >= std::abs(dy);
        const double major0 = xMajor ? a.x() : a.y(), minor0 = xMajor ? a.y() : a.x();
        const double along = xMajor ? dx : dy, across = xMajor ? dy : dx;
        const int from = RoundPixel(major0), to = RoundPixel(xMajor ? b.x() : b.y());
        const int step = to >= from ? 1 : -1;
        for (int m = from;; m += step) {
            const double t = along == 0.0 ? 0.0 : std::clamp((m - major0) / along, 0.0, 1.0);
            const int n = RoundPixel(minor0 + t * across);
            const QPoint p = xMajor ? QPoint(m, n) : QPoint(n, m);
            if (m_Region.contains(p))
                pixels.push_back(p);
            if (m == to)
                break;
        }
    }

    const CDeviceMap& m_Map;
    QRect m_Region;
    QRectF m_Box;
    std::vector<QPointF> m_Path;
    std::vector<CPoint> m_Points;
};

// What makes two shapes the same figure: their kind and the points it is drawn from.
using CFigureKey = std::array<int, 9>;

CFigureKey KeyOf(const CShape& shape)
{
    CFigureKey key{shape.type, shape.p1.x, shape.p1.y, shape.p2.x, shape.p2.y};
    if (shape.type != CShape::kLine && shape.type != CShape::kCircle) {
        key[5] = shape.p3.x;
        key[6] = shape.p3.y;
    }
    if (shape.type == CShape::kCurve) {
        key[7] = shape.p4.x;
        key[8] = shape.p4.y;
    }
    return key;
}

// The device pixels a preview may set, with the colour of the shape drawn last over
// each (DrawShapeListPreview walks the shapes from the last one back, so a pixel is
// taken by the first shape that reaches it). A pixel is taken when its stamp is the
// current one, so starting again costs nothing whatever was taken. It also keeps the
// figures seen since, by key, in a fixed number of slots (each the last figure hashed
// to it): a figure seen already has nothing left to take, so a drawing that repeats
// one figure (thousands of copies of one circle) pays for it only once, and the memory
// stays bounded; one not found is only measured again.
class CPixelClaims
{
public:
    explicit CPixelClaims(QRect region) : m_Region(region)
    {
        if (m_Region.isEmpty())
            return;
        const std::size_t pixels = std::size_t(m_Region.width()) * std::size_t(m_Region.height());
        m_Stamps.assign(pixels, 0);
        m_Colours.assign(pixels, 0);
        m_Seen.resize(kSeenSlots);
    }

    const QRect& Region() const { return m_Region; }
    // Takes the pixels still free in the colour; how many there were.
    std::size_t Take(const std::vector<QPoint>& pixels, COLORREF colour)
    {
        std::size_t added = 0;
        for (const QPoint p : pixels) {
            const std::size_t at = Index(p.x(), p.y());
            if (m_Stamps[at] != m_Current) {
                m_Stamps[at] = m_Current;
                m_Colours[at] = colour;
                ++added;
            }
        }
        return added;
    }
    // The colour of a pixel of the region, when it is taken.
    std::optional<COLORREF> ColourAt(int x, int y) const
    {
        const std::size_t at = Index(x, y);
        if (m_Stamps[at] != m_Current)
            return std::nullopt;
        return m_Colours[at];
    }
    // Whether a figure of the key was seen since the pixels were last all free; if
    // not, it is now.
    bool Seen(const CFigureKey& key)
    {
        if (m_Seen.empty())
            return false;
        std::uint64_t hash = 14695981039346656037ULL;
        for (const int v : key) {
            hash = (hash ^ static_cast<std::uint32_t>(v)) * 1099511628211ULL;
            hash ^= hash >> 29;
        }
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
    static constexpr std::size_t kSeenSlots = std::size_t{1} << 14;

    std::size_t Index(int x, int y) const
    {
        return std::size_t(y - m_Region.top()) * std::size_t(m_Region.width()) +
               std::size_t(x - m_Region.left());
    }

    QRect m_Region;
    std::vector<std::uint32_t> m_Stamps;
    std::vector<COLORREF> m_Colours;
    std::vector<SeenSlot> m_Seen;
    std::uint32_t m_Current = 1;
};

// A mapped point may round a pixel past the target.
constexpr int kTargetMargin = 2;

// The device pixels the preview may set: the clip's, within the target grown by the
// margin. The context is in device units (MM_TEXT, no origins) when this is called.
QRect PreviewRegion(const CDC& dc, const CDeviceMap& map, CRect target)
{
    RECT clip{};
    if (dc.GetClipBox(&clip) == NULLREGION)
        return {};
    const QPointF a = map.Logical(target.left, target.top), b = map.Logical(target.right, target.bottom);
    const QRect targetPixels(
        QPoint(RoundPixel(std::min(a.x(), b.x())), RoundPixel(std::min(a.y(), b.y()))),
        QPoint(RoundPixel(std::max(a.x(), b.x())) - 1, RoundPixel(std::max(a.y(), b.y())) - 1));
    const QRect grown = targetPixels.adjusted(-kTargetMargin, -kTargetMargin, kTargetMargin, kTargetMargin);
    return QRect(QPoint(clip.left, clip.top), QPoint(clip.right - 1, clip.bottom - 1)).intersected(grown);
}

// Paints every taken pixel in its colour, a run of one colour along a row at a time.
void PaintClaims(CDC& dc, const CPixelClaims& claims)
{
    const QRect& region = claims.Region();
    for (int y = region.top(); y <= region.bottom(); ++y) {
        int x = region.left();
        while (x <= region.right()) {
            const std::optional<COLORREF> colour = claims.ColourAt(x, y);
            int end = x + 1;
            if (colour) {
                while (end <= region.right() && claims.ColourAt(end, y) == colour)
                    ++end;
                dc.FillSolidRect(x, y, end - x, 1, *colour);
            }
            x = end;
        }
    }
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

int DrawShapeListPreview(CDC* dc, const CShapeList& shapes, CRect target, CRect source, std::size_t* figures,
                         const std::function<bool()>& stopped)
{
    if (figures != nullptr)
        *figures = 0;
    if (shapes.empty())
        return 0;
    const CDeviceMap map(*dc, target, source);
    // Pixels are set in device units; the context's own mapping and state come back
    // after.
    const int saved = dc->SaveDC();
    dc->SetMapMode(MM_TEXT);
    dc->SetWindowOrg(0, 0);
    dc->SetViewportOrg(0, 0);
    CPixelClaims claims(PreviewRegion(*dc, map, target));
    bool drawn = true;
    std::size_t shown = 0;
    CShapePixels rasteriser(map, claims.Region());
    std::vector<QPoint> pixels;
    // From the last shape back: each takes the pixels no later shape covers, and one
    // that takes none is hidden. An ellipse that cannot be split ends the whole drawing
    // there: nothing drawn after it shows, and it gives the result.
    for (auto it = shapes.rbegin(); it != shapes.rend(); ++it) {
        if (stopped && stopped()) {
            dc->RestoreDC(saved);
            return 0;
        }
        const CShape& shape = *it;
        if (claims.Seen(KeyOf(shape)))
            continue;
        if (!rasteriser.Of(shape, pixels)) {
            drawn = false;
            shown = 0;
            claims.Clear();
            continue;
        }
        if (claims.Take(pixels, shape.colour) > 0)
            ++shown;
    }
    PaintClaims(*dc, claims);
    dc->RestoreDC(saved);
    if (figures != nullptr)
        *figures = shown;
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
                            CRect target, CRect source, bool marks, bool lines, const std::atomic<bool>* stop)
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
    constexpr std::size_t kStopEvery = 4096;
    for (std::size_t i = 1; i < points.size(); ++i) {
        if (stop && i % kStopEvery == 0 && stop->load(std::memory_order_relaxed)) {
            dc->SelectObject(previousPen);
            return;
        }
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
