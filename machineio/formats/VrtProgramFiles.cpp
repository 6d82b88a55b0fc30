/*
 * Converts program files to and from the intermediate stream, and holds steps the floppy and CF
 * converters share. Towards a program, the input is read whole, converted in memory and saved only
 * on success. The other way, a converter feeds ReverseOutput, which holds back one record, buffers
 * the rest and passes chunks to a sink, here one writing straight into the work file. The header
 * goes out first and Finish replaces it once the records have been walked, so Finish must come
 * last; failures on the way are latched and surface in its status.
 */
#include "machineio/formats/VrtProgramFiles.h"

#include "machineio/formats/MachineDataFiles.h"
#include "machineio/formats/VrtProgramCommon.h"
#include "model/SafeConvert.h"
#include "platform/ByteBuffer.h"

#include <QFileInfo>

#include <array>
#include <cmath>
#include <limits>

namespace vrtprogram {

// The range test comes first because casting a NaN or an out-of-range double to an integer is
// undefined in C++. Adding half and truncating sends 2.5 to 3 and -2.5 to -3.
std::optional<std::int64_t> RoundToInteger(double v)
{
    // 2^53: every integer below it is exact, and far beyond any coordinate.
    if (!std::isfinite(v) || std::fabs(v) > 9007199254740992.0)
        return std::nullopt;
    return static_cast<std::int64_t>(v >= 0 ? std::trunc(v + 0.5) : std::trunc(v - 0.5));
}

std::optional<std::int64_t> MachineStart(std::int32_t start, std::int32_t streamLow, std::int32_t streamHigh,
                                         double scale, int machineLow, int machineHigh)
{
    // The subtraction runs in 64 bits, so it cannot overflow. With start 100, stream area -50 to
    // 150, scale 2 and machine area 0 to 300, (100 - 50) x 2 + 150 gives 250.
    const std::optional<std::int64_t> scaled =
        RoundToInteger(static_cast<double>(start - Centre(streamLow, streamHigh)) * scale);
    if (!scaled)
        return std::nullopt;
    return *scaled + Centre(machineLow, machineHigh);
}

// An empty value counts as not fitting, so the result of MachineStart can be passed in directly
// and both failures meet in one test.
bool FitsInt16(std::optional<std::int64_t> v)
{
    return v && *v >= std::numeric_limits<std::int16_t>::min() &&
           *v <= std::numeric_limits<std::int16_t>::max();
}

bool WriterScaling(const stAllHeader& header, const stMachineParamHead& head, AllScalingState& scaling)
{
    scaling = AllScalingState{};
    scaling.factorX = header.unitLength / static_cast<double>(head.scaleX);
    scaling.factorY = header.unitLength / static_cast<double>(head.scaleY);
    return std::isfinite(scaling.factorX) && std::isfinite(scaling.factorY);
}

short ReadInputHeader(std::span<const std::uint8_t> all, stAllHeader& header)
{
    ByteReader in(all);
    return all.empty() || !ReadAllHeader(in, header) ? kAllFileReadError : kVrtOk;
}

// The end of the data and a cut record both return false, so a caller must ask Cut() afterwards to
// tell them apart. An end record is returned like a stitch or feed; stopping on it is left to the
// caller.
bool WrittenRecords::Next(stAllRecord& record)
{
    for (;;) {
        const AllRecordCursor::Step step = m_cursor.Next(record);
        if (step == AllRecordCursor::Step::Cut)
            m_cut = true;
        if (step != AllRecordCursor::Step::Record)
            return false;
        if (record.Kind() != kAllKindOther)
            return true;
    }
}

namespace {

// Rounds half away from zero before the fraction is dropped: 105 about centre 100 at scale 0.5 is
// 2.5 and becomes 3, while 95 becomes -3.
std::int32_t ToStreamUnits(std::int64_t machineValue, std::int64_t centre, double scale)
{
    const double v = static_cast<double>(machineValue - centre) * scale;
    return TruncToInt(v >= 0 ? v + 0.5 : v - 0.5);
}

} // namespace

// The scales are the inverse of those in WriterScaling, so unitLength must not be zero. The start
// point uses the caller's scales, while home and area use the head's. An area of 0 to 1000 has
// centre 500 and at scale 0.5 becomes -250 to 250.
stAllHeader ReverseHeader(std::uint16_t kindWord, std::int64_t startX, std::int64_t startY,
                          const stMachineParamHead& head, double unitLength, double startScaleX,
                          double startScaleY, std::uint16_t endCode)
{
    const double scaleX = static_cast<double>(head.scaleX) / unitLength;
    const double scaleY = static_cast<double>(head.scaleY) / unitLength;
    const std::int64_t cx = Centre(head.areaLeft, head.areaRight);
    const std::int64_t cy = Centre(head.areaTop, head.areaBottom);
    stAllHeader h;
    h.kindWord = kindWord;
    h.version = kAllVersion;
    h.unitLength = unitLength;
    h.startX = ToStreamUnits(startX, cx, startScaleX);
    h.startY = ToStreamUnits(startY, cy, startScaleY);
    h.originX = ToStreamUnits(head.homeX, cx, scaleX);
    h.originY = ToStreamUnits(head.homeY, cy, scaleY);
    h.areaLeft = ToStreamUnits(head.areaLeft, cx, scaleX);
    h.areaTop = ToStreamUnits(head.areaTop, cy, scaleY);
    h.areaRight = ToStreamUnits(head.areaRight, cx, scaleX);
    h.areaBottom = ToStreamUnits(head.areaBottom, cy, scaleY);
    h.endCode = endCode;
    return h;
}

namespace {

// Bytes gathered before they go to the sink.
constexpr std::size_t kReverseChunk = 64 * 1024;

} // namespace

void ReverseOutput::ExpectRecords(std::size_t count)
{
    const std::size_t most = (kLargestAllStream - kAllHeaderSize) / kAllRecordSize;
    m_sink.Expect(kAllHeaderSize + std::min(count, most) * kAllRecordSize);
}

// Takes a copy because scaling changes the record in place; Last() then shows the scaled move.
// Successive moves share one scaling state, so they must be added in stream order.
void ReverseOutput::AddMove(stAllRecord record)
{
    ScaleAllRecord(record, scaling);
    Add(record);
}

void ReverseOutput::Add(const stAllRecord& record)
{
    if (m_last)
        Commit(*m_last);
    m_last = record;
}

bool ReverseOutput::Write(std::span<const std::uint8_t> bytes)
{
    if (m_tooLong || m_failed)
        return false;
    // m_size counts the bytes accepted, buffered ones included, and never passes the limit, so the
    // subtraction cannot wrap. The flag stays set, so a shorter write cannot slip in after a
    // dropped one.
    if (bytes.size() > kLargestAllStream - m_size) {
        m_tooLong = true;
        return false;
    }
    m_size += bytes.size();
    m_buffer.insert(m_buffer.end(), bytes.begin(), bytes.end());
    if (m_buffer.size() >= kReverseChunk)
        Flush();
    return true;
}

void ReverseOutput::Flush()
{
    if (!m_buffer.empty() && !m_failed && !m_sink.Append(m_buffer))
        m_failed = true;
    m_buffer.clear();
}

void ReverseOutput::Commit(const stAllRecord& record)
{
    if (!m_headerWritten) {
        m_headerWritten = true;
        m_walker.emplace(header);
        ByteWriter out(kAllHeaderSize);
        WriteAllHeader(out, header);
        Write(out.Data());
    }
    if (m_walker)
        m_walker->Take(record);
    // The record image as WriteAllRecord makes it, without a buffer of its own.
    std::array<std::uint8_t, kAllRecordSize> bytes{};
    std::copy(std::begin(record.code), std::end(record.code), bytes.begin());
    // Low byte first, shifted as unsigned so that the sign plays no part: a dx of -2 is stored as
    // FE FF FF FF in bytes 4 to 7.
    for (int i = 0; i < 4; ++i) {
        bytes[static_cast<std::size_t>(4 + i)] =
            static_cast<std::uint8_t>(static_cast<std::uint32_t>(record.dx) >> (8 * i));
        bytes[static_cast<std::size_t>(8 + i)] =
            static_cast<std::uint8_t>(static_cast<std::uint32_t>(record.dy) >> (8 * i));
    }
    Write(bytes);
}

// The held record is committed first so that the walk covers it, and the buffer is flushed before
// ReplaceHeader so that the sink already has a header to replace. An exceeded limit outranks a
// sink failure, and either outranks the converter's own status.
short ReverseOutput::Finish(short status)
{
    if (m_last) {
        Commit(*m_last);
        m_last.reset();
    }
    if (!m_headerWritten) {
        // No record at all: the header alone.
        m_headerWritten = true;
        ByteWriter out(kAllHeaderSize);
        WriteAllHeader(out, header);
        Write(out.Data());
    }
    Flush();
    if (m_tooLong)
        return kAllStreamTooLong;
    // After a converter error the header stays as first written. Without any record there is no
    // walker, and the header written above already stands.
    if (status == kVrtOk && m_walker) {
        stAllHeader updated = header;
        m_walker->UpdateHeader(updated);
        ByteWriter out(kAllHeaderSize);
        WriteAllHeader(out, updated);
        if (!m_failed && !m_sink.ReplaceHeader(out.Data()))
            m_failed = true;
    }
    return m_failed ? kAllFileWriteError : status;
}

} // namespace vrtprogram

