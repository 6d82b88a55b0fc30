/*
 * Checks how CUTPFile turns stitch records into the 16-bit words and marked blocks of a .sew file,
 * and what those read back as. The helpers either build an image through SetStitchData and
 * BuildFile, or assemble header and blocks by hand so that lengths, markers and words can be wrong
 * on purpose. Single commands are tested first, then whole images for normal and zigzag programs,
 * then refused headers and blocks, and last files on disk with their size limits. Many expected
 * lists differ from the input, since writing adds trims and marks, drops repeats and rescales
 * moves.
 */
#include "machineio/formats/UtpFile.h"
#include "FormatTesting.h"
#include "support/ChildCost.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>

#include <gtest/gtest.h>

using namespace formattesting;

namespace {

// The odd second is deliberate: the date block holds seconds halved, so 59 is stored as 29 and
// reads back as 58.
const UtpDateTime kWhen{2026, 12, 12, 13, 5, 59};

// Taking int lets the tests list plain hex literals in braces; each one is narrowed to 16 bits
// here.
std::vector<std::uint16_t> Words(std::initializer_list<int> words)
{
    std::vector<std::uint16_t> out;
    for (int w : words)
        out.push_back(static_cast<std::uint16_t>(w));
    return out;
}

// The stitch block's data as words.
std::vector<std::uint16_t> StitchWords(const std::vector<std::uint8_t>& image)
{
    std::vector<std::uint8_t> block;
    EXPECT_EQ(CUTPFile::FindBlock(kUtpBlockStitches, image, block), UtpBlockSearch::Found);
    std::vector<std::uint16_t> out;
    // FindBlock hands the block back with its head, so the data starts after kUtpBlockHeadSize
    // bytes. The test on i + 1 leaves out a last odd byte, and each word is stored high byte
    // first.
    for (std::size_t i = kUtpBlockHeadSize; i + 1 < block.size(); i += 2)
        out.push_back(static_cast<std::uint16_t>((block[i] << 8) | block[i + 1]));
    return out;
}

// EXPECT is used because a function that returns a value cannot hold an ASSERT; after a failure
// the caller still gets whatever image holds.
std::vector<std::uint8_t> Build(CUTPFile& file, int type = kUtpTypeStitch)
{
    std::vector<std::uint8_t> image;
    EXPECT_EQ(file.BuildFile(type, kWhen, image), kUtpOk);
    return image;
}

// Starts from a fresh object, so the records are taken at the default pitch with no attribute,
// comment or zigzag settings given.
std::vector<std::uint8_t> Build(const CStitchDataArray& records, int type = kUtpTypeStitch)
{
    CUTPFile file;
    file.SetStitchData(records);
    return Build(file, type);
}

// Pass into when the test goes on to ask for the attribute, comment, date or pitch, which stay in
// the parsed object. The result of GetStitchData is not checked, so an image without stitches
// comes back as an empty list.
CStitchDataArray Read(const std::vector<std::uint8_t>& image, int type = kUtpTypeStitch,
                      CUTPFile* into = nullptr)
{
    CUTPFile local;
    CUTPFile& file = into ? *into : local;
    EXPECT_EQ(file.ParseFile(type, image), kUtpOk);
    CStitchDataArray out;
    file.GetStitchData(out);
    return out;
}

// A stitch block of the given words inside a minimal file.
std::vector<std::uint8_t> FileWithWords(const std::vector<std::uint16_t>& words)
{
    // The file header takes 16 bytes and the block head 12: marker, data length, type and four
    // zero bytes. The length counts the data alone, two bytes a word. No end block follows, and
    // the reader accepts that.
    ByteWriter out;
    out.U32BE(kUtpMagic);
    out.U16BE(kUtpVersion);
    out.I16BE(200);
    out.U32BE(7);
    out.U32BE(0);
    out.U8(0xCD);
    out.U8(0x0C);
    out.U32BE(static_cast<std::uint32_t>(words.size() * 2));
    out.U16BE(kUtpBlockStitches);
    out.U32BE(0);
    for (std::uint16_t w : words)
        out.U16BE(w);
    return out.Take();
}

// Sixteen bytes: magic at 0, version at 4, the limited value at 6, the file id 1 at 8 and four
// zeros. Tests patch bytes by these offsets, and the first appended block starts at 16.
std::vector<std::uint8_t> HeaderOnly(int value = 200)
{
    ByteWriter out;
    out.U32BE(kUtpMagic);
    out.U16BE(kUtpVersion);
    out.U16BE(static_cast<std::uint16_t>(value));
    out.U32BE(1);
    out.U32BE(0);
    return out.Take();
}

// The stated length is separate from the data so that a test can claim more bytes than follow.
// Correct blocks must pass the real size themselves.
void AppendBlock(std::vector<std::uint8_t>& image, int type, std::vector<std::uint8_t> data,
                 std::uint32_t length)
{
    ByteWriter out;
    out.U8(0xCD);
    out.U8(0x0C);
    out.U32BE(length);
    out.U16BE(static_cast<std::uint16_t>(type));
    out.U32BE(0);
    out.Bytes(data);
    image.insert(image.end(), out.Data().begin(), out.Data().end());
}

} // namespace

