#include "machineio/formats/RomBookkeeping.h"
#include "machineio/formats/ImportExportStrings.h"
#include "machineio/formats/IptEptCommonFun.h"
#include "platform/FileAccess.h"
#include "support/FifoTesting.h"
#include "support/PlatformSandbox.h"
#include "support/RomFixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include <tuple>

#include <gtest/gtest.h>

using romfixtures::MakeRomImage;
using romfixtures::ReadFile;
using romfixtures::RomModel;
using romfixtures::WriteFile;

namespace {

class RomBookkeepingTest : public ::testing::Test
{
protected:
    PlatformSandbox sandbox;
    platform::ScopedFolderOverride program{{.program = sandbox.Root() + "program"}};
    CIptEptCommonFun common;
    RomModel a{.head = "ROMA", .id = "ROMA-ID"};

    QString ProgramFolder() const { return sandbox.Root() + "program/"; }
    QString Roms() const { return sandbox.Root() + "roms/"; }

    void AddModel(const QString& file, const RomModel& r)
    {
        ASSERT_TRUE(romfixtures::WriteRomModel(ProgramFolder(), file, r));
    }
    void AddImage(const QString& name, const QByteArray& bytes)
    {
        ASSERT_TRUE(WriteFile(Roms() + name, bytes));
    }

    // The information file's model field (bytes 2 to 11, up to the first zero).
    static QString InfoModel(const QString& infoPath)
    {
        const QByteArray bytes = ReadFile(infoPath);
        if (bytes.size() != kRomInfoFileSize)
            return "(no record)";
        return QString::fromLatin1(bytes.mid(2, 10).constData());
    }
};

} // namespace

TEST_F(RomBookkeepingTest, IdentificationTakesTheScansFirstMatchElseOtherElseUnreadable)
{
    AddModel("A.PRM", a);
    // B carries A's identification too; C another one. A file of type code below 101
    // carrying the same bytes is never a ROM model.
    AddModel("B.PRM", RomModel{.head = "ROMB", .id = "ROMA-ID"});
    AddModel("C.PRM", RomModel{.head = "ROMC", .idOffset = 0x40, .id = "CCCC"});
    AddModel("0F.PRM", RomModel{.head = "FLOP", .typeCode = 11, .id = "ROMA-ID"});
    AddImage("A.BIN", MakeRomImage(a, {}));
    AddImage("C.bin", MakeRomImage(RomModel{.idOffset = 0x40, .id = "CCCC"}, {}));
    AddImage("X.BIN", QByteArray(0x1000, '\0'));
    ASSERT_TRUE(QDir().mkpath(Roms() + "D.BIN"));

    QString head = "unchanged";
    EXPECT_EQ(IdentifyRomImageModel(common, Roms() + "A.BIN", head), kRomModelIdentified);
    EXPECT_EQ(head, "ROMA");
    // The extension given does not matter: the image is the ".BIN" beside it.
    EXPECT_EQ(IdentifyRomImageModel(common, Roms() + "A.ROM", head), kRomModelIdentified);
    EXPECT_EQ(head, "ROMA");
    EXPECT_EQ(GetModelPrmName(common, Roms() + "C.bin", head), kRomModelIdentified);
    EXPECT_EQ(head, "ROMC");
    EXPECT_EQ(IdentifyRomImageModel(common, Roms() + "X.BIN", head), kRomModelOther);
    EXPECT_EQ(head, "Other");
    for (const char* unreadable : {"missing.BIN", "D.BIN"}) {
        head = "unchanged";
        EXPECT_EQ(IdentifyRomImageModel(common, Roms() + unreadable, head), kRomModelUnreadable)
            << unreadable;
        EXPECT_EQ(head, "");
    }
}

