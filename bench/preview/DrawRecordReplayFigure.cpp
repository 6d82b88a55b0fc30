// Prints the time of one paint of the zigzag dialogs' preview (CPreICON replaying a
// 20,000-record drawing file: read, scaled, traced into "drawdata.txt" and drawn through
// the drawing context) beside a bare QPainter drawing the same lines from memory with
// the same pens into the same 128 x 400 image: thread processor time, the median of the
// ratios of rounds taken in turns (check/PairedThreadTime.h). Fails (exit status 1) above the given ratio.
//   qv_draw_record_replay_figure [ratio, default 2]
#include "check/PairedThreadTime.h"
#include "machineio/dialogs/PreICON.h"
#include "machineio/formats/PreviewRecords.h"
#include "platform/ByteBuffer.h"
#include "platform/DC.h"
#include "platform/FileAccess.h"
#include "platform/Folders.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kRecords = 20000;
constexpr int kWidth = 128;
constexpr int kHeight = 400;

struct Line
{
    QPoint from, to;
    QColor colour;
    bool dotted;
};

// A zigzag down the whole area, as the zigzag preview draws one: a colour change every
// 1,000 records and every tenth line in the dotted style. Its lines in pixels at scale
// 1 (the figure spans -60..60 by -200..199, inside the area's halves).
QByteArray MakeRecords(std::vector<Line>& lines)
{
    ByteWriter out;
    out.I32(GDRAW_START);
    out.I32(GDRAW_MOVE);
    out.I32(-60);
    out.I32(-200);
    QPoint pen(kWidth / 2 - 60, 0);
    int colour = 0;
    int written = 2;
    for (int i = 0; written < kRecords - 1; ++i) {
        if (i % 1000 == 0) {
            colour = (i / 1000) % 7;
            out.I32(GDRAW_COLOR);
            out.I32(colour);
            ++written;
        }
        const int x = i % 2 ? -60 : 60;
        const int y = -200 + (i * 400) / kRecords;
        const bool dotted = i % 10 == 9;
        out.I32(dotted ? GDRAW_LINE2 : GDRAW_LINE);
        out.I32(x);
        out.I32(y);
        ++written;
        const QPoint to(x + kWidth / 2, y + kHeight / 2);
        const COLORREF c = CPreICON::GetDrawColor(colour);
        lines.push_back({pen, to, QColor(GetRValue(c), GetGValue(c), GetBValue(c)), dotted});
        pen = to;
    }
    out.I32(GDRAW_END);
    const std::vector<std::uint8_t> bytes = out.Take();
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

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
    const double limit = argc > 1 ? std::atof(argv[1]) : 2.0;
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
    preview.m_nCtrlWidth = preview.m_nAreaWidth = kWidth;
    preview.m_nCtrlHeight = preview.m_nAreaHeight = kHeight;
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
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
                kRecords, lines.size(), kWidth, kHeight, times.first, times.second, ratio, limit);
    times.PrintRounds();
    return ratio <= limit ? 0 : 1;
}
