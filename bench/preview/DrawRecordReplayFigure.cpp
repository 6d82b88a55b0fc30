// Prints the time of one paint of the zigzag dialogs' preview (CPreICON replaying a
// 20,000-record drawing file: read, scaled, traced into "drawdata.txt" and drawn through
// the drawing context) beside a bare QPainter drawing the same lines from memory with
// the same pens into the same 128 x 400 image: thread processor time, the median of the
// ratios of rounds taken in turns (check/PairedThreadTime.h). A floor: fails (exit
// status 1) above the given ratio, at least twice any figure seen (1.6 to 1.65, and at
// most 2 where it was held to 2); the replay's own work is counted
// (bench/count/DrawCount.cpp).
//   qv_draw_record_replay_figure [ratio, default 4]
#include "check/PairedThreadTime.h"
#include "machineio/dialogs/PreICON.h"
#include "machineio/formats/PreviewRecords.h"
#include "platform/ByteBuffer.h"
#include "platform/DC.h"
#include "platform/FileAccess.h"
#include "platform/Folders.h"
#include "preview/DrawRecords.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using namespace previewbench;

void DrawWithQPainter(QImage& image, const std::vector<Line>& lines)
{
    QPainter painter(&image);
    painter.fillRect(image.rect(), Qt::white);
    QPen pen(Qt::black, 0);
    for (const Line& line : lines) {
        pen.setColor(line.colour);
        pen.setStyle(line.dotted ? Qt::DotLine : Qt::SolidLine);
        painter.setPen(pen);
        painter.drawLine(line.from, line.to);
    }
}

} // namespace

int main(int argc, char** argv)
{
    platform::IgnoreFileSizeSignal();
    QApplication app(argc, argv);
    const double limit = argc > 1 ? std::atof(argv[1]) : 4.0;
    QTemporaryDir dir;
    const platform::ScopedFolderOverride folders({.userData = dir.path() + "/data"});
    std::vector<Line> lines;
    const QByteArray records = MakeRecords(lines);
    const QString path = dir.path() + "/drawdata.tmp";
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(records) != records.size())
        return 2;
    file.close();

    CPreICON preview;
    preview.m_strFileName = path;
    preview.m_nCtrlWidth = preview.m_nAreaWidth = kReplayWidth;
    preview.m_nCtrlHeight = preview.m_nAreaHeight = kReplayHeight;
    QImage image(kReplayWidth, kReplayHeight, QImage::Format_RGB32);
    const ThreadTimes times = PairedThreadTimes(
        [&] {
            QPainter painter(&image);
            CDC dc(painter);
            preview.ReplayDrawFile(dc);
        },
        [&] { DrawWithQPainter(image, lines); });
    const double ratio = times.ratio;
    std::printf("%d drawing records (%zu lines) into %d x %d, thread processor time: replay %.2f ms, "
                "QPainter %.2f ms, ratio %.2f (limit %.2f)\n",
                kReplayRecords, lines.size(), kReplayWidth, kReplayHeight, times.first, times.second, ratio,
                limit);
    times.PrintRounds();
    return ratio <= limit ? 0 : 1;
}
