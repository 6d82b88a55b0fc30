/*
 * Checks adding, overwriting, deleting and reading programs in a ROM image file, and the 86-byte
 * information file beside it whose program count has to follow the image. The fixture writes a
 * fresh 160-byte image into a temporary folder before each of its tests and sends operations
 * through TransferRomProgram, so the usual path runs from file to memory and back to file. Two
 * tests work on bytes in memory instead, with images too short to be changed as files. Results are
 * judged from the bytes on disk: directory addresses are decoded here, and refused changes are
 * proved by comparing whole files before and after.
 */
#include "machineio/formats/RomImage.h"
#include "machineio/formats/ImportExportStrings.h"
#include "platform/FileAccess.h"
#include "support/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Directory at 100, usable space up to 160, at most 3 programs; the file is 160 bytes
// of 0xEE with a zero count, so untouched bytes are easy to tell.
RomParams SmallRom()
{
    RomParams p;
    p.directoryOffset = 100;
    p.imageSize = 160;
    p.romTypeCode = 0x1000;
    p.maxPrograms = 3;
    return p;
}

// The count byte alone makes the image empty. The bytes of address 0 behind it keep the fill
// value, so with 0xEE they would read as 0xEEEEEEEE; an add to an empty image therefore must not
// trust a stored data end.
QByteArray EmptyImage(const RomParams& p, char fill = '\xEE')
{
    QByteArray image(static_cast<qsizetype>(p.imageSize), fill);
    image[static_cast<qsizetype>(p.directoryOffset)] = 0;
    return image;
}

// A file that cannot be opened gives the same empty array as an empty file, so a comparison with
// non-empty bytes fails in both cases.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Returns void because the ASSERT macros leave by a plain return. That return ends only this
// helper: a caller that must stop as well has to wrap the call in ASSERT_NO_FATAL_FAILURE.
void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// Decodes entry j of the directory at d: a count byte, one more byte, then four-byte addresses
// with the highest byte first. For d = 100 and j = 1 the entry is at bytes 106 to 109. A directory
// of n programs has n + 1 entries, the last being the end of the data.
unsigned Address(const QByteArray& image, int d, int j)
{
    // Read as unsigned bytes, since a plain char of 0x80 or more may be negative and would spoil
    // the upper bits when widened.
    const auto* p = reinterpret_cast<const unsigned char*>(image.constData()) + d + 2 + 4 * j;
    return (unsigned{p[0]} << 24) | (unsigned{p[1]} << 16) | (unsigned{p[2]} << 8) | p[3];
}

class RomImageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_image = m_dir.path() + "/PROG.BIN";
        WriteAll(m_image, EmptyImage(m_params));
    }

    // Takes the program by value, so bytes fetched by a read are lost to the caller. Tests that
    // look at what was read call TransferRomProgram directly with a variable of their own.
    short Transfer(int mode, int k, QByteArray program = {})
    {
        return TransferRomProgram(mode, m_image, k, program, m_params);
    }

    QTemporaryDir m_dir;
    // Initialised with the fixture, so it is ready when SetUp builds the image from it.
    RomParams m_params = SmallRom();
    QString m_image;
};

