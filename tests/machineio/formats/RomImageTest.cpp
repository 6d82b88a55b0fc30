#include "machineio/formats/RomImage.h"
#include "machineio/formats/ImportExportStrings.h"
#include "platform/FileAccess.h"
#include "support/FileSizeLimit.h"

#include <QDir>
#include <QFile>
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

QByteArray EmptyImage(const RomParams& p, char fill = '\xEE')
{
    QByteArray image(static_cast<qsizetype>(p.imageSize), fill);
    image[static_cast<qsizetype>(p.directoryOffset)] = 0;
    return image;
}

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

unsigned Address(const QByteArray& image, int d, int j)
{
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

    short Transfer(int mode, int k, QByteArray program = {})
    {
        return TransferRomProgram(mode, m_image, k, program, m_params);
    }

    QTemporaryDir m_dir;
    RomParams m_params = SmallRom();
    QString m_image;
};

// The worked sequence: add 5 bytes, add 4, overwrite the first with 8, delete the first.
TEST_F(RomImageTest, AddOverwriteDeleteKeepTheDirectoryAndProgramsInStep)
{
    ASSERT_EQ(Transfer(kRomWrite, 0, "ABCDE"), kRomDone);
    QByteArray image = ReadAll(m_image);
    EXPECT_EQ(image[100], 1);
    EXPECT_EQ(Address(image, 100, 0), 110u);
    EXPECT_EQ(Address(image, 100, 1), 116u);
    EXPECT_EQ(image.mid(110, 5), "ABCDE");
    EXPECT_EQ(image[115], '\xEE') << "the padding byte keeps what stood there";

    ASSERT_EQ(Transfer(kRomWrite, 1, "wxyz"), kRomDone);
    image = ReadAll(m_image);
    EXPECT_EQ(image[100], 2);
    EXPECT_EQ(Address(image, 100, 0), 114u);
    EXPECT_EQ(Address(image, 100, 1), 120u);
    EXPECT_EQ(Address(image, 100, 2), 124u);
    EXPECT_EQ(image.mid(114, 5), "ABCDE") << "the first program moved up by 4";
    EXPECT_EQ(image.mid(120, 4), "wxyz");

    ASSERT_EQ(Transfer(kRomWrite, 0, "12345678"), kRomDone);
    image = ReadAll(m_image);
    EXPECT_EQ(image[100], 2);
    EXPECT_EQ(Address(image, 100, 0), 114u);
    EXPECT_EQ(Address(image, 100, 1), 122u);
    EXPECT_EQ(Address(image, 100, 2), 126u);
    EXPECT_EQ(image.mid(114, 8), "12345678");
    EXPECT_EQ(image.mid(122, 4), "wxyz");

    ASSERT_EQ(Transfer(kRomDelete, 0), kRomDone);
    image = ReadAll(m_image);
    EXPECT_EQ(image[100], 1);
    EXPECT_EQ(Address(image, 100, 0), 110u);
    EXPECT_EQ(Address(image, 100, 1), 114u);
    EXPECT_EQ(image.mid(110, 4), "wxyz");
    EXPECT_EQ(image.size(), 160) << "the image keeps its length";

    QByteArray program;
    ASSERT_EQ(Transfer(kRomRead, 0, {}), kRomDone);
    ASSERT_EQ(TransferRomProgram(kRomRead, m_image, 0, program, m_params), kRomDone);
    EXPECT_EQ(program, "wxyz");
}

TEST_F(RomImageTest, ReadGivesTheProgramWithItsPaddingByte)
{
    ASSERT_EQ(Transfer(kRomWrite, 0, "ABC"), kRomDone);
    QByteArray program;
    ASSERT_EQ(TransferRomProgram(kRomRead, m_image, 0, program, m_params), kRomDone);
    EXPECT_EQ(program, QByteArray("ABC\xEE")) << "a program spans its directory addresses";
}

TEST_F(RomImageTest, AnImageFileShorterThanItsRomGrowsToHoldTheProgram)
{
    WriteAll(m_image, EmptyImage(m_params).left(112));
    ASSERT_EQ(Transfer(kRomWrite, 0, "ABCDE"), kRomDone);
    EXPECT_EQ(ReadAll(m_image).size(), 116) << "the program and its padding byte";
    QByteArray program;
    ASSERT_EQ(TransferRomProgram(kRomRead, m_image, 0, program, m_params), kRomDone);
    EXPECT_EQ(program, QByteArray("ABCDE\0", 6));
}

