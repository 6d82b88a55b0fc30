#include "platform/DrawIconMark.h"
#include "platform/DC.h"
#include "platform/Icon.h"
#include "platform/IconIds.h"
#include "support/PaintedPixels.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <limits>

namespace {

// Test icons live in a folder of their own on the icon search path, under ids the editor
// does not use.
constexpr UINT kSmallIcon = 90001;  // 6 x 4, opaque blue
constexpr UINT kSquareIcon = 90002; // 32 x 32, opaque blue
constexpr UINT kMissingIcon = 90999;

class DrawIconMarkTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir;
        ASSERT_TRUE(s_dir->isValid());
        QImage small(6, 4, QImage::Format_ARGB32);
        small.fill(QColor(0, 0, 255));
        ASSERT_TRUE(small.save(s_dir->filePath(QString::number(kSmallIcon) + ".png")));
        QImage square(32, 32, QImage::Format_ARGB32);
        square.fill(QColor(0, 0, 255));
        ASSERT_TRUE(square.save(s_dir->filePath(QString::number(kSquareIcon) + ".png")));
        QDir::addSearchPath("qvicons", s_dir->path());
    }
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }
    static QTemporaryDir* s_dir;
};

QTemporaryDir* DrawIconMarkTest::s_dir = nullptr;

} // namespace

TEST_F(DrawIconMarkTest, AnchorsPlaceTheIconAroundThePoint)
{
    struct Case
    {
        int anchor;
        QRect expected; // device pixels covered by the 6 x 4 icon drawn at (50, 60)
    };
    const Case cases[] = {
        {0, QRect(50, 60, 6, 4)},                      // top-left on the point
        {kIconAnchorRight, QRect(44, 60, 6, 4)},       // point on the right edge
        {kIconAnchorBottom, QRect(50, 56, 6, 4)},      // point on the bottom edge
        {kIconAnchorBottomRight, QRect(44, 56, 6, 4)}, // point at the bottom-right corner
        {kIconAnchorCenter, QRect(48, 59, 6, 4)},      // point - size / 2 + 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.anchor);
        QImage image = WhiteImage(120, 120);
        {
            CDC dc(image);
            DrawIconMark(&dc, CPoint(50, 60), kSmallIcon, 0, 0, c.anchor);
        }
        EXPECT_EQ(PaintedBounds(image, qRgb(255, 255, 255)), c.expected);
        EXPECT_EQ(PaintedCount(image, qRgb(255, 255, 255)), 24);
        EXPECT_EQ(image.pixel(c.expected.topLeft()), qRgb(0, 0, 255));
    }
}

TEST_F(DrawIconMarkTest, MarkSizedIconCentredAndCornerAnchored)
{
    const struct
    {
        int anchor;
        QPoint topLeft;
    } cases[] = {{kIconAnchorCenter, {85, 85}}, {kIconAnchorBottomRight, {68, 68}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.anchor);
        QImage image = WhiteImage(140, 140);
        {
            CDC dc(image);
            DrawIconMark(&dc, CPoint(100, 100), kSquareIcon, 32, 32, c.anchor);
        }
        EXPECT_EQ(PaintedBounds(image, qRgb(255, 255, 255)), QRect(c.topLeft, QSize(32, 32)));
    }
}

// Far off the device under a strong zoom the position reaches the ends of the int
// range; placing the icon there must not wrap it round onto the device.
TEST_F(DrawIconMarkTest, PositionAtTheEndsOfTheRangeDrawsNothing)
{
    QImage image = WhiteImage(60, 60);
    CDC dc(image);
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(1, 1);
    dc.SetViewportExt(1000, 1000);
    const int most = std::numeric_limits<int>::max();
    for (int anchor = 0; anchor <= kIconAnchorCenter; ++anchor) {
        for (const CPoint at :
             {CPoint(-most, -most), CPoint(most, most), CPoint(-most, 10), CPoint(10, most)})
            DrawIconMark(&dc, at, kSquareIcon, 32, 32, anchor);
    }
    EXPECT_EQ(PaintedCount(image, qRgb(255, 255, 255)), 0);
}

TEST_F(DrawIconMarkTest, DrawsOneIconPixelPerDevicePixelUnderZoomAndRestoresTheMapping)
{
    QImage image = WhiteImage(200, 200);
    CDC dc(image);
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(100, 100);
    dc.SetViewportExt(200, 200);
    dc.SetViewportOrg(10, 20);
    dc.SetWindowOrg(5, 0);
    // Logical (35, 40) is device (70, 100).
    DrawIconMark(&dc, CPoint(35, 40), kSmallIcon, 0, 0, kIconAnchorCenter);
    EXPECT_EQ(PaintedBounds(image, qRgb(255, 255, 255)), QRect(68, 99, 6, 4));
    EXPECT_EQ(dc.GetMapMode(), MM_ANISOTROPIC);
    EXPECT_EQ(dc.GetViewportOrg(), CPoint(10, 20));
    EXPECT_EQ(dc.GetWindowOrg(), CPoint(5, 0));
    EXPECT_EQ(dc.GetViewportExt(), CSize(200, 200));
    EXPECT_EQ(dc.GetWindowExt(), CSize(100, 100));
}

