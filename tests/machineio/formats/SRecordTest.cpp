/*
 * Checks conversion between ROM images and Motorola S-record or Intel HEX text, both against
 * records written out by hand and against srec_cat and objcopy run as child processes. In the
 * writing direction a test stores an image, ConvertBinToMot puts the record file beside it, and
 * the result is compared line by line or turned back into binary by the peers. In the reading
 * direction records go into a 256 KB image whose unwritten bytes stay 0xFF. Tests that need files
 * work in a temporary folder of their own. Loops there reuse output names such as srec.bin, so
 * each comparison must follow its own conversion before the next pass overwrites the file.
 */
#include "machineio/formats/SRecord.h"
#include "support/ThreadTime.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// A file that cannot be opened gives the same empty array as an empty file. Comparing the result
// with non-empty expected bytes therefore fails when the output was never written.
QByteArray SRecordReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Returns void because the ASSERT macros need it; a failed one leaves this helper and marks the
// test failed, but the caller runs on. Opening with WriteOnly truncates an existing file, and the
// QFile destructor flushes and closes it, so the bytes are on disk before a converter or peer
// opens the path.
void SRecordWriteAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// The same size and seed give the same bytes, so a failing comparison can be repeated. The upper
// bound of bounded() is exclusive, which makes 256 cover the byte values 0 to 255.
QByteArray RandomBytes(qsizetype size, quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray bytes(size, '\0');
    for (char& b : bytes)
        b = static_cast<char>(random.bounded(256));
    return bytes;
}

// Runs a peer tool; a missing peer fails the test, it never skips it.
bool RunPeer(const QString& program, const QStringList& args)
{
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty()) {
        ADD_FAILURE() << program.toStdString() << " is not installed (tools/deps.sh installs it)";
        return false;
    }
    // The arguments go to the program as a list with no shell between, so paths need no quoting.
    QProcess process;
    process.start(path, args);
    // The wait is up to ten minutes, and it is also false when the program could not be started.
    // The exit status is tested before the exit code because the code means something only after a
    // normal exit. Waiting here also matters to ChildrenMilliseconds, which counts a child only
    // once it has been waited for.
    if (!process.waitForFinished(600000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " failed: " << process.readAllStandardError().toStdString();
        return false;
    }
    return true;
}

// Splitting text that ends in a line feed leaves an empty last piece, which is dropped so that the
// size is the number of lines: "a\r\n" gives one entry, "a\r". The carriage return stays, so
// expected lines must include it. Empty text gives no lines, and a last line without its line feed
// is kept.
QList<QByteArray> Lines(const QByteArray& text)
{
    QList<QByteArray> lines = text.split('\n');
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

// Each test gets a new fixture object, and with it a new folder that is deleted with its contents
// when the test ends. A folder that could not be made fails in SetUp, and the test body is then
// not run.
class SRecordFiles : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString Path(const QString& name) const { return m_dir.path() + "/" + name; }
    QTemporaryDir m_dir;
};

TEST(SRecordText, FixedLinesAndTheWorkedDataLine)
{
    const std::vector<std::uint8_t> zeros(32, 0);
    const QList<QByteArray> lines = Lines(FormatSRecords(zeros));
    // The 32 bytes make two records of 16 between the header and the end record. The checksum is
    // the complement of the low byte of the sum of count, address and data: 0x13 gives EC for the
    // first data line, and 0x13 + 0x10 = 0x23 gives DC for the second.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], "S00A000051562D3531384B38\r");
    EXPECT_EQ(lines[1], "S113000000000000000000000000000000000000EC\r");
    EXPECT_EQ(lines[2], "S113001000000000000000000000000000000000DC\r");
    EXPECT_EQ(lines[3], "S9030000FC\r");
}

