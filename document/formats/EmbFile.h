#pragma once

#include "document/formats/EmbOutlineRecords.h"
#include "model/DesignLimits.h"
#include "model/StitchDrawing.h"
#include "platform/Geometry.h"

#include <QString>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

class ByteWriter;

// The design file (".emb", and ".ema" for autosave copies): an 82-byte file header, the
// 170-byte design information, counts, bounding rectangle, start and end points, a
// 64 x 64 thumbnail, the outline section and the stitch section. Written as version
// 240; versions 100 to 299 are read.

inline constexpr WORD kEmbWriteVersion = 240;
inline constexpr std::size_t kEmbFileHeaderSize = 82;
inline constexpr std::size_t kEmbDesignInfoSize = 170;
inline constexpr std::size_t kEmbCountsSize = 12;
inline constexpr std::size_t kEmbBoundingRectSize = 8;
inline constexpr std::size_t kEmbStartEndSize = 12;
inline constexpr std::size_t kEmbThumbnailSize = 2048;
inline constexpr std::size_t kEmbHeadBlocksSize =
    kEmbDesignInfoSize + kEmbCountsSize + kEmbBoundingRectSize + kEmbStartEndSize + kEmbThumbnailSize;
inline constexpr std::size_t kEmbSectionsOffset = kEmbFileHeaderSize + kEmbHeadBlocksSize; // 2332

// The scales a design may hold, in millimetres per view unit: from a fifth of the
// smallest the editor sets (0.005) to 1, above the largest a drawing's fitting gives
// (just under 1). The scale sizes every stitch the machine sews, and no value can be
// guessed for a file's broken one, so a design whose scale is not a number in this
// range is refused as damaged.
inline constexpr double kEmbMinScale = 0.001;
inline constexpr double kEmbMaxScale = 1.0;
bool IsUsableEmbScale(double scale);

inline constexpr short kEmbErrorVersion = -10;

using EmbThumbnail = std::array<std::uint8_t, kEmbThumbnailSize>;

// The design's values the file head holds, in the document's units (view units for
// positions, millimetres per view unit for the scale).
struct EmbDesignHead
{
    QString designText;
    QString imageName; // the background picture's name in the picture folder; empty for none
    CColorArray palette = CColorArray(kEmbPaletteSize, 0);
    double scale = 0.025;
    double viewZoom = 1.0;
    CPoint viewOrigin;
    CRect sewingArea; // (0, 0, 0, 0) without a machine
    QString machineName;
    CPoint hoopHome;
    int imageX = 0, imageY = 0, imageWidth = 0, imageHeight = 0;
    WORD endCode = 111;
    CPoint startPoint;
    CPoint endPoint;
    bool startPointRead = false; // reader: the file held a start point
    bool endPointRead = false;
};

// What the writer needs besides the head: the outlines in sewing order, the needle
// count of the whole design, its bounding rectangle (view units) and the thumbnail.
struct EmbWriteInput
{
    EmbDesignHead head;
    std::vector<const COutline*> outlines;
    DWORD needleCount = 0;
    // When set, gives the needle count instead, from each outline's count of position
    // changes (EmbStitchCounts), which the writer takes in its one walk of the points.
    std::function<DWORD(std::span<const std::size_t> positionChanges)> needleCountFrom;
    CRect outlinesRect;
    EmbThumbnail thumbnail{};
};

void BuildEmbFileHeader(ByteWriter& out, std::size_t headBlocksSize, std::size_t outlineSize,
                        std::size_t stitchSize);
void BuildEmbDesignInfo(const EmbDesignHead& head, ByteWriter& out);
void BuildEmbCounts(const std::vector<const COutline*>& outlines, DWORD needleCount, ByteWriter& out);
void BuildEmbBoundingRect(const CRect& viewRect, ByteWriter& out);
void BuildEmbStartEnd(const EmbDesignHead& head, ByteWriter& out);
// The whole file, in one buffer: the outline section's previous point starts at the
// design start point (view units); each outline's needle points are read once.
std::vector<std::uint8_t> BuildEmbFile(const EmbWriteInput& input);