TEST_F(DrawIconMarkTest, IconKeepsItsOwnSizeWhateverIsAskedAndMissingIconDrawsNothing)
{
    // The requested size is nominal: the icon's own 6 x 4 places and draws it.
    for (const CSize asked : {CSize(12, 8), CSize(32, 32), CSize(3, 2), CSize(-1, 0)}) {
        SCOPED_TRACE(testing::Message() << asked.cx << " x " << asked.cy);
        QImage image = WhiteImage(120, 120);
        CDC dc(image);
        DrawIconMark(&dc, CPoint(50, 60), kSmallIcon, asked.cx, asked.cy, kIconAnchorBottomRight);
        EXPECT_EQ(PaintedBounds(image, qRgb(255, 255, 255)), QRect(44, 56, 6, 4));
        EXPECT_EQ(PaintedCount(image, qRgb(255, 255, 255)), 24);
    }

    QImage untouched = WhiteImage(120, 120);
    CDC dc2(untouched);
    DrawIconMark(&dc2, CPoint(50, 60), kMissingIcon, 32, 32, kIconAnchorCenter);
    EXPECT_EQ(PaintedCount(untouched, qRgb(255, 255, 255)), 0);
    DrawIconMark(nullptr, CPoint(50, 60), kSmallIcon, 32, 32, kIconAnchorCenter);
}

TEST(EditorIcons, EveryMarkAndPointIconIsA32By32TransparentPicture)
{
    const UINT codeMarks[] = {IDI_MARK_TRIM,
                              IDI_MARK_BASTE,
                              IDI_MARK_OPTION1,
                              IDI_MARK_OPTION2,
                              IDI_MARK_OPTION3,
                              IDI_MARK_STOP_NEEDLE,
                              IDI_MARK_THREAD_RELEASE_ON,
                              IDI_MARK_THREAD_RELEASE_OFF,
                              IDI_MARK_TACK,
                              IDI_MARK_TWO_STEP_TENSION,
                              IDI_MARK_SLIDE_POCKET_CLAMP,
                              IDI_MARK_CUTTER_ON,
                              IDI_MARK_SPEED,
                              IDI_MARK_DECELERATION,
                              IDI_MARK_PRESSER_FOOT,
                              IDI_MARK_TENSION,
                              IDI_MARK_TRIGGER,
                              IDI_MARK_PRESSER_HEIGHT};
    for (UINT id : codeMarks) {
        SCOPED_TRACE(id);
        const CIcon icon = CIcon::Load(id);
        ASSERT_FALSE(icon.IsNull());
        EXPECT_EQ(icon.GetSize(), CSize(32, 32));
        EXPECT_TRUE(icon.GetImage().hasAlphaChannel());
        // The mark leaves the needle point itself visible.
        EXPECT_EQ(qAlpha(icon.GetImage().pixel(15, 15)), 0);
    }
    const UINT pointIcons[] = {IDI_POINT_SELECTED, IDI_NEEDLE_POINT, IDI_PUNCH_POINT, IDI_NEEDLE_END,
                               IDI_PUNCH_START,    IDI_NEEDLE_START, IDI_PUNCH_END};
    for (UINT id : pointIcons) {
        SCOPED_TRACE(id);
        const CIcon icon = CIcon::Load(id);
        ASSERT_FALSE(icon.IsNull());
        EXPECT_EQ(icon.GetSize(), CSize(32, 32));
        EXPECT_EQ(qAlpha(icon.GetImage().pixel(0, 0)), 0);
    }
    const auto opaqueAt = [](UINT id, int x, int y) {
        return qAlpha(CIcon::Load(id).GetImage().pixel(x, y)) == 255;
    };
    // Point icons cover the point itself, at pixel (15, 15) when centred.
    EXPECT_TRUE(opaqueAt(IDI_POINT_SELECTED, 15, 15));
    EXPECT_TRUE(opaqueAt(IDI_NEEDLE_POINT, 15, 15));
    EXPECT_TRUE(opaqueAt(IDI_PUNCH_POINT, 15, 15));
    // Start flags are drawn up-left of their point and end flags up-right: each pole
    // stands next to it.
    EXPECT_TRUE(opaqueAt(IDI_PUNCH_START, 31, 31));
    EXPECT_TRUE(opaqueAt(IDI_NEEDLE_START, 31, 31));
    EXPECT_TRUE(opaqueAt(IDI_PUNCH_END, 0, 31));
    EXPECT_TRUE(opaqueAt(IDI_NEEDLE_END, 0, 31));
}