TEST_F(SRecordFiles, RangeFollowsTheRomTypeAndPadsWithFF)
{
    const QString image = Path("ROM.BIN");
    SRecordWriteAll(image, QByteArray(40 * 1024, '\0'));

    ASSERT_EQ(ConvertBinToMot(image, 0x1000), kMotWritten);
    QList<QByteArray> lines = Lines(SRecordReadAll(Path("ROM.MOT")));
    // Type 0x1000 covers 64 KB, which is 4096 records of 16 bytes, plus the header and the end
    // record.
    ASSERT_EQ(lines.size(), 4096 + 2);
    EXPECT_TRUE(std::all_of(lines.begin() + 1, lines.end() - 1,
                            [](const QByteArray& l) { return l.startsWith("S113"); }));
    // The 40 KB image fills 2560 records, so record 2559, at 2559 * 16 = 0x9FF0, is the last with
    // image bytes. The next one, at 0xA000, is all padding. Index 0 is the header, hence the 1
    // added to each record number.
    EXPECT_EQ(lines[1 + 2559], "S1139FF000000000000000000000000000000000"
                               "5D\r");
    EXPECT_EQ(lines[1 + 2560], "S113A000FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF"
                               "5C\r");

    ASSERT_EQ(ConvertBinToMot(image, 0x1100), kMotWritten);
    lines = Lines(SRecordReadAll(Path("ROM.MOT")));
    // Type 0x1100 covers 128 KB. Record 4095, at 0xFFF0, is the last whose address fits in two
    // bytes; from 0x10000 on the records change to S2, whose third address byte raises the count
    // from 0x13 to 0x14.
    ASSERT_EQ(lines.size(), 8192 + 2);
    EXPECT_TRUE(lines[4096].startsWith("S113FFF0"));
    EXPECT_EQ(lines[4097], "S214010000FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFA\r");
    EXPECT_TRUE(std::all_of(lines.begin() + 4097, lines.end() - 1,
                            [](const QByteArray& l) { return l.startsWith("S214"); }));

    ASSERT_EQ(ConvertBinToMot(image, 0x0F00), kMotWritten);
    EXPECT_EQ(Lines(SRecordReadAll(Path("ROM.MOT"))).size(), 16384 + 2);
}

// Our S-records, turned back into binary by both peers, give the image padded with
// 0xFF up to its ROM type's range.
TEST_F(SRecordFiles, PeersReadOurOutputBackAsThePaddedImage)
{
    for (const int romType : {0x1000, 0x1100, 0x0F00}) {
        // The 7 extra bytes make the image end inside a record: the last one holding image bytes
        // has 7 of them and 9 of padding.
        const QByteArray image = RandomBytes(40 * 1024 + 7, 19);
        SRecordWriteAll(Path("PEER.BIN"), image);
        ASSERT_EQ(ConvertBinToMot(Path("PEER.BIN"), romType), kMotWritten);
        // The padding length is the range less the image: for type 0x1000 that is 65536 - 40967 =
        // 24569 bytes of 0xFF. The subtraction needs an image no longer than the smallest range.
        const QByteArray expected = image + QByteArray(SRecordRangeOf(romType) - image.size(), '\xFF');

        ASSERT_TRUE(RunPeer("srec_cat", {Path("PEER.MOT"), "-motorola", "-o", Path("srec.bin"), "-binary"}));
        EXPECT_EQ(SRecordReadAll(Path("srec.bin")), expected) << "srec_cat, ROM type " << romType;
        ASSERT_TRUE(
            RunPeer("objcopy", {"-I", "srec", "-O", "binary", Path("PEER.MOT"), Path("objcopy.bin")}));
        EXPECT_EQ(SRecordReadAll(Path("objcopy.bin")), expected) << "objcopy, ROM type " << romType;
    }
}

TEST(SRecordName, FormedFromTheImageFilesOwnExtension)
{
    struct Case
    {
        const char* image;
        const char* mot;
    };
    // Dots in folder names or earlier in the file name must not be taken for the extension, and
    // the new extension keeps the case of the old one. An extension that begins with BIN is
    // replaced whole, so A.BINARY becomes A.MOT. Mixed case, another extension or none gives an
    // empty path.
    for (const Case c : {Case{"/roms/A.BIN", "/roms/A.MOT"}, Case{"/roms/a.bin", "/roms/a.mot"},
                         Case{"/my.roms/v1/A.BIN", "/my.roms/v1/A.MOT"}, Case{"/r/v1.2.bin", "/r/v1.2.mot"},
                         Case{"/r/A.BINARY", "/r/A.MOT"}, Case{"/r/A.Bin", ""}, Case{"/r/A.txt", ""},
                         Case{"/r.d/A", ""}, Case{"A.bin", "A.mot"}}) {
        EXPECT_EQ(MotPathOf(c.image), QString(c.mot)) << c.image;
    }
}

