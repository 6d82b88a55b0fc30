#include "document/formats/Dxf.h"

#include "document/formats/JoinStop.h"

#include "model/PlaneGeometry.h"
#include "model/SafeConvert.h"
#include "platform/WorkProgress.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <new>
#include <optional>
#include <unordered_set>

namespace {

// Conversion passes of one fitting before it gives up; each pass either finishes,
// halves a small drawing's unit or enlarges a large one's, so real drawings need few.
constexpr int kMaxFitPasses = 64;

constexpr int kLimit = 32000;

bool InsideLimits(const CRect& r)
{
    auto inside = [](int x, int y) { return x >= -kLimit && x < kLimit && y >= -kLimit && y < kLimit; };
    return inside(r.left, r.top) && inside(r.right, r.bottom);
}

bool OnlyTerminators(const CShapeList& shapes)
{
    return std::all_of(shapes.begin(), shapes.end(), [](const CShape& s) { return s.type == CShape::kNone; });
}

// Hundredths and thousandths as the conversion's rules compare them, saturated: a value
// beyond any integer (an ellipse parameter of 1e308) never compares equal to a small one.
std::int64_t Trunc(double v)
{
    if (std::isnan(v))
        return 0;
    if (v >= 9.0e18)
        return std::numeric_limits<std::int64_t>::max();
    if (v <= -9.0e18)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(v);
}

// The box of the ellipse centre + u cos t + v sin t in closed form. The fitting
// measures every pass at units where the axes may be far larger than the model
// range, where sampling the rim point by point would cost seconds per ellipse.
CRect EllipseBounds(const CShape& s)
{
    const double ux = static_cast<double>(s.p2.x) - s.p1.x, uy = static_cast<double>(s.p2.y) - s.p1.y;
    const double vx = static_cast<double>(s.p3.x) - s.p1.x, vy = static_cast<double>(s.p3.y) - s.p1.y;
    const double ex = std::trunc(std::hypot(ux, vx)), ey = std::trunc(std::hypot(uy, vy));
    return {TruncToInt(s.p1.x - ex), TruncToInt(s.p1.y - ey), TruncToInt(s.p1.x + ex),
            TruncToInt(s.p1.y + ey)};
}

// The fitting's next unit after a pass whose shapes' rectangle is r at unit u, for a
// small drawing: half the unit (at least 0.0025) while the shapes are under 1000 units
// across; none otherwise.
std::optional<double> HalvedUnit(const CRect& r, double u, bool fitScale)
{
    const std::int64_t width = std::int64_t{r.right} - r.left;
    const std::int64_t height = std::int64_t{r.bottom} - r.top;
    if (!(fitScale && Trunc(u * 1000.0) > 5 && height < 1000 && width < 1000))
        return std::nullopt;
    u *= 0.5;
    if (Trunc(u * 1000.0) <= 2)
        u = 0.0025;
    return u;
}

// Whether shapes of this rectangle may fit once centred on the origin.
bool Centrable(const CRect& r)
{
    return std::int64_t{r.right} - r.left < 64000 && std::int64_t{r.bottom} - r.top < 64000;
}

// The fitting's next unit for shapes of this rectangle that do not fit at unit u: none
// when it is beyond any drawing's.
std::optional<double> EnlargedUnit(const CRect& r, double u)
{
    const std::int64_t width = std::int64_t{r.right} - r.left;
    const std::int64_t height = std::int64_t{r.bottom} - r.top;
    double d = 0.0;
    for (const CPoint corner :
         {CPoint(r.left, r.top), CPoint(r.right, r.top), CPoint(r.left, r.bottom), CPoint(r.right, r.bottom)})
        d = std::max(d, std::hypot(static_cast<double>(corner.x), static_cast<double>(corner.y)));
    // The farthest corner alone can ask for a smaller unit when the drawing is
    // wider than the range but centred near the origin; the widest side then
    // sets the factor, so every pass enlarges the unit and the fitting ends.
    const double side = static_cast<double>(std::max(width, height));
    const double factor = std::max(d / std::hypot(32000.0, 32000.0), side / 63000.0);
    u = u * factor;
    if (!std::isfinite(u) || Trunc(u * 100.0) >= 50)
        return std::nullopt;
    return u;
}

// Entities looked at for a drawing's box: at most about this many, evenly spread.
constexpr std::size_t kBoxSamples = 4096;

// The step between entities looked at for a drawing's box among `count`.
std::size_t BoxStride(std::size_t count)
{
    return count > kBoxSamples ? count / kBoxSamples : 1;
}

// A box in drawing units of points a drawing's shapes start from.
struct DrawingBox
{
    double left = std::numeric_limits<double>::infinity();
    double bottom = std::numeric_limits<double>::infinity();
    double right = -std::numeric_limits<double>::infinity();
    double top = -std::numeric_limits<double>::infinity();