// Each axis is cut into a high and a low byte, and a zero byte gets no word. In the upper byte
// 0x40 tells a stitch from a feed, 0x20 marks the first word of a move, 0x08 means y, 0x04
// negative and 0x02 the high byte. So x -300, which is 0x12C, becomes 0x6601 and then 0x442C
// without the first-word bit.
TEST(UtpCommandWords, MovesSplitIntoByteWordsAndReadBackExactly)
{
    struct Case
    {
        stStitchData record;
        std::vector<std::uint16_t> words;
    };
    const Case cases[] = {
        {S(16, 256, -1), Words({0x2201, 0x0C01})},
        {S(32, -300, 0), Words({0x6601, 0x442C})},
        {S(32, 0, 5), Words({0x6805})},
        {S(16, 255, 512), Words({0x20FF, 0x0A02})},
        {S(32, -65535, -65535), Words({0x66FF, 0x44FF, 0x4EFF, 0x4CFF})},
        {S(32, 0, 0), Words({})},
    };
    for (const Case& c : cases) {
        std::vector<std::uint16_t> words;
        const bool ok = c.record.code == kStitchCodeFeed ? CUTPFile::EncodeFeed(c.record, words)
                                                         : CUTPFile::EncodeStitch(c.record, words);
        EXPECT_TRUE(ok);
        EXPECT_EQ(words, c.words) << c.record.dx << "," << c.record.dy;
        // A move of (0, 0) yields no words, so there is nothing to decode.
        if (words.empty())
            continue;
        CUTPFile file;
        CStitchDataArray out;
        // Starts as true so that the check below proves DecodeCommand clears it for a move.
        bool end = true;
        // The return value is the position after the last word used, so equality shows that the
        // following words were gathered into the same move.
        EXPECT_EQ(file.DecodeCommand(words, 0, out, end), words.size());
        EXPECT_FALSE(end);
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0], c.record);
    }
    // One more than two bytes can hold; 65535 is the largest distance on an axis.
    std::vector<std::uint16_t> words;
    EXPECT_FALSE(CUTPFile::EncodeStitch(S(32, 65536, 0), words));
}

// The upper byte names the group and the lower byte holds the level or value. The last level of a
// group is stored as 0, as 808 shows with 0xFA00 and 308 with 0xFB00. The read column differs
// where a value does not survive: 2100 with 1 or 29 is written as given but comes back as 2.
TEST(UtpCommandWords, FunctionWordsAndWhatTheyReadAs)
{
    struct Case
    {
        stStitchData record;
        std::vector<std::uint16_t> words;
        stStitchData read;
    };
    // An 1811 value from 256 up needs two words, low byte first: 600 is 0x258, so 0xEF58 is
    // followed by 0xCF02. The 1900 byte is read as signed, so 0xFD gives -3, while the same kind
    // of byte under 1811 is read as unsigned.
    const Case cases[] = {
        {S(2100, 0, 0, 10), Words({0xEE0A}), S(2100, 0, 0, 10)},
        {S(2100, 0, 0, 1), Words({0xEE01}), S(2100, 0, 0, 2)},
        {S(2100, 0, 0, 29), Words({0xEE1D}), S(2100, 0, 0, 2)},
        {S(1811, 0, 0, 255), Words({0xEFFF}), S(1811, 0, 0, 255)},
        {S(1811, 0, 0, 256), Words({0xEF00, 0xCF01}), S(1811, 0, 0, 256)},
        {S(1811, 0, 0, 600), Words({0xEF58, 0xCF02}), S(1811, 0, 0, 600)},
        // The value is the field's low 16 bits, signed: below 255, one word.
        {S(1811, 0, 0, -2), Words({0xEFFE}), S(1811, 0, 0, 254)},
        {S(1811, 0, 0, 0xFFFE), Words({0xEFFE}), S(1811, 0, 0, 254)},
        {S(1811, 0, 0, -256), Words({0xEF00}), S(1811, 0, 0, 0)},
        {S(1811, 0, 0, 0x10100), Words({0xEF00, 0xCF01}), S(1811, 0, 0, 256)},
        {S(1900, 0, 0, -3), Words({0xF0FD}), S(1900, 0, 0, -3)},
        {S(1801), Words({0xF101}), S(1801)},
        {S(1809), Words({0xF109}), S(1809)},
        {S(1810), Words({0xF100}), S(1810)},
        {S(2000), Words({0xF200}), S(2000)},
        {S(700), Words({0xF400}), S(700)},
        {S(801), Words({0xFA01}), S(801)},
        {S(807), Words({0xFA07}), S(807)},
        {S(808), Words({0xFA00}), S(808)},
        {S(301), Words({0xFB01}), S(301)},
        {S(308), Words({0xFB00}), S(308)},
        {S(1700), Words({0xFD00}), S(1700)},
        {S(1101), Words({0xFE01}), S(1101)},
        {S(1102), Words({0xFE00}), S(1102)},
    };
    for (const Case& c : cases) {
        std::vector<std::uint16_t> words;
        CUTPFile::EncodeFunctionRecord(c.record, words);
        EXPECT_EQ(words, c.words) << c.record.code;
        CUTPFile file;
        CStitchDataArray out;
        bool end = false;
        file.DecodeCommand(words, 0, out, end);
        ASSERT_EQ(out.size(), 1u) << c.record.code;
        EXPECT_EQ(out[0], c.read);
    }
    // Codes without a group are written as a bare function word and vanish on reading.
    for (int code : {1000, 1200, 1500, 1301, 123}) {
        std::vector<std::uint16_t> words;
        CUTPFile::EncodeFunctionRecord(S(code), words);
        EXPECT_EQ(words, Words({0xE000}));
    }
    std::vector<std::uint16_t> words;
    // Record 4 ends the program, and its word 0xFF00 is what makes the reader stop.
    CUTPFile::EncodeFunctionRecord(S(4), words);
    EXPECT_EQ(words, Words({0xFF00}));
}

// The word keeps the last digit of the code and the value, but not the group: 1641 with 3 is
// 0xF343, where 0x40 stands for the ending 1, and 1612 has no such bit.
TEST(UtpCommandWords, TriggersTakeTheirGroupFromTheOrderOfAppearance)
{
    std::vector<std::uint16_t> words;
    CUTPFile::EncodeFunctionRecord(S(1641, 0, 0, 3), words);
    CUTPFile::EncodeFunctionRecord(S(1612, 0, 0, 0), words);
    EXPECT_EQ(words, Words({0xF343, 0xF300}));
    for (int i = 0; i < 4; ++i)
        CUTPFile::EncodeFunctionRecord(S(1651, 0, 0, 63), words);
    CUTPFile file;
    CStitchDataArray out;
    // The same object must decode the whole run, because the group comes from how many triggers it
    // has already met. A new object for each word would make each of them group 161x.
    for (std::size_t pos = 0; pos < words.size();) {
        bool end = false;
        pos = file.DecodeCommand(words, pos, out, end);
    }
    // The first five triggers become groups 161x to 165x in turn, and a sixth has no group left
    // and reads as code 0. The second was written with value 0 and comes back as 1.
    const CStitchDataArray expected = {S(1611, 0, 0, 3),  S(1622, 0, 0, 1),  S(1631, 0, 0, 63),
                                       S(1641, 0, 0, 63), S(1651, 0, 0, 63), S(0)};
    EXPECT_EQ(out, expected);
}