TEST_F(RomBookkeepingTest, AnIdentificationLengthAboveTwelveIdentifiesNothing)
{
    // Twelve bytes fill the record's identification (the file gives ten, the last two
    // are zero); a thirteenth byte of the length would compare beyond it.
    RomModel twelve{.head = "TWELVE", .id = QByteArray("ABCDEFGHIJ\0\0", 12)};
    AddModel("T.PRM", twelve);
    // The byte after them is zero, as the record's next field is, so only the bound
    // keeps a 13-byte comparison from matching.
    QByteArray image = MakeRomImage(twelve, {});
    image[twelve.idOffset + 12] = 0;
    AddImage("T.BIN", image);
    QString head;
    EXPECT_EQ(IdentifyRomImageModel(common, Roms() + "T.BIN", head), kRomModelIdentified);

    CMachine longer = romfixtures::MakeRomMachine(twelve);
    longer.m_Prom.word1 = 13;
    ASSERT_TRUE(machinefiles::Write(ProgramFolder() + "Machine/T.PRM", longer));
    EXPECT_EQ(IdentifyRomImageModel(common, Roms() + "T.BIN", head), kRomModelOther);
    EXPECT_EQ(head, "Other");
}

TEST_F(RomBookkeepingTest, CreateRomInfoFileWritesTheModelOrOther)
{
    AddModel("A.PRM", RomModel{.head = "ROMA", .sizeCode = 0x1100, .id = "ROMA-ID"});
    AddImage("A.BIN", MakeRomImage(a, {"abc", "de"}));
    AddImage("X.BIN", QByteArray(0x1000, '\0'));

    // ".BIN" is appended to a name without "BIN".
    ASSERT_TRUE(CreateRomInfoFile(common, Roms() + "A"));
    const auto info = ReadRomInfoFile(Roms() + "A.BIN");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->modelName, "ROMA");
    EXPECT_EQ(info->romTypeCode, 0x1100);
    EXPECT_EQ(info->programCount, 2);
    EXPECT_EQ(info->comment, "");

    ASSERT_TRUE(CreateRomInfoForImage(common, Roms() + "X.BIN"));
    EXPECT_EQ(InfoModel(Roms() + "X.ROM"), "Other");

    EXPECT_FALSE(CreateRomInfoFile(common, ""));
    EXPECT_FALSE(CreateRomInfoFile(common, Roms() + "missing.BIN"));
    EXPECT_FALSE(QFile::exists(Roms() + "missing.ROM"));
}

TEST_F(RomBookkeepingTest, AMissingInformationFileIsCreatedOnlyForAnIdentifiedImage)
{
    AddModel("A.PRM", a);
    AddImage("A.BIN", MakeRomImage(a, {"abc"}));
    AddImage("X.BIN", QByteArray(0x1000, '\0'));

    EXPECT_EQ(GetRomInfoModel(common, Roms() + "A.BIN"), "ROMA");
    EXPECT_TRUE(QFile::exists(Roms() + "A.ROM"));
    EXPECT_EQ(GetRomDataCount(common, Roms() + "A.BIN"), 1);

    EXPECT_EQ(GetRomInfoModel(common, Roms() + "X.BIN"), "");
    EXPECT_FALSE(QFile::exists(Roms() + "X.ROM"));
    EXPECT_EQ(GetRomComment(common, Roms() + "X.BIN"), "");
}

