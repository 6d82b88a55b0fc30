// The shared context's deletion of one program, by media class: a ROM image's entry, a
// card's file, a program on the floppy-disk unit.
#include "machineio/devices/XG855Link.h"
#include "machineio/formats/AllStream.h"
#include "machineio/formats/ImportExportStrings.h"
#include "machineio/formats/IptEptCommonFun.h"
#include "machineio/formats/RomImage.h"
#include "machineio/formats/StitchPreview.h"
#include "machineio/formats/VrtProgramFiles.h"
#include "platform/ByteBuffer.h"
#include "platform/MessageBox.h"
#include "support/FifoTesting.h"
#include "support/PlatformSandbox.h"
#include "support/ScriptedXg855Unit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// The tests call DeleteProgram() and ReadProgramForPreview() on a shared context, whose media
// class picks the path. The ROM class works on an image file, a card class on a program file, and
// the floppy class on a serial unit played here by a script. Each test sets the class and the
// parts of the context that its path needs, such as the directory values, the port or the scale,
// before the call. Afterwards it looks at the image, the folder, the unit's received frames or the
// returned texts, and several tests also check the message boxes.
class MediaProgramsTest : public ::testing::Test
{
protected:
    PlatformSandbox sandbox;
    ScopedXG855Timeouts fast{{.readTotal = 600, .readInterval = 100, .writeTotal = 1000}, 5};
    CMessageBoxRecorder boxes;
    CIptEptCommonFun common;
};

} // namespace

