#pragma once

#include "document/formats/EmbStitchSection.h"
#include "model/Outline.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

class ByteWriter;

// The outline section of a design file: one record per outline, a record header and a
// body (outline head, geometry blocks and an end byte for an outline drawn from punch
// points; four counts for a stitch-only outline).

inline constexpr std::size_t kEmbRecordHeaderSize = 32;
inline constexpr std::size_t kEmbRecordHeaderSizeV1 = 14;
inline constexpr std::size_t kEmbOutlineHeadSize = 124;
inline constexpr std::size_t kEmbOutlineHeadSizeV1 = 100;
inline constexpr std::size_t kEmbStitchOnlyBodySize = 32;
inline constexpr std::uint8_t kEmbGeometryEnd = 255;

struct stEMBAREA_PTNHEADER
{
    WORD type = 0;
    DWORD recordSize = 0;
    DWORD stitchOffset = 0;
    DWORD stitchSize = 0;
    WORD reserved = 0;
    std::uint8_t connection = 0;
    std::uint8_t stitchesEdited = 0;
};

// Writing. A record's body size comes from its outline's geometry alone, so the whole
// outline section is laid out before any stitch data is written; the stitch range of
// each record header, and the counts of a stitch-only head, are filled in once the
// stitch data is written (BuildEmbFile).
std::size_t GetEmbRecordBodySize(const COutline& outline);
void WriteEmbRecordHeader(const stEMBAREA_PTNHEADER& header, ByteWriter& out);
void WriteEmbOutlineHead(const COutline& outline, int prevX, int prevY, ByteWriter& out);
void WriteEmbStitchOnlyHead(const EmbStitchCounts& counts, ByteWriter& out);
// The body: outline head and geometry for an outline drawn from punch points, the
// head with the given counts for a stitch-only one, nothing for other data types.
void WriteEmbRecordBody(const COutline& outline, int prevX, int prevY, const EmbStitchCounts& counts,
                        ByteWriter& out);
// The geometry blocks and the end byte; count-only with out == nullptr.
int WriteEmbGeometry(const COutline& outline, ByteWriter* out);
int WriteEmbPathBlocks(const COutline& outline, ByteWriter* out);
int WriteEmbLineBlock(std::uint8_t tag, const CPunchPointArray& element, ByteWriter* out);
int WriteEmbArcBlock(const CPunchPointArray& element, ByteWriter* out);
int WriteEmbCircleBlock(const COutline& outline, ByteWriter* out);
int WriteEmbEllipseBlock(const COutline& outline, ByteWriter* out);

// Reading.

// The outline head's values as read; fields the file's version does not hold keep the
// defaults of the sewing property.
struct EmbOutlineHeadValues
{
    WORD color = 8;
    short kind = COutline::kKindOpen;
    CPoint start;
    CSewingProperty property;
    int generator = 0;
    std::size_t size = 0; // head size with the skipped extra items
};

// Record header at pos; false when it runs past the data.
bool ReadEmbRecordHeader(std::span<const std::uint8_t> data, int version, std::size_t pos,
                         stEMBAREA_PTNHEADER& header);
bool ReadEmbOutlineHead(std::span<const std::uint8_t> data, int version, std::size_t pos,
                        EmbOutlineHeadValues& head);
// Geometry blocks from pos up to end (the record's end): punch points (emptied first).
// Returns warning bits or -4.
short ReadEmbGeometry(std::span<const std::uint8_t> data, std::size_t pos, std::size_t end,
                      CPunchPointArray& points);

// One shape of an outline record's punch points: its points, kind, and start and end index.
struct EmbShape
{
    CPunchPointArray points;
    short kind = COutline::kKindOpen;
    short start = 0;
    short end = 0;
};

// Calls fn with each shape of a record's punch points (the outlines the record becomes)
// while it returns true; a path after another shape starts at that shape's end punch point.
// False when a shape is not a well-formed path, or is an open path ending beyond
// COutline::kMaxPunchIndex (fn is not called for it): no writer makes one, and a wrapped
// index would name a record before the end, or none.
bool ForEachEmbShape(const CPunchPointArray& points, short headKind,
                     const std::function<bool(EmbShape&&)>& fn);

// Files before version 230 repeat the previous outline's end as an outline's first needle
// point: true when the first two of an outline's count needle points (first, second) do so
// before the outline's start punch point. The reader then merges that point into the
// outline before.
bool RepeatsPreviousEnd(int version, std::size_t count, CPoint first, CPoint second, CPoint start);
