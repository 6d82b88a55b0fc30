/*
 * Works out which device pixels lines, wide lines, curves, ellipses and polygons cover within an
 * inclusive clip rectangle. The line and border routines append points to the caller's vector;
 * ToSpans then sorts that vector in place and joins it into row spans, and leaves it in the order
 * Subtract needs. The ellipse routines take each row's extent from EllipseRows and split it into
 * outline points and interior spans. Pattern is the state carried from call to call: passing the
 * same object along a path keeps the dashes running across its corners, also where a piece is
 * clipped away.
 */
#include "platform/Raster.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>
#include <optional>

namespace raster {

namespace {

// Smallest i in [lo, hi] with pred(i) true for a predicate that turns true once and
// stays true; hi + 1 when it never does.
template <typename Pred> std::int64_t FirstTrue(std::int64_t lo, std::int64_t hi, Pred pred)
{
    // A binary search: a true answer is kept as the best so far and the search goes on below it.
    // For [0, 9] and i >= 7 it tries 4, 7, 5, 6 and returns 7.
    std::int64_t first = hi + 1;
    while (lo <= hi) {
        const std::int64_t mid = lo + (hi - lo) / 2;
        if (pred(mid)) {
            first = mid;
            hi = mid - 1;
        } else {
            lo = mid + 1;
        }
    }
    return first;
}

struct RowSpan
{
    int x0;
    int x1;
};

// The pixels of one row inside the ellipse through the extremes of an inclusive box.
class EllipseRows
{
public:
    // The centre lies between the extreme pixels, but width() counts both of them, so the radius
    // reaches half a pixel past each. A box of 0..9 has centre 4.5 and radius 5: row 0 gives w =
    // 2.18 and pixels 3..6, row 4 gives 0..9.
    explicit EllipseRows(const QRect& box)
        : m_top(box.top()), m_bottom(box.bottom()), m_cx((box.left() + box.right()) / 2.0),
          m_cy((box.top() + box.bottom()) / 2.0), m_a(box.width() / 2.0), m_b(box.height() / 2.0)
    {}

