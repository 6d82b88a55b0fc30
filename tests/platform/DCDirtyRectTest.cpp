#include "platform/DC.h"
#include "support/PixelTesting.h"

#include <QDir>
#include <QPainter>
#include <functional>
#include <gtest/gtest.h>

namespace {

constexpr COLORREF kDirtyWhite = RGB(255, 255, 255);
constexpr COLORREF kDirtyBlack = RGB(0, 0, 0);
constexpr COLORREF kBackground = RGB(30, 60, 90);

// The device rectangle (right and bottom exclusive) bounding every pixel that differs
// between the two images; empty when none does.
CRect ChangedBounds(const QImage& before, const QImage& after)
{
    CRect bounds;
    for (int y = 0; y < after.height(); ++y) {
        for (int x = 0; x < after.width(); ++x) {
            if (before.pixel(x, y) != after.pixel(x, y))
                bounds.UnionRect(bounds, CRect(x, y, x + 1, y + 1));
        }
    }
    return bounds;
}

bool Contains(const CRect& outer, const CRect& inner)
{
    return inner.IsRectEmpty() || (outer.left <= inner.left && outer.top <= inner.top &&
                                   outer.right >= inner.right && outer.bottom >= inner.bottom);
}

std::string Text(const CRect& r)
{
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" + std::to_string(r.right) +
           "," + std::to_string(r.bottom) + ")";
}

using Draw = std::function<void(CDC&)>;

// Draws on an image of the background colour and returns what the context reports,
// checking that it was empty before and is empty again once taken.
CRect DirtyOf(const Draw& draw, QImage* result = nullptr, int width = 60, int height = 50)
{
    QImage image = MakeImage(width, height, kBackground);
    CDC dc(image);
    EXPECT_TRUE(dc.TakeDirtyRect().IsRectEmpty());
    draw(dc);
    const CRect dirty = dc.TakeDirtyRect();
    EXPECT_TRUE(dc.TakeDirtyRect().IsRectEmpty());
    if (result)
        *result = image;
    return dirty;
}

} // namespace

