#pragma once

// Shared steps of the floppy and CF program converters.

#include "machineio/formats/AllStream.h"
#include "model/Machine.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace vrtprogram {

// Centre of an area, each sum halved toward zero.
inline std::int64_t Centre(std::int64_t low, std::int64_t high)
{
    return (low + high) / 2;
}

// Half away from zero; nothing when the value is not a finite number an int64 holds
// comfortably.
std::optional<std::int64_t> RoundToInteger(double v);

// Start point of a writer in machine units: (start - stream area centre) x scale,
// rounded, plus the machine area centre.
std::optional<std::int64_t> MachineStart(std::int32_t start, std::int32_t streamLow, std::int32_t streamHigh,
                                         double scale, int machineLow, int machineHigh);

bool FitsInt16(std::optional<std::int64_t> v);

// Writer scales (unit length / machine scale); false when they are no usable numbers.
bool WriterScaling(const stAllHeader& header, const stMachineParamHead& head, AllScalingState& scaling);

// The header of a writer's input; 0 or the read error.
short ReadInputHeader(std::span<const std::uint8_t> all, stAllHeader& header);

// The records a writer converts, in order: records of kind "other" are passed over,
// and reading stops at the end of the data.
class WrittenRecords
{
public:
    // The span must outlive the reader; the records start after the stream header.
    explicit WrittenRecords(std::span<const std::uint8_t> all) : m_cursor(all, kAllHeaderSize) {}

    // False at the end of the data.
    bool Next(stAllRecord& record);
    // True when the data ended inside a record (a read error for the writer).
    bool Cut() const { return m_cut; }

private:
    AllRecordCursor m_cursor;
    bool m_cut = false;
};

// Header of a reverse converter's stream: start, origin and area relative to the
// machine area's centre and scaled to stream units.
stAllHeader ReverseHeader(std::uint16_t kindWord, std::int64_t startX, std::int64_t startY,
                          const stMachineParamHead& head, double unitLength, double startScaleX,
                          double startScaleY, std::uint16_t endCode);

// The reverse converters' output, written to a sink as it comes: the record last
// added is held back so that a later record (a needle stop, a cut) can amend it, and
// the header walk (stitch count, extents) runs alongside, so no stream is ever held
// whole. A stream that would pass kLargestAllStream is not written on.
class ReverseOutput
{
public:
    // The header must be set before the first record is added.
    explicit ReverseOutput(AllStreamSink& sink) : m_sink(sink) {}

    stAllHeader header;
    AllScalingState scaling;

    // A hint of the stream's records, for a sink that keeps them in memory.
    void ExpectRecords(std::size_t count);
    // Scales the move and adds the record.
    void AddMove(stAllRecord record);
    // Adds the record as it is.
    void Add(const stAllRecord& record);
    void AddEnd() { Add(MakeAllEndRecord()); }
    // The record added last, still open to amendment; null before the first.
    stAllRecord* Last() { return m_last ? &*m_last : nullptr; }

    // Ends the stream: the held record, then the header, brought up to date (stitch
    // count, width, height) when status is 0. The converter's status, unless the
    // stream outgrew its limit (kAllStreamTooLong; the sink then holds nothing worth
    // keeping) or the sink failed (kAllFileWriteError).
    short Finish(short status);

private:
    void Commit(const stAllRecord& record);
    bool Write(std::span<const std::uint8_t> bytes);
    void Flush();

    AllStreamSink& m_sink;
    std::optional<stAllRecord> m_last;
    std::vector<std::uint8_t> m_buffer;
    std::size_t m_size = 0;
    bool m_headerWritten = false;
    bool m_tooLong = false;
    bool m_failed = false;
    // The header walk, as UpdateAllHeader makes it.
    std::optional<AllStreamWalker> m_walker;
};

} // namespace vrtprogram
