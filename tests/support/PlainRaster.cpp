/*
 * Draws shapes by dense sampling and compares pictures with a small tolerance. PaintPlainShape
 * fits source to target, then PaintShape turns the shape into a curve over [0, 1] whose samples
 * Sample writes as pixels. For comparing, Near, InkNear and Crossing search the block about a
 * pixel, Found combines them, and Mismatch asks Found in both directions. PictureMismatches counts
 * those verdicts and MismatchPicture draws them, while OnePixelRuleBreaks checks a picture against
 * one plain image per colour.
 */
#include "support/PlainRaster.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <optional>

namespace {

// Moves the source centre to the origin, scales, then moves to the target centre. With scale 0.5,
// sx 100 and tx 50, a source x of 120 lands on 60.
struct Fit
{
    double scale = 1.0;
    double sx = 0.0, sy = 0.0; // source centre
    double tx = 0.0, ty = 0.0; // target centre

    QPointF operator()(double x, double y) const { return {(x - sx) * scale + tx, (y - sy) * scale + ty}; }
};

Fit FitOf(CRect target, CRect source)
{
    const auto ratio = [](double t, double s) {
        // A source without extent in one direction puts no limit on the scale, so infinity lets
        // the other ratio win. A flat source 200 wide and 0 high in a target 100 wide gives 0.5.
        return s == 0.0 ? std::numeric_limits<double>::infinity() : t / s;
    };
    Fit fit;
    // The smaller ratio keeps the whole source inside the target: 400 x 200 into 100 x 100 gives
    // 0.25 and 0.5, so 0.25 is used. Converting to double before subtracting avoids integer
    // overflow with far-out coordinates.
    fit.scale = std::min(ratio(double(target.bottom) - target.top, double(source.bottom) - source.top),
                         ratio(double(target.right) - target.left, double(source.right) - source.left));
    // Both extents are zero, a single point, so there is nothing to fit and the scale stays 1.
    if (std::isinf(fit.scale))
        fit.scale = 1.0;
    fit.sx = (double(source.left) + source.right) / 2.0;
    fit.sy = (double(source.top) + source.bottom) / 2.0;
    fit.tx = (double(target.left) + target.right) / 2.0;
    fit.ty = (double(target.top) + target.bottom) / 2.0;
    return fit;
}

// Samples a curve given on [0, 1] in source units, at most a twentieth of a pixel
// apart on the image. Pictures of millions of shapes take a billion samples, so the
// curve is a template argument and the pixels are written straight into the image's
// 32-bit rows.
template <class At> void Sample(QImage& image, QRgb colour, const Fit& fit, double sourceLength, const At& at)
{
    const double pixels = sourceLength * fit.scale;
    // Twenty steps a pixel: 10 source units at scale 0.5 are 5 pixels, so 100 steps and 101
    // samples. The minimum of one step lets a curve of no length still paint a dot and keeps the
    // division by steps valid.
    const int steps = std::max(1, static_cast<int>(std::ceil(pixels * 20.0)));
    const int width = image.width(), height = image.height();
    // Asking for writable bits detaches the image from any copy sharing its data, so it is done
    // once, before the loop.
    uchar* const bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    const QRgb ink = 0xFF000000u | colour;
    for (int i = 0; i <= steps; ++i) {
        const QPointF s = at(double(i) / steps);
        const QPointF p = fit(s.x(), s.y());
        // Rounds with floor because a cast cuts toward zero: -0.6 becomes -1 and is dropped below,
        // where a bare cast would pull it into column 0.
        const int x = static_cast<int>(std::floor(p.x() + 0.5)),
                  y = static_cast<int>(std::floor(p.y() + 0.5));
        if (x >= 0 && y >= 0 && x < width && y < height)
            reinterpret_cast<QRgb*>(bits + y * stride)[x] = ink;
    }
}

double Distance(QPointF a, QPointF b)
{
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

QPointF P(CPoint p)
{
    return {double(p.x), double(p.y)};
}

void Segment(QImage& image, QRgb colour, const Fit& fit, QPointF a, QPointF b)
{
    Sample(image, colour, fit, Distance(a, b), [&](double t) { return a + (b - a) * t; });
}

// The circle through three points; false when they are on one line.
bool Circumcircle(QPointF a, QPointF b, QPointF c, QPointF& centre, double& radius)
{
    // Four times the signed area of the triangle, so it is zero when the points are on one line or
    // two coincide. For (0, 0), (2, 0), (0, 2) it is 8 and the centre comes out at (1, 1). On
    // failure centre and radius are left as they were.
    const double d = 2.0 * (a.x() * (b.y() - c.y()) + b.x() * (c.y() - a.y()) + c.x() * (a.y() - b.y()));
    if (std::abs(d) < 1e-9)
        return false;
    const double a2 = a.x() * a.x() + a.y() * a.y(), b2 = b.x() * b.x() + b.y() * b.y(),
                 c2 = c.x() * c.x() + c.y() * c.y();
    centre = QPointF((a2 * (b.y() - c.y()) + b2 * (c.y() - a.y()) + c2 * (a.y() - b.y())) / d,
                     (a2 * (c.x() - b.x()) + b2 * (a.x() - c.x()) + c2 * (b.x() - a.x())) / d);
    radius = Distance(centre, a);
    return true;
}

// Angles are in radians. The sign of sweep gives the direction, and its size times r the length
// that sets the number of samples.
void CircleArc(QImage& image, QRgb colour, const Fit& fit, QPointF c, double r, double from, double sweep)
{
    Sample(image, colour, fit, std::abs(sweep) * r, [&](double t) {
        const double a = from + sweep * t;
        return c + QPointF(r * std::cos(a), r * std::sin(a));
    });
}

void PaintShape(QImage& image, const CShape& s, const Fit& fit)
{
    const QRgb colour = qRgb(GetRValue(s.colour), GetGValue(s.colour), GetBValue(s.colour));
    constexpr double kTurn = 2.0 * std::numbers::pi;
    switch (s.type) {
    case CShape::kLine:
        Segment(image, colour, fit, P(s.p1), P(s.p2));
        break;
    case CShape::kCircle:
        // When p1 and p2 coincide the radius is 0 and the circle shrinks to one dot.
        CircleArc(image, colour, fit, P(s.p1), Distance(P(s.p1), P(s.p2)), 0.0, kTurn);
        break;
    case CShape::kCircle3Points: {
        QPointF c;
        double r = 0.0;
        if (Circumcircle(P(s.p1), P(s.p2), P(s.p3), c, r))
            CircleArc(image, colour, fit, c, r, 0.0, kTurn);
        else
            Segment(image, colour, fit, P(s.p1), P(s.p3));
        break;
    }
    case CShape::kArc: {
        QPointF c;
        double r = 0.0;
        // Without a circle the arc becomes two segments, so p2 is still reached when it lies
        // outside the stretch between p1 and p3.
        if (!Circumcircle(P(s.p1), P(s.p2), P(s.p3), c, r)) {
            Segment(image, colour, fit, P(s.p1), P(s.p2));
            Segment(image, colour, fit, P(s.p2), P(s.p3));
            break;
        }
        // Folds the range of atan2 into one turn from 0, so the differences below stay under a
        // full turn either way.
        const auto angle = [&](CPoint p) {
            const double a = std::atan2(p.y - c.y(), p.x - c.x());
            return a < 0.0 ? a + kTurn : a;
        };
        const double a1 = angle(s.p1), a2 = angle(s.p2), a3 = angle(s.p3);
        // From p1 to p3 the way that passes p2.
        const auto ahead = [&](double from, double to) { return std::fmod(to - from + 2.0 * kTurn, kTurn); };
        // Adding two turns in ahead keeps the argument of fmod positive, as fmod keeps its sign.
        // With p1 at 0 and p3 at pi, p2 at pi/2 lies ahead of p3 and the sweep is +pi; p2 at 3pi/2
        // lies beyond p3, so the arc runs backwards by -pi.
        const double sweep = ahead(a1, a2) <= ahead(a1, a3) ? ahead(a1, a3) : -ahead(a3, a1);
        CircleArc(image, colour, fit, c, r, a1, sweep);
        break;
    }
    case CShape::kEllipse: {
        const QPointF c = P(s.p1), u = P(s.p2) - c, v = P(s.p3) - c;
        // A circle on the longer axis is at least as long as an ellipse with perpendicular axes,
        // so its circumference sets the step count without measuring the ellipse.
        const double reach = std::max(std::hypot(u.x(), u.y()), std::hypot(v.x(), v.y()));
        Sample(image, colour, fit, kTurn * reach,
               [&](double t) { return c + u * std::cos(kTurn * t) + v * std::sin(kTurn * t); });
        break;
    }
    case CShape::kCurve: {
        const QPointF p0 = P(s.p1), p3 = P(s.p3);
        // Turns the tangents into Bezier control points. For a chord of 300 the factor is 0.005,
        // so a tangent of (20000, 0) puts c1 100 units from p0. Coinciding ends give a factor of 0
        // and a single dot.
        const double third = Distance(p0, p3) / 3.0 / 20000.0;
        const QPointF c1 = p0 + P(s.p2) * third, c2 = p3 - P(s.p4) * third;
        // The path over the control points is never shorter than the curve, so it serves as an
        // upper bound for its length.
        const double reach = Distance(p0, c1) + Distance(c1, c2) + Distance(c2, p3);
        Sample(image, colour, fit, reach, [&](double t) {
            const double u = 1.0 - t;
            return p0 * (u * u * u) + c1 * (3.0 * u * u * t) + c2 * (3.0 * u * t * t) + p3 * (t * t * t);
        });
        break;
    }
    default:
        break;
    }
}

// Searches a square of 2 * reach + 1 pixels a side, leaving out positions off the image. Only the
// colour bits are compared, not alpha.
bool Near(const QImage& image, int x, int y, QRgb colour, int reach)
{
    for (int dy = -reach; dy <= reach; ++dy) {
        for (int dx = -reach; dx <= reach; ++dx) {
            const int nx = x + dx, ny = y + dy;
            if (nx >= 0 && ny >= 0 && nx < image.width() && ny < image.height() &&
                (image.pixel(nx, ny) & 0xFFFFFF) == (colour & 0xFFFFFF))
                return true;
        }
    }
    return false;
}

// Whether the image shows any ink within a pixel.
bool InkNear(const QImage& image, int x, int y, QRgb background)
{
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const int nx = x + dx, ny = y + dy;
            if (nx >= 0 && ny >= 0 && nx < image.width() && ny < image.height() &&
                (image.pixel(nx, ny) & 0xFFFFFF) != (background & 0xFFFFFF))
                return true;
        }
    return false;
}

// Whether the image shows ink of two colours or more within two pixels: a crossing.
bool Crossing(const QImage& image, int x, int y, QRgb background)
{
    // Holds the one ink colour met so far; the first pixel of another colour ends the search.
    std::optional<QRgb> first;
    for (int dy = -2; dy <= 2; ++dy) {
        for (int dx = -2; dx <= 2; ++dx) {
            const int nx = x + dx, ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= image.width() || ny >= image.height())
                continue;
            const QRgb c = image.pixel(nx, ny) & 0xFFFFFF;
            if (c == (background & 0xFFFFFF))
                continue;
            if (first && *first != c)
                return true;
            first = c;
        }
    }
    return false;
}

