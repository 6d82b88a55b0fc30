// Large inputs of hostile shapes for the machine-data readers: records that all point
// at one address or block, one huge line, millions of short lines or records, counts
// that claim more than the file holds. Each read must end with a clean result or
// status, at a cost that follows the input (a quadratic walk over these inputs would
// take hours; the processor-time budget catches it).
#include "FormatTesting.h"
#include "machineio/formats/AllStream.h"
#include "machineio/formats/IptEptCommonFun.h"
#include "machineio/formats/PreviewRecords.h"
#include "machineio/formats/RomImage.h"
#include "machineio/formats/SRecord.h"
#include "machineio/formats/UtpFile.h"
#include "machineio/formats/VrtProgramFiles.h"
#include "platform/ByteBuffer.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ctime>
#include <functional>

using namespace formattesting;

namespace {

// Processor time, so a loaded machine does not fail the budget.
double ProcessorSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Far above what a linear read of these inputs takes in the sanitizer build, far below
// what a read that rescans its input would.
constexpr double kBudgetSeconds = 8.0;

void ExpectWithinBudget(const char* what, const std::function<void()>& read)
{
    const double start = ProcessorSeconds();
    read();
    EXPECT_LT(ProcessorSeconds() - start, kBudgetSeconds) << what;
}

QByteArray Repeat(const QByteArray& piece, qsizetype times)
{
    QByteArray out;
    out.reserve(piece.size() * times);
    for (qsizetype i = 0; i < times; ++i)
        out += piece;
    return out;
}

void Append(std::vector<std::uint8_t>& out, std::initializer_list<int> bytes)
{
    for (int b : bytes)
        out.push_back(static_cast<std::uint8_t>(b));
}

// --- S-records and Intel HEX ---------------------------------------------------

struct TextCase
{
    const char* name;
    QByteArray text;
    int status;
};

int ReadText(bool mot, QByteArray text, RomImageBytes& image)
{
    QBuffer source(&text);
    source.open(QIODevice::ReadOnly);
    return mot ? ReadSRecordFile(source, image) : ReadIntelHexFile(source, image);
}

TEST(HostileInput, SRecordsOfHostileShapes)
{
    // "S1040000AB50": one byte 0xAB at address 0 (checksum ~(04 + AB) = 50).
    const QByteArray end = "S9030000FC\r\n";
    const TextCase cases[] = {
        {"a million records at one address", Repeat("S1040000AB50\r\n", 1000000) + end, kRomTextEnded},
        {"one line of 16 MiB", "S0" + QByteArray(16 << 20, '0') + "\r\n" + end, kRomTextEnded},
        {"16 MiB of blanks on one line", QByteArray(16 << 20, ' ') + "\n" + end, kRomTextEnded},
        {"one record line of 16 MiB", "S1" + QByteArray(16 << 20, 'F'), kRomTextBadChecksum},
        {"eight million empty lines", QByteArray(8 << 20, '\n') + end, kRomTextEnded},
        {"eight million lines of one character", Repeat("S\n", 4 << 20), kRomTextNoEnd},
        {"a count past the line, a million times", Repeat("S1FF0000AB50\n", 1000000), kRomTextBadRecord},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.name);
        RomImageBytes image(static_cast<std::size_t>(kRomTextImageSize), 0xFF);
        ExpectWithinBudget(c.name, [&] { EXPECT_EQ(ReadText(true, c.text, image), c.status); });
        EXPECT_EQ(image.size(), static_cast<std::size_t>(kRomTextImageSize));
        EXPECT_EQ(image[0], c.status == kRomTextEnded && c.text.startsWith("S104") ? 0xAB : 0xFF);
    }
}