// The bytes 12 34 F0 00 (hex) sum to 0x10234, cut to 0x0234, and give 0xFDCC. An empty area gives
// 0, and an odd last byte is left out.
std::uint16_t CfRecordAreaChecksum(std::span<const std::uint8_t> area)
{
    std::uint16_t sum = 0;
    for (std::size_t i = 0; i + 1 < area.size(); i += 2)
        sum = static_cast<std::uint16_t>(sum + ((area[i] << 8) | area[i + 1]));
    return static_cast<std::uint16_t>(0x10000 - sum);
}

namespace {

using Converter = short (*)(std::span<const std::uint8_t>, std::vector<std::uint8_t>&,
                            const stMachineParamHead&);

short ConvertToProgramFile(Converter convert, const QString& allPath, const QString& programPath,
                           const stMachineParamHead& head)
{
    const std::optional<QByteArray> all = ReadRegularFile(allPath);
    if (!all)
        return kAllFileOpenError;
    std::vector<std::uint8_t> program;
    const short status = convert(std::span(reinterpret_cast<const std::uint8_t*>(all->constData()),
                                           static_cast<std::size_t>(all->size())),
                                 program, head);
    if (status != kVrtOk)
        return status;
    const QByteArray bytes(reinterpret_cast<const char*>(program.data()),
                           static_cast<qsizetype>(program.size()));
    return SaveFileAtomically(programPath, bytes) ? kVrtOk : kVrtFileWriteError;
}

// A reverse converter's stream going straight into the work file.
class AllFileSink final : public AllStreamSink
{
public:
    explicit AllFileSink(platform::CFileParts& parts) : m_parts(parts) {}
    bool Append(std::span<const std::uint8_t> bytes) override
    {
        // Set for the attempt, whether or not the write succeeds; it tells ConvertToAllFile
        // whether the converter got as far as producing a stream.
        m_wrote = m_wrote || !bytes.empty();
        return m_parts.Write(View(bytes));
    }
    bool ReplaceHeader(std::span<const std::uint8_t> header) override
    {
        return m_parts.Rewrite(0, View(header));
    }
    bool Wrote() const { return m_wrote; }

private:
    static QByteArrayView View(std::span<const std::uint8_t> bytes)
    {
        return QByteArrayView(reinterpret_cast<const char*>(bytes.data()),
                              static_cast<qsizetype>(bytes.size()));
    }