    void Add(double x, double y)
    {
        left = std::min(left, x);
        right = std::max(right, x);
        bottom = std::min(bottom, y);
        top = std::max(top, y);
    }
    // Whether shapes that run through this box at unit u (millimetres per model unit;
    // unitFactor millimetres per drawing unit) are sure to be fitted again at a larger
    // unit: well beyond the model range even after centring. The box of some of the
    // points is no larger than that of all, so it errs only towards making the shapes.
    bool BeyondRange(double u, double unitFactor) const
    {
        if (!(left <= right && bottom <= top))
            return false;
        const double width = (right - left) * unitFactor / u;
        const double height = (top - bottom) * unitFactor / u;
        return width > 66000.0 || height > 66000.0;
    }
};

// The points an entity's shapes start from, moved by (dx, dy): a line's ends, a circle's
// box, an arc's or ellipse's centre, a polyline's vertices.
void AddStartPoints(const CDXF::CDXFObject& object, double dx, double dy, DrawingBox& box)
{
    switch (object.GetType()) {
    case 1: {
        const auto& e = static_cast<const CDXF::CDXFLine&>(object);
        box.Add(e.x1 + dx, e.y1 + dy);
        box.Add(e.x2 + dx, e.y2 + dy);
        break;
    }
    case 2: {
        const auto& e = static_cast<const CDXF::CDXFArc&>(object);
        box.Add(e.cx + dx, e.cy + dy);
        break;
    }
    case 3: {
        const auto& e = static_cast<const CDXF::CDXFCircle&>(object);
        const double r = std::fabs(e.radius);
        box.Add(e.cx + dx - r, e.cy + dy - r);
        box.Add(e.cx + dx + r, e.cy + dy + r);
        break;
    }
    case 4: {
        const auto& e = static_cast<const CDXF::CDXFEllipse&>(object);
        box.Add(e.cx + dx, e.cy + dy);
        break;
    }
    case 5:
        for (const CDXF::CDXFVertex& v : static_cast<const CDXF::CDXFPolyline&>(object).vertices)
            box.Add(v.x + dx, v.y + dy);
        break;
    default:
        break;
    }
}

// A shape's bounds as the fitting measures them (GetShapesRect).
CRect ShapeBounds(const CShape& s)
{
    return s.type == CShape::kEllipse ? EllipseBounds(s) : s.GetBoundingRect(true);
}

// The chosen colours sorted, so each shape finds its own in logarithmic time; none
// when no choice is given.
std::vector<DWORD> SortedColours(const std::vector<DWORD>* colours)
{
    if (colours == nullptr)
        return {};
    std::vector<DWORD> sorted(*colours);
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

} // namespace

COLORREF CDXF::ColourOfNumber(int n)
{
    static constexpr std::array<COLORREF, 10> kFirst = {
        RGB(0, 0, 0),   RGB(255, 0, 0),   RGB(255, 255, 0), RGB(0, 255, 0),     RGB(0, 255, 255),
        RGB(0, 0, 255), RGB(255, 0, 255), RGB(0, 0, 0),     RGB(128, 128, 128), RGB(192, 192, 192),
    };
    static constexpr std::array<int, 6> kGreys = {51, 91, 132, 173, 214, 255};
    if (n < 0 || n > 255)
        return RGB(0, 0, 0);
    if (n < 10)
        return kFirst[static_cast<std::size_t>(n)];
    if (n >= 250) {
        const int g = kGreys[static_cast<std::size_t>(n - 250)];
        return RGB(g, g, g);
    }
    // Hue in steps of 15 degrees: each channel of the saturated colour is a number of
    // quarters, so the whole rule runs in integers and never rounds.
    const int hue = 15 * ((n - 10) / 10);
    const int sector = hue / 60;
    const int f = (hue % 60) / 15; // quarters into the sector
    int c[3] = {0, 0, 0};
    switch (sector) {
    case 0:
        c[0] = 4, c[1] = f;
        break;
    case 1:
        c[0] = 4 - f, c[1] = 4;
        break;
    case 2:
        c[1] = 4, c[2] = f;
        break;
    case 3:
        c[1] = 4 - f, c[2] = 4;
        break;
    case 4:
        c[0] = f, c[2] = 4;
        break;
    default:
        c[0] = 4, c[2] = 4 - f;
        break;
    }
    static constexpr std::array<int, 10> kValueTenths = {10, 10, 8, 8, 6, 6, 5, 5, 3, 3};
    const int v = kValueTenths[static_cast<std::size_t>(n % 10)];
    int rgb[3];
    for (int i = 0; i < 3; ++i)
        rgb[i] = (n % 2 == 0) ? 255 * v * c[i] / 40 : 255 * v * (4 + c[i]) / 80;
    return RGB(rgb[0], rgb[1], rgb[2]);
}

int CDXF::LookupLayer(const QString& layer) const
{
    // Entities of one layer share one decoded name, so its data pointer finds the
    // entry again without hashing the text; the cached copy keeps that data alive, so
    // an equal pointer and size mean an equal name.
    const auto slot =
        (reinterpret_cast<std::uintptr_t>(layer.constData()) / sizeof(QChar)) % m_LookupCache.size();
    LookupEntry& entry = m_LookupCache[slot];
    if (entry.name.constData() == layer.constData() && entry.name.size() == layer.size())
        return entry.colour;
    entry.name = layer;
    entry.colour = m_LayerTable.value(layer, 0);
    return entry.colour;
}

COLORREF CDXF::GetEntityColour(int colour, const QString& layer, bool inBlock,
                               const QString& blockLayer) const
{
    std::int64_t n = colour;
    n = n < 0 ? -n : n;
    if (n > 256)
        n = 256;
    const int number = static_cast<int>(n);
    const bool direct = number >= 1 && number <= 255;
    int result = 0;
    if (m_LayerTable.isEmpty()) {
        result = number == 256 ? 7 : number;
    } else if (!inBlock) {
        if (number == 0)
            return RGB(0, 0, 0);
        result = direct ? number : LookupLayer(layer);
    } else if (layer != QStringLiteral("0")) {
        if (number == 0)
            result = LookupLayer(blockLayer);
        else
            result = direct ? number : LookupLayer(layer);
    } else {
        result = (blockLayer == QStringLiteral("0") && direct) ? number : LookupLayer(blockLayer);
    }
    // A layer colour beyond the table (a true-colour or damaged entry) draws black.
    return ColourOfNumber(result);
}

namespace {

// The layer that chooses an entity: its own, or the insertion's for one on layer "0"
// inside a block.
const QString& ChoosingLayer(const CDXF::CDXFObject* object, bool inBlock, const QString& blockLayer)
{
    return (inBlock && object->m_Layer == QStringLiteral("0")) ? blockLayer : object->m_Layer;
}

} // namespace

bool CDXF::IsLayerSelected(const QStringList* layers, const CDXFObject* object, bool inBlock,
                           const QString& blockLayer) const
{
    if (layers == nullptr || object->GetType() == 6)
        return true;
    return layers->contains(ChoosingLayer(object, inBlock, blockLayer));
}

bool CDXF::IsChosen(const LayerSet* layers, const CDXFObject* object, bool inBlock,
                    const QString& blockLayer) const
{
    if (layers == nullptr || object->GetType() == 6)
        return true;
    return layers->contains(ChoosingLayer(object, inBlock, blockLayer));
}

CPoint CDXF::ToModel(double x, double y) const
{
    const double mx = m_UnitFactor * x / m_ModelUnit;
    const double my = m_UnitFactor * y / m_ModelUnit;
    return {TruncToInt(RoundHalfAway(mx)), TruncToInt(RoundHalfAway(-my))};
}

void CDXF::AddShape(BYTE type, BYTE attribute, COLORREF colour, CPoint p1, CPoint p2, CPoint p3,
                    CShapeList& shapes)
{
    shapes.emplace_back();
    SetShape(shapes.back(), type, attribute, colour, p1, p2, p3);
}

void CDXF::SetShape(CShape& shape, BYTE type, BYTE attribute, COLORREF colour, CPoint p1, CPoint p2,
                    CPoint p3)
{
    shape = CShape();
    shape.type = type;
    shape.attribute = attribute;
    shape.colour = colour;
    shape.p1 = p1;
    shape.p2 = p2;
    shape.p3 = p3;
}

void CDXF::PutShape(BYTE type, BYTE attribute, COLORREF colour, CPoint p1, CPoint p2, CPoint p3,
                    CShapeList& shapes) const
{
    if (m_SpareShapes.empty()) {
        AddShape(type, attribute, colour, p1, p2, p3, shapes);
        return;
    }
    SetShape(m_SpareShapes.front(), type, attribute, colour, p1, p2, p3);
    shapes.splice(shapes.end(), m_SpareShapes, m_SpareShapes.begin());
}

namespace {

// The shape of three points of an arc: nothing when they coincide, a line when two do or
// all three lie on a level or upright line, else the arc; `put` adds it.
template <class Put> short ArcShape(CPoint p1, CPoint p2, CPoint p3, Put put)
{
    if (p1 == p2 && p2 == p3)
        return CDXF::kWarnArc;
    if (p1 != p2) {
        if (p2 == p3 || p3 == p1)
            put(CShape::kLine, p1, p2, CPoint());
        else if ((p1.x == p2.x && p2.x == p3.x) || (p1.y == p2.y && p2.y == p3.y))
            put(CShape::kLine, p1, p3, CPoint());
        else
            put(CShape::kArc, p1, p2, p3);
    } else {
        put(CShape::kLine, p1, p3, CPoint());
    }
    return 0;
}

} // namespace

short CDXF::AddArcShape(BYTE attribute, COLORREF colour, CPoint p1, CPoint p2, CPoint p3, CShapeList& shapes)
{
    return ArcShape(p1, p2, p3, [&](BYTE type, CPoint a, CPoint b, CPoint c) {
        AddShape(type, attribute, colour, a, b, c, shapes);
    });
}

// The bounding rectangle of a pass's shapes, as GetShapesRect takes it of their list:
// each shape's bounds joined in list order, terminators left out; and how many shapes
// other than terminators there are.
struct CDXF::CShapesBounds
{
    RECT rect{0, 0, 0, 0};
    std::size_t shapes = 0;