// The worked sequence: add 5 bytes, add 4, overwrite the first with 8, delete the first.
TEST_F(RomImageTest, AddOverwriteDeleteKeepTheDirectoryAndProgramsInStep)
{
    // One program needs a directory of 2 + 2 x 4 = 10 bytes, so data starts at 110. Five bytes are
    // padded to an even six, which puts the data end at 116.
    ASSERT_EQ(Transfer(kRomWrite, 0, "ABCDE"), kRomDone);
    QByteArray image = ReadAll(m_image);
    EXPECT_EQ(image[100], 1);
    EXPECT_EQ(Address(image, 100, 0), 110u);
    EXPECT_EQ(Address(image, 100, 1), 116u);
    EXPECT_EQ(image.mid(110, 5), "ABCDE");
    EXPECT_EQ(image[115], '\xEE') << "the padding byte keeps what stood there";

    // The second program adds a four-byte entry, so data now starts at 114 and the first program
    // has to move before the directory grows over it. It then spans 114 to 120, and the new one
    // 120 to 124.
    ASSERT_EQ(Transfer(kRomWrite, 1, "wxyz"), kRomDone);
    image = ReadAll(m_image);
    EXPECT_EQ(image[100], 2);
    EXPECT_EQ(Address(image, 100, 0), 114u);
    EXPECT_EQ(Address(image, 100, 1), 120u);
    EXPECT_EQ(Address(image, 100, 2), 124u);
    EXPECT_EQ(image.mid(114, 5), "ABCDE") << "the first program moved up by 4";
    EXPECT_EQ(image.mid(120, 4), "wxyz");

    // Eight bytes replace a span of six, so the program behind moves up by two, from 120 to 122,
    // and the data end from 124 to 126. The directory keeps its size, so the start stays at 114.
    ASSERT_EQ(Transfer(kRomWrite, 0, "12345678"), kRomDone);
    image = ReadAll(m_image);
    EXPECT_EQ(image[100], 2);
    EXPECT_EQ(Address(image, 100, 0), 114u);
    EXPECT_EQ(Address(image, 100, 1), 122u);
    EXPECT_EQ(Address(image, 100, 2), 126u);
    EXPECT_EQ(image.mid(114, 8), "12345678");
    EXPECT_EQ(image.mid(122, 4), "wxyz");

    // Deleting closes two gaps at once: the removed program's bytes and its directory entry. The
    // survivor becomes program 0 and lands at 110, where a one-program directory ends.
    ASSERT_EQ(Transfer(kRomDelete, 0), kRomDone);
    image = ReadAll(m_image);
    EXPECT_EQ(image[100], 1);
    EXPECT_EQ(Address(image, 100, 0), 110u);
    EXPECT_EQ(Address(image, 100, 1), 114u);
    EXPECT_EQ(image.mid(110, 4), "wxyz");
    EXPECT_EQ(image.size(), 160) << "the image keeps its length";

    QByteArray program;
    ASSERT_EQ(Transfer(kRomRead, 0, {}), kRomDone);
    // Repeated with a variable passed by reference, because the call through Transfer shows only
    // the status.
    ASSERT_EQ(TransferRomProgram(kRomRead, m_image, 0, program, m_params), kRomDone);
    EXPECT_EQ(program, "wxyz");
}

TEST_F(RomImageTest, ReadGivesTheProgramWithItsPaddingByte)
{
    // Three bytes at 110 take a span of four, up to 114. The byte at 113 is not written and keeps
    // the fill, and since the directory holds no exact length, a read returns it too.
    ASSERT_EQ(Transfer(kRomWrite, 0, "ABC"), kRomDone);
    QByteArray program;
    ASSERT_EQ(TransferRomProgram(kRomRead, m_image, 0, program, m_params), kRomDone);
    EXPECT_EQ(program, QByteArray("ABC\xEE")) << "a program spans its directory addresses";
}

// The operations in memory on images shorter than their ROM (a file is refused before
// they run, see RomImageSize below): they never lose program bytes.
TEST_F(RomImageTest, AnImageShorterThanItsRomGrowsToHoldTheProgram)
{
    // 112 bytes hold the directory up to 110 and two bytes more, while the padded program needs
    // the image to reach 116. The added bytes are zero, which is why the padding reads back as
    // zero here and not as 0xEE.
    const QByteArray cut = EmptyImage(m_params).left(112);
    RomImageBytes image(cut.begin(), cut.end());
    ASSERT_EQ(AddRomProgram(image, m_params, "ABCDE"), kRomDone);
    EXPECT_EQ(image.size(), 116u) << "the program and its padding byte";
    QByteArray program;
    ASSERT_EQ(ReadRomProgram(image, m_params, 0, program), kRomDone);
    EXPECT_EQ(program, QByteArray("ABCDE\0", 6));
}

