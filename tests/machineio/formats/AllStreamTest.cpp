/*
 * Checks the ALL stitch stream in both directions: stitch records are coded into fixed-size stream
 * records, and these are decoded into stitch records again. CIptEptCommonFun does the coding
 * according to the type code in its m_head, while its m_param supplies and receives the header
 * values. Reading also writes a text dump into the work folder, so that folder must exist before a
 * read. Further tests cover the header, scaling and extents, which work on the stream itself, and
 * then the status texts, command bytes and parameter exchange that surround a conversion.
 */
#include "machineio/formats/AllStream.h"
#include "FormatTesting.h"
#include "machineio/formats/ImportExportStrings.h"
#include "machineio/formats/IptEptCommonFun.h"
#include "platform/Resources.h"
#include "support/PlatformSandbox.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace formattesting;

namespace {

// Writes the records through the conversion object of a model of the type code.
std::vector<std::uint8_t> Encode(int typeCode, const CStitchDataArray& records)
{
    // A new object for each call keeps modes left over from one sequence, such as a presser height
    // or a tack, out of the next. The type code must be set before writing because it selects the
    // coding. The bytes start with the first record; no header is written.
    CIptEptCommonFun common;
    common.m_head.typeCode = typeCode;
    ByteWriter out;
    common.WriteAllFile(out, records);
    return out.Take();
}

std::vector<stAllRecord> EncodedRecords(int typeCode, const CStitchDataArray& records)
{
    const std::vector<std::uint8_t> bytes = Encode(typeCode, records);
    std::vector<stAllRecord> out;
    ByteReader in(bytes);
    stAllRecord r;
    // The size test ends the loop at the last whole record. Bytes left over after it mean that the
    // writer made a partial record, and the check below reports them.
    while (in.Remaining() >= kAllRecordSize && ReadAllRecord(in, r))
        out.push_back(r);
    EXPECT_EQ(in.Remaining(), 0u);
    return out;
}

class AllStreamReadTest : public ::testing::Test
{
protected:
    PlatformSandbox sandbox;
    CIptEptCommonFun common;

    // ReadAllFile writes its dump to the work folder and fails if it cannot, so the folder is set
    // up before any read.
    void SetUp() override { ASSERT_FALSE(common.GetTempFolder().isEmpty()); }