    void Add(const CShape& shape)
    {
        if (shape.type == CShape::kNone)
            return;
        UnionRectNonEmpty(&rect, rect, ShapeBounds(shape));
        ++shapes;
    }
};

// A pass's shapes put into a list, in the nodes an earlier pass left while any are, and
// their bounds taken as each is made: the list is not walked again for them. Shapes are
// made in the order the list holds them (a polyline's segments and a block's shapes go
// after those before them), so the rectangle is the list's.
struct CDXF::CListOut
{
    const CDXF* dxf;
    CShapeList* list;
    CShapesBounds* bounds;

    void Put(BYTE type, BYTE attribute, COLORREF colour, CPoint p1, CPoint p2, CPoint p3) const
    {
        dxf->PutShape(type, attribute, colour, p1, p2, p3, *list);
        bounds->Add(list->back());
    }
    class Run;
};

// A polyline's segments, kept apart until they prove to give any shape, or a block's
// shapes; a run that gives none made no bounds either.
class CDXF::CListOut::Run
{
public:
    explicit Run(const CListOut& parent) : m_Out{parent.dxf, &m_Shapes, parent.bounds} {}
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;
    CListOut& Into() { return m_Out; }
    bool Empty() const { return m_Shapes.empty(); }
    void AppendTo(CListOut& parent) { parent.list->splice(parent.list->end(), m_Shapes); }

private:
    CShapeList m_Shapes;
    CListOut m_Out;
};

// A pass's shapes taken only into their bounds, each made on the stack in the order the
// list would hold it: the rectangle of a pass that only tells the fitting its next unit.
struct CDXF::CBoundsOut
{
    CShapesBounds* bounds;