TEST_F(RomImageTest, AddingToAFileThatEndsAtItsDataKeepsEveryProgram)
{
    ASSERT_EQ(Transfer(kRomWrite, 0, "ABCD"), kRomDone);
    WriteAll(m_image, ReadAll(m_image).left(114)); // the file ends with the program
    ASSERT_EQ(Transfer(kRomWrite, 1, "EF"), kRomDone);
    QByteArray program;
    ASSERT_EQ(TransferRomProgram(kRomRead, m_image, 0, program, m_params), kRomDone);
    EXPECT_EQ(program, "ABCD");
    ASSERT_EQ(TransferRomProgram(kRomRead, m_image, 1, program, m_params), kRomDone);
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
    for (const Case c :
         {Case{kRomRead, 1, kRomNoSuchProgram}, Case{kRomRead, -1, kRomNoSuchProgram},
          Case{kRomDelete, 1, kRomNoSuchProgram}, Case{kRomDelete, -1, kRomNoSuchProgram},
          Case{kRomWrite, 2, kRomBadProgramNumber}, Case{kRomWrite, -1, kRomBadProgramNumber}}) {
        EXPECT_EQ(Transfer(c.mode, c.k, "XY"), c.result) << "mode " << c.mode << " k " << c.k;
    }
    ASSERT_EQ(Transfer(kRomWrite, 1, "CD"), kRomDone);
    ASSERT_EQ(Transfer(kRomWrite, 2, "EF"), kRomDone);
    EXPECT_EQ(Transfer(kRomWrite, 3, "GH"), kRomBadProgramNumber) << "the model holds 3 at most";
    EXPECT_NE(ReadAll(m_image), before);
}

TEST_F(RomImageTest, RefusedChangesLeaveTheImageAsItWas)
{
    ASSERT_EQ(Transfer(kRomWrite, 0, "ABCDEFGHIJ"), kRomDone);
    const QByteArray before = ReadAll(m_image);
    // Data end 120: a new slot and 37 bytes (38 with padding) would pass 160.
    EXPECT_EQ(Transfer(kRomWrite, 1, QByteArray(37, 'x')), kRomNoSpace);
    EXPECT_EQ(Transfer(kRomWrite, 0, QByteArray(52, 'x')), kRomNoSpace);
    EXPECT_EQ(ReadAll(m_image), before);
    // Exactly the room left fits: 160 - 120 - 4 = 36 bytes.
    EXPECT_EQ(Transfer(kRomWrite, 1, QByteArray(36, 'x')), kRomDone);
    EXPECT_EQ(Address(ReadAll(m_image), 100, 2), 160u);
}