TEST(HostileInput, IntelHexOfHostileShapes)
{
    // ":01000000AB54": one byte 0xAB at address 0; ":020000040000FA": page 0.
    const QByteArray end = ":00000001FF\r\n";
    const TextCase cases[] = {
        {"a million records at one address", Repeat(":01000000AB54\r\n", 1000000) + end, kRomTextEnded},
        {"a million address records", Repeat(":020000040000FA\n", 1000000) + end, kRomTextEnded},
        {"one line of 16 MiB", ":" + QByteArray(16 << 20, 'x') + "\n" + end, kRomTextEnded},
        {"one line of 16 MiB without an end", QByteArray(16 << 20, ':'), kRomTextNoEnd},
        {"eight million empty lines", QByteArray(8 << 20, '\n') + end, kRomTextEnded},
        {"a count past the line, a million times", Repeat(":FF000000AB\n", 1000000), kRomTextBadRecord},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.name);
        RomImageBytes image(static_cast<std::size_t>(kRomTextImageSize), 0xFF);
        ExpectWithinBudget(c.name, [&] { EXPECT_EQ(ReadText(false, c.text, image), c.status); });
        EXPECT_EQ(image.size(), static_cast<std::size_t>(kRomTextImageSize));
        EXPECT_EQ(image[0], c.text.startsWith(":01") ? 0xAB : 0xFF);
    }
}

// Through the files: a text file at the size limit converts, one byte more is refused
// before anything is parsed, and the old image stays.
TEST(HostileInput, RomTextFilesAtTheSizeLimit)
{
    QTemporaryDir dir;
    const QString image = dir.filePath("rom.bin");
    {
        QFile old(image);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old image");
    }
    // A header line padded out to the limit, a record and the end.
    const QByteArray records = "S1040000AB50\r\nS9030000FC\r\n";
    const qsizetype limit = 64 << 20;
    const QByteArray text = "S0" + QByteArray(limit - records.size() - 4, 'x') + "\r\n" + records;
    ASSERT_EQ(text.size(), limit);
    for (const qsizetype extra : {1, 0}) {
        SCOPED_TRACE(extra);
        QFile file(dir.filePath("rom.MOT"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(text + QByteArray(extra, '\n')), text.size() + extra);
        file.close();
        int status = 1;
        ExpectWithinBudget("a text file at the limit", [&] {
            EXPECT_EQ(ConvertRomTextToBin(file.fileName(), image, &status), extra == 0);
        });
        EXPECT_EQ(QFile(image).size(), extra == 0 ? kRomTextImageSize : 9);
    }
}

// --- ROM images ----------------------------------------------------------------

// An image at the size limit whose 255 programs all start at one address: 254 empty
// ones and a last one of nearly the whole image. The largest image that is read is
// 8 MiB; the largest that takes changes is 256 KB.
TEST(HostileInput, RomImageWhoseProgramsShareOneBlock)
{
    RomParams params;
    params.directoryOffset = 0x100;
    params.imageSize = kLargestChangeableRomImage;
    params.maxPrograms = 255;
    const std::int64_t start = params.directoryOffset + 2 + 4 * 256;
    QTemporaryDir dir;
    const QString path = dir.filePath("ROM.BIN");
    const auto writeImage = [&](std::int64_t size) {
        const std::int64_t end = size - 0x10000;
        RomImageBytes bytes(static_cast<std::size_t>(size), 0x5A);
        bytes[static_cast<std::size_t>(params.directoryOffset)] = 255;
        for (int j = 0; j <= 255; ++j) {
            const std::int64_t address = j == 255 ? end : start;
            for (int i = 0; i < 4; ++i)
                bytes[static_cast<std::size_t>(params.directoryOffset + 2 + 4 * j + i)] =
                    static_cast<std::uint8_t>(address >> (24 - 8 * i));
        }
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(ToQ(bytes)), size);
    };
    for (const std::int64_t size : {kRomImageFileLimit, kLargestChangeableRomImage}) {
        SCOPED_TRACE(size);
        params.imageSize = size;
        ASSERT_NO_FATAL_FAILURE(writeImage(size));
        const std::int64_t end = size - 0x10000;
        ExpectWithinBudget("every program of the image read", [&] {
            QByteArray program;
            for (int k = 0; k < 255; k += 50) {
                ASSERT_EQ(TransferRomProgram(kRomRead, path, k, program, params), kRomDone);
                EXPECT_EQ(program.size(), 0);
            }
            ASSERT_EQ(TransferRomProgram(kRomRead, path, 254, program, params), kRomDone);
            EXPECT_EQ(program.size(), end - start);
        });
    }
    ExpectWithinBudget("programs overwritten and deleted", [&] {
        QByteArray program(0x8000, '\x11');
        EXPECT_EQ(TransferRomProgram(kRomWrite, path, 0, program, params), kRomDone);
        EXPECT_EQ(TransferRomProgram(kRomDelete, path, 254, program, params), kRomDone);
        EXPECT_EQ(TransferRomProgram(kRomRead, path, 0, program, params), kRomDone);
        EXPECT_EQ(program, QByteArray(0x8000, '\x11'));
    });
    EXPECT_EQ(GetRomProgramCount(path, params), 254);

    // One byte past the limit is no image of ours; a directory said to hold more
    // programs than the file has room for is a data error.
    QFile file(path);
    ASSERT_TRUE(file.resize(kRomImageFileLimit + 1));
    QByteArray program;
    EXPECT_EQ(TransferRomProgram(kRomRead, path, 0, program, params), kRomNoImage);
    ASSERT_TRUE(file.resize(params.directoryOffset + 8));
    EXPECT_EQ(TransferRomProgram(kRomRead, path, 0, program, params), kRomDataError);
}