// An image that is a symbolic link, listed or asked about, gets no information file made
// beside it (nor where the link leads): its row shows the record the file would hold.
// An information file that is a link leading nowhere is not written through either.
TEST_F(RomBookkeepingTest, ALinkedImageGetsNoInformationFileBesideIt)
{
    AddModel("A.PRM", a);
    AddImage("real/A.BIN", MakeRomImage(a, {"abc", "de"}));
    ASSERT_TRUE(QFile::link(Roms() + "real/A.BIN", Roms() + "L.BIN"));
    AddImage("B.BIN", MakeRomImage(a, {"abc"}));
    ASSERT_TRUE(QFile::link(Roms() + "nowhere.ROM", Roms() + "B.ROM"));

    QStringList titles;
    ListRomFiles(common, Roms() + "*.BIN", "ROMA", titles);
    titles.sort();
    EXPECT_EQ(titles, QStringList({"B", "L"}));
    EXPECT_EQ(GetRomInfoModel(common, Roms() + "L.BIN"), "ROMA");
    EXPECT_EQ(GetRomDataCount(common, Roms() + "L.BIN"), 2);
    EXPECT_EQ(GetRomComment(common, Roms() + "L.BIN"), "");
    EnsureRomInfoFile(common, Roms() + "L.BIN");
    QString version, count, model, date, comment;
    ASSERT_TRUE(GetRomImageInfo(common, Roms() + "L.BIN", version, count, model, date, comment));
    EXPECT_EQ(count, "02");
    EXPECT_EQ(model, "ROMA");
    EXPECT_EQ(GetRomDataCount(common, Roms() + "B.BIN"), 1);
    EXPECT_FALSE(CreateRomInfoFile(common, Roms() + "L.BIN"));
    EXPECT_FALSE(CreateRomInfoFile(common, Roms() + "B.BIN"));

    EXPECT_EQ(QDir(Roms()).entryList(QDir::Files | QDir::System, QDir::Name),
              QStringList({"B.BIN", "B.ROM", "L.BIN"}));
    EXPECT_TRUE(QFileInfo(Roms() + "B.ROM").isSymLink());
    EXPECT_FALSE(QFileInfo::exists(Roms() + "nowhere.ROM"));
    EXPECT_EQ(QDir(Roms() + "real").entryList(QDir::Files), QStringList({"A.BIN"}));
    EXPECT_EQ(RomImageLinkRefusal(Roms() + "L.BIN"),
              LoadImportExportString(kStrRomImageIsLink).arg(Roms() + "L.BIN"));
    EXPECT_EQ(RomImageLinkRefusal(Roms() + "B.BIN"),
              LoadImportExportString(kStrRomImageIsLink).arg(Roms() + "B.ROM"));
}

// The count an information file records lists that many rows (Read From PROM, the
// ROM lists). A count above what a directory's count byte can hold is not taken: the
// image's own count stands instead, and the file keeps its comment. A negative one
// lists nothing.
TEST_F(RomBookkeepingTest, ARecordedCountNoDirectoryCanHoldGivesTheImagesOwn)
{
    AddModel("A.PRM", a);
    AddImage("A.BIN", MakeRomImage(a, {"abc", "de"}));
    ASSERT_TRUE(common.LoadModelParameters(ProgramFolder() + "Machine/A.PRM"));
    const struct
    {
        int recorded;
        short listed;
    } cases[] = {{30000, 2}, {32767, 2}, {256, 2}, {255, 255}, {7, 7}, {0, 0}, {-1, 0}, {-32768, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.recorded);
        ASSERT_TRUE(WriteRomInfoFileWithCount(Roms() + "A.BIN", "ROMA", c.recorded, 0x1000, "kept"));
        EXPECT_EQ(GetRomDataCount(common, Roms() + "A.BIN"), c.listed);
        EXPECT_EQ(GetRomComment(common, Roms() + "A.BIN"), "kept");
    }
}

TEST_F(RomBookkeepingTest, ListingAllTakesEveryImageAndOtherNamesCompareUpperCased)
{
    AddModel("A.PRM", a);
    AddImage("A1.BIN", MakeRomImage(a, {}));
    AddImage("a2.bin", MakeRomImage(a, {}));
    AddImage("N.BIN", QByteArray(0x1000, '\0')); // no model: listed under "ALL" only
    AddImage("R.BIN", QByteArray(0x1000, '\0'));
    ASSERT_TRUE(WriteFile(Roms() + "R.ROM", QByteArray(reinterpret_cast<const char*>(
                                                           MakeRomInfoRecord("ALL", 0, 0x1000, "").data()),
                                                       kRomInfoFileSize)));
    AddImage("F.BIN", QByteArray(0x1000, '\0'));
    ASSERT_TRUE(WriteFile(
        Roms() + "F.ROM",
        QByteArray(reinterpret_cast<const char*>(MakeRomInfoRecord("v985npm7", 0, 0x1000, "").data()),
                   kRomInfoFileSize)));
    AddImage("notes.txt", "x");

    const auto list = [&](const QString& head) {
        QStringList titles;
        ListRomFiles(common, Roms() + "*.BIN", head, titles);
        titles.sort();
        return titles;
    };
    EXPECT_EQ(list("ALL"), QStringList({"A1", "F", "N", "R", "a2"}));
    EXPECT_EQ(list("all"), QStringList({"R"}));
    EXPECT_EQ(list("roma"), QStringList({"A1", "a2"}));
    EXPECT_EQ(list("MN986D"), QStringList({"F"}));
    EXPECT_EQ(list("V987NPM7"), QStringList({"F"}));
    EXPECT_EQ(list("V355N"), QStringList());
}

