#include "check/PairedThreadTime.h"
#include "document/QV518KDoc.h"
#include "platform/FileAccess.h"
#include "platform/MessageBox.h"
#include "view/CommandIds.h"
#include "view/QV518KView.h"

#include <QApplication>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>

// A floor: fails (exit status 1) when importing a 6000 x 4000 JPEG as the design's background
// (Image > Import From File...: the picture read, placed, zoomed to and one undo
// snapshot taken) takes more than the given ratio (default 2.8) times QImageReader
// reading the same file, timed in one run as PairedThreadTimes does. Each import
// replaces the picture before (the replacement question answered Yes). It takes 1.05
// here and was held to 1.4 everywhere it ran; the JPEG decoding is Qt's, most of both.

namespace {

struct ImageFrame : CFrameServices
{
    std::optional<QString> AskImageFile(CQV518KView*) override { return path; }
    QString path;
};

} // namespace

int main(int argc, char** argv)
{
    platform::IgnoreFileSizeSignal();
    QApplication app(argc, argv);
    const double limit = argc > 1 ? std::atof(argv[1]) : 2.8;

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("photo.jpg"));
    {
        // A photo-like picture: smooth gradients with some detail, so the file has a
        // real photo's size per pixel.
        QImage image(6000, 4000, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                line[x] = qRgb((x / 24) & 0xFF, (y / 16) & 0xFF, ((x ^ y) & 0x3F) + 96);
        }
        if (!image.save(path, "JPG", 85)) {
            std::printf("the JPEG could not be written\n");
            return 1;
        }
    }

    CMessageBoxRecorder boxes; // the replacement question gets its default, Yes
    CQV518KDoc doc;
    doc.OnNewDocument();
    ImageFrame frame;
    frame.path = path;
    auto view = std::make_unique<CQV518KView>(doc);
    view->SetFrameServices(&frame);
    view->resize(1280, 800);
    view->show();
    view->OnInitialUpdate();

    bool imported = true;
    const auto command = [&] {
        view->OnCommand(static_cast<int>(ID_FILE_IMPORT));
        imported = imported && doc.m_Picture.IsLoaded();
    };
    QSize readSize;
    const auto reader = [&] {
        QImageReader file(path);
        readSize = file.read().size();
    };
    // Each call decodes 24 million pixels, about a second of a processor's time: nine
    // rounds, not the usual 21, keep the check under half a minute of processor time
    // (beside 16 busy loops on two processors 21 rounds took 249 s of the clock),
    // and their median still moves by no more than a round's spread (0.75-1.54).
    const ThreadTimes times = PairedThreadTimes(command, reader, 1, 9);
    if (!imported || readSize != QSize(6000, 4000) || doc.m_Picture.GetImage().size() != QSize(6000, 4000)) {
        std::printf("the picture was not imported\n");
        return 1;
    }
    const double ratio = times.ratio;
    std::printf(
        "importing a 6000 x 4000 JPEG as the background, thread processor time: %.3f ms; QImageReader "
        "reading it %.3f ms; ratio %.2f (limit %.2f)\n",
        times.first, times.second, ratio, limit);
    times.PrintRounds();
    return ratio <= limit ? 0 : 1;
}