TEST_F(RomImageTest, AddingToAnImageThatEndsAtItsDataKeepsEveryProgram)
{
    ASSERT_EQ(Transfer(kRomWrite, 0, "ABCD"), kRomDone);
    const QByteArray cut = ReadAll(m_image).left(114); // the image ends with the program
    RomImageBytes image(cut.begin(), cut.end());
    // The first program must move from 110 to 114 although the image ends at 114. Unless the image
    // grows before that move, the program's bytes would be pushed past the end and lost.
    ASSERT_EQ(AddRomProgram(image, m_params, "EF"), kRomDone);
    QByteArray program;
    ASSERT_EQ(ReadRomProgram(image, m_params, 0, program), kRomDone);
    EXPECT_EQ(program, "ABCD");
    ASSERT_EQ(ReadRomProgram(image, m_params, 1, program), kRomDone);
    EXPECT_EQ(program, "EF");
}

TEST_F(RomImageTest, ProgramNumbersOutsideTheDirectoryAreRefused)
{
    ASSERT_EQ(Transfer(kRomWrite, 0, "AB"), kRomDone);
    const QByteArray before = ReadAll(m_image);
    struct Case
    {
        int mode;
        int k;
        short result;
    };
    // The image holds one program, so number 0 is the only one to read or delete. A write may also
    // name number 1, which appends; number 2 would leave a gap in the directory. The two kinds of
    // refusal have different codes.
    for (const Case c :
         {Case{kRomRead, 1, kRomNoSuchProgram}, Case{kRomRead, -1, kRomNoSuchProgram},
          Case{kRomDelete, 1, kRomNoSuchProgram}, Case{kRomDelete, -1, kRomNoSuchProgram},
          Case{kRomWrite, 2, kRomBadProgramNumber}, Case{kRomWrite, -1, kRomBadProgramNumber}}) {
        EXPECT_EQ(Transfer(c.mode, c.k, "XY"), c.result) << "mode " << c.mode << " k " << c.k;
    }
    ASSERT_EQ(Transfer(kRomWrite, 1, "CD"), kRomDone);
    ASSERT_EQ(Transfer(kRomWrite, 2, "EF"), kRomDone);
    // Number 3 would be the next free slot, so only the model's maximum refuses it here.
    EXPECT_EQ(Transfer(kRomWrite, 3, "GH"), kRomBadProgramNumber) << "the model holds 3 at most";
    EXPECT_NE(ReadAll(m_image), before);
}

TEST_F(RomImageTest, RefusedChangesLeaveTheImageAsItWas)
{
    // Ten bytes from 110 end at 120, the data end from which the limits below are worked.
    ASSERT_EQ(Transfer(kRomWrite, 0, "ABCDEFGHIJ"), kRomDone);
    const QByteArray before = ReadAll(m_image);
    // Data end 120: a new slot and 37 bytes (38 with padding) would pass 160.
    EXPECT_EQ(Transfer(kRomWrite, 1, QByteArray(37, 'x')), kRomNoSpace);
    // An overwrite needs no new slot: 110 + 52 = 162 passes 160, so it is refused although the old
    // ten bytes would be given up.
    EXPECT_EQ(Transfer(kRomWrite, 0, QByteArray(52, 'x')), kRomNoSpace);
    EXPECT_EQ(ReadAll(m_image), before);
    // Exactly the room left fits: 160 - 120 - 4 = 36 bytes.
    EXPECT_EQ(Transfer(kRomWrite, 1, QByteArray(36, 'x')), kRomDone);
    // The data end may equal the image size, as it is the address just behind the last byte.
    EXPECT_EQ(Address(ReadAll(m_image), 100, 2), 160u);
}

