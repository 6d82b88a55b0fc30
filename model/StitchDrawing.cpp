#include "model/StitchDrawing.h"

#include "model/OutlineShapes.h"
#include "model/PlaneGeometry.h"
#include "model/SafeConvert.h"
#include "platform/DC.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

CPoint Position(const CNeedlePoint& p, bool convertModelToView)
{
    CPoint at(p.x, p.y);
    if (convertModelToView)
        ModelToView(&at);
    return at;
}

bool IsStitch(const CNeedlePoint& p)
{
    return p.m_StitchOrFeed == kNeedleStitch;
}

bool IsFeed(const CNeedlePoint& p)
{
    return p.m_StitchOrFeed == kNeedleFeed;
}

unsigned int Hundredths(double v)
{
    return TruncToUInt(100.0 * v + 0.1);
}

// The stitch-length test for one pair of limits, made once for a whole drawing: a
// stitch's squared length D = dx*dx + dy*dy against the squared lengths where its
// hundredths reach each limit, in exact integers, so no stitch pays for a hypot.
//
// Why it decides as the hundredths do. For a limit n >= 1, len >= n exactly when
// v = 100 * hypot + 0.1 (in doubles) is >= n. In real numbers 100 * sqrt(D) + 0.1 >= n
// is 10^6 * D >= m * m with m = 10n - 1, that is D >= Threshold(n) = ceil(m * m / 10^6),
// and it is never an equality: m * m ends in the digit 1. The two may differ only when
// the real value r lies within v's rounding error of n, at most 2^-50 * r (hypot within
// one unit in the last place, one product, one sum, 0.1 not exact). Then
// |1000 * sqrt(D) - m| <= 20n * 2^-50, while |10^6 * D - m * m| >= 1 keeps it above
// 1 / (30n): both hold only for n above 1.3 million. So for limits up to kExactLimit
// hundredths the integer test gives the same answer for every stitch; larger limits
// (over ten thousand units) keep the hundredths computed through CalcDistance.
class StitchLengthLimits
{
public:
    StitchLengthLimits(double maximum, double minimum)
        : m_Low(Hundredths(minimum)), m_High(Hundredths(maximum))
    {
        m_Exact = m_Low <= kExactLimit && m_High < kExactLimit;
        if (m_Exact) {
            m_LowSquared = m_Low == 0 ? 0 : Threshold(m_Low);
            m_AboveHighSquared = Threshold(m_High + 1);
        }
    }

    bool Contains(const CNeedlePoint& a, const CNeedlePoint& b) const
    {
        if (!m_Exact) {
            const unsigned int length = Hundredths(CalcDistance(a.x, a.y, b.x, b.y));
            return m_Low <= length && length <= m_High;
        }
        // A difference beyond 2^31 gives D >= 2^62, above every threshold, so it is
        // clamped there and D fits in 64 bits.
        const auto square = [](int from, int to) {
            const std::int64_t d = std::int64_t(to) - from;
            const std::uint64_t magnitude = std::min<std::uint64_t>(d < 0 ? -d : d, std::uint64_t(1) << 31);
            return magnitude * magnitude;
        };
        const std::uint64_t squared = square(a.x, b.x) + square(a.y, b.y);
        return m_LowSquared <= squared && squared < m_AboveHighSquared;
    }

private:
    static constexpr unsigned int kExactLimit = 1u << 20;

    // The least D whose length reaches n hundredths.
    static std::uint64_t Threshold(unsigned int n)
    {
        const std::uint64_t m = 10 * std::uint64_t(n) - 1;
        return (m * m + 999999) / 1000000;
    }

    unsigned int m_Low;
    unsigned int m_High;
    bool m_Exact = false;
    std::uint64_t m_LowSquared = 0;
    std::uint64_t m_AboveHighSquared = 0;
};

// One neutral pen; each move of the wanted kind drawn on its own.
void DrawNeutralSegments(CDC* dc, const CNeedlePointArray& points, bool convertModelToView, int kind)
{
    if (points.size() < 2)
        return;
    const CPen pen(kind == kNeedleStitch ? PS_SOLID : PS_DOT, 0, kNeutralStitchColor);
    const CPen previous = dc->SelectObject(pen);
    for (std::size_t i = 1; i < points.size(); ++i) {
        if (points[i].m_StitchOrFeed != kind)
            continue;
        dc->MoveTo(Position(points[i - 1], convertModelToView));
        dc->LineTo(Position(points[i], convertModelToView));
    }
    dc->SelectObject(previous);
}

} // namespace

COLORREF PaletteColor(const CColorArray& palette, std::size_t index)
{
    return index < palette.size() ? palette[index] : kColorOutsidePalette;
}

COLORREF VisibleColor(COLORREF colour)
{
    return colour == 0xFFFFFF ? kVisibleWhite : colour;
}