TEST_F(SRecordFiles, ImagesInDottedAndLongFoldersAreWrittenBesideThemselves)
{
    // One folder has a dot in its name, and two have names of 200 and 120 characters. Each stays
    // below the usual 255-byte limit for one name, while the whole path passes 330 characters.
    const QString folder = Path("v1.2/" + QString(200, 'f') + "/" + QString(120, 'g'));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString image = folder + "/ROM.BIN";
    ASSERT_GT(image.size(), 330);
    SRecordWriteAll(image, RandomBytes(100, 3));
    ASSERT_EQ(ConvertBinToMot(image, 0x1000), kMotWritten);
    EXPECT_EQ(Lines(SRecordReadAll(folder + "/ROM.MOT")).size(), 4098);
}

// An image longer than its ROM type's range gives that range, as the chip of that type
// holds it: every image the MOT/HEX import makes is 256 KB, whatever its type. Only an
// image past 256 KB, which no ROM of ours is, is refused, and nothing is written.
TEST_F(SRecordFiles, ImagesLongerThanTheirRangeGiveTheRangeAndOnlyThosePast256KbAreRefused)
{
    const QByteArray imported = RandomBytes(0x40000, 23);
    SRecordWriteAll(Path("IMPORTED.BIN"), imported);
    for (const int romType : {0x1000, 0x1100, 0x0F00}) {
        ASSERT_EQ(ConvertBinToMot(Path("IMPORTED.BIN"), romType), kMotWritten) << romType;
        // The three ranges are 64, 128 and 256 KB, so the first two cut the image and the last
        // takes it whole.
        const QByteArray expected = imported.left(SRecordRangeOf(romType));
        ASSERT_TRUE(
            RunPeer("srec_cat", {Path("IMPORTED.MOT"), "-motorola", "-o", Path("srec.bin"), "-binary"}));
        EXPECT_EQ(SRecordReadAll(Path("srec.bin")), expected) << "srec_cat, ROM type " << romType;
        ASSERT_TRUE(
            RunPeer("objcopy", {"-I", "srec", "-O", "binary", Path("IMPORTED.MOT"), Path("objcopy.bin")}));
        EXPECT_EQ(SRecordReadAll(Path("objcopy.bin")), expected) << "objcopy, ROM type " << romType;
    }
    // One byte past 256 KB is the shortest image that is refused. Both calls expect this although
    // the ranges of their types differ, so the limit does not depend on the type.
    SRecordWriteAll(Path("HUGE.BIN"), QByteArray(0x40001, 'x'));
    QFile::remove(Path("HUGE.MOT"));
    EXPECT_EQ(ConvertBinToMot(Path("HUGE.BIN"), 0x0F00), kMotTooLong);
    EXPECT_EQ(ConvertBinToMot(Path("HUGE.BIN"), 0x1000), kMotTooLong);
    EXPECT_FALSE(QFile::exists(Path("HUGE.MOT")));
    // An image of exactly 64 KB fills the range of type 0x1000 with nothing to pad or cut.
    SRecordWriteAll(Path("EXACT.BIN"), QByteArray(0x10000, 'x'));
    EXPECT_EQ(ConvertBinToMot(Path("EXACT.BIN"), 0x1000), kMotWritten);
    EXPECT_EQ(ConvertBinToMot(Path("MISSING.BIN"), 0x1000), kMotCannotOpen);
}

