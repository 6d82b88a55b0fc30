// The Open dialog never waits for a drawing: it lists a folder, moves to another and
// closes on Cancel at once, whatever the drawings hold, and the thumbnails follow.
#include "document/OpenDialog.h"
#include "support/PlatformSandbox.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <cstdio>

namespace opendialogwait {

void Write(const QString& path, const QByteArray& entities)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("0\nSECTION\n2\nHEADER\n9\n$INSUNITS\n70\n4\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n" + entities +
               "0\nENDSEC\n0\nEOF\n");
}

QByteArray Number(double v)
{
    return QByteArray::number(v, 'f', 6);
}

// The folder the dialog waited 15.5 s on: 40,000 circles of radius 400 mm on a grid,
// and two drawings of 10,000 polyline circles through the origin, each over the limit
// only as its stitches are counted.
void WriteFolder(const QString& folder)
{
    QByteArray circles;
    for (int i = 0; i < 40000; ++i)
        circles += "0\nCIRCLE\n8\n0\n10\n" + Number((i % 200) * 5.0) + "\n20\n" + Number((i / 200) * 5.0) +
                   "\n40\n400\n";
    Write(folder + QStringLiteral("/circles.dxf"), circles);
    for (const char* name : {"/through-a.dxf", "/through-b.dxf"}) {
        QByteArray through;
        for (int i = 0; i < 10000; ++i) {
            const double a = 2.0 * 3.14159265358979 * i / 10000;
            const double cx = 95.0 * std::cos(a), cy = 95.0 * std::sin(a);
            through += "0\nLWPOLYLINE\n8\n0\n90\n2\n70\n1\n10\n0\n20\n0\n42\n1\n10\n" + Number(2.0 * cx) +
                       "\n20\n" + Number(2.0 * cy) + "\n42\n1\n";
        }
        Write(folder + QLatin1String(name), through);
    }
}

double Seconds(const QElapsedTimer& timer)
{
    return timer.nsecsElapsed() / 1e9;
}

// Waits for the listing's thumbnails; false after ten minutes (a hang).
bool WaitForThumbnails(const CEmbFileDialog& dialog)
{
    return QTest::qWaitFor([&] { return !dialog.ThumbnailsPending(); }, 600000);
}

} // namespace opendialogwait

// Listing the folder, moving to another folder (here through the file type, whose
// folder is another) and back, and Cancel each return within a tenth of the time the
// thumbnails take to come, which is the marks' count, seconds; the thumbnails come
// after the listing, every one drawn and those over the limit crossed out.
TEST(OpenDialogWait, ListingMovingAndCancelNeverWaitForTheDrawings)
{
    using namespace opendialogwait;
    PlatformSandbox sandbox;
    QTemporaryDir dir, other;
    WriteFolder(dir.path());

    // How long the thumbnails take to come, from the listing on.
    double listing = 0.0, thumbnails = 0.0;
    {
        CEmbFileDialog dialog;
        dialog.SetThumbnails(true);
        dialog.SetFileType(CEmbFileDialog::kTypeDxf);
        dialog.SetFolder(CEmbFileDialog::kFolderDxf, dir.path());
        QElapsedTimer timer;
        timer.start();
        dialog.show();
        listing = Seconds(timer);
        EXPECT_TRUE(dialog.ThumbnailsPending()) << "the listing waited for the thumbnails";
        ASSERT_EQ(dialog.ThumbnailList()->count(), 3);
        ASSERT_TRUE(WaitForThumbnails(dialog));
        thumbnails = Seconds(timer);
        for (int i = 0; i < 3; ++i) {
            const QImage image = dialog.ThumbnailList()->item(i)->icon().pixmap(64, 64).toImage();
            EXPECT_EQ(image.pixel(32, 32), qRgb(255, 0, 0)) << i << ": crossed out";
        }
        dialog.reject();
    }
    std::printf("listing %.3f s, thumbnails after %.1f s\n", listing, thumbnails);
    EXPECT_LT(listing, thumbnails / 10);

    // Moving away and back while the thumbnails are made, then Cancel: each at once.
    QElapsedTimer closing;
    double moving = 0.0, back = 0.0, cancel = 0.0;
    {
        CEmbFileDialog dialog;
        dialog.SetThumbnails(true);
        dialog.SetFileType(CEmbFileDialog::kTypeDxf);
        dialog.SetFolder(CEmbFileDialog::kFolderDxf, dir.path());
        dialog.SetFolder(CEmbFileDialog::kFolderEmb, other.path());
        dialog.show();
        QComboBox* types = dialog.FileTypeBox();
        QElapsedTimer timer;
        timer.start();
        types->setCurrentIndex(CEmbFileDialog::kTypeEmb);
        emit types->activated(CEmbFileDialog::kTypeEmb);
        moving = Seconds(timer);
        EXPECT_EQ(dialog.ThumbnailList()->count(), 0);
        timer.restart();
        types->setCurrentIndex(CEmbFileDialog::kTypeDxf);
        emit types->activated(CEmbFileDialog::kTypeDxf);
        back = Seconds(timer);
        EXPECT_EQ(dialog.ThumbnailList()->count(), 3);
        EXPECT_TRUE(dialog.ThumbnailsPending());
        QTest::qWait(300);
        closing.start();
        dialog.findChild<QPushButton*>(QStringLiteral("2"))->click();
        cancel = Seconds(closing);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
    // The dialog gone too, its thread stopped within a few needle points.
    const double gone = Seconds(closing);
    std::printf("another folder %.3f s, back %.3f s, Cancel %.3f s, dialog gone %.3f s\n", moving, back,
                cancel, gone);
    EXPECT_LT(moving, thumbnails / 10);
    EXPECT_LT(back, thumbnails / 10);
    EXPECT_LT(cancel, thumbnails / 10);
    EXPECT_LT(gone, thumbnails / 10);
}
