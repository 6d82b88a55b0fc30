// The media dialogs' program list: a click selects the program in either view.
#include "machineio/dialogs/MediaProgramList.h"
#include "machineio/formats/StitchPreview.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QImage>
#include <QTest>
#include <QTreeView>

// Shows a real CMediaProgramList window and checks it from the outside, by clicks and by grabbed
// pixels. Each test fills a CPreviewImageList first, since the list is built on it, then adds
// columns and rows and waits until the window is exposed. One list then serves both passes, report
// first and icons second, with currentWidget() giving the view to test after each switch.
TEST(MediaProgramList, AClickSelectsTheProgramInTheReportAndTheIconView)
{
    CPreviewImageList images;
    QImage blank(16, 16, QImage::Format_RGB32);
    blank.fill(Qt::white);
    images.Add(blank, 0);
    CMediaProgramList list(images);
    list.SetColumns({"Program", "End", "Stitches", "Size", "Comment"}, {60, 40, 60, 60, 80});
    for (const char* program : {"01", "02", "03"})
        list.InsertRow(QString::fromLatin1(program));
    list.resize(600, 400);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    for (const bool report : {true, false}) {
        list.SetReportView(report);
        // Without this, row 1 selected in the report pass could still be selected in the icon
        // pass, which would then succeed even if its click did nothing.
        list.SelectRow(-1);
        auto* shown = qobject_cast<QAbstractItemView*>(list.currentWidget());
        ASSERT_NE(shown, nullptr);
        const QModelIndex second = shown->model()->index(1, 0);
        // visualRect() is in viewport coordinates, so the click goes to the viewport, not to the
        // view.
        QTest::mouseClick(shown->viewport(), Qt::LeftButton, {}, shown->visualRect(second).center());
        EXPECT_EQ(list.SelectedRow(), 1) << (report ? "report" : "icons");
    }
}

TEST(MediaProgramList, EachRowShowsItsPictureAtTheViewsSize)
{
    // A blue picture in a grey frame on white: the report view shows it at 16 pixels, the
    // icon view at 128; a disabled list shows it as the style greys any icon.
    CPreviewImageList images;
    QImage picture(128, 128, QImage::Format_RGB32);
    picture.fill(qRgb(127, 127, 127));
    // Running from 1 to 126 leaves a grey frame one pixel wide and 126 x 126 = 15876 blue pixels.
    for (int y = 1; y < 127; ++y)
        for (int x = 1; x < 127; ++x)
            picture.setPixel(x, y, qRgb(0, 0, 255));
    images.Add(picture, RGB(255, 255, 255));
    CMediaProgramList list(images);
    list.SetColumns({"Program", "End", "Stitches", "Size", "Comment"}, {60, 40, 60, 60, 80});
    list.InsertRow(QStringLiteral("01"));
    list.SetPicture(0, 0);
    list.resize(600, 400);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    const auto bluePixels = [&](QAbstractItemView* view) {
        const QImage shown = view->viewport()->grab().toImage();
        int n = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                n += (shown.pixel(x, y) & 0xFFFFFF) == 0x0000FF;
        return n;
    };
    for (const bool report : {true, false}) {
        list.SetReportView(report);
        auto* shown = qobject_cast<QAbstractItemView*>(list.currentWidget());
        ASSERT_NE(shown, nullptr);
        // Selection highlighting could tint the picture, and bluePixels counts only exact
        // 0x0000FF.
        shown->clearSelection();
        const int side = report ? 16 : 128;
        const int blue = bluePixels(shown);
        // The margin of 4 per side allows for the frame and its blending when scaled: 144 to 256
        // pixels at 16, 15376 to 16384 at 128.
        EXPECT_GE(blue, (side - 4) * (side - 4)) << (report ? "report" : "icons");
        EXPECT_LE(blue, side * side) << (report ? "report" : "icons");
        list.setEnabled(false);
        EXPECT_EQ(bluePixels(shown), 0) << (report ? "report" : "icons") << ", disabled";
        list.setEnabled(true);
    }
}