TEST_F(RomBookkeepingTest, VersionTextByVersionType)
{
    struct Case
    {
        int type;
        qsizetype offset;
        QByteArray bytes;
        const char* text;
    };
    const Case cases[] = {
        {0, 4, QByteArray("\x07\x02", 2), "MN-B07"},
        {0, 4, QByteArray("\x00\x02", 2), "MN-B  "},
        {1, 4, QByteArray("\x0C\x01", 2), "XY-A12"},
        {2, 17, "...C..45", "MN-C45"},
        {2, 17, "...C..00", "MN-C  "},
        {3, 256, ".........MN.D12.", "MN-D12"},
        {3, 256, ".........MN.D00.", "MN-D  "},
        {3, 256, ".........XN.D12.", "MN-???"},
        {4, 0, "", "Unknown Version Type"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        common.m_prom.word2 = c.type;
        QByteArray image(0x200, '\0');
        image.replace(c.offset, c.bytes.size(), c.bytes);
        AddImage("V.BIN", image);
        EXPECT_EQ(GetRomVersionText(common, Roms() + "V", "ROMA"), c.text);
    }
    common.m_prom.word2 = 0;
    EXPECT_EQ(GetRomVersionText(common, Roms() + "missing", "ROMA"), LoadImportExportString(41457));
}

TEST_F(RomBookkeepingTest, DataEndIsReadOnlyInsideTheFile)
{
    AddModel("A.PRM", a);
    ASSERT_TRUE(common.LoadModelParameters(ProgramFolder() + "Machine/A.PRM"));
    std::int32_t directory = -7;
    std::int32_t end = -7;

    AddImage("E.BIN", MakeRomImage(a, {}));
    EXPECT_EQ(GetRomDataEnd(common, Roms() + "E", directory, end), 0);
    EXPECT_EQ(directory, 0x100);
    EXPECT_EQ(end, 0x101);

    // Two programs of 3 and 2 bytes after a directory of 2 + 3 x 4 bytes: 0x10E, 0x112, 0x114.
    AddImage("P.BIN", MakeRomImage(a, {"abc", "de"}));
    EXPECT_EQ(GetRomDataEnd(common, Roms() + "P.BIN", directory, end), 0);
    EXPECT_EQ(end, 0x114);

    // A count whose address lies past the end of the file, and a file ending before
    // the count byte: nothing is read outside it.
    QByteArray cut = MakeRomImage(a, {}).left(0x110);
    cut[0x100] = char(200);
    AddImage("C.BIN", cut);
    EXPECT_EQ(GetRomDataEnd(common, Roms() + "C.BIN", directory, end), -1);
    EXPECT_EQ(end, 0);
    AddImage("S.BIN", QByteArray(0x80, '\0'));
    EXPECT_EQ(GetRomDataEnd(common, Roms() + "S.BIN", directory, end), -1);
    EXPECT_EQ(GetRomDataEnd(common, Roms() + "missing.BIN", directory, end), -1);
    EXPECT_EQ(GetRomFreeStitches(common, Roms() + "missing.BIN"), -1);
    // (0x10000 - 0x114 - 15) / 3 for type 101.
    EXPECT_EQ(GetRomFreeStitches(common, Roms() + "P.BIN"), (0x10000 - 0x114 - 15) / 3);
}

TEST_F(RomBookkeepingTest, OldModelCodesBecomeTheFamilyName)
{
    QByteArray old = MakeRomImage(a, {}, 0x200);
    old.replace(12, 8, QByteArray("MN985V\0\0", 8));
    AddImage("OLD.BIN", old);
    QByteArray current = MakeRomImage(a, {}, 0x200);
    current.replace(12, 8, "V985NPM7");
    AddImage("NEW.BIN", current);
    QByteArray lower = MakeRomImage(a, {}, 0x200);
    lower.replace(12, 8, QByteArray("mn985v\0\0", 8));
    AddImage("LOW.BIN", lower);

    NormaliseRomImageModel(Roms() + "OLD.BIN");
    NormaliseRomImageModel(Roms() + "NEW.BIN");
    NormaliseRomImageModel(Roms() + "LOW.BIN");
    QByteArray expected = old;
    expected.replace(12, 8, "V985NPM7");
    EXPECT_EQ(ReadFile(Roms() + "OLD.BIN"), expected);
    EXPECT_EQ(ReadFile(Roms() + "NEW.BIN"), current);
    EXPECT_EQ(ReadFile(Roms() + "LOW.BIN"), lower); // the image's code is compared exactly

    // The information file's model is upper-cased first; type word and comment stay.
    AddImage("W.BIN", MakeRomImage(a, {"x"}, 0x200));
    const auto record = MakeRomInfoRecord("wn355r", 0, 0x1300, "kept comment");
    ASSERT_TRUE(WriteFile(Roms() + "W.ROM", QByteArray(reinterpret_cast<const char*>(record.data()), 86)));
    AddModel("A.PRM", a);
    ASSERT_TRUE(common.LoadModelParameters(ProgramFolder() + "Machine/A.PRM"));
    NormaliseRomInfoModel(common, Roms() + "W.ROM");
    const auto info = ReadRomInfoFile(Roms() + "W.ROM");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->modelName, "V355N");
    EXPECT_EQ(info->romTypeCode, 0x1300);
    EXPECT_EQ(info->comment, "kept comment");
    EXPECT_EQ(info->programCount, 1); // counted afresh
}

