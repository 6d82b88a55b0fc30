#pragma once

#include "machineio/formats/AllStream.h"
#include "model/Machine.h"

#include <QString>

#include <cstdint>
#include <span>
#include <vector>

// Program files of the floppy machines (type codes 1, 2, 11, 12, 13, 14, 21) and the
// CF machines (31 to 34), converted to and from the intermediate stream. Each
// converter returns 0 or a negative status (the texts of ConvertErrorText):

inline constexpr short kVrtOk = 0;
inline constexpr short kVrtFileOpenError = -701;  // the program file cannot be read
inline constexpr short kVrtFileReadError = -702;  // the program file is empty
inline constexpr short kVrtFileWriteError = -703; // the program file cannot be written
inline constexpr short kVrtFileDataError = -704;  // header not found or cut short, record cut short
inline constexpr short kAllFileOpenError = -711;  // the stream cannot be read
inline constexpr short kAllFileReadError =
    -712; // the stream is empty, or its header or a record is cut short
inline constexpr short kAllFileWriteError = -713;  // the stream cannot be written
inline constexpr short kMaximumPitchOver = -720;   // a stitch or feed longer than the records hold
inline constexpr short kKeywordError = -725;       // model byte or format word of another type
inline constexpr short kChangeTypeError = -726;    // a type code the converter does not handle
inline constexpr short kExceedsFrameArea = -217;   // a start point the 16-bit header fields cannot hold
inline constexpr short kParameterFileError = -200; // machine scales or origin unusable

// Size and offsets of the CF program file.
inline constexpr std::size_t kCfHeaderSize = 176;
inline constexpr std::size_t kCfChecksumOffset = 112;
inline constexpr std::size_t kCfAreaLengthOffset = 28; // block-table entry 4

// Moves are scaled by unit length / machine scale on the way out and the inverse on
// the way in, rounding with the carry of the stream's scaler. The floppy and CF
// writers place the start point relative to the sewing areas' centres (type 33
// keeps the stream's start point as it is).
short ConvertAllToVrtFloppy(std::span<const std::uint8_t> all, std::vector<std::uint8_t>& program,
                            const stMachineParamHead& head);
short ConvertAllToVrtCf(std::span<const std::uint8_t> all, std::vector<std::uint8_t>& program,
                        const stMachineParamHead& head);
// The stitch byte becomes code byte 2 of every stitch record written (1 for floppy
// programs, 0 for CF programs). The CF reader gives every feed the presser-foot level
// it carries (byte 1 bits 2-0) whatever the type, though the type-32 writer writes
// none; type 32 narrows only the feed's options, to Option 3.
short ConvertVrtFloppyToAll(std::span<const std::uint8_t> program, std::vector<std::uint8_t>& all,
                            const stMachineParamHead& head, double unitLength, int stitchByte);
short ConvertVrtCfToAll(std::span<const std::uint8_t> program, std::vector<std::uint8_t>& all,
                        const stMachineParamHead& head, double unitLength, int stitchByte);
// The same into a sink, for a stream too large to keep in memory. A program whose
// stream would pass kLargestAllStream is refused with kAllStreamTooLong (the vector
// forms then hold nothing).
short ConvertVrtFloppyToAll(std::span<const std::uint8_t> program, AllStreamSink& all,
                            const stMachineParamHead& head, double unitLength, int stitchByte);
short ConvertVrtCfToAll(std::span<const std::uint8_t> program, AllStreamSink& all,
                        const stMachineParamHead& head, double unitLength, int stitchByte);

// Checksum of a CF record area: the two's complement of the sum of its big-endian
// 16-bit words, so that the words and the checksum add up to 0 modulo 65536.
std::uint16_t CfRecordAreaChecksum(std::span<const std::uint8_t> area);

// The same between files. Inputs must be regular files. A program file is written
// only when its conversion succeeds (an old one stays otherwise). The stream of a
// reverse conversion replaces any work file of that name before converting, so a
// file left by an earlier run is never taken for this program's data; what the
// converter wrote stays even when it stopped with an error.
short ConvertAllFileToVrtFloppy(const QString& allPath, const QString& programPath,
                                const stMachineParamHead& head);
short ConvertAllFileToVrtCf(const QString& allPath, const QString& programPath,
                            const stMachineParamHead& head);
short ConvertVrtFloppyFileToAll(const QString& programPath, const QString& allPath,
                                const stMachineParamHead& head, double unitLength, int stitchByte);
short ConvertVrtCfFileToAll(const QString& programPath, const QString& allPath,
                            const stMachineParamHead& head, double unitLength, int stitchByte);