    void Put(BYTE type, BYTE attribute, COLORREF colour, CPoint p1, CPoint p2, CPoint p3) const
    {
        if (type == CShape::kNone)
            return;
        CShape shape;
        SetShape(shape, type, attribute, colour, p1, p2, p3);
        bounds->Add(shape);
    }
    // A run's shapes go straight into the bounds: nothing comes between them and the
    // shapes before them, and a run that gives none leaves them as they were.
    class Run
    {
    public:
        explicit Run(CBoundsOut& parent) : m_Parent(parent), m_Before(parent.bounds->shapes) {}
        Run(const Run&) = delete;
        Run& operator=(const Run&) = delete;
        CBoundsOut& Into() { return m_Parent; }
        bool Empty() const { return m_Parent.bounds->shapes == m_Before; }
        void AppendTo(CBoundsOut&) {}

    private:
        CBoundsOut& m_Parent;
        std::size_t m_Before;
    };
};

template <class Out>
short CDXF::PutArcShape(BYTE attribute, COLORREF colour, CPoint p1, CPoint p2, CPoint p3, Out& out)
{
    return ArcShape(p1, p2, p3, [&](BYTE type, CPoint a, CPoint b, CPoint c) {
        out.Put(type, attribute, colour, a, b, c);
    });
}

void CDXF::ArcToPoints(double cx, double cy, double radius, double start, double end, double out[6])
{
    const double s = start - 360.0 * std::trunc(start / 360.0);
    const double e = end - 360.0 * std::trunc(end / 360.0);
    const double middle = ((e > s ? s : s - 360.0) + e) / 2.0;
    const double r = std::fabs(radius);
    const double angles[3] = {s, middle, e};
    for (int i = 0; i < 3; ++i) {
        const double t = angles[i] * kPi / 180.0;
        out[2 * i] = cx + r * std::cos(t);
        out[2 * i + 1] = cy + r * std::sin(t);
    }
}

short CDXF::BulgeToPoints(double x1, double y1, double x2, double y2, double bulge, double out[6])
{
    if (std::trunc(100.0 * x1) == std::trunc(100.0 * x2) && std::trunc(100.0 * y1) == std::trunc(100.0 * y2))
        return kWarnArc;
    out[0] = x1, out[1] = y1, out[4] = x2, out[5] = y2;
    const double theta = 2.0 * std::atan(bulge);
    const double alpha = CalcVectorAngle(x2 - x1, y2 - y1);
    double h = 0.0;
    // A bulge of 0 is a straight segment: its middle point is the chord's.
    if (std::sin(theta) != 0.0) {
        const double chord = std::hypot(std::fabs(x2 - x1), std::fabs(y2 - y1));
        const double r = (chord / 2.0) / std::sin(theta);
        h = std::fabs(std::atan(bulge)) * 4.0 < kPi ? r - std::fabs(std::cos(theta)) * r
                                                    : r + std::fabs(std::cos(theta)) * r;
        // A bend so slight that its radius is beyond a double: the same height in closed
        // form, half the chord times the bulge.
        if (!std::isfinite(h))
            h = bulge * chord / 2.0;
    }
    out[2] = (x1 + x2) / 2.0 + h * std::sin(alpha);
    out[3] = (y1 + y2) / 2.0 - h * std::cos(alpha);
    return 0;
}

void CDXF::EllipseToPoints(double cx, double cy, double majorX, double majorY, double ratio, double out[6])
{
    out[0] = cx, out[1] = cy;
    out[2] = cx + majorX, out[3] = cy + majorY;
    const double length = std::hypot(majorX, majorY);
    if (length == 0.0) {
        out[4] = cx, out[5] = cy;
        return;
    }
    const double m = length * ratio;
    out[4] = cx + m * majorY / length;
    out[5] = cy - m * majorX / length;
}

template <class Out>
short CDXF::ConvertLine(const CDXFLine& e, Out& out, COLORREF colour, double dx, double dy) const
{
    const CPoint p1 = ToModel(e.x1 + dx, e.y1 + dy);
    const CPoint p2 = ToModel(e.x2 + dx, e.y2 + dy);
    if (p1 == p2)
        return kWarnZeroLine;
    out.Put(CShape::kLine, CShape::kAttrCircleOrEllipse, colour, p1, p2, {});
    return 0;
}

template <class Out>
short CDXF::ConvertArc(const CDXFArc& e, Out& out, COLORREF colour, double dx, double dy) const
{
    double start = e.start, end = e.end;
    if (start < 0.0)
        start += 360.0;
    if (end < 0.0)
        end += 360.0;
    if (std::fmod(std::trunc(100.0 * start), 36000.0) == std::fmod(std::trunc(100.0 * end), 36000.0) ||
        e.radius == 0.0)
        return kWarnArc;
    double p[6];
    ArcToPoints(e.cx + dx, e.cy + dy, e.radius, start, end, p);
    return PutArcShape(CShape::kAttrCircleOrEllipse, colour, ToModel(p[0], p[1]), ToModel(p[2], p[3]),
                       ToModel(p[4], p[5]), out);
}

template <class Out>
short CDXF::ConvertCircle(const CDXFCircle& e, Out& out, COLORREF colour, double dx, double dy) const
{
    const double r = std::fabs(e.radius);
    if (r == 0.0)
        return kWarnCircle;
    const CPoint centre = ToModel(e.cx + dx, e.cy + dy);
    const CPoint rim = ToModel(e.cx + dx + r, e.cy + dy);
    if (centre == rim)
        return kWarnCircle;
    out.Put(CShape::kCircle, CShape::kAttrCircleOrEllipse, colour, centre, rim, {});
    return 0;
}

template <class Out>
short CDXF::ConvertEllipse(const CDXFEllipse& e, Out& out, COLORREF colour, double dx, double dy) const
{
    if (Trunc(100.0 * e.start) != 0 || Trunc(100.0 * e.end) != 628)
        return kWarnEllipse;
    double p[6];
    EllipseToPoints(e.cx + dx, e.cy + dy, e.majorX, e.majorY, e.ratio, p);
    const CPoint centre = ToModel(p[0], p[1]);
    const CPoint major = ToModel(p[2], p[3]);
    const CPoint minor = ToModel(p[4], p[5]);
    if (centre == major || centre == minor)
        return kWarnEllipse;
    out.Put(CShape::kEllipse, CShape::kAttrCircleOrEllipse, colour, centre, major, minor);
    return 0;
}

template <class Out>
short CDXF::ConvertPolyline(const CDXFPolyline& e, Out& out, COLORREF colour, double dx, double dy) const
{
    const BYTE attribute = e.closed ? CShape::kAttrClosedPath : CShape::kAttrOpenPath;
    const std::size_t n = e.vertices.size();
    // Segments run between consecutive vertices, and once more from the last back to
    // the first when closed; the entity itself stays as it is.
    const std::size_t stops = (e.closed && n > 0) ? n + 1 : n;
    auto vertex = [&](std::size_t i) -> const CDXFVertex& { return e.vertices[i % n]; };
    typename Out::Run run(out);
    short bits = 0;
    std::size_t i = 0;
    while (i + 1 < stops) {
        const CDXFVertex& a = vertex(i);
        const CDXFVertex& b = vertex(i + 1);
        const CPoint pa = ToModel(a.x + dx, a.y + dy);
        const CPoint pb = ToModel(b.x + dx, b.y + dy);
        if (b.flag == CDXFVertex::kFitted && i + 2 < stops) {
            const CDXFVertex& c = vertex(i + 2);
            bits |= PutArcShape(attribute, colour, pa, pb, ToModel(c.x + dx, c.y + dy), run.Into());
            i += 2;
            continue;
        }
        // A fitted vertex with nothing after it to close its arc ends in a straight
        // segment, as does a bulge of 0.
        if (a.flag == CDXFVertex::kBulge && a.bulge != 0.0) {
            double p[6];
            if (BulgeToPoints(a.x + dx, a.y + dy, b.x + dx, b.y + dy, a.bulge, p) == kWarnArc)
                bits |= kWarnArc;
            else
                bits |= PutArcShape(attribute, colour, pa, ToModel(p[2], p[3]), pb, run.Into());
        } else if (pa == pb) {
            bits |= kWarnZeroLine;
        } else {
            run.Into().Put(CShape::kLine, attribute, colour, pa, pb, {});
        }
        ++i;
    }
    if (run.Empty())
        return kWarnPolyline;
    run.AppendTo(out);
    out.Put(CShape::kNone, 0, colour, {}, {}, {});
    return bits;
}

namespace {

// Whether an insertion is converted at this depth of insertions; each other gives
// warning 16 and nothing of its block.
bool IsConvertedInsert(const CDXF::CDXFBlock& e, int depth)
{
    return e.rows == 1 && e.columns == 1 && e.rowSpacing == 0.0 && e.columnSpacing == 0.0 &&
           e.xScale == 1.0 && e.yScale == 1.0 && e.rotation == 0.0 && !e.entities.empty() &&
           depth < CDXF::kMaxBlockDepth;
}

} // namespace

template <class Out>
short CDXF::ConvertInsert(const LayerSet* layers, const CDXFBlock& e, Out& out, double dx, double dy,
                          int depth)
{
    if (!IsConvertedInsert(e, depth))
        return kWarnInsert;
    const double ox = e.x - e.baseX + dx;
    const double oy = e.y - e.baseY + dy;
    typename Out::Run inner(out);
    short bits = 0;
    for (const auto& entity : e.entities)
        bits |= ConvertChosen(layers, entity.get(), inner.Into(), true, ox, oy, e.m_Layer, depth + 1);
    inner.AppendTo(out);
    return bits;
}

short CDXF::ConvertEntity(const QStringList* layers, const CDXFObject* object, CShapeList& shapes,
                          bool inBlock, double dx, double dy, const QString& blockLayer, int depth)
{
    CShapesBounds bounds;
    CListOut out{this, &shapes, &bounds};
    if (layers == nullptr)
        return ConvertChosen(nullptr, object, out, inBlock, dx, dy, blockLayer, depth);
    const LayerSet chosen(layers->begin(), layers->end());
    return ConvertChosen(&chosen, object, out, inBlock, dx, dy, blockLayer, depth);
}

template <class Out>
short CDXF::ConvertChosen(const LayerSet* layers, const CDXFObject* object, Out& out, bool inBlock, double dx,
                          double dy, const QString& blockLayer, int depth)
{
    if (!IsChosen(layers, object, inBlock, blockLayer))
        return 0;
    const int type = object->GetType();
    if (type == 0)
        return 0;
    if (type == 6)
        return ConvertInsert(layers, static_cast<const CDXFBlock&>(*object), out, dx, dy, depth);
    return ConvertShape(object, out, GetEntityColour(object->m_Colour, object->m_Layer, inBlock, blockLayer),
                        dx, dy);
}

template <class Out> short CDXF::ConvertPlaced(const PlacedEntity& placed, Out& out) const
{
    const CDXFObject* object = placed.object;
    return ConvertShape(
        object, out, GetEntityColour(object->m_Colour, object->m_Layer, placed.inBlock, *placed.blockLayer),
        placed.dx, placed.dy);
}

template <class Out>
short CDXF::ConvertShape(const CDXFObject* object, Out& out, COLORREF colour, double dx, double dy) const
{
    switch (object->GetType()) {
    case 1:
        return ConvertLine(static_cast<const CDXFLine&>(*object), out, colour, dx, dy);
    case 2:
        return ConvertArc(static_cast<const CDXFArc&>(*object), out, colour, dx, dy);
    case 3:
        return ConvertCircle(static_cast<const CDXFCircle&>(*object), out, colour, dx, dy);
    case 4:
        return ConvertEllipse(static_cast<const CDXFEllipse&>(*object), out, colour, dx, dy);
    case 5:
        return ConvertPolyline(static_cast<const CDXFPolyline&>(*object), out, colour, dx, dy);
    default:
        return 0;
    }
}

template <class Out> short CDXF::ConvertPass(const LayerSet* layers, Out& out)
{
    short bits = 0;
    const QString noBlock;
    for (const auto& entity : m_Entities) {
        HeedStop();
        bits |= ConvertChosen(layers, entity.get(), out, false, 0.0, 0.0, noBlock, 0);
    }
    return bits;
}

template <class Visit>
short CDXF::PlaceEntities(const CDXFObjectList& list, bool inBlock, double dx, double dy,
                          const QString& blockLayer, int depth, Visit& visit) const
{
    short bits = 0;
    for (const auto& entity : list) {
        const int type = entity->GetType();
        if (type == 6) {
            const auto& e = static_cast<const CDXFBlock&>(*entity);
            if (!IsConvertedInsert(e, depth)) {
                bits |= kWarnInsert;
                continue;
            }
            bits |= PlaceEntities(e.entities, true, e.x - e.baseX + dx, e.y - e.baseY + dy, e.m_Layer,
                                  depth + 1, visit);
        } else if (type >= 1 && type <= 5) {
            visit(ChoosingLayer(entity.get(), inBlock, blockLayer),
                  PlacedEntity{entity.get(), dx, dy, &blockLayer, inBlock});
        }
    }
    return bits;
}

std::vector<CDXF::CLayerShapes> CDXF::ConvertEachLayer(const QStringList& names,
                                                       const std::vector<DWORD>* colours, bool millimetres,
                                                       bool fitScale, double unit)
{
    std::vector<CLayerShapes> result(static_cast<std::size_t>(names.size()));
    if (m_Entities.empty())
        return result;
    try {
        // Each name's group; a name given twice shares its group.
        QHash<QString, std::size_t> groupOf;
        groupOf.reserve(names.size());
        std::vector<std::size_t> nameGroup;
        nameGroup.reserve(result.size());
        for (const QString& name : names) {
            auto found = groupOf.constFind(name);
            if (found == groupOf.constEnd())
                found = groupOf.insert(name, static_cast<std::size_t>(groupOf.size()));
            nameGroup.push_back(found.value());
        }
        // The entities of every group in the order of a pass, sorted by group stably.
        std::vector<PlacedEntity> placed;
        std::vector<std::size_t> placedGroup;
        auto visit = [&](const QString& layer, const PlacedEntity& entity) {
            const auto found = groupOf.constFind(layer);
            if (found == groupOf.constEnd())
                return;
            placed.push_back(entity);
            placedGroup.push_back(found.value());
        };
        const QString noBlock;
        const short insertBits = PlaceEntities(m_Entities, false, 0.0, 0.0, noBlock, 0, visit);
        std::vector<std::size_t> starts(static_cast<std::size_t>(groupOf.size()) + 1, 0);
        for (const std::size_t g : placedGroup)
            ++starts[g + 1];
        for (std::size_t g = 1; g < starts.size(); ++g)
            starts[g] += starts[g - 1];
        std::vector<PlacedEntity> sorted(placed.size());
        {
            std::vector<std::size_t> next(starts.begin(), starts.end() - 1);
            for (std::size_t i = 0; i < placed.size(); ++i)
                sorted[next[placedGroup[i]]++] = placed[i];
        }
        placed = {};
        placedGroup = {};

        const std::vector<DWORD> chosenColours = SortedColours(colours);
        for (std::size_t i = 0; i < result.size(); ++i) {
            const std::size_t g = nameGroup[i];
            const PlacedEntity* first = sorted.data() + starts[g];
            const PlacedEntity* last = sorted.data() + starts[g + 1];
            // As a whole pass: the insertions' warning comes with every layer.
            auto pass = [this, first, last, insertBits](auto& out) {
                short bits = insertBits;
                for (const PlacedEntity* e = first; e != last; ++e)
                    bits |= ConvertPlaced(*e, out);
                return bits;
            };
            auto extent = [first, last](DrawingBox& box) {
                const std::size_t count = static_cast<std::size_t>(last - first);
                const std::size_t stride = BoxStride(count);
                for (std::size_t k = 0; k < count; k += stride)
                    AddStartPoints(*first[k].object, first[k].dx, first[k].dy, box);
            };
            CLayerShapes& layer = result[i];
            double u = unit;
            try {
                layer.status = ConvertFitting(pass, extent, colours != nullptr ? &chosenColours : nullptr,
                                              millimetres, fitScale, &u, layer.shapes);
            } catch (const std::bad_alloc&) {
                m_SpareShapes.clear();
                layer.shapes.clear();
                layer.status = kOutOfMemory;
            }
            if (layer.status >= 0)
                layer.unit = u;
        }
    } catch (const std::bad_alloc&) {
        // Too little memory to sort the entities: no layer converts.
        for (CLayerShapes& layer : result) {
            layer.shapes.clear();
            layer.status = kOutOfMemory;
        }
    }
    return result;
}

short CDXF::ConvertToShapes(const QStringList* layers, const std::vector<DWORD>* colours, bool millimetres,
                            bool fitScale, double* unit, CShapeList& shapes)
{
    // No drawing ends its caller (a thumbnail among them) for want of memory.
    try {
        std::optional<LayerSet> chosen;
        if (layers != nullptr)
            chosen.emplace(layers->begin(), layers->end());
        const LayerSet* chosenLayers = chosen ? &*chosen : nullptr;
        const std::vector<DWORD> chosenColours = SortedColours(colours);
        const QString noBlock;
        return ConvertFitting([this, chosenLayers](auto& out) { return ConvertPass(chosenLayers, out); },
                              [this, chosenLayers, &noBlock](DrawingBox& box) {
                                  const std::size_t stride = BoxStride(m_Entities.size());
                                  for (std::size_t k = 0; k < m_Entities.size(); k += stride) {
                                      const CDXFObject* entity = m_Entities[k].get();
                                      if (IsChosen(chosenLayers, entity, false, noBlock))
                                          AddStartPoints(*entity, 0.0, 0.0, box);
                                  }
                              },
                              colours != nullptr ? &chosenColours : nullptr, millimetres, fitScale, unit,
                              shapes);
    } catch (const std::bad_alloc&) {
        m_SpareShapes.clear();
        shapes.clear();
        return kOutOfMemory;
    } catch (const CStopped&) {
        m_SpareShapes.clear();
        shapes.clear();
        return kStopped;
    }
}

template <class Pass, class Extent>
short CDXF::ConvertFitting(const Pass& convertPass, const Extent& extent, const std::vector<DWORD>* colours,
                           bool millimetres, bool fitScale, double* unit, CShapeList& shapes)
{
    if (m_Entities.empty())
        return kNoData;
    double u = *unit;
    if (!(u > 0.0) || !std::isfinite(u))
        return kDoesNotFit;
    struct FreeSpareShapes
    {
        CShapeList& spare;
        ~FreeSpareShapes() { spare.clear(); }
    } freeSpare{m_SpareShapes};
    m_UnitFactor = millimetres ? 1.0 : 25.4;
    // A drawing larger than the model range at the given unit is converted at that unit
    // only to find a larger one: such a pass, told beforehand by the box of a sample of
    // the points its shapes run through, makes no shapes and takes only their bounds.
    // The box only chooses the kind of pass: where it errs, a pass is made twice, never
    // a different result, as the bounds so taken are those of the list the pass makes.
    DrawingBox box;
    if (fitScale)
        extent(box);
    short bits = 0;
    bool fitted = false;
    for (int pass = 0; pass < kMaxFitPasses && !fitted; ++pass) {
        m_ModelUnit = u;
        // Only a pass that ends in a next one (the last allowed does not) is taken into
        // its rectangle alone; one that ends the fitting leaves its shapes.
        if (fitScale && pass + 1 < kMaxFitPasses && box.BeyondRange(u, m_UnitFactor)) {
            CShapesBounds bounds;
            CBoundsOut out{&bounds};
            convertPass(out);
            if (bounds.shapes != 0) {
                const CRect r = bounds.rect;
                if (const std::optional<double> next = HalvedUnit(r, u, fitScale)) {
                    u = *next;
                    continue;
                }
                if (!InsideLimits(r) && !Centrable(r)) {
                    if (const std::optional<double> larger = EnlargedUnit(r, u)) {
                        u = *larger;
                        continue;
                    }
                }
            }
        }
        // The shapes of an earlier pass are made again in their own nodes.
        m_SpareShapes.splice(m_SpareShapes.end(), shapes);
        CShapesBounds bounds;
        CListOut out{this, &shapes, &bounds};
        bits = convertPass(out);
        if (bounds.shapes == 0)
            return kNoData;
        const CRect r = bounds.rect;
        if (const std::optional<double> next = HalvedUnit(r, u, fitScale)) {
            u = *next;
            continue;
        }
        if (InsideLimits(r)) {
            fitted = true;
            break;
        }
        if (Centrable(r)) {
            if (InsideLimits(CenterShapesAndBound(shapes, r))) {
                fitted = true;
                break;
            }
        }
        if (!fitScale)
            return kDoesNotFit;
        const std::optional<double> larger = EnlargedUnit(r, u);
        if (!larger)
            return kDoesNotFit;
        u = *larger;
    }
    if (!fitted)
        return kDoesNotFit;
    if (colours != nullptr) {
        shapes.remove_if([colours](const CShape& s) {
            return !std::binary_search(colours->begin(), colours->end(), static_cast<DWORD>(s.colour));
        });
        if (shapes.empty() || OnlyTerminators(shapes))
            return kNoData;
    }
    *unit = u;
    return bits;
}

short CDXF::ReadShapes(const QString& path, const QStringList& layers, const std::vector<DWORD>& colours,
                       bool millimetres, bool fitScale, double* unit, CShapeList& shapes)
{
    CDXF dxf;
    // Run for the progress window, its Cancel stops the read and the conversion.
    dxf.SetStop(platform::CurrentWorkStop());
    const short status = dxf.ReadFile(path);
    if (status < 0)
        return status;
    const short converted =
        dxf.ConvertToShapes(layers.isEmpty() ? nullptr : &layers, colours.empty() ? nullptr : &colours,
                            millimetres, fitScale, unit, shapes);
    if (converted < 0)
        return converted;
    return static_cast<short>(status | converted);
}

CRect CDXF::GetShapesRect(const CShapeList& shapes)
{
    return *GetShapesRect(shapes, nullptr);
}

std::optional<CRect> CDXF::GetShapesRect(const CShapeList& shapes, const std::atomic<bool>* stop)
{
    RECT r{0, 0, 0, 0};
    CJoinStopAsks asks(stop, "shapes' bounds");
    for (const CShape& s : shapes) {
        if (asks.Step())
            return std::nullopt;
        if (s.type == CShape::kNone)
            continue;
        UnionRectNonEmpty(&r, r, ShapeBounds(s));
    }
    return CRect(r);
}

void CDXF::CenterShapes(CShapeList& shapes)
{
    CenterShapesIn(shapes, GetShapesRect(shapes));
}

namespace {

// The centre of r, which CenterShapesIn moves to the origin.
CPoint CentreOf(const CRect& r)
{
    return {static_cast<int>((std::int64_t{r.left} + r.right) / 2),
            static_cast<int>((std::int64_t{r.top} + r.bottom) / 2)};
}

void Move(CShape& s, int cx, int cy)
{
    switch (s.type) {
    case CShape::kArc:
    case CShape::kEllipse:
        s.p3.Offset(-cx, -cy);
        [[fallthrough]];
    case CShape::kLine:
    case CShape::kCircle:
        s.p1.Offset(-cx, -cy);
        s.p2.Offset(-cx, -cy);
        break;
    default:
        break;
    }
}

} // namespace

void CDXF::CenterShapesIn(CShapeList& shapes, const CRect& r)
{
    const CPoint c = CentreOf(r);
    for (CShape& s : shapes)
        Move(s, c.x, c.y);
}

CRect CDXF::CenterShapesAndBound(CShapeList& shapes, const CRect& r)
{
    // One walk: each shape moved, then its bounds taken, as GetShapesRect would after.
    const CPoint c = CentreOf(r);
    CShapesBounds bounds;
    for (CShape& s : shapes) {
        Move(s, c.x, c.y);
        bounds.Add(s);
    }
    return bounds.rect;
}

bool CDXF::GetShapeColours(std::vector<DWORD>& out)
{
    if (m_Entities.empty())
        return false;
    double unit = 0.025;
    CShapeList shapes;
    if (ConvertToShapes(nullptr, nullptr, true, true, &unit, shapes) < 0 || shapes.empty())
        return false;
    out.clear();
    std::unordered_set<DWORD> seen;
    for (const CShape& s : shapes) {
        if (seen.insert(static_cast<DWORD>(s.colour)).second)
            out.push_back(s.colour);
    }
    return true;
}