void DrawNeedlePoints(CDC* dc, COLORREF colour, int rasterOperation, const CNeedlePointArray& points,
                      bool convertModelToView)
{
    if (points.size() < 2)
        return;
    const CPen solid(PS_SOLID, 0, colour);
    const CPen dotted(PS_DOT, 0, colour);
    const int previousMode = dc->SetROP2(rasterOperation == R2_XORPEN ? R2_NOTXORPEN : rasterOperation);
    const CPen previousPen = dc->SelectObject(dotted);
    dc->MoveTo(Position(points[0], convertModelToView));
    for (std::size_t i = 1; i < points.size(); ++i) {
        const CNeedlePoint& p = points[i];
        // The pen changes only where the kind does, so a dash pattern runs on along a
        // run of feeds.
        if (i == 1)
            dc->SelectObject(IsFeed(p) ? dotted : solid);
        else if (IsStitch(points[i - 1]) && IsFeed(p))
            dc->SelectObject(dotted);
        else if (IsFeed(points[i - 1]) && IsStitch(p))
            dc->SelectObject(solid);
        dc->LineTo(Position(p, convertModelToView));
    }
    dc->SelectObject(previousPen);
    if (previousMode != 0)
        dc->SetROP2(previousMode);
}

void DrawNeedlePointList(CDC* dc, COLORREF colour, int rasterOperation, const std::list<CNeedlePoint>& points,
                         bool convertModelToView)
{
    const CNeedlePointArray array(points.begin(), points.end());
    DrawNeedlePoints(dc, colour, rasterOperation, array, convertModelToView);
}

bool IsStitchLengthInRange(CNeedlePoint a, CNeedlePoint b, double maximum, double minimum)
{
    return StitchLengthLimits(maximum, minimum).Contains(a, b);
}

void DrawColoredNeedlePoints(CDC* dc, const CColorArray& palette, double maximumLength, double minimumLength,
                             const CNeedlePointArray& points, bool drawStitches, bool drawFeeds,
                             bool convertModelToView)
{
    if (points.size() < 2)
        return;
    // One solid and one dotted pen, each remembering its colour index, so pens are
    // made again only where the colour changes.
    struct KeptPen
    {
        CPen pen;
        int colorIndex;
    };
    const COLORREF first = VisibleColor(PaletteColor(palette, 0));
    KeptPen solid{CPen(PS_SOLID, 0, first), 0};
    KeptPen dotted{CPen(PS_DOT, 0, first), 0};
    const CPen red(PS_SOLID, 0, kStitchOutOfLimitsColor);
    const StitchLengthLimits limits(maximumLength, minimumLength);

    enum class Selected
    {
        Solid,
        Dotted,
        Red
    };
    Selected selected = IsFeed(points[0]) ? Selected::Dotted : Selected::Solid;
    const CPen previousPen = dc->SelectObject(selected == Selected::Dotted ? dotted.pen : solid.pen);
    dc->MoveTo(Position(points[0], convertModelToView));

    for (std::size_t i = 1; i < points.size(); ++i) {
        const CNeedlePoint& p = points[i];
        if (IsStitch(p) && !limits.Contains(points[i - 1], p)) {
            if (selected != Selected::Red) {
                dc->SelectObject(red);
                selected = Selected::Red;
            }
        } else {
            const bool feed = IsFeed(p);
            KeptPen& kept = feed ? dotted : solid;
            const Selected wanted = feed ? Selected::Dotted : Selected::Solid;
            bool remade = false;
            if (kept.colorIndex != p.m_Color) {
                kept.pen = CPen(feed ? PS_DOT : PS_SOLID, 0, VisibleColor(PaletteColor(palette, p.m_Color)));
                kept.colorIndex = p.m_Color;
                remade = true;
            }
            if (remade || selected != wanted) {
                dc->SelectObject(kept.pen);
                selected = wanted;
            }
        }
        const CPoint at = Position(p, convertModelToView);
        if ((IsStitch(p) && drawStitches) || (IsFeed(p) && drawFeeds))
            dc->LineTo(at);
        else
            dc->MoveTo(at);
    }
    dc->SelectObject(previousPen);
}

void DrawStitchSegments(CDC* dc, const CNeedlePointArray& points, bool convertModelToView)
{
    DrawNeutralSegments(dc, points, convertModelToView, kNeedleStitch);
}

void DrawFeedSegments(CDC* dc, const CNeedlePointArray& points, bool convertModelToView)
{
    DrawNeutralSegments(dc, points, convertModelToView, kNeedleFeed);
}

bool DrawOutlinePunchPoints(CDC* dc, COLORREF colour, int rasterOperation, bool pointsInView,
                            const CPunchPointArray& points)
{
    if (points.size() < 2)
        return false;
    COLORREF drawColour = VisibleColor(colour);
    if (rasterOperation == R2_XORPEN)
        drawColour ^= 0xFFFFFF;

    // Shapes take model units and convert to view units as they draw. Tangent records
    // are vectors and closing records stand for point 0, so neither is converted.
    CPunchPointArray model = points;
    if (pointsInView) {
        for (CPunchPoint& p : model) {
            if (p.attribute != PP_TANGENT && p.attribute != PP_CLOSING_LINE &&
                p.attribute != PP_CLOSING_ARC && p.attribute != PP_CLOSING_CURVE)
                ViewToModel(&p);
        }
    }
    CShapeList shapes;
    if (!OutlineToShapes(drawColour, model, shapes))
        return false;
    for (const CShape& shape : shapes) {
        if (!shape.Draw(dc, rasterOperation))
            return false;
    }
    return true;
}
