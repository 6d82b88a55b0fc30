#pragma once

#include "machineio/formats/AllStream.h"
#include "machineio/formats/StitchPreview.h"
#include "platform/ByteBuffer.h"

#include <QPoint>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

// The stitch streams of the program-list pictures' speed checks.
namespace previewbench {

// Stitches of a stream (and a feed after every 50).
inline constexpr int kStreamStitches = 2000;

struct Segment
{
    QPoint from, to;
    bool stitch;
};

// A random walk of stitches with a feed every 50 moves, and its segments in pixels as
// the picture places them.
inline std::vector<std::uint8_t> MakeStream(QRandomGenerator& random, std::vector<Segment>& segments)
{
    std::vector<stAllRecord> records;
    std::int64_t x = 0, y = 0, minX = 0, maxX = 0, minY = 0, maxY = 0;
    for (int i = 0; i < kStreamStitches + kStreamStitches / 50; ++i) {
        stAllRecord r;
        r.code[0] = i % 51 == 50 ? kAllKindFeed : kAllKindStitch;
        r.dx = random.bounded(-40, 41);
        r.dy = random.bounded(-40, 41);
        x += r.dx;
        y += r.dy;
        minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y),
        maxY = std::max(maxY, y);
        records.push_back(r);
    }
    stAllHeader header;
    header.kindWord = kAllKindFromStitchData;
    header.unitLength = 0.1;
    header.width = static_cast<std::int32_t>(maxX - minX);
    header.height = static_cast<std::int32_t>(maxY - minY);
    ByteWriter out;
    WriteAllHeader(out, header);
    for (const stAllRecord& r : records)
        WriteAllRecord(out, r);
    WriteAllRecord(out, MakeAllEndRecord());

    const double scale = StreamPreviewScale(header.width, header.height);
    const auto cx = (minX + maxX) / 2, cy = (minY + maxY) / 2;
    double px = std::round(-cx * scale) + 64, py = std::round(-cy * scale) + 64;
    QPoint at(static_cast<int>(px), static_cast<int>(py));
    for (const stAllRecord& r : records) {
        px += r.dx * scale;
        py += r.dy * scale;
        const QPoint next(static_cast<int>(std::lround(px)), static_cast<int>(std::lround(py)));
        segments.push_back({at, next, r.Kind() == kAllKindStitch});
        at = next;
    }
    return out.Take();
}

} // namespace previewbench