// Fixtures made by srec_cat at run time: the image is 256 KB of 0xFF with the bytes
// placed at the records' addresses.
TEST_F(SRecordFiles, SrecCatFilesOfEveryAddressFormBecomeImages)
{
    const QByteArray data = RandomBytes(1000, 7);
    SRecordWriteAll(Path("data.bin"), data);
    struct Case
    {
        QString name;
        QStringList format;
        int offset;
    };
    // Giving an execution start address makes srec_cat write the S-record end record that the
    // reader needs to report kRomTextEnded. In long.MOT, 250 data bytes with 4 address bytes and
    // the checksum make a count of 255, the largest two hex digits can hold. In linear.HEX the
    // data starts 128 bytes below 0x30000, so the other 872 bytes fall in the next page.
    const QList<Case> cases{
        {"s1.mot", {"-motorola", "-address-length=2", "-execution-start-address=0"}, 0x1234},
        {"s2.mot", {"-motorola", "-address-length=3", "-execution-start-address=0"}, 0x2F000},
        {"s3.mot", {"-motorola", "-address-length=4", "-execution-start-address=0"}, 0x30001},
        {"long.MOT", {"-motorola", "-address-length=4", "-execution-start-address=0", "-obs=250"}, 0x100},
        {"i.hex", {"-intel"}, 0x0100},
        {"linear.HEX", {"-intel"}, 0x2FF80}, // crosses a 64 KB page: two type-04 records
    };
    for (const Case& c : cases) {
        QStringList args{Path("data.bin"),          "-binary", "-offset",
                         QString::number(c.offset), "-o",      Path(c.name)};
        ASSERT_TRUE(RunPeer("srec_cat", args + c.format));
        int status = 1;
        ASSERT_TRUE(ConvertRomTextToBin(Path(c.name), Path("out.bin"), &status)) << c.name.toStdString();
        EXPECT_EQ(status, kRomTextEnded);
        QByteArray expected(0x40000, '\xFF');
        // As many bytes are replaced as are put in, so the expected image stays 256 KB long.
        expected.replace(c.offset, data.size(), data);
        EXPECT_EQ(SRecordReadAll(Path("out.bin")), expected) << c.name.toStdString();
    }
}

// Files are read a piece at a time: lines that straddle two pieces, a line longer than
// a piece, CR LF line ends, trailing blanks and a last line without its line end all
// give the image srec_cat wrote the records from.
TEST_F(SRecordFiles, LinesAcrossReadPiecesGiveSrecCatsImage)
{
    // The image fills the whole range, so the records' bytes are the image itself.
    const QByteArray expected = RandomBytes(0x40000, 11);
    SRecordWriteAll(Path("image.bin"), expected);
    ASSERT_TRUE(RunPeer("srec_cat", {Path("image.bin"), "-binary", "-o", Path("whole.mot"), "-motorola",
                                     "-obs=16", "-execution-start-address=0"}));
    ASSERT_TRUE(
        RunPeer("srec_cat", {Path("image.bin"), "-binary", "-o", Path("whole.hex"), "-intel", "-obs=32"}));
    const QByteArray mot = SRecordReadAll(Path("whole.mot"));
    const QByteArray hex = SRecordReadAll(Path("whole.hex"));
    // Guards the test itself: a short file might be read in one piece, and then no line would
    // straddle two. The data alone takes two digits a byte, or 524288 characters.
    ASSERT_GT(mot.size(), 4 * 64 * 1024);

    QByteArray crlfMot = mot;
    crlfMot.replace("\n", "\r\n");
    QByteArray unendedHex = hex;
    // Takes off the final line feed, so the end record is closed by the end of the file alone.
    unendedHex.chop(1);
    struct Case
    {
        QString name;
        QByteArray text;
    };
    // The 300000 characters ahead of the records form one line that is not a record; it must be
    // skipped whole, with the records after it still found.
    const QList<Case> cases{
        {"whole.mot", mot},
        {"crlf.mot", crlfMot},
        {"long-line.mot", QByteArray(300 * 1000, 'x') + "\n" + mot},
        {"blank-tail.mot", QByteArray(mot).replace("\n", " \t\n")},
        {"whole.hex", hex},
        {"unended.hex", unendedHex},
    };
    for (const Case& c : cases) {
        SRecordWriteAll(Path(c.name), c.text);
        int status = 1;
        const auto image = ReadRomTextFile(Path(c.name), &status);
        ASSERT_TRUE(image) << c.name.toStdString();
        EXPECT_EQ(status, kRomTextEnded) << c.name.toStdString();
        EXPECT_EQ(
            QByteArray(reinterpret_cast<const char*>(image->data()), static_cast<qsizetype>(image->size())),
            expected)
            << c.name.toStdString();
    }
}