    // Reads the records (no header) back into stitch records.
    CStitchDataArray Decode(int typeCode, const std::vector<std::uint8_t>& records)
    {
        // The object is shared by all reads of a test, so the type code is set anew each time. The
        // same bits mean different things per type: 0x06 in a feed's first byte reads as 500 and
        // 600 for type 11, but as 1301 and 1302 for type 130.
        common.m_head.typeCode = typeCode;
        ByteReader in(records);
        CStitchDataArray out;
        EXPECT_TRUE(common.ReadAllFile(in, out));
        return out;
    }
};

struct CodecCase
{
    const char* name;
    int typeCode;
    // The first number of a record is its code: 32 is a stitch, 16 a feed and 4 the end. The other
    // codes make no stream record of their own; they change the bytes of a move before or after
    // them.
    CStitchDataArray input;
    std::vector<stAllRecord> stream; // worked by hand from the coding rules
    // It is kept apart from the input because coding can lose or reshape codes. A single 1500 in
    // the clamp case comes back after each of the three stitches, with a 400 after the feed, since
    // every stream record carries the option itself.
    CStitchDataArray readBack;       // what reading the stream gives
};

// Each case: the stream the writer must make, and what the reader makes of it.
std::vector<CodecCase> CodecCases()
{
    // Where a code lands depends on its kind. A trim acts on the feed after it: 1700 before the
    // feed (100, 50) clears that feed's 0x80 bit, and before a stitch it is lost. A needle stop
    // acts on the move before it: 1101 after a stitch turns its second byte into 0x60. A move can
    // thus be written only when the next move or the end code arrives, and without an end code the
    // last one is missing from the stream.
    const stAllRecord end = MakeAllEndRecord();
    return {
        {"decelerationAppliesToFollowingStitches",
         12,
         {S(32, 10, 0), S(305), S(32, 5, 5), S(32, 1, 1), S(101), S(32, 2, 2), S(4)},
         {R({0xC0, 0}, 10, 0), R({0xC0, 5}, 5, 5), R({0xC0, 5}, 1, 1), R({0xC0, 5}, 2, 2), end},
         {S(32, 10, 0), S(305), S(32, 5, 5), S(32, 1, 1), S(32, 2, 2), S(4)}},
        {"speedCodesOfType130",
         130,
         {S(32, 1, 0), S(103), S(32, 2, 0), S(305), S(32, 3, 0), S(4)},
         {R({0xC0, 7}, 1, 0), R({0xC0, 2}, 2, 0), R({0xC0, 2}, 3, 0), end},
         {S(32, 1, 0), S(103), S(32, 2, 0), S(32, 3, 0), S(4)}},
        {"trimActsOnTheNextFeed",
         11,
         {S(32, 3, 0), S(1700), S(16, 100, 50), S(32, 1, 1), S(4)},
         {R({0xC0, 0}, 3, 0), R({0x00, 0x00}, 100, 50), R({0xC0, 0}, 1, 1), end},
         {S(32, 3, 0), S(1700), S(16, 100, 50), S(32, 1, 1), S(4)}},
        {"trimAndPresserBeforeAStitchAreLost",
         11,
         {S(16, 4, 4), S(1700), S(803), S(32, 1, 1), S(4)},
         {R({0x00, 0x80}, 4, 4), R({0xC0, 0}, 1, 1), end},
         {S(16, 4, 4), S(32, 1, 1), S(4)}},
        {"presserCarriesToFollowingFeeds",
         11,
         {S(16, 10, 0), S(803), S(16, 20, 0), S(16, 30, 0), S(32, 1, 0), S(4)},
         {R({0x00, 0x80}, 10, 0), R({0x00, 0x83}, 20, 0), R({0x00, 0x83}, 30, 0), R({0xC0, 0}, 1, 0), end},
         {S(16, 10, 0), S(803), S(16, 20, 0), S(16, 30, 0), S(32, 1, 0), S(4)}},
        {"tackModeSpansStitches",
         11,
         {S(16, 5, 5), S(1200), S(32, 1, 0), S(32, 1, 0), S(32, 1, 0), S(1200), S(16, 5, 5), S(4)},
         {R({0x00, 0x80}, 5, 5), R({0xC0, 0x80}, 1, 0), R({0xC0, 0x80}, 1, 0), R({0xC0, 0x80}, 1, 0),
          R({0x00, 0x80}, 5, 5), end},
         {S(16, 5, 5), S(1200), S(32, 1, 0), S(32, 1, 0), S(32, 1, 0), S(1200), S(16, 5, 5), S(4)}},
        {"needleStopsOfFeedAndStitch",
         11,
         {S(16, 5, 5), S(1101), S(32, 1, 0), S(1101), S(32, 2, 0), S(1102), S(4)},
         {R({0x00, 0xC0}, 5, 5), R({0xC0, 0x60}, 1, 0), R({0xC0, 0x40}, 2, 0), end},
         {S(16, 5, 5), S(1102), S(32, 1, 0), S(1101), S(32, 2, 0), S(1102), S(4)}},
        {"clampOptionStaysOnUntilAFeed",
         13,
         {S(16, 5, 5), S(32, 1, 0), S(1500), S(32, 1, 0), S(32, 1, 0), S(16, 5, 5), S(32, 1, 0), S(4)},
         {R({0x00, 0x80}, 5, 5), R({0xC1, 0}, 1, 0), R({0xC1, 0}, 1, 0), R({0xC1, 0}, 1, 0),
          R({0x01, 0x80}, 5, 5), R({0xC0, 0}, 1, 0), end},
         {S(16, 5, 5), S(32, 1, 0), S(1500), S(32, 1, 0), S(1500), S(32, 1, 0), S(1500), S(16, 5, 5), S(400),
          S(32, 1, 0), S(4)}},
        {"cutCodeWithItsValue",
         11,
         {S(32, 1, 0), S(1631, 0, 0, 3), S(32, 1, 0), S(1652, 0, 0, 5), S(4)},
         {R({0xC0, 0, 0xC0, 0x30}, 1, 0), R({0xC0, 0, 0x80, 0x50}, 1, 0), end},
         {S(32, 1, 0), S(1631, 0, 0, 3), S(32, 1, 0), S(1652, 0, 0, 5), S(4)}},
        {"feedOptions",
         11,
         {S(16, 5, 5), S(500), S(600), S(32, 1, 0), S(4)},
         {R({0x06, 0x80}, 5, 5), R({0xC0, 0}, 1, 0), end},
         {S(16, 5, 5), S(500), S(600), S(32, 1, 0), S(4)}},
        {"feedOptionsOfType130",
         130,
         {S(16, 5, 5), S(1301), S(1302), S(32, 1, 0), S(4)},
         {R({0x06, 0x80}, 5, 5), R({0xC0, 7}, 1, 0), end},
         {S(16, 5, 5), S(1301), S(1302), S(32, 1, 0), S(4)}},
        {"codesOfOtherMachinesAreDropped",
         11,
         {S(700), S(32, 1, 0), S(700), S(1811, 0, 0, 40), S(1500), S(4)},
         {R({0xC0, 0}, 1, 0), end},
         {S(32, 1, 0), S(4)}},
        {"noEndCodeLeavesTheLastMoveUnwritten",
         11,
         {S(32, 1, 0), S(32, 2, 0)},
         {R({0xC0, 0}, 1, 0)},
         {S(32, 1, 0)}},
        {"noMoveWritesOnlyTheEnd", 11, {S(400), S(4)}, {end}, {S(4)}},
    };
}

} // namespace