TEST(UtpCommandWords, MalformedWordsAreSkipped)
{
    // A tension level of 10, a group without meaning, words of kinds 100 and 101 and a
    // following word without its first word.
    const auto image = FileWithWords(Words({0xF10A, 0xE300, 0x8123, 0xA000, 0x4005, 0x6001, 0xFF00, 0x6002}));
    // One record of code 0 is all that the unusable words before the stitch leave behind. The
    // 0x6002 after the end word is not decoded, or a second stitch would follow.
    EXPECT_EQ(Read(image), (CStitchDataArray{S(0), S(32, 1, 0), S(4)}));
}

TEST(UtpFileFormat, WorkedFileImage)
{
    // A stitch of (10, 20) and the end: the closing trim is added, y goes to the
    // file's axis, and the words with the check value add up to 0.
    CUTPFile file;
    file.SetStitchData({S(32, 10, 20), S(4)});
    CUTPFileAttribute attribute;
    attribute.m_endCode = 112;
    file.SetAttribute(attribute);
    file.SetComment(QStringLiteral("AB"));
    std::vector<std::uint8_t> image = Build(file);

    std::vector<std::uint8_t> expected = U8s({0x56, 0x55, 0x49, 0x00, 0x23, 0x13, 0x00, 0xC8});
    // The id is taken from the built image, because this test does not fix its value; the other
    // bytes are compared exactly.
    expected.insert(expected.end(), image.begin() + 8, image.begin() + 12); // the file id
    // The four stitch words add up to 0xA81E in 16 bits, and the check value 0x57E2 brings that to
    // 0. The largest y is 0 and the smallest -20 because y changes sign on the file's axis and the
    // extents include the start point.
    const auto rest =
        U8s({0, 0, 0, 0,
             // pitch
             0xCD, 0x0C, 0, 0, 0, 8, 0, 2, 0, 0, 0, 0, 0x01, 0xF4, 0x03, 0xE8, 0x01, 0xF4, 0x03, 0xE8,
             // attribute: check, start, end code, reserved, largest x, smallest x, largest y, smallest y
             0xCD, 0x0C, 0, 0, 0, 18, 0, 3, 0, 0, 0, 0, 0x57, 0xE2, 0, 0, 0, 0, 0, 112, 0xFF, 0xFF, 0, 10, 0,
             0, 0, 0, 0xFF, 0xEC,
             // stitches
             0xCD, 0x0C, 0, 0, 0, 8, 0, 4, 0, 0, 0, 0, 0x60, 0x0A, 0x4C, 0x14, 0xFD, 0x00, 0xFF, 0x00,
             // comment
             0xCD, 0x0C, 0, 0, 0, 64, 0, 5, 0, 0, 0, 0, 'A', 'B'});
    expected.insert(expected.end(), rest.begin(), rest.end());
    // The comment block has a fixed 64 bytes; "AB" fills two and zeros the other 62.
    expected.resize(expected.size() + 62, 0);
    const auto tail =
        U8s({// date, seconds halved
             0xCD, 0x0C, 0, 0, 0, 12, 0, 13, 0, 0, 0, 0, 0x07, 0xEA, 0, 12, 0, 12, 0, 13, 0, 5, 0, 29,
             // end
             0xCD, 0x0C, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0});
    expected.insert(expected.end(), tail.begin(), tail.end());
    EXPECT_EQ(image, expected);

    CUTPFile back;
    // The trim added on writing stays in the list when the file is read, so this round trip gives
    // one record more than it was given.
    EXPECT_EQ(Read(image, kUtpTypeStitch, &back), (CStitchDataArray{S(32, 10, 20), S(1700), S(4)}));
    CUTPFileAttribute read;
    ASSERT_TRUE(back.GetAttribute(read));
    EXPECT_EQ(read.m_checkValue, 0x57E2);
    EXPECT_EQ(read.m_endCode, 112);
    EXPECT_EQ(read.m_reserved, -1);
    EXPECT_EQ(read.m_left, 0);
    EXPECT_EQ(read.m_top, 0);
    // Back on the records' axis the y extents swap: the file's smallest y of -20 becomes the
    // bottom, 20.
    EXPECT_EQ(read.m_right, 10);
    EXPECT_EQ(read.m_bottom, 20);
    QString comment;
    ASSERT_TRUE(back.GetComment(comment));
    EXPECT_EQ(comment, QStringLiteral("AB"));
    UtpDateTime date;
    ASSERT_TRUE(back.GetDateTime(date));
    EXPECT_EQ(date.hour, 13);
    EXPECT_EQ(date.minute, 5);
    EXPECT_EQ(date.second, 58);
    double px = 0, py = 0;
    back.GetPitch(px, py);
    EXPECT_DOUBLE_EQ(px, 0.05);
    CUTPFileChidoriParameter parameter;
    // No zigzag settings were given for this normal program, so none are found.
    EXPECT_FALSE(back.GetChidoriParameter(parameter));
}

