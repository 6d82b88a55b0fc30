/*
 * Edits ROM images as byte vectors: TransferRomProgram loads the whole file, checks it, lets one
 * of the read, add, overwrite or delete functions work on the copy, and saves a changed copy only
 * after success. The changing functions reach slots through Directory and shift data with
 * MoveFileBytes, and must keep bytes and absolute addresses in step. The record functions build
 * and parse the information file. Its count is read back from the image on disk, so the image must
 * be saved first.
 */
#include "machineio/formats/RomImage.h"

#include "machineio/formats/MediaFileNames.h"
#include "model/Machine.h"
#include "platform/ByteBuffer.h"
#include "platform/FileAccess.h"
#include "platform/Folders.h"
#include "platform/TextCodec.h"

#include <QFileInfo>

#include <algorithm>
#include <cstring>

namespace {

constexpr std::int64_t kDirectoryHead = 2; // count byte and the unused byte
constexpr std::int64_t kRomInfoFileLimit = 0x10000;

// Programs take an even number of bytes in the image: 5 gives 6, while 6 stays 6.
std::int64_t EvenLength(std::int64_t size)
{
    return size + (size & 1);
}

// Slot j sits at D + 2 + 4 * j. With n programs the last slot is n, so the directory ends at D + 4
// * n + 6, the sum that add and delete use below.
std::int64_t SlotOffset(const RomParams& params, std::int64_t j)
{
    return params.directoryOffset + kDirectoryHead + 4 * j;
}

// Slots lie in a row, so when slot j fits, the lower ones from 0 up fit too; the changing
// functions check just the highest slot they need.
bool HasSlot(const RomImageBytes& image, const RomParams& params, std::int64_t j)
{
    return j >= 0 && SlotOffset(params, j) + 4 <= static_cast<std::int64_t>(image.size());
}

std::int64_t SlotValue(const RomImageBytes& image, const RomParams& params, std::int64_t j)
{
    const auto* p = image.data() + SlotOffset(params, j);
    // The top byte is widened to 64 bits before its shift, so an address of 0x80000000 or more
    // stays positive and fails the range checks. The bytes 00 01 02 04 give 66052.
    return (std::int64_t{p[0]} << 24) | (std::int64_t{p[1]} << 16) | (std::int64_t{p[2]} << 8) | p[3];
}

// The image as far as the directory goes: reads are checked against its length, and
// a directory that points outside the file is a data error like any other.
class Directory
{
public:
    Directory(RomImageBytes& image, const RomParams& params) : m_image(image), m_params(params) {}

    bool HasCount() const { return m_params.directoryOffset >= 0 && m_params.directoryOffset < Size(); }
    int Count() const { return m_image[static_cast<std::size_t>(m_params.directoryOffset)]; }
    void SetCount(int n)
    {
        m_image[static_cast<std::size_t>(m_params.directoryOffset)] = static_cast<std::uint8_t>(n);
    }

    bool HasAddress(std::int64_t j) const { return HasSlot(m_image, m_params, j); }
    std::int64_t Address(std::int64_t j) const { return SlotValue(m_image, m_params, j); }
    void SetAddress(std::int64_t j, std::int64_t value)
    {
        Reserve(SlotOffset(m_params, j) + 4);
        // The pointer is taken after Reserve, because growing the vector may move its bytes.
        auto* p = m_image.data() + SlotOffset(m_params, j);
        p[0] = static_cast<std::uint8_t>(value >> 24);
        p[1] = static_cast<std::uint8_t>(value >> 16);
        p[2] = static_cast<std::uint8_t>(value >> 8);
        p[3] = static_cast<std::uint8_t>(value);
    }
    // Writes a program; a file that ended before its padding byte gets one, so the
    // program reads back whole.
    void Write(std::int64_t at, const QByteArray& bytes)
    {
        Reserve(at + EvenLength(bytes.size()));
        std::memcpy(m_image.data() + at, bytes.constData(), static_cast<std::size_t>(bytes.size()));
    }
    std::int64_t Size() const { return static_cast<std::int64_t>(m_image.size()); }

private:
    void Reserve(std::int64_t end)
    {
        if (end > Size())
            m_image.resize(static_cast<std::size_t>(end), 0);
    }

    RomImageBytes& m_image;
    const RomParams& m_params;
};

} // namespace

RomParams RomParamsOf(const stMachineParamHead& head, const stPromParam& prom)
{
    RomParams params;
    params.directoryOffset = prom.values[0];
    params.imageSize = prom.values[1];
    params.romTypeCode = prom.sizeCode;
    params.maxPrograms = head.floppyTableCount;
    return params;
}

RomParams RomParamsOf(const CMachine& machine)
{
    return RomParamsOf(machine.m_Head, machine.m_Prom);
}