// The paper must be paper within a pixel in the other picture; ink of a colour must
// be that colour within two, unless the other picture crosses figures of two colours
// there, where one picture's thin line and the other's sampled one may leave the
// crossing to either.
bool Found(const QImage& in, const QImage& from, int x, int y, QRgb background)
{
    // The colour is read from one picture and looked for in the other, so swapping the two images
    // asks a different question.
    const QRgb colour = from.pixel(x, y);
    if ((colour & 0xFFFFFF) == (background & 0xFFFFFF))
        return Near(in, x, y, colour, 1);
    return Near(in, x, y, colour, 2) || (InkNear(in, x, y, background) && Crossing(in, x, y, background));
}

bool Mismatch(const QImage& picture, const QImage& reference, int x, int y, QRgb background)
{
    // One direction is not enough. Where the picture lacks a lone dot, its paper still finds paper
    // beside the dot in the reference; only the dot looked up in the picture fails.
    return !Found(reference, picture, x, y, background) || !Found(picture, reference, x, y, background);
}

} // namespace

double PlainPixelsPerUnit(CRect target, CRect source)
{
    return FitOf(target, source).scale;
}

void PaintPlainShape(QImage& image, const CShape& shape, CRect target, CRect source)
{
    // The samples are written as 32-bit pixels.
    if (image.depth() != 32)
        image = image.convertToFormat(QImage::Format_RGB32);
    PaintShape(image, shape, FitOf(target, source));
}