TEST(UtpFileFormat, EveryFunctionCodeRoundTripsThroughAFile)
{
    // Codes that only the stream knows (101-109, 200, 1301, 1302) are never written;
    // repeated levels are written once; options before one move become one word.
    const CStitchDataArray records = {S(301),
                                      S(801),
                                      S(1801),
                                      S(16, 40, -30),
                                      S(700),
                                      S(32, 5, 6),
                                      S(2100, 0, 0, 12),
                                      S(1811, 0, 0, 300),
                                      S(1900, 0, 0, -2),
                                      S(1621, 0, 0, 2),
                                      S(1622, 0, 0, 5),
                                      S(301),
                                      S(302),
                                      S(807),
                                      S(1809),
                                      S(1810),
                                      S(400),
                                      S(600),
                                      S(32, -7, 8),
                                      S(1101),
                                      S(101),
                                      S(200),
                                      S(1301),
                                      S(1302),
                                      S(1000),
                                      S(32, 1, 1),
                                      S(1102),
                                      S(4)};
    const auto image = Build(records);
    // The first 0xF400 marks the feed as untrimmed and the second is the 700 record itself.
    // Options 400 and 600 share 0xFC05, the trim 0xFD00 is added before the closing 1102, and 1000
    // leaves the bare 0xE000.
    EXPECT_EQ(StitchWords(image),
              Words({0xFB01, 0xFA01, 0xF101, 0x2028, 0x081E, 0xF400, 0xF400, 0x6005, 0x4C06, 0xEE0C,
                     0xEF2C, 0xCF01, 0xF0FE, 0xF342, 0xF305, 0xFB02, 0xFA07, 0xF109, 0xF100, 0xFC05,
                     0x6407, 0x4C08, 0xFE01, 0xE000, 0x6001, 0x4C01, 0xFD00, 0xFE00, 0xFF00}));
    // Both 0xF400 words and the bare 0xE000 are gone after reading. The trigger 1621 returns as
    // 1611 because it is the first one met, while 1622 happens to be second and keeps its code.
    const CStitchDataArray expected = {S(301),
                                       S(801),
                                       S(1801),
                                       S(16, 40, -30),
                                       S(32, 5, 6),
                                       S(2100, 0, 0, 12),
                                       S(1811, 0, 0, 300),
                                       S(1900, 0, 0, -2),
                                       S(1611, 0, 0, 2),
                                       S(1622, 0, 0, 5),
                                       S(302),
                                       S(807),
                                       S(1809),
                                       S(1810),
                                       S(400),
                                       S(600),
                                       S(32, -7, 8),
                                       S(1101),
                                       S(32, 1, 1),
                                       S(1700),
                                       S(1102),
                                       S(4)};
    EXPECT_EQ(Read(image), expected);
}

TEST(UtpFileFormat, FeedMarksKeepTrimsOfJumps)
{
    // A feed without a trim carries a 700 mark; of a trimmed jump of several feeds
    // only the first trim is stored, and reading gives each feed its trim back.
    const CStitchDataArray records = {S(32, 1, 0),  S(16, 10, 0), S(32, 1, 0),  S(1700),
                                      S(16, 20, 0), S(1700),      S(16, 30, 0), S(1700),
                                      S(16, 40, 0), S(32, 2, 0),  S(1700),      S(4)};
    const auto image = Build(records);
    // The mark 0xF400 follows the feed of 10, which had no trim before it. The feeds of 20, 30 and
    // 40 have neither a mark nor, after the first, a trim of their own, and the missing mark is
    // what tells the reader to put the trims back.
    EXPECT_EQ(StitchWords(image), Words({0x6001, 0x200A, 0xF400, 0x6001, 0xFD00, 0x2014, 0x201E, 0x2028,
                                         0x6002, 0xFD00, 0xFF00}));
    EXPECT_EQ(Read(image),
              (CStitchDataArray{S(32, 1, 0), S(16, 10, 0), S(32, 1, 0), S(1700), S(16, 20, 0), S(1700),
                                S(16, 30, 0), S(1700), S(16, 40, 0), S(32, 2, 0), S(1700), S(4)}));
}

TEST(UtpFileFormat, ClosingTrimGoesBeforeTheStopNeedlesThatEndTheProgram)
{
    const auto image = Build({S(16, 3, 0), S(32, 1, 0), S(1102), S(4)});
    // The trim 0xFD00 goes in before 0xFE00, not right before the end word. The 0xF400 comes from
    // the opening feed, which has no trim before it.
    EXPECT_EQ(StitchWords(image), Words({0x2003, 0xF400, 0x6001, 0xFD00, 0xFE00, 0xFF00}));
    // Ending in a feed: nothing is added.
    EXPECT_EQ(StitchWords(Build({S(32, 1, 0), S(1700), S(16, 3, 0), S(4)})),
              Words({0x6001, 0xFD00, 0x2003, 0xFF00}));
}

TEST(UtpFileFormat, MovesAreScaledToTheFileUnitWithCarry)
{
    // Records of 0.0125 mm: each quarter unit is carried; (0,0) moves vanish.
    CUTPFile file;
    // The file unit is 0.05 mm by default, so one unit of these records is a quarter of a file
    // unit.
    file.SetPitch(0.0125, 0.0125);
    file.SetStitchData({S(32, 2, 0), S(32, 2, 0), S(32, 1, 0), S(32, 0, 0), S(32, -3, 0), S(4)});
    // 0.5 -> 1 (rest -0.5), 0.5 - 0.5 = 0 -> 0, 0.25 -> 0, then -0.75 + 0.25 = -0.5: its
    // truncation is not negative, so it rounds to 0.
    EXPECT_EQ(StitchWords(Build(file)), Words({0x6001, 0xFD00, 0xFF00}));
}

// The block has room for 64 bytes, so all 40 characters are stored, yet reading stops at 32. A
// long comment is therefore shortened by one round trip even though the file still holds it.
TEST(UtpFileFormat, CommentIsWrittenWholeAndReadUpTo32Bytes)
{
    const QString comment = QStringLiteral("0123456789abcdefghijABCDEFGHIJ-+*/");
    ASSERT_EQ(comment.size(), 34);
    const QString forty = comment + QStringLiteral("xyzuvw");
    CUTPFile file;
    file.SetStitchData({S(32, 1, 1), S(4)});
    file.SetComment(forty);
    const auto image = Build(file);
    std::vector<std::uint8_t> block;
    ASSERT_EQ(CUTPFile::FindBlock(kUtpBlockComment, image, block), UtpBlockSearch::Found);
    ASSERT_EQ(block.size(), kUtpBlockHeadSize + 64);
    // The text begins after the 12 bytes of the block head, and the next check finds the zero that
    // follows it.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(block.data() + 12), 40), forty.toLatin1());
    EXPECT_EQ(block[12 + 40], 0);
    CUTPFile back;
    Read(image, kUtpTypeStitch, &back);
    QString read;
    ASSERT_TRUE(back.GetComment(read));
    EXPECT_EQ(read, forty.left(32));
}

