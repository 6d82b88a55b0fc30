#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

class ByteReader;
class ByteWriter;

// The intermediate stitch stream ("ALL"): the one form in which every machine
// family's converter receives and returns a program. A 66-byte header and 12-byte
// records, all little-endian. Moves, start point, origin and area are in stream
// units of the header's unit length (millimetres per unit).

inline constexpr std::size_t kAllHeaderSize = 66;
inline constexpr std::size_t kAllRecordSize = 12;
inline constexpr std::uint16_t kAllKindFromStitchData = 0xEFEB;
inline constexpr std::uint16_t kAllVersion = 150;

// Largest stream a reverse converter writes and an import reads: a program whose
// stream would pass it is refused whole (kAllStreamTooLong) by every reader of
// machine programs, in the lists as in the import, so what is listed can be read.
inline constexpr std::size_t kLargestAllStream = 64 * 1024 * 1024;
// "Stitch number exceeded.": the program's stream would pass kLargestAllStream.
inline constexpr short kAllStreamTooLong = -761;

struct stAllHeader
{
    std::uint16_t kindWord = 0;
    std::uint16_t version = kAllVersion;
    double unitLength = 0.0;
    std::int32_t startX = 0;
    std::int32_t startY = 0;
    std::int32_t originX = 0;
    std::int32_t originY = 0;
    std::int32_t areaLeft = 0;
    std::int32_t areaTop = 0;
    std::int32_t areaRight = 0;
    std::int32_t areaBottom = 0;
    std::uint16_t endCode = 0;
    std::int32_t stitchCount = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint8_t reserved[8] = {};
};

// Record kinds, code byte 0 bits 7-6.
inline constexpr std::uint8_t kAllKindMask = 0xC0;
inline constexpr std::uint8_t kAllKindFeed = 0x00;
inline constexpr std::uint8_t kAllKindOther = 0x40; // never written; passed over
inline constexpr std::uint8_t kAllKindEnd = 0x80;
inline constexpr std::uint8_t kAllKindStitch = 0xC0;

// Code byte 1 flags.
inline constexpr std::uint8_t kAllStitchTack = 0x80;
inline constexpr std::uint8_t kAllFeedNoTrim = 0x80;
inline constexpr std::uint8_t kAllNeedleStop = 0x40;
inline constexpr std::uint8_t kAllNeedleStopLower = 0x20;
// Code byte 2 cut groups, bits 7-6.
inline constexpr std::uint8_t kAllCutMask = 0xC0;
inline constexpr std::uint8_t kAllCutOn = 0xC0;
inline constexpr std::uint8_t kAllCutOff = 0x80;

struct stAllRecord
{
    std::uint8_t code[4] = {};
    std::int32_t dx = 0;
    std::int32_t dy = 0;

    std::uint8_t Kind() const { return code[0] & kAllKindMask; }
    bool IsMove() const { return Kind() == kAllKindFeed || Kind() == kAllKindStitch; }
    friend bool operator==(const stAllRecord&, const stAllRecord&) = default;
};

// The end record: 0x80 and eleven zero bytes.
stAllRecord MakeAllEndRecord();

// Scaling of a converter: dx and dy times the factors, rounded half away from zero,
// with the rounding left over carried to the next record so errors do not add up.
struct AllScalingState
{
    double factorX = 1.0;
    double factorY = 1.0;
    double carryX = 0.0;
    double carryY = 0.0;

    void ResetCarries() { carryX = carryY = 0.0; }
};

void ScaleAllRecord(stAllRecord& record, AllScalingState& state);

// Field-by-field header and record images. The readers fail the reader (and leave
// the output partly filled) when the bytes run out.
void WriteAllHeader(ByteWriter& out, const stAllHeader& header);
bool ReadAllHeader(ByteReader& in, stAllHeader& header);
void WriteAllRecord(ByteWriter& out, const stAllRecord& record);
bool ReadAllRecord(ByteReader& in, stAllRecord& record);

// Walk of a stream's records from its start point: stitch count and the extents of
// the running position.
struct AllStreamExtents
{
    std::int32_t stitchCount = 0;
    std::int32_t minX = 0;
    std::int32_t maxY = 0;
    std::int32_t maxX = 0;
    std::int32_t minY = 0;
    // False when the walk met the end of the data before an end record (a record
    // cut short, or no end record at all).
    bool complete = false;
};

// The walk one record at a time, from the header's start point: records after the
// end record are passed over.
class AllStreamWalker
{
public:
    explicit AllStreamWalker(const stAllHeader& header);
    void Take(const stAllRecord& record);
    const AllStreamExtents& Extents() const { return m_extents; }
    // Stitch count, width and height of the walk into the header.
    void UpdateHeader(stAllHeader& header) const;

private:
    AllStreamExtents m_extents;
    // Sums in 64 bits and saturated: a damaged stream may move anywhere.
    std::int64_t m_x = 0;
    std::int64_t m_y = 0;
};

// Nothing when the stream is shorter than its header.
std::optional<AllStreamExtents> WalkAllStream(std::span<const std::uint8_t> stream);

// The stitch count and the extents; -1 when the stream is incomplete (see above).
int GetAllStreamExtents(std::span<const std::uint8_t> stream, std::int32_t& minX, std::int32_t& maxY,
                        std::int32_t& maxX, std::int32_t& minY);

// Writes stitch count, width and height of a complete stream into its header; the
// walk keeps what it found when the records end early. False when the stream is
// shorter than its header.
bool UpdateAllHeader(std::vector<std::uint8_t>& stream);

// Where a reverse converter writes its stream: the bytes in order, then the header
// again once the records are known. False from either stops the writing.
class AllStreamSink
{
public:
    virtual ~AllStreamSink() = default;
    virtual bool Append(std::span<const std::uint8_t> bytes) = 0;
    virtual bool ReplaceHeader(std::span<const std::uint8_t> header) = 0;
    // A hint of the stream's size, for a sink that keeps it in memory.
    virtual void Expect(std::size_t) {}
};

// A stream kept in memory, in the vector given (emptied first).
class AllMemorySink final : public AllStreamSink
{
public:
    explicit AllMemorySink(std::vector<std::uint8_t>& bytes) : m_bytes(bytes) { m_bytes.clear(); }
    bool Append(std::span<const std::uint8_t> bytes) override;
    bool ReplaceHeader(std::span<const std::uint8_t> header) override;
    void Expect(std::size_t size) override;

private:
    std::vector<std::uint8_t>& m_bytes;
};

// A converter's stream made in memory: convert(sink) writes into bytes; a stream refused
// as too long leaves bytes empty rather than cut short.
template <class Convert> short ConvertIntoMemory(std::vector<std::uint8_t>& bytes, Convert&& convert)
{
    AllMemorySink sink(bytes);
    const short status = convert(static_cast<AllStreamSink&>(sink));
    if (status == kAllStreamTooLong)
        bytes.clear();
    return status;
}

// The records of a stream after its header, as a converter reads them: whole
// records in order, stopping after the end record.
class AllRecordCursor
{
public:
    enum class Step
    {
        Record, // record() holds the next record
        End,    // the data ended on a record boundary
        Cut,    // the data ended inside a record
    };

    // The span must outlive the cursor; reading starts at offset.
    AllRecordCursor(std::span<const std::uint8_t> stream, std::size_t offset);
    Step Next(stAllRecord& record);

private:
    std::span<const std::uint8_t> m_stream;
    std::size_t m_pos;
};