// Normalising an information file recounts its image's programs: with the image's own
// model, as identified from the image, whatever model the dialog had loaded; an image
// that no model identifies keeps the count its information file records.
TEST_F(RomBookkeepingTest, NormalisingCountsWithTheImagesOwnModel)
{
    const RomModel family{.head = "V985NPM7", .idOffset = 12, .id = "V985NPM7"};
    const RomModel other{
        .head = "V301N", .typeCode = 120, .directoryOffset = 0x20, .idOffset = 0x60, .id = "V301"};
    AddModel("V985NPM7.PRM", family);
    AddModel("V301N.PRM", other);
    const QByteArray identified = MakeRomImage(family, {"abc", "de"}, 0x200);
    AddImage("F.BIN", identified);
    const auto f = MakeRomInfoRecord("MN985D", 2, 0x1000, "two");
    AddImage("F.ROM", QByteArray(reinterpret_cast<const char*>(f.data()), kRomInfoFileSize));
    AddImage("U.BIN", QByteArray(0x200, '\xFF'));
    const auto u = MakeRomInfoRecord("MN986V", 3, 0x1000, "three");
    AddImage("U.ROM", QByteArray(reinterpret_cast<const char*>(u.data()), kRomInfoFileSize));

    for (const auto& [name, model, count, comment] :
         {std::tuple{"F.ROM", "V985NPM7", 2, "two"}, std::tuple{"U.ROM", "V986NPM7", 3, "three"}}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(common.LoadModelParameters(ProgramFolder() + "Machine/V301N.PRM"));
        NormaliseRomInfoModel(common, Roms() + name);
        const QByteArray record = ReadFile(Roms() + name);
        EXPECT_EQ(InfoModel(Roms() + name), model);
        EXPECT_EQ(record.mid(12, 2), QByteArray(1, static_cast<char>(count)) + QByteArray(1, '\0'));
        EXPECT_EQ(record.mid(14, 2), QByteArray("\x00\x10", 2));
        EXPECT_EQ(record.mid(16, 10).left(QByteArray(comment).size()), QByteArray(comment));
    }
    EXPECT_EQ(ReadFile(Roms() + "F.BIN"), identified);
}