// The moves span 20 units in x, so each move of 20 is 100 percent, 0x64. The records' own y of 3
// is not used: the step length setting decides the advance. Unlike a normal program, no closing
// trim is added.
TEST(UtpFileFormat, ZigzagProgramIsStoredAsPercentOfItsWidth)
{
    // Stitches alternating across the whole x range: start -50, moves of +100 and
    // -100, and with the default settings each stitch advances 10 units (-10 on the
    // file's y axis).
    CUTPFile file;
    file.SetStitchData({S(32, 20, 3), S(32, -20, 3), S(32, 20, 3), S(32, -20, 3), S(4)});
    file.SetChidoriParameter(CUTPFileChidoriParameter());
    const auto image = Build(file, kUtpTypeZigzag);
    EXPECT_EQ(StitchWords(image),
              Words({0x6064, 0x4C0A, 0x6464, 0x4C0A, 0x6064, 0x4C0A, 0x6464, 0x4C0A, 0xFF00}));
    std::vector<std::uint8_t> block;
    ASSERT_EQ(CUTPFile::FindBlock(kUtpBlockAttribute, image, block), UtpBlockSearch::Found);
    // start x -50, start y 0; extents x -50..50, y -40..0
    EXPECT_EQ(std::vector<std::uint8_t>(block.begin() + 14, block.end()),
              U8s({0xFF, 0xCE, 0, 0, 0, 0, 0xFF, 0xFF, 0, 50, 0xFF, 0xCE, 0, 0, 0xFF, 0xD8}));
    ASSERT_EQ(CUTPFile::FindBlock(kUtpBlockZigzag, image, block), UtpBlockSearch::Found);
    EXPECT_EQ(std::vector<std::uint8_t>(block.begin() + 12, block.end()),
              U8s({0, 0, 0, 0, 0, 0, 0, 50, 0, 0, 0, 5, 0, 50, 0, 0, 0, 5, 0, 0, 0, 50, 0, 0, 0, 50}));

    CUTPFile back;
    EXPECT_EQ(Read(image, kUtpTypeZigzag, &back),
              (CStitchDataArray{S(32, 100, 10), S(32, -100, 10), S(32, 100, 10), S(32, -100, 10), S(4)}));
    CUTPFileAttribute attribute;
    ASSERT_TRUE(back.GetAttribute(attribute));
    EXPECT_EQ(attribute.m_startX, -50);
    EXPECT_EQ(attribute.m_left, -50);
    EXPECT_EQ(attribute.m_right, 50);
    EXPECT_EQ(attribute.m_bottom, 40);
}

TEST(UtpFileFormat, ZigzagFeedsBecomeMarkedStitches)
{
    // A feed inside the program: a stitch and a 2000 mark.
    CUTPFile inner;
    inner.SetStitchData({S(32, 20, 0), S(16, -20, 0), S(32, 20, 0), S(4)});
    const auto innerImage = Build(inner, kUtpTypeZigzag);
    // The mark 0xF200 comes after the stitch it belongs to, so the reader has to turn the record
    // it has just made into a feed. No record of code 2000 remains.
    EXPECT_EQ(StitchWords(innerImage),
              Words({0x6064, 0x4C0A, 0x6464, 0x4C0A, 0xF200, 0x6064, 0x4C0A, 0xFF00}));
    EXPECT_EQ(Read(innerImage, kUtpTypeZigzag),
              (CStitchDataArray{S(32, 100, 10), S(16, -100, 10), S(32, 100, 10), S(4)}));

    // A closing feed back to the start: one 2000 first, the feed comes back from it.
    CUTPFile closing;
    closing.SetStitchData({S(32, 20, 0), S(16, -20, 0), S(4)});
    const auto closingImage = Build(closing, kUtpTypeZigzag);
    // The closing feed has no move words of its own. The 0xF200 in front stands for it, and the
    // reader rebuilds it as the opposite move, -100, with the usual advance of 10.
    EXPECT_EQ(StitchWords(closingImage), Words({0xF200, 0x6064, 0x4C0A, 0xFF00}));
    EXPECT_EQ(Read(closingImage, kUtpTypeZigzag), (CStitchDataArray{S(32, 100, 10), S(16, -100, 10), S(4)}));
}

