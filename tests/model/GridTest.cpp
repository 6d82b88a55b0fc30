#include "model/Grid.h"
#include "platform/DC.h"
#include "support/PixelTesting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <vector>

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kGridColour = RGB(0x20, 0x40, 0x60);

CPoint Snapped(const CGrid& grid, CPoint p)
{
    grid.SnapPoint(&p);
    return p;
}

// A grid whose step is set by drawing it once into a throw-away image.
CGrid GridWithSpacing(double spacing, double scale)
{
    CGrid grid;
    QImage image = MakeImage(4, 4);
    CDC dc(image);
    grid.Draw(&dc, spacing, spacing, scale, kGridColour);
    grid.SetSnap(true);
    return grid;
}

// Columns of a row that carry the grid colour.
std::vector<int> GridColumns(const QImage& image, int y)
{
    std::vector<int> xs;
    for (int x = 0; x < image.width(); ++x) {
        if (PixelAt(image, x, y) == kGridColour)
            xs.push_back(x);
    }
    return xs;
}

} // namespace

TEST(CGrid, DefaultsAreTenMillimetresAtTheDefaultScale)
{
    const CGrid grid;
    EXPECT_EQ(grid.GetSpacingX(), 10.0);
    EXPECT_EQ(grid.GetSpacingY(), 10.0);
    EXPECT_EQ(grid.GetScale(), 0.025);
    EXPECT_EQ(grid.GetColor(), 0xAAAAAAu);
    EXPECT_FALSE(grid.GetSnap());
}

// Step 400 view units: halfway goes away from the centre, the centre stays.
TEST(CGrid, SnapsToTheNearestIntersection)
{
    CGrid grid;
    EXPECT_EQ(Snapped(grid, CPoint(16584, 16183)), CPoint(16584, 16183)); // snap off
    grid.SetSnap(true);
    struct Case
    {
        int in;
        int out;
    };
    const Case cases[] = {
        {16584, 16784},                 // d = 200, exactly half a step
        {16583, 16384}, {16184, 15984}, // d = -200
        {16185, 16384}, {16384, 16384},
        {16785, 16784}, {32767, 32784}, // d = 16383: 41 steps, 17 short of the line
        {0, -16},                       // d = -16384: 41 steps out, 16 past
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Snapped(grid, CPoint(c.in, c.in)), CPoint(c.out, c.out)) << c.in;
    }
}

// A step of 33.33 view units (1 mm at 0.03 mm per unit): lines and snaps fall on
// 16384 + RoundHalfAway(i * 33.33), so the gaps alternate between 33 and 34.
TEST(CGrid, UnevenStepAlternatesItsGaps)
{
    QImage image = MakeImage(150, 20);
    CDC dc(image);
    dc.SetWindowOrg(16384 - 10, 16384 - 10); // view 16384 on device pixel 10
    CGrid grid;
    const CPen own(PS_DOT, 0, RGB(1, 1, 1));
    dc.SelectObject(own);
    grid.Draw(&dc, 1.0, 1.0, 0.03, kGridColour);
    EXPECT_EQ(dc.GetCurrentPen(), own);
    EXPECT_EQ(grid.GetSpacingX(), 1.0);
    EXPECT_EQ(grid.GetScale(), 0.03);
    EXPECT_EQ(grid.GetColor(), kGridColour);
    // Row 5 lies between the horizontal lines at 10 - 33 and 10.
    EXPECT_EQ(GridColumns(image, 5), (std::vector<int>{10, 43, 77, 110, 143}));
    // The horizontal line through the centre runs across the whole image.
    EXPECT_EQ(GridColumns(image, 10).size(), 150u);

    grid.SetSnap(true);
    EXPECT_EQ(Snapped(grid, CPoint(16384 + 51, 16384 + 49)), CPoint(16384 + 67, 16384 + 33));
    EXPECT_EQ(Snapped(grid, CPoint(16384 - 84, 16384 - 83)), CPoint(16384 - 100, 16384 - 67));
}

// Zoomed out so far that 400 view units make 1 device pixel: nothing is drawn, yet the
// settings are stored.
TEST(CGrid, StepsUnderThreePixelsDrawNothing)
{
    QImage image = MakeImage(100, 100);
    CDC dc(image);
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(32767, 32767);
    dc.SetViewportExt(100, 100);
    CGrid grid;
    grid.Draw(&dc, 10.0, 10.0, 0.025, kGridColour);
    EXPECT_TRUE(PixelsNot(image, kWhite).empty());

    // At 1200 units (3 pixels) it draws.
    grid.Draw(&dc, 30.0, 30.0, 0.025, kGridColour);
    EXPECT_FALSE(PixelsOf(image, kGridColour).empty());
    EXPECT_EQ(grid.GetSpacingX(), 30.0);
}

// A spacing of 0 or less, or a scale of 0, has no step: drawing gives nothing at once
// and snapping leaves the point where it is, where a step found by repeated addition
// would never end.
TEST(CGrid, RefusesAStepThatIsNotPositive)
{
    QImage image = MakeImage(50, 50);
    CDC dc(image);
    dc.SetWindowOrg(16384 - 25, 16384 - 25);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        double spacing;
        double scale;
    };
    const Case cases[] = {{0.0, 0.025},   {-10.0, 0.025}, {10.0, 0.0},
                          {10.0, -0.025}, {nan, 0.025},   {10.0, nan}};
    for (const Case& c : cases) {
        CGrid grid;
        grid.Draw(&dc, c.spacing, c.spacing, c.scale, kGridColour);
        grid.SetSnap(true);
        EXPECT_EQ(Snapped(grid, CPoint(16500, 100)), CPoint(16500, 100)) << c.spacing << " " << c.scale;
    }
    EXPECT_TRUE(PixelsNot(image, kWhite).empty());
}

// The step count is computed, not searched: a tiny step at the far edge of the range
// answers at once, and extreme coordinates stay finite.
TEST(CGrid, SnapIsDirectForTinyStepsAndFarPoints)
{
    const CGrid tiny = GridWithSpacing(1e-9, 0.025);
    EXPECT_EQ(Snapped(tiny, CPoint(32767, -32767)), CPoint(32767, -32767));
    const CGrid normal = GridWithSpacing(10.0, 0.025);
    const int big = std::numeric_limits<int>::max(), small = std::numeric_limits<int>::min();
    // x: 5368668 steps above the anchor is 2147483584; y: 5368750 steps below it is
    // -2147483616.
    EXPECT_EQ(Snapped(normal, CPoint(big, small)), CPoint(2147483584, -2147483616));
}