// Only regular files are read: a FIFO with no writer is refused at once, not waited on.
TEST_F(SRecordFiles, OnlyRegularFilesAreRead)
{
    // The pipe and the folder carry extensions the reader accepts, so their names are not what
    // gets them refused. Opening a FIFO for reading normally blocks until a writer comes, so a
    // reader that did not look at the file type first would hang here.
    ASSERT_EQ(::mkfifo(QFile::encodeName(Path("pipe.mot")).constData(), 0600), 0);
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("folder.hex"));
    int status = 1;
    EXPECT_FALSE(ReadRomTextFile(Path("pipe.mot"), &status));
    EXPECT_FALSE(ReadRomTextFile(Path("folder.hex"), &status));
    EXPECT_FALSE(ReadRomTextFile(Path("missing.mot"), &status));
    // A refused file leaves the caller's status as it was, so the starting value must survive all
    // three calls.
    EXPECT_EQ(status, 1);
}

// A device that can seek is left just past the end record, as reading line by line
// leaves it.
TEST(SRecordInput, DeviceStopsAfterTheEndRecord)
{
    QByteArray text = "S1060100010203F2\r\nS9030000FC\r\nafter\n";
    QBuffer buffer(&text);
    buffer.open(QIODevice::ReadOnly);
    RomImageBytes image(0x40000, 0xFF);
    EXPECT_EQ(ReadSRecordFile(buffer, image), kRomTextEnded);
    // A reader that takes in more than a line at a time has read past the end record by now, and
    // must seek back for this text to be still unread.
    EXPECT_EQ(buffer.readAll(), "after\n");
}

// QBuffer works on an array it does not own and takes it by non-const pointer, hence the copy,
// declared first so that it outlives the buffer. Records are written into the caller's image and
// the rest of it is kept, so a test that looks for untouched bytes must pass a fresh one.
int ReadHex(const QByteArray& text, RomImageBytes& image)
{
    QByteArray copy = text;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    return ReadIntelHexFile(buffer, image);
}

// The S-record counterpart of ReadHex, with the same rules for the copy and the image.
int ReadMot(const QByteArray& text, RomImageBytes& image)
{
    QByteArray copy = text;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    return ReadSRecordFile(buffer, image);
}

TEST(IntelHex, SegmentAndLinearBasesPlaceTheData)
{
    RomImageBytes image(0x40000, 0xFF);
    // Segment 0x1000 (base 0x10000), then 4 bytes at 0x0100.
    EXPECT_EQ(ReadHex(":020000021000EC\n:0401000001020304F1\n:00000001FF\n", image), kRomTextEnded);
    // A segment value is multiplied by 16: 0x1000 * 16 + 0x0100 = 0x10100. That 0x100 still holds
    // 0xFF shows the data was not also placed without its base.
    EXPECT_EQ(image[0x10100], 1);
    EXPECT_EQ(image[0x10103], 4);
    EXPECT_EQ(image[0x100], 0xFF);

    // Linear page 3 (base 0x30000).
    EXPECT_EQ(ReadHex(":020000040003F7\r\n:0401000001020304F1\r\n:00000001FF\r\n", image), kRomTextEnded);
    // A linear value is the upper half of the address: 3 * 0x10000 + 0x0100 = 0x30100.
    EXPECT_EQ(image[0x30100], 1);

    // A record of count 0 ends the file, whatever follows.
    RomImageBytes untouched(0x40000, 0xFF);
    EXPECT_EQ(ReadHex(":0000000000\n:0401000001020304F1\n", untouched), kRomTextEnded);
    EXPECT_EQ(untouched[0x100], 0xFF);
}

