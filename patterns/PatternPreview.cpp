/*
 * Packs a pattern's movements into a byte stream of polylines and draws that stream scaled into a
 * rectangle. Building and drawing share nothing but the stream's layout, so a change to a block's
 * size or field order has to be made in both the builder and the walker. Drawing walks the stream
 * twice, first for the extent that sets the scale and then for the lines, and both passes use the
 * same walker and so stop at the same malformed block.
 */
#include "patterns/PatternPreview.h"

#include "model/ScaledPreview.h"
#include "platform/DC.h"
#include "platform/GdiObjects.h"

#include <algorithm>

namespace {

constexpr std::uint8_t kHeadBlock = 0x0E;
constexpr std::uint8_t kPolylineBlock = 0x08;
constexpr std::size_t kHeadBlockBytes = 11;
constexpr std::uint16_t kStyleSolid = 0xFFFF;
constexpr std::uint16_t kStyleDashed = 0x6666;
// BuildPreviewStream does not write this style or the next one, but DrawPreviewStream accepts
// them.
constexpr std::uint16_t kStyleLongDash = 0xFFFC;
constexpr std::uint16_t kStyleHalfDash = 0xFF00;

void PutWord(std::vector<std::uint8_t>& out, std::uint16_t v)
{
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

std::uint16_t WordAt(const std::vector<std::uint8_t>& s, std::size_t at)
{
    return static_cast<std::uint16_t>(s[at] | (s[at + 1] << 8));
}

std::int16_t ShortAt(const std::vector<std::uint8_t>& s, std::size_t at)
{
    return static_cast<std::int16_t>(WordAt(s, at));
}

// One block of the stream: nothing when the walk ends at `at`.
struct PolylineBlock
{
    std::size_t points = 0; // offset of the first point
    std::size_t count = 0;  // N - 1 points
    std::uint16_t style = 0;
};

// Walks the stream's blocks, calling visit for each polyline block with N > 1.
template <typename Visit> void WalkPreviewStream(const std::vector<std::uint8_t>& s, Visit visit)
{
    std::size_t at = 0;
    while (at < s.size()) {
        if (s[at] == kHeadBlock) {
            // The head is stepped over whole, so a byte inside it that equals kPolylineBlock is
            // not taken for a block. A cut-off head carries the position past the end, which ends
            // the loop.
            at += kHeadBlockBytes;
            continue;
        }
        if (s[at] != kPolylineBlock || at + 7 > s.size()) {
            return;
        }
        const std::size_t n = WordAt(s, at + 1);
        // The 7 bytes before the points plus 4 for each of N - 1 points come to 3 + 4N: N = 3
        // gives 15 bytes with two points. An N of 0 or 1 is stepped over without a visit, so a
        // visitor gets at least one point.
        const std::size_t bytes = 3 + 4 * n;
        if (n > 1) {
            if (at + 7 + 4 * (n - 1) > s.size()) {
                return;
            }
            if (!visit(PolylineBlock{at + 7, n - 1, WordAt(s, at + 5)})) {
                return;
            }
        }
        at += bytes;
    }
}

} // namespace

std::vector<std::uint8_t> BuildPreviewStream(const std::vector<EMBDATA>& preview)
{
    // Records of other codes are skipped, so they do not break a run.
    std::vector<const EMBDATA*> moves;
    moves.reserve(preview.size());
    for (const EMBDATA& record : preview) {
        if (record.code == kEmbStitch || record.code == kEmbFeed) {
            moves.push_back(&record);
        }
    }
    std::vector<std::uint8_t> out;
    std::size_t i = 0;
    while (i < moves.size()) {
        const EMBDATA& first = *moves[i];
        std::size_t end = i + 1;
        // A run ends only where the code changes between stitch and feed. Its head takes kind and
        // flagA from the first record alone.
        while (end < moves.size() && moves[end]->code == first.code) {
            ++end;
        }
        const std::uint8_t head[kHeadBlockBytes] = {kHeadBlock, 0x02, 0x00, first.code,  first.kind, 0x00,
                                                    0x00,       0x00, 0x00, first.flagA, 0x00};
        out.insert(out.end(), head, head + kHeadBlockBytes);
        const std::size_t run = end - i;
        out.push_back(kPolylineBlock);
        // A run of r records has r + 1 points, the first start and then every end, and N is one
        // more than that. A single record therefore gives N = 3.
        PutWord(out, static_cast<std::uint16_t>(run + 2));
        out.push_back(0);
        out.push_back(0);
        PutWord(out, first.code == kEmbStitch ? kStyleSolid : kStyleDashed);
        PutWord(out, static_cast<std::uint16_t>(first.x1));
        PutWord(out, static_cast<std::uint16_t>(first.y1));
        for (std::size_t r = i; r < end; ++r) {
            PutWord(out, static_cast<std::uint16_t>(moves[r]->x2));
            PutWord(out, static_cast<std::uint16_t>(moves[r]->y2));
        }
        i = end;
    }
    return out;
}

CRect CalcPreviewExtent(const std::vector<std::uint8_t>& stream)
{
    // The box starts inside out so that the first point sets all four sides.
    CRect box(32400, 32400, -32400, -32400);
    WalkPreviewStream(stream, [&](const PolylineBlock& block) {
        for (std::size_t p = 0; p < block.count; ++p) {
            const int x = ShortAt(stream, block.points + 4 * p);
            const int y = ShortAt(stream, block.points + 4 * p + 2);
            box.left = std::min<int>(box.left, x);
            box.right = std::max<int>(box.right, x);
            box.top = std::min<int>(box.top, y);
            box.bottom = std::max<int>(box.bottom, y);
        }
        return true;
    });
    return box;
}

CPoint MapPreviewPoint(int x, int y, CRect rect, CRect extent)
{
    const double scale = GetPreviewScale(rect, extent);
    // The centres are whole numbers before scaling starts, so an extent from -3 to 0 has its
    // middle at -1. With a scale of 2 and a rectangle centre of 100, x = 4 then lands at (4 + 1) *
    // 2 + 100 = 110.
    const int midX = (extent.left + extent.right) / 2;
    const int midY = (extent.top + extent.bottom) / 2;
    const int rectMidX = (rect.left + rect.right) / 2;
    const int rectMidY = (rect.top + rect.bottom) / 2;
    return CPoint(static_cast<std::int16_t>(static_cast<int>((x - midX) * scale + rectMidX)),
                  static_cast<std::int16_t>(static_cast<int>((y - midY) * scale + rectMidY)));
}

int DrawPreviewStream(CDC& dc, CRect rect, const std::vector<std::uint8_t>& stream)
{
    rect.DeflateRect(5, 5);
    dc.FillSolidRect(rect, RGB(212, 208, 200));
    if (stream.empty()) {
        return 0;
    }
    rect.DeflateRect(5, 5);
    const CRect extent = CalcPreviewExtent(stream);
    int result = 0;
    WalkPreviewStream(stream, [&](const PolylineBlock& block) {
        CPen pen;
        if (block.style >= kStyleSolid) {
            pen.CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
        } else if (block.style == kStyleDashed) {
            pen.CreateUserStylePen(1, RGB(0, 0, 0), {2, 2});
        } else if (block.style == kStyleLongDash) {
            pen.CreateUserStylePen(1, RGB(0, 0, 0), {14, 2});
        } else if (block.style == kStyleHalfDash) {
            pen.CreateUserStylePen(1, RGB(0, 0, 0), {8, 8});
        } else {
            // Ends the walk with the polylines before this one already drawn.
            result = -1;
            return false;
        }
        std::vector<CPoint> points;
        points.reserve(block.count);
        for (std::size_t p = 0; p < block.count; ++p) {
            const int x = ShortAt(stream, block.points + 4 * p);
            const int y = ShortAt(stream, block.points + 4 * p + 2);
            points.push_back(MapPreviewPoint(x, y, rect, extent));
        }
        // A polyline of one place (a single point) would draw nothing: it is a dot.
        if (std::all_of(points.begin(), points.end(),
                        [&](CPoint p) { return p.x == points.front().x && p.y == points.front().y; })) {
            // The test runs on mapped points, so a run whose different stream points all shrink
            // onto one pixel is also drawn as a dot.
            dc.SetPixel(points.front().x, points.front().y, RGB(0, 0, 0));
            return true;
        }
        const CPen old = dc.SelectObject(pen);
        dc.MoveTo(points.front());
        for (std::size_t p = 1; p < points.size(); ++p) {
            dc.LineTo(points[p]);
        }
        // The previous pen goes back before this block's pen leaves scope, since GDI must not
        // delete a pen that is still selected.
        dc.SelectObject(old);
        return true;
    });
    return result;
}