TEST_F(AllStreamReadTest, WriterCodesAndReaderDecodesEachCase)
{
    for (const CodecCase& c : CodecCases()) {
        SCOPED_TRACE(c.name);
        // The first check holds the writer to the hand-made stream, the second reads the writer's
        // own bytes. Neither stops the loop, so one failing case does not hide the others; the
        // trace names the case.
        EXPECT_EQ(EncodedRecords(c.typeCode, c.input), c.stream);
        EXPECT_EQ(Decode(c.typeCode, Encode(c.typeCode, c.input)), c.readBack);
    }
}

TEST(AllStreamHeader, StartHeaderCarriesTheRecordsValues)
{
    CIptEptCommonFun common;
    common.m_param.m_dScale = 0.5;
    common.m_param.m_ptStart = CPoint(100, -2);
    common.m_param.m_hoop.m_Left = -1000;
    common.m_param.m_hoop.m_Top = -500;
    common.m_param.m_hoop.m_Right = 1000;
    common.m_param.m_hoop.m_Bottom = 500;
    common.m_param.m_hoop.m_HomeX = 3;
    common.m_param.m_hoop.m_HomeY = -4;
    // Called for its side effect: with true as the second argument the index is stored, and the
    // header below carries it as its end-code index.
    common.GetEndCodeText(2, true);
    ByteWriter out;
    common.WriteAllStartHeader(out);
    // Numbers are little-endian and negative ones in two's complement: -1000 is 0xFFFFFC18 and is
    // written 18 FC FF FF. Stitch count, width and height are zero because they are not known when
    // the stream starts; UpdateAllHeader fills them in later.
    const std::vector<std::uint8_t> expected = U8s({
        0xEB, 0xEF, 0x96, 0x00,                                     // kind, version 150
        0,    0,    0,    0,    0,    0,    0xE0, 0x3F,             // 0.5
        0x64, 0,    0,    0,    0xFE, 0xFF, 0xFF, 0xFF,             // start (100, -2)
        3,    0,    0,    0,    0xFC, 0xFF, 0xFF, 0xFF,             // origin (3, -4)
        0x18, 0xFC, 0xFF, 0xFF, 0x0C, 0xFE, 0xFF, 0xFF,             // left -1000, top -500
        0xE8, 0x03, 0,    0,    0xF4, 0x01, 0,    0,                // right 1000, bottom 500
        2,    0,                                                    // end-code index
        0,    0,    0,    0,    0,    0,    0,    0,    0, 0, 0, 0, // count, width, height
        0,    0,    0,    0,    0,    0,    0,    0,                // reserved
    });
    EXPECT_EQ(out.Data(), expected);
}