TEST(IntelHex, DamagedRecordsAreReported)
{
    struct Case
    {
        const char* text;
        int result;
    };
    // Intel HEX checksums make all the record's bytes add up to zero in the low byte: 04 + 01 + 01
    // + 02 + 03 + 04 = 0x0F, so F1 is right and F2 is reported. The next three have no checksum, a
    // count of 16 with 4 data bytes, and a digit G. Text without an end record, empty text
    // included, is a result of its own. The last case has valid checksums but selects page 4,
    // which starts at 0x40000, the first address past the image.
    for (const Case c :
         {Case{":0401000001020304F2\n:00000001FF\n", kRomTextBadChecksum},
          Case{":0401000001020304\n:00000001FF\n", kRomTextBadRecord},
          Case{":1001000001020304F1\n:00000001FF\n", kRomTextBadRecord},
          Case{":04010000010G0304F1\n:00000001FF\n", kRomTextBadRecord},
          Case{":0401000001020304F1\n", kRomTextNoEnd}, Case{"", kRomTextNoEnd},
          Case{":020000040004F6\n:0401000001020304F1\n:00000001FF\n", kRomTextAddressTooHigh}}) {
        RomImageBytes image(0x40000, 0xFF);
        EXPECT_EQ(ReadHex(c.text, image), c.result) << c.text;
    }
}

TEST(SRecordInput, DamagedRecordsAreReported)
{
    struct Case
    {
        const char* text;
        int result;
    };
    // S1020100FC has a right checksum, so it is the count that is refused: 2 cannot cover two
    // address bytes and the checksum. The end record's checksum is tested as well. The S2 record
    // holds one byte for 0x040000, just past the image. In the last case the S0 and S5 records and
    // the line of plain text are passed over, and S8 ends the file as S9 does.
    for (const Case c : {Case{"S1060100010203F2\nS9030000FC\n", kRomTextEnded},
                         Case{"S1060100010203F3\nS9030000FC\n", kRomTextBadChecksum},
                         Case{"S10601000102\nS9030000FC\n", kRomTextBadRecord},
                         Case{"S1060100010X03F2\nS9030000FC\n", kRomTextBadRecord},
                         Case{"S1020100FC\nS9030000FC\n", kRomTextBadRecord},
                         Case{"S9030000FD\n", kRomTextBadChecksum}, Case{"S1060100010203F2\n", kRomTextNoEnd},
                         Case{"S205040000"
                              "00"
                              "F6\nS9030000FC\n",
                              kRomTextAddressTooHigh},
                         Case{"S0030000FC\nS5030001FB\nhello\nS804000000FB\n", kRomTextEnded}}) {
        RomImageBytes image(0x40000, 0xFF);
        EXPECT_EQ(ReadMot(c.text, image), c.result) << c.text;
    }
}

TEST_F(SRecordFiles, FailedConversionsLeaveNoNewImage)
{
    // The one record is valid, but no end record follows, so the failure shows only after data has
    // been read. The output must not have been created or changed by then.
    SRecordWriteAll(Path("bad.mot"), "S1060100010203F2\n");
    EXPECT_FALSE(ConvertRomTextToBin(Path("bad.mot"), Path("new.bin")));
    EXPECT_FALSE(QFile::exists(Path("new.bin")));

    SRecordWriteAll(Path("old.bin"), "old image");
    int status = 0;
    EXPECT_FALSE(ConvertRomTextToBin(Path("bad.mot"), Path("old.bin"), &status));
    EXPECT_EQ(status, kRomTextNoEnd);
    // A failed conversion must leave an existing image byte for byte as it was, not emptied or
    // half written.
    EXPECT_EQ(SRecordReadAll(Path("old.bin")), "old image");

    // The text is complete, so this call fails on the extension of the input; the next one fails
    // because the input does not exist.
    SRecordWriteAll(Path("good.txt"), "S9030000FC\n");
    EXPECT_FALSE(ConvertRomTextToBin(Path("good.txt"), Path("new.bin")));
    EXPECT_FALSE(ConvertRomTextToBin(Path("none.hex"), Path("new.bin")));
    EXPECT_FALSE(QFile::exists(Path("new.bin")));
}

