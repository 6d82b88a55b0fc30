#pragma once

#include "machineio/formats/ZigzagSettings.h"
#include "model/Machine.h"

#include <cstdint>
#include <span>
#include <vector>

// Program streams of the zigzag machines (type code 120, and the zigzag form of
// type 42), big-endian: 0xD3 0x01, the length of the record area, 2-byte records and
// a 14-byte settings block. A record holds a flag (1: the move starting here is a
// feed, 0: a stitch, 0x20: the end; readers test the low six bits) and the sideways
// position, -50 to 50 hundredths of the design's width from its centre. The
// advance from one record to the next is the stitch length of the settings.
// Statuses are those of VrtProgramFiles.h, and:

inline constexpr short kStreamProgramTooLong = -761; // "Stitch number exceeded."

inline constexpr std::uint8_t kZigzagStreamMark0 = 0xD3;
inline constexpr std::uint8_t kZigzagStreamMark1 = 0x01;
inline constexpr std::size_t kZigzagStreamHeaderSize = 4;
inline constexpr std::size_t kZigzagSettingsBlockSize = 14;
inline constexpr std::uint8_t kZigzagFlagStitch = 0x00;
inline constexpr std::uint8_t kZigzagFlagFeed = 0x01;
inline constexpr std::uint8_t kZigzagFlagEnd = 0x20;
inline constexpr std::uint8_t kZigzagFlagMask = 0x3F;

// An intermediate stream to a zigzag program: positions relative to the centre of
// the stream's x extent (start point included) in percent of its width, rounded
// with carry and limited to -50..50; a stream of no width gives 0 everywhere. Fails
// with -761 when the record area is longer than the low 16 bits of the model's
// largest program (program then untouched).
short ConvertAllToV301(std::span<const std::uint8_t> all, std::vector<std::uint8_t>& program,
                       const ZigzagSettings& settings, const stMachineParamHead& head);

// A zigzag program to an intermediate stream of the unit length (millimetres per
// unit): x from the zigzag width, y one stitch length per record. settings receives
// the program's settings block, or the defaults when it cannot be read. The stitch
// byte becomes code byte 2 of every stitch.
short ConvertV301ToAll(std::span<const std::uint8_t> program, std::vector<std::uint8_t>& all,
                       double unitLength, ZigzagSettings& settings, int stitchByte);