// --- UTP files -----------------------------------------------------------------

std::vector<std::uint8_t> UtpHeader()
{
    std::vector<std::uint8_t> image;
    Append(image, {0x56, 0x55, 0x49, 0x00, 0x23, 0x13, 0x00, 200, 0, 0, 0, 1, 0, 0, 0, 0});
    return image;
}

void PutUtpBlock(std::vector<std::uint8_t>& image, int type, std::uint32_t length)
{
    Append(image, {0xCD, 0x0C, static_cast<int>(length >> 24), static_cast<int>((length >> 16) & 0xFF),
                   static_cast<int>((length >> 8) & 0xFF), static_cast<int>(length & 0xFF), type >> 8,
                   type & 0xFF, 0, 0, 0, 0});
}

void PutUtpStitches(std::vector<std::uint8_t>& image, const std::vector<std::uint16_t>& words)
{
    PutUtpBlock(image, kUtpBlockStitches, static_cast<std::uint32_t>(2 * words.size()));
    for (std::uint16_t w : words)
        Append(image, {w >> 8, w & 0xFF});
}

struct UtpCase
{
    const char* name;
    int type;
    std::vector<std::uint8_t> image;
    int status;
    std::size_t records; // read back, the end record included
};

// Each shape at two sizes: as large as a UTP file may be (kUtpLargestFile), where it is
// parsed within the budget into what it holds, and at the size it was first tried at,
// megabytes, which no machine's program reaches: refused unread.
TEST(HostileInput, UtpFilesOfHostileShapes)
{
    constexpr std::size_t kMany = 1 << 20;
    // Header (16), the stitch block's head (12) and its end word (2), or the head of an
    // extra block (12).
    constexpr std::size_t kRoom = kUtpLargestFile - 16 - 12 - 2;
    std::vector<UtpCase> cases;
    const auto add = [&](UtpCase c, bool fits) {
        ASSERT_EQ(c.image.size() <= kUtpLargestFile, fits) << c.name << " " << c.image.size();
        if (!fits) {
            c.status = kUtpTooLarge;
            c.records = 0;
        }
        cases.push_back(std::move(c));
    };
    for (const bool fits : {true, false}) {
        {
            // Empty blocks of no known type before the stitches: every block looked for
            // walks past them.
            const std::size_t blocks = fits ? (kRoom - 12 - 2) / 12 : kMany;
            UtpCase c{"empty blocks", kUtpTypeStitch, UtpHeader(), kUtpOk, 2};
            for (std::size_t i = 0; i < blocks; ++i)
                PutUtpBlock(c.image, 99, 0);
            PutUtpStitches(c.image, {0x6001, 0xFF00});
            add(std::move(c), fits);
        }
        {
            // One feed of as many following words as the file holds: one record.
            std::vector<std::uint16_t> words(fits ? kRoom / 2 : 2 * kMany, 0x0001);
            words.front() = 0x2001;
            words.push_back(0xFF00);
            UtpCase c{"one feed of many words", kUtpTypeStitch, UtpHeader(), kUtpOk, 3}; // trim, feed, end
            PutUtpStitches(c.image, words);
            add(std::move(c), fits);
        }
        {
            // Stitches, each marked as a zigzag feed, in a zigzag program.
            const std::size_t stitches = fits ? kRoom / 4 : kMany;
            std::vector<std::uint16_t> words;
            for (std::size_t i = 0; i < stitches; ++i) {
                words.push_back(0x6001);
                words.push_back(0xF200);
            }
            words.push_back(0xFF00);
            UtpCase c{"zigzag feed marks", kUtpTypeZigzag, UtpHeader(), kUtpOk, stitches + 1};
            PutUtpStitches(c.image, words);
            add(std::move(c), fits);
        }
        {
            // Trigger words: five take the groups, the rest are no codes.
            const std::size_t triggers = fits ? kRoom / 2 : kMany;
            std::vector<std::uint16_t> words(triggers, 0xF341);
            words.push_back(0xFF00);
            UtpCase c{"triggers", kUtpTypeStitch, UtpHeader(), kUtpOk, triggers + 1};
            PutUtpStitches(c.image, words);
            add(std::move(c), fits);
        }
        {
            // Blocks that claim more bytes than the file holds.
            const std::size_t rest = fits ? kRoom : 16u << 20;
            UtpCase c{"a stitch block longer than the file", kUtpTypeStitch, UtpHeader(), kUtpNotUtpFile, 0};
            PutUtpBlock(c.image, kUtpBlockStitches, 0xFFFFFFFF);
            c.image.resize(c.image.size() + rest, 0x60);
            add(std::move(c), fits);
            UtpCase d{"an unknown block longer than the file", kUtpTypeStitch, UtpHeader(), kUtpOk, 0};
            PutUtpBlock(d.image, 99, 0xFFFFFFF0);
            d.image.resize(d.image.size() + rest, 0xCD);
            add(std::move(d), fits);
        }
    }
    for (const UtpCase& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " of " + std::to_string(c.image.size()) + " bytes");
        CUTPFile file;
        ExpectWithinBudget(c.name, [&] { EXPECT_EQ(file.ParseFile(c.type, c.image), c.status); });
        CStitchDataArray records;
        file.GetStitchData(records);
        EXPECT_EQ(records.size(), c.records);
    }
}

