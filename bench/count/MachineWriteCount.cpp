// Instructions of the writers of machine data, as a write to a machine's media runs them:
// the intermediate stream of a program of 50,000 stitches (its header and every record,
// a stitch record each), a UTP program file of 20,000 stitches (the file made and written,
// a stitch each) and the S-record text of a 256 KB ROM image (a byte of the image each).
// Each reads back what it wrote: the stream's records, the program's stitches and the
// image must be those handed in.
#include "count/Count.h"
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

stStitchData Record(int code, int dx, int dy)
{
    stStitchData r;
    r.code = static_cast<std::int16_t>(code);
    r.dx = dx;
    r.dy = dy;
    return r;
}

// A feed, a zigzag of `stitches` stitches with a speed code every 100 and a trim every
// 1,000 (each followed by a feed), then the end.
CStitchDataArray Program(int stitches)
{
    CStitchDataArray records{Record(16, 50, 0)};
    for (int i = 0; i < stitches; ++i) {
        if (i % 100 == 50)
            records.push_back(Record(i % 200 == 50 ? 103 : 105, 0, 0));
        if (i % 1000 == 999) {
            records.push_back(Record(1700, 0, 0));
            records.push_back(Record(16, 20, 0));
        }
        records.push_back(Record(32, (i % 40 < 20) ? 3 : -3, (i % 2 == 0) ? 15 : -14));
    }
    records.push_back(Record(4, 0, 0));
    return records;
}

// The moves (stitches and feeds) of records, in order.
std::vector<stStitchData> Moves(const CStitchDataArray& records)
{
    std::vector<stStitchData> moves;
    for (const stStitchData& r : records)
        if (r.code == 16 || r.code == 32)
            moves.push_back(r);
    return moves;
}

bool SameMoves(const CStitchDataArray& a, const CStitchDataArray& b)
{
    const std::vector<stStitchData> x = Moves(a);
    const std::vector<stStitchData> y = Moves(b);
    return x.size() == y.size() &&
           std::equal(x.begin(), x.end(), y.begin(), [](const auto& p, const auto& q) {
               return p.code == q.code && p.dx == q.dx && p.dy == q.dy;
           });
}

// The stream the conversion to a machine's data reads: header and records.
bool CountStream()
{
    const CStitchDataArray records = Program(kStreamStitches);
    CIptEptCommonFun model;
    model.GetTempFolder();
    ByteWriter stream;
    const auto write = [&] {
        stream.Clear();
        model.WriteAllStartHeader(stream);
        model.WriteAllFile(stream, records);
        return true;
    };
    // Read back: every move there, as it was handed in.
    const auto readBack = [&] {
        CIptEptCommonFun reader;
        reader.GetTempFolder();
        ByteReader in(stream.Data());
        CStitchDataArray read;
        const bool same =
            reader.ReadAllHeaderInfo(in) && reader.ReadAllFile(in, read) && SameMoves(read, records);
        if (!same)
            std::printf("write-stream: the stream read back is not the program written\n");
        return same;
    };
    return write() && count::Section("write-stream", "stitch", 260, kStreamStitches, write, readBack);
}

// A UTP program file as the write to a UTP machine's folder makes it.
bool CountUtp(const QString& folder)
{
    const CStitchDataArray records = Program(kUtpStitches);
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
            const bool same = read.ReadFile(kUtpTypeStitch, path) == kUtpOk && read.GetStitchData(stitches) &&
                              SameMoves(stitches, records);
            if (!same)
                std::printf("write-utp: the program read back is not the one written\n");
            return same;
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
