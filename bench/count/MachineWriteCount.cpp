// Instructions of the writers of machine data, as a write to a machine's media runs them:
// the intermediate stream of a program of 50,000 stitches (its header and every record,
// a stitch record each), a UTP program file of 20,000 stitches (the file made and written,
// a stitch each) and the S-record text of a 256 KB ROM image (a byte of the image each).
// Each reads back what it wrote: the stream's and the program's records, every move and
// every function code (deceleration, presser height, trim, tack where the format has it,
// end) in its place, and the image's bytes must be those handed in.
#include "count/Count.h"
#include "count/StitchRecords.h"
#include "machineio/formats/IptEptCommonFun.h"
#include "machineio/formats/SRecord.h"
#include "machineio/formats/UtpFile.h"
#include "platform/ByteBuffer.h"
#include "platform/FileAccess.h"
#include "platform/Folders.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

namespace {

constexpr int kStreamStitches = 50000;
constexpr int kUtpStitches = 20000;

using countrecords::Record;
using countrecords::ZigzagStitch;

// A program as the format's reader gives it back record for record: a feed, a zigzag of
// `stitches` stitches with a deceleration level every 100 (303 and 305 in turn, each a
// change), every 1,000 a trim and a presser height (802 and 804 in turn) before a feed;
// with `tacks` the 99 stitches before each trim tacked (1200 on, and off again before the
// trim, where the stream's reader puts it); with `closingTrim` a trim after the last
// stitch, which a UTP file always has; then the end.
CStitchDataArray Program(int stitches, bool tacks, bool closingTrim)
{
    CStitchDataArray records{Record(kStitchCodeFeed, 50, 0)};
    for (int i = 0; i < stitches; ++i) {
        if (i % 100 == 50)
            records.push_back(Record(i % 200 == 50 ? 303 : 305));
        if (tacks && i % 1000 == 900)
            records.push_back(Record(1200));
        if (i % 1000 == 999) {
            if (tacks)
                records.push_back(Record(1200));
            records.push_back(Record(1700));
            records.push_back(Record(i % 2000 == 999 ? 802 : 804));
            records.push_back(Record(kStitchCodeFeed, 20, 0));
        }
        records.push_back(ZigzagStitch(i));
    }
    if (closingTrim)
        records.push_back(Record(1700));
    records.push_back(Record(kStitchCodeEnd));
    return records;
}

// The records read back against those written: the first that differs is told.
bool SameRecords(const char* label, const CStitchDataArray& read, const CStitchDataArray& written)
{
    const auto [r, w] = std::mismatch(read.begin(), read.end(), written.begin(), written.end());
    if (r == read.end() && w == written.end())
        return true;
    const auto at = static_cast<long>(r - read.begin());
    if (r == read.end() || w == written.end())
        std::printf("%s: %zu records read back for %zu written, the same up to record %ld\n", label,
                    read.size(), written.size(), at);
    else
        std::printf("%s: record %ld read back as code %d (%d, %d), written as code %d (%d, %d)\n", label, at,
                    r->code, r->dx, r->dy, w->code, w->dx, w->dy);
    return false;
}

// The stream the conversion to a machine's data reads: header and records.
bool CountStream()
{
    const CStitchDataArray records = Program(kStreamStitches, true, false);
    CIptEptCommonFun model;
    model.GetTempFolder();
    ByteWriter stream;
    const auto write = [&] {
        stream.Clear();
        model.WriteAllStartHeader(stream);
        model.WriteAllFile(stream, records);
        return true;
    };
    // Read back: every record there, as it was handed in.
    const auto readBack = [&] {
        CIptEptCommonFun reader;
        reader.GetTempFolder();
        ByteReader in(stream.Data());
        CStitchDataArray read;
        if (!reader.ReadAllHeaderInfo(in) || !reader.ReadAllFile(in, read)) {
            std::printf("write-stream: the stream could not be read back\n");
            return false;
        }
        return SameRecords("write-stream", read, records);
    };
    return write() && count::Section("write-stream", "stitch", 260, kStreamStitches, write, readBack);
}

// A UTP program file as the write to a UTP machine's folder makes it.
bool CountUtp(const QString& folder)
{
    const CStitchDataArray records = Program(kUtpStitches, false, true);
    const auto prepared = [&] {
        auto file = std::make_unique<CUTPFile>();
        file->SetPitch(0.05, 0.05);
        file->SetComment(QStringLiteral("counted"));
        file->SetStitchData(records);
        return file;
    };
    const auto write = [&](CUTPFile& file) {
        return file.WriteFile(kUtpTypeStitch, 1u << 24, folder, QStringLiteral("UTPS0001")) == kUtpOk;
    };
    if (!write(*prepared()))
        return false;
    const QString path = folder + "UTPS0001.sew";
    QFile::remove(path);
    const std::unique_ptr<CUTPFile> file = prepared();
    return count::Section(
        "write-utp", "stitch", 405, kUtpStitches, [&] { return write(*file); },
        [&] {
            CUTPFile read;
            CStitchDataArray stitches;
            if (read.ReadFile(kUtpTypeStitch, path) != kUtpOk || !read.GetStitchData(stitches)) {
                std::printf("write-utp: the program could not be read back\n");
                return false;
            }
            return SameRecords("write-utp", stitches, records);
        });
}

// 256 KB of fixed pseudo-random bytes.
std::vector<std::uint8_t> Image()
{
    std::vector<std::uint8_t> bytes(0x40000);
    std::uint32_t x = 54321;
    for (std::uint8_t& b : bytes) {
        x = x * 1103515245u + 12345u;
        b = static_cast<std::uint8_t>(x >> 16);
    }
    return bytes;
}

// The ".MOT" text of a ROM image, read back by the suite's own reader.
bool CountSRecords(const QString& folder)
{
    const std::vector<std::uint8_t> image = Image();
    QByteArray text = FormatSRecords(image);
    const QString path = folder + "image.mot";
    return count::Section(
        "format-srecords", "byte", 20.1, image.size(),
        [&] {
            text = FormatSRecords(image);
            return true;
        },
        [&] {
            std::optional<RomImageBytes> read;
            if (platform::SaveFileAtomically(path, text))
                read = ReadRomTextFile(path);
            const bool same = read && std::equal(image.begin(), image.end(), read->begin(), read->end());
            if (!same)
                std::printf("format-srecords: the text read back is not the image\n");
            return same;
        });
}

} // namespace

int main(int argc, char** argv)
{
    platform::IgnoreFileSizeSignal();
    QApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    // The writers' work folder (the stream's dump) is the check's own.
    const platform::ScopedFolderOverride folders({.userData = dir.path() + "/data"});
    bool ok = CountStream();
    ok = CountUtp(dir.path() + "/") && ok;
    ok = CountSRecords(dir.path() + "/") && ok;
    return ok ? 0 : 1;
}