TEST(UtpFileFormat, ZigzagWithoutWidthIsRefused)
{
    // Every move with the same x, or a zigzag width setting of 0: nothing to divide by.
    CUTPFile straight;
    straight.SetStitchData({S(32, 0, 5), S(32, 0, 5), S(4)});
    std::vector<std::uint8_t> image;
    EXPECT_EQ(straight.BuildFile(kUtpTypeZigzag, kWhen, image), kUtpCannotEncode);

    ZigzagSettings settings = kDefaultZigzagSettings;
    settings[kZigzagWidth] = 0;
    CUTPFile noWidth;
    noWidth.SetChidoriParameter(CUTPFileChidoriParameter(settings));
    // Both start at -1 to show that the lengths are set to 0 even when the call returns false.
    int stitchStep = -1, feedStep = -1;
    EXPECT_FALSE(noWidth.GetZigzagStepLengths(stitchStep, feedStep));
    EXPECT_EQ(stitchStep, 0);
    EXPECT_EQ(feedStep, 0);
    noWidth.SetStitchData({S(32, 20, 5), S(32, -20, 5), S(4)});
    EXPECT_EQ(noWidth.BuildFile(kUtpTypeZigzag, kWhen, image), kUtpCannotEncode);

    // Reading a file whose settings have no width: moves become 0, nothing divides.
    CUTPFile withSettings;
    withSettings.SetStitchData({S(32, 20, 0), S(16, -20, 0), S(4)});
    withSettings.SetChidoriParameter(CUTPFileChidoriParameter());
    auto zigzag = Build(withSettings, kUtpTypeZigzag);
    std::vector<std::uint8_t> block;
    ASSERT_EQ(CUTPFile::FindBlock(kUtpBlockZigzag, zigzag, block), UtpBlockSearch::Found);
    // FindBlock returns a copy, so the block is searched for in the image to get the offset at
    // which it can be patched.
    const auto at = std::search(zigzag.begin(), zigzag.end(), block.begin(), block.end()) - zigzag.begin();
    // Skips the 12-byte head and two bytes for each earlier setting; the + 1 picks the low byte.
    // The high byte of 50 is 0 already, so this makes the whole width 0.
    zigzag[static_cast<std::size_t>(at) + 12 + 2 * kZigzagWidth + 1] = 0;
    // The second move still comes back as a feed, because its code rests on the mark and not on
    // the width.
    EXPECT_EQ(Read(zigzag, kUtpTypeZigzag), (CStitchDataArray{S(32, 0, 0), S(16, 0, 0), S(4)}));
}

TEST(UtpFileFormat, DefaultStepLengths)
{
    CUTPFile file;
    int stitchStep = 0, feedStep = 0;
    // Works with no settings given, using the defaults. A width of 50 makes one percent 0.05 mm,
    // so 10 percent is a step of 0.5 mm.
    EXPECT_TRUE(file.GetZigzagStepLengths(stitchStep, feedStep));
    EXPECT_EQ(stitchStep, 10);
    EXPECT_EQ(feedStep, 10);
    ZigzagSettings settings = kDefaultZigzagSettings;
    settings[kZigzagStitchLength] = 12;
    settings[kZigzagCondensedPitch] = 3;
    settings[kZigzagWidth] = 80;
    file.SetChidoriParameter(CUTPFileChidoriParameter(settings));
    EXPECT_TRUE(file.GetZigzagStepLengths(stitchStep, feedStep));
    EXPECT_EQ(stitchStep, 15); // 1.2 / 0.08
    // The quotient is cut, not rounded, which would give 4. The stitch step above must still come
    // out as 15 and not slip to 14 through floating point.
    EXPECT_EQ(feedStep, 3);    // 0.3 / 0.08 = 3.75
}

TEST(UtpFileFormat, LargeMovesAndEmptyListsAreRefused)
{
    std::vector<std::uint8_t> image;
    CUTPFile empty;
    // An empty list and a move that does not fit give different codes: the first has nothing to
    // write, while 70000 is over the 65535 of one axis.
    EXPECT_EQ(empty.BuildFile(kUtpTypeStitch, kWhen, image), kUtpWriteFailed);
    CUTPFile large;
    large.SetStitchData({S(16, 70000, 0), S(4)});
    EXPECT_EQ(large.BuildFile(kUtpTypeStitch, kWhen, image), kUtpCannotEncode);
}

TEST(UtpFileHeader, ValueLimitMagicAndVersion)
{
    // The limit is exclusive: 299 is accepted and 300 is not. The field is signed, so 0x8000 is
    // -32768 and passes as well.
    EXPECT_EQ(CUTPFile().ParseFile(41, HeaderOnly(299)), kUtpOk);
    EXPECT_EQ(CUTPFile().ParseFile(41, HeaderOnly(300)), kUtpHeaderTooNew);
    EXPECT_EQ(CUTPFile().ParseFile(41, HeaderOnly(0x8000)), kUtpOk);
    auto badMagic = HeaderOnly();
    badMagic[3] = 1;
    EXPECT_EQ(CUTPFile().ParseFile(41, badMagic), kUtpNotUtpFile);
    auto badVersion = HeaderOnly();
    badVersion[5] = 0x14;
    EXPECT_EQ(CUTPFile().ParseFile(41, badVersion), kUtpNotUtpFile);
    auto shortHeader = HeaderOnly();
    // Leaves 15 bytes, one fewer than the fixed header needs.
    shortHeader.pop_back();
    EXPECT_EQ(CUTPFile().ParseFile(41, shortHeader), kUtpNotUtpFile);

    // Just the header: no stitches, no attribute, the default pitch.
    CUTPFile file;
    EXPECT_EQ(file.ParseFile(41, HeaderOnly()), kUtpOk);
    CStitchDataArray records;
    CUTPFileAttribute attribute;
    EXPECT_FALSE(file.GetStitchData(records));
    EXPECT_FALSE(file.GetAttribute(attribute));
    EXPECT_EQ(file.GetIdentity().m_fileId, 1u);
}