// The thumbnail: the outlines' shapes and needle points fitted from the design
// rectangle (view units) into (1, 1)-(63, 63) of a 64 x 64 picture filled with palette
// colour 0, each pixel stored as the index of the first palette colour equal to it.
// Needle points that would draw no pixel are left out; a design of more than 16,384
// needle points is drawn from pairs of neighbouring points at even steps, so the
// picture's cost stays small beside the file's.
EmbThumbnail BuildEmbThumbnail(const std::vector<const COutline*>& outlines, const CColorArray& palette,
                               const CRect& viewRect);
// Packs a 64 x 64 picture of palette indices into four bit planes.
EmbThumbnail PackEmbThumbnail(const std::array<std::uint8_t, 64 * 64>& indices);
std::array<std::uint8_t, 64 * 64> UnpackEmbThumbnail(std::span<const std::uint8_t, kEmbThumbnailSize> planes);

// Reading.

struct EmbSections
{
    std::array<DWORD, 8> dwords{};
    DWORD OutlineOffset() const { return dwords[0]; }
    DWORD OutlineSize() const { return dwords[1]; }
    DWORD StitchOffset() const { return dwords[4]; }
};

struct EmbFileRecord
{
    stEMBAREA_PTNHEADER header;
    EmbOutlineHeadValues head; // data-type-1 records
    CPunchPointArray punchPoints;
    CNeedlePointArray needlePoints;
    bool hasLeftover = false; // codes for the last needle point of the design so far
    EmbPendingCodes leftover;
};

// The version WORD at byte 32: 0, -10 when it is not 100 to 299, -4 for a short file.
short ReadEmbVersion(std::span<const std::uint8_t> data, int* version);
short ReadEmbFileHeader(std::span<const std::uint8_t> data, int version, EmbSections& sections);
// Design information, and from version 230 the start and end block; returns 0 or -4
// (a short file, or a scale IsUsableEmbScale refuses). A view zoom that is not a
// positive number reads as 1: nothing but the writer reads it back.
short ReadEmbDesignInfo(std::span<const std::uint8_t> data, int version, EmbDesignHead& head);
// Version, section table and design information, read in turn: the first error, else
// what reading the design information returned.
short ReadEmbHeads(std::span<const std::uint8_t> data, int& version, EmbSections& sections,
                   EmbDesignHead& head);
short ReadEmbStartEnd(std::span<const std::uint8_t> data, std::size_t pos, EmbDesignHead& head);
CColorArray ReadEmbPalette(std::span<const std::uint8_t> data, int version);
// The scale in millimetres per view unit; 0 for a short file or a scale
// IsUsableEmbScale refuses.
double ReadEmbScale(std::span<const std::uint8_t> data, int version);
// Every record of the outline section with its geometry and stitch data. Returns the
// OR of the warning bits, or -4 for a damaged section; records whose stitch ranges
// repeat or overlap are damage, so the needle points never outnumber the stitch bytes.
// A stop, when given and set, ends the read within a block of stitch data
// (kEmbReadStopped).
short ReadEmbOutlineSection(std::span<const std::uint8_t> data, int version, const EmbSections& sections,
                            int maxAbsTension, std::vector<EmbFileRecord>& records,
                            const std::atomic<bool>* stop = nullptr);
// The outlines and needle points the records of the outline section become in a design,
// counted by the same reading without storing a needle point: the outlines of each record's
// shapes (the first holding the record's needle points, less one a file before version 230
// repeats from the outline before), or of a stitch-only record's runs of one colour, as the
// document builds them, its stitches as stored. The same status as ReadEmbOutlineSection
// (and -4 for a shape the document could not build); made is set only without an error.
// A stop ends it as it ends the read.
short CountEmbOutlineSection(std::span<const std::uint8_t> data, int version, const EmbSections& sections,
                             CDesignCount* made, const std::atomic<bool>* stop = nullptr);