// A model name read from an information file goes into a path only when it names a
// file of the Machine folder: "../../x" is not loaded from outside it.
TEST_F(RomBookkeepingTest, AModelNameReadFromAnInformationFileStaysInTheMachineFolder)
{
    AddModel("A.PRM", a);
    // The model field holds ten bytes: "../../X" fits, and a parameter file lies there.
    ASSERT_TRUE(romfixtures::WriteRomModel(ProgramFolder(), "../../X.PRM", RomModel{.head = "X"}));
    ASSERT_TRUE(QFile::exists(sandbox.Root() + "X.PRM"));
    AddImage("T.BIN", MakeRomImage(a, {"ab"}, 0x200));
    for (const char* recorded : {"../../X", "..", "A/../A"}) {
        SCOPED_TRACE(recorded);
        const auto record = MakeRomInfoRecord(recorded, 1, 0x1000, "c");
        AddImage("T.ROM", QByteArray(reinterpret_cast<const char*>(record.data()), kRomInfoFileSize));
        ASSERT_TRUE(common.LoadModelParameters(ProgramFolder() + "Machine/A.PRM"));
        QString version = "v", count = "n", model, date, comment = "k";
        EXPECT_FALSE(GetRomImageInfo(common, Roms() + "T.BIN", version, count, model, date, comment));
        EXPECT_EQ(version, "v");
        EXPECT_EQ(count, "n");
        EXPECT_EQ(comment, "k");
        EXPECT_EQ(
            QString::fromLatin1(common.m_prom.name, qstrnlen(common.m_prom.name, sizeof common.m_prom.name)),
            "ROMA");
    }
}

TEST_F(RomBookkeepingTest, AFailedNormalisationLeavesTheImageAsItWas)
{
    QByteArray old = MakeRomImage(a, {"abc"}, 0x200);
    old.replace(12, 8, QByteArray("MN989D\0\0", 8));
    AddImage("OLD.BIN", old);
    {
        platform::ScopedSaveFailure failure(platform::SaveFailure::HalfWritten);
        QStringList titles;
        ListRomFiles(common, Roms() + "*.BIN", "ALL", titles);
        EXPECT_EQ(titles, QStringList({"OLD"}));
    }
    EXPECT_EQ(ReadFile(Roms() + "OLD.BIN"), old);
    EXPECT_EQ(QDir(Roms()).entryList(QDir::Files), QStringList({"OLD.BIN"}));
    // A link is never written through.
    AddImage("target.dat", old);
    ASSERT_TRUE(QFile::link(Roms() + "target.dat", Roms() + "LINK.BIN"));
    NormaliseRomImageModel(Roms() + "LINK.BIN");
    EXPECT_EQ(ReadFile(Roms() + "target.dat"), old);
}

TEST_F(RomBookkeepingTest, RowValuesOfAnImage)
{
    a.versionType = 0;
    AddModel("A.PRM", a);
    QByteArray image = MakeRomImage(a, {"abc", "de", "f"});
    image[4] = 7;
    image[5] = 2;
    AddImage("A.BIN", image);
    {
        QFile file(Roms() + "A.BIN");
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9)),
                                     QFileDevice::FileModificationTime));
    }
    QString version, count, model, date, comment = "untouched";
    ASSERT_TRUE(GetRomImageInfo(common, Roms() + "A.BIN", version, count, model, date, comment));
    EXPECT_EQ(version, "MN-B07");
    EXPECT_EQ(count, "03");
    EXPECT_EQ(model, "ROMA");
    EXPECT_EQ(date, "2024/03/05  07:08:09");
    EXPECT_EQ(comment, "");

    AddImage("X.BIN", QByteArray(0x1000, '\0'));
    version = "untouched";
    EXPECT_FALSE(GetRomImageInfo(common, Roms() + "X.BIN", version, count, model, date, comment));
    EXPECT_EQ(version, "untouched");
}

