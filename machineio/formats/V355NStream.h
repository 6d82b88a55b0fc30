#pragma once

#include "model/Machine.h"

#include <cstdint>
#include <span>
#include <vector>

// Program streams of the V355N machine (type code 130): a 32-byte header (0xD3 0x55
// 0x00 0x01, the cutter size in tenths of a millimetre, the number of stitches + 1 at
// offset 16, all big-endian) and 6-byte records of relative moves in machine units:
// kind and speed, dx as a signed byte, -dy as a signed 16-bit value, option bits.
// No start point is stored. Statuses are those of VrtProgramFiles.h and ZigzagStream.h.

inline constexpr std::size_t kV355NHeaderSize = 32;
inline constexpr std::size_t kV355NRecordSize = 6;
inline constexpr std::size_t kV355NCountOffset = 16;
inline constexpr std::uint8_t kV355NFeed = 0x80;
inline constexpr std::uint8_t kV355NStitch = 0x40;
inline constexpr std::uint8_t kV355NEnd = 0xC0;
// Option bits of byte 4.
inline constexpr std::uint8_t kV355NOption1 = 0x10;
inline constexpr std::uint8_t kV355NOption2 = 0x08;
inline constexpr std::uint8_t kV355NOption3 = 0x04;
// Longest stitch the machine sews, machine units, in the stream's directions.
inline constexpr int kV355NLargestStitchX = 60;
inline constexpr int kV355NLargestStitchY = 120;

// An intermediate stream to a V355N program. A stitch longer than the machine sews,
// or any move whose x does not fit the record's signed byte (or whose y does not fit
// its 16 bits), fails with -720 rather than being stored wrapped.
short ConvertAllToV355N(std::span<const std::uint8_t> all, std::vector<std::uint8_t>& program,
                        const stMachineParamHead& head, double cutterSize);

// A V355N program to an intermediate stream of the unit length. Stitches at the
// default speed are marked with code byte 1 = 8 until the first stitch of another
// speed. The stitch byte becomes code byte 2 of every stitch.
short ConvertV355NToAll(std::span<const std::uint8_t> program, std::vector<std::uint8_t>& all,
                        const stMachineParamHead& head, double unitLength, int stitchByte);