// Bounds worked by hand from the pixel rules: a line leaves out its last pixel, a
// rectangle covers left..right-1 and top..bottom-1, a pen of width 3 reaches the
// pixels whose centres lie within 1.5 of the segment.
TEST(CDCDirtyRect, SimpleFiguresReportTheirExactPixelBounds)
{
    const struct
    {
        const char* name;
        Draw draw;
        CRect expected;
    } cases[] = {
        {"horizontal line",
         [](CDC& dc) {
             dc.MoveTo(5, 7);
             dc.LineTo(25, 7);
         },
         CRect(5, 7, 25, 8)},
        {"line leftward",
         [](CDC& dc) {
             dc.MoveTo(30, 5);
             dc.LineTo(10, 5);
         },
         CRect(11, 5, 31, 6)},
        // Ten steps along x; step 9 sits at y 10 + (2 * 9 * 5 + 10) / 20 = 15.
        {"sloping line",
         [](CDC& dc) {
             dc.MoveTo(10, 10);
             dc.LineTo(20, 15);
         },
         CRect(10, 10, 20, 16)},
        {"exclusive-or line",
         [](CDC& dc) {
             dc.SetROP2(R2_XORPEN);
             dc.SelectObject(CPen(PS_SOLID, 0, RGB(255, 0, 0)));
             dc.MoveTo(3, 40);
             dc.LineTo(3, 20);
         },
         CRect(3, 21, 4, 41)},
        {"two lines",
         [](CDC& dc) {
             dc.MoveTo(2, 2);
             dc.LineTo(8, 2);
             dc.MoveTo(40, 30);
             dc.LineTo(40, 44);
         },
         CRect(2, 2, 41, 44)},
        {"wide pen",
         [](CDC& dc) {
             dc.SelectObject(CPen(PS_SOLID, 3, kDirtyBlack));
             dc.MoveTo(10, 20);
             dc.LineTo(30, 20);
         },
         CRect(9, 19, 32, 22)},
        {"rectangle",
         [](CDC& dc) {
             dc.SelectObject(CBrush(RGB(255, 0, 0)));
             dc.Rectangle(30, 25, 3, 4);
         },
         CRect(3, 4, 30, 25)},
        {"rectangle without pen",
         [](CDC& dc) {
             dc.SelectStockObject(NULL_PEN);
             dc.Rectangle(2, 2, 8, 6);
         },
         CRect(2, 2, 7, 5)},
        {"ellipse", [](CDC& dc) { dc.Ellipse(4, 6, 43, 31); }, CRect(4, 6, 43, 31)},
        {"pixel", [](CDC& dc) { dc.SetPixel(7, 9, kDirtyBlack); }, CRect(7, 9, 8, 10)},
        {"two pixels",
         [](CDC& dc) {
             dc.SetPixel(7, 9, kDirtyBlack);
             dc.SetPixel(20, 3, kDirtyBlack);
         },
         CRect(7, 3, 21, 10)},
        {"solid fill", [](CDC& dc) { dc.FillSolidRect(5, 6, 10, 4, kDirtyBlack); }, CRect(5, 6, 15, 10)},
        // Window extent 1 to viewport extent 3, viewport origin (5, 5): (0, 0) to (4, 2)
        // runs from device (5, 5) to (17, 11); step 11 sits at 5 + (2 * 11 * 6 + 12) / 24.
        {"mapped line",
         [](CDC& dc) {
             dc.SetMapMode(MM_ANISOTROPIC);
             dc.SetViewportExt(3, 3);
             dc.SetViewportOrg(5, 5);
             dc.MoveTo(0, 0);
             dc.LineTo(4, 2);
         },
         CRect(5, 5, 17, 12)},
        {"mapped rectangle",
         [](CDC& dc) {
             dc.SetMapMode(MM_ANISOTROPIC);
             dc.SetViewportExt(3, 3);
             dc.SetViewportOrg(5, 5);
             dc.Rectangle(1, 1, 5, 4);
         },
         CRect(8, 8, 20, 17)},
        {"clipped to the device",
         [](CDC& dc) {
             dc.MoveTo(-10, 5);
             dc.LineTo(100, 5);
         },
         CRect(0, 5, 60, 6)},
        {"clipped to the clip",
         [](CDC& dc) {
             dc.IntersectClipRect(10, 0, 20, 50);
             dc.MoveTo(-10, 5);
             dc.LineTo(100, 5);
             dc.FillSolidRect(0, 0, 60, 50, kDirtyBlack);
         },
         CRect(10, 0, 20, 50)},
        {"nothing drawn", [](CDC&) {}, CRect()},
        {"outside the device",
         [](CDC& dc) {
             dc.MoveTo(-10, -5);
             dc.LineTo(100, -5);
             dc.Rectangle(70, 0, 90, 40);
         },
         CRect()},
        {"no operation",
         [](CDC& dc) {
             dc.SetROP2(R2_NOP);
             dc.Rectangle(5, 5, 20, 20);
         },
         CRect()},
        {"figure of no area", [](CDC& dc) { dc.Ellipse(5, 5, 5, 20); }, CRect()},
    };
    for (const auto& c : cases) {
        QImage image;
        const CRect dirty = DirtyOf(c.draw, &image);
        EXPECT_EQ(dirty, c.expected) << c.name << ": " << Text(dirty);
        EXPECT_EQ(ChangedBounds(MakeImage(60, 50, kBackground), image), c.expected) << c.name;
    }
}

