#include "model/Grid.h"

#include "model/PlaneGeometry.h"
#include "model/SafeConvert.h"
#include "platform/DC.h"

#include <algorithm>
#include <cmath>

namespace {

// The lines run across the whole view range.
constexpr int kLineExtent = 32767;

// Smallest grid step, in device pixels, that is drawn.
constexpr int kMinimumDrawnStep = 3;

// Beyond this a line lies outside the view range whatever the anchor.
constexpr int kOffsetLimit = 1 << 20;

int Offset(int i, double spacing, double scale)
{
    return std::min(TruncToInt(RoundHalfAway(i * spacing / scale)), kOffsetLimit);
}

} // namespace

bool IsUsableStep(double step)
{
    return std::isfinite(step) && step > 0.0;
}

int SnapToGridLine(int coordinate, double step)
{
    if (!IsUsableStep(step))
        return coordinate;
    const double d = double(coordinate) - CGrid::kAnchor;
    double index = 0.0;
    if (d > 0.0) {
        // The smallest n >= 1 with n * step >= d, computed directly; the quotient's
        // rounding can leave it one off, which the products settle.
        double n = std::max(1.0, std::ceil(d / step));
        if (n * step < d)
            ++n;
        else if (n > 1.0 && (n - 1.0) * step >= d)
            --n;
        const double r = n * step - d;
        index = r > step / 2.0 ? n - 1.0 : n;
    } else {
        // The smallest n >= 1 with -n * step <= d.
        double n = std::max(1.0, std::ceil(-d / step));
        if (-n * step > d)
            ++n;
        else if (n > 1.0 && -(n - 1.0) * step <= d)
            --n;
        const double r = d + n * step;
        index = r > step / 2.0 ? -(n - 1.0) : -n;
    }
    return TruncToInt(RoundHalfAway(index * step + CGrid::kAnchor));
}

void CGrid::Draw(CDC* dc, double spacingX, double spacingY, double scale, COLORREF colour)
{
    m_SpacingX = spacingX;
    m_SpacingY = spacingY;
    m_Scale = scale;
    m_Color = colour;
    if (!IsUsableStep(spacingX / scale) || !IsUsableStep(spacingY / scale))
        return;

    CSize step(Offset(1, spacingX, scale), Offset(1, spacingY, scale));
    dc->LPtoDP(&step);
    // A step under one view unit comes to 0 here, so the loop below always advances.
    if (step.cx < kMinimumDrawnStep || step.cy < kMinimumDrawnStep)
        return;

    const CPen previous = dc->SelectObject(CPen(PS_SOLID, 0, colour));
    for (int i = 0;; ++i) {
        const int ox = Offset(i, spacingX, scale), oy = Offset(i, spacingY, scale);
        if (kAnchor + ox > kLineExtent && kAnchor + oy > kLineExtent)
            break;
        for (const int x : {kAnchor - ox, kAnchor + ox}) {
            dc->MoveTo(x, -kLineExtent);
            dc->LineTo(x, kLineExtent);
        }
        for (const int y : {kAnchor - oy, kAnchor + oy}) {
            dc->MoveTo(-kLineExtent, y);
            dc->LineTo(kLineExtent, y);
        }
    }
    dc->SelectObject(previous);
}

void CGrid::SnapPoint(CPoint* point) const
{
    if (!m_Snap)
        return;
    point->x = SnapToGridLine(point->x, m_SpacingX / m_Scale);
    point->y = SnapToGridLine(point->y, m_SpacingY / m_Scale);
}
