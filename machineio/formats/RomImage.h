#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

class CMachine;
struct stMachineParamHead;
struct stPromParam;

// ROM images (".BIN") of the ROM machines and their 86-byte information files
// (".ROM") beside them.
//
// Image layout: the model name at bytes 12 to 19; at the directory offset D the
// program count n, one unused byte, then n + 1 big-endian 32-bit absolute addresses;
// program k occupies [address k, address k + 1). The first program starts right after
// the directory, programs follow one another each rounded up to an even length, and
// address n is the end of the used data, never past the image size Z.

// Results of the image operations.
inline constexpr short kRomDone = 0;
inline constexpr short kRomNoSuchProgram = -207;    // "There is no data exist."
inline constexpr short kRomBadProgramNumber = -208; // "Incorrect program number."
inline constexpr short kRomDataError = -209;        // "ROM data error."
inline constexpr short kRomNoImage = -210;          // "There is no ROM data."
inline constexpr short kRomNoSpace = -211;          // "Insufficient ROM space available."
inline constexpr short kRomReadOnly = -216;         // "This data is read only."
inline constexpr short kRomWriteError = -3;         // "File write error.": the changed image not saved
inline constexpr short kRomWrongImageSize = -221;   // the image's size does not fit its ROM type
inline constexpr short kRomImageIsLink = -222;      // the image or its information file is a link

// Results of GetRomProgramCount besides the count.
inline constexpr short kRomCountCannotOpen = -2;
inline constexpr short kRomCountTooMany = -4;

// Modes of TransferRomProgram.
inline constexpr int kRomRead = 0;
inline constexpr int kRomWrite = 1;
inline constexpr int kRomDelete = 2;

inline constexpr int kRomInfoFileSize = 86;
inline constexpr int kRomInfoModelBytes = 10;
inline constexpr int kRomInfoCommentBytes = 50;

// Images are never larger than this; a bigger file is no ROM image of ours.
inline constexpr std::int64_t kRomImageFileLimit = 0x800000;

// The largest image that takes programs: the usable space of every ROM type ends within
// 256 KB, and the S-record writer takes no longer image. A chip's image read from the
// writer may be longer (up to kRomImageFileLimit) and is still read.
inline constexpr std::int64_t kLargestChangeableRomImage = 0x40000;

// The ROM parameters of a model, from its parameter file's PROM block and head.
struct RomParams
{
    std::int64_t directoryOffset = 0; // D
    std::int64_t imageSize = 0;       // Z, the end of the usable space
    int romTypeCode = 0;              // the PROM size code
    int maxPrograms = 0;              // the head's program count
};
RomParams RomParamsOf(const CMachine& machine);
RomParams RomParamsOf(const stMachineParamHead& head, const stPromParam& prom);

// The image bytes in memory; every operation below works on a copy and the file is
// replaced only when the whole change succeeded.
using RomImageBytes = std::vector<std::uint8_t>;

// Copies count bytes inside the image from offset from to offset to, as an overlapping
// move; nothing when the offsets are equal or count is not positive. Writes past the
// end lengthen the image. Returns 0.
int MoveFileBytes(RomImageBytes& image, std::int64_t from, std::int64_t to, std::int64_t count);

// The four operations on an image in memory (D and Z from the parameters). Program
// bytes are read into or taken from program.
short ReadRomProgram(const RomImageBytes& image, const RomParams& params, int k, QByteArray& program);
short AddRomProgram(RomImageBytes& image, const RomParams& params, const QByteArray& program);
short OverwriteRomProgram(RomImageBytes& image, const RomParams& params, int k, const QByteArray& program);
short DeleteRomProgram(RomImageBytes& image, const RomParams& params, int k);

// Whether an image of size bytes fits the ROM type of the parameters, so that programs
// may be added, overwritten or deleted: it holds the whole usable space (Z bytes; a cut
// image would grow and lose its tail) and is no longer than kLargestChangeableRomImage
// (an image made from S-records or Intel HEX is that long whatever the type).
bool RomImageSizeFits(std::int64_t size, const RomParams& params);

// The link of the pair of the image at imagePath: the image when it is a symbolic link,
// else its information file beside it (".ROM", matched in any case) when that is one;
// empty when neither is. Neither file of a pair is written while one of them is a link.
QString RomImageLinkOf(const QString& imagePath);

// Mode 0 copies program k into program; mode 1 writes program as program k (k = n adds
// one); mode 2 deletes program k. A path without ".BIN" (any case) gets ".bin". Modes 1
// and 2 refuse an image whose size does not fit (RomImageSizeFits) with
// kRomWrongImageSize, and a pair with a link (RomImageLinkOf: an image that is one
// cannot be read for a change, kRomNoImage; an information file that is one,
// kRomImageIsLink), before anything is written, so the count in the information file
// always follows the image. A changed
// image that cannot be saved (a full medium) is kRomWriteError, the image as it was. On
// success the information file beside the image, when it can be read, is written again
// with the new program count.
short TransferRomProgram(int mode, QString imagePath, int k, QByteArray& program, const RomParams& params);

// The information file's path beside an image: its folder and name with ".ROM".
QString RomInfoPathOf(const QString& imagePath);

// The program-count byte of the image at folder + name + ".BIN"; kRomCountCannotOpen
// when it cannot be read, kRomCountTooMany when it exceeds the model's maximum.
short GetRomProgramCount(const QString& imagePath, const RomParams& params);

// The 86-byte information record built from its values (the program count as given).
std::array<std::uint8_t, kRomInfoFileSize> MakeRomInfoRecord(const QString& modelName, int programCount,
                                                             int romTypeCode, const QString& comment);

// Writes the information file of the image, recounting its programs (0 when the count
// cannot be read); false when the file cannot be written.
bool WriteRomInfoFile(const QString& imagePath, const QString& modelName, int romTypeCode,
                      const QString& comment, const RomParams& params);
// Writes it with the count as given.
bool WriteRomInfoFileWithCount(const QString& imagePath, const QString& modelName, int programCount,
                               int romTypeCode, const QString& comment);

// The fields of an information file.
struct stRomInfo
{
    QString modelName;
    short programCount = 0;
    int romTypeCode = 0;
    QString comment;
};

// Parses an 86-byte record; nothing when the bytes are not one.
std::optional<stRomInfo> ParseRomInfoRecord(const QByteArray& bytes);
// Reads the information file beside the image; nothing when it is missing or damaged.
std::optional<stRomInfo> ReadRomInfoFile(const QString& imagePath);