TEST_F(RomImageTest, AChangeThatFailsWhileWritingLeavesTheImageAsItWas)
{
    ASSERT_EQ(Transfer(kRomWrite, 0, "ABCDEF"), kRomDone);
    const QByteArray before = ReadAll(m_image);
    {
        // The failure is confined to this block. Both a change that lengthens the data and one
        // that shortens it are tried, since each has to be written back whole.
        const platform::ScopedSaveFailure failure(platform::SaveFailure::HalfWritten);
        EXPECT_NE(Transfer(kRomWrite, 1, "GHIJ"), kRomDone);
        EXPECT_NE(Transfer(kRomDelete, 0), kRomDone);
    }
    EXPECT_EQ(ReadAll(m_image), before);
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList{"PROG.BIN"})
        << "no half-written file is left beside the image";
}

// An image that cannot be written back, as on a full medium, is a write error: never
// "There is no ROM data.", which speaks of an image that is not there.
TEST_F(RomImageTest, AnImageThatCannotBeWrittenBackIsAWriteError)
{
    // The limit of 100 bytes is below the 160-byte image, so writing the image back cannot
    // succeed. The text is compared rather than the code, because the message is what tells this
    // case from a missing image.
    EXPECT_TRUE(RunUnderFileSizeLimit(100, [&] {
        const short status = Transfer(kRomWrite, 0, "ABCDEF");
        return status != kRomDone && ConvertErrorText(status) == QLatin1String("File write error.");
    }));
    EXPECT_EQ(ReadAll(m_image), EmptyImage(m_params));
    {
        // Here the save fails at its very start, before a byte is written, and has to give the
        // same message.
        const platform::ScopedSaveFailure failure(platform::SaveFailure::NoTemporaryFile);
        EXPECT_EQ(ConvertErrorText(Transfer(kRomWrite, 0, "ABCDEF")), "File write error.");
    }
}

TEST_F(RomImageTest, DirectoryInconsistentWithTheImageIsADataError)
{
    ASSERT_EQ(Transfer(kRomWrite, 0, "ABCD"), kRomDone);
    QByteArray image = ReadAll(m_image);
    // Entry 1 occupies bytes 106 to 109, so offset 102 + 7 is its lowest byte. It held 114, the
    // data end after four bytes from 110.
    image[102 + 7] = char(200); // address 1 = 200, past Z = 160
    WriteAll(m_image, image);
    QByteArray program;
    EXPECT_EQ(TransferRomProgram(kRomRead, m_image, 0, program, m_params), kRomDataError);
    EXPECT_EQ(Transfer(kRomWrite, 0, "AB"), kRomDataError);
    // Appending is refused as well: the broken entry is the data end, which is where a new program
    // would go.
    EXPECT_EQ(Transfer(kRomWrite, 1, "AB"), kRomDataError);
    EXPECT_EQ(Transfer(kRomDelete, 0), kRomDataError);
    EXPECT_EQ(ReadAll(m_image), image);

    // A file that ends inside its own directory is no image either (and too short to
    // take a program).
    WriteAll(m_image, image.left(104));
    EXPECT_EQ(TransferRomProgram(kRomRead, m_image, 0, program, m_params), kRomDataError);
    // The cut file has a broken directory and a wrong length. A change reports the length, while a
    // read, which accepts images of other lengths, reports the directory.
    EXPECT_EQ(Transfer(kRomWrite, 1, "AB"), kRomWrongImageSize);
}