TEST(UtpFileHeader, BlocksCutShortAreRefusedBeforeCopying)
{
    // A block whose length passes the end of the file.
    auto cut = HeaderOnly();
    AppendBlock(cut, kUtpBlockStitches, U8s({0x60, 0x01}), 0x7FFFFFF0);
    EXPECT_EQ(CUTPFile().ParseFile(41, cut), kUtpNotUtpFile);
    std::vector<std::uint8_t> block;
    // Cut is a result of its own, apart from Found, and the output stays empty, so the false
    // length of 0x7FFFFFF0 does not lead to a large allocation.
    EXPECT_EQ(CUTPFile::FindBlock(kUtpBlockStitches, cut, block), UtpBlockSearch::Cut);
    EXPECT_TRUE(block.empty());

    // Blocks shorter than their fields.
    for (const auto& [type, size] :
         {std::pair{2, 7}, std::pair{3, 17}, std::pair{13, 11}, std::pair{14, 25}}) {
        auto image = HeaderOnly();
        AppendBlock(image, type, std::vector<std::uint8_t>(static_cast<std::size_t>(size), 1),
                    static_cast<std::uint32_t>(size));
        EXPECT_EQ(CUTPFile().ParseFile(41, image), kUtpNotUtpFile) << type;
    }

    // A pitch of 0 would divide later steps by 0.
    auto zeroPitch = HeaderOnly();
    // The pairs are value and divisor, 500 over 1000 for 0.05 mm; here the divisor of the first
    // pair is 0.
    AppendBlock(zeroPitch, kUtpBlockPitch, U8s({0x01, 0xF4, 0, 0, 0x01, 0xF4, 0x03, 0xE8}), 8);
    EXPECT_EQ(CUTPFile().ParseFile(42, zeroPitch), kUtpNotUtpFile);

    // A block with another marker is passed over by its length.
    auto skipped = HeaderOnly();
    AppendBlock(skipped, kUtpBlockStitches, U8s({0x60, 0x05}), 2);
    // Byte 16 is the first after the file header, so this spoils the marker of the first block.
    // The stitch of 5 must not appear, while the block behind it is still found.
    skipped[16] = 0xAA;
    AppendBlock(skipped, kUtpBlockStitches, U8s({0x60, 0x07, 0xFF, 0x00}), 4);
    EXPECT_EQ(Read(skipped), (CStitchDataArray{S(32, 7, 0), S(4)}));

    // A stitch block of odd length decodes its whole words; no end word, no end record.
    auto odd = HeaderOnly();
    AppendBlock(odd, kUtpBlockStitches, U8s({0x60, 0x07, 0x20}), 3);
    EXPECT_EQ(Read(odd), (CStitchDataArray{S(32, 7, 0)}));
}

// Covers what only shows on disk: the size limit, the file name's ending and paths that cannot be
// opened.
TEST(UtpFileFiles, ReadAndWriteOnDisk)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path() + u'/';
    CUTPFile file;
    file.SetStitchData({S(32, 10, 20), S(4)});
    file.SetComment(QStringLiteral("x"));
    // The size limit: a file as large as the limit is refused and nothing is written.
    std::vector<std::uint8_t> image;
    // Each build or write runs on its own copy, so no call sees what an earlier one left in the
    // object.
    CUTPFile copy = file;
    ASSERT_EQ(copy.BuildFile(41, kWhen, image), kUtpOk);
    const auto size = static_cast<std::uint32_t>(image.size());
    // The limit is exclusive, so size itself fails and size + 1 passes. The date and id may differ
    // from those of the image measured above, but their fields have fixed widths, so the size is
    // the same.
    EXPECT_EQ(CUTPFile(file).WriteFile(41, size, folder, QStringLiteral("UTPS001")), kUtpSizeOver);
    EXPECT_FALSE(QFile::exists(folder + "UTPS001.sew"));
    EXPECT_EQ(CUTPFile(file).WriteFile(41, size + 1, folder, QStringLiteral("UTPS001")), kUtpOk);
    ASSERT_TRUE(QFile::exists(folder + "UTPS001.sew"));

    CUTPFile back;
    EXPECT_EQ(back.ReadFile(41, folder + "UTPS001.sew"), kUtpOk);
    CStitchDataArray records;
    ASSERT_TRUE(back.GetStitchData(records));
    EXPECT_EQ(records, (CStitchDataArray{S(32, 10, 20), S(1700), S(4)}));

    ASSERT_TRUE(QFile::copy(folder + "UTPS001.sew", folder + "UTPS002.SEW"));
    // The ending is compared without regard to case. The .sew1 copy has the same bytes and is
    // still refused, so the name alone decides.
    EXPECT_EQ(CUTPFile().ReadFile(41, folder + "UTPS002.SEW"), kUtpOk);
    ASSERT_TRUE(QFile::copy(folder + "UTPS001.sew", folder + "UTPS003.sew1"));
    EXPECT_EQ(CUTPFile().ReadFile(41, folder + "UTPS003.sew1"), kUtpNotUtpFile);
    EXPECT_EQ(CUTPFile().ReadFile(41, folder + "missing.sew"), kUtpCannotOpen);
    ASSERT_TRUE(QDir(folder).mkdir("folder.sew"));
    EXPECT_EQ(CUTPFile().ReadFile(41, folder + "folder.sew"), kUtpCannotOpen);
    QFile empty(folder + "empty.sew");
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    // An empty file opens, so it fails for its missing header and not as a file that cannot be
    // opened.
    EXPECT_EQ(CUTPFile().ReadFile(41, folder + "empty.sew"), kUtpNotUtpFile);

    // Nothing to write: -4 and no file.
    EXPECT_EQ(CUTPFile().WriteFile(41, 100000, folder, QStringLiteral("none")), kUtpWriteFailed);
    EXPECT_FALSE(QFile::exists(folder + "none.sew"));
}

// Each value is cut to its low byte and read as signed: 300 is 0x12C, which leaves 0x2C or 44,
// while -1 stays -1. The function fills the array it is given and returns that same array.
TEST(UtpFileFiles, ChidoriParameterPacksLowBytes)
{
    CUTPFileChidoriParameter parameter;
    parameter.m_values[kZigzagWidth] = 300;
    parameter.m_values[kZigzagSewingMode] = -1;
    ZigzagSettings packed{};
    EXPECT_EQ(&parameter.PackZigzagParameterBytes(packed), &packed);
    EXPECT_EQ(packed[kZigzagWidth], 44);
    EXPECT_EQ(packed[kZigzagSewingMode], -1);
    EXPECT_EQ(packed[kZigzagReserved3], 50);
    ZigzagSettings settings{};
    EXPECT_EQ(SetDefaultZigzagSettings(settings), kDefaultZigzagSettings);
}