int MoveFileBytes(RomImageBytes& image, std::int64_t from, std::int64_t to, std::int64_t count)
{
    if (from == to || count <= 0 || from < 0 || to < 0)
        return 0;
    const std::int64_t size = static_cast<std::int64_t>(image.size());
    // Bytes past the end of the file read as nothing: only what is there moves.
    count = std::min(count, size - from);
    if (count <= 0)
        return 0;
    if (to + count > size)
        image.resize(static_cast<std::size_t>(to + count), 0);
    // The ranges overlap when data shifts by less than its length, as by one 4-byte slot, so
    // memcpy would not do.
    std::memmove(image.data() + to, image.data() + from, static_cast<std::size_t>(count));
    return 0;
}

// Needs k below the program count, which TransferRomProgram checks: for k = n, slot k + 1 would be
// program bytes read as an address. On an error program keeps its old content. The length comes
// from the addresses, so a program added with 5 bytes comes back as 6, padding included.
short ReadRomProgram(const RomImageBytes& image, const RomParams& params, int k, QByteArray& program)
{
    if (!HasSlot(image, params, k) || !HasSlot(image, params, k + 1))
        return kRomDataError;
    const std::int64_t s = SlotValue(image, params, k);
    const std::int64_t e = SlotValue(image, params, k + 1);
    if (s > e || s < params.directoryOffset || e > params.imageSize ||
        e > static_cast<std::int64_t>(image.size()))
        return kRomDataError;
    program = QByteArray(reinterpret_cast<const char*>(image.data() + s), static_cast<qsizetype>(e - s));
    return kRomDone;
}

// The count byte holds at most 255, so the caller must not add to a directory that full.
short AddRomProgram(RomImageBytes& image, const RomParams& params, const QByteArray& program)
{
    Directory dir(image, params);
    const std::int64_t d = params.directoryOffset;
    const std::int64_t z = params.imageSize;
    const std::int64_t size = program.size();
    const std::int64_t even = EvenLength(size);
    if (!dir.HasCount())
        return kRomDataError;
    const int n = dir.Count();
    if (n >= 1 && !dir.HasAddress(n))
        return kRomDataError;
    // With no programs the slots are not read, and D + 6 stands for the end: 2 head bytes and one
    // slot.
    const std::int64_t end = n >= 1 ? dir.Address(n) : d + 6;
    // The data end lies after the directory and inside the file, or nothing adds up.
    if (z < end || (n >= 1 && (end > dir.Size() || end < d + 4 * n + 6)))
        return kRomDataError;
    // The 4 is for the new slot. With the end at 50 and 5 program bytes, Z must be at least 50 + 6
    // + 4 = 60.
    if (z - end < even + 4)
        return kRomNoSpace;

    if (n >= 1) {
        // Everything after the directory moves up by one address slot; the last four
        // bytes of the file fall off its end, unless the file ends within four bytes
        // of the data, which then grows instead of losing program bytes.
        const std::int64_t from = d + 4 * n + 6;
        // The move must come before slot n + 1 is written, since that slot lies where the first
        // program began. With D = 32 and one program at 42 to 50, the bytes from 42 go to 46 and
        // the new program starts at 54.
        MoveFileBytes(image, from, from + 4, std::max(dir.Size() - from - 4, end - from));
        dir.Write(end + 4, program);
        dir.SetCount(n + 1);
        // Each old address gains 4 for the shift; slot n then points at the new program, and slot
        // n + 1 closes it. In the example above, a 5-byte program turns 42, 50 into 46, 54, 60.
        for (int j = 0; j <= n; ++j)
            dir.SetAddress(j, dir.Address(j) + 4);
        dir.SetAddress(n + 1, dir.Address(n) + even);
    } else {
        dir.Write(d + 10, program);
        dir.SetCount(1);
        dir.SetAddress(0, d + 10);
        dir.SetAddress(1, d + 10 + even);
    }
    return kRomDone;
}

short OverwriteRomProgram(RomImageBytes& image, const RomParams& params, int k, const QByteArray& program)
{
    Directory dir(image, params);
    if (k < 0 || !dir.HasCount())
        return kRomDataError;
    const int n = dir.Count();
    if (!dir.HasAddress(std::max(n, k + 1)))
        return kRomDataError;
    const std::int64_t s = dir.Address(k);
    const std::int64_t e = dir.Address(k + 1);
    const std::int64_t end = dir.Address(n);
    const std::int64_t even = EvenLength(program.size());
    if (s > e || s < params.directoryOffset || end > params.imageSize || end < e || end > dir.Size())
        return kRomDataError;
    // The old program's bytes count as free: with 100 bytes left below Z and 20 taken by program
    // k, up to 120 fit.
    if (params.imageSize - end + (e - s) < even)
        return kRomNoSpace;

    // The tail moves before the program is written; the other way round, a longer program would
    // overwrite the start of program k + 1.
    MoveFileBytes(image, e, s + even, end - e);
    dir.Write(s, program);
    // Negative when the new program is shorter: 20 bytes replaced by 5 give 6 - 20 = -14 for the
    // addresses behind k.
    const std::int64_t shift = even - (e - s);
    for (int j = k + 1; j <= n; ++j)
        dir.SetAddress(j, dir.Address(j) + shift);
    return kRomDone;
}