    platform::CFileParts& m_parts;
    bool m_wrote = false;
};

template <class Reverse>
short ConvertToAllFile(Reverse convert, const QString& programPath, const QString& allPath)
{
    // A stream left by an earlier run must not pass for this program's.
    if (!RemoveWorkFile(allPath))
        return kAllFileWriteError;
    const std::optional<QByteArray> program = ReadRegularFile(programPath);
    if (!program) {
        // A program larger than any the readers take is refused as one whose stream
        // would be too large; anything else is a file that cannot be read.
        const QFileInfo info(programPath);
        return info.isFile() && info.size() > kLargestMachineDataFile ? kAllStreamTooLong : kVrtFileOpenError;
    }
    // The stream goes to the file as it is made, so a large program never has its
    // stream held whole; one that would outgrow its limit leaves no file.
    short status = kVrtOk;
    const bool saved = SaveFileAtomicallyInParts(allPath, [&](platform::CFileParts& parts) {
        AllFileSink sink(parts);
        status = convert(std::span(reinterpret_cast<const std::uint8_t*>(program->constData()),
                                   static_cast<std::size_t>(program->size())),
                         sink);
        // A converter that stopped on bad data after writing something still answers true, so its
        // partial stream is kept and its error returned. One that refused the program before any
        // output answers false.
        return sink.Wrote() && status != kAllStreamTooLong && status != kAllFileWriteError;
    });
    if (!saved)
        return status != kVrtOk ? status : kAllFileWriteError;
    return status;
}

} // namespace

short ConvertAllFileToVrtFloppy(const QString& allPath, const QString& programPath,
                                const stMachineParamHead& head)
{
    return ConvertToProgramFile(&ConvertAllToVrtFloppy, allPath, programPath, head);
}

short ConvertAllFileToVrtCf(const QString& allPath, const QString& programPath,
                            const stMachineParamHead& head)
{
    return ConvertToProgramFile(&ConvertAllToVrtCf, allPath, programPath, head);
}

short ConvertVrtFloppyFileToAll(const QString& programPath, const QString& allPath,
                                const stMachineParamHead& head, double unitLength, int stitchByte)
{
    // The sink parameter of the lambda selects the overload that streams its output, not the one
    // that fills a vector.
    return ConvertToAllFile(
        [&](std::span<const std::uint8_t> program, AllStreamSink& all) {
            return ConvertVrtFloppyToAll(program, all, head, unitLength, stitchByte);
        },
        programPath, allPath);
}

short ConvertVrtCfFileToAll(const QString& programPath, const QString& allPath,
                            const stMachineParamHead& head, double unitLength, int stitchByte)
{
    return ConvertToAllFile(
        [&](std::span<const std::uint8_t> program, AllStreamSink& all) {
            return ConvertVrtCfToAll(program, all, head, unitLength, stitchByte);
        },
        programPath, allPath);
}
