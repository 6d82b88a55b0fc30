#pragma once

#include "model/NeedlePoint.h"
#include "model/NeedlePointList.h"
#include "platform/WinTypes.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>

class ByteWriter;

// The stitch section of a design file: each outline's needle points as stitch and feed
// groups (an attribute block and a point list) and code records (an attribute block
// and a single point). Consecutive groups share their boundary point.
//
// Every code the writer is given comes back from the reader on the same point. Where a
// group's attributes cannot hold a code, the writer uses a form the reader already
// takes back: baste as a general record of kind 3; the trim of a point heading a stitch
// group as a trim record; its presser-foot level as a one-point feed group; stop
// needle lower on a feed point as a stop record. Only the first point's kind is not
// stored: it is the kind of the first group (the outline's connection decides it).

inline constexpr std::uint8_t kEmbTagPoint = 0;
inline constexpr std::uint8_t kEmbTagPointList = 8;
inline constexpr std::uint8_t kEmbTagAttributes = 14;
inline constexpr std::uint8_t kEmbGroupFeed = 0x10;
inline constexpr std::uint8_t kEmbGroupStitch = 0x20;
inline constexpr std::size_t kEmbMaxGroupPoints = 537;

// Warning bits of the stitch and geometry readers.
inline constexpr short kEmbWarnCharacters = 0x1;
inline constexpr short kEmbWarnEllipseArc = 0x2;
inline constexpr short kEmbWarnRun = 0x4;
inline constexpr short kEmbWarnRunArc = 0x8;
inline constexpr short kEmbWarnBlock = 0x10;
inline constexpr short kEmbWarnPolyline = 0x40;
inline constexpr short kEmbWarnRegularPolyline = 0x80;

inline constexpr short kEmbErrorIncorrect = -4;
// A read ended by its caller's stop (a picture no longer wanted); nothing is told of it.
inline constexpr short kEmbReadStopped = -17;

// The palette a design file stores has 16 entries. A colour index the file gives
// outside it (an outline head's WORD, a group's byte) names no colour: it is read as
// colour 8, the colour a new outline takes, so the design opens and every table the
// index reaches (palette, colour lists, machine output) has its entry.
inline constexpr int kEmbPaletteSize = 16;
inline constexpr WORD kEmbColourOutsidePalette = 8;

inline WORD EmbPaletteIndex(unsigned index)
{
    return index < static_cast<unsigned>(kEmbPaletteSize) ? static_cast<WORD>(index)
                                                          : kEmbColourOutsidePalette;
}

// What the head of a stitch-only record counts of its needle points: stitches and
// feeds (the moves into points 1 on) and the points with any function code
// (HasAnyFunctionCode), as COutline::CountStitchesFeedsCodes counts them; and, for the
// design's needle count, the points at another place than the point before them.
struct EmbStitchCounts
{
    int stitches = 0;
    int feeds = 0;
    int codePoints = 0;
    std::size_t positionChanges = 0;
};

// Writers: in count-only mode (out == nullptr) they return the size they would write.
// WriteEmbStitchData also counts the points into *counts when given, in the same walk,
// so a writer need not read the points twice.
int WriteEmbStitchData(const CNeedlePointArray& points, ByteWriter* out, EmbStitchCounts* counts = nullptr);
int WriteEmbStitchGroup(std::span<const CNeedlePoint> group, ByteWriter* out);
int WriteEmbFeedGroup(std::span<const CNeedlePoint> group, ByteWriter* out);
// The point's code records; index is its place in the outline. The stop needle goes in
// a code record only where no group attribute can hold it: on the first point, and stop
// lower on a feed point.
int WriteEmbCodeRecords(const CNeedlePoint& point, int index, ByteWriter* out);

struct EmbTriggerSlot
{
    bool on = false;
    bool off = false;
    WORD value = 0;
};

// Codes read from code records and not yet given to a needle point.
struct EmbPendingCodes
{
    int decelerationLevel = -1;
    int speedLevel = -1;
    int tensionLevel = -1;
    DWORD flags = 0; // tack, trim, baste, options, thread release, two step, clamp, cutter, stop needle
    std::array<EmbTriggerSlot, 5> triggers{};
    bool presserHeightSet = false;
    short presserHeight = 0;
    bool sewingSpeedSet = false;
    WORD sewingSpeed = 0;
    bool absTensionSet = false;
    WORD absTension = 0;
};

void AddEmbCodeRecord(const std::array<std::uint8_t, 8>& a, int maxAbsTension, EmbPendingCodes& pending);
void ApplyEmbPendingCodes(EmbPendingCodes& pending, CNeedlePoint& point);

// One outline's stitch data, from offset start (from the start of the file data) for
// size bytes. Returns the warning bits, or -4 for an unknown tag or a block that runs
// past those bytes: a block reaching into another outline's bytes would read them
// again, and a chain of such records could make any number of needle points. Codes
// left over when no point was read come back in leftover (hasLeftover true): they
// belong to the last needle point of the design so far. A stop, when given and set, ends
// the read at its next block (kEmbReadStopped).
short ReadEmbStitchData(std::span<const std::uint8_t> file, std::size_t start, std::size_t size,
                        int maxAbsTension, CNeedlePointArray& points, EmbPendingCodes* leftover,
                        bool* hasLeftover, const std::atomic<bool>* stop = nullptr);

// What ReadEmbStitchData stores of the same bytes, counted by the same reading without
// storing a point: how many points, the first two, and the runs of one colour a
// stitch-only record's points are split into (model/NeedlePointList.h).
struct EmbStitchTally
{
    std::size_t points = 0;
    CPoint first;
    CPoint second;
    CNeedlePointRuns runs;
};
// The same status as ReadEmbStitchData.
short TallyEmbStitchData(std::span<const std::uint8_t> file, std::size_t start, std::size_t size,
                         EmbStitchTally& tally, const std::atomic<bool>* stop = nullptr);