// --- Floppy and CF program files -------------------------------------------------

stMachineParamHead MachineHead(int typeCode)
{
    stMachineParamHead head{};
    head.typeCode = typeCode;
    head.scaleX = 0.5f;
    head.scaleY = 0.5f;
    head.areaRight = 1000;
    head.areaBottom = 600;
    return head;
}

// A CF program of type 31 with the record area given.
std::vector<std::uint8_t> CfProgram(const std::vector<std::uint8_t>& area, std::uint32_t areaLength)
{
    std::vector<std::uint8_t> program;
    Append(program, {'V', 'U', 'I', 0, 0x38, 0x6B, 0, 100, 0, 0,    0, 0, 0, 0,
                     0,   0,   0,   0, 0,    0x30, 0, 0,   0, 0x80, 0, 0, 0, 0xB0});
    Append(program, {static_cast<int>(areaLength >> 24), static_cast<int>((areaLength >> 16) & 0xFF),
                     static_cast<int>((areaLength >> 8) & 0xFF), static_cast<int>(areaLength & 0xFF)});
    program.resize(114, 0);
    Append(program, {0, 111, 0x01, 0xF4, 0xFE, 0xD4});
    program.resize(kCfHeaderSize, 0);
    program.insert(program.end(), area.begin(), area.end());
    return program;
}