short DeleteRomProgram(RomImageBytes& image, const RomParams& params, int k)
{
    Directory dir(image, params);
    if (k < 0 || !dir.HasCount())
        return kRomDataError;
    const int n = dir.Count();
    if (!dir.HasAddress(std::max(n, k + 1)))
        return kRomDataError;
    const std::int64_t d = params.directoryOffset;
    const std::int64_t s = dir.Address(k);
    const std::int64_t e = dir.Address(k + 1);
    if (s > e || s < d || e > params.imageSize)
        return kRomDataError;
    const std::int64_t length = e - s;
    const std::int64_t end = dir.Address(n);
    if (end < e || end > dir.Size())
        return kRomDataError;

    MoveFileBytes(image, e, s, end - e);
    // This is the offset of slot k + 1. Moving everything from there to the shortened end down by
    // 4 drops slot k and keeps the first program right behind the directory.
    const std::int64_t slot = d + 4 * k + 6;
    MoveFileBytes(image, slot, slot - 4, (end - length) - slot);
    dir.SetCount(n - 1);
    // From k on, slot j now holds what was in slot j + 1, so those addresses lose the program's
    // length as well as the 4. Deleting program 0 from addresses 46, 54, 60 leaves 54 and 60,
    // which become 42 and 48.
    for (int j = 0; j < n; ++j)
        dir.SetAddress(j, dir.Address(j) - 4 - (j >= k ? length : 0));
    return kRomDone;
}

bool RomImageSizeFits(std::int64_t size, const RomParams& params)
{
    return size >= params.imageSize && size <= kLargestChangeableRomImage;
}

short TransferRomProgram(int mode, QString imagePath, int k, QByteArray& program, const RomParams& params)
{
    if (!imagePath.toUpper().contains(QLatin1String(".BIN")))
        imagePath += QLatin1String(".bin");

    const bool changes = mode != kRomRead;
    const QFileInfo info(imagePath);
    // Read-only means the owner's write permission is off, as the file attribute is
    // meant, or that we may not write it ourselves.
    if (changes && info.isFile() && (!info.isWritable() || !info.permission(QFileDevice::WriteOwner)))
        return kRomReadOnly;
    // An image too long to change is refused as such, without reading it.
    if (changes && info.isFile() && !info.isSymLink() && info.size() > kLargestChangeableRomImage)
        return kRomWrongImageSize;
    // A change never goes through a link: the image is replaced where it lies.
    const auto loaded = platform::ReadRegularFile(imagePath, kRomImageFileLimit, !changes);
    if (!loaded)
        return kRomNoImage;
    RomImageBytes image(loaded->begin(), loaded->end());
    if (changes && !RomImageSizeFits(static_cast<std::int64_t>(image.size()), params))
        return kRomWrongImageSize;

    const Directory dir(image, params);
    if (!dir.HasCount())
        return kRomDataError;
    const int n = dir.Count();

    short result = kRomDone;
    switch (mode) {
    case kRomRead:
        if (k < 0 || k >= n)
            return kRomNoSuchProgram;
        result = ReadRomProgram(image, params, k, program);
        break;
    case kRomWrite:
        // Only adding is held against maxPrograms; overwriting leaves the count as it is.
        if (k == n) {
            // The count is one byte, so 255 programs fill any directory.
            if (k >= params.maxPrograms || k >= 255)
                return kRomBadProgramNumber;
            result = AddRomProgram(image, params, program);
        } else if (k < 0 || k > n) {
            return kRomBadProgramNumber;
        } else {
            result = OverwriteRomProgram(image, params, k, program);
        }
        break;
    case kRomDelete:
        if (k < 0 || k >= n)
            return kRomNoSuchProgram;
        result = DeleteRomProgram(image, params, k);
        break;
    // An unknown mode was treated as a change by the checks above, but it leaves here before
    // anything is saved.
    default:
        return kRomBadProgramNumber;
    }
    // Up to here the change exists in memory only, so a failure just drops the copy.
    if (result != kRomDone)
        return result;
    // The information file is rewritten with the image's new count: a link standing for
    // it would be left unwritten, so the image is not changed either.
    if (changes && !RomImageLinkOf(imagePath).isEmpty())
        return kRomImageIsLink;
    if (changes && !platform::SaveFileAtomically(imagePath, image))
        return kRomWriteError;

    // A read passes here too. Without a readable information file none is created, and a failed
    // rewrite does not alter the result, which speaks of the image alone.
    if (const auto info = ReadRomInfoFile(imagePath))
        WriteRomInfoFile(imagePath, info->modelName, info->romTypeCode, info->comment, params);
    return kRomDone;
}