TEST_F(RomImageTest, ReadOnlyImagesCanBeReadButNotChanged)
{
    ASSERT_EQ(Transfer(kRomWrite, 0, "ABCD"), kRomDone);
    // The folder itself stays writable, so the refusal has to come from the image's own
    // permissions.
    ASSERT_TRUE(QFile::setPermissions(m_image, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    const QByteArray before = ReadAll(m_image);
    EXPECT_EQ(Transfer(kRomWrite, 1, "EF"), kRomReadOnly);
    EXPECT_EQ(Transfer(kRomDelete, 0), kRomReadOnly);
    QByteArray program;
    EXPECT_EQ(TransferRomProgram(kRomRead, m_image, 0, program, m_params), kRomDone);
    EXPECT_EQ(program, "ABCD");
    EXPECT_EQ(ReadAll(m_image), before);
}

TEST_F(RomImageTest, ImagePathsGetTheBinExtensionWhenTheyHaveNone)
{
    QByteArray program = "ABCD";
    const QString title = m_dir.path() + "/lower";
    WriteAll(title + ".bin", EmptyImage(m_params));
    // The path has no extension and the file on disk ends in lower-case ".bin", which still has to
    // be found.
    EXPECT_EQ(TransferRomProgram(kRomWrite, title, 0, program, m_params), kRomDone);
    // An extension in mixed case counts as one, so nothing may be appended to this path.
    const QString mixed = m_dir.path() + "/Other.Bin";
    WriteAll(mixed, EmptyImage(m_params));
    EXPECT_EQ(TransferRomProgram(kRomWrite, mixed, 0, program, m_params), kRomDone);
    EXPECT_FALSE(QFile::exists(mixed + ".bin"));
    EXPECT_EQ(TransferRomProgram(kRomRead, m_dir.path() + "/missing", 0, program, m_params), kRomNoImage);
}

TEST_F(RomImageTest, ChangesAreNeverWrittenThroughALink)
{
    QTemporaryDir elsewhere;
    const QString target = elsewhere.path() + "/REAL.BIN";
    WriteAll(target, EmptyImage(m_params));
    const QString link = m_dir.path() + "/LINK.BIN";
    ASSERT_TRUE(QFile::link(target, link));
    QByteArray program = "ABCD";
    // An image that is itself a link is reported as no image, whereas a linked information file
    // gives kRomImageIsLink.
    EXPECT_EQ(TransferRomProgram(kRomWrite, link, 0, program, m_params), kRomNoImage);
    EXPECT_EQ(ReadAll(target), EmptyImage(m_params));
}

// A change rewrites the information file with the image's new count, so an information
// file that is a link (lower or upper case, whole or leading nowhere) stops the change
// before the image is touched: the count it records always follows the image. Reading
// a program is no change and goes on.
TEST_F(RomImageTest, AnInformationFileThatIsALinkStopsEveryChange)
{
    ASSERT_EQ(Transfer(kRomWrite, 0, "ABCD"), kRomDone);
    const QByteArray image = ReadAll(m_image);
    QTemporaryDir elsewhere;
    const QString target = elsewhere.path() + "/REAL.ROM";
    const auto record = MakeRomInfoRecord("ROMA", 1, 0x1000, "kept");
    const QByteArray recordBytes(reinterpret_cast<const char*>(record.data()), kRomInfoFileSize);
    WriteAll(target, recordBytes);
    const struct
    {
        const char* link;
        bool dangling;
    } links[] = {{"PROG.ROM", false}, {"PROG.rom", false}, {"PROG.ROM", true}};
    for (const auto& l : links) {
        SCOPED_TRACE(std::string(l.link) + (l.dangling ? ", leading nowhere" : ""));
        const QString link = m_dir.path() + "/" + l.link;
        // A link leading nowhere counts as absent for QFile::exists, so the change can be stopped
        // only by a check for the link itself.
        ASSERT_TRUE(QFile::link(l.dangling ? elsewhere.path() + "/none.ROM" : target, link));
        EXPECT_EQ(RomImageLinkOf(m_image), link);
        EXPECT_EQ(Transfer(kRomWrite, 1, "EFGH"), kRomImageIsLink);
        EXPECT_EQ(Transfer(kRomWrite, 0, "WXYZ"), kRomImageIsLink);
        EXPECT_EQ(Transfer(kRomDelete, 0), kRomImageIsLink);
        EXPECT_TRUE(ReadAll(m_image) == image) << "the image is unchanged";
        EXPECT_EQ(ReadAll(target), recordBytes);
        // Still being a link shows that no ordinary file was put in its place.
        EXPECT_TRUE(QFileInfo(link).isSymLink());
        QByteArray program;
        EXPECT_EQ(TransferRomProgram(kRomRead, m_image, 0, program, m_params), kRomDone);
        EXPECT_EQ(program, "ABCD");
        // The cases reuse the name PROG.ROM, so a link left standing would make the next one fail
        // to be created.
        ASSERT_TRUE(QFile::remove(link));
    }
    EXPECT_EQ(RomImageLinkOf(m_image), QString());
    // With the link gone the same delete succeeds, so an image with no information file at all can
    // be changed.
    EXPECT_EQ(Transfer(kRomDelete, 0), kRomDone);
}

// The 86-byte information record, byte by byte.
// A 64 KB ROM (type 0x1000) whose usable space is the whole chip, directory at 64:
// two programs laid out by hand ("ABCD" at 78, "EFGHIJ" at 82, data end 88), the rest
// of the chip 0xFF.
RomParams ChipRom()
{
    RomParams p;
    p.directoryOffset = 64;
    p.imageSize = 0x10000;
    p.romTypeCode = 0x1000;
    p.maxPrograms = 10;
    return p;
}

QByteArray ChipImage(qint64 size)
{
    // The literal is split after \x58 because a hex escape takes in as many hex digits as follow,
    // and A to F are such digits. The length 24, 14 bytes of directory and 10 of programs, is
    // given since the zeros inside would otherwise end the array early.
    QByteArray image(static_cast<qsizetype>(size), '\xFF');
    const QByteArray head("\x02\x00\x00\x00\x00\x4E\x00\x00\x00\x52\x00\x00\x00\x58"
                          "ABCDEFGHIJ",
                          24);
    image.replace(64, head.size(), head);
    return image;
}

// An image whose size does not fit its ROM type takes no program and loses none: cut
// to 1,000 bytes or to one byte short of its usable space, or one byte past 256 KB or
// 8 MiB long, every add, overwrite and delete is refused before anything is written,
// with the library's text for it, and the image and its information file stay byte for
// byte. Reading its programs still works. The sizes that fit, the usable space itself
// and 256 KB (what the S-record and Intel HEX import makes whatever the type), take
// programs as before.
TEST(RomImageSize, AnImageOfTheWrongSizeIsRefusedBeforeAnythingIsWritten)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("CHIP.BIN");
    const QString infoPath = dir.filePath("CHIP.ROM");
    const RomParams params = ChipRom();
    EXPECT_EQ(ConvertErrorText(kRomWrongImageSize),
              "The size of this ROM file does not fit the ROM type of its machine model: it is cut short or "
              "too long. Nothing was written; the file is as it was.");
    struct Change
    {
        const char* name;
        int mode;
        int k;
    };
    const Change changes[] = {{"add", kRomWrite, 2}, {"overwrite", kRomWrite, 0}, {"delete", kRomDelete, 1}};
    for (const qint64 size : {qint64{1000}, qint64{0xFFFF}, qint64{0x40001}, qint64{0x800000}}) {
        const QByteArray image = ChipImage(size);
        for (const Change& c : changes) {
            SCOPED_TRACE(std::to_string(size) + " bytes, " + c.name);
            // Both files are written anew for each change, so a case that did alter them could not
            // affect the next one.
            ASSERT_NO_FATAL_FAILURE(WriteAll(path, image));
            const auto info = MakeRomInfoRecord("CHIP", 2, 0x1000, "kept");
            const QByteArray infoBytes(reinterpret_cast<const char*>(info.data()), kRomInfoFileSize);
            ASSERT_NO_FATAL_FAILURE(WriteAll(infoPath, infoBytes));
            QByteArray program("XYZ");
            EXPECT_EQ(TransferRomProgram(c.mode, path, c.k, program, params), kRomWrongImageSize);
            // Compared inside EXPECT_TRUE so that a failure does not print images of up to 8 MiB.
            EXPECT_TRUE(ReadAll(path) == image) << "the image is unchanged";
            EXPECT_EQ(ReadAll(infoPath), infoBytes);
            EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), (QStringList{"CHIP.BIN", "CHIP.ROM"}));
        }
        QByteArray program;
        ASSERT_EQ(TransferRomProgram(kRomRead, path, 1, program, params), kRomDone);
        EXPECT_EQ(program, "EFGHIJ");
    }
    for (const qint64 size : {qint64{0x10000}, qint64{0x40000}}) {
        SCOPED_TRACE(std::to_string(size) + " bytes, fitting");
        ASSERT_NO_FATAL_FAILURE(WriteAll(path, ChipImage(size)));
        QByteArray program("XYZ");
        // The steps depend on one another: the add makes "XYZ" program 2, the overwrite leaves the
        // count alone, and deleting program 1 turns the added one into number 1. The read at the
        // end finds it there with its 0xFF padding byte.
        ASSERT_EQ(TransferRomProgram(kRomWrite, path, 2, program, params), kRomDone);
        ASSERT_EQ(TransferRomProgram(kRomWrite, path, 0, program, params), kRomDone);
        ASSERT_EQ(TransferRomProgram(kRomDelete, path, 1, program, params), kRomDone);
        const QByteArray after = ReadAll(path);
        EXPECT_EQ(after.size(), size);
        ASSERT_EQ(TransferRomProgram(kRomRead, path, 1, program, params), kRomDone);
        EXPECT_EQ(program, QByteArray("XYZ\xFF"));
    }
}