TEST(UtpFileFormat, StartPointAndPitch)
{
    // Records of 0.025 mm: the start and the moves are halved into file units; y of
    // the start goes to the file's axis and back.
    CUTPFile file;
    file.SetPitch(0.025, 0.025);
    CUTPFileAttribute attribute;
    attribute.m_startX = 4;
    attribute.m_startY = -6;
    attribute.m_endCode = 113;
    file.SetAttribute(attribute);
    file.SetStitchData({S(32, 2, 2), S(4)});
    const auto image = Build(file);
    std::vector<std::uint8_t> block;
    ASSERT_EQ(CUTPFile::FindBlock(kUtpBlockAttribute, image, block), UtpBlockSearch::Found);
    // The start (4, -6) becomes (2, 3) in the file: halved, with y negated. The one stitch goes to
    // (3, 2), which gives the extents 3, 2, 3, 2.
    EXPECT_EQ(std::vector<std::uint8_t>(block.begin() + 14, block.end()),
              U8s({0, 2, 0, 3, 0, 113, 0xFF, 0xFF, 0, 3, 0, 2, 0, 3, 0, 2}));
    CUTPFile back;
    // The moves are read in file units and not scaled back, so the stitch of (2, 2) returns as (1,
    // 1).
    EXPECT_EQ(Read(image, kUtpTypeStitch, &back), (CStitchDataArray{S(32, 1, 1), S(1700), S(4)}));
    CUTPFileAttribute read;
    ASSERT_TRUE(back.GetAttribute(read));
    EXPECT_EQ(read.m_startX, 2);
    EXPECT_EQ(read.m_startY, -3);
    EXPECT_EQ(read.m_left, 2);
    EXPECT_EQ(read.m_top, -3);
    EXPECT_EQ(read.m_right, 3);
    EXPECT_EQ(read.m_bottom, -2);

    // A zigzag file of 0.025 mm units: one percent of a 5 mm width is two units.
    auto zigzag = HeaderOnly();
    // 250 over 1000 gives 0.025 mm in both axes. The step in y is a percentage too, so 10 becomes
    // 20 just as 100 becomes 200.
    AppendBlock(zigzag, kUtpBlockPitch, U8s({0x00, 0xFA, 0x03, 0xE8, 0x00, 0xFA, 0x03, 0xE8}), 8);
    AppendBlock(zigzag, kUtpBlockStitches, U8s({0x60, 0x64, 0x4C, 0x0A, 0xFF, 0x00}), 6);
    CUTPFile zigzagFile;
    EXPECT_EQ(Read(zigzag, kUtpTypeZigzag, &zigzagFile), (CStitchDataArray{S(32, 200, 20), S(4)}));
    double px = 0, py = 0;
    zigzagFile.GetPitch(px, py);
    EXPECT_DOUBLE_EQ(px, 0.025);
}

// No machine takes a program file over 262144 bytes. A file of option words, each read
// as three records (48 bytes of records for 2 of file), is read at that size at a peak
// of a few megabytes; two bytes more, or eight megabytes of them, is refused unread: the
// eight megabytes used to be decoded at some twenty times the file.
TEST(UtpFileFiles, AFileLargerThanAnyMachinesProgramIsRefusedUnread)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The size must be even and at least 28, since the rest is divided into whole words.
    const auto options = [](std::size_t bytes) {
        // Header (16) and block head (12), then two bytes a word.
        return FileWithWords(std::vector<std::uint16_t>((bytes - 28) / 2, 0xFC07));
    };
    const auto write = [&](const QString& name, const std::vector<std::uint8_t>& image) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char*>(image.data()), static_cast<qint64>(image.size()));
        // The file is closed when the local QFile goes out of scope, so its data is written out
        // before the caller checks the size or reads it.
        return file.fileName();
    };
    const QString largest = write(QStringLiteral("largest.sew"), options(kUtpLargestFile));
    ASSERT_EQ(QFileInfo(largest).size(), static_cast<qint64>(kUtpLargestFile));
    const QString over = write(QStringLiteral("over.sew"), options(kUtpLargestFile + 2));
    const QString huge = write(QStringLiteral("huge.sew"), options(8u << 20));

    // One int carries both outcomes from the child: the number of records if the read succeeded,
    // or else the status code.
    const auto read = [](const QString& path, int* records) {
        return MeasureInChild(
            [&] {
                CUTPFile file;
                const int status = file.ReadFile(kUtpTypeStitch, path);
                CStitchDataArray out;
                file.GetStitchData(out);
                return status == kUtpOk ? static_cast<int>(out.size()) : status;
            },
            records);
    };
    int result = 0;
    const ChildCost atLimit = read(largest, &result);
    ASSERT_TRUE(atLimit.ok);
    // At 262144 bytes, 262116 are left for words, which makes 131058 words and 393174 records.
    EXPECT_EQ(result, static_cast<int>((kUtpLargestFile - 28) / 2 * 3));
    // Some forty megabytes under the address sanitizer, whose quarantine keeps each step's
    // freed records; a few in a release build.
    EXPECT_LT(atLimit.peakGrowthKiB, 64 * 1024);
    const ChildCost refused = read(huge, &result);
    ASSERT_TRUE(refused.ok);
    RecordProperty("atLimitPeakGrowthKiB", static_cast<int>(atLimit.peakGrowthKiB));
    RecordProperty("refusedPeakGrowthKiB", static_cast<int>(refused.peakGrowthKiB));
    EXPECT_EQ(result, kUtpTooLarge);
    // Decoding eight megabytes of these words would take about 200 megabytes of records, at 24
    // bytes for each byte of the file, so this bound fails if the file is decoded before it is
    // refused.
    EXPECT_LT(refused.peakGrowthKiB, 16 * 1024);

    // Two bytes over the limit is the nearest size these two-byte words can make. ParseFile
    // applies the same limit to an image in memory, so it does not depend on ReadFile having
    // looked at the size.
    CUTPFile file;
    EXPECT_EQ(file.ReadFile(kUtpTypeStitch, over), kUtpTooLarge);
    CStitchDataArray none;
    EXPECT_FALSE(file.GetStitchData(none) && !none.empty());
    EXPECT_EQ(file.ParseFile(kUtpTypeStitch, options(kUtpLargestFile + 2)), kUtpTooLarge);
}