// Every figure, pen and mapping of the pixel tests: the report is the bounding box of
// the changed pixels, and stays the same when an exclusive-or pass takes them back.
TEST(CDCDirtyRect, EveryFigureReportsTheBoundsOfWhatItChanged)
{
    const std::vector<std::pair<const char*, Draw>> figures = {
        {"polyline",
         [](CDC& dc) {
             const CPoint p[] = {{1, 1}, {45, 9}, {3, 40}, {44, 44}, {1, 1}, {20, -10}};
             dc.Polyline(p, 6);
         }},
        {"bezier",
         [](CDC& dc) {
             const CPoint p[] = {{5, 40}, {60, -20}, {-20, -20}, {40, 40}, {45, 10}, {0, 0}, {10, 25}};
             dc.PolyBezier(p, 7);
         }},
        {"rectangle", [](CDC& dc) { dc.Rectangle(3, 4, 30, 25); }},
        {"ellipse", [](CDC& dc) { dc.Ellipse(4, 6, 43, 31); }},
        {"ellipse over the edge", [](CDC& dc) { dc.Ellipse(-20, 10, 30, 70); }},
        {"arc", [](CDC& dc) { dc.Arc(2, 2, 40, 40, 40, 21, 0, 30); }},
        {"clockwise arc",
         [](CDC& dc) {
             dc.SetArcDirection(AD_CLOCKWISE);
             dc.Arc(5, 3, 41, 30, 40, 21, 0, 30);
         }},
        {"polygon",
         [](CDC& dc) {
             const CPoint p[] = {{2, 2}, {40, 10}, {5, 40}, {30, 0}, {20, 45}};
             dc.Polygon(p, 5);
         }},
    };
    const std::vector<std::pair<const char*, std::function<void(CDC&)>>> setups = {
        {"cosmetic", [](CDC& dc) { dc.SelectObject(CPen(PS_SOLID, 0, RGB(200, 10, 10))); }},
        {"dotted", [](CDC& dc) { dc.SelectObject(CPen(PS_DOT, 0, RGB(200, 10, 10))); }},
        {"wide 3", [](CDC& dc) { dc.SelectObject(CPen(PS_SOLID, 3, RGB(200, 10, 10))); }},
        {"wide 2 dashed", [](CDC& dc) { dc.SelectObject(CPen(PS_DASH, 2, RGB(200, 10, 10))); }},
        {"no pen", [](CDC& dc) { dc.SelectStockObject(NULL_PEN); }},
        {"zoomed",
         [](CDC& dc) {
             dc.SelectObject(CPen(PS_SOLID, 0, RGB(200, 10, 10)));
             dc.SetMapMode(MM_ANISOTROPIC);
             dc.SetWindowExt(3, 3);
             dc.SetViewportExt(4, 5);
             dc.SetWindowOrg(2, 1);
         }},
    };
    for (const auto& [figure, draw] : figures) {
        for (const auto& [setup, apply] : setups) {
            for (int rop : {R2_COPYPEN, R2_XORPEN}) {
                const QImage background = MakeImage(48, 48, kBackground);
                QImage image = background.copy();
                CDC dc(image);
                apply(dc);
                dc.SelectObject(CBrush(RGB(10, 200, 10)));
                dc.SetROP2(rop);
                draw(dc);
                // Without a pen an open figure changes nothing and reports nothing.
                const CRect changed = ChangedBounds(background, image);
                EXPECT_EQ(dc.TakeDirtyRect(), changed) << figure << " / " << setup << " / " << rop;
                if (rop == R2_XORPEN) {
                    draw(dc);
                    EXPECT_EQ(image, background);
                    EXPECT_EQ(dc.TakeDirtyRect(), changed) << figure << " / " << setup << " / second pass";
                }
            }
        }
    }
}

// A painter context on an image, as a view's back buffer may be drawn, reports the same.
TEST(CDCDirtyRect, PainterContextReportsTheSame)
{
    QImage direct = MakeImage(40, 40, kBackground);
    QImage painted = direct.copy();
    CRect rects[2];
    for (int i = 0; i < 2; ++i) {
        QPainter painter;
        std::unique_ptr<CDC> dc;
        if (i == 0) {
            dc = std::make_unique<CDC>(direct);
        } else {
            painter.begin(&painted);
            dc = std::make_unique<CDC>(painter);
        }
        dc->SetROP2(R2_NOTXORPEN);
        dc->Ellipse(3, 5, 30, 20);
        dc->MoveTo(35, 2);
        dc->LineTo(35, 38);
        rects[i] = dc->TakeDirtyRect();
    }
    EXPECT_EQ(rects[0], CRect(3, 2, 36, 38));
    EXPECT_EQ(rects[1], rects[0]);
    EXPECT_EQ(painted, direct);
}

class CDCDirtyRectIcons : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        QDir::addSearchPath("qvicons", QStringLiteral(QV_TEST_DATA_DIR "/icons"));
    }
};