TEST_F(MediaProgramsTest, RomImageEntryIsNumberedFromTheFirstProgramNumber)
{
    // Directory at 100, usable space to 400, room for 3 programs; programs 1 to 3.
    common.m_nMediaClass = kMediaClassRom;
    common.m_head.headWord14 = 1;
    common.m_head.floppyTableCount = 3;
    common.m_prom.values[0] = 100;
    common.m_prom.values[1] = 400;
    common.m_prom.sizeCode = 0x1000;
    // The test's own transfers use the layout derived from the same head and PROM values that
    // DeleteProgram() finds in the context, so both address one directory.
    const RomParams params = RomParamsOf(common.m_head, common.m_prom);
    const QString image = sandbox.Root() + "Prog.Bin";
    {
        QByteArray bytes(400, '\xEE');
        // A count of 0 at the directory offset makes the image start empty; the 0xEE fill would
        // otherwise read as 238 programs.
        bytes[100] = 0;
        QFile f(image);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    for (int k = 0; k < 3; ++k) {
        // Mark and length both differ, giving 10 A, 11 B and 12 C, so a program found in the wrong
        // entry is recognised.
        QByteArray program(10 + k, static_cast<char>('A' + k));
        ASSERT_EQ(TransferRomProgram(kRomWrite, image, k, program, params), 0);
    }
    // Program 2 is entry 1; the image's name keeps its extension's case.
    common.DeleteProgram(QString(), image, 2);
    QByteArray first;
    ASSERT_EQ(TransferRomProgram(kRomRead, image, 0, first, params), 0);
    EXPECT_EQ(first, QByteArray(10, 'A'));
    QByteArray second;
    ASSERT_EQ(TransferRomProgram(kRomRead, image, 1, second, params), 0);
    // The old entry 2 has moved down into the gap, so reading entry 2 must now fail.
    EXPECT_EQ(second, QByteArray(12, 'C'));
    QByteArray third;
    EXPECT_NE(TransferRomProgram(kRomRead, image, 2, third, params), 0);
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(MediaProgramsTest, CardFileIsRemovedAndALinkNeverFollowed)
{
    common.m_nMediaClass = kMediaClassCf;
    const QString file = sandbox.Root() + "VRT005.sew";
    const QString target = sandbox.Root() + "kept.sew";
    for (const QString& path : {file, target}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    common.DeleteProgram(file, QString(), 5);
    EXPECT_FALSE(QFileInfo::exists(file));
    const QString link = sandbox.Root() + "VRT006.sew";
    ASSERT_TRUE(QFile::link(target, link));
    common.m_nMediaClass = kMediaClassUtp;
    common.DeleteProgram(link, QString(), 6);
    // isSymLink() looks at the link itself, whereas exists() follows it, so this tells a removed
    // link from a dangling one.
    EXPECT_FALSE(QFileInfo(link).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(target));
}

TEST_F(MediaProgramsTest, FloppyUnitGetsTheDeleteOrTheUserIsTold)
{
    common.m_nMediaClass = kMediaClassFloppy;
    common.m_param.m_wFloppyPort = 12; // no such port
    common.DeleteProgram(QString(), QString(), 7);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, "Can not use the XG855 unit. Please check it. ");

    ScriptedXg855Unit unit({}, QV_XG855_UNIT_SCRIPT);
    ASSERT_TRUE(unit.Ready());
    ASSERT_TRUE(WriteProfileString("Serial Ports", "COM2", unit.HostDevice()));
    common.m_param.m_wFloppyPort = 2;
    // Values unlike the program numbers, so the frame shows which was sent: program 7 must arrive
    // as table[7] = 64 + 7 = 71.
    for (int p = 0; p < kFloppyTableSlots; ++p)
        common.m_floppy.table[p] = 64 + p;
    common.DeleteProgram(QString(), QString(), 7);
    EXPECT_EQ(boxes.Boxes().size(), 1u);
    const auto deletes = ScriptedXg855Unit::Commands(unit.Frames(), 3, 22);
    ASSERT_EQ(deletes.size(), 1u);
    EXPECT_EQ(deletes[0]["payload"].toArray()[1].toInt(), 71);
}

TEST_F(MediaProgramsTest, PreviewOfAProgramTheFloppyDiskDoesNotHoldIsDashes)
{
    ScriptedXg855Unit unit({}, QV_XG855_UNIT_SCRIPT);
    ASSERT_TRUE(unit.Ready());
    ASSERT_TRUE(WriteProfileString("Serial Ports", "COM2", unit.HostDevice()));
    common.m_nMediaClass = kMediaClassCf + 5; // anything else goes to the unit
    common.m_param.m_wFloppyPort = 2;
    common.m_head.headValue24 = 32000;
    CPreviewImageList list;
    // The texts and the picture start at values other than those expected, so the checks prove
    // that the call writes them.
    QString endCode = "x", count = "x", size = "x", error;
    int picture = 9, notAvailable = 0;
    EXPECT_TRUE(common.ReadProgramForPreview(QString(), "07", list, endCode, count, size, &picture, error,
                                             &notAvailable));
    // The unknown class has been replaced in the context by the floppy class, which the second
    // call below then starts from.
    EXPECT_EQ(common.m_nMediaClass, kMediaClassFloppy);
    EXPECT_EQ(endCode, "-----");
    EXPECT_EQ(count, "-----");
    EXPECT_EQ(size, "----------");
    EXPECT_EQ(picture, -1);
    EXPECT_EQ(list.GetImageCount(), 0);
    EXPECT_EQ(notAvailable, 0);
    EXPECT_TRUE(error.isEmpty());
    EXPECT_TRUE(boxes.Boxes().empty());

    // No unit on the port: false, the unit's text, not available.
    common.m_param.m_wFloppyPort = 12;
    // DeleteProgram() shows this text in a box; the preview hands it back in error and shows
    // nothing itself.
    EXPECT_FALSE(common.ReadProgramForPreview(QString(), "07", list, endCode, count, size, &picture, error,
                                              &notAvailable));
    EXPECT_EQ(error, "Can not use the XG855 unit. Please check it. ");
    EXPECT_EQ(notAvailable, 1);
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(MediaProgramsTest, PreviewOfACardProgramDrawsAndCounts)
{
    common.m_nMediaClass = kMediaClassCf;
    common.m_head.typeCode = 31;
    common.m_head.maxStitchCount = 500;
    common.m_head.headValue24 = 32000;
    common.m_head.scaleX = common.m_head.scaleY = 0.1f;
    common.m_param.m_dScale = 0.1;
    // A program written by the card converter from a stream of three stitches.
    stAllHeader header;
    header.kindWord = kAllKindFromStitchData;
    header.unitLength = 0.1;
    ByteWriter out;
    WriteAllHeader(out, header);
    for (int i = 0; i < 3; ++i) {
        stAllRecord stitch;
        stitch.code[0] = kAllKindStitch;
        // Three steps of 20 units at 0.1 mm make the 6.0 expected as width below; dy keeps its
        // default, and the height comes out as 0.0.
        stitch.dx = 20;
        WriteAllRecord(out, stitch);
    }
    WriteAllRecord(out, MakeAllEndRecord());
    std::vector<std::uint8_t> stream = out.Take();
    // Runs on the finished stream, after the end record is in and before the conversion reads it.
    ASSERT_TRUE(UpdateAllHeader(stream));
    std::vector<std::uint8_t> program;
    ASSERT_EQ(ConvertAllToVrtCf(stream, program, common.m_head), 0);
    {
        QFile f(sandbox.Root() + "VRT012.sew");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(reinterpret_cast<const char*>(program.data()), static_cast<qint64>(program.size()));
    }
    CPreviewImageList list;
    QString endCode, count, size, error;
    int picture = -5, notAvailable = 0;
    ASSERT_TRUE(common.ReadProgramForPreview(sandbox.Root(), "12", list, endCode, count, size, &picture,
                                             error, &notAvailable))
        << error.toStdString();
    EXPECT_EQ(picture, 0);
    EXPECT_EQ(list.GetImageCount(), 1);
    EXPECT_EQ(count, "3");
    EXPECT_EQ(size, "6.0  x  0.0  (mm)");
    EXPECT_EQ(endCode, "111");
    EXPECT_EQ(notAvailable, 0);
    // Nothing is left in the work folder.
    EXPECT_TRUE(QDir(sandbox.UserData()).entryList({"*.all", "*.vrt"}, QDir::Files).isEmpty());

    // A slot without a file is not available, and no failure.
    EXPECT_TRUE(common.ReadProgramForPreview(sandbox.Root(), "13", list, endCode, count, size, &picture,
                                             error, &notAvailable));
    EXPECT_EQ(notAvailable, 1);
    // The list is reused from the first call, so 1 means that the empty slot added no image.
    EXPECT_EQ(list.GetImageCount(), 1);
}

TEST_F(MediaProgramsTest, PreviewNeverWaitsOnACardFifo)
{
    common.m_nMediaClass = kMediaClassCf;
    const QString fifo = sandbox.Root() + "VRT004.sew";
    // Opening a FIFO for reading normally blocks until some process opens it for writing, so a
    // plain open could hang the preview.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    CPreviewImageList list;
    QString endCode, count, size, error;
    int picture = 0, notAvailable = 0;
    ExpectPrompt(
        [&] {
            EXPECT_TRUE(common.ReadProgramForPreview(sandbox.Root(), "04", list, endCode, count, size,
                                                     &picture, error, &notAvailable));
        },
        {fifo}, "preview of a card FIFO");
    // A FIFO counts as a slot without a file: the call succeeds, but the program is not available.
    EXPECT_EQ(notAvailable, 1);
    EXPECT_EQ(list.GetImageCount(), 0);
}
