// Linear-cost check of the machine-data readers: S-records, Intel HEX, ROM images,
// UTP files, CF and floppy program files and the intermediate stream, each read at a
// realistic size (a program of 30,000 stitches, a UTP file of 7,000, a 512 KB ROM image) and
// at ten times it.
#include "ScalingCheck.h"

#include "machineio/formats/AllStream.h"
#include "machineio/formats/IptEptCommonFun.h"
#include "machineio/formats/RomImage.h"
#include "machineio/formats/SRecord.h"
#include "machineio/formats/UtpFile.h"
#include "machineio/formats/VrtProgramFiles.h"
#include "platform/ByteBuffer.h"
#include "platform/FileAccess.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {

// Pairs a prepare step, which gets the scale and builds an input, with a read step, which takes no
// argument and finds that input in the globals below. Prepare therefore has to run first and in
// the same process. The stream comes from StreamOf and is also the source of the CF and floppy
// files; RomText writes the two hex texts, and the ROM image and UTP file are built in their own
// entries. Both kinds of step report through Check, so a reader that gives up early ends the
// process instead of passing for a quick one.
constexpr int kStitches = 30000;
// No machine holds a UTP file over kUtpLargestFile bytes, and the reader refuses one: the
// UTP file's ten times is as large as that allows.
constexpr int kUtpStitches = 7000;

// What prepare made, for read to take; each lives in the child that made it.
QByteArray g_text;
std::vector<std::uint8_t> g_bytes;
QString g_folder;
// The ROM image's read step rebuilds its parameters from this, as it is not given the scale
// itself.
int g_scale = 1;
RomImageBytes g_romImage;

// Passed when a program file is made and again when it is read back, so both directions work with
// the same type code, scales and area. The braces zero the fields not set here.
stMachineParamHead Head(int typeCode)
{
    stMachineParamHead head{};
    head.typeCode = typeCode;
    head.scaleX = 0.1f;
    head.scaleY = 0.1f;
    head.areaRight = 3000;
    head.areaBottom = 2000;
    return head;
}

// A stream of stitches of a few units with a trimmed feed every 100, the shape of a
// sewing program.
std::vector<std::uint8_t> StreamOf(int stitches)
{
    ByteWriter out;
    stAllHeader header;
    header.kindWord = kAllKindFromStitchData;
    header.unitLength = 0.1;
    header.areaLeft = -1500;
    header.areaTop = -1000;
    header.areaRight = 1500;
    header.areaBottom = 1000;
    WriteAllHeader(out, header);
    for (int i = 0; i < stitches; ++i) {
        stAllRecord r;
        const bool feed = i % 100 == 0;
        r.code[0] = feed ? kAllKindFeed : kAllKindStitch;
        r.code[1] = feed ? 0 : 1;
        // The direction turns every 100 records: x goes out 100 * 20 = 2,000 units and returns
        // over the next 100, so it stays bounded however long the stream is.
        r.dx = (i / 100) % 2 == 0 ? 20 : -20;
        // The 99 stitches after a feed hold each of -1, 0 and 1 exactly 33 times and cancel out,
        // so a block of 100 records moves y by the feed's 30 alone.
        r.dy = feed ? 30 : (i % 3) - 1;
        WriteAllRecord(out, r);
    }
    WriteAllRecord(out, MakeAllEndRecord());
    return out.Take();
}

