#pragma once

// Design files made byte by byte for the reader's tests: records the writer never makes
// (several shapes in one record, long paths), in the layout the reader takes.
#include "document/formats/EmbFile.h"
#include "platform/ByteBuffer.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

// A design of one data-type-1 record of the kind whose geometry is the given blocks
// (the end byte added), without stitch data.
inline std::vector<std::uint8_t> OneOutlineFile(short kind, const std::vector<std::uint8_t>& geometry)
{
    ByteWriter body;
    body.Zeros(8);
    body.U16(1); // colour
    body.Zeros(22 - 10);
    body.I16(kind);
    body.Zeros(kEmbOutlineHeadSize - 24);
    body.Bytes(geometry);
    body.U8(kEmbGeometryEnd);
    ByteWriter records;
    stEMBAREA_PTNHEADER h;
    h.type = COutline::kDataOutline;
    h.recordSize = static_cast<DWORD>(kEmbRecordHeaderSize + body.Size());
    WriteEmbRecordHeader(h, records);
    records.Bytes(body.Data());
    EmbDesignHead head;
    ByteWriter heads;
    BuildEmbDesignInfo(head, heads);
    BuildEmbCounts({}, 0, heads);
    BuildEmbBoundingRect(CRect(), heads);
    BuildEmbStartEnd(head, heads);
    heads.Zeros(kEmbThumbnailSize);
    ByteWriter file;
    BuildEmbFileHeader(file, heads.Size(), records.Size(), 0);
    file.Bytes(heads.Data());
    file.Bytes(records.Data());
    return file.Take();
}

// Straight-run blocks of `points` punch points in all, at most 30,000 a block; each
// block after the first repeats the point before it, which the reader drops.
inline std::vector<std::uint8_t> StraightBlocks(int points)
{
    ByteWriter out;
    int i = 0;
    while (i < points) {
        const int first = i == 0 ? 0 : i - 1;
        const int end = std::min(points, first + 30000);
        out.U8(0);
        out.U16(static_cast<std::uint16_t>(end - first));
        for (int k = first; k < end; ++k) {
            out.I16(static_cast<std::int16_t>((k % 1000) * 20 - 10000));
            out.I16(static_cast<std::int16_t>((k / 1000) * 2 - 10000));
        }
        i = end;
    }
    return out.Take();
}

// `count` centre circles, each a shape of its own.
inline std::vector<std::uint8_t> CircleBlocks(int count)
{
    ByteWriter out;
    for (int k = 0; k < count; ++k) {
        out.U8(4);
        out.U16(5);
        const int x = (k % 1000) * 30 - 15000;
        const int y = (k / 1000) * 30 - 15000;
        for (const auto& [px, py] :
             {std::pair{x, y}, std::pair{x + 10, y}, std::pair{0, 0}, std::pair{0, 0}, std::pair{0, 0}}) {
            out.I16(static_cast<std::int16_t>(px));
            out.I16(static_cast<std::int16_t>(py));
        }
    }
    return out.Take();
}

// A design of one data-type-1 record holding two shapes with the stitches given: a centre
// circle of radius 4000 about (-6000, 2000), and a straight run from its edge to
// (9000, -7000). Older writers made such records (this editor writes a record a shape);
// opening one asks whether to sew its shapes again. It stores no picture.
inline std::vector<std::uint8_t> TwoShapesFile(const CNeedlePointArray& stitches, const CColorArray& palette)
{
    ByteWriter body;
    COutline head;
    head.m_DataType = COutline::kDataOutline;
    head.m_Kind = COutline::kKindOpen;
    head.m_Color = 3;
    head.m_Connection = COutline::kConnectStitch;
    CPunchPoint start, end;
    start.Set(-6000, 2000, PP_START);
    end.Set(9000, -7000, PP_LINE);
    head.m_PunchPoints = {start, end};
    head.m_EndIndex = 1;
    WriteEmbOutlineHead(head, 0, 0, body);
    const auto points = [&](std::uint8_t tag, std::initializer_list<std::pair<int, int>> list) {
        body.U8(tag);
        body.U16(static_cast<std::uint16_t>(list.size()));
        for (const auto& [x, y] : list) {
            body.I16(static_cast<std::int16_t>(x));
            body.I16(static_cast<std::int16_t>(y));
        }
    };
    points(4, {{-6000, 2000}, {-2000, 2000}, {0, 0}, {0, 0}, {0, 0}}); // centre, edge, three unused
    points(0, {{-2000, 2000}, {9000, -7000}});
    body.U8(kEmbGeometryEnd);
    ByteWriter stitchData;
    WriteEmbStitchData(stitches, &stitchData);
    ByteWriter records;
    stEMBAREA_PTNHEADER h;
    h.type = COutline::kDataOutline;
    h.recordSize = static_cast<DWORD>(kEmbRecordHeaderSize + body.Size());
    h.stitchSize = static_cast<DWORD>(stitchData.Size());
    h.connection = COutline::kConnectStitch;
    WriteEmbRecordHeader(h, records);
    records.Bytes(body.Data());
    EmbDesignHead design;
    design.palette = palette;
    ByteWriter heads;
    BuildEmbDesignInfo(design, heads);
    BuildEmbCounts({}, 0, heads);
    BuildEmbBoundingRect(CRect(), heads);
    BuildEmbStartEnd(design, heads);
    heads.Zeros(kEmbThumbnailSize);
    ByteWriter file;
    BuildEmbFileHeader(file, heads.Size(), records.Size(), stitchData.Size());
    file.Bytes(heads.Data());
    file.Bytes(records.Data());
    file.Bytes(stitchData.Data());
    return file.Take();
}
