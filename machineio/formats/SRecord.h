#pragma once

#include "machineio/formats/RomImage.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <span>

class QByteArray;
class QIODevice;

// ROM images as text: Motorola S-records (".MOT") written from an image, and S-record
// or Intel HEX (".HEX") files read back into an image.

// Results of ConvertBinToMot.
inline constexpr int kMotWritten = 0;
inline constexpr int kMotNoName = -1;       // the image's extension is not ".bin"
inline constexpr int kMotCannotOpen = -2;   // the image cannot be opened
inline constexpr int kMotCannotRead = -3;   // the image cannot be read whole
inline constexpr int kMotCannotCreate = -4; // the output file cannot be written
inline constexpr int kMotTooLong = -5;      // the image is longer than 256 KB

// Results of the text readers.
inline constexpr int kRomTextEnded = 0;           // an end record was reached
inline constexpr int kRomTextNoEnd = -1;          // the input ended without one
inline constexpr int kRomTextAddressTooHigh = -5; // a record's address is 0x40000 or more
inline constexpr int kRomTextBadRecord = -6;      // a record runs past its line or has a bad digit
inline constexpr int kRomTextBadChecksum = -7;    // a record's checksum does not match

// Images handled as text are at most this long; bytes that hold no program are 0xFF.
inline constexpr std::int64_t kRomTextImageSize = 0x40000;

// The address range written for a ROM type: 64 KB for 0x1000, 128 KB for 0x1100,
// 256 KB for any other type.
std::int64_t SRecordRangeOf(int romTypeCode);

// The ".MOT" path of an image: the image's own extension (after the last dot of its
// file name) must begin with "bin" or "BIN", which becomes "mot" or "MOT"; anything
// after those three letters is dropped. Empty when the name has no such extension.
QString MotPathOf(const QString& imagePath);

// The S-record text of bytes from address 0: the fixed S0 line, one data line per 16
// bytes ("S1" below 0x10000, "S2" from there), the fixed S9 line; lines end in CR LF.
// bytes.size() must be a multiple of 16 and at most 16 MiB.
QByteArray FormatSRecords(std::span<const std::uint8_t> bytes);

// Writes FormatSRecords(bytes) to path, replacing it whole; false when it cannot.
bool WriteSRecordFile(const QString& path, std::span<const std::uint8_t> bytes);

// Writes the image as S-records over the range of its ROM type into the file MotPathOf
// gives: bytes past the image are 0xFF, bytes of the image past the range are left out.
// An image longer than 256 KB is refused (kMotTooLong) and nothing is written.
int ConvertBinToMot(const QString& imagePath, int romTypeCode);

// Read records line by line into image, each data record at its address (the image
// grows when a record runs past its end). Lines may be of any length; byte counts and
// checksums are checked, and Intel HEX extended address records (types 02 and 04) set
// the base of the records after them. The device's text is read whole and its lines
// taken in memory, not read one by one from the device; a device that can seek is left
// just past the last line read, a sequential one at its end.
int ReadSRecordFile(QIODevice& source, RomImageBytes& image);
int ReadIntelHexFile(QIODevice& source, RomImageBytes& image);

// Reads a ".MOT" or ".HEX" file (extension in any case) into a 256 KB image of 0xFF
// with the records' bytes. Nothing for another extension, a file that cannot be read
// or a reader's failure; the reader's result goes to status when given.
std::optional<RomImageBytes> ReadRomTextFile(const QString& sourcePath, int* status = nullptr);

// Writes the image ReadRomTextFile gives to imagePath. On failure no image is written
// and an old one stays; the reader's result goes to status when given.
bool ConvertRomTextToBin(const QString& sourcePath, const QString& imagePath, int* status = nullptr);

// The byte of two hex digits, upper or lower case; other characters are not checked.
std::uint8_t HexPairToByte(char high, char low);
// Appends each byte as two upper-case hex digits; returns 0.
int WriteHexBytes(QByteArray& out, int count, const std::uint8_t* bytes);