// The text of `lines` data records over a 256 KB image, addresses wrapping round, as
// S-records or Intel HEX.
QByteArray RomText(bool mot, int lines)
{
    QByteArray text = mot ? "S00A000051562D3531384B38\r\n" : "";
    std::uint8_t data[16];
    for (int line = 0; line < lines; ++line) {
        // At scale 1 the 16,384 lines of 16 bytes cover 0x40000 bytes exactly once. At scale 10
        // the same addresses are written ten times, so the text grows while the image it fills
        // does not.
        const std::uint32_t address = (static_cast<std::uint32_t>(line) * 16) % 0x40000;
        for (int i = 0; i < 16; ++i)
            data[i] = static_cast<std::uint8_t>(line * 7 + i);
        QByteArray record;
        unsigned sum = 0;
        if (mot) {
            // The leading count 0x14 is 20: three address bytes, 16 data bytes and the checksum.
            const std::uint8_t head[4] = {0x14, static_cast<std::uint8_t>(address >> 16),
                                          static_cast<std::uint8_t>(address >> 8),
                                          static_cast<std::uint8_t>(address)};
            for (std::uint8_t b : head)
                sum += b;
            WriteHexBytes(record, 4, head);
            text += "S2";
        } else {
            // A HEX data line holds just 16 address bits, so a page record gives the upper part at
            // every 64 KB step, also when the address wraps to 0. For address 0x20000 the page
            // byte is 2 and its check is 0x100 - (6 + 2) = 0xF8.
            if (address % 0x10000 == 0) {
                const std::uint8_t page[6] = {2, 0, 0, 4, 0, static_cast<std::uint8_t>(address >> 16)};
                const std::uint8_t check = static_cast<std::uint8_t>(0x100 - (6 + page[5]));
                QByteArray pageRecord;
                WriteHexBytes(pageRecord, 6, page);
                WriteHexBytes(pageRecord, 1, &check);
                text += ":" + pageRecord + "\r\n";
            }
            const std::uint8_t head[4] = {16, static_cast<std::uint8_t>(address >> 8),
                                          static_cast<std::uint8_t>(address), 0};
            for (std::uint8_t b : head)
                sum += b;
            WriteHexBytes(record, 4, head);
            text += ":";
        }
        for (std::uint8_t b : data)
            sum += b;
        WriteHexBytes(record, 16, data);
        const std::uint8_t check =
            mot ? static_cast<std::uint8_t>(~sum) : static_cast<std::uint8_t>(0x100 - sum);
        WriteHexBytes(record, 1, &check);
        text += record + "\r\n";
    }
    text += mot ? "S9030000FC\r\n" : ":00000001FF\r\n";
    return text;
}

// Leaves at once with status 3, running no exit handlers or static destructors, so a failed step
// does not return to be timed.
void Check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "%s failed\n", what);
        std::_Exit(3);
    }
}

// The image size depends on the scale, so the steps that make and read an image must pass the same
// one: 524,288 bytes at 1, 5,242,880 at 10.
RomParams RomImageParams(int scale)
{
    RomParams params;
    params.directoryOffset = 0x100;
    params.imageSize = 0x80000LL * scale;
    params.maxPrograms = 255;
    return params;
}

} // namespace