TEST_F(AllStreamReadTest, HeaderInfoTakesTheHeaderAndRefusesNewerVersions)
{
    stAllHeader header;
    // This differs from the kind word that WriteAllStartHeader makes, and the header is accepted
    // all the same; the version is what decides.
    header.kindWord = 0x1234;
    header.unitLength = 0.0125;
    header.startX = 7;
    header.startY = -9;
    header.originX = 1;
    header.originY = 2;
    header.areaLeft = -30;
    header.areaTop = -40;
    header.areaRight = 30;
    header.areaBottom = 40;
    header.endCode = 5;
    std::vector<std::uint8_t> bytes = Stream(header, {});
    ByteReader in(bytes);
    UINT message = 0;
    ASSERT_TRUE(common.ReadAllHeaderInfo(in, &message));
    EXPECT_EQ(common.m_param.m_dScale, 0.0125);
    EXPECT_EQ(common.m_param.m_ptStart, CPoint(7, -9));
    EXPECT_EQ(common.m_param.m_hoop.m_HomeY, 2);
    EXPECT_EQ(common.m_param.m_hoop.m_Bottom, 40);
    EXPECT_EQ(common.m_nLastEndCode, 5);
    EXPECT_EQ(message, 0u);

    // One above the 150 that the writer puts into its own headers. The refusal also hands out a
    // string id for the user's message, where a successful read leaves the value at 0.
    header.version = 151;
    bytes = Stream(header, {});
    ByteReader newer(bytes);
    EXPECT_FALSE(common.ReadAllHeaderInfo(newer, &message));
    EXPECT_EQ(message, kStrFileVersionMismatch);
    EXPECT_EQ(LoadImportExportString(message), "The file version is mismatched. Can not read this file.");

    bytes.resize(kAllHeaderSize - 1);
    ByteReader shortHeader(bytes);
    // The message argument can be left out when the caller needs only the result.
    EXPECT_FALSE(common.ReadAllHeaderInfo(shortHeader));
}

TEST_F(AllStreamReadTest, RecordCutShortFailsWithoutTouchingTheArray)
{
    std::vector<std::uint8_t> bytes = Encode(11, {S(32, 1, 0), S(32, 2, 0), S(4)});
    bytes.resize(kAllRecordSize + 7); // the second record loses its last five bytes
    common.m_head.typeCode = 11;
    ByteReader in(bytes);
    // The record already in the array shows that a failed read is all or nothing: the first stream
    // record is whole and readable, but it is not handed over either.
    CStitchDataArray out = {S(16, 9, 9)};
    EXPECT_FALSE(common.ReadAllFile(in, out));
    EXPECT_EQ(out, CStitchDataArray({S(16, 9, 9)}));
}