struct ProgramCase
{
    const char* name;
    int type;
    std::vector<std::uint8_t> program;
    short status;
    std::size_t records; // of the stream read, the end record included
};

TEST(HostileInput, ProgramFilesOfHostileShapes)
{
    constexpr std::size_t kMany = 1 << 20;
    std::vector<ProgramCase> cases;
    {
        // One stitch, then a million needle stops and a million cuts all amending it.
        std::vector<std::uint8_t> area;
        Append(area, {0xC0, 0x10, 1, 1});
        for (std::size_t i = 0; i < kMany; ++i)
            Append(area, {0x30, 0, 0, 0, 0x53, 0, 0, 0});
        Append(area, {0x20, 0, 0, 0});
        const auto length = static_cast<std::uint32_t>(area.size());
        cases.push_back({"a million stops and cuts on one stitch", 31, CfProgram(area, length), kVrtOk, 2});
    }
    {
        std::vector<std::uint8_t> area;
        for (std::size_t i = 0; i < kMany; ++i)
            Append(area, {0xC0, 0x10, 1, 1});
        Append(area, {0x20, 0, 0, 0});
        const auto length = static_cast<std::uint32_t>(area.size());
        cases.push_back({"a million stitches", 31, CfProgram(area, length), kVrtOk, kMany + 1});
    }
    {
        // A record area said to run far past the end of the file.
        const std::vector<std::uint8_t> area(16 << 20, 0xC0);
        cases.push_back(
            {"an area longer than the file", 31, CfProgram(area, 0xFFFFFFF0), kVrtFileDataError, 0});
    }
    {
        // Type 11: the 0x38 marker and model byte 0x60, then two million coarse feed
        // parts of +240 on each axis that add up to one feed.
        std::vector<std::uint8_t> program;
        Append(program, {0x38, 0x60, 0, 0, 0, 0});
        for (std::size_t i = 0; i < 2 * kMany; ++i)
            Append(program, {0x40, 0x0F, 0x0F});
        Append(program, {0x40, 0x10, 0x00, 0x20, 0, 0});
        cases.push_back({"two million coarse feed parts", 11, program, kVrtOk, 2});
    }
    {
        // No marker anywhere in 16 MiB: given up after the first hundred bytes.
        cases.push_back({"no marker", 11, std::vector<std::uint8_t>(16 << 20, 0x00), kVrtFileDataError, 0});
    }
    for (const ProgramCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> all;
        ExpectWithinBudget(c.name, [&] {
            const short status = c.type >= 31
                                     ? ConvertVrtCfToAll(c.program, all, MachineHead(c.type), 0.5, 0)
                                     : ConvertVrtFloppyToAll(c.program, all, MachineHead(c.type), 0.5, 1);
            EXPECT_EQ(status, c.status);
        });
        EXPECT_EQ(Records(all).size(), c.records);
    }
}

// --- The intermediate stream ----------------------------------------------------