    std::optional<RowSpan> Row(int y) const
    {
        // Ellipse asks for the rows just above and below the current one, so a row outside the box
        // must answer with nothing. An empty box has no rows at all.
        if (m_b <= 0.0 || m_a <= 0.0 || y < m_top || y > m_bottom)
            return std::nullopt;
        const double dy = (y - m_cy) / m_b;
        const double rest = 1.0 - dy * dy;
        if (rest <= 0.0)
            return std::nullopt;
        const double w = m_a * std::sqrt(rest);
        const int x0 = static_cast<int>(std::ceil(m_cx - w));
        const int x1 = static_cast<int>(std::floor(m_cx + w));
        // A thin slice can fall between two pixel positions: in a box 2 wide and 100 high, row 0
        // spans 0.36 to 0.64, which holds no pixel. Callers must expect an empty row even inside
        // the box.
        if (x0 > x1)
            return std::nullopt;
        return RowSpan{x0, x1};
    }

private:
    int m_top;
    int m_bottom;
    double m_cx;
    double m_cy;
    double m_a;
    double m_b;
};

// Only the columns are clipped here; the caller must already have checked that y lies in the clip.
void AppendClippedRow(int y, int x0, int x1, const QRect& clip, std::vector<QPoint>& out)
{
    x0 = std::max(x0, clip.left());
    x1 = std::min(x1, clip.right());
    for (int x = x0; x <= x1; ++x)
        out.emplace_back(x, y);
}

// Appends the end of each flat piece but not its start, so the caller puts the curve's first point
// in the list beforehand.
void FlattenInto(QPointF p0, QPointF c1, QPointF c2, QPointF p3, int depth, std::vector<QPoint>& out)
{
    const auto distanceToChord = [&](QPointF q) {
        const QPointF d = p3 - p0;
        const double len = std::hypot(d.x(), d.y());
        // With both ends in one place the chord has no direction. The distance to that point is
        // used instead, so a curve that loops back to its start is still split.
        if (len < 1e-9)
            return std::hypot(q.x() - p0.x(), q.y() - p0.y());
        return std::abs((q.x() - p0.x()) * d.y() - (q.y() - p0.y()) * d.x()) / len;
    };
    // A Bezier curve stays within the hull of its four points, so controls within a quarter pixel
    // of the chord's line keep the curve as close to it. The depth limit bounds the recursion at
    // 2^16 pieces.
    if (depth >= 16 || std::max(distanceToChord(c1), distanceToChord(c2)) <= 0.25) {
        const QPoint p(static_cast<int>(std::lround(p3.x())), static_cast<int>(std::lround(p3.y())));
        if (out.empty() || out.back() != p)
            out.push_back(p);
        return;
    }
    // Halves the curve by repeated midpoints; m lies on the curve and is shared by both halves.
    // The first half is flattened first, which keeps the points in path order.
    const QPointF a = (p0 + c1) / 2, b = (c1 + c2) / 2, c = (c2 + p3) / 2;
    const QPointF d = (a + b) / 2, e = (b + c) / 2;
    const QPointF m = (d + e) / 2;
    FlattenInto(p0, a, d, m, depth + 1, out);
    FlattenInto(m, e, c, p3, depth + 1, out);
}

// The x interval (open) of a row where a linear function k * x + c lies in (lo, hi);
// nullopt when no x qualifies.
struct Interval
{
    double lo;
    double hi;
};
std::optional<Interval> SolveBand(double k, double c, double lo, double hi)
{
    // Without a slope the value is c for the whole row, so either every x qualifies or none does.
    // The bounds of 1e18 stand for no limit; the caller narrows them with its other interval.
    if (std::abs(k) < 1e-12) {
        if (c > lo && c < hi)
            return Interval{-1e18, 1e18};
        return std::nullopt;
    }
    double a = (lo - c) / k, b = (hi - c) / k;
    // A negative slope swaps the ends: k = -2, c = 4 and the band (0, 10) give 2 and -3, returned
    // as (-3, 2).
    if (a > b)
        std::swap(a, b);
    return Interval{a, b};
}

} // namespace

Pattern::Pattern(std::vector<int> onOff, std::int64_t position) : m_onOff(std::move(onOff))
{
    for (int len : m_onOff)
        m_period += std::max(len, 0);
    // The second remainder brings a negative start into range: lengths {3, 2} and position -1 give
    // 4, the last off pixel. Lengths that add up to nothing leave the period at 0, which counts as
    // solid.
    m_position = m_period > 0 ? ((position % m_period) + m_period) % m_period : 0;
}

bool Pattern::IsOn() const
{
    if (m_period == 0)
        return true;
    // Uses up the lengths one by one until the position falls inside one; even indices are on, odd
    // ones off. With {3, 2}, position 3 passes the first length and lands at 0 in the second, so
    // it is off.
    std::int64_t at = m_position;
    for (std::size_t i = 0; i < m_onOff.size(); ++i) {
        if (at < m_onOff[i])
            return i % 2 == 0;
        at -= std::max(m_onOff[i], 0);
    }
    return false;
}

void Pattern::Advance(std::int64_t steps)
{
    // Reducing steps first keeps the sum small for long skips, and adding a period keeps it from
    // going negative when steps is negative.
    if (m_period > 0)
        m_position = (m_position + steps % m_period + m_period) % m_period;
}

void AddLine(QPoint a, QPoint b, const QRect& clip, Pattern& pattern, std::vector<QPoint>& out)
{
    const std::int64_t dx = std::int64_t(b.x()) - a.x(), dy = std::int64_t(b.y()) - a.y();
    const std::int64_t n = std::max(std::abs(dx), std::abs(dy));
    // With b left out, a line of no length has no pixel and does not move the pattern.
    if (n == 0)
        return;
    const bool xMajor = std::abs(dx) >= std::abs(dy);
    const std::int64_t m = xMajor ? std::abs(dy) : std::abs(dx);
    const int sMajor = (xMajor ? dx : dy) < 0 ? -1 : 1;
    const int sMinor = (xMajor ? dy : dx) < 0 ? -1 : 1;
    // From here on the work is in major and minor coordinates, so one loop serves flat and steep
    // lines; the axes are swapped back only when a pixel is appended.
    const std::int64_t major0 = xMajor ? a.x() : a.y(), minor0 = xMajor ? a.y() : a.x();
    const std::int64_t majorLo = xMajor ? clip.left() : clip.top(),
                       majorHi = xMajor ? clip.right() : clip.bottom();
    const std::int64_t minorLo = xMajor ? clip.top() : clip.left(),
                       minorHi = xMajor ? clip.bottom() : clip.right();
    // Minor offset of step i: the exact line rounded, ties toward b.
    const auto minorOffset = [&](std::int64_t i) { return (2 * i * m + n) / (2 * n); };

    std::int64_t first = 0, last = n - 1;
    // Major axis inside the clip.
    if (sMajor > 0) {
        first = std::max(first, majorLo - major0);
        last = std::min(last, majorHi - major0);
    } else {
        // Running backwards, step i is at major0 - i, so the clip's high edge limits the first
        // step and its low edge the last.
        first = std::max(first, major0 - majorHi);
        last = std::min(last, major0 - majorLo);
    }
    // Minor axis inside the clip; the offset never decreases with i and runs from 0 to
    // at most m, so a bound outside that range cuts nothing and needs no search (the
    // common case of a short stitch well inside the window).
    const std::int64_t offLo = sMinor > 0 ? minorLo - minor0 : minor0 - minorHi;
    const std::int64_t offHi = sMinor > 0 ? minorHi - minor0 : minor0 - minorLo;
    if (first <= last && offLo > 0)
        first = std::max(first, FirstTrue(0, n - 1, [&](std::int64_t i) { return minorOffset(i) >= offLo; }));
    // FirstTrue finds the first step past the far bound, and the step before it is the last one to
    // draw. The search covers the whole line, and min keeps any tighter limit from the major axis.
    if (first <= last && offHi < m)
        last =
            std::min(last, FirstTrue(0, n - 1, [&](std::int64_t i) { return minorOffset(i) > offHi; }) - 1);
    if (first > last) {
        // A line wholly outside the clip still uses up its length of the pattern, or the dashes of
        // the next line would start at the wrong place.
        pattern.Advance(n);
        return;
    }
    pattern.Advance(first);
    // minorOffset(i) stepped incrementally: offset = num / (2n) with num = 2im + n, and
    // num grows by 2m <= 2n a step, so the offset grows by at most one.
    const std::int64_t twoN = 2 * n, twoM = 2 * m;
    // From (0, 0) to (5, 2), n = 5 and m = 2: rest starts at 5 and grows by 4 a step, less 10
    // whenever it reaches 10, which gives the offsets 0, 0, 1, 1, 2. Starting at a clipped first
    // step gives the same pixels as walking from step 0.
    std::int64_t offset = minorOffset(first);
    std::int64_t rest = (2 * first * m + n) - offset * twoN;
    const bool solid = pattern.IsSolid();
    out.reserve(out.size() + static_cast<std::size_t>(last - first + 1));
    for (std::int64_t i = first; i <= last; ++i) {
        if (solid || pattern.IsOn()) {
            const std::int64_t major = major0 + sMajor * i, minor = minor0 + sMinor * offset;
            out.emplace_back(static_cast<int>(xMajor ? major : minor),
                             static_cast<int>(xMajor ? minor : major));
        }
        if (!solid)
            pattern.Advance(1);
        rest += twoM;
        if (rest >= twoN) {
            rest -= twoN;
            ++offset;
        }
    }
    // Together with the skip to first and the loop's own steps this makes exactly n, however much
    // was clipped.
    if (!solid)
        pattern.Advance(n - 1 - last);
}

void AddWideSegment(QPointF a, QPointF b, int width, const QRect& clip, std::vector<QPoint>& out)
{
    // The shape is a disc at each end and a rectangle between them, with strict bounds. On a
    // horizontal path at y = 5, width 3 covers rows 4 to 6; width 2, shifted to 4.5, covers rows 4
    // and 5.
    const double r = width / 2.0;
    if (width % 2 == 0) {
        // An even width has no middle pixel: its band straddles the path by half a pixel.
        a -= QPointF(0.5, 0.5);
        b -= QPointF(0.5, 0.5);
    }
    const double len = std::hypot(b.x() - a.x(), b.y() - a.y());
    // When both ends coincide the direction stays zero and only the discs count, so the result is
    // a round dot.
    const double ux = len > 0 ? (b.x() - a.x()) / len : 0.0, uy = len > 0 ? (b.y() - a.y()) / len : 0.0;
    const int y0 = std::max(clip.top(), static_cast<int>(std::floor(std::min(a.y(), b.y()) - r)));
    const int y1 = std::min(clip.bottom(), static_cast<int>(std::ceil(std::max(a.y(), b.y()) + r)));
    for (int y = y0; y <= y1; ++y) {
        // Starts as an inverted, empty interval that each part widens. The shape is convex, so its
        // parts in a row join into a single run and the two ends are enough.
        double lo = 1e18, hi = -1e18;
        const auto take = [&](Interval iv) {
            lo = std::min(lo, iv.lo);
            hi = std::max(hi, iv.hi);
        };
        for (QPointF c : {a, b}) {
            const double ddy = y - c.y();
            if (std::abs(ddy) < r) {
                const double w = std::sqrt(r * r - ddy * ddy);
                take({c.x() - w, c.x() + w});
            }
        }
        if (len > 0) {
            // Along the segment: 0 < (p - a) . u < len; across it: |(p - a) x u| < r.
            const auto along = SolveBand(ux, (y - a.y()) * uy - a.x() * ux, 0.0, len);
            const auto across = SolveBand(-uy, (y - a.y()) * ux + a.x() * uy, -r, r);
            if (along && across) {
                const double l = std::max(along->lo, across->lo), h = std::min(along->hi, across->hi);
                if (l < h)
                    take({l, h});
            }
        }
        if (lo >= hi)
            continue;
        // The interval is open, so a pixel exactly on its edge is left out: 2.0 to 5.0 gives 3 and
        // 4. Clamping to the clip while still in double keeps the later conversion to int within
        // range.
        const double xs = std::max<double>(std::floor(lo) + 1, clip.left());
        const double xe = std::min<double>(std::ceil(hi) - 1, clip.right());
        for (double x = xs; x <= xe; ++x)
            out.emplace_back(static_cast<int>(x), y);
    }
}

void AddWideLine(QPoint a, QPoint b, int width, const QRect& clip, Pattern& pattern, std::vector<QPoint>& out)
{
    // A solid line is drawn as one piece, even when a and b coincide. A dashed line of no length
    // has no steps and draws nothing.
    if (pattern.IsSolid()) {
        AddWideSegment(a, b, width, clip, out);
        return;
    }
    const std::int64_t n =
        std::max(std::abs(std::int64_t(b.x()) - a.x()), std::abs(std::int64_t(b.y()) - a.y()));
    const auto at = [&](std::int64_t i) {
        const double t = n > 0 ? double(i) / double(n) : 0.0;
        return QPointF(a.x() + (b.x() - a.x()) * t, a.y() + (b.y() - a.y()) * t);
    };
    // Only steps whose piece can reach the clip are walked; the pattern skips the rest.
    const bool xMajor = std::abs(b.x() - a.x()) >= std::abs(b.y() - a.y());
    const std::int64_t major0 = xMajor ? a.x() : a.y();
    const std::int64_t dir = (xMajor ? b.x() - a.x() : b.y() - a.y()) < 0 ? -1 : 1;
    // The margin exceeds half the width plus the half-pixel shift of even widths. Dashes that only
    // reach into the clip are therefore kept, and the round end made where a dash is cut at the
    // margin falls outside the clip.
    const std::int64_t lo = (xMajor ? clip.left() : clip.top()) - width - 1;
    const std::int64_t hi = (xMajor ? clip.right() : clip.bottom()) + width + 1;
    std::int64_t first = dir > 0 ? lo - major0 : major0 - hi;
    std::int64_t last = dir > 0 ? hi - major0 : major0 - lo;
    first = std::max<std::int64_t>(first, 0);
    last = std::min<std::int64_t>(last, n - 1);
    if (first > last) {
        pattern.Advance(n);
        return;
    }
    pattern.Advance(first);
    // Holds the first step of the dash being collected, or -1 between dashes.
    std::int64_t runStart = -1;
    for (std::int64_t i = first; i <= last; ++i) {
        const bool on = pattern.IsOn();
        if (on && runStart < 0)
            runStart = i;
        if (!on && runStart >= 0) {
            // Each piece runs from its first to its last on step, and its round ends reach half
            // the width further. Dashes with short gaps can thus overlap and append a pixel twice;
            // ToSpans removes the repeats.
            AddWideSegment(at(runStart), at(i - 1), width, clip, out);
            runStart = -1;
        }
        pattern.Advance(1);
    }
    if (runStart >= 0)
        AddWideSegment(at(runStart), at(last), width, clip, out);
    pattern.Advance(n - 1 - last);
}

std::vector<QPoint> FlattenBezier(QPoint p0, QPoint c1, QPoint c2, QPoint p3)
{
    // FlattenInto adds only the ends of pieces and skips repeats, so four equal points give a list
    // of one point.
    std::vector<QPoint> out{p0};
    FlattenInto(p0, c1, c2, p3, 0, out);
    if (out.back() != p3)
        out.push_back(p3);
    return out;
}

namespace {

// Sorts pixels by row, then by column. The pixels of a line come row after row (up or
// down), each row's run in one direction: then only the runs are put in order, and a
// line costs no sort of all its pixels. Any other set is sorted whole.
void SortByRows(std::vector<QPoint>& pixels)
{
    const auto rowBefore = [](QPoint l, QPoint r) { return l.y() < r.y(); };
    const auto before = [](QPoint l, QPoint r) { return l.y() != r.y() ? l.y() < r.y() : l.x() < r.x(); };
    if (!std::is_sorted(pixels.begin(), pixels.end(), rowBefore)) {
        if (!std::is_sorted(pixels.rbegin(), pixels.rend(), rowBefore)) {
            std::sort(pixels.begin(), pixels.end(), before);
            return;
        }
        // Reversing puts the rows in order but also turns each row's run around: (0,1), (1,1),
        // (2,0) becomes (2,0), (1,1), (0,1), and the loop below then reverses row 1.
        std::reverse(pixels.begin(), pixels.end());
    }
    for (auto row = pixels.begin(); row != pixels.end();) {
        const auto end = std::find_if(row, pixels.end(), [y = row->y()](QPoint p) { return p.y() != y; });
        if (!std::is_sorted(row, end, before)) {
            if (std::is_sorted(std::make_reverse_iterator(end), std::make_reverse_iterator(row), before))
                std::reverse(row, end);
            else
                std::sort(row, end, before);
        }
        row = end;
    }
}

} // namespace

std::vector<Span> ToSpans(std::vector<QPoint>& pixels)
{
    SortByRows(pixels);
    // Removes only adjacent repeats, so it relies on the sort above. The caller's vector is
    // changed too and ends up sorted and distinct.
    pixels.erase(std::unique(pixels.begin(), pixels.end()), pixels.end());
    std::vector<Span> spans;
    for (QPoint p : pixels) {
        if (!spans.empty() && spans.back().y == p.y() && spans.back().x1 + 1 == p.x())
            spans.back().x1 = p.x();
        else
            spans.push_back({p.y(), p.x(), p.x()});
    }
    return spans;
}

std::vector<Span> Subtract(const std::vector<Span>& spans, const std::vector<QPoint>& sortedPixels)
{
    const auto before = [](QPoint l, QPoint r) { return l.y() != r.y() ? l.y() < r.y() : l.x() < r.x(); };
    std::vector<Span> result;
    for (const Span& s : spans) {
        auto it = std::lower_bound(sortedPixels.begin(), sortedPixels.end(), QPoint(s.x0, s.y), before);
        // x is the first pixel of the span not yet settled. Taking 0, 4 and 9 out of 0..9 leaves
        // 1..3 and 5..8; at the end x is 10, so no tail is added.
        int x = s.x0;
        for (; it != sortedPixels.end() && it->y() == s.y && it->x() <= s.x1; ++it) {
            if (it->x() > x)
                result.push_back({s.y, x, it->x() - 1});
            x = it->x() + 1;
        }
        if (x <= s.x1)
            result.push_back({s.y, x, s.x1});
    }
    return result;
}

EllipsePixels Ellipse(const QRect& box, const QRect& clip)
{
    EllipsePixels result;
    const EllipseRows rows(box);
    const int y0 = std::max(box.top(), clip.top()), y1 = std::min(box.bottom(), clip.bottom());
    for (int y = y0; y <= y1; ++y) {
        const auto row = rows.Row(y);
        if (!row)
            continue;
        // The neighbouring rows are taken from the ellipse without regard to the clip, so a clip
        // edge does not create outline pixels.
        const auto above = rows.Row(y - 1), below = rows.Row(y + 1);
        // Pixels whose four neighbours are all inside form the interior.
        int in0 = row->x0 + 1, in1 = row->x1 - 1;
        if (above && below) {
            // In a box of 0..9 by 0..9, row 1 covers 1..8, row 0 covers 3..6 and row 2 covers
            // 1..8. The interior of row 1 is then 3..6, and 1, 2, 7 and 8 are outline.
            in0 = std::max({in0, above->x0, below->x0});
            in1 = std::min({in1, above->x1, below->x1});
        } else {
            // A row with no row above or below it has no interior; the inverted range sends it
            // whole to the outline.
            in0 = 1;
            in1 = 0;
        }
        if (in0 > in1) {
            AppendClippedRow(y, row->x0, row->x1, clip, result.outline);
            continue;
        }
        AppendClippedRow(y, row->x0, in0 - 1, clip, result.outline);
        AppendClippedRow(y, in1 + 1, row->x1, clip, result.outline);
        const int c0 = std::max(in0, clip.left()), c1 = std::min(in1, clip.right());
        if (c0 <= c1)
            result.interior.push_back({y, c0, c1});
    }
    return result;
}

EllipsePixels EllipseRing(const QRect& box, int width, const QRect& clip)
{
    EllipsePixels result;
    // Grow and shrink add up to the width, and an odd width puts the extra pixel inside: width 3
    // grows by 1 and shrinks by 2.
    const int grow = width / 2, shrink = width - grow;
    const QRect outerBox = box.adjusted(-grow, -grow, grow, grow);
    const QRect innerBox = box.adjusted(shrink, shrink, -shrink, -shrink);
    const EllipseRows outer(outerBox);
    // When the pen is too wide for the box to leave a hole, each row is filled from edge to edge
    // and the interior stays empty.
    const bool hasInner = innerBox.width() > 0 && innerBox.height() > 0;
    const EllipseRows inner(hasInner ? innerBox : QRect());
    const int y0 = std::max(outerBox.top(), clip.top()), y1 = std::min(outerBox.bottom(), clip.bottom());
    for (int y = y0; y <= y1; ++y) {
        const auto o = outer.Row(y);
        if (!o)
            continue;
        const auto i = hasInner ? inner.Row(y) : std::nullopt;
        if (!i) {
            AppendClippedRow(y, o->x0, o->x1, clip, result.outline);
            continue;
        }
        AppendClippedRow(y, o->x0, i->x0 - 1, clip, result.outline);
        AppendClippedRow(y, i->x1 + 1, o->x1, clip, result.outline);
        const int c0 = std::max(i->x0, clip.left()), c1 = std::min(i->x1, clip.right());
        if (c0 <= c1)
            result.interior.push_back({y, c0, c1});
    }
    return result;
}

double AngleAbout(const QRect& box, QPointF p)
{
    const double cx = (box.left() + box.right()) / 2.0, cy = (box.top() + box.bottom()) / 2.0;
    // Device y grows downward, so it is negated to make angles run counter-clockwise: a point
    // straight above the centre gives pi / 2.
    double angle = std::atan2(-(p.y() - cy), p.x() - cx);
    if (angle < 0)
        angle += 2 * std::numbers::pi;
    return angle;
}

std::vector<Span> PolygonFill(const std::vector<QPoint>& polygon, const QRect& clip)
{
    std::vector<Span> spans;
    if (polygon.size() < 3)
        return spans;
    int top = polygon.front().y(), bottom = top;
    for (QPoint p : polygon) {
        top = std::min(top, p.y());
        bottom = std::max(bottom, p.y());
    }
    std::vector<double> xs;
    for (int y = std::max(top, clip.top()); y <= std::min(bottom - 1, clip.bottom()); ++y) {
        // Corners have whole coordinates, so a row's centre does not pass through one. Each edge
        // is clearly crossed or not, and a horizontal edge is skipped before it could cause a
        // division by zero.
        const double yc = y + 0.5;
        xs.clear();
        for (std::size_t i = 0; i < polygon.size(); ++i) {
            const QPoint p = polygon[i], q = polygon[(i + 1) % polygon.size()];
            if ((p.y() <= yc) == (q.y() <= yc))
                continue;
            xs.push_back(p.x() + (yc - p.y()) * (q.x() - p.x()) / double(q.y() - p.y()));
        }
        // A closed outline crosses a row an even number of times; once sorted, the crossings pair
        // up as entry and exit.
        std::sort(xs.begin(), xs.end());
        for (std::size_t i = 0; i + 1 < xs.size(); i += 2) {
            // Pixel x is inside when its centre x + 0.5 lies in [xs[i], xs[i + 1]).
            const int x0 = std::max(static_cast<int>(std::ceil(xs[i] - 0.5)), clip.left());
            // The right end is exclusive, so two polygons sharing an edge do not both fill the
            // pixels along it.
            const int x1 = std::min(static_cast<int>(std::ceil(xs[i + 1] - 0.5)) - 1, clip.right());
            if (x0 <= x1)
                spans.push_back({y, x0, x1});
        }
    }
    return spans;
}

void AddRectBorder(const QRect& rect, const QRect& clip, std::vector<QPoint>& out)
{
    if (rect.isEmpty())
        return;
    const auto row = [&](int y) {
        if (y >= clip.top() && y <= clip.bottom())
            AppendClippedRow(y, rect.left(), rect.right(), clip, out);
    };
    row(rect.top());
    // A rectangle one row high has the same top and bottom; drawing it once keeps each pixel
    // single.
    if (rect.bottom() != rect.top())
        row(rect.bottom());
    // Only the rows between top and bottom, since the corners are already in the full rows above.
    for (int y = std::max(rect.top() + 1, clip.top()); y <= std::min(rect.bottom() - 1, clip.bottom()); ++y) {
        for (int x : {rect.left(), rect.right()}) {
            if (x >= clip.left() && x <= clip.right())
                out.emplace_back(x, y);
            if (rect.left() == rect.right())
                break;
        }
    }
}

} // namespace raster