// Icons and images report their whole box, at the mapped position and their own size.
TEST_F(CDCDirtyRectIcons, IconsAndImagesReportTheirBox)
{
    QImage image;
    EXPECT_EQ(DirtyOf([](CDC& dc) { dc.DrawIcon(10, 12, 60001); }, &image, 60, 60), CRect(10, 12, 42, 44));
    EXPECT_TRUE(Contains(CRect(10, 12, 42, 44), ChangedBounds(MakeImage(60, 60, kBackground), image)));
    // Window extent 2 to viewport extent 1: logical (20, 10) is device (10, 5).
    EXPECT_EQ(DirtyOf(
                  [](CDC& dc) {
                      dc.SetMapMode(MM_ANISOTROPIC);
                      dc.SetWindowExt(2, 2);
                      dc.SetViewportExt(1, 1);
                      dc.DrawIcon(20, 10, 60002);
                  },
                  nullptr, 60, 60),
              CRect(10, 5, 26, 29));
    // Partly outside the device: clipped to it.
    EXPECT_EQ(DirtyOf([](CDC& dc) { dc.DrawIcon(40, -8, 60001); }, nullptr, 60, 60), CRect(40, 0, 60, 24));
    EXPECT_TRUE(DirtyOf([](CDC& dc) { dc.DrawIcon(0, 0, 59999); }).IsRectEmpty());
    EXPECT_EQ(DirtyOf([](CDC& dc) { dc.DrawImage(CRect(4, 5, 14, 9), MakeImage(2, 2, kDirtyBlack)); }),
              CRect(4, 5, 14, 9));

    QImage source = MakeImage(8, 8, kDirtyBlack);
    CDC src(source);
    EXPECT_EQ(DirtyOf([&](CDC& dc) { dc.BitBlt(50, 45, 8, 8, &src, 0, 0, SRCINVERT); }),
              CRect(50, 45, 58, 50));
}

// Text reports a box that holds every pixel it changed, opaque or not, italic and
// underlined included, and the text's own box when drawn opaque.
TEST(CDCDirtyRect, TextReportsABoxHoldingEveryChangedPixel)
{
    for (bool opaque : {true, false}) {
        for (bool italic : {false, true}) {
            const Draw draw = [&](CDC& dc) {
                LOGFONT lf;
                lf.lfHeight = -18;
                lf.lfItalic = italic;
                lf.lfUnderline = italic;
                lf.lfFaceName = QStringLiteral("DejaVu Serif");
                CFont font;
                font.CreateFontIndirect(lf);
                dc.SelectObject(font);
                dc.SetBkMode(opaque ? OPAQUE : TRANSPARENT);
                dc.SetBkColor(RGB(255, 255, 0));
                dc.SetTextColor(kDirtyBlack);
                dc.TextOut(20, 10, QStringLiteral("fjord Wy"));
                CRect box(20, 60, 180, 100);
                dc.DrawText(QStringLiteral("&Jiffy\nfly"), &box, DT_RIGHT);
            };
            QImage image;
            const CRect dirty = DirtyOf(draw, &image, 200, 120);
            const CRect changed = ChangedBounds(MakeImage(200, 120, kBackground), image);
            EXPECT_FALSE(changed.IsRectEmpty());
            EXPECT_TRUE(Contains(dirty, changed)) << Text(dirty) << " " << Text(changed);
            // Not the whole device: the text and no more than a pixel around its ink.
            EXPECT_LT(dirty.Width(), changed.Width() + 6) << Text(dirty) << " " << Text(changed);
            EXPECT_LT(dirty.Height(), changed.Height() + 6) << Text(dirty) << " " << Text(changed);
        }
    }
    QImage image = MakeImage(200, 60, kDirtyWhite);
    CDC dc(image);
    const CSize extent = dc.GetTextExtent(QStringLiteral("Hoop"));
    dc.TextOut(30, 20, QStringLiteral("Hoop"));
    // Upright glyphs stay inside the text's box: the report is that box, give or take
    // the pixel kept around the glyphs' ink.
    const CRect box(30, 20, 30 + extent.cx, 20 + extent.cy);
    const CRect dirty = dc.TakeDirtyRect();
    EXPECT_TRUE(Contains(dirty, box)) << Text(dirty);
    EXPECT_TRUE(Contains(CRect(29, 19, box.right + 1, box.bottom + 1), dirty)) << Text(dirty);
    dc.TextOut(30, 20, QString());
    EXPECT_TRUE(dc.TakeDirtyRect().IsRectEmpty());
}
