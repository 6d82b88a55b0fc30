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

// The reverse converters' output: records are kept until the end so that a later
// record (a needle stop, a cut) can amend the one before it.
struct ReverseOutput
{
    stAllHeader header;
    std::vector<stAllRecord> records;
    AllScalingState scaling;

    // Scales the move and appends the record.
    void AddMove(stAllRecord record);
    void AddEnd() { records.push_back(MakeAllEndRecord()); }
    // The stream image; the header walk brings the header up to date when asked.
    std::vector<std::uint8_t> Bytes(bool updateHeader) const;
};

} // namespace vrtprogram