TEST_F(AllStreamReadTest, ReaderAppendsAndStopsAtTheEndRecord)
{
    std::vector<std::uint8_t> bytes = Encode(11, {S(32, 1, 0), S(4)});
    const std::vector<std::uint8_t> more = Encode(11, {S(32, 5, 5), S(4)});
    // Two complete streams now stand one behind the other. The stitch (5, 5) would appear in the
    // result if the reader went on past the first end record.
    bytes.insert(bytes.end(), more.begin(), more.end());
    common.m_head.typeCode = 11;
    ByteReader in(bytes);
    CStitchDataArray out = {S(16, 9, 9)};
    ASSERT_TRUE(common.ReadAllFile(in, out));
    EXPECT_EQ(out, CStitchDataArray({S(16, 9, 9), S(32, 1, 0), S(4)}));
}

TEST_F(AllStreamReadTest, DumpListsTheStreamReadably)
{
    // Decode passes records without a header, so the start point in the dump's first line comes
    // from m_param.
    common.m_param.m_ptStart = CPoint(12, -3);
    Decode(11, Encode(11, {S(16, 4, -4), S(1101), S(32, 1, 0), S(1700), S(305), S(16, 2, 2), S(500), S(4)}));
    QFile dump(common.m_strWorkFolder + "FromAll.txt");
    ASSERT_TRUE(dump.open(QIODevice::ReadOnly));
    // The dump follows the stream records and not the input order: the stop 1101 comes after the
    // feed in the input, but is listed ahead of it because it is part of that feed's record.
    // Option 500 is listed behind its feed, and the 305 before a feed leaves no line. The trailing
    // blanks and the CR LF ends belong to the compared text.
    const QByteArray expected = "ALL\?\?\?\?     Start Point (12,-3)\r\n"
                                "SPLIT_NEEDLEUP\r\n"
                                "FEED (4, -4)            \r\n"
                                "STITCH (1, 0)          \r\n"
                                "TRIM\r\n"
                                "FEED (2, 2)            \r\n"
                                "OPT2\r\n"
                                "END\r\n";
    EXPECT_EQ(dump.readAll(), expected);
}

TEST_F(AllStreamReadTest, UnreadableDumpFailsTheRead)
{
    // The stream is good; only the folder for the dump is missing. That alone makes the read fail,
    // and no records are delivered.
    common.m_strWorkFolder = sandbox.Root() + "missing/";
    const std::vector<std::uint8_t> bytes = Encode(11, {S(32, 1, 0), S(4)});
    ByteReader in(bytes);
    CStitchDataArray out;
    EXPECT_FALSE(common.ReadAllFile(in, out));
    EXPECT_TRUE(out.empty());
}

TEST(AllStreamScaling, CarriesTheRoundingToTheNextRecord)
{
    // The state must stay the same object for the whole stream because it keeps the remainder of
    // each axis. Three steps of 3 at 0.4 are exactly 3.6 and come out as 1 + 1 + 2 = 4; rounded
    // one by one they would give 3, and the error would grow with the number of stitches.
    AllScalingState state{.factorX = 0.4, .factorY = 1.5};
    std::vector<std::pair<int, int>> scaled;
    for (int i = 0; i < 3; ++i) {
        stAllRecord r = R({0xC0}, 3, -1);
        ScaleAllRecord(r, state);
        scaled.emplace_back(r.dx, r.dy);
    }
    // x: 1.2 -> 1, 1.4 -> 1, 1.6 -> 2; y: -1.5 -> -2, -1.0 -> -1, -1.5 -> -2.
    EXPECT_EQ(scaled, (std::vector<std::pair<int, int>>{{1, -2}, {1, -1}, {2, -2}}));
}

