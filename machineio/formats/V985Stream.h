#pragma once

#include <cstdint>
#include <vector>

struct stMachineParamHead;

// The program stream of the V985 family (type codes 101 to 105), stored as one
// program of a ROM image: an 8-byte header and 3-byte records in machine units.
//
// Header, types 101 to 103: 0x00, 0x00, the type's marker pair (0xD9 0x85, 0xD9 0x89,
// 0xD2 0x50), start x and y big-endian. Type 105: 0xD9, 0xC7, the end code, 0x00, start
// x and y. Records: stitches of at most 100 units per axis (speed levels 0 and 1 as
// kind 11, 2 to 7 as kind 01), feeds split into coarse parts of up to 15 × 16 units
// and one fine part, and the end record 0x20 0 0.
//
// The conversions reach machine units through the axis transforms (AxisTransform.h)
// or, for converter 9857, the pitch rounding, all in memory: no work files.

// Results besides 0 and the axis transforms' -774 to -777.
inline constexpr short kV985Done = 0;
inline constexpr short kV985OtherFamilyMember = -3;  // "File write error."
inline constexpr short kV985ProgramReadError = -702; // "VRT file read error."
inline constexpr short kV985StreamReadError = -712;  // "ALL file read error."
inline constexpr short kV985PitchOver = -720;        // "Maximum pitch over error. ..."
inline constexpr short kV985KeywordError = -725;     // "Keyword error."
inline constexpr short kV985TypeNotHandled = -726;   // "Change type error."
inline constexpr short kV985ProgramTooLong = -761;   // "Stitch number exceeded."

// Largest move of a stitch record per axis, machine units.
inline constexpr int kV985MaxStitch = 100;

// The converter code of a type code (985, 989, 250 or 9857); 0 for a type without one.
short V985ConverterCode(int typeCode);

// An ALL stream to a program stream appended to program. A program longer than the
// head's maximum program size is kept as written and gives kV985ProgramTooLong.
short ConvertAllToV985(const std::vector<std::uint8_t>& all, std::vector<std::uint8_t>& program,
                       const stMachineParamHead& head);

// A program stream to a new ALL stream of the given unit length (millimetres per unit);
// every stitch gets stitchByte as its code byte 2.
short ConvertV985ToAll(const std::vector<std::uint8_t>& program, std::vector<std::uint8_t>& all,
                       const stMachineParamHead& head, double unitLength, int stitchByte);