TEST(RomInfoFile, RecordLayout)
{
    const auto record = MakeRomInfoRecord("MN985V", 3, 0x1100, "comment");
    ASSERT_EQ(record.size(), 86u);
    const QByteArray bytes(reinterpret_cast<const char*>(record.data()), 86);
    EXPECT_EQ(bytes.left(2), QByteArray(2, '\0'));
    EXPECT_EQ(bytes.mid(2, 10), QByteArray("MN985V\0\0\0\0", 10));
    EXPECT_EQ(bytes.mid(12, 2), QByteArray("\x03\x00", 2));
    // The count and the type word are stored low byte first, so 0x1100 becomes 00 11, unlike the
    // directory addresses of the image. The explicit length keeps the leading zero from ending the
    // array.
    EXPECT_EQ(bytes.mid(14, 2), QByteArray("\x00\x11", 2));
    EXPECT_EQ(bytes.mid(16, 7), "comment");
    EXPECT_EQ(bytes.mid(23, 63), QByteArray(63, '\0'));

    // Both texts are too long: the name is cut to its 10 bytes and the comment to 50, which end at
    // 66. The last 20 bytes stay zero, so an overlong comment does not spill into them.
    const auto longer = MakeRomInfoRecord("ABCDEFGHIJKL", 0, 0, QString(60, 'c'));
    const QByteArray cut(reinterpret_cast<const char*>(longer.data()), 86);
    // A full name runs straight into the count field, so a reader has to stop after ten bytes and
    // cannot rely on a zero.
    EXPECT_EQ(cut.mid(2, 10), "ABCDEFGHIJ") << "ten bytes, no terminating zero";
    EXPECT_EQ(cut.mid(16, 50), QByteArray(50, 'c'));
    EXPECT_EQ(cut.mid(66, 20), QByteArray(20, '\0'));

    const auto parsed = ParseRomInfoRecord(bytes);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->modelName, "MN985V");
    EXPECT_EQ(parsed->programCount, 3);
    EXPECT_EQ(parsed->romTypeCode, 0x1100);
    EXPECT_EQ(parsed->comment, "comment");
    EXPECT_FALSE(ParseRomInfoRecord(bytes.left(85)));
}