TEST(AllStreamWalk, ExtentsRunFromTheStartPoint)
{
    stAllHeader header;
    header.startX = 10;
    header.startY = 20;
    // The positions run from (10, 20) to (15, 17), (22, 18) and (2, 18). The 0x40 record neither
    // counts nor moves the position, or x would reach 122. The record behind the end is not
    // walked.
    std::vector<std::uint8_t> stream =
        Stream(header, {R({0x00, 0x80}, 5, -3), R({0x40}, 100, 100), R({0xC0}, 7, 1), R({0xC0}, -20, 0),
                        MakeAllEndRecord(), R({0xC0}, 1000, 1000)});
    std::int32_t minX = 0, maxY = 0, maxX = 0, minY = 0;
    // Mind the order of the results: minX, maxY, maxX, minY. The return value counts stitches
    // only, so the feed is left out although its position enters the extents.
    EXPECT_EQ(GetAllStreamExtents(stream, minX, maxY, maxX, minY), 2);
    EXPECT_EQ(minX, 2);
    EXPECT_EQ(maxX, 22);
    EXPECT_EQ(minY, 17);
    // The largest y is the start point itself, since every later position lies below 20.
    EXPECT_EQ(maxY, 20);

    // Rewrites the header inside the stream. Width and height are differences of the extents, 22 -
    // 2 = 20 and 20 - 17 = 3, and the start point is kept.
    ASSERT_TRUE(UpdateAllHeader(stream));
    ByteReader in(stream);
    stAllHeader updated;
    ASSERT_TRUE(ReadAllHeader(in, updated));
    EXPECT_EQ(updated.stitchCount, 2);
    EXPECT_EQ(updated.width, 20);
    EXPECT_EQ(updated.height, 3);
    EXPECT_EQ(updated.startX, 10);

    stream.resize(stream.size() - kAllRecordSize * 2 - 4); // cut inside the end record
    // With two records and four bytes gone, no end record is left and the last stitch has only
    // eight of its twelve bytes. The walk then gives -1 in place of a count.
    EXPECT_EQ(GetAllStreamExtents(stream, minX, maxY, maxX, minY), -1);
}

TEST(AllStreamWalk, WidthOfAStreamThatNeverGoesLeftIsItsLargestOffset)
{
    stAllHeader header;
    header.startX = -50;
    std::vector<std::uint8_t> stream =
        Stream(header, {R({0xC0}, 30, 0), R({0xC0}, 40, 0), R({0xC0}, -10, 0), MakeAllEndRecord()});
    // The positions are -20, 20 and 10, all to the right of the start at -50. The start counts as
    // a part of the extent, so the width is 20 - (-50) = 70; the stitches alone would span only
    // 40.
    ASSERT_TRUE(UpdateAllHeader(stream));
    ByteReader in(stream);
    stAllHeader updated;
    ASSERT_TRUE(ReadAllHeader(in, updated));
    EXPECT_EQ(updated.width, 70);
}

TEST(ImportExportStrings, StatusTexts)
{
    EXPECT_EQ(ConvertErrorText(-712), "ALL file read error.");
    EXPECT_EQ(ConvertErrorText(-212), "This data exceeds frame area! Can not export it.");
    // Several codes may share one text. A code may also have an empty text, as -231 does, while
    // one without any text, such as -705, is shown as its number.
    EXPECT_EQ(ConvertErrorText(-217), ConvertErrorText(-212));
    EXPECT_EQ(ConvertErrorText(-1),
              "File open error. The file does not exist or access forbidden or there is no media. ");
    EXPECT_EQ(ConvertErrorText(-231), "");
    EXPECT_EQ(ConvertErrorText(-705), "-705");
    EXPECT_EQ(ConvertErrorText(0), "0");
    EXPECT_EQ(CIptEptCommonFun::GetConvertErrorText(-10),
              "Maximum pitch over error. Can not export this data.");
}

TEST(ImportExportStrings, AnotherLanguageTableTakesPrecedence)
{
    // The standard texts are registered first so that there is something to fall back on. The
    // French table holds a single string, and the lookup falls back for each string separately:
    // -713 still gives the standard text inside the French scope.
    RegisterImportExportStrings();
    const StringResource french[] = {{179, "Erreur de lecture du fichier ALL."}};
    RegisterStringTable(kModuleMachineImportExport, kLanguageFrench, french);
    {
        // The language applies until the scope object is destroyed at the end of the block, after
        // which the same code gives the standard text again.
        CResourceModuleScope scope({QString::fromLatin1(kModuleMachineImportExport), kLanguageFrench});
        EXPECT_EQ(ConvertErrorText(-712), "Erreur de lecture du fichier ALL.");
        EXPECT_EQ(ConvertErrorText(-713), "ALL file write error.");
    }
    EXPECT_EQ(ConvertErrorText(-712), "ALL file read error.");
}