TEST_F(RomBookkeepingTest, ModelIdentificationIsStampedIntoTheImage)
{
    AddModel("A.PRM", a);
    ASSERT_TRUE(common.LoadModelParameters(ProgramFolder() + "Machine/A.PRM"));
    AddImage("B.BIN", QByteArray(0x100, '\0'));
    WriteRomModelId(common, Roms() + "B.BIN");
    QByteArray expected(0x100, '\0');
    expected.replace(0x20, 7, "ROMA-ID");
    EXPECT_EQ(ReadFile(Roms() + "B.BIN"), expected);
    QString head;
    EXPECT_EQ(IdentifyRomImageModel(common, Roms() + "B.BIN", head), kRomModelIdentified);
}

TEST_F(RomBookkeepingTest, AFifoNamedLikeAnImageIsNeverWaitedOn)
{
    AddModel("A.PRM", a);
    AddImage("A.BIN", MakeRomImage(a, {}));
    ASSERT_EQ(::mkfifo(QFile::encodeName(Roms() + "F.BIN").constData(), 0600), 0);
    ASSERT_EQ(::mkfifo(QFile::encodeName(Roms() + "A.ROM").constData(), 0600), 0);
    QStringList titles;
    QString head;
    ExpectPrompt(
        [&] {
            ListRomFiles(common, Roms() + "*.BIN", "ALL", titles);
            EXPECT_EQ(IdentifyRomImageModel(common, Roms() + "F.BIN", head), kRomModelUnreadable);
        },
        {Roms() + "F.BIN", Roms() + "A.ROM"}, "ROM listing over FIFOs");
    EXPECT_TRUE(titles.contains("A"));
}