int main()
{
    platform::IgnoreFileSizeSignal();
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    // The trailing slash lets file names be appended directly, as for romPath.
    g_folder = dir.path() + "/";
    const QString romPath = g_folder + "ROM.BIN";

    return RunScalingChecks({
        {"S-records", [](int scale) { g_text = RomText(true, 16384 * scale); },
         [] {
             QBuffer source(&g_text);
             source.open(QIODevice::ReadOnly);
             // The same size at both scales, and equal to the range at which RomText wraps, so the
             // record addresses fall inside it.
             RomImageBytes image(0x40000, 0xFF);
             Check(ReadSRecordFile(source, image) == kRomTextEnded, "S-records");
         }},
        {"Intel HEX", [](int scale) { g_text = RomText(false, 16384 * scale); },
         [] {
             QBuffer source(&g_text);
             source.open(QIODevice::ReadOnly);
             RomImageBytes image(0x40000, 0xFF);
             Check(ReadIntelHexFile(source, image) == kRomTextEnded, "Intel HEX");
         }},
        {"ROM image",
         [romPath](int scale) {
             // 100 programs filling 512 KB times the scale; read back from the file and one
             // deleted in memory (a file past 256 KB takes no change).
             const RomParams params = RomImageParams(scale);
             RomImageBytes image(static_cast<std::size_t>(params.imageSize), 0xFF);
             // This is the directoryOffset of RomImageParams; its byte is cleared before the first
             // AddRomProgram, while the rest of the image starts as 0xFF.
             image[0x100] = 0;
             for (int k = 0; k < 100; ++k) {
                 // 100 programs of 5,000 bytes take 500,000 of the 524,288 at scale 1, leaving
                 // room for the directory. The number of programs stays fixed and their length
                 // grows with the scale.
                 const QByteArray program(static_cast<qsizetype>(5000 * scale), static_cast<char>(k));
                 Check(AddRomProgram(image, params, program) == kRomDone, "ROM image made");
             }
             QFile file(romPath);
             Check(file.open(QIODevice::WriteOnly) &&
                       file.write(reinterpret_cast<const char*>(image.data()),
                                  static_cast<qint64>(image.size())) == static_cast<qint64>(image.size()),
                   "ROM image written");
             g_scale = scale;
             g_romImage = image;
         },
         [romPath] {
             const RomParams params = RomImageParams(g_scale);
             QByteArray program;
             Check(TransferRomProgram(kRomRead, romPath, 99, program, params) == kRomDone, "ROM image read");
             // The deletion works on a copy, so g_romImage stays whole; making the copy is part of
             // the timed work and grows with the image too.
             RomImageBytes changed = g_romImage;
             Check(DeleteRomProgram(changed, params, 0) == kRomDone, "ROM image changed");
         }},
        {"UTP file",
         [](int scale) {
             CStitchDataArray records;
             for (int i = 0; i < kUtpStitches * scale; ++i) {
                 stStitchData r;
                 r.code = i % 100 == 0 ? kStitchCodeFeed : kStitchCodeStitch;
                 r.dx = (i / 100) % 2 == 0 ? 20 : -20;
                 r.dy = (i % 3) - 1;
                 records.push_back(r);
             }
             stStitchData end;
             end.code = kStitchCodeEnd;
             records.push_back(end);
             CUTPFile file;
             file.SetStitchData(records);
             // A fixed date keeps the file's content the same from run to run.
             Check(file.BuildFile(kUtpTypeStitch, UtpDateTime{2026, 1, 1, 0, 0, 0}, g_bytes) == kUtpOk,
                   "UTP file made");
             // Tested while the file is made, so an input that is too large is reported as such
             // and not as a failure of the reader.
             Check(g_bytes.size() <= kUtpLargestFile, "UTP file within the largest a machine holds");
         },
         [] {
             CUTPFile file;
             Check(file.ParseFile(kUtpTypeStitch, g_bytes) == kUtpOk, "UTP file");
         }},
        {"CF program",
         [](int scale) {
             Check(ConvertAllToVrtCf(StreamOf(kStitches * scale), g_bytes, Head(31)) == kVrtOk, "CF made");
         },
         [] {
             std::vector<std::uint8_t> all;
             // The 0.1 agrees with the unit length in StreamOf and the scales in Head.
             Check(ConvertVrtCfToAll(g_bytes, all, Head(31), 0.1, 0) == kVrtOk, "CF program");
         }},
        {"floppy program",
         [](int scale) {
             Check(ConvertAllToVrtFloppy(StreamOf(kStitches * scale), g_bytes, Head(11)) == kVrtOk,
                   "floppy made");
         },
         [] {
             std::vector<std::uint8_t> all;
             Check(ConvertVrtFloppyToAll(g_bytes, all, Head(11), 0.1, 1) == kVrtOk, "floppy program");
         }},
        {"stream", [](int scale) { g_bytes = StreamOf(kStitches * scale); },
         [] {
             // The walk takes the whole stream, header included, whereas ReadAllFile gets a reader
             // already moved past the header; both passes count in the time.
             Check(WalkAllStream(g_bytes).has_value(), "stream walk");
             CIptEptCommonFun fun;
             fun.m_strWorkFolder = g_folder;
             fun.m_head.typeCode = 31;
             ByteReader in(g_bytes);
             in.Skip(kAllHeaderSize);
             CStitchDataArray out;
             Check(fun.ReadAllFile(in, out), "stream");
         }},
    });
}
