#include "platform/DC.h"
#include "platform/Raster.h"
#include "support/PixelTesting.h"

#include <QPainter>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

// The one-pixel line by its definition: step i of n along the major axis, the minor
// offset the exact line rounded with ties toward the end, the end pixel left out, only
// pixels inside the clip, and the pattern advancing by every step.
std::vector<QPoint> LineByDefinition(QPoint a, QPoint b, const QRect& clip, std::vector<int> onOff)
{
    raster::Pattern pattern(std::move(onOff));
    const std::int64_t dx = b.x() - a.x(), dy = b.y() - a.y();
    const std::int64_t n = std::max(std::abs(dx), std::abs(dy));
    const bool xMajor = std::abs(dx) >= std::abs(dy);
    const std::int64_t m = xMajor ? std::abs(dy) : std::abs(dx);
    const int sMajor = (xMajor ? dx : dy) < 0 ? -1 : 1, sMinor = (xMajor ? dy : dx) < 0 ? -1 : 1;
    std::vector<QPoint> out;
    for (std::int64_t i = 0; i < n; ++i) {
        const std::int64_t off = (2 * i * m + n) / (2 * n);
        const std::int64_t major = (xMajor ? a.x() : a.y()) + sMajor * i;
        const std::int64_t minor = (xMajor ? a.y() : a.x()) + sMinor * off;
        const QPoint p(int(xMajor ? major : minor), int(xMajor ? minor : major));
        if (pattern.IsOn() && clip.contains(p))
            out.push_back(p);
        pattern.Advance(1);
    }
    return out;
}

} // namespace

// The incremental stepping of lines gives exactly the pixels of the definition, in
// every octant, clipped or not, solid or dotted.
TEST(RasterAddLine, MatchesTheDefinitionInEveryOctantAndClip)
{
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> coordinate(-60, 160);
    const QRect clips[] = {QRect(0, 0, 100, 100), QRect(20, 30, 17, 41), QRect(-1000, -1000, 3000, 3000)};
    for (int k = 0; k < 3000; ++k) {
        const QPoint a(coordinate(random), coordinate(random)), b(coordinate(random), coordinate(random));
        const QRect& clip = clips[k % 3];
        const std::vector<int> pattern = k % 2 == 0 ? std::vector<int>{} : std::vector<int>{3, 3};
        raster::Pattern walked(pattern);
        std::vector<QPoint> got;
        raster::AddLine(a, b, clip, walked, got);
        ASSERT_EQ(got, LineByDefinition(a, b, clip, pattern))
            << "(" << a.x() << "," << a.y() << ")-(" << b.x() << "," << b.y() << ") case " << k;
        raster::Pattern expected(pattern);
        expected.Advance(std::max(std::abs(b.x() - a.x()), std::abs(b.y() - a.y())));
        EXPECT_EQ(walked.Position(), expected.Position());
    }
}

// LineTo into an image paints each pixel of the line once with the raster operation,
// as it does through a painter on the same image.
TEST(RasterAddLine, LineToOnAnImageMatchesThePainterPath)
{
    for (int rop : {R2_COPYPEN, R2_XORPEN, R2_NOTXORPEN, R2_MASKPEN, R2_NOT}) {
        QImage direct = MakeImage(60, 60, RGB(0x33, 0x66, 0x99));
        QImage painted = direct;
        {
            CDC dc(direct);
            dc.SetROP2(rop);
            dc.SelectObject(CPen(PS_DOT, 0, RGB(0x0F, 0xF0, 0x55)));
            dc.MoveTo(3, 50);
            dc.LineTo(55, 7);
            dc.LineTo(20, 58);
        }
        {
            QPainter painter(&painted);
            CDC dc(painter);
            dc.SetROP2(rop);
            dc.SelectObject(CPen(PS_DOT, 0, RGB(0x0F, 0xF0, 0x55)));
            dc.MoveTo(3, 50);
            dc.LineTo(55, 7);
            dc.LineTo(20, 58);
        }
        EXPECT_EQ(direct, painted) << "rop " << rop;
    }
}

namespace raster_spans_test {

// Pixels become spans row by row, left to right, whatever order they come in: a line's
// pixels come row after row up or down, each row's run left or right; other sets come
// in any order. Repeated pixels count once. Spans worked by hand.
TEST(RasterToSpans, AnyOrderGivesTheSameRowsOfSpans)
{
    using raster::Span;
    const std::vector<Span> line = {{0, 0, 2}, {1, 3, 5}, {2, 6, 6}};
    const struct
    {
        const char* what;
        std::vector<QPoint> pixels;
        std::vector<Span> spans;
    } cases[] = {
        {"rows down, runs right", {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 1}, {5, 1}, {6, 2}}, line},
        {"rows up, runs left", {{6, 2}, {5, 1}, {4, 1}, {3, 1}, {2, 0}, {1, 0}, {0, 0}}, line},
        {"rows down, runs left", {{2, 0}, {1, 0}, {0, 0}, {5, 1}, {4, 1}, {3, 1}, {6, 2}}, line},
        {"rows up, runs right", {{6, 2}, {3, 1}, {4, 1}, {5, 1}, {0, 0}, {1, 0}, {2, 0}}, line},
        {"no order", {{4, 1}, {0, 0}, {6, 2}, {2, 0}, {3, 1}, {1, 0}, {5, 1}}, line},
        {"rows in order, a run out of order", {{1, 0}, {0, 0}, {2, 0}, {3, 1}, {5, 1}, {4, 1}, {6, 2}}, line},
        {"repeats and gaps",
         {{3, 4}, {0, 4}, {3, 4}, {1, 4}, {7, 5}, {7, 5}},
         {{4, 0, 1}, {4, 3, 3}, {5, 7, 7}}},
        {"a column upwards", {{2, 3}, {2, 2}, {2, 1}}, {{1, 2, 2}, {2, 2, 2}, {3, 2, 2}}},
        {"nothing", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<QPoint> pixels = c.pixels;
        EXPECT_EQ(raster::ToSpans(pixels), c.spans);
    }
}

} // namespace raster_spans_test
