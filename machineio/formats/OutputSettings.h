#pragma once

#include "machineio/formats/ZigzagSettings.h"

#include <QByteArray>

#include <cstdint>

// Output settings of the zigzag machines (type codes 120 and 42) and the V355N
// machine (130), kept between runs in small files of the work folder. The members of
// the conversion object that read and write them are in IptEptCommonFun.h.

// Nine lines, one setting each as a signed decimal: sewing mode, start tack
// stitches, fixed stitches, end tack stitches, zigzag width, start tack width, end
// tack width, condensed pitch, stitch length. The reserved settings are not stored.
inline constexpr const char* kZigzagSettingsFileName = "V301N_Setting.txt";
// Three lines: needle-plate index, work-clamp index, cutter size ("%3f").
inline constexpr const char* kV355NSettingsFileName = "V355N_Setting.txt";
// The cutter size alone, a little-endian IEEE 754 double; it wins over the text.
inline constexpr const char* kV355NCutterFileName = "V355N.CUT";

// The V355N values the conversion object keeps.
struct V355NOutputSettings
{
    std::int8_t needlePlate = 1; // 0 the 5.4 mm plate, 1 the 7.3 mm plate
    std::int8_t workClamp = 1;   // 0 to 8, the clamps of the output dialog
    double cutterSize = 13.5;    // mm
};

// The run-time text-to-number rules: leading blanks, an optional sign and digits
// (a decimal number for the second); anything else gives 0. Digits beyond an int
// keep their low bits.
int TextToInt(const QByteArray& text);
double TextToDouble(const QByteArray& text);

// The defaults, then one setting for each line the text holds, cut to its low 8 bits.
ZigzagSettings ParseZigzagSettingsText(const QByteArray& text);
QByteArray FormatZigzagSettingsText(const ZigzagSettings& settings);
// Sets the values of the lines the text holds; the others stay as they are, and so
// does the cutter size when the line gives one the program cannot carry (outside 0 to
// 6553.5 mm, the 16-bit field of tenths).
void ParseV355NSettingsText(const QByteArray& text, V355NOutputSettings& settings);
QByteArray FormatV355NSettingsText(const V355NOutputSettings& settings);