TEST_F(RomImageTest, InformationFileRecountsAfterEveryChange)
{
    // No count is passed in: it is taken from the image, with the parameters telling where the
    // directory lies.
    ASSERT_TRUE(WriteRomInfoFile(m_image, "V985NPM7", 0x1000, "my rom", m_params));
    const QString info = m_dir.path() + "/PROG.ROM";
    ASSERT_EQ(ReadAll(info).size(), 86);
    EXPECT_EQ(ReadRomInfoFile(m_image)->programCount, 0);

    ASSERT_EQ(Transfer(kRomWrite, 0, "AB"), kRomDone);
    ASSERT_EQ(Transfer(kRomWrite, 1, "CD"), kRomDone);
    auto read = ReadRomInfoFile(m_image);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->programCount, 2);
    EXPECT_EQ(read->modelName, "V985NPM7");
    EXPECT_EQ(read->comment, "my rom");
    EXPECT_EQ(read->romTypeCode, 0x1000);

    // The change itself rewrites the information file; the test does not call WriteRomInfoFile
    // again.
    ASSERT_EQ(Transfer(kRomDelete, 0), kRomDone);
    EXPECT_EQ(ReadRomInfoFile(m_image)->programCount, 1);
}

TEST_F(RomImageTest, InformationFileOfAnUnreadableImageCountsNone)
{
    const QString missing = m_dir.path() + "/NONE.BIN";
    // A missing image does not stop the record from being written; it holds 0 and not the error
    // code that the count function returns.
    ASSERT_TRUE(WriteRomInfoFile(missing, "MN985V", 0x1000, "", m_params));
    EXPECT_EQ(ReadRomInfoFile(missing)->programCount, 0);

    // A count above the model's maximum is no count either.
    QByteArray image = EmptyImage(m_params);
    // Nine is above this ROM's maximum of 3. The count function reports that with a code of its
    // own, while the information file records 0.
    image[100] = 9;
    WriteAll(m_image, image);
    EXPECT_EQ(GetRomProgramCount(m_image, m_params), kRomCountTooMany);
    ASSERT_TRUE(WriteRomInfoFile(m_image, "MN985V", 0x1000, "", m_params));
    EXPECT_EQ(ReadRomInfoFile(m_image)->programCount, 0);
    image[100] = 3;
    WriteAll(m_image, image);
    EXPECT_EQ(GetRomProgramCount(m_image, m_params), 3) << "a count equal to the maximum stands";
    EXPECT_EQ(GetRomProgramCount(m_dir.path() + "/NONE", m_params), kRomCountCannotOpen);
}