TEST(CommonFunData, CutCommandBytesAndEndCodes)
{
    BYTE first = 0, second = 0;
    CIptEptCommonFun::FunctionCodeToCommandBytes(1631, 3, first, second);
    EXPECT_EQ(first, 0xC0);
    EXPECT_EQ(second, 0x30);
    // The second byte is the lower half of the value moved up by four bits: 0x35 gives 0x50.
    CIptEptCommonFun::FunctionCodeToCommandBytes(1642, 0x35, first, second);
    EXPECT_EQ(first, 0xB0);
    EXPECT_EQ(second, 0x50);
    // For 1700 both halves of the value are spread over the two bytes, each in the upper four
    // bits: 0x12 becomes 0x10 and 0x20.
    CIptEptCommonFun::FunctionCodeToCommandBytes(1700, 0x12, first, second);
    EXPECT_EQ(first, 0x10);
    EXPECT_EQ(second, 0x20);

    CIptEptCommonFun common;
    EXPECT_EQ(common.GetEndCodeText(0, false), "111");
    EXPECT_EQ(common.GetEndCodeText(5, true), "116");
    EXPECT_EQ(common.m_wEndCodeIndex, 5);
    // An index with no text gives an empty string but is stored nevertheless.
    EXPECT_EQ(common.GetEndCodeText(6, true), "");
    EXPECT_EQ(common.m_wEndCodeIndex, 6);
}

TEST(CommonFunData, SetParamMakesTheMediaAFolderAndGetParamReportsBack)
{
    CIptEptCommonFun common;
    struct Case
    {
        const char* given;
        const char* kept;
    };
    // A lone letter, with or without a colon, becomes an upper-case drive root. A path with
    // slashes keeps its case and gets a closing slash only if it has none, and a longer drive path
    // stays as given.
    for (const Case& c : {Case{"a", "A:\\"}, Case{"e:", "E:\\"}, Case{"C:\\DATA", "C:\\DATA"},
                          Case{"/media/Card", "/media/Card/"}, Case{"/media/card/", "/media/card/"}}) {
        stImportExportParam p;
        p.m_strMedia = c.given;
        common.SetParam(p);
        EXPECT_EQ(common.m_param.m_strMedia, c.kept) << c.given;
    }

    stImportExportParam in;
    in.m_strModel = "VRT311";
    in.m_strResult = "from the editor";
    in.m_dScale = 0.0125;
    in.m_ptStart = CPoint(4, 5);
    in.m_wMode = 2;
    in.m_nStitchCount = 77;
    // The result text belongs to the conversion object: SetParam takes over the other values from
    // the caller but leaves this one, so a caller's old text cannot replace the outcome.
    common.m_param.m_strResult = "Program : 07";
    common.SetParam(in);
    EXPECT_EQ(common.m_param.m_strResult, "Program : 07");
    EXPECT_EQ(common.m_param.m_nStitchCount, 77);
    common.m_strHeadName = "VRT-311";
    common.m_param.m_ptStart = CPoint(8, 9);
    // GetParam returns the object's present state, so the start point changed after SetParam is
    // the one reported. The model comes back as the head name, "VRT-311", and not as the "VRT311"
    // that was passed in.
    const stImportExportParam out = common.GetParam(in);
    EXPECT_EQ(out.m_strModel, "VRT-311");
    EXPECT_EQ(out.m_strResult, "Program : 07");
    EXPECT_EQ(out.m_ptStart, CPoint(8, 9));
    EXPECT_EQ(out.m_wMode, 2);
    EXPECT_EQ(out.m_nStitchCount, 77);
}