QString RomImageLinkOf(const QString& imagePath)
{
    if (QFileInfo(imagePath).isSymLink())
        return imagePath;
    const platform::PathParts parts = platform::SplitPathParts(imagePath);
    const QString info = FindMediaFile(parts.folder.isEmpty() ? QStringLiteral("./") : parts.folder,
                                       parts.title + QLatin1String(".ROM"));
    return QFileInfo(info).isSymLink() ? info : QString();
}

QString RomInfoPathOf(const QString& imagePath)
{
    const platform::PathParts parts = platform::SplitPathParts(imagePath);
    return parts.folder + parts.title + QLatin1String(".ROM");
}

short GetRomProgramCount(const QString& imagePath, const RomParams& params)
{
    const platform::PathParts parts = platform::SplitPathParts(imagePath);
    const auto image =
        platform::ReadRegularFile(parts.folder + parts.title + QLatin1String(".BIN"), kRomImageFileLimit);
    if (!image || params.directoryOffset < 0 ||
        params.directoryOffset >= static_cast<std::int64_t>(image->size()))
        return kRomCountCannotOpen;
    // Taken as unsigned, since a plain char may be signed: a count of 200 would become -56, and
    // negative results are the error codes here.
    const int count = static_cast<std::uint8_t>((*image)[static_cast<qsizetype>(params.directoryOffset)]);
    return count > params.maxPrograms ? kRomCountTooMany : static_cast<short>(count);
}

std::array<std::uint8_t, kRomInfoFileSize> MakeRomInfoRecord(const QString& modelName, int programCount,
                                                             int romTypeCode, const QString& comment)
{
    // The fields must add up to the record, 2 + 10 + 2 + 2 + 50 + 20 = 86, because the copy below
    // does not check its room.
    ByteWriter out(kRomInfoFileSize);
    out.Zeros(2);
    out.Bytes(EncodeAnsiField(modelName, kRomInfoModelBytes));
    out.U16(static_cast<std::uint16_t>(programCount));
    out.U16(static_cast<std::uint16_t>(romTypeCode));
    out.Bytes(EncodeAnsiField(comment, kRomInfoCommentBytes));
    out.Zeros(20);
    std::array<std::uint8_t, kRomInfoFileSize> record{};
    std::copy(out.Data().begin(), out.Data().end(), record.begin());
    return record;
}

bool WriteRomInfoFile(const QString& imagePath, const QString& modelName, int romTypeCode,
                      const QString& comment, const RomParams& params)
{
    const short count = GetRomProgramCount(imagePath, params);
    // Both error codes are negative, so an image with too many programs is recorded as 0, just
    // like an unreadable one.
    return WriteRomInfoFileWithCount(imagePath, modelName, count < 0 ? 0 : count, romTypeCode, comment);
}

bool WriteRomInfoFileWithCount(const QString& imagePath, const QString& modelName, int programCount,
                               int romTypeCode, const QString& comment)
{
    const auto record = MakeRomInfoRecord(modelName, programCount, romTypeCode, comment);
    return platform::SaveFileAtomically(RomInfoPathOf(imagePath), record);
}

std::optional<stRomInfo> ParseRomInfoRecord(const QByteArray& bytes)
{
    if (bytes.size() != kRomInfoFileSize)
        return std::nullopt;
    ByteReader in(bytes);
    in.Skip(2);
    stRomInfo info;
    info.modelName = ReadAnsiField(in, kRomInfoModelBytes);
    info.programCount = in.I16();
    info.romTypeCode = in.U16();
    info.comment = ReadAnsiField(in, kRomInfoCommentBytes);
    if (!in.Ok())
        return std::nullopt;
    return info;
}

std::optional<stRomInfo> ReadRomInfoFile(const QString& imagePath)
{
    // Only the first 86 bytes are the record; a longer file is read no further.
    const auto bytes = platform::ReadRegularFile(RomInfoPathOf(imagePath), kRomInfoFileLimit);
    if (!bytes || bytes->size() < kRomInfoFileSize)
        return std::nullopt;
    return ParseRomInfoRecord(bytes->first(kRomInfoFileSize));
}