int PictureMismatches(const QImage& picture, const QImage& reference, QRect area, QRgb background)
{
    int count = 0;
    // Clipping to both images keeps the centre pixels readable in each. Without overlap the area
    // is empty and the count is 0.
    area = area.intersected(picture.rect()).intersected(reference.rect());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += Mismatch(picture, reference, x, y, background) ? 1 : 0;
    return count;
}

std::string MismatchPicture(const QImage& picture, const QImage& reference, QRect area, QRgb background)
{
    // The text starts at the corner of the clipped area, which may differ from the one asked for.
    area = area.intersected(picture.rect()).intersected(reference.rect());
    std::string out;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            out += Mismatch(picture, reference, x, y, background)
                       ? 'X'
                       : ((reference.pixel(x, y) & 0xFFFFFF) == (background & 0xFFFFFF) ? '.' : '#');
        out += '\n';
    }
    return out;
}

int OnePixelRuleBreaks(const QImage& picture, const std::map<QRgb, QImage>& plainByColour,
                       std::string* description, QRgb background)
{
    const QRgb paper = background & 0xFFFFFF;
    const auto inkNear = [&](const QImage& image, int x, int y) { return InkNear(image, x, y, background); };
    int breaks = 0;
    // Cleared first, so a string used before does not keep its old picture.
    if (description)
        description->clear();
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            // Alpha is masked off for comparing; qRgb puts it back for the lookup, since the map
            // is keyed by opaque colours.
            const QRgb colour = picture.pixel(x, y) & 0xFFFFFF;
            bool broken = false;
            if (colour != paper) {
                // Ink of a colour where shapes of that colour are drawn.
                const auto plain = plainByColour.find(qRgb(qRed(colour), qGreen(colour), qBlue(colour)));
                // A colour without a plain image breaks the rule outright. Each plain image holds
                // the ink of one colour, so any ink near the spot will do.
                broken = plain == plainByColour.end() || !inkNear(plain->second, x, y);
            } else {
                // Paper only where the plain picture has no ink within a pixel.
                for (const auto& [c, plain] : plainByColour) {
                    // The plain images must be as large as the picture, since they are read at the
                    // same position. Ink of any colour in the picture satisfies this half; the
                    // branch above checks the colours.
                    if ((plain.pixel(x, y) & 0xFFFFFF) != paper && !inkNear(picture, x, y)) {
                        broken = true;
                        break;
                    }
                }
            }
            // A pixel counts once, however many plain images show ink there.
            breaks += broken ? 1 : 0;
            if (description)
                *description += broken ? 'X' : (colour != paper ? '#' : '.');
        }
        if (description)
            *description += '\n';
    }
    return breaks;
}
