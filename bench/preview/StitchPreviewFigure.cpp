// A floor: the time of 100 program-list pictures of 2,000-stitch streams
// (CIptEptCommonFun::DrawStitchPreview, read, centred and masked) beside a bare QPainter
// drawing the same polylines, segment by segment with the same pens, into 128 x 128
// images: thread processor time, the median of the ratios of rounds taken in turns
// (check/PairedThreadTime.h). Fails (exit status 1) above the given ratio: it moves from
// 0.55 to 1.18 by the processor; the pictures' own drawing is counted
// (bench/count/DrawCount.cpp).
//   qv_stitch_preview_figure [ratio, default 2.4]
#include "check/PairedThreadTime.h"
#include "machineio/formats/AllStream.h"
#include "machineio/formats/IptEptCommonFun.h"
#include "machineio/formats/StitchPreview.h"
#include "platform/ByteBuffer.h"
#include "platform/FileAccess.h"
#include "preview/StitchStreams.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

using previewbench::Segment;

constexpr int kPictures = 100;

} // namespace

int main(int argc, char** argv)
{
    platform::IgnoreFileSizeSignal();
    QGuiApplication app(argc, argv);
    const double limit = argc > 1 ? std::atof(argv[1]) : 2.4;
    QRandomGenerator random(2000);
    std::vector<std::vector<std::uint8_t>> streams;
    std::vector<std::vector<Segment>> segments(kPictures);
    for (int i = 0; i < kPictures; ++i)
        streams.push_back(previewbench::MakeStream(random, segments[static_cast<std::size_t>(i)]));

    CIptEptCommonFun common;
    const auto ours = [&] {
        CPreviewImageList list;
        int count = 0;
        for (const auto& stream : streams)
            common.DrawStitchPreview(stream, list, &count);
        if (count != kPictures * previewbench::kStreamStitches)
            std::fprintf(stderr, "unexpected stitch count %d\n", count);
    };
    const auto bare = [&] {
        std::vector<QImage> images;
        const QPen frame(QColor(127, 127, 127), 0);
        const QPen solid(QColor(0, 0, 255), 0, Qt::SolidLine);
        const QPen dotted(QColor(0, 0, 255), 0, Qt::DotLine);
        for (const auto& picture : segments) {
            QImage image(128, 128, QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter p(&image);
            p.setPen(frame);
            p.drawRect(0, 0, 127, 127);
            for (const Segment& s : picture) {
                p.setPen(s.stitch ? solid : dotted);
                p.drawLine(s.from, s.to);
            }
            p.end();
            images.push_back(std::move(image));
        }
    };
    const ThreadTimes times = PairedThreadTimes(ours, bare);
    const double ratio = times.ratio;
    std::printf("100 previews of 2,000-stitch streams: %.2f ms; bare QPainter, same polylines: %.2f ms; "
                "ratio %.2f (limit %.2f)\n",
                times.first, times.second, ratio, limit);
    times.PrintRounds();
    return ratio <= limit ? 0 : 1;
}
