#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

class ByteReader;
class ByteWriter;

// The records of a generated standard pattern, the pattern library's only output to the
// editor: one head record and a chain of 30-byte movement and function records.

// Head of a generated pattern, 16 bytes, little-endian.
struct header
{
    std::int32_t format = 0; // always 4 for a generated pattern
    std::int32_t length = 0; // 30 x the record count the generator reports
    double unit = 0.0;       // millimetres per coordinate unit of the records
};

// Record codes of EMBDATA::code.
inline constexpr std::uint8_t kEmbEmpty = 0x00;
inline constexpr std::uint8_t kEmbTrim = 0x01;
inline constexpr std::uint8_t kEmbSpeed = 0x03;
inline constexpr std::uint8_t kEmbFunction = 0x0F;
inline constexpr std::uint8_t kEmbFeed = 0x10;
inline constexpr std::uint8_t kEmbFeedPlain = 0x11;
inline constexpr std::uint8_t kEmbStitch = 0x20;

// Written to EMBDATA::kind by every stitch and feed record.
inline constexpr std::uint8_t kEmbMoveKind = 8;

#pragma pack(push, 1)
// One needle movement from a first point to a second point, or a machine function record,
// 30 bytes, packed. A movement's first point is the second point of the record before it.
// Coordinates are in header::unit, x and y as the generator lays its axes.
struct EMBDATA
{
    std::uint8_t code = 0;  // record code (kEmb*)
    std::uint8_t kind = 0;  // kEmbMoveKind in stitch and feed records, else 0
    std::uint8_t flagA = 0; // move records: 1 feed, 0 stitch; function record: cutter on
    std::uint8_t flagB = 0; // function record: thread release on
    // Speed record: the speed level; function record: 1 thread release off. Its low byte
    // is the third flag byte some codes use.
    std::uint16_t value = 0;
    std::int16_t x1 = 0;
    std::int16_t y1 = 0;
    std::uint8_t reserved[16] = {};
    std::int16_t x2 = 0; // the needle position
    std::int16_t y2 = 0;

    std::uint8_t FlagC() const { return static_cast<std::uint8_t>(value & 0xFF); }
};
#pragma pack(pop)

static_assert(sizeof(header) == 16);
static_assert(offsetof(header, format) == 0);
static_assert(offsetof(header, length) == 4);
static_assert(offsetof(header, unit) == 8);

static_assert(sizeof(EMBDATA) == 30);
static_assert(offsetof(EMBDATA, code) == 0);
static_assert(offsetof(EMBDATA, kind) == 1);
static_assert(offsetof(EMBDATA, flagA) == 2);
static_assert(offsetof(EMBDATA, flagB) == 3);
static_assert(offsetof(EMBDATA, value) == 4);
static_assert(offsetof(EMBDATA, x1) == 6);
static_assert(offsetof(EMBDATA, y1) == 8);
static_assert(offsetof(EMBDATA, reserved) == 10);
static_assert(offsetof(EMBDATA, x2) == 26);
static_assert(offsetof(EMBDATA, y2) == 28);

inline constexpr std::size_t kHeaderBytes = sizeof(header);
inline constexpr std::size_t kEmbDataBytes = sizeof(EMBDATA);

// Little-endian byte forms, whatever the host's byte order. A read past the end marks the
// reader failed and gives a zero record.
void WriteHeader(ByteWriter& out, const header& head);
header ReadHeader(ByteReader& in);
void WriteEmbData(ByteWriter& out, const EMBDATA& record);
EMBDATA ReadEmbData(ByteReader& in);
// Whole records from bytes; nothing when the length is not a multiple of 30.
std::optional<std::vector<EMBDATA>> ReadEmbDataArray(std::span<const std::uint8_t> bytes);

// Millimetres to record units: mm / unit rounded half away from zero. Nothing when the
// unit is not a positive finite number or the result leaves the signed 16-bit range, so a
// value is refused instead of wrapping.
std::optional<std::int16_t> MillimetresToPatternUnits(double mm, double unit);

// The preview copy of a record: its four coordinates in 0.1 mm, each
// truncate(value x unit x 10), saturated to 16 bits.
EMBDATA ToPreviewRecord(const EMBDATA& record, double unit);
