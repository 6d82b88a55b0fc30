#pragma once

#include "machineio/dialogs/PreICON.h"
#include "machineio/formats/PreviewRecords.h"
#include "platform/ByteBuffer.h"

#include <QByteArray>
#include <QColor>
#include <QPoint>

#include <cstdint>
#include <vector>

// The drawing file of the zigzag dialogs' preview that its speed checks replay.
namespace previewbench {

inline constexpr int kReplayRecords = 20000;
inline constexpr int kReplayWidth = 128;
inline constexpr int kReplayHeight = 400;

struct Line
{
    QPoint from, to;
    QColor colour;
    bool dotted;
};

// A zigzag down the whole area, as the zigzag preview draws one: a colour change every
// 1,000 records and every tenth line in the dotted style. Its lines in pixels at scale
// 1 (the figure spans -60..60 by -200..199, inside the area's halves).
inline QByteArray MakeRecords(std::vector<Line>& lines)
{
    ByteWriter out;
    out.I32(GDRAW_START);
    out.I32(GDRAW_MOVE);
    out.I32(-60);
    out.I32(-200);
    QPoint pen(kReplayWidth / 2 - 60, 0);
    int colour = 0;
    int written = 2;
    for (int i = 0; written < kReplayRecords - 1; ++i) {
        if (i % 1000 == 0) {
            colour = (i / 1000) % 7;
            out.I32(GDRAW_COLOR);
            out.I32(colour);
            ++written;
        }
        const int x = i % 2 ? -60 : 60;
        const int y = -200 + (i * 400) / kReplayRecords;
        const bool dotted = i % 10 == 9;
        out.I32(dotted ? GDRAW_LINE2 : GDRAW_LINE);
        out.I32(x);
        out.I32(y);
        ++written;
        const QPoint to(x + kReplayWidth / 2, y + kReplayHeight / 2);
        const COLORREF c = CPreICON::GetDrawColor(colour);
        lines.push_back({pen, to, QColor(GetRValue(c), GetGValue(c), GetBValue(c)), dotted});
        pen = to;
    }
    out.I32(GDRAW_END);
    const std::vector<std::uint8_t> bytes = out.Take();
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

} // namespace previewbench