TEST(HostileInput, StreamsOfHostileShapes)
{
    constexpr std::size_t kMany = 2 << 20;
    stAllHeader header;
    header.kindWord = kAllKindFromStitchData;
    header.unitLength = 0.5;
    header.areaLeft = -100;
    header.areaTop = -100;
    header.areaRight = 100;
    header.areaBottom = 100;
    // A count in the header claims far more stitches than the stream holds.
    header.stitchCount = 0x7FFFFFFF;

    // Two million stitches walking off towards the int range's end.
    std::vector<stAllRecord> records(kMany, R({0xC0}, 0x7FFF, -0x7FFF));
    records.push_back(MakeAllEndRecord());
    const std::vector<std::uint8_t> stitches = Stream(header, records);
    ExpectWithinBudget("the walk of two million stitches", [&] {
        const std::optional<AllStreamExtents> e = WalkAllStream(stitches);
        ASSERT_TRUE(e);
        EXPECT_TRUE(e->complete);
        EXPECT_EQ(e->stitchCount, static_cast<std::int32_t>(kMany));
        EXPECT_EQ(e->maxX, INT32_MAX);
        EXPECT_EQ(e->minY, INT32_MIN);
    });

    // Two million records of the kind no converter takes, then one stitch: a writer
    // passes over them all.
    std::vector<stAllRecord> others(kMany, R({0x40, 0xFF, 0xFF, 0xFF}, 1, 1));
    others.push_back(R({0xC0}, 3, 4));
    others.push_back(MakeAllEndRecord());
    const std::vector<std::uint8_t> otherStream = Stream(header, others);
    ExpectWithinBudget("a writer passing over two million records", [&] {
        std::vector<std::uint8_t> program;
        EXPECT_EQ(ConvertAllToVrtCf(otherStream, program, MachineHead(31)), kVrtOk);
        EXPECT_EQ(program.size(), kCfHeaderSize + 8);
    });

    // The editor's reader over the stitches, and over a stream of bytes that begin no
    // record, cut short at its end.
    QTemporaryDir dir;
    CIptEptCommonFun fun;
    fun.m_strWorkFolder = dir.path() + "/";
    fun.m_head.typeCode = 31;
    // It writes a line of text per record as well: a sixteenth of the stitches, still
    // several times a long program, will do.
    const std::span<const std::uint8_t> part =
        std::span(stitches).first(kAllHeaderSize + kMany / 16 * kAllRecordSize);
    ExpectWithinBudget("the editor's reader over 131,072 stitches", [&] {
        ByteReader in(part);
        in.Skip(kAllHeaderSize);
        CStitchDataArray out;
        EXPECT_TRUE(fun.ReadAllFile(in, out));
        EXPECT_EQ(out.size(), kMany / 16) << "the stitches, with no end record";
    });
    std::vector<std::uint8_t> noise(24 << 20, 0x47);
    noise.back() = 0xC0;
    ExpectWithinBudget("the editor's reader over 24 MiB of no records", [&] {
        ByteReader in(noise);
        CStitchDataArray out;
        EXPECT_FALSE(fun.ReadAllFile(in, out));
        EXPECT_TRUE(out.empty());
    });
}

// --- Zigzag previews ---------------------------------------------------------------

// A zigzag program whose records go one row down and one row up in turn, with a pass
// that ends a row lower than it began: the preview (128 x 400, as the routes draw it)
// would redraw all 65,536 records for each of some 200 rows. The drawing stays within
// its record limit, and the first rows are drawn.
TEST(HostileInput, ZigzagPreviewOfPassesThatClimbOneRowEach)
{
    constexpr std::size_t kRecords = 1 << 16;
    std::vector<std::uint8_t> program = {0xD3, 0x01, 0xFF, 0xFF};
    for (std::size_t i = 0; i < kRecords; ++i)
        Append(program, {static_cast<int>(i & 1), static_cast<int>(i & 2 ? 20 : -20)});
    Append(program, {0x20, 0});
    // Stitch length 0.2 mm and condensed pitch -0.2 mm: steps of +1 and -1 rows (0.64
    // rows a tenth of a millimetre, at least one).
    ZigzagSettings settings = kDefaultZigzagSettings;
    settings[kZigzagStitchLength] = 2;
    settings[kZigzagCondensedPitch] = -2;
    CDrawpattern draw;
    draw.Begin();
    ExpectWithinBudget("a zigzag preview",
                       [&] { EXPECT_EQ(draw.DrawZigzagPreview(program, settings, -64, -200, 64, 200), 1); });
    // A line a record at most, of three words, and the first move and colour.
    EXPECT_LE(draw.Words().size(), 3 * (kZigzagPreviewRecordLimit + 1) + 8);
    EXPECT_GT(draw.Words().size(), 3 * kRecords) << "the first pass is drawn whole";
}

} // namespace