TEST_F(RomImageTest, AChangeThatFailsWhileWritingLeavesTheImageAsItWas)
{
    ASSERT_EQ(Transfer(kRomWrite, 0, "ABCDEF"), kRomDone);
    const QByteArray before = ReadAll(m_image);
    {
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
    EXPECT_TRUE(RunUnderFileSizeLimit(100, [&] {
        const short status = Transfer(kRomWrite, 0, "ABCDEF");
        return status != kRomDone && ConvertErrorText(status) == QLatin1String("File write error.");
    }));
    EXPECT_EQ(ReadAll(m_image), EmptyImage(m_params));
    {
        const platform::ScopedSaveFailure failure(platform::SaveFailure::NoTemporaryFile);
        EXPECT_EQ(ConvertErrorText(Transfer(kRomWrite, 0, "ABCDEF")), "File write error.");
    }
}

TEST_F(RomImageTest, DirectoryInconsistentWithTheImageIsADataError)
{
    ASSERT_EQ(Transfer(kRomWrite, 0, "ABCD"), kRomDone);
    QByteArray image = ReadAll(m_image);
    image[102 + 7] = char(200); // address 1 = 200, past Z = 160
    WriteAll(m_image, image);
    QByteArray program;
    EXPECT_EQ(TransferRomProgram(kRomRead, m_image, 0, program, m_params), kRomDataError);
    EXPECT_EQ(Transfer(kRomWrite, 0, "AB"), kRomDataError);
    EXPECT_EQ(Transfer(kRomWrite, 1, "AB"), kRomDataError);
    EXPECT_EQ(Transfer(kRomDelete, 0), kRomDataError);
    EXPECT_EQ(ReadAll(m_image), image);

    // A file that ends inside its own directory is no image either.
    WriteAll(m_image, image.left(104));
    EXPECT_EQ(TransferRomProgram(kRomRead, m_image, 0, program, m_params), kRomDataError);
    EXPECT_EQ(Transfer(kRomWrite, 1, "AB"), kRomDataError);
}

TEST_F(RomImageTest, ReadOnlyImagesCanBeReadButNotChanged)
{
    ASSERT_EQ(Transfer(kRomWrite, 0, "ABCD"), kRomDone);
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
    EXPECT_EQ(TransferRomProgram(kRomWrite, title, 0, program, m_params), kRomDone);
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
    EXPECT_EQ(TransferRomProgram(kRomWrite, link, 0, program, m_params), kRomNoImage);
    EXPECT_EQ(ReadAll(target), EmptyImage(m_params));
}

// The 86-byte information record, byte by byte.
TEST(RomInfoFile, RecordLayout)
{
    const auto record = MakeRomInfoRecord("MN985V", 3, 0x1100, "comment");
    ASSERT_EQ(record.size(), 86u);
    const QByteArray bytes(reinterpret_cast<const char*>(record.data()), 86);
    EXPECT_EQ(bytes.left(2), QByteArray(2, '\0'));
    EXPECT_EQ(bytes.mid(2, 10), QByteArray("MN985V\0\0\0\0", 10));
    EXPECT_EQ(bytes.mid(12, 2), QByteArray("\x03\x00", 2));
    EXPECT_EQ(bytes.mid(14, 2), QByteArray("\x00\x11", 2));
    EXPECT_EQ(bytes.mid(16, 7), "comment");
    EXPECT_EQ(bytes.mid(23, 63), QByteArray(63, '\0'));

    const auto longer = MakeRomInfoRecord("ABCDEFGHIJKL", 0, 0, QString(60, 'c'));
    const QByteArray cut(reinterpret_cast<const char*>(longer.data()), 86);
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

    ASSERT_EQ(Transfer(kRomDelete, 0), kRomDone);
    EXPECT_EQ(ReadRomInfoFile(m_image)->programCount, 1);
}

TEST_F(RomImageTest, InformationFileOfAnUnreadableImageCountsNone)
{
    const QString missing = m_dir.path() + "/NONE.BIN";
    ASSERT_TRUE(WriteRomInfoFile(missing, "MN985V", 0x1000, "", m_params));
    EXPECT_EQ(ReadRomInfoFile(missing)->programCount, 0);

    // A count above the model's maximum is no count either.
    QByteArray image = EmptyImage(m_params);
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
    EXPECT_EQ(RomInfoPathOf("/a.b/c/ROM1.BIN"), "/a.b/c/ROM1.ROM");
    EXPECT_EQ(RomInfoPathOf("/a.b/c/ROM1"), "/a.b/c/ROM1.ROM");
    EXPECT_EQ(RomInfoPathOf("/a/v1.2.bin"), "/a/v1.2.ROM");
}

TEST(MoveFileBytes, OverlappingMovesInBothDirections)
{
    RomImageBytes bytes{1, 2, 3, 4, 5, 6};
    MoveFileBytes(bytes, 0, 2, 3);
    EXPECT_EQ(bytes, (RomImageBytes{1, 2, 1, 2, 3, 6}));
    MoveFileBytes(bytes, 2, 0, 4);
    EXPECT_EQ(bytes, (RomImageBytes{1, 2, 3, 6, 3, 6}));
    MoveFileBytes(bytes, 1, 1, 3);
    MoveFileBytes(bytes, 1, 3, 0);
    MoveFileBytes(bytes, 1, 3, -2);
    EXPECT_EQ(bytes, (RomImageBytes{1, 2, 3, 6, 3, 6}));
}

} // namespace