TEST(RomInfoFile, PathIsBesideTheImageWithItsOwnName)
{
    // Only an extension of the last path part is replaced: the dot in the folder "a.b" is left
    // alone, and "v1.2.bin" loses just ".bin".
    EXPECT_EQ(RomInfoPathOf("/a.b/c/ROM1.BIN"), "/a.b/c/ROM1.ROM");
    EXPECT_EQ(RomInfoPathOf("/a.b/c/ROM1"), "/a.b/c/ROM1.ROM");
    EXPECT_EQ(RomInfoPathOf("/a/v1.2.bin"), "/a/v1.2.ROM");
}

TEST(MoveFileBytes, OverlappingMovesInBothDirections)
{
    RomImageBytes bytes{1, 2, 3, 4, 5, 6};
    // Moves three bytes from 0 to 2. Copying from the front would overwrite byte 2 before it is
    // read and give 1, 2, 1, 2, 1, 6, so a move upwards has to preserve the overlap.
    MoveFileBytes(bytes, 0, 2, 3);
    EXPECT_EQ(bytes, (RomImageBytes{1, 2, 1, 2, 3, 6}));
    // The opposite direction: copying from the back would spoil this one, giving 3, 6, 3, 6, 3, 6.
    MoveFileBytes(bytes, 2, 0, 4);
    EXPECT_EQ(bytes, (RomImageBytes{1, 2, 3, 6, 3, 6}));
    MoveFileBytes(bytes, 1, 1, 3);
    MoveFileBytes(bytes, 1, 3, 0);
    // A negative count moves nothing, like a zero one; turned into an unsigned size it would
    // become a huge length.
    MoveFileBytes(bytes, 1, 3, -2);
    EXPECT_EQ(bytes, (RomImageBytes{1, 2, 3, 6, 3, 6}));
}

} // namespace