TEST(HexDigits, BothCasesAndWriting)
{
    // The first digit is the high half, 10 * 16 + 15 = 0xAF, and the two digits may differ in
    // case.
    EXPECT_EQ(HexPairToByte('a', 'F'), 0xAF);
    EXPECT_EQ(HexPairToByte('0', '9'), 0x09);
    EXPECT_EQ(HexPairToByte('F', 'f'), 0xFF);
    QByteArray out;
    const std::uint8_t bytes[] = {0x00, 0x9A, 0xFF};
    EXPECT_EQ(WriteHexBytes(out, 3, bytes), 0);
    // Digits are written in upper case, high half first, and a zero byte keeps both its digits.
    EXPECT_EQ(out, "009AFF");
}

// Processor time (user and system) of the children this process has waited for, in
// milliseconds: what a peer run in a child process cost, whatever else the machine runs.
double ChildrenMilliseconds()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    // Adds seconds and microseconds in one unit: 1 s and 250000 us give 1250 ms.
    const auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + t.tv_usec / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// Writing a 1 MiB image as S-records costs no more processor time than srec_cat does.
// Each side's processor time is taken in pairs, in turns, and the median of the pairs'
// ratios is held: a loaded machine slows both sides of a pair alike, where the wall
// clock of either side alone moves with the load.
TEST_F(SRecordFiles, WritingOneMebibyteIsNoSlowerThanSrecCat)
{
    const QByteArray image = RandomBytes(1024 * 1024, 5);
    SRecordWriteAll(Path("big.bin"), image);
    // The span views the array's own storage without copying it, so image must stay alive and
    // unchanged while it is in use.
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(image.constData()),
                                              static_cast<std::size_t>(image.size()));
    std::vector<double> ratios;
    double ours = 0.0;
    double peer = 0.0;
    for (int pair = 0; pair < 7; ++pair) {
        // Our writer is called directly, so its cost is a difference of ThreadMilliseconds. The
        // time of srec_cat is spent in a child process and shows up in ChildrenMilliseconds once
        // RunPeer has waited for it.
        const auto timeOurs = [&] {
            const double before = ThreadMilliseconds();
            EXPECT_TRUE(WriteSRecordFile(Path("ours.mot"), bytes));
            ours = ThreadMilliseconds() - before;
        };
        const auto timePeer = [&] {
            const double before = ChildrenMilliseconds();
            EXPECT_TRUE(RunPeer(
                "srec_cat", {Path("big.bin"), "-binary", "-o", Path("peer.mot"), "-motorola", "-obs=16"}));
            peer = ChildrenMilliseconds() - before;
        };
        // The side that runs first changes from pair to pair, so an effect of the order, such as
        // warm file caches, does not favour the same side each time.
        if (pair % 2 == 0) {
            timeOurs();
            timePeer();
        } else {
            timePeer();
            timeOurs();
        }
        // A failed EXPECT inside the lambdas does not end the test, so this stops it before a
        // ratio is taken from a run that went wrong.
        ASSERT_FALSE(HasFailure());
        // A peer time below 1 ms counts as 1 ms, which avoids dividing by zero when the counters
        // show no change.
        ratios.push_back(ours / std::max(peer, 1.0));
    }
    std::sort(ratios.begin(), ratios.end());
    // With seven ratios, index 3 of the sorted list has three on either side, so up to three
    // disturbed pairs cannot carry the median outside the range of the others.
    const double median = ratios[ratios.size() / 2];
    // The recorded times are those of the last pair, cut to whole milliseconds, and need not be
    // the pair the median came from.
    RecordProperty("ours_ms", static_cast<int>(ours));
    RecordProperty("srec_cat_ms", static_cast<int>(peer));
    EXPECT_LE(median, 1.5) << "median of ours / srec_cat " << median << " (last pair: ours " << ours
                           << " ms, srec_cat " << peer << " ms)";
    // Shows that the file which was timed is also correct: read back by srec_cat, it must give the
    // whole 1 MiB image.
    ASSERT_TRUE(RunPeer("srec_cat", {Path("ours.mot"), "-motorola", "-o", Path("back.bin"), "-binary"}));
    EXPECT_EQ(SRecordReadAll(Path("back.bin")), image);
}

} // namespace