// Every member of the type-101 family, with the family name normalisation records its
// images under (worked from the rule: "V9", the member's fourth and fifth characters,
// "NPM7"), and whether the family's first name "V985NPM7" is one of its names too (the
// family test by name takes "MN9..." and "V9...NPM7", not "VN983V"). An image of the
// member is listed under the member's name after its names were made current, its row
// values come from the member's parameters though no file carries the family name, and
// images recorded under "V985NPM7" still list; another member's family name does not.
TEST_F(RomBookkeepingTest, EveryFamilyMembersImagesListUnderItsModelAfterNormalisation)
{
    struct Member
    {
        const char* model;
        const char* family;
        bool takesV985;
    };
    const Member members[] = {
        {"MN985V", "V985NPM7", true}, {"MN985D", "V985NPM7", true},  {"MN986V", "V986NPM7", true},
        {"MN986D", "V986NPM7", true}, {"MN987V", "V987NPM7", true},  {"MN987D", "V987NPM7", true},
        {"MN988V", "V988NPM7", true}, {"MN988D", "V988NPM7", true},  {"MN989V", "V989NPM7", true},
        {"MN989D", "V989NPM7", true}, {"VN983V", "V983NPM7", false}, {"VN983D", "V983NPM7", false},
        {"MN939D", "V939NPM7", true},
    };
    for (const Member& m : members)
        AddModel(QString::fromLatin1(m.model) + ".PRM",
                 RomModel{.head = m.model,
                          .idOffset = 12,
                          .id = QByteArray(m.model).leftJustified(8, '\0'),
                          .versionType = 1});
    const auto record = [](const char* model, int count) {
        const auto bytes = MakeRomInfoRecord(QString::fromLatin1(model), count, 0x1000, "");
        return QByteArray(reinterpret_cast<const char*>(bytes.data()), kRomInfoFileSize);
    };
    for (const Member& m : members) {
        SCOPED_TRACE(m.model);
        const QString folder = QString::fromLatin1(m.model) + "/";
        // The member's own image, its information file as the export or a conversion
        // writes it: under the member's name.
        const RomModel own{.head = m.model, .idOffset = 12, .id = QByteArray(m.model).leftJustified(8, '\0')};
        QByteArray image = MakeRomImage(own, {"ab", "cd"}, 0x200);
        image[4] = 7;
        image[5] = 2;
        AddImage(folder + "OWN.BIN", image);
        AddImage(folder + "OWN.ROM", record(m.model, 2));
        AddImage(folder + "OLD.BIN", MakeRomImage(RomModel{}, {"ab"}, 0x200));
        AddImage(folder + "OLD.ROM", record("V985NPM7", 1));
        const char* another = QByteArray(m.family) == "V987NPM7" ? "V986NPM7" : "V987NPM7";
        AddImage(folder + "ELSE.BIN", MakeRomImage(RomModel{}, {"ab"}, 0x200));
        AddImage(folder + "ELSE.ROM", record(another, 1));

        const auto list = [&](const QString& head) {
            QStringList titles;
            ListRomFiles(common, Roms() + folder + "*.BIN", head, titles);
            titles.sort();
            return titles;
        };
        EXPECT_EQ(list(m.model), m.takesV985 ? QStringList({"OLD", "OWN"}) : QStringList({"OWN"}));
        EXPECT_EQ(list(QString::fromLatin1(m.model).toLower()),
                  m.takesV985 ? QStringList({"OLD", "OWN"}) : QStringList({"OWN"}));
        EXPECT_EQ(list("ALL"), QStringList({"ELSE", "OLD", "OWN"}));
        EXPECT_EQ(InfoModel(Roms() + folder + "OWN.ROM"), m.family);
        EXPECT_EQ(ReadFile(Roms() + folder + "OWN.BIN").mid(12, 8), QByteArray(m.family));

        // The row values: the member's version type (1, "XY-") and the count.
        QString version, count, model, date, comment;
        ASSERT_TRUE(
            GetRomImageInfo(common, Roms() + folder + "OWN.BIN", version, count, model, date, comment));
        EXPECT_EQ(version, "XY-B07");
        EXPECT_EQ(count, "02");
        EXPECT_EQ(model, m.family);
        EXPECT_TRUE(
            GetRomImageInfo(common, Roms() + folder + "OLD.BIN", version, count, model, date, comment));
        EXPECT_EQ(model, "V985NPM7");
    }
}

// A family name stands for a member's parameter file only where no machine carries it:
// the "V985NPM7" machine's own file wins, and a name of no family stays as it is.
TEST_F(RomBookkeepingTest, AFamilyNameNamesAMembersParametersOnlyWhereNoMachineCarriesIt)
{
    AddModel("MN989V.PRM", RomModel{.head = "MN989V", .idOffset = 12, .id = "MN989V"});
    AddModel("MN985D.PRM", RomModel{.head = "MN985D", .idOffset = 12, .id = "MN985D"});
    EXPECT_EQ(RomParameterModelName(common, "V989NPM7"), "MN989V");
    EXPECT_EQ(RomParameterModelName(common, "v989npm7"), "MN989V");
    EXPECT_EQ(RomParameterModelName(common, "V985NPM7"), "MN985D");
    EXPECT_EQ(RomParameterModelName(common, "V986NPM7"), "V986NPM7"); // no member there
    EXPECT_EQ(RomParameterModelName(common, "ROMA"), "ROMA");
    EXPECT_EQ(RomParameterModelName(common, "V9XXNPM7"), "V9XXNPM7");
    AddModel("V985NPM7.PRM", RomModel{.head = "V985NPM7", .idOffset = 12, .id = "V985NPM7"});
    EXPECT_EQ(RomParameterModelName(common, "V985NPM7"), "V985NPM7");
    // A machine whose head name is the family name, under a file of another name.
    AddModel("FAMILY9.PRM", RomModel{.head = "V989NPM7", .idOffset = 12, .id = "V989NPM7"});
    EXPECT_EQ(RomParameterModelName(common, "V989NPM7"), "V989NPM7");
}
